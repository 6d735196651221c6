#pragma once

// Named gradients: the colours and the mixing of a fade, with the hue path and where each colour
// sits, kept under a name so that a user can apply them again. The program ships a dozen (each with
// a Chinese and an English name); the user's own live in the settings store as one JSON text, the
// same JSON a gradient file holds:
//
//   {"name": "Sunset", "colors": ["#FF5F6D", "#FFC371"], "mix": "srgb"}
//   {"name": "Wheel", "colors": ["#FF0000", "#00FF00", "#FF0000"], "mix": "oklch", "hue": "longer",
//    "positions": [0, 30, null]}
//
// or a list of such objects; "hue" and "positions" appear only when not the default, so a gradient
// that has neither is written as it always was. Reading one never takes a file or a store on trust: anything
// that is not exactly that shape, or holds more than a file of gradients sensibly does, is refused whole with
// a reason, and nothing is changed.

#include "colorcode.h"
#include "colortext.h"
#include "types.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <variant>

namespace tintwell {

struct NamedGradient
{
    QString name;
    QList<Color> colors; // two to eleven, in order
    Mixing mixing = Mixing::Srgb;
    HuePath hue = HuePath::Shorter; // read only with a mixing that has a hue
    StopPositions positions = {};   // one for each colour, or empty: evenly spaced
    bool operator==(const NamedGradient &) const = default;
};

// A built-in gradient with its two names.
struct BuiltInGradient
{
    QString chineseName;
    QString englishName;
    NamedGradient gradient(bool chinese) const;
    QList<Color> colors;
    Mixing mixing = Mixing::Srgb;
    HuePath hue = HuePath::Shorter;
    StopPositions positions = {};
};

// The gradients that come with the program, in the order the menus show them.
const QList<BuiltInGradient> &BuiltInGradients();

// The longest name a gradient may have, and the most gradients one text may hold.
inline constexpr qsizetype GradientNameLimit = 80;
inline constexpr qsizetype GradientCountLimit = 500;
// The largest gradient file read, in bytes.
inline constexpr qsizetype GradientFileLimit = 1024 * 1024;

struct GradientError
{
    QString reason; // in the user's language, like every other text
};

// The gradients of a JSON text (one object or a list of them). Names are trimmed; a name that is
// empty, too long or holds control characters, a colour that is not "#RRGGBB", fewer than two or
// more than eleven colours, an unknown mixing or hue path, positions that are not one number from
// 0 to 100 (or null) for each colour, a name given twice, or more than GradientCountLimit gradients
// refuse the whole text.
std::variant<QList<NamedGradient>, GradientError> ReadGradients(const QByteArray &json);
// The JSON text of `gradients`: a list, one object each, as ReadGradients reads it.
QByteArray WriteGradients(const QList<NamedGradient> &gradients);

// The user's gradients as the settings store keeps them: one text under this key.
inline constexpr QStringView SavedGradientsKey = u"gradients/saved";

// The gradient named `name` among the saved ones (exactly, then ignoring case), else among the
// built-ins by either name (the English one ignoring case).
std::optional<NamedGradient> FindGradient(const QList<NamedGradient> &saved, QStringView name, bool chinese);

} // namespace tintwell
