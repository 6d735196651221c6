#include "flatness.h"

#include "characters.h"
#include "failure.h"
#include "oklab.h"
#include "positions.h"
#include "ramps.h"
#include "segment.h"
#include "words.h"

#include <algorithm>
#include <cmath>

namespace tintwell {

namespace {

// The least OKLab distance a reader tells apart side by side; CSS Color 4's deltaEOK and colour
// tools take 0.02 as its just noticeable difference.
constexpr double NoticeableDifference = 0.02;

double Distance(Color a, Color b)
{
    const oklab::Lab x = oklab::FromSrgb(RedOf(a), GreenOf(a), BlueOf(a));
    const oklab::Lab y = oklab::FromSrgb(RedOf(b), GreenOf(b), BlueOf(b));
    return std::hypot(x.L - y.L, x.a - y.a, x.b - y.b);
}

// Unit `i` (from 0) of `units` as linear mixing gives it, as BuildLinearRamps works it out.
Color LinearColorAt(const QList<Color> &stops, qsizetype units, qsizetype i, std::span<const double> places)
{
    if (!places.empty()) {
        const PlacedCharacter p = PlaceAmongStops(i, units, places);
        const Color a = stops[p.segment];
        const Color b = stops[p.segment + 1];
        const auto channel = [&](int x, int y) {
            return int(std::floor(x + (y - x) * p.share + 0.5));
        };
        return MakeColor(channel(RedOf(a), RedOf(b)), channel(GreenOf(a), GreenOf(b)),
                         channel(BlueOf(a), BlueOf(b)));
    }
    const SegmentPlace p = SegmentOf(i, units, stops.size());
    const Color a = stops[p.segment];
    const Color b = stops[p.segment + 1];
    return MakeColor(LinearChannel(RedOf(a), RedOf(b), p.past, p.den),
                     LinearChannel(GreenOf(a), GreenOf(b), p.past, p.den),
                     LinearChannel(BlueOf(a), BlueOf(b), p.past, p.den));
}

} // namespace

std::optional<FlatStretch> FindFlatStretch(const FadeInputs &inputs)
{
    const QList<Color> &stops = inputs.stops;
    if (inputs.mixing != Mixing::Srgb || stops.size() < 2 || stops.size() > SlotCount ||
        std::all_of(stops.cbegin(), stops.cend(), [&](Color stop) { return stop == stops.front(); }))
        return std::nullopt;
    const qsizetype characters =
        EveryUnitIsACharacter(inputs.text) ? inputs.text.size() : CharacterCount(inputs.text);
    if (characters > RampCapacity)
        return std::nullopt;
    const int perColor = std::max(1, inputs.layout.perColor);
    const qsizetype units = (characters + perColor - 1) / perColor;
    const qsizetype least = LeastFlatStretch(units);
    const StopFractions fixed = FixStopPositions(inputs.positions, int(stops.size()));
    const std::span<const double> places = fixed.even ? std::span<const double>() : fixed.places();
    if (units < least || SrgbRampsTooShort(units, int(stops.size()), places))
        return std::nullopt;

    // Kept from one question to the next: made afresh, the tables' zeroing would cost more than
    // the ramps of a short line (--lines asks for every line).
    thread_local RunTables tables;
    tables.RedRamp.fill = tables.GreenRamp.fill = tables.BlueRamp.fill = 0;
    tables.StopCodes.count = 0;
    for (const Color stop : stops)
        WriteColorCode(stop, tables.StopCodes.codes[++tables.StopCodes.count].data());
    try {
        BuildSrgbRamps(tables, units, units, places);
    } catch (const Failure &) {
        return std::nullopt; // ramps longer than they hold: the run refuses the text
    }

    const quint32 *const red = tables.RedRamp.entries.data();
    const quint32 *const green = tables.GreenRamp.entries.data();
    const quint32 *const blue = tables.BlueRamp.entries.data();
    std::optional<FlatStretch> found;
    // Stretches of units 1-based [from, to), each looked at only when it is long.
    for (qsizetype from = 1, to = 2; from <= units; from = to++) {
        while (to <= units && red[to] == red[from] && green[to] == green[from] && blue[to] == blue[from])
            ++to;
        const qsizetype length = to - from;
        if (length < least || (found && length * perColor <= found->length))
            continue;
        // Linear mixing spreads the same stops evenly: where it too holds one colour (equal
        // neighbouring stops), the flat stretch is the stops' own, not the ramps'.
        if (Distance(LinearColorAt(stops, units, from - 1, places),
                     LinearColorAt(stops, units, to - 2, places)) < NoticeableDifference)
            continue;
        const qsizetype first = (from - 1) * perColor;
        const qsizetype last = std::min<qsizetype>((to - 1) * perColor, characters);
        found = FlatStretch{first, last - first, characters,
                            MakeColor(HexPairWordValue(red[from]), HexPairWordValue(green[from]),
                                      HexPairWordValue(blue[from]))};
    }
    return found;
}

} // namespace tintwell
