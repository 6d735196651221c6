/*
 * Holds the user's gradients in memory and decides whether a change to them goes ahead. Saving,
 * renaming and importing run their checks first and touch m_gradients only when these have passed,
 * so a refusal or a question leaves the list as it was. A caller that gets AskFirst puts the
 * question to the user and makes the same call again with `replace` set. Names are matched through
 * SameGradientName, for saved and built-in gradients alike. Nothing here writes to the settings
 * store; the caller takes the list from gradients().
 */
#include "savedgradients.h"

#include <QCoreApplication>

#include <algorithm>

namespace tintwell {

namespace {

GradientChange Refused(const QString &reason)
{
    return {GradientChange::Kind::Refused, reason};
}

// The names a question lists: the first few, then how many more.
QString NameList(const QStringList &names)
{
    // The type matches that of names.size(), as std::min needs both arguments to have one type.
    constexpr qsizetype Shown = 5;
    const QString separator = QCoreApplication::translate("tintwell::SavedGradients", "、");
    QStringList quoted;
    for (qsizetype i = 0; i < std::min(names.size(), Shown); ++i)
        quoted << QCoreApplication::translate("tintwell::SavedGradients", "“%1”").arg(names[i]);
    QString list = quoted.join(separator);
    // Seven names give five in quotes and then a count of 2 more; exactly five give no count.
    if (names.size() > Shown)
        list += separator + QCoreApplication::translate("tintwell::SavedGradients", "另外 %n 个", "",
                                                        int(names.size() - Shown));
    return list;
}

} // namespace

bool SameGradientName(QStringView a, QStringView b)
{
    // " Sunset" and "SUNSET" are one name; blanks inside a name still count.
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

const BuiltInGradient *BuiltInNamed(QStringView name)
{
    const QList<BuiltInGradient> &builtIns = BuiltInGradients();
    const auto found = std::find_if(builtIns.begin(), builtIns.end(), [name](const BuiltInGradient &builtIn) {
        return SameGradientName(builtIn.chineseName, name) || SameGradientName(builtIn.englishName, name);
    });
    // The pointer leads into the static list of BuiltInGradients, so the caller must not delete
    // it.
    return found == builtIns.end() ? nullptr : &*found;
}

// The list is taken as it is; none of the checks made by save() run on it.
SavedGradients::SavedGradients(QList<NamedGradient> gradients) : m_gradients(std::move(gradients)) {}

qsizetype SavedGradients::indexOf(QStringView name) const
{
    const auto found =
        std::find_if(m_gradients.begin(), m_gradients.end(),
                     [name](const NamedGradient &saved) { return SameGradientName(saved.name, name); });
    return found == m_gradients.end() ? -1 : found - m_gradients.begin();
}

QString SavedGradients::unusedName(const QString &pattern) const
{
    // With three gradients saved the first number tried is 4, and if that name is taken, 5.
    // `pattern` must contain %1, since the loop relies on a different name each time round.
    for (qsizetype n = m_gradients.size() + 1;; ++n) {
        const QString name = pattern.arg(n);
        if (indexOf(name) < 0)
            return name;
    }
}

// Expects a name that is already trimmed, as its callers here pass it; a name of blanks would not
// count as empty.
QString SavedGradients::UnusableName(const QString &name)
{
    // The same rules the store's reader holds a name to: a name it refused would take every saved
    // gradient with it on the next start.
    if (name.isEmpty())
        return QCoreApplication::translate("tintwell::SavedGradients", "渐变方案需要一个名称。");
    if (name.size() > GradientNameLimit)
        return QCoreApplication::translate("tintwell::SavedGradients", "名称最多 %n 个字。", "",
                                           int(GradientNameLimit));
    const bool control = std::any_of(name.begin(), name.end(), [](QChar c) {
        return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
               c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph;
    });
    if (control)
        return QCoreApplication::translate("tintwell::SavedGradients", "名称里不能有控制字符或换行。");
    // This rule goes beyond the reader's, which accepts such names. FindGradient looks at saved
    // gradients first, so a saved one with a built-in's name would hide the built-in.
    if (BuiltInNamed(name))
        return QCoreApplication::translate("tintwell::SavedGradients",
                                           "“%1”是内置渐变方案的名称，请换一个名称。")
            .arg(name);
    return {};
}

bool SavedGradients::HoldsColorCount(qsizetype count)
{
    // These are the bounds ReadOne applies to the colour list, and the two must stay equal.
    return count >= 2 && count <= SlotCount;
}

GradientChange SavedGradients::save(NamedGradient gradient, bool replace)
{
    gradient.name = gradient.name.trimmed();
    // Stored, such a gradient would make the reader refuse every saved gradient on the next start.
    if (!HoldsColorCount(gradient.colors.size()))
        return Refused(QCoreApplication::translate("tintwell::Gradients",
                                                   "“%1”有 %n 种颜色，渐变方案要有 2 到 %2 种", nullptr,
                                                   int(gradient.colors.size()))
                           .arg(gradient.name, QString::number(SlotCount)));
    if (const QString unusable = UnusableName(gradient.name); !unusable.isEmpty())
        return Refused(unusable);
    const qsizetype same = indexOf(gradient.name);
    if (same >= 0) {
        // The question quotes the saved spelling, which may differ in case from the name just
        // given.
        if (!replace)
            return {GradientChange::Kind::AskFirst,
                    QCoreApplication::translate("tintwell::SavedGradients",
                                                "已有名为“%1”的渐变方案，要替换它吗？")
                        .arg(m_gradients[same].name)};
        // Replacing in place keeps the gradient's position in the list.
        m_gradients[same] = gradient;
        return {};
    }
    // The limit is tested only for a new name: with 500 saved, replacing one still works because
    // the list does not grow.
    if (m_gradients.size() >= GradientCountLimit)
        return Refused(QCoreApplication::translate("tintwell::SavedGradients",
                                                   "已经保存了 %n 个渐变方案，不能再多了；请先删除一些。", "",
                                                   int(GradientCountLimit)));
    m_gradients.append(gradient);
    return {};
}

GradientChange SavedGradients::rename(QStringView from, const QString &to, bool replace)
{
    const qsizetype index = indexOf(from);
    if (index < 0)
        return Refused(
            QCoreApplication::translate("tintwell::SavedGradients", "没有名为“%1”的渐变方案。").arg(from));
    const QString name = to.trimmed();
    if (const QString unusable = UnusableName(name); !unusable.isEmpty())
        return Refused(unusable);
    const qsizetype other = indexOf(name);
    // When both names lead to the same entry, as in renaming "sunset" to "Sunset", only the
    // spelling changes and no question is asked.
    if (other >= 0 && other != index) {
        if (!replace)
            return {GradientChange::Kind::AskFirst,
                    QCoreApplication::translate("tintwell::SavedGradients",
                                                "已有名为“%1”的渐变方案，要替换它吗？")
                        .arg(m_gradients[other].name)};
        // The new name is set before the removal, which shifts later entries down. With `index` 3
        // and `other` 1, the renamed gradient ends up at 2, and `index` would no longer point to
        // it.
        m_gradients[index].name = name;
        m_gradients.removeAt(other);
        return {};
    }
    m_gradients[index].name = name;
    return {};
}

bool SavedGradients::remove(QStringView name)
{
    const qsizetype index = indexOf(name);
    if (index < 0)
        return false;
    m_gradients.removeAt(index);
    return true;
}

SavedGradients::Import SavedGradients::import(const QList<NamedGradient> &incoming, bool replace)
{
    Import outcome;
    QStringList replacing;
    int adding = 0;
    // This pass only checks and counts, so a bad entry late in the list cannot leave half an
    // import behind. Colour counts are not checked here as they are in save(); `incoming` is
    // expected to have come through ReadGradients.
    for (qsizetype i = 0; i < incoming.size(); ++i) {
        const QString &name = incoming[i].name;
        if (const QString unusable = UnusableName(name.trimmed()); !unusable.isEmpty()) {
            outcome.change = Refused(unusable);
            return outcome;
        }
        // ReadGradients refuses only names that are exactly equal, so "Fire" and "fire" can both
        // arrive here. Let through, the second would overwrite the first below and the counts
        // would be wrong.
        for (qsizetype j = 0; j < i; ++j) {
            if (SameGradientName(incoming[j].name, name)) {
                outcome.change = Refused(
                    QCoreApplication::translate("tintwell::SavedGradients", "文件里有两个渐变方案都叫“%1”。")
                        .arg(name));
                return outcome;
            }
        }
        if (indexOf(name) >= 0)
            replacing << m_gradients[indexOf(name)].name;
        else
            ++adding;
    }
    // Only additions count towards the limit: with 498 saved, three new and two replacing make 501
    // and are refused. Testing this before the question spares the user a yes that could not be
    // carried out.
    if (m_gradients.size() + adding > GradientCountLimit) {
        outcome.change = Refused(QCoreApplication::translate(
            "tintwell::SavedGradients", "加上已保存的渐变方案会超过 %n 个。", "", int(GradientCountLimit)));
        return outcome;
    }
    if (!replacing.isEmpty() && !replace) {
        outcome.change = {GradientChange::Kind::AskFirst,
                          QCoreApplication::translate("tintwell::SavedGradients",
                                                      "导入会替换 %n 个同名的已保存渐变方案：%1。要导入吗？",
                                                      "", int(replacing.size()))
                              .arg(NameList(replacing))};
        return outcome;
    }
    for (const NamedGradient &gradient : incoming) {
        NamedGradient taken = gradient;
        taken.name = taken.name.trimmed();
        // Names within `incoming` differ from one another, so a match is a gradient saved before
        // the import, and the counts from the first pass still hold.
        if (const qsizetype same = indexOf(taken.name); same >= 0)
            m_gradients[same] = taken;
        else
            m_gradients.append(taken);
    }
    outcome.added = adding;
    outcome.replaced = int(replacing.size());
    return outcome;
}

} // namespace tintwell
