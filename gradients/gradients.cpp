/*
 * Reads gradients from JSON text, writes them back, and finds one by name among the saved and the
 * built-in ones. ReadGradients checks the text as a whole, then passes its entries one by one to
 * ReadOne, which gives back either a finished gradient or the reason it is refused; the first
 * reason ends the read, so a caller gets the full list or nothing. WriteGradients leaves out a
 * default hue path or an empty position list, which ReadOne fills in again, so the two must change
 * together. The built-in gradients sit in one static list that the lookups share.
 */
#include "gradients.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace tintwell {

namespace {

// "a, b, c": every name of `all`, as a reason lists what a field may hold.
template <typename Value, std::size_t N>
QString Names(const std::array<Value, N> &all, QString (*name)(Value))
{
    // `name` is the function that spells a value, MixingName or HuePathName here, so the reason
    // follows the array and needs no edit when a value is added to it.
    QStringList names;
    for (const Value value : all)
        names << name(value);
    return names.join(u", "_s);
}

// The gradient of one JSON object, or why it is not one; `place` names it in the reason.
std::variant<NamedGradient, GradientError> ReadOne(const QJsonValue &value, const QString &place)
{
    // Later checks rely on earlier ones: the name is settled before the reasons quote it instead
    // of `place`, and the colours are read before the positions are counted against them.
    if (!value.isObject())
        return GradientError{
            QCoreApplication::translate("tintwell::Gradients", "%1不是 JSON 对象").arg(place)};
    const QJsonObject object = value.toObject();
    // An unknown key is refused rather than skipped, so a misspelt "positons" is reported instead
    // of quietly giving even spacing. The key is cut to GradientNameLimit units to keep the reason
    // short.
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key() != u"name"_s && it.key() != u"colors"_s && it.key() != u"mix"_s &&
            it.key() != u"hue"_s && it.key() != u"positions"_s)
            return GradientError{QCoreApplication::translate(
                                     "tintwell::Gradients",
                                     "%1有未知的字段“%2”（可用的字段：name、colors、mix、hue、positions）")
                                     .arg(place, it.key().left(GradientNameLimit))};
    }
    NamedGradient gradient;
    // A missing key gives an undefined value, which is not a string either, so one test covers
    // both a missing name and a name of another type.
    if (!object.value(u"name"_s).isString())
        return GradientError{QCoreApplication::translate("tintwell::Gradients", "%1没有名字").arg(place)};
    // Trimming comes first, so a name made of blanks counts as empty and outer blanks do not use
    // up the limit. A line break at the end is dropped here; one inside the name is refused below.
    gradient.name = object.value(u"name"_s).toString().trimmed();
    if (gradient.name.isEmpty())
        return GradientError{QCoreApplication::translate("tintwell::Gradients", "%1的名字是空的").arg(place)};
    if (gradient.name.size() > GradientNameLimit)
        return GradientError{QCoreApplication::translate("tintwell::Gradients", "%1的名字超过 %2 个字符")
                                 .arg(place, QString::number(GradientNameLimit))};
    for (const QChar c : std::as_const(gradient.name)) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
            c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph)
            return GradientError{
                QCoreApplication::translate("tintwell::Gradients", "%1的名字里有控制字符").arg(place)};
    }
    const QJsonValue colors = object.value(u"colors"_s);
    if (!colors.isArray())
        return GradientError{
            QCoreApplication::translate("tintwell::Gradients", "“%1”没有颜色列表 colors").arg(gradient.name)};
    const QJsonArray list = colors.toArray();
    // `translate` fills in %n with the count itself; the two arguments of `arg` go to %1 and %2.
    if (list.size() < 2 || list.size() > SlotCount)
        return GradientError{QCoreApplication::translate("tintwell::Gradients",
                                                         "“%1”有 %n 种颜色，渐变方案要有 2 到 %2 种", nullptr,
                                                         int(list.size()))
                                 .arg(gradient.name, QString::number(SlotCount))};
    for (const QJsonValue &entry : list) {
        // An entry that is not a string leaves by the same way as a colour that cannot be read.
        const std::optional<Color> color = entry.isString() ? ReadHexColor(entry.toString()) : std::nullopt;
        if (!color)
            return GradientError{
                QCoreApplication::translate("tintwell::Gradients", "“%1”有一种颜色不是 #RRGGBB 形式")
                    .arg(gradient.name)};
        gradient.colors.append(*color);
    }
    const QJsonValue mix = object.value(u"mix"_s);
    // Only an absent field keeps the default. An explicit null is a value but not a string, so it
    // is refused.
    if (!mix.isUndefined()) {
        const std::optional<Mixing> mixing = mix.isString() ? MixingFromName(mix.toString()) : std::nullopt;
        if (!mixing)
            return GradientError{
                QCoreApplication::translate("tintwell::Gradients", "“%1”的混合方式 mix 未知（可用：%2）")
                    .arg(gradient.name, Names(AllMixings, MixingName))};
        gradient.mixing = *mixing;
    }
    const QJsonValue hue = object.value(u"hue"_s);
    // The path is kept whatever the mixing is, so a hue beside a mixing that does not use one is
    // no error.
    if (!hue.isUndefined()) {
        const std::optional<HuePath> path = hue.isString() ? HuePathFromName(hue.toString()) : std::nullopt;
        if (!path)
            return GradientError{
                QCoreApplication::translate("tintwell::Gradients", "“%1”的色相路径 hue 未知（可用：%2）")
                    .arg(gradient.name, Names(AllHuePaths, HuePathName))};
        gradient.hue = *path;
    }
    const QJsonValue positions = object.value(u"positions"_s);
    if (!positions.isUndefined()) {
        // A value of another type gives an empty array here and is refused by the isArray test.
        // The count must equal that of the colours read above: three colours need three entries,
        // such as [0, 30, null].
        const QJsonArray given = positions.toArray();
        if (!positions.isArray() || given.size() != gradient.colors.size())
            return GradientError{
                QCoreApplication::translate("tintwell::Gradients", "“%1”的位置 positions 要与颜色一一对应")
                    .arg(gradient.name)};
        for (const QJsonValue &entry : given) {
            if (entry.isNull()) {
                // The empty entry holds its colour's place; leaving it out would shift the later
                // positions onto the wrong colours.
                gradient.positions.append(std::nullopt);
                continue;
            }
            const double percent = entry.toDouble(-1);
            // A number given as text, such as "30", fails isDouble. The range test is a negated
            // "inside", so a NaN would fail it too.
            if (!entry.isDouble() || !(percent >= 0 && percent <= 100))
                return GradientError{
                    QCoreApplication::translate("tintwell::Gradients",
                                                "“%1”有一个位置不是 0 到 100 之间的数字（或 null）")
                        .arg(gradient.name)};
            gradient.positions.append(percent);
        }
        // Positions of which none is given say what no positions say.
        if (std::none_of(gradient.positions.begin(), gradient.positions.end(),
                         [](const std::optional<double> &p) { return p.has_value(); }))
            gradient.positions.clear();
    }
    return gradient;
}

} // namespace

