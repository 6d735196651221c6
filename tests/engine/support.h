#pragma once

// Small helpers shared by the engine tests.

#include "characters.h"
#include "fade.h"
#include "options.h"

#include <QList>
#include <QString>
#include <QTest>

#include <functional>

namespace tintwell::test {

inline constexpr Color Black = MakeColor(0, 0, 0);
inline constexpr Color Red = MakeColor(255, 0, 0);
inline constexpr Color Green = MakeColor(0, 255, 0);
inline constexpr Color Blue = MakeColor(0, 0, 255);

inline QString Repeat(QStringView unit, qsizetype times)
{
    return unit.toString().repeated(times);
}

// Runs the generator on stops given directly and returns the markup.
inline QString Markup(FadeEngine &engine, const QList<Color> &stops, const QString &text,
                      const StyleSwitches &switches = {}, const LinkAndSize &options = {})
{
    QString output;
    engine.Build(stops, text, switches, options, output);
    return output;
}

inline QString Markup(const QList<Color> &stops, const QString &text, const StyleSwitches &switches = {},
                      const LinkAndSize &options = {})
{
    FadeEngine engine;
    return Markup(engine, stops, text, switches, options);
}

// The failure number a step throws, or 0 when it completes.
inline int FailureNumberOf(const std::function<void()> &step)
{
    try {
        step();
    } catch (const Failure &failure) {
        return failure.number;
    }
    return 0;
}

// "wbui" -> wave, bold, underline, italic.
inline StyleSwitches Switches(QStringView letters)
{
    StyleSwitches switches;
    switches.wave = letters.contains(u'w');
    switches.bold = letters.contains(u'b');
    switches.underline = letters.contains(u'u');
    switches.italic = letters.contains(u'i');
    return switches;
}

// The entries 1..count of a ramp, joined.
inline QString Entries(const Ramp &ramp, int count)
{
    QString joined;
    for (int i = 1; i <= count; ++i)
        joined += ramp.entry(i);
    return joined;
}

} // namespace tintwell::test
