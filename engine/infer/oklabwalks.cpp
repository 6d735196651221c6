// The OKLab walks. A short text with a unit in every segment, whose stops lie between its units,
// pins each stop only through the units beside it, and most closely from the side its nearest unit
// is on: walking from one end, the stops far from it are pinned loosely and the search can lose
// itself there. Here every colour each stop can take is worked out stop by stop from both ends until
// the two walks reach the two stops of one segment, and a pair of their colours that gives that
// segment's units joins them. Each step tries the colours in the boxes the segment's units leave the
// next stop (StopBoxes).

#include "solvers.h"

#include "oklab.h"
#include "segment.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace tintwell::infer {

namespace {

// A box of sRGB colours: per channel the least and the most value; empty when a least is over its
// most.
struct ColorRange
{
    std::array<int, 3> least{0, 0, 0};
    std::array<int, 3> most{255, 255, 255};

    bool empty() const { return least[0] > most[0] || least[1] > most[1] || least[2] > most[2]; }
    qint64 volume() const
    {
        qint64 v = 1;
        for (std::size_t c = 0; c < 3; ++c)
            v *= std::max(most[c] - least[c] + 1, 0);
        return v;
    }
    bool contains(int r, int g, int b) const
    {
        return r >= least[0] && r <= most[0] && g >= least[1] && g <= most[1] && b >= least[2] &&
               b <= most[2];
    }
    ColorRange intersected(const ColorRange &other) const
    {
        ColorRange both;
        for (std::size_t c = 0; c < 3; ++c) {
            both.least[c] = std::max(least[c], other.least[c]);
            both.most[c] = std::min(most[c], other.most[c]);
        }
        return both;
    }
};

// The most boxes StopColors holds for a stop: a channel clipped to 0 or 255 leaves a thin bent tube
// of stops, and eight boxes (three halvings) hold it closely enough that the walks try a few hundred
// colours where one box would give them thousands.
constexpr std::size_t MostBoxes = 8;
// Cutting can leave one half empty, so the pieces need not grow: a few cuts a box at most.
constexpr int MostCuts = 4 * int(MostBoxes);
// A box this small is tried whole: cutting it would cost more boxes than the colours it saves.
constexpr qint64 SmallestCut = 64;

// The colours a stop can have: a few boxes, which may overlap.
struct StopColors
{
    std::vector<ColorRange> boxes;

