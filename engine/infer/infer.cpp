// Inferring a fade from character colours: the passes, in the order they run.
//
//  1. One colour throughout: two equal stops. Otherwise K, the characters per colour, can only
//     divide every place the colour changes at; each K's units are the colours K apart, largest K
//     first, so the most characters per colour win among fades of as many stops.
//  2. A short text (HandMadeLongest characters at most) within a hand's wobble of a fade of a few
//     stops is noted (HandMadeFade); exact fades are then only looked for with fewer stops than it
//     would take to give the text exactly.
//  3. The quick pass: stop counts from two up, until one gives an answer; each K in turn, each
//     mixing in turn:
//     - sRGB ramps, channel by channel (srgb.cpp), each channel's search held to MostStates;
//     - linear, channel by channel (linear.cpp), one pass over the values each stop can have;
//     - OKLab: a short text walked from both ends (oklabwalks.cpp) on a part of the shared budget,
//       the same for each stop count left and split evenly among the short Ks; a walk that ran out
//       is noted for step 5. A long text searched (oklabsearch.cpp) on the shared budget, its first
//       pass held to a part of it.
//     - OKLCH, then HSL, for a short text (polarsearch.cpp): each hue path in turn, shorter first,
//       stop by stop from the first, on a budget of their own (PolarWork), the same for each stop
//       count left and split evenly among the Ks, the two mixings and the paths.
// 3b. When nothing was found: the same polar searches for the longer texts, stop counts from two up,
//     on what PolarWork has left.
//  4. The short texts' OKLab search, which can spend the whole shared budget on a stop count with
//     no answer, for the stop counts below the first answer only, on what the budget has left.
//  5. When nothing was found: the walks that ran out, and every long text walked from both ends,
//     fewest stops first, on a budget of their own (WalkAgainWork) split evenly.
//  6. When still nothing: the hand-made fade, or else the closest plain linear fade.
//
// The shared budget (SharedWork) bounds steps 3 and 4 together, apart from the polar searches: a fade that
// would take more to find comes back as the closest linear fade, marked inexact, rather than holding the
// caller. Every answer is checked by mixing it as a run does, then its stops are swapped for ones a person
// recognises where the colours stay the same (preferences.cpp).

#include "infer.h"

#include "preferences.h"
#include "solvers.h"

#include "options.h"
#include "polar.h"
#include "positions.h"
#include "ramps.h"
#include "runfailures.h"
#include "words.h"

#include <algorithm>
#include <numeric>