NamedGradient BuiltInGradient::gradient(bool chinese) const
{
    // The values follow the member order of NamedGradient, so reordering that struct's fields
    // means changing this line as well.
    return {chinese ? chineseName : englishName, colors, mixing, hue, positions};
}

// The list is built on the first call and never changed afterwards, so pointers into it stay valid
// while the program runs; BuiltInNamed hands out such pointers.
const QList<BuiltInGradient> &BuiltInGradients()
{
    // RGB written as 0xRRGGBB for reading; the program keeps blue in the high byte.
    const auto rgb = [](quint32 value) {
        // 0xFF5F6D gives 255, 95 and 109. Red needs no mask because the values passed here have
        // nothing above bit 23.
        return MakeColor(int(value >> 16), int((value >> 8) & 0xFF), int(value & 0xFF));
    };
    // An entry with just two names and its colours takes the struct's defaults: sRGB mixing, the
    // shorter hue path and even spacing.
    static const QList<BuiltInGradient> gradients{
        {u"日落"_s, u"Sunset"_s, {rgb(0xFF5F6D), rgb(0xFFC371)}},
        {u"海洋"_s, u"Ocean"_s, {rgb(0x2E3192), rgb(0x1BFFFF)}},
        {u"彩虹"_s,
         u"Rainbow"_s,
         {rgb(0xFF0000), rgb(0xFF7F00), rgb(0xFFFF00), rgb(0x00FF00), rgb(0x0000FF), rgb(0x4B0082),
          rgb(0x8B00FF)}},
        {u"火焰"_s, u"Fire"_s, {rgb(0xFF0000), rgb(0xFF8C00), rgb(0xFFD700)}},
        {u"森林"_s, u"Forest"_s, {rgb(0x134E5E), rgb(0x71B280)}},
        {u"樱花"_s, u"Cherry blossom"_s, {rgb(0xFFB7C5), rgb(0xFF69B4)}},
        {u"薄荷"_s, u"Mint"_s, {rgb(0x00B09B), rgb(0x96C93D)}},
        {u"葡萄"_s, u"Grape"_s, {rgb(0x8E2DE2), rgb(0x4A00E0)}},
        {u"霓虹"_s, u"Neon"_s, {rgb(0xFF00CC), rgb(0x3333FF)}, Mixing::Oklab},
        {u"黄金"_s, u"Gold"_s, {rgb(0xBF953F), rgb(0xFCF6BA), rgb(0xB38728)}},
        {u"冰霜"_s, u"Frost"_s, {rgb(0x000428), rgb(0x004E92)}},
        {u"糖果"_s, u"Candy"_s, {rgb(0xFF9A9E), rgb(0xFAD0C4), rgb(0xA18CD1)}, Mixing::Oklab},
        // One colour to itself the long way round the hue circle: every hue once, at one lightness.
        {u"彩虹环"_s, u"Rainbow wheel"_s, {rgb(0xFF0000), rgb(0xFF0000)}, Mixing::Oklch, HuePath::Longer},
    };
    return gradients;
}