    qint64 volume() const
    {
        qint64 v = 0;
        for (const ColorRange &box : boxes)
            v += box.volume();
        return v;
    }
    bool contains(Color color) const
    {
        return std::any_of(boxes.begin(), boxes.end(), [&](const ColorRange &box) {
            return box.contains(RedOf(color), GreenOf(color), BlueOf(color));
        });
    }
    void intersect(const StopColors &other)
    {
        std::vector<ColorRange> both;
        for (const ColorRange &a : boxes)
            for (const ColorRange &b : other.boxes)
                if (const ColorRange c = a.intersected(b); !c.empty())
                    both.push_back(c);
        // Rarely two clipped units: the last two boxes made one until few are left.
        while (both.size() > MostBoxes) {
            ColorRange &last = both[both.size() - 2];
            const ColorRange &after = both.back();
            for (std::size_t c = 0; c < 3; ++c) {
                last.least[c] = std::min(last.least[c], after.least[c]);
                last.most[c] = std::max(last.most[c], after.most[c]);
            }
            both.pop_back();
        }
        boxes = std::move(both);
    }
    // Calls `visit` with each colour once, while it returns true; false when it stopped.
    template <class Visit> bool forEach(Visit visit) const
    {
        for (std::size_t j = 0; j < boxes.size(); ++j) {
            const ColorRange &box = boxes[j];
            const auto earlier = [&](int r, int g, int b) {
                for (std::size_t i = 0; i < j; ++i)
                    if (boxes[i].contains(r, g, b))
                        return true;
                return false;
            };
            for (int r = box.least[0]; r <= box.most[0]; ++r)
                for (int g = box.least[1]; g <= box.most[1]; ++g)
                    for (int b = box.least[2]; b <= box.most[2]; ++b)
                        if (!earlier(r, g, b) && !visit(MakeColor(r, g, b)))
                            return false;
        }
        return true;
    }
};

// The cone-response roots of a colour: OKLab is a linear map of them, so a mix in OKLab is the
// same mix of these.
std::array<double, 3> RootsOf(Color c)
{
    const oklab::Lab lab = LabOf(c);
    return {oklab::RowTimes(oklab::LabToLmsRoots, 0, lab.L, lab.a, lab.b),
            oklab::RowTimes(oklab::LabToLmsRoots, 1, lab.L, lab.a, lab.b),
            oklab::RowTimes(oklab::LabToLmsRoots, 2, lab.L, lab.a, lab.b)};
}

// How far outside 0..1 a linear channel of a mix of two sRGB colours can reach (the mixes of the
// sRGB cube's corners reach about -0.083 and 1.11), with room to spare: a unit clipped to 0 or 255
// had a linear value between these and the clip's edge.
constexpr double LeastMixed = -0.125;
constexpr double MostMixed = 1.25;

// Per channel the linear values a unit's colour came from, least and most.
using LinearBox = std::array<std::pair<double, double>, 3>;
// The cone-response roots of a linear box's eight corners: corner c takes each channel's most
// where bit 0 (red), 1 (green) or 2 (blue) of c is set, else its least.
using CornerRoots = std::array<std::array<double, 3>, 8>;

CornerRoots RootsOfCorners(const LinearBox &box)
{
    CornerRoots roots;
    for (int corner = 0; corner < 8; ++corner) {
        const double r = corner & 1 ? box[0].second : box[0].first;
        const double g = corner & 2 ? box[1].second : box[1].first;
        const double b = corner & 4 ? box[2].second : box[2].first;
        for (int j = 0; j < 3; ++j)
            roots[std::size_t(corner)][std::size_t(j)] =
                std::cbrt(oklab::RowTimes(oklab::LinearToLms, j, r, g, b));
    }
    return roots;
}

// A unit's colour as the walks use it: the linear box it came from, the roots of its corners and
// which channels it has clipped to 0 or 255.
struct UnitBox
{
    LinearBox box;
    CornerRoots roots;
    std::array<bool, 3> clipped{};

