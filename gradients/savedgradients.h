#pragma once

// The rules of the user's own gradients, whatever window or command changes them: a name is told
// apart as a user tells it (case and surrounding blanks do not count); a built-in gradient's name,
// in either language, is never taken; a saved gradient is replaced only when the user has been
// asked; nothing is stored that the store's reader would refuse on the next start.

#include "gradients.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace tintwell {

// True when a user would take `a` and `b` for one name.
bool SameGradientName(QStringView a, QStringView b);
// The built-in gradient called `name` in either language, as a user tells names apart; null when
// there is none.
const BuiltInGradient *BuiltInNamed(QStringView name);

// What a change came to. Refused and AskFirst change nothing: `reason` says why, or asks the user
// (in the interface's language); the same change asked again with `replace` then goes ahead.
struct GradientChange
{
    enum class Kind { Done, Refused, AskFirst };
    Kind kind = Kind::Done;
    QString reason;
    bool done() const { return kind == Kind::Done; }
};

class SavedGradients
{
public:
    explicit SavedGradients(QList<NamedGradient> gradients = {});

    const QList<NamedGradient> &gradients() const { return m_gradients; }
    // The index of the saved gradient called `name`, as a user tells names apart; -1 when none.
    qsizetype indexOf(QStringView name) const;
    // The name to offer for a new gradient: `pattern` with its %1 the first number, counting from
    // one past how many are saved, that no saved gradient is called.
    QString unusedName(const QString &pattern) const;

    // Whether `count` colours make a gradient the store's reader takes back: 2 to SlotCount.
    static bool HoldsColorCount(qsizetype count);

    // Saves `gradient` under its name (trimmed). Refused: colours the store's reader would refuse
    // (HoldsColorCount), a name that is empty, too long, holds a control character or is a
    // built-in's, or a new gradient past GradientCountLimit. A saved gradient of that name asks
    // first; with `replace` the new one takes its place and spelling.
    GradientChange save(NamedGradient gradient, bool replace = false);
    // Renames the saved gradient `from` to `to` (trimmed), by the same rules; the same name in
    // another case or with other blanks is only a new spelling. Replacing another saved gradient
    // removes it.
    GradientChange rename(QStringView from, const QString &to, bool replace = false);
    // Removes the saved gradient `name`; false when there is none.
    bool remove(QStringView name);

    // What an import of gradients read from a file did.
    struct Import
    {
        GradientChange change;
        int added = 0;
        int replaced = 0;
    };
    // Adds `incoming` after the saved gradients. Refused whole: a built-in's name among them, two
    // of them with one name, or more than GradientCountLimit together. Replacing saved gradients
    // of the same names asks first, naming them.
    Import import(const QList<NamedGradient> &incoming, bool replace = false);

private:
    // Why `name` (trimmed) cannot name a gradient at all; empty when it can.
    static QString UnusableName(const QString &name);

    QList<NamedGradient> m_gradients;
};

} // namespace tintwell