std::variant<QList<NamedGradient>, GradientError> ReadGradients(const QByteArray &json)
{
    // The size is tested before parsing, so an oversized text costs no parse. A text of exactly
    // 1,048,576 bytes is still read.
    if (json.size() > GradientFileLimit)
        return GradientError{
            QCoreApplication::translate("tintwell::Gradients", "文字超过 %1 字节").arg(GradientFileLimit)};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return GradientError{QCoreApplication::translate("tintwell::Gradients", "不是 JSON：%1（第 %2 字节）")
                                 .arg(error.errorString(), QString::number(error.offset))};
    // A lone object becomes a list of one, which leaves the code below a single case to handle.
    QJsonArray list;
    if (document.isObject())
        list.append(document.object());
    else
        list = document.array();
    // An empty array is an error, not an empty result, so a successful read holds at least one
    // gradient.
    if (list.isEmpty())
        return GradientError{QCoreApplication::translate("tintwell::Gradients", "里面没有渐变方案")};
    if (list.size() > GradientCountLimit)
        return GradientError{
            QCoreApplication::translate("tintwell::Gradients", "渐变方案超过 %1 个").arg(GradientCountLimit)};
    QList<NamedGradient> gradients;
    QSet<QString> names;
    for (qsizetype i = 0; i < list.size(); ++i) {
        auto one = ReadOne(list[i],
                           QCoreApplication::translate("tintwell::Gradients", "第 %1 个渐变方案").arg(i + 1));
        if (auto *failed = std::get_if<GradientError>(&one))
            return *failed;
        NamedGradient &gradient = std::get<NamedGradient>(one);
        // Names are compared exactly, after the trimming in ReadOne: "Fire " and "Fire" clash,
        // "Fire" and "fire" do not.
        if (names.contains(gradient.name))
            return GradientError{
                QCoreApplication::translate("tintwell::Gradients", "名字“%1”出现了两次").arg(gradient.name)};
        // The name goes into the set before the move below, which may leave `gradient` without it.
        names.insert(gradient.name);
        gradients.append(std::move(gradient));
    }
    return gradients;
}

QByteArray WriteGradients(const QList<NamedGradient> &gradients)
{
    // Nothing is checked while writing; the gradients must already keep the reader's limits for
    // the text to be read back.
    QJsonArray list;
    for (const NamedGradient &gradient : gradients) {
        QJsonArray colors;
        for (const Color color : gradient.colors)
            colors.append(HexColor(color));
        // The mixing is written even when it is the default, unlike the two fields below.
        QJsonObject object{
            {u"name"_s, gradient.name}, {u"colors"_s, colors}, {u"mix"_s, MixingName(gradient.mixing)}};
        // Only what is not the default, so that a gradient without either is written as before.
        if (gradient.hue != HuePath::Shorter)
            object.insert(u"hue"_s, HuePathName(gradient.hue));
        if (std::any_of(gradient.positions.begin(), gradient.positions.end(),
                        [](const std::optional<double> &p) { return p.has_value(); })) {
            QJsonArray positions;
            // Once one position is given, the empty ones are written as null to keep one entry for
            // each colour: 0, none and 100 become [0, null, 100].
            for (const std::optional<double> &position : gradient.positions)
                positions.append(position ? QJsonValue(*position) : QJsonValue(QJsonValue::Null));
            object.insert(u"positions"_s, positions);
        }
        list.append(object);
    }
    return QJsonDocument(list).toJson(QJsonDocument::Indented);
}

std::optional<NamedGradient> FindGradient(const QList<NamedGradient> &saved, QStringView name, bool chinese)
{
    // Exact spelling gets a pass of its own, so with both "Fire" and "fire" saved, either can be
    // reached whatever their order. Blanks around `name` are not trimmed in this function.
    for (const NamedGradient &gradient : saved) {
        if (gradient.name == name)
            return gradient;
    }
    for (const NamedGradient &gradient : saved) {
        if (gradient.name.compare(name, Qt::CaseInsensitive) == 0)
            return gradient;
    }
    // Built-ins come last, so a saved gradient wins over a built-in one of the same name.
    for (const BuiltInGradient &builtIn : BuiltInGradients()) {
        if (builtIn.chineseName == name || builtIn.englishName.compare(name, Qt::CaseInsensitive) == 0) {
            // The match may be in either language, but the result is named by `chinese`: "Sunset"
            // looked up with `chinese` true comes back under its Chinese name.
            NamedGradient found = builtIn.gradient(chinese);
            return found;
        }
    }
    return std::nullopt;
}

} // namespace tintwell
