#include "fade.h"

#include "characters.h"
#include "dialects.h"
#include "runfailures.h"

#include <algorithm>
#include <limits>

namespace tintwell {

namespace {

// Units of K characters over a text of `length`: the last may be shorter.
qsizetype UnitCount(qsizetype length, int perColour)
{
    return (length + perColour - 1) / perColour;
}

int Digits(quint32 entry)
{
    char16_t units[2];
    std::memcpy(units, &entry, sizeof units);
    if (units[0] != u'0')
        return units[0] >= u'7' || (units[0] == u'6' && units[1] >= u'4') ? 3 : 2; // 0x64 is 100
    return units[1] >= u'A' ? 2 : 1;
}

} // namespace

void FadeEngine::resetTables()
{
    m_tables.RedRamp.fill = 0;
    m_tables.GreenRamp.fill = 0;
    m_tables.BlueRamp.fill = 0;
    m_tables.StopCodes.count = 0;
}

RunOutcome FadeEngine::Build(std::span<const Color> colors, QStringView text, const StyleSwitches &switches,
                             const LinkAndSize &options, QString &output, Mixing mixing, Dialect dialect,
                             const RunLayout &layout)
{
    resetTables();
    if (colors.size() < 2)
        return RunOutcome::TooFewColours;
    if (colors.size() > std::size_t(SlotCount))
        throw TooManyColours();
    StopCodeTable &stops = m_tables.StopCodes;
    for (Color color : colors)
        WriteColorCode(color, stops.codes[++stops.count].data());
    m_stops.assign(colors.begin(), colors.end());
    run(text, switches, options, mixing, dialect, layout, output);
    return RunOutcome::Completed;
}

void FadeEngine::run(QStringView text, const StyleSwitches &switches, const LinkAndSize &options,
                     Mixing mixing, Dialect dialect, const RunLayout &layout, QString &output)
{
    // The output is about to be emptied; a text that lives in it must be read from a copy.
    QString ownCopy;
    const QChar *outputData = output.constData();
    if (!text.isEmpty() && !output.isEmpty() && text.data() >= outputData &&
        text.data() < outputData + output.size()) {
        ownCopy = text.toString();
        text = ownCopy;
    }

    output.resize(0); // keeps the buffer for the markup
    split(text);

    const bool limited = layout.maxLength > 0;
    if (limited && m_length <= RampCapacity) {
        m_perColour = fit(text, switches, options, mixing, dialect, layout, output);
        return;
    }
    m_perColour = limited ? 1 : std::max(1, layout.perColour);
    buildUnitColours(mixing, m_perColour);
    write(text, switches, options, dialect, layout.merge || limited, layout, output);
}

void FadeEngine::split(QStringView text)
{
    // Only the first RampCapacity + 1 characters can reach the markup; the rest are only counted.
    m_unitPerCharacter = EveryUnitIsACharacter(text);
    m_length = m_unitPerCharacter ? text.size() : SplitCharacters(text, RampCapacity + 1, m_bounds);
}

void FadeEngine::buildRamps(Mixing mixing, qsizetype units, qsizetype fillTo)
{
    m_tables.RedRamp.fill = 0;
    m_tables.GreenRamp.fill = 0;
    m_tables.BlueRamp.fill = 0;
    if (mixing == Mixing::Oklab)
        BuildOklabRamps(m_tables, units);
    else
        BuildSrgbRamps(m_tables, units, fillTo);
}

void FadeEngine::buildUnitColours(Mixing mixing, int perColour)
{
    buildRamps(mixing, UnitCount(m_length, perColour), RampCapacity);
    if (perColour == 1)
        return;
    // Character l takes the colour of its unit, (l - 1) / K + 1, which is never after l: from the
    // last character down, each entry is read before it is written over.
    for (Ramp *ramp : {&m_tables.RedRamp, &m_tables.GreenRamp, &m_tables.BlueRamp}) {
        quint32 *const entries = ramp->entries.data();
        for (qsizetype l = std::min<qsizetype>(m_length, RampCapacity); l >= 1; --l)
            entries[l] = entries[(l - 1) / perColour + 1];
    }
}

void FadeEngine::write(QStringView text, const StyleSwitches &switches, const LinkAndSize &options,
                       Dialect dialect, bool merge, const RunLayout &layout, QString &output)
{
    RunView view{m_tables.RedRamp.entries.data(),
                 m_tables.GreenRamp.entries.data(),
                 m_tables.BlueRamp.entries.data(),
                 text.utf16(),
                 m_unitPerCharacter ? nullptr : m_bounds.data(),
                 std::min<qsizetype>(m_length, RampCapacity),
                 m_length <= RampCapacity};
    // Where the dialect writes the wave, each character keeps its own piece.
    view.merge = merge && !(switches.wave && WritesWave(dialect));
    view.stops = m_stops;
    WriteDialect(dialect, view, switches, options, layout, output);
    if (!view.complete)
        throw TooLong(m_length);
}

// The smallest K whose merged output fits the limit, written into `output`. The output's length
// for K is the same for every K with the same number of units (their colours are the same), and
// it is what the pieces add up to, besides a part that no K changes (the wrappers, the text, the
// first piece's extras). That part is found once by writing one run for real; every other K is
// only counted, so the search costs a few runs however many K it tries.
int FadeEngine::fit(QStringView text, const StyleSwitches &switches, const LinkAndSize &options,
                    Mixing mixing, Dialect dialect, const RunLayout &layout, QString &output)
{
    const LengthCount count = layout.count;
    const PieceCost cost = MeasurePieceCost(dialect, switches, options, layout, count);
    const bool merge = !(switches.wave && WritesWave(dialect));
    const quint32 *const red = m_tables.RedRamp.entries.data();
    const quint32 *const green = m_tables.GreenRamp.entries.data();
    const quint32 *const blue = m_tables.BlueRamp.entries.data();
    const bool decimals = cost.redTimes + cost.greenTimes + cost.blueTimes > 0;
    const auto pieceCost = [&](qsizetype u) {
        qsizetype units = cost.fixed;
        if (decimals)
            units += cost.redTimes * Digits(red[u]) + cost.greenTimes * Digits(green[u]) +
                     cost.blueTimes * Digits(blue[u]);
        return units;
    };

    std::optional<qsizetype> unchanging; // what no K changes
    qsizetype shortest = std::numeric_limits<qsizetype>::max();
    qsizetype previousUnits = -1;
    const int largest = int(std::max<qsizetype>(m_length, 1));
    for (int perColour = 1; perColour <= largest; ++perColour) {
        const qsizetype units = UnitCount(m_length, perColour);
        if (units == previousUnits)
            continue; // the same colours, so the same length
        previousUnits = units;
        try {
            buildRamps(mixing, units, units);
        } catch (const Failure &) {
            continue; // too few units for the stops, or ramps too long: passed over
        }
        // The pieces' part: one piece per run of units of one colour, or one per character.
        qsizetype pieces = 0;
        for (qsizetype u = 1; u <= units; ++u) {
            if (!merge)
                pieces += pieceCost(u) * (u < units ? perColour : m_length - (units - 1) * perColour);
            else if (u == 1 || red[u] != red[u - 1] || green[u] != green[u - 1] || blue[u] != blue[u - 1])
                pieces += pieceCost(u);
        }
        if (!unchanging) {
            buildUnitColours(mixing, perColour);
            write(text, switches, options, dialect, true, layout, output);
            unchanging = CountLength(output, count) - pieces;
            if (CountLength(output, count) <= layout.maxLength)
                return perColour;
            continue;
        }
        const qsizetype length = *unchanging + pieces;
        shortest = std::min(shortest, length);
        if (length <= layout.maxLength) {
            buildUnitColours(mixing, perColour);
            write(text, switches, options, dialect, true, layout, output);
            Q_ASSERT(CountLength(output, count) == length);
            return perColour;
        }
    }
    if (!unchanging) {
        // No K completes: the run fails as it does with one character per colour.
        buildUnitColours(mixing, 1);
        write(text, switches, options, dialect, true, layout, output);
        return 1; // not reached: a run that completes with K = 1 was tried above
    }
    shortest = std::min(shortest, CountLength(output, count));
    output.resize(0);
    throw DoesNotFit(layout.maxLength, shortest, count);
}

QString FadeText(const FadeInputs &inputs, Dialect dialect)
{
    FadeEngine engine;
    QString text;
    engine.Build(inputs.stops, inputs.text, inputs.switches, inputs.options, text, inputs.mixing, dialect,
                 inputs.layout);
    return text;
}

} // namespace tintwell
