// The OKLab search: the stops where units land on them are those units' colours; each other one is
// found from the stop before it, near where the units beside it point (the nearest unit, the
// nearest one not clipped to sRGB, the next stop's units when a unit lands on it) and near a
// least-squares estimate over all the units, then wider. A stop from which nothing later was found
// is not followed again; when walking from the first stop finds nothing, a short text is walked
// from the last stop back. What it finds is checked by the caller.

#include "solvers.h"

#include "decoder.h"
#include "segment.h"

#include <algorithm>
#include <unordered_set>

namespace tintwell::infer {

namespace {

// Where a stop's colour must be for one unit beside it: the unit in OKLab is `share` times the stop
// plus (1 - share) times the other stop, so with the other known, the stop follows; the larger the
// share (the nearer the unit), the closer.
Color Inverse(const oklab::Lab &seen, const oklab::Lab &other, double share)
{
    const double rest = 1 - share;
    return SrgbOfLab({(seen.L - rest * other.L) / share, (seen.a - rest * other.a) / share,
                      (seen.b - rest * other.b) / share});
}

// Around each centre the search first tries every colour this far off in each channel: a stop found
// from units not clipped to sRGB is off by rounding only, a step or two. A short text, pinned more
// loosely, is then tried this much wider.
constexpr int NarrowRadius = 3;
constexpr int WideRadius = 7;

// A long text's first pass may mix this many colours of the shared budget: its stops are pinned
// closely, so a pass that finds nothing within it would not find them at all, and the refinement
// after it keeps the rest.
constexpr qint64 LongPassWork = 400000;

// How far off, on average over the sampled units, the estimate's mix may be in the three channels
// added up before the search is not tried: with the right number of stops an estimate from units
// clipped to sRGB is a few units off a channel, and with too few it is tens.
constexpr qint64 MostOffPerUnit = 48;

// A long text's estimate is made from, and measured on, about this many units spread along it; they
// pin eleven stops closely, and the same ones serve every number of stops.
constexpr qsizetype SampledUnits = 64;

// The steps by which the refinement moves a channel of a stop, largest first: from about where a
// clipped estimate lands down to a single unit.
constexpr int RefineSteps[] = {16, 8, 4, 2, 1};

// Below this a pivot of the least-squares system is taken as zero: no unit says anything of that stop.
constexpr double NoPivot = 1e-12;

// OKLab stops: the first and last on the first and last unit, each other one on the unit that lands
// on it, or near its least-squares estimate (nearest first, backing up when a later segment cannot
// be matched), within a budget.
class OklabSearch
{
public:
    OklabSearch(const std::vector<Color> &units, UnitLabs &labs, int stops, WorkBudget &work)
        : m_units(units), m_labs(labs), m_stops(stops),
          m_den(std::max<qsizetype>(qsizetype(units.size()) - 1, 1)), m_found(stops),
          m_foundLabs(std::size_t(stops), {detail::NoColor, oklab::Lab{}}),
          m_segments(static_cast<std::size_t>(stops - 1)), m_shared(work), m_work(&work)
    {}

    std::optional<QList<Color>> find()
    {
        estimate();
        // Too few stops for these colours leave the estimate far off on average; the search would
        // only spend its budget. Measured on the units the estimate was made from, added up only
        // until it is over.
        const qsizetype stride = sampleStride();
        const qint64 most = MostOffPerUnit * ((qsizetype(m_units.size()) + stride - 1) / stride);
        qint64 off = 0;
        std::vector<oklab::Lab> estimates(m_estimates.size());
        std::transform(m_estimates.begin(), m_estimates.end(), estimates.begin(), LabOf);
        forEachSampled([&](qsizetype i, int k, double u) {
            const Color mixed = MixOklab(estimates[std::size_t(k)], estimates[std::size_t(k) + 1], u);
            for (int c = 0; c < 3; ++c)
                off += std::abs(ChannelOf(mixed, c) - ChannelOf(m_units[std::size_t(i)], c));
            return off <= most;
        });
        if (off > most)
            return std::nullopt;
        // Every unit of each segment, for the search.
        const qsizetype count = qsizetype(m_units.size());
        for (auto &segment : m_segments)
            segment.reserve(m_units.size() / std::size_t(m_stops - 1) + 1);
        for (qsizetype i = 0; i < count; ++i) {
            const SegmentPlace place = SegmentOf(i, count, m_stops);
            if (const double u = place.share(); u > 0)
                m_segments[std::size_t(place.segment)].push_back({i, u});
        }
        m_found[0] = m_units.front();
        if (!Short(m_units.size())) {
            // Units clipped to sRGB, or far from the stop they point to, can point a few steps off:
            // then the estimate refined.
            bool found;
            {
                WorkBudget pass = m_shared.part(LongPassWork + 1); // spent once over LongPassWork
                m_work = &pass;
                found = place(1);
                m_work = &m_shared;
            }
            return found ? std::optional(m_found) : refine();
        }
        if (place(1))
            return m_found;
        // Wider around where the unit before each stop points.
        m_wide = true;
        m_deadEnds.clear();
        if (place(1))
            return m_found;
        return refine();
    }

private:
    // Stop j's colour in OKLab, worked out once for each colour the stop takes.
    const oklab::Lab &foundLab(int j)
    {
        auto &[color, lab] = m_foundLabs[std::size_t(j)];
        if (color != m_found[j]) {
            color = m_found[j];
            lab = LabOf(color);
        }
        return lab;
    }

