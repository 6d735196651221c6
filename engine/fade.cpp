#include "fade.h"

#include "characters.h"
#include "dialects.h"
#include "oklab.h"
#include "polar.h"
#include "runfailures.h"
#include "segment.h"
#include "words.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace tintwell {

namespace {

// Units of K characters over a text of `length`: the last may be shorter.
qsizetype UnitCount(qsizetype length, int perColor)
{
    return (length + perColor - 1) / perColor;
}

int Digits(quint32 entry)
{
    char16_t units[2];
    std::memcpy(units, &entry, sizeof units);
    if (units[0] != u'0')
        return units[0] >= u'7' || (units[0] == u'6' && units[1] >= u'4') ? 3 : 2; // 0x64 is 100
    return units[1] >= u'A' ? 2 : 1;
}

// Whether the text holds a surrogate without its other half beside it.
bool HoldsHalfAPair(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
}

// Whether two halves of a pair can meet where the template dialect joins its texts: the end of a
// literal and the next piece's first character, or a merged piece's last character and its first
// when the piece writes its text twice. Every other dialect writes the text in its own order, with
// marks of its own between the pieces.
bool PairsCanMeet(QStringView text, Dialect dialect, const PieceTemplate &pieceTemplate)
{
    if (dialect != Dialect::Template)
        return false;
    if (HoldsHalfAPair(text) || HoldsHalfAPair(pieceTemplate.prefix) || HoldsHalfAPair(pieceTemplate.suffix))
        return true;
    return std::any_of(pieceTemplate.parts.cbegin(), pieceTemplate.parts.cend(),
                       [](const PieceTemplate::Part &part) { return HoldsHalfAPair(part.literal); });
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
                             const RunLayout &layout, const ContrastGoal &contrast, HuePath hue,
                             const StopPositions &positions)
{
    resetTables();
    m_completed = false;
    m_report.reset();
    m_contrast = contrast;
    if (colors.size() < 2)
        return RunOutcome::TooFewColors;
    if (colors.size() > std::size_t(SlotCount))
        throw TooManyColors();
    if (!ContrastReachable(contrast)) {
        output.resize(0);
        throw ContrastUnreachable(contrast.background, contrast.minimum,
                                  HighestContrast(contrast.background));
    }
    const bool lift = contrast.minimum > 0;
    m_lifter.setGoal(contrast);
    m_liftUnits = lift && dialect != Dialect::Gradient;
    m_stops.assign(colors.begin(), colors.end());
    m_hue = hue;
    m_places = FixStopPositions(positions, int(colors.size()));
    if (lift && dialect == Dialect::Gradient) {
        // The stops are all the dialect writes; the ramps mix between the lifted ones, as the
        // reader will, for the report.
        for (Color &stop : m_stops)
            stop = m_lifter.lift(stop);
    }
    StopCodeTable &stops = m_tables.StopCodes;
    for (Color color : m_stops)
        WriteColorCode(color, stops.codes[++stops.count].data());
    run(text, switches, options, mixing, dialect, layout, output);
    m_completed = true;
    return RunOutcome::Completed;
}

const ContrastReport &FadeEngine::Contrast() const
{
    if (m_report)
        return *m_report;
    ContrastTally tally(m_contrast.background);
    if (m_completed) {
        // A completed run has at most 1000 characters, and each unit's colour is at its first
        // character; neighbouring units of one colour are measured once.
        const quint32 *const red = m_tables.RedRamp.entries.data();
        const quint32 *const green = m_tables.GreenRamp.entries.data();
        const quint32 *const blue = m_tables.BlueRamp.entries.data();
        const QStringView text = m_text;
        // Character l (from 1).
        const auto inked = [&](qsizetype l) {
            return m_unitPerCharacter
                       ? PutsInk(text.sliced(l - 1, 1))
                       : PutsInk(text.sliced(m_bounds[std::size_t(l - 1)],
                                             m_bounds[std::size_t(l)] - m_bounds[std::size_t(l - 1)]));
        };
        qsizetype from = 1;  // the first character of the colour being counted
        qsizetype count = 0; // its characters with ink so far
        const auto add = [&] {
            tally.add(MakeColor(HexPairWordValue(red[from]), HexPairWordValue(green[from]),
                                HexPairWordValue(blue[from])),
                      int(count));
        };
        for (qsizetype first = 1; first <= m_length; first += m_perColor) {
            if (red[first] != red[from] || green[first] != green[from] || blue[first] != blue[from]) {
                add();
                from = first;
                count = 0;
            }
            const qsizetype last = std::min<qsizetype>(first + m_perColor - 1, m_length);
            for (qsizetype l = first; l <= last; ++l)
                count += inked(l) ? 1 : 0;
        }
        add();
    }
    m_report = tally.report();
    return *m_report;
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
    if (dialect == Dialect::Gradient && (IsPolar(mixing) || !m_places.even))
        sampleGradientStops(mixing);

    const bool limited = layout.maxLength > 0;
    if (limited && m_length <= RampCapacity) {
        m_perColor = fit(text, switches, options, mixing, dialect, layout, output);
        return;
    }
    m_perColor = limited ? 1 : std::max(1, layout.perColor);
    buildUnitColors(mixing, m_perColor);
    write(text, switches, options, dialect, layout.merge || limited, layout, output);
}

void FadeEngine::split(QStringView text)
{
    // Only the first RampCapacity + 1 characters can reach the markup; the rest are only counted.
    m_unitPerCharacter = EveryUnitIsACharacter(text);
    m_length = m_unitPerCharacter ? text.size() : SplitCharacters(text, RampCapacity + 1, m_bounds);
    // The characters a report can measure, kept in the room the last run's text left, so that a
    // run does not allocate for it.
    const qsizetype kept =
        m_unitPerCharacter ? std::min<qsizetype>(text.size(), RampCapacity + 1) : m_bounds.back();
    m_text.resize(kept);
    if (kept > 0)
        std::memcpy(m_text.data(), text.data(), std::size_t(kept) * sizeof(QChar));
}

void FadeEngine::buildRamps(Mixing mixing, qsizetype units, qsizetype fillTo)
{
    m_tables.RedRamp.fill = 0;
    m_tables.GreenRamp.fill = 0;
    m_tables.BlueRamp.fill = 0;
    const std::span<const double> places = m_places.even ? std::span<const double>() : m_places.places();
    switch (mixing) {
    case Mixing::Srgb:
        BuildSrgbRamps(m_tables, units, fillTo, places);
        break;
    case Mixing::Oklab:
        BuildOklabRamps(m_tables, units, places);
        break;
    case Mixing::Linear:
        BuildLinearRamps(m_tables, units, places);
        break;
    case Mixing::Oklch:
    case Mixing::Hsl:
        BuildPolarRamps(m_tables, units, mixing, m_hue, places);
        break;
    }
    if (m_liftUnits)
        liftUnits(std::min<qsizetype>(units, RampCapacity));
}

void FadeEngine::liftUnits(qsizetype count)
{
    quint32 *const red = m_tables.RedRamp.entries.data();
    quint32 *const green = m_tables.GreenRamp.entries.data();
    quint32 *const blue = m_tables.BlueRamp.entries.data();
    // Neighbouring units of one colour are looked at once. No entry is 0, so the first is new.
    std::array<quint32, 3> built{};
    std::array<quint32, 3> lifted{};
    for (qsizetype u = 1; u <= count; ++u) {
        const std::array<quint32, 3> entry{red[u], green[u], blue[u]};
        if (entry != built) {
            built = entry;
            const Color color =
                MakeColor(HexPairWordValue(entry[0]), HexPairWordValue(entry[1]), HexPairWordValue(entry[2]));
            const Color to = m_lifter.lift(color);
            lifted = to == color ? entry
                                 : std::array<quint32, 3>{HexPairWords[std::size_t(RedOf(to))],
                                                          HexPairWords[std::size_t(GreenOf(to))],
                                                          HexPairWords[std::size_t(BlueOf(to))]};
        }
        red[u] = lifted[0];
        green[u] = lifted[1];
        blue[u] = lifted[2];
    }
}

void FadeEngine::buildUnitColors(Mixing mixing, int perColor)
{
    buildRamps(mixing, UnitCount(m_length, perColor), RampCapacity);
    if (perColor == 1)
        return;
    // Unit u's colour goes to its characters (u - 1) K + 1 .. u K, none of them before u: from the
    // last unit down, each entry is read before anything is written over it.
    const qsizetype characters = std::min<qsizetype>(m_length, RampCapacity);
    const qsizetype units = UnitCount(characters, perColor);
    for (Ramp *ramp : {&m_tables.RedRamp, &m_tables.GreenRamp, &m_tables.BlueRamp}) {
        quint32 *const entries = ramp->entries.data();
        for (qsizetype u = units; u >= 1; --u) {
            const quint32 entry = entries[u];
            const qsizetype last = std::min<qsizetype>(u * perColor, characters);
            for (qsizetype l = (u - 1) * perColor + 1; l <= last; ++l)
                entries[l] = entry;
        }
    }
}

void FadeEngine::sampleGradientStops(Mixing mixing)
{
    const qsizetype length = m_length;
    const qsizetype n = qsizetype(m_stops.size());
    if (length < n || length > RampCapacity)
        return; // the stops as given: too few characters to sample, or a run that fails anyway
    const auto colorsOf = [&](qsizetype units) {
        std::vector<Color> colors(static_cast<std::size_t>(units));
        buildRamps(mixing, units, units);
        for (qsizetype u = 1; u <= units; ++u)
            colors[std::size_t(u - 1)] =
                MakeColor(HexPairWordValue(m_tables.RedRamp.entries[std::size_t(u)]),
                          HexPairWordValue(m_tables.GreenRamp.entries[std::size_t(u)]),
                          HexPairWordValue(m_tables.BlueRamp.entries[std::size_t(u)]));
        return colors;
    };
    const auto labOf = [](Color c) {
        return oklab::FromSrgb(RedOf(c), GreenOf(c), BlueOf(c));
    };
    std::vector<oklab::Lab> fade;
    try {
        for (Color color : colorsOf(length))
            fade.push_back(labOf(color));
    } catch (const Failure &) {
        return; // the stops as given: the run fails as it will
    }
    // A just noticeable difference in OKLab, as CSS's gamut mapping takes it.
    constexpr double Noticeable = 0.02;
    for (qsizetype count = n; count <= length; ++count) {
        std::vector<Color> samples;
        try {
            samples = colorsOf(count);
        } catch (const Failure &) {
            continue; // the window's ramps between many places can refuse a short run
        }
        bool close = true;
        for (qsizetype i = 0; i < length && close; ++i) {
            // What the reader shows: the samples mixed linearly, evenly spread.
            const SegmentPlace p = SegmentOf(i, length, count);
            const Color a = samples[std::size_t(p.segment)];
            const Color b = samples[std::size_t(p.segment + 1)];
            const oklab::Lab shown = labOf(MakeColor(LinearChannel(RedOf(a), RedOf(b), p.past, p.den),
                                                     LinearChannel(GreenOf(a), GreenOf(b), p.past, p.den),
                                                     LinearChannel(BlueOf(a), BlueOf(b), p.past, p.den)));
            const oklab::Lab &wanted = fade[std::size_t(i)];
            close = std::hypot(shown.L - wanted.L, shown.a - wanted.a, shown.b - wanted.b) < Noticeable;
        }
        if (close) {
            m_stops = std::move(samples);
            return;
        }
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
// first piece's extras). That part is found once by writing the run with the fewest units that
// completes, the cheapest to write; every other K is only counted, so the search costs a few
// runs however many K it tries.
int FadeEngine::fit(QStringView text, const StyleSwitches &switches, const LinkAndSize &options,
                    Mixing mixing, Dialect dialect, const RunLayout &layout, QString &output)
{
    const LengthCount count = layout.count;
    // Two halves of a pair that meet count as one code point, or four bytes rather than two: the
    // length then depends on which characters share a piece and which pieces are neighbours, not
    // only on what each piece adds, and every K is counted as it is written.
    const bool asWritten = count != LengthCount::Utf16 && PairsCanMeet(text, dialect, layout.pieceTemplate);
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
    // The pieces' part of K's output, or none when its run fails (too few units for the stops, or
    // ramps too long): one piece per run of units of one colour, or one per character.
    // Too few units for the stops: this K fails, and so does every larger one. Known before the
    // ramps are built, which would throw.
    const auto tooFewUnits = [&](int perColor) {
        const qsizetype units = UnitCount(m_length, perColor);
        return mixing != Mixing::Srgb
                   ? units == 0
                   : SrgbRampsTooShort(units, m_tables.StopCodes.count,
                                       m_places.even ? std::span<const double>() : m_places.places());
    };
    const auto piecesPart = [&](int perColor) -> std::optional<qsizetype> {
        const qsizetype units = UnitCount(m_length, perColor);
        if (tooFewUnits(perColor))
            return std::nullopt;
        try {
            buildRamps(mixing, units, units);
        } catch (const Failure &) {
            return std::nullopt;
        }
        qsizetype pieces = 0;
        for (qsizetype u = 1; u <= units; ++u) {
            if (!merge)
                pieces += pieceCost(u) * (u < units ? perColor : m_length - (units - 1) * perColor);
            else if (u == 1 || red[u] != red[u - 1] || green[u] != green[u - 1] || blue[u] != blue[u - 1])
                pieces += pieceCost(u);
        }
        return pieces;
    };
    const auto writeWith = [&](int perColor) {
        buildUnitColors(mixing, perColor);
        write(text, switches, options, dialect, true, layout, output);
    };

    // Every K with the same number of units as the one before gives the same output's length.
    const int largest = int(std::max<qsizetype>(m_length, 1));
    const auto sameAsBefore = [&](int perColor, int before) {
        return before >= 1 && before <= largest &&
               UnitCount(m_length, perColor) == UnitCount(m_length, before);
    };

    std::optional<qsizetype> unchanging; // what no K changes
    for (int perColor = largest; perColor >= 1 && !unchanging; --perColor) {
        if (sameAsBefore(perColor, perColor + 1) || tooFewUnits(perColor))
            continue;
        if (const std::optional<qsizetype> pieces = piecesPart(perColor)) {
            writeWith(perColor);
            unchanging = CountLength(output, count) - *pieces;
        }
    }
    if (!unchanging) {
        // No K completes: the run fails as it does with one character per colour.
        writeWith(1);
        return 1; // not reached: the run with K = 1 was tried above
    }

    qsizetype shortest = std::numeric_limits<qsizetype>::max();
    for (int perColor = 1; perColor <= largest; ++perColor) {
        // Counted as written, K's pieces hold other characters than K - 1's even with as many
        // units, and where halves meet can differ.
        if (!asWritten && sameAsBefore(perColor, perColor - 1))
            continue;
        if (tooFewUnits(perColor))
            break;
        const std::optional<qsizetype> pieces = piecesPart(perColor);
        if (!pieces)
            continue;
        if (asWritten)
            writeWith(perColor);
        const qsizetype length = asWritten ? CountLength(output, count) : *unchanging + *pieces;
        if (length <= layout.maxLength) {
            if (!asWritten)
                writeWith(perColor);
            Q_ASSERT(CountLength(output, count) == length);
            return perColor;
        }
        shortest = std::min(shortest, length);
    }
    output.resize(0);
    throw DoesNotFit(layout.maxLength, shortest, count);
}

QString FadeText(const FadeInputs &inputs, Dialect dialect)
{
    FadeEngine engine;
    QString text;
    engine.Build(inputs.stops, inputs.text, inputs.switches, inputs.options, text, inputs.mixing, dialect,
                 inputs.layout, inputs.contrast, inputs.hue, inputs.positions);
    return text;
}

} // namespace tintwell