    explicit UnitBox(Color seen)
    {
        for (int c = 0; c < 3; ++c) {
            const int channel = ChannelOf(seen, c);
            const auto [least, beyond] = oklab::LinearRangeOf(channel);
            box[std::size_t(c)] = {std::max(least, LeastMixed), std::min(beyond, MostMixed)};
            clipped[std::size_t(c)] = channel == 0 || channel == 255;
        }
        roots = RootsOfCorners(box);
    }
};

// Between a box's corners the stop's channels bend away from a straight line by at most about a
// sixteenth of the box's width, on top of the rounding of the corners' own channels (a half, and one
// more for the table's rounding of each end).
constexpr double CornerMargin = 1.5;
constexpr double BendPerWidth = 1.0 / 16;

// The box of stops to which the corners of a piece of a unit's linear box (their roots `corners`)
// point, beside the segment's other stop (its roots `other`) with the unit `share` of the way from
// it toward the stop. Between the corners the stop's channels change smoothly, about as along a
// straight line, so a margin covers how far they bend. Empty when every corner points outside sRGB
// the same way in one channel.
ColorRange CornerBox(const std::array<double, 3> &other, const CornerRoots &corners, double share)
{
    std::array<double, 3> least{HUGE_VAL, HUGE_VAL, HUGE_VAL}, most{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    const double rest = 1 - share;
    for (const std::array<double, 3> &corner : corners) {
        std::array<double, 3> cones;
        for (std::size_t j = 0; j < 3; ++j) {
            const double root = (corner[j] - rest * other[j]) / share;
            cones[j] = root * root * root;
        }
        for (int c = 0; c < 3; ++c) {
            const double linear = oklab::RowTimes(oklab::LmsToLinear, c, cones[0], cones[1], cones[2]);
            // Inside sRGB the channel's table is quicker than the curve, and rounds by at most a half.
            const double encoded = linear >= 0 && linear <= 1 ? double(oklab::ChannelOfLinear(linear))
                                                              : oklab::EncodedOf(linear);
            least[std::size_t(c)] = std::min(least[std::size_t(c)], encoded);
            most[std::size_t(c)] = std::max(most[std::size_t(c)], encoded);
        }
    }
    ColorRange box;
    for (std::size_t c = 0; c < 3; ++c) {
        const double margin = CornerMargin + (most[c] - least[c]) * BendPerWidth;
        // Held to 0..256 first: a corner far outside sRGB, or not a number, is no channel.
        box.least[c] = std::max(int(std::floor(std::clamp(least[c] - margin, 0.0, 256.0))), 0);
        box.most[c] = std::min(int(std::ceil(std::clamp(most[c] + margin, -1.0, 255.0))), 255);
        if (!(least[c] - margin <= 255 && most[c] + margin >= 0))
            box.least[c] = 256;
    }
    return box;
}

// Every colour a stop can have for one unit of a segment to give its colour, beside the other stop
// as for CornerBox. A channel the unit has clipped to 0 or 255 spans a long way, and the stops it
// leaves form a thin bent tube that one box would hold loosely: the largest box is cut in two,
// halving such a channel, up to MostBoxes boxes. Each box worked out is spent from `work`.
StopColors StopBoxes(const std::array<double, 3> &other, const UnitBox &unit, double share, WorkBudget &work)
{
    struct Piece
    {
        LinearBox linear;
        ColorRange box;
    };
    std::vector<Piece> pieces;
    work.spend(WorkBudget::Box);
    if (const ColorRange box = CornerBox(other, unit.roots, share); !box.empty())
        pieces.push_back({unit.box, box});
    const bool anyClipped = unit.clipped[0] || unit.clipped[1] || unit.clipped[2];
    for (int cuts = 0; anyClipped && !pieces.empty() && pieces.size() < MostBoxes && cuts < MostCuts;
         ++cuts) {
        const auto largest =
            std::max_element(pieces.begin(), pieces.end(),
                             [](const Piece &a, const Piece &b) { return a.box.volume() < b.box.volume(); });
        if (largest->box.volume() <= SmallestCut)
            break;
        const LinearBox cut = largest->linear;
        int widest = -1;
        for (int c = 0; c < 3; ++c)
            if (unit.clipped[std::size_t(c)] &&
                (widest < 0 || cut[std::size_t(c)].second - cut[std::size_t(c)].first >
                                   cut[std::size_t(widest)].second - cut[std::size_t(widest)].first))
                widest = c;
        pieces.erase(largest);
        LinearBox lower = cut, upper = cut;
        const double middle = (cut[std::size_t(widest)].first + cut[std::size_t(widest)].second) / 2;
        lower[std::size_t(widest)].second = middle;
        upper[std::size_t(widest)].first = middle;
        for (const LinearBox &half : {lower, upper}) {
            work.spend(WorkBudget::CutBox);
            if (const ColorRange box = CornerBox(other, RootsOfCorners(half), share); !box.empty())
                pieces.push_back({half, box});
        }
    }
    StopColors colors;
    for (const Piece &piece : pieces)
        colors.boxes.push_back(piece.box);
    return colors;
}

// The units nearest a stop pin it most closely: the boxes of this many of them, intersected, are
// enough.
constexpr std::size_t NearestUnits = 3;

// A step's cost is estimated from the colours known, or from this many spread among them: a few
// colours can leave far more than the rest.
constexpr std::size_t CostSamples = 64;

} // namespace

Walked OklabFromBothEnds(const std::vector<Color> &units, int stops, WorkBudget &work, std::size_t keep)
{
    const qsizetype count = qsizetype(units.size());
    // Per segment its units and their shares u of the way (0 < u <= 1), and the unit on each stop.
    std::vector<std::vector<std::pair<qsizetype, double>>> segments(static_cast<std::size_t>(stops - 1));
    std::vector<qsizetype> on(static_cast<std::size_t>(stops), -1);
    for (qsizetype i = 0; i < count; ++i) {
        const SegmentPlace place = SegmentOf(i, count, stops);
        if (place.past == 0)
            on[std::size_t(place.segment)] = i;
        else
            segments[std::size_t(place.segment)].push_back({i, double(place.past) / double(place.den)});
    }
    on[std::size_t(stops - 1)] = count - 1;
    if (std::any_of(segments.begin(), segments.end(), [](const auto &s) { return s.empty(); }))
        return {};

    const auto gives = [&](int k, const oklab::Lab &a, const oklab::Lab &b) {
        for (const auto &[i, u] : segments[std::size_t(k)]) {
            work.mix();
            if (MixOklab(a, b, u) != units[std::size_t(i)])
                return false;
        }
        return true;
    };
    std::vector<std::optional<UnitBox>> unitBoxes(units.size()); // each worked out when first asked for
    // The colours segment k's units leave its stop k + 1 (walking forward) or k (walking back)
    // beside the colour `known` of its other stop; the unit's own where a unit lands on the stop.
    const auto colorsOf = [&](int k, Color known, bool walkingForward) {
        const qsizetype there = on[std::size_t(walkingForward ? k + 1 : k)];
        if (there >= 0) {
            const Color c = units[std::size_t(there)];
            return StopColors{
                {ColorRange{{RedOf(c), GreenOf(c), BlueOf(c)}, {RedOf(c), GreenOf(c), BlueOf(c)}}}};
        }
        const std::array<double, 3> other = RootsOf(known);
        StopColors colors{{ColorRange{}}};
        const auto &segment = segments[std::size_t(k)];
        const std::size_t nearest = std::min<std::size_t>(segment.size(), NearestUnits);
        for (std::size_t n = 0; n < nearest; ++n) {
            const auto &[i, u] = walkingForward ? segment[segment.size() - 1 - n] : segment[n];
            const double share = walkingForward ? u : 1 - u;
            if (share <= 0) // the last unit, on the last stop, says nothing of the stop before
                continue;
            auto &unit = unitBoxes[std::size_t(i)];
            if (!unit)
                unit.emplace(units[std::size_t(i)]);
            colors.intersect(StopBoxes(other, *unit, share, work));
            if (colors.boxes.empty())
                break;
        }
        return colors;
    };
    // Each stop's colours found from one end, each with the colour of the stop before it (walking
    // forward) or after it (walking back) that it was found from.
    using Reached = std::unordered_map<Color, Color>;
    std::vector<Reached> forward(static_cast<std::size_t>(stops)), backward(static_cast<std::size_t>(stops));
    forward[0].emplace(units.front(), units.front());
    backward[std::size_t(stops - 1)].emplace(units.back(), units.back());
    // Past MostWalkedColors the walk gives up; with `keep` below them it keeps the first `keep` it
    // finds and goes on.
    const std::size_t most = std::min(keep, MostWalkedColors);
    // Every colour of the next stop with which segment k gives its units beside a colour the walk
    // has for the stop before.
    const auto step = [&](const Reached &known, Reached &next, int k, bool walkingForward) {
        for (const auto &reached : known) {
            if (work.spent())
                return;
            const Color color = reached.first; // named: a lambda below captures it
            const oklab::Lab knownLab = LabOf(color);
            const bool goOn = colorsOf(k, color, walkingForward).forEach([&](Color candidate) {
                if (!work.look() || work.spent() || next.size() >= most)
                    return false;
                if (next.contains(candidate))
                    return true;
                const oklab::Lab lab = LabOf(candidate);
                if (walkingForward ? gives(k, knownLab, lab) : gives(k, lab, knownLab))
                    next.emplace(candidate, color);
                return true;
            });
            if (!goOn)
                return;
        }
    };
    // What a step costs: the colours known times what working out the boxes beside one costs and
    // the colours in them, on average over every colour known, or over CostSamples spread among them.
    const auto cost = [&](const Reached &known, int k, bool walkingForward) {
        const std::size_t every = std::max<std::size_t>(known.size() / CostSamples, 1);
        double sampled = 0;
        std::size_t samples = 0, at = 0;
        for (const auto &reached : known) {
            if (at++ % every != 0)
                continue;
            const qint64 before = work.left();
            const StopColors colors = colorsOf(k, reached.first, walkingForward);
            sampled += double(before - work.left()) + double(colors.volume());
            ++samples;
        }
        return double(known.size()) * (sampled / double(samples) + 2);
    };
    // The stops from the forward walk's colour `from` at stop `at` back to the first, and from the
    // backward walk's colour `to` at stop at + 1 on to the last.
    const auto joined = [&](int at, Color from, Color to) {
        QList<Color> found(stops);
        found[at] = from;
        for (int j = at; j > 0; --j)
            found[j - 1] = forward[std::size_t(j)].at(found[j]);
        found[at + 1] = to;
        for (int j = at + 1; j + 1 < stops; ++j)
            found[j + 1] = backward[std::size_t(j)].at(found[j]);
        return found;
    };
    // Each walk steps on, the one whose step costs less first, until one segment is left between
    // them.
    bool gaveUp = false;
    int low = 0, high = stops - 1; // the stops each walk has reached
    double forwardCost = cost(forward[0], 0, true),
           backwardCost = cost(backward[std::size_t(high)], high - 1, false);
    while (high - low > 1) {
        if (forwardCost <= backwardCost) {
            step(forward[std::size_t(low)], forward[std::size_t(low) + 1], low, true);
            ++low;
            if (high - low > 1 && !forward[std::size_t(low)].empty())
                forwardCost = cost(forward[std::size_t(low)], low, true);
        } else {
            step(backward[std::size_t(high)], backward[std::size_t(high) - 1], high - 1, false);
            --high;
            if (high - low > 1 && !backward[std::size_t(high)].empty())
                backwardCost = cost(backward[std::size_t(high)], high - 1, false);
        }
        const std::size_t reached[2] = {forward[std::size_t(low)].size(), backward[std::size_t(high)].size()};
        if (work.spent() || std::max(reached[0], reached[1]) >= MostWalkedColors)
            return {std::nullopt, true};
        if (std::max(reached[0], reached[1]) >= most)
            gaveUp = true; // kept only some
        if (std::min(reached[0], reached[1]) == 0)
            return {std::nullopt, gaveUp};
    }
    // The last segment: for each colour of the smaller walk, the other walk's colours among those it
    // leaves the other stop, looked up one by one when those are fewer, else picked out.
    const Reached &from = forward[std::size_t(low)], &to = backward[std::size_t(high)];
    const bool fromForward = from.size() <= to.size();
    const Reached &fewer = fromForward ? from : to, &more = fromForward ? to : from;
    std::optional<QList<Color>> found;
    for (const auto &reached : fewer) {
        const Color color = reached.first; // named: a lambda below captures it
        const StopColors colors = colorsOf(low, color, fromForward);
        const oklab::Lab lab = LabOf(color);
        const auto tryPair = [&](Color other) {
            if (!work.look() || work.spent())
                return false;
            if (!more.contains(other))
                return true;
            const oklab::Lab otherLab = LabOf(other);
            if (!(fromForward ? gives(low, lab, otherLab) : gives(low, otherLab, lab)))
                return true;
            found = fromForward ? joined(low, color, other) : joined(low, other, color);
            return false;
        };
        if (colors.volume() < qint64(more.size())) {
            colors.forEach(tryPair);
        } else {
            for (const auto &[other, beyond] : more) {
                if (colors.contains(other) ? !tryPair(other) : !work.look() || work.spent())
                    break;
            }
        }
        if (found || work.spent())
            return {found, !found};
    }
    return {std::nullopt, gaveUp};
}

} // namespace tintwell::infer