    // Whether segment j (stops j and j + 1) gives its units.
    bool gives(int j, Color to)
    {
        const oklab::Lab a = foundLab(j);
        const oklab::Lab b = LabOf(to);
        for (const auto &[i, u] : m_segments[std::size_t(j)]) {
            m_work->mix();
            if (MixOklab(a, b, u) != m_units[std::size_t(i)])
                return false;
        }
        return true;
    }

    // The unit on stop j, where one lands on it: the first on the first stop, the last on the last.
    std::optional<Color> unitOn(int j) const
    {
        const qint64 along = qint64(j) * m_den;
        if (j == m_stops - 1)
            return m_units.back();
        if (along % (m_stops - 1) == 0)
            return m_units[std::size_t(along / (m_stops - 1))];
        return std::nullopt;
    }

    enum class Tried { Found, Spent, Next };

    // Stop j as `candidate`, and the stops after it from there; `followed` holds the colours of stop
    // j already followed.
    Tried tryStop(int j, Color candidate, std::vector<Color> &followed)
    {
        if (!gives(j - 1, candidate) ||
            std::find(followed.begin(), followed.end(), candidate) != followed.end())
            return Tried::Next;
        followed.push_back(candidate);
        m_found[j] = candidate;
        // What follows depends only on this stop: a stop that led nowhere once is not followed again.
        const quint64 key = quint64(j) << 32 | candidate;
        if (m_deadEnds.contains(key))
            return Tried::Next;
        if (place(j + 1))
            return Tried::Found;
        m_deadEnds.insert(key);
        return Tried::Next;
    }

    bool place(int j)
    {
        if (m_work->spent())
            return false;
        if (const std::optional<Color> on = unitOn(j)) {
            if (!gives(j - 1, *on))
                return false;
            m_found[j] = *on;
            return j == m_stops - 1 || place(j + 1);
        }
        // Each colour that gives segment j - 1 is followed once, however many centres reach it.
        std::vector<Color> followed;
        const auto tried = [&](Color candidate) {
            return m_work->spent() ? Tried::Spent : tryStop(j, candidate, followed);
        };
        const std::vector<Color> centres = centresFor(j);
        const auto sweep = m_sweep; // the calls below set it for later stops
        const std::size_t left = std::size_t(m_leftCentres);
        for (std::size_t c = 0; c < (m_wide ? left : centres.size()); ++c) {
            const Color centre = centres[c];
            for (const auto &[dr, dg, db] : Offsets(m_wide ? WideRadius : NarrowRadius)) {
                const int r = RedOf(centre) + dr, g = GreenOf(centre) + dg, b = BlueOf(centre) + db;
                if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255)
                    continue;
                if (const Tried t = tried(MakeColor(r, g, b)); t != Tried::Next)
                    return t == Tried::Found;
            }
        }
        if (m_wide && sweep) {
            const auto ranges = *sweep;
            for (int r = ranges[0].first; r <= ranges[0].second; ++r)
                for (int g = ranges[1].first; g <= ranges[1].second; ++g)
                    for (int b = ranges[2].first; b <= ranges[2].second; ++b)
                        if (const Tried t = tried(MakeColor(r, g, b)); t != Tried::Next)
                            return t == Tried::Found;
        }
        return false;
    }