namespace tintwell {

using namespace infer;

namespace {

// The shared budget of steps 3 and 4, in colours mixed: the mixing an OKLab fade of up to 40
// characters takes to find is a small part of it, and a text of 1000 characters needs well under
// half of it. bench/README.md gives what it takes in time.
constexpr qint64 SharedWork = 1000000;
// Step 5's budget: three times the shared one, as a walk that ran out once needs more than its share
// to end, and step 5 runs only for texts that steps 3 and 4 could not read.
constexpr qint64 WalkAgainWork = 3 * SharedWork;
// A walk again that runs out with every colour of a stop keeps this many of each stop's and goes on:
// dark units clipped to black leave every dark stop, and any few hundred of them lead on.
constexpr std::size_t KeptWhenCrowded = 512;
// The polar searches' budget in step 3, apart from the shared one so that they never take from
// OKLab's: a fade whose stops all sit on units costs a mix a unit for each hue path tried.
constexpr qint64 PolarWork = SharedWork / 4;

// Each character's colour from its unit's.
std::vector<Color> Spread(const std::vector<Color> &units, int perColor, qsizetype length)
{
    std::vector<Color> colors(static_cast<std::size_t>(length));
    for (qsizetype i = 0; i < length; ++i)
        colors[std::size_t(i)] = units[std::size_t(i / perColor)];
    return colors;
}

std::array<Channel, 3> ChannelsOf(const std::vector<Color> &units)
{
    std::array<Channel, 3> channels;
    for (int c = 0; c < 3; ++c) {
        channels[std::size_t(c)].resize(units.size());
        for (std::size_t i = 0; i < units.size(); ++i)
            channels[std::size_t(c)][i] = ChannelOf(units[i], c);
    }
    return channels;
}

// One K's units, their channels and their OKLab colours, worked out once for every number of stops.
struct Units
{
    int perColor;
    std::vector<Color> colors;
    std::array<Channel, 3> channels;
    std::array<std::optional<Runs>, 3> runs; // each channel's, once its search is first reached
    UnitLabs labs;
    std::array<std::vector<double>, 2> polarLightness{}; // OKLCH's and HSL's, once first needed
};

} // namespace

std::vector<Color> FadeColors(std::span<const Color> stops, Mixing mixing, qsizetype units, HuePath hue,
                              const StopPositions &positions)
{
    static thread_local RunTables tables;
    tables.StopCodes.count = 0;
    tables.RedRamp.fill = tables.GreenRamp.fill = tables.BlueRamp.fill = 0;
    for (Color stop : stops)
        WriteColorCode(stop, tables.StopCodes.codes[std::size_t(++tables.StopCodes.count)].data());
    const StopFractions fixed = FixStopPositions(positions, int(stops.size()));
    const std::span<const double> places = fixed.even ? std::span<const double>() : fixed.places();
    if (mixing == Mixing::Oklab)
        BuildOklabRamps(tables, units, places);
    else if (mixing == Mixing::Linear)
        BuildLinearRamps(tables, units, places);
    else if (IsPolar(mixing))
        BuildPolarRamps(tables, units, mixing, hue, places);
    else
        BuildSrgbRamps(tables, units, std::min<qsizetype>(units, RampCapacity), places);
    std::vector<Color> colors(static_cast<std::size_t>(units));
    for (qsizetype u = 0; u < units; ++u)
        colors[std::size_t(u)] = MakeColor(HexPairWordValue(tables.RedRamp.entries[std::size_t(u + 1)]),
                                           HexPairWordValue(tables.GreenRamp.entries[std::size_t(u + 1)]),
                                           HexPairWordValue(tables.BlueRamp.entries[std::size_t(u + 1)]));
    return colors;
}

namespace {

// The fade of the fewest stops, at most five, whose plain linear mix comes within HandMadeDeviation
// of every character, with the least deviation for that many stops; none for a text longer than
// HandMadeLongest or shorter than four characters. A short fade written by hand, its colours a few
// units off a straight line each, needs about a stop a character to be given exactly; five stops are
// half the most a text can need.
std::optional<InferredFade> HandMadeFade(const std::vector<Color> &colors,
                                         const std::array<Channel, 3> &channels)
{
    // Fewer than four characters are given exactly by fewer than twice two stops.
    const qsizetype length = qsizetype(colors.size());
    if (length > HandMadeLongest || length < 4)
        return std::nullopt;
    for (int stops = 2; 2 * stops <= SlotCount; ++stops) {
        const auto within = [&](int tolerance) {
            return PerChannel([&](std::size_t c) { return LinearChannel(channels[c], stops, tolerance); });
        };
        // The widest tolerance first: most stop counts fail it at once, on the first channel.
        if (!within(HandMadeDeviation))
            continue;
        for (int tolerance = 1; tolerance <= HandMadeDeviation; ++tolerance) {
            if (std::optional<QList<Color>> found = within(tolerance)) {
                const int deviation = Deviation(FadeColors(*found, Mixing::Linear, length), colors);
                return InferredFade{*found, Mixing::Linear, 1, false, deviation};
            }
        }
    }
    return std::nullopt;
}

} // namespace

InferredFade InferFade(std::span<const Color> colors)
{
    const qsizetype length = qsizetype(colors.size());
    if (length == 0)
        throw TooShort(0, 2);
    if (length > RampCapacity)
        throw TooLong(length);
    const std::vector<Color> wanted(colors.begin(), colors.end());

    // 1. K divides every place the colour changes at.
    qsizetype common = 0;
    for (qsizetype i = 1; i < length && common != 1; ++i)
        if (colors[std::size_t(i)] != colors[std::size_t(i - 1)])
            common = std::gcd(common, i);
    if (common == 0) // one colour: two equal stops say it most plainly
        return {{colors[0], colors[0]}, Mixing::Linear, 1, true, 0};
    std::vector<Units> eachK;
    for (qsizetype k = common; k >= 1; --k) {
        if (common % k != 0)
            continue;
        std::vector<Color> units;
        units.reserve(std::size_t((length + k - 1) / k));
        for (qsizetype i = 0; i < length; i += k)
            units.push_back(colors[std::size_t(i)]);
        std::array<Channel, 3> channels = ChannelsOf(units);
        UnitLabs labs(units);
        eachK.push_back({int(k), std::move(units), std::move(channels), {}, std::move(labs), {}});
    }
    const auto gives = [&](const QList<Color> &stops, Mixing mixing, int perColor, qsizetype units,
                           HuePath hue = HuePath::Shorter) {
        try {
            return Spread(FadeColors(stops, mixing, units, hue), perColor, length) == wanted;
        } catch (const Failure &) {
            return false;
        }
    };
    // An exact fade of K's units, checked; the stops then those a person recognises.
    const auto recognisable = [&](const QList<Color> &stops, Mixing mixing, const Units &k,
                                  HuePath hue = HuePath::Shorter) {
        const qsizetype count = qsizetype(k.colors.size());
        InferredFade fade = PreferRecognised(
            {stops, mixing, k.perColor, true, 0, hue}, k.colors, k.channels,
            [&](const QList<Color> &s, Mixing m) { return gives(s, m, k.perColor, count, hue); });
        if (!IsPolar(fade.mixing))
            fade.hue = HuePath::Shorter; // a mixing without a hue takes no path
        return fade;
    };

    // 2. A short text within a hand's wobble of a fade of a few stops is taken as that fade where
    // giving it exactly takes a stop every two characters or more and at least twice the few stops,
    // so only exact fades of fewer stops are searched for. Fewer than that is a fade a person would
    // have picked, and keeps every longer text's reading as it was (an OKLab curve can lie within a
    // few units of a straight line for hundreds of characters). A run of this program's with that
    // many stops whose colours all lie so close to a fade of half as many is read as that fade; its
    // markup cannot be told from a hand-made one, and stops chosen at random are tens of units from
    // any.
    std::optional<InferredFade> handMade =
        length <= HandMadeLongest ? HandMadeFade(wanted, ChannelsOf(wanted)) : std::nullopt;
    int mostStops = SlotCount;
    if (handMade)
        mostStops = std::max(2 * int(handMade->stops.size()), int(length / 2) + 1) - 1;

    // The OKLCH and then the HSL search of one K and stop count on `work`, half each; `found` checks
    // and keeps an answer.
    const auto polarSearch = [](Units &k, int stops, WorkBudget &work, const auto &found) {
        for (Mixing mixing : {Mixing::Oklch, Mixing::Hsl}) {
            WorkBudget each = work.part(mixing == Mixing::Oklch ? work.left() / 2 : work.left());
            if (std::optional<PolarStops> p =
                    SearchPolarStops(k.colors, stops, mixing, each, k.polarLightness[mixing == Mixing::Hsl]);
                p && found(p->stops, mixing, p->hue))
                return true;
        }
        return false;
    };

    // 3. The quick pass.
    WorkBudget shared(SharedWork);
    WorkBudget polar(PolarWork);
    std::optional<std::pair<QList<Color>, Mixing>> first;
    HuePath firstHue = HuePath::Shorter;
    const Units *firstK = nullptr;
    int firstStops = SlotCount + 1;
    std::vector<std::pair<int, Units *>> walkAgain; // the stop counts and Ks to walk again in step 5
    for (int stops = 2; stops <= mostStops && !first; ++stops) {
        // The same share of the budget for each stop count left, and half of it for the last one, so
        // that step 4 keeps some; split evenly among the short texts' Ks.
        WorkBudget walks = shared.part(shared.left() / (SlotCount + 2 - stops));
        int walksLeft = int(std::count_if(eachK.begin(), eachK.end(), [&](const Units &k) {
            return Short(k.colors.size()) && 2 * qsizetype(k.colors.size()) + 1 >= stops;
        }));
        // The polar searches' share, the same for each stop count left, split evenly among the Ks.
        WorkBudget polarPart = polar.part(polar.left() / (SlotCount + 1 - stops));
        int polarLeft = int(std::count_if(eachK.begin(), eachK.end(),
                                          [&](const Units &k) { return Short(k.colors.size()); }));
        for (Units &k : eachK) {
            const qsizetype count = qsizetype(k.colors.size());
            if (2 * count + 1 < stops)
                continue;
            const auto found = [&](const std::optional<QList<Color>> &stopsFound, Mixing mixing,
                                   HuePath hue = HuePath::Shorter) {
                if (!stopsFound || !gives(*stopsFound, mixing, k.perColor, count, hue))
                    return false;
                first = {*stopsFound, mixing};
                firstHue = hue;
                firstK = &k;
                firstStops = stops;
                return true;
            };
            if (found(PerChannel([&](std::size_t c) {
                          if (!k.runs[c])
                              k.runs[c] = RunsOf(k.channels[c]);
                          return SrgbChannel(k.channels[c], *k.runs[c], stops);
                      }),
                      Mixing::Srgb))
                break;
            const bool linear = std::all_of(k.channels.begin(), k.channels.end(),
                                            [&](const Channel &v) { return LinearCouldGive(v, stops); });
            if (linear &&
                found(PerChannel([&](std::size_t c) { return LinearChannel(k.channels[c], stops, 0); }),
                      Mixing::Linear))
                break;
            std::optional<QList<Color>> oklab;
            if (Short(k.colors.size())) {
                WorkBudget walk = walks.part(walks.left() / walksLeft--);
                Walked walked = OklabFromBothEnds(k.colors, stops, walk, SIZE_MAX);
                oklab = std::move(walked.stops);
                if (walked.gaveUp)
                    walkAgain.push_back({stops, &k});
            } else {
                oklab = SearchOklabStops(k.colors, k.labs, stops, shared);
            }
            if (found(oklab, Mixing::Oklab))
                break;
            if (!Short(k.colors.size()))
                continue; // step 3b
            WorkBudget polarK = polarPart.part(polarPart.left() / polarLeft--);
            if (polarSearch(k, stops, polarK, found))
                break;
        }
    }
    // 3b. A longer text's polar search, where no other mixing gave it: its stops are pinned by many
    // units, so a fade of another mixing that gives it too is rare, and a fade of another mixing
    // found above is not held up by the polar searches of every stop count below its own.
    for (int stops = 2; stops <= mostStops && !first; ++stops) {
        WorkBudget polarPart = polar.part(polar.left() / (SlotCount + 1 - stops));
        int polarLeft = int(std::count_if(eachK.begin(), eachK.end(),
                                          [&](const Units &k) { return !Short(k.colors.size()); }));
        for (Units &k : eachK) {
            if (Short(k.colors.size()))
                continue;
            const auto found = [&](const std::optional<QList<Color>> &stopsFound, Mixing mixing,
                                   HuePath hue) {
                if (!stopsFound || !gives(*stopsFound, mixing, k.perColor, qsizetype(k.colors.size()), hue))
                    return false;
                first = {*stopsFound, mixing};
                firstHue = hue;
                firstK = &k;
                firstStops = stops;
                return true;
            };
            WorkBudget polarK = polarPart.part(polarPart.left() / polarLeft--);
            if (polarSearch(k, stops, polarK, found))
                break;
        }
    }
    // 4. The short texts' search.
    for (int stops = 2; stops < firstStops && stops <= mostStops; ++stops) {
        for (Units &k : eachK) {
            const qsizetype count = qsizetype(k.colors.size());
            if (2 * count + 1 < stops || !Short(k.colors.size()))
                continue;
            if (auto found = SearchOklabStops(k.colors, k.labs, stops, shared);
                found && gives(*found, Mixing::Oklab, k.perColor, count))
                return recognisable(*found, Mixing::Oklab, k);
        }
    }
    if (first)
        return recognisable(first->first, first->second, *firstK, firstHue);

    // 5. The search can miss stops that units clipped to sRGB point to only roughly, and a short
    // text's walks above had a share of the budget only.
    for (int stops = 2; stops <= mostStops; ++stops)
        for (Units &k : eachK)
            if (!Short(k.colors.size()) && 2 * qsizetype(k.colors.size()) + 1 >= stops)
                walkAgain.push_back({stops, &k});
    std::stable_sort(walkAgain.begin(), walkAgain.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    WorkBudget again(WalkAgainWork);
    for (std::size_t i = 0; i < walkAgain.size(); ++i) {
        const auto [stops, k] = walkAgain[i];
        WorkBudget walk = again.part(again.left() / qint64(walkAgain.size() - i));
        // Every colour each stop can take, with half the part; if that runs out, a colour can leave
        // so many for the next stop that any few of them go on: the first few of each stop kept.
        Walked walked;
        {
            WorkBudget half = walk.part(walk.left() / 2);
            walked = OklabFromBothEnds(k->colors, stops, half, SIZE_MAX);
        }
        if (!walked.stops && walked.gaveUp)
            walked = OklabFromBothEnds(k->colors, stops, walk, KeptWhenCrowded);
        if (walked.stops && gives(*walked.stops, Mixing::Oklab, k->perColor, qsizetype(k->colors.size())))
            return recognisable(*walked.stops, Mixing::Oklab, *k);
    }

    // 6. Nothing this program makes exactly.
    if (handMade) {
        PreferRecognisedStops(handMade->stops, Mixing::Linear, wanted, [&](const QList<Color> &stops) {
            return Deviation(FadeColors(stops, Mixing::Linear, length), wanted) <= handMade->deviation;
        });
        return *handMade;
    }
    // The closest plain linear fade, fewest stops first: the tolerance grows by one to a hand's
    // wobble, then doubles.
    const std::array<Channel, 3> channels = ChannelsOf(wanted);
    for (int tolerance = 1; tolerance <= 255;
         tolerance = tolerance < HandMadeDeviation ? tolerance + 1 : tolerance * 2) {
        for (int stops = 2; stops <= SlotCount; ++stops) {
            if (auto found = PerChannel([&](std::size_t c) {
                    return LinearChannel(channels[c], stops, std::min(tolerance, 255));
                })) {
                const std::vector<Color> mixed = FadeColors(*found, Mixing::Linear, length);
                return {*found, Mixing::Linear, 1, false, Deviation(mixed, wanted)};
            }
        }
    }
    const QList<Color> ends{wanted.front(), wanted.back()};
    return {ends, Mixing::Linear, 1, false, Deviation(FadeColors(ends, Mixing::Linear, length), wanted)};
}

InferredRun InferDecoded(const DecodedMarkup &decoded)
{
    InferredRun run;
    run.format = decoded.format;
    FadeInputs &inputs = run.inputs;
    inputs.text = decoded.text;
    inputs.switches = decoded.switches;
    inputs.options = decoded.options;
    // Markup with no size (or one no size box takes) is written at the size a run starts with, as
    // the command line writes it, never with an empty size.
    inputs.options.fontSize = FontSizeField(decoded.options.fontSize);
    inputs.layout.merge = decoded.merged;
    inputs.layout.accessible = decoded.accessible;
    if (decoded.format == Dialect::Gradient && decoded.stops.size() >= 2) {
        // The tag holds the stops; linear mixing fails on no text the others do not.
        if (decoded.colors.size() > RampCapacity)
            throw TooLong(decoded.colors.size());
        run.fade = {decoded.stops, Mixing::Linear, 1, true, 0};
    } else {
        run.fade = InferFade(decoded.colors);
    }
    // A character whose colour could not be read may have had any colour.
    run.unreadColors = decoded.unreadColors;
    if (!run.unreadColors.isEmpty()) {
        run.fade.exact = false;
        run.fade.deviation = UnknownColorDeviation;
    }
    inputs.stops = run.fade.stops;
    inputs.mixing = run.fade.mixing;
    inputs.hue = run.fade.hue;
    inputs.positions = run.fade.positions;
    inputs.layout.perColor = run.fade.perColor;
    return run;
}

} // namespace tintwell