    // The centres stop j (no unit lands on it) is tried around: where the unit before it points
    // from the stop found before it, where the unit after it points from the next stop when a unit
    // lands on that, and the least-squares estimate.
    std::vector<Color> centresFor(int j) const
    {
        std::vector<Color> centres;
        // From the unit nearest the stop, and from the nearest one not clipped to sRGB (a channel at
        // 0 or 255 says only which side of the edge the mix fell).
        std::vector<std::pair<qsizetype, double>> before = m_segments[std::size_t(j - 1)];
        std::stable_sort(before.begin(), before.end(),
                         [](const auto &x, const auto &y) { return x.second > y.second; });
        const auto clipped = [&](qsizetype i) {
            const Color c = m_units[std::size_t(i)];
            for (int channel = 0; channel < 3; ++channel)
                if (ChannelOf(c, channel) == 0 || ChannelOf(c, channel) == 255)
                    return true;
            return false;
        };
        const oklab::Lab previous = LabOf(m_found[j - 1]);
        m_sweep.reset();
        if (!before.empty()) {
            // A channel the nearest unit has clipped can put the stop anywhere beyond the point up to
            // the edge.
            const Color centre =
                Inverse(m_labs[std::size_t(before.front().first)], previous, before.front().second);
            const Color nearest = m_units[std::size_t(before.front().first)];
            std::array<std::pair<int, int>, 3> ranges;
            bool any = false;
            for (int channel = 0; channel < 3; ++channel) {
                const int at = ChannelOf(centre, channel), seen = ChannelOf(nearest, channel);
                ranges[std::size_t(channel)] = {std::max(at - NarrowRadius, 0),
                                                std::min(at + NarrowRadius, 255)};
                if (seen == 0 || seen == 255) {
                    any = true;
                    (seen == 0 ? ranges[std::size_t(channel)].first : ranges[std::size_t(channel)].second) =
                        seen;
                }
            }
            if (any)
                m_sweep = ranges;
            centres.push_back(centre);
        }
        for (const auto &[i, u] : before) {
            if (!clipped(i)) {
                if (i != before.front().first)
                    centres.push_back(Inverse(m_labs[std::size_t(i)], previous, u));
                break;
            }
        }
        m_leftCentres = int(centres.size());
        const auto &after = m_segments[std::size_t(j)];
        if (const std::optional<Color> on = unitOn(j + 1); !after.empty() && on) {
            const auto &[i, u] = after.front();
            centres.push_back(Inverse(m_labs[std::size_t(i)], LabOf(*on), 1 - u));
        }
        centres.push_back(m_estimates[std::size_t(j)]);
        return centres;
    }

    // The moves from a centre, nearest first, out to `radius` in every channel.
    static const std::vector<std::array<int, 3>> &Offsets(int radius)
    {
        static const auto build = [](int r) {
            std::vector<std::array<int, 3>> offsets;
            for (int dr = -r; dr <= r; ++dr)
                for (int dg = -r; dg <= r; ++dg)
                    for (int db = -r; db <= r; ++db)
                        offsets.push_back({dr, dg, db});
            std::stable_sort(offsets.begin(), offsets.end(), [](const auto &x, const auto &y) {
                return x[0] * x[0] + x[1] * x[1] + x[2] * x[2] < y[0] * y[0] + y[1] * y[1] + y[2] * y[2];
            });
            return offsets;
        };
        static const std::vector<std::array<int, 3>> narrow = build(NarrowRadius);
        static const std::vector<std::array<int, 3>> wide = build(WideRadius);
        return radius == NarrowRadius ? narrow : wide;
    }

    void estimate();

    // How far segment k's mix of `from` and `to` is from its units: the channels' differences added.
    qint64 cost(int k, Color from, Color to)
    {
        const oklab::Lab a = LabOf(from);
        const oklab::Lab b = LabOf(to);
        qint64 total = 0;
        for (const auto &[i, u] : m_segments[std::size_t(k)]) {
            m_work->mix();
            const Color mixed = MixOklab(a, b, u);
            const Color seen = m_units[std::size_t(i)];
            total += std::abs(RedOf(mixed) - RedOf(seen)) + std::abs(GreenOf(mixed) - GreenOf(seen)) +
                     std::abs(BlueOf(mixed) - BlueOf(seen));
        }
        return total;
    }

    // Where the units are clipped to sRGB the least-squares estimate is pulled off: from it, each
    // stop no unit lands on moves a channel by each of RefineSteps in turn as long as that brings its
    // two segments closer to their units.
    std::optional<QList<Color>> refine()
    {
        QList<Color> found(m_estimates.begin(), m_estimates.end());
        std::vector<int> hidden;
        for (int j = 1; j + 1 < m_stops; ++j)
            if (!unitOn(j))
                hidden.push_back(j);
        const auto around = [&](int j, Color stop) -> qint64 {
            return cost(j - 1, found[j - 1], stop) + cost(j, stop, found[j + 1]);
        };
        for (int step : RefineSteps) {
            for (bool moved = true; moved && !m_work->spent();) {
                moved = false;
                for (int j : hidden) {
                    qint64 now = around(j, found[j]);
                    for (int channel = 0; channel < 3 && now > 0; ++channel) {
                        for (int sign : {-1, 1}) {
                            int values[3] = {RedOf(found[j]), GreenOf(found[j]), BlueOf(found[j])};
                            values[channel] = std::clamp(values[channel] + sign * step, 0, 255);
                            const Color movedTo = MakeColor(values[0], values[1], values[2]);
                            const qint64 then = movedTo == found[j] ? now : around(j, movedTo);
                            if (then < now) {
                                found[j] = movedTo;
                                now = then;
                                moved = true;
                            }
                        }
                    }
                }
            }
        }
        for (int k = 0; k + 1 < m_stops; ++k)
            if (cost(k, found[k], found[k + 1]) != 0)
                return std::nullopt;
        return found;
    }

    // Every how many units the estimate is made from and measured on: every unit of a short text,
    // about SampledUnits spread along a long one.
    qsizetype sampleStride() const
    {
        return std::max<qsizetype>(qsizetype(m_units.size()) / SampledUnits, 1);
    }

    // Calls visit(i, k, u) for every sampled unit i, its segment k and its share u of the way to
    // stop k + 1 (0 on stop k), stepping along rather than dividing for each.
    template <class Visit> void forEachSampled(Visit visit) const
    {
        const qsizetype stride = sampleStride();
        const qint64 step = stride * qint64(m_stops - 1);
        const double toShare = 1.0 / double(m_den);
        qint64 k = 0, r = 0; // unit i sits r / den past stop k
        for (qsizetype i = 0; i < qsizetype(m_units.size()); i += stride, r += step) {
            while (r >= m_den && k < m_stops - 2) {
                r -= m_den;
                ++k;
            }
            if (!visit(i, int(k), double(r) * toShare))
                return;
        }
    }

    bool m_wide = false;
    mutable std::optional<std::array<std::pair<int, int>, 3>> m_sweep; // each channel's low and high
    mutable int m_leftCentres = 0;          // how many of the centres come from the unit before the stop
    std::unordered_set<quint64> m_deadEnds; // stop and colour from which no later stops were found
    std::vector<Color> m_estimates;
    const std::vector<Color> &m_units;
    UnitLabs &m_labs; // the units in OKLab
    const int m_stops;
    const qint64 m_den;
    QList<Color> m_found;
    std::vector<std::pair<Color, oklab::Lab>> m_foundLabs;             // per stop, the last colour worked out
    std::vector<std::vector<std::pair<qsizetype, double>>> m_segments; // per segment: unit, share u > 0
    WorkBudget &m_shared;                                              // the whole inference's
    WorkBudget *m_work; // the pass's: the shared budget or a part of it
};

// Every stop no unit lands on, by least squares in OKLab over all the units: each unit is (1 - u)
// times the stop before it plus u times the stop after it.
void OklabSearch::estimate()
{
    m_estimates.assign(std::size_t(m_stops), 0);
    std::vector<int> unknown(std::size_t(m_stops), -1); // stop to its unknown's index
    std::vector<oklab::Lab> known(static_cast<std::size_t>(m_stops));
    int count = 0;
    for (int j = 0; j < m_stops; ++j) {
        if (const std::optional<Color> on = unitOn(j)) {
            known[std::size_t(j)] = LabOf(*on);
            m_estimates[std::size_t(j)] = *on;
        } else {
            unknown[std::size_t(j)] = count++;
        }
    }
    if (count == 0)
        return;
    // The normal equations, one system per coordinate.
    std::vector<double> matrix(std::size_t(count * count), 0.0);
    std::vector<std::array<double, 3>> right(std::size_t(count), {0, 0, 0});
    // A segment's units add to them through the sums of their weights' products and of their
    // colours times each weight, added up first. A long text's stops are pinned closely by the
    // sample of its units (sampleStride), the same ones for every number of stops.
    std::vector<std::array<double, 4>> products(std::size_t(m_stops - 1), {0, 0, 0, 0});
    std::vector<std::array<double, 6>> weighted(std::size_t(m_stops - 1), {0, 0, 0, 0, 0, 0});
    forEachSampled([&](qsizetype i, int k, double u) {
        if (u <= 0)
            return true;
        const oklab::Lab &seen = m_labs[std::size_t(i)];
        const double w[2] = {1 - u, u};
        auto &p = products[std::size_t(k)];
        auto &c = weighted[std::size_t(k)];
        for (int e = 0; e < 2; ++e) {
            p[std::size_t(2 * e)] += w[e] * w[0];
            p[std::size_t(2 * e + 1)] += w[e] * w[1];
            c[std::size_t(3 * e)] += w[e] * seen.L;
            c[std::size_t(3 * e + 1)] += w[e] * seen.a;
            c[std::size_t(3 * e + 2)] += w[e] * seen.b;
        }
        return true;
    });
    for (int k = 0; k + 1 < m_stops; ++k) {
        const auto &p = products[std::size_t(k)];
        const auto &c = weighted[std::size_t(k)];
        const int ends[2] = {k, k + 1};
        for (int e = 0; e < 2; ++e) {
            const int row = unknown[std::size_t(ends[e])];
            if (row < 0)
                continue;
            std::array<double, 3> rest{c[std::size_t(3 * e)], c[std::size_t(3 * e + 1)],
                                       c[std::size_t(3 * e + 2)]};
            for (int f = 0; f < 2; ++f) {
                const double product = p[std::size_t(2 * e + f)];
                const int column = unknown[std::size_t(ends[f])];
                if (column >= 0) {
                    matrix[std::size_t(row * count + column)] += product;
                } else {
                    const oklab::Lab &lab = known[std::size_t(ends[f])];
                    rest[0] -= product * lab.L;
                    rest[1] -= product * lab.a;
                    rest[2] -= product * lab.b;
                }
            }
            for (int c = 0; c < 3; ++c)
                right[std::size_t(row)][std::size_t(c)] += rest[std::size_t(c)];
        }
    }
    // Gaussian elimination with partial pivoting; a stop nothing says anything about stays between
    // its neighbours.
    for (int col = 0; col < count; ++col) {
        int pivot = col;
        for (int r = col + 1; r < count; ++r)
            if (std::abs(matrix[std::size_t(r * count + col)]) >
                std::abs(matrix[std::size_t(pivot * count + col)]))
                pivot = r;
        if (std::abs(matrix[std::size_t(pivot * count + col)]) < NoPivot)
            continue;
        for (int c = 0; c < count; ++c)
            std::swap(matrix[std::size_t(col * count + c)], matrix[std::size_t(pivot * count + c)]);
        std::swap(right[std::size_t(col)], right[std::size_t(pivot)]);
        for (int r = 0; r < count; ++r) {
            if (r == col)
                continue;
            const double factor =
                matrix[std::size_t(r * count + col)] / matrix[std::size_t(col * count + col)];
            if (factor == 0)
                continue;
            for (int c = col; c < count; ++c)
                matrix[std::size_t(r * count + c)] -= factor * matrix[std::size_t(col * count + c)];
            for (int c = 0; c < 3; ++c)
                right[std::size_t(r)][std::size_t(c)] -= factor * right[std::size_t(col)][std::size_t(c)];
        }
    }
    for (int j = 0; j < m_stops; ++j) {
        const int row = unknown[std::size_t(j)];
        if (row < 0)
            continue;
        const double diagonal = matrix[std::size_t(row * count + row)];
        if (std::abs(diagonal) < NoPivot) {
            m_estimates[std::size_t(j)] = m_units[std::size_t(qint64(j) * m_den / (m_stops - 1))];
            continue;
        }
        const auto &r = right[std::size_t(row)];
        m_estimates[std::size_t(j)] = SrgbOfLab({r[0] / diagonal, r[1] / diagonal, r[2] / diagonal});
    }
}

} // namespace

std::optional<QList<Color>> SearchOklabStops(const std::vector<Color> &units, UnitLabs &labs, int stops,
                                             WorkBudget &work)
{
    if (auto found = OklabSearch(units, labs, stops, work).find())
        return found;
    if (!Short(units.size()))
        return std::nullopt;
    // The search walks from the first stop, each stop from the one before; from the last stop
    // back, the units point to each stop from the other side.
    std::vector<Color> backward(units.rbegin(), units.rend());
    UnitLabs backwardLabs(backward);
    std::optional<QList<Color>> found = OklabSearch(backward, backwardLabs, stops, work).find();
    if (found)
        std::reverse(found->begin(), found->end());
    return found;
}

} // namespace tintwell::infer
