// The polar mixings' solver: OKLCH and HSL stops, evenly spaced, along one hue path, found stop by
// stop from the first. A stop a unit lands on is that unit's colour; a stop between units is
// estimated from the last unit before it, in the mixing's own lightness, chroma and hue, and the
// 8-bit colours around the estimate are tried nearest first, each checked against the units of the
// segment it ends.

#include "solvers.h"

#include "polar.h"
#include "segment.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

namespace tintwell::infer {

namespace {

// A colour in the mixing's polar form. The conversions and the hue's fix-up follow the run's own
// (engine/polar.cpp) step for step, so that a segment mixed here gives the run's bits; every answer
// is still checked by mixing it as a run does.
struct Polar
{
    double lightness = 0;
    double chroma = 0; // OKLCH's chroma, HSL's saturation
    double hue = 0;    // degrees, 0 <= hue < 360; 0 for grey
    bool grey = true;
};

double Wrapped(double degrees)
{
    const double wrapped = std::fmod(degrees, 360.0);
    return wrapped < 0 ? wrapped + 360 : wrapped;
}

Polar OklchOf(Color color)
{
    const oklab::Lab lab = LabOf(color);
    Polar p;
    p.lightness = lab.L;
    p.chroma = std::hypot(lab.a, lab.b);
    p.grey = p.chroma < GreyChroma;
    if (!p.grey) {
        const double degrees = std::atan2(lab.b, lab.a) * (180 / std::numbers::pi);
        p.hue = degrees < 0 ? degrees + 360 : degrees;
    }
    return p;
}

Polar HslOf(Color color)
{
    const double r = RedOf(color) / 255.0;
    const double g = GreenOf(color) / 255.0;
    const double b = BlueOf(color) / 255.0;
    const double most = std::max({r, g, b});
    const double least = std::min({r, g, b});
    Polar p;
    p.lightness = (most + least) / 2;
    const double d = most - least;
    if (d == 0)
        return p;
    p.grey = false;
    p.chroma = (most - p.lightness) / std::min(p.lightness, 1 - p.lightness);
    double hue = 0;
    if (most == r)
        hue = (g - b) / d + (g < b ? 6 : 0);
    else if (most == g)
        hue = (b - r) / d + 2;
    else
        hue = (r - g) / d + 4;
    p.hue = Wrapped(hue * 60);
    return p;
}

Polar PolarOf(Color color, Mixing mixing)
{
    return mixing == Mixing::Oklch ? OklchOf(color) : HslOf(color);
}

// HSL's channels before rounding, each 0..1.
std::array<double, 3> HslChannels(double hue, double saturation, double lightness)
{
    const double a = saturation * std::min(lightness, 1 - lightness);
    const auto f = [&](double n) {
        const double k = std::fmod(n + hue / 30, 12.0);
        return lightness - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
    };
    return {f(0), f(8), f(4)};
}

int HalfUp(double scaled)
{
    return int(std::clamp(std::floor(scaled + 0.5), 0.0, 255.0));
}

Color ColorOf(double lightness, double chroma, double hue, Mixing mixing)
{
    if (mixing == Mixing::Oklch) {
        const std::array<int, 3> c = OklchToSrgb(lightness, chroma, hue);
        return MakeColor(c[0], c[1], c[2]);
    }
    const std::array<double, 3> c = HslChannels(hue, chroma, lightness);
    return MakeColor(HalfUp(c[0] * 255), HalfUp(c[1] * 255), HalfUp(c[2] * 255));
}

// A segment's two ends, a grey end given the other's hue and one end turned by the hue path.
std::pair<Polar, Polar> Ends(Polar from, Polar to, HuePath path)
{
    if (from.grey)
        from.hue = to.hue;
    else if (to.grey)
        to.hue = from.hue;
    FixUpHues(from.hue, to.hue, path);
    return {from, to};
}

// The turns a segment's hue can make along `path`, in degrees from its first stop's hue.
bool TurnAllowed(double turn, HuePath path)
{
    switch (path) {
    case HuePath::Shorter:
        return std::abs(turn) <= 180;
    case HuePath::Longer:
        return std::abs(turn) >= 180 && std::abs(turn) <= 360;
    case HuePath::Increasing:
        return turn >= 0 && turn < 360;
    case HuePath::Decreasing:
        return turn <= 0 && turn > -360;
    }
    return false;
}

// The channels (0..255, not rounded) of a polar colour that may lie outside sRGB.
std::array<double, 3> ChannelsOf(double lightness, double chroma, double hue, Mixing mixing)
{
    if (mixing == Mixing::Hsl) {
        std::array<double, 3> c =
            HslChannels(Wrapped(hue), std::clamp(chroma, 0.0, 1.0), std::clamp(lightness, 0.0, 1.0));
        for (double &v : c)
            v *= 255;
        return c;
    }
    const double radians = hue * (std::numbers::pi / 180);
    const std::array<double, 3> linear =
        oklab::ToLinear({lightness, chroma * std::cos(radians), chroma * std::sin(radians)});
    std::array<double, 3> c{};
    for (std::size_t i = 0; i < 3; ++i)
        c[i] = oklab::EncodedOf(std::clamp(linear[i], 0.0, 1.0)); // already times 255
    return c;
}

// How far past the estimate an OKLCH stop's chroma is tried, in steps of a share of it.
constexpr int MoreChromaSteps = 16;
constexpr double MoreChromaStep = 0.04;
// How far from an estimate a channel is tried at most: a stop estimated from a unit nearer its
// other end than this allows is held by the segment after it, and beyond it the colours tried grow
// with the cube of the reach while few of them are the stop.
constexpr int MostReach = 4;
// Colours put in order as candidates for a stop for the work of one mix: a polar mix is a few
// conversions and, in OKLCH, often a search for the chroma, so about four.
constexpr qint64 CandidatesPerMix = 4;
// How near 0 or 255 an estimated channel is tried all the way to it.
constexpr int EdgeReach = 8;

// Whether an OKLCH colour lies in sRGB or just outside, where a stop held by rounding may be.
bool NearSrgb(double lightness, double chroma, double hue)
{
    const double radians = hue * (std::numbers::pi / 180);
    const std::array<double, 3> linear =
        oklab::ToLinear({lightness, chroma * std::cos(radians), chroma * std::sin(radians)});
    return std::all_of(linear.begin(), linear.end(), [](double c) { return c > -0.02 && c < 1.02; });
}

class Search
{
public:
    Search(const std::vector<Color> &units, int stops, Mixing mixing, HuePath path, WorkBudget &work)
        : m_units(units), m_count(qsizetype(units.size())), m_n(stops), m_mixing(mixing), m_path(path),
          m_work(work)
    {
        m_stops.resize(stops);
        m_polar.resize(std::size_t(stops));
    }

    std::optional<QList<Color>> run()
    {
        if (m_count < 2)
            return std::nullopt;
        m_stops[0] = m_units.front();
        m_polar[0] = PolarOf(m_stops[0], m_mixing);
        if (walk(1))
            return m_stops;
        return std::nullopt;
    }

private:
    // The unit that sits on stop k, or -1.
    qsizetype landing(int k) const
    {
        if (k == m_n - 1)
            return m_count - 1;
        const qsizetype along = qsizetype(k) * (m_count - 1);
        return along % (m_n - 1) == 0 ? along / (m_n - 1) : -1;
    }

    // Whether stops k - 1 and k, the latter `to`, give every unit of segment k - 1.
    bool segmentGives(int k, const Polar &to)
    {
        const SegmentSpan span = SegmentCharacters(k - 1, m_count, m_n);
        const auto [from, end] = Ends(m_polar[std::size_t(k - 1)], to, m_path);
        for (qsizetype i = span.first; i <= span.last; ++i) {
            m_work.mix();
            const double u = SegmentOf(i, m_count, m_n).share();
            const double lightness = from.lightness + (end.lightness - from.lightness) * u;
            const double chroma = from.chroma + (end.chroma - from.chroma) * u;
            const double hue = Wrapped(from.hue + (end.hue - from.hue) * u);
            if (ColorOf(lightness, chroma, hue, m_mixing) != m_units[std::size_t(i)])
                return false;
        }
        return true;
    }

    // Whether the units of a segment whose last unit between its stops is `u` of the way have
    // lightnesses on a line from its first stop, as every unit of a polar fade has (mapping into
    // sRGB keeps OKLCH's lightness but for the last clip, within deltaEOK 0.02): a quick way to rule
    // out a stop count before trying thousands of colours for its stop. Units too near the first
    // stop pin the line too loosely to tell.
    bool lightnessOnALine(int k, const SegmentSpan &span, qsizetype last, double u)
    {
        if (u < 0.5)
            return true;
        const double tolerance = m_mixing == Mixing::Oklch ? 0.03 : 2.0 / 255;
        const double from = m_polar[std::size_t(k - 1)].lightness;
        const double to = from + (PolarOf(m_units[std::size_t(last)], m_mixing).lightness - from) / u;
        for (qsizetype i = span.first; i < last; ++i) {
            m_work.mix();
            const double share = SegmentOf(i, m_count, m_n).share();
            if (std::abs(PolarOf(m_units[std::size_t(i)], m_mixing).lightness -
                         (from + (to - from) * share)) > 2 * tolerance)
                return false;
        }
        return true;
    }

    // Where stop k may be, extrapolated from a known stop `anchor` through a unit `w` of the way from
    // the anchor to the stop, along each turn the path allows (`after`: the stop follows the anchor).
    void extrapolate(const Polar &anchor, const Polar &unit, double w, bool after,
                     std::vector<std::array<double, 3>> &centres) const
    {
        const double lightness = anchor.lightness + (unit.lightness - anchor.lightness) / w;
        const double chroma = std::max(0.0, anchor.chroma + (unit.chroma - anchor.chroma) / w);
        std::vector<double> hues;
        if (anchor.grey || unit.grey) {
            // The hue stays where it is, or turns a full circle along the longer path.
            const double turn = m_path == HuePath::Longer ? 360 : 0;
            hues.push_back(anchor.grey ? unit.hue - turn * (after ? w : 1 - w) : anchor.hue);
        } else {
            const double base = Wrapped(unit.hue - anchor.hue);
            for (int m = -2; m <= 1; ++m) {
                const double turn = (base + 360 * m) / w; // from the anchor to the stop
                if (TurnAllowed(after ? turn : -turn, m_path))
                    hues.push_back(anchor.hue + turn);
            }
        }
        for (double hue : hues) {
            centres.push_back(ChannelsOf(lightness, chroma, hue, m_mixing));
            // A unit mapped into sRGB lost chroma, so near the edge of sRGB the stop may have more
            // than the estimate: more chroma is tried as far as the edge.
            for (int j = 1; m_mixing == Mixing::Oklch && j <= MoreChromaSteps; ++j) {
                const double more = chroma * (1 + MoreChromaStep * j);
                if (!NearSrgb(lightness, more, hue))
                    break;
                centres.push_back(ChannelsOf(lightness, more, hue, m_mixing));
            }
        }
    }

    // The 8-bit colours stop k may have, nearest the estimates first: from the last unit of the
    // segment before it, and where a unit lands on the next stop, from the first unit after it too.
    std::vector<Color> estimates(int k)
    {
        const SegmentSpan span = SegmentCharacters(k - 1, m_count, m_n);
        qsizetype last = span.last;
        while (last >= span.first && SegmentOf(last, m_count, m_n).share() <= 0)
            --last;
        if (last < span.first)
            return {}; // no unit between the two stops: fewer stops give these units
        const double u = SegmentOf(last, m_count, m_n).share();
        if (!lightnessOnALine(k, span, last, u))
            return {};
        std::vector<std::array<double, 3>> centres;
        extrapolate(m_polar[std::size_t(k - 1)], PolarOf(m_units[std::size_t(last)], m_mixing), u, true,
                    centres);
        if (const qsizetype next = landing(k + 1); next >= 0) {
            const SegmentSpan after = SegmentCharacters(k, m_count, m_n);
            if (after.first <= after.last && after.first < next) {
                const double share = SegmentOf(after.first, m_count, m_n).share();
                const Color nextColor = m_units[std::size_t(next)];
                extrapolate(PolarOf(nextColor, m_mixing),
                            PolarOf(m_units[std::size_t(after.first)], m_mixing), 1 - share, false, centres);
            }
        }
        // Each channel's rounding moves the estimate by up to half a step divided by the share.
        const int reach = std::min(MostReach, int(std::ceil(1.5 / u)) + 1);
        std::vector<std::pair<double, Color>> near;
        std::set<Color> seen;
        for (const auto &centre : centres) {
            std::array<int, 3> low{}, high{};
            for (std::size_t c = 0; c < 3; ++c) {
                low[c] = std::clamp(int(std::floor(centre[c])) - reach, 0, 255);
                high[c] = std::clamp(int(std::ceil(centre[c])) + reach, 0, 255);
                // A stop at the edge of sRGB gave its last units a mapped colour, whose hue the
                // clipping moved: a channel near 0 or 255 is tried out to it.
                if (low[c] <= EdgeReach)
                    low[c] = 0;
                if (high[c] >= 255 - EdgeReach)
                    high[c] = 255;
            }
            for (int r = low[0]; r <= high[0]; ++r)
                for (int g = low[1]; g <= high[1]; ++g)
                    for (int b = low[2]; b <= high[2]; ++b) {
                        const Color color = MakeColor(r, g, b);
                        if (!seen.insert(color).second)
                            continue;
                        double distance = 1e300;
                        for (const auto &other : centres) {
                            const double dr = r - other[0], dg = g - other[1], db = b - other[2];
                            distance = std::min(distance, dr * dr + dg * dg + db * db);
                        }
                        near.push_back({distance, color});
                    }
        }
        m_work.spend(WorkBudget::Box * qint64(centres.size()) + qint64(near.size()) / CandidatesPerMix);
        std::stable_sort(near.begin(), near.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        std::vector<Color> colors;
        colors.reserve(near.size());
        for (const auto &[distance, color] : near)
            colors.push_back(color);
        return colors;
    }

    bool walk(int k)
    {
        if (k == m_n)
            return true;
        const qsizetype on = landing(k);
        const std::vector<Color> candidates =
            on >= 0 ? std::vector<Color>{m_units[std::size_t(on)]} : estimates(k);
        for (Color candidate : candidates) {
            if (m_work.spent())
                return false;
            const Polar polar = PolarOf(candidate, m_mixing);
            if (!segmentGives(k, polar))
                continue;
            m_stops[k] = candidate;
            m_polar[std::size_t(k)] = polar;
            if (walk(k + 1))
                return true;
        }
        return false;
    }

    const std::vector<Color> &m_units;
    const qsizetype m_count;
    const int m_n;
    const Mixing m_mixing;
    const HuePath m_path;
    WorkBudget &m_work;
    QList<Color> m_stops;
    std::vector<Polar> m_polar;
};

} // namespace

// Whether every segment's units have lightnesses on one line, within what rounding and OKLCH's
// last clip move them, as a polar fade's have whatever its stops and path: most stop counts that
// do not fit fail here, before any stop is tried. A segment of fewer than three units says nothing.
bool LightnessPiecewiseLinear(const std::vector<Color> &units, int stops, Mixing mixing, WorkBudget &work,
                              std::vector<double> &lightness)
{
    const qsizetype count = qsizetype(units.size());
    if (lightness.size() != units.size()) {
        lightness.clear();
        for (Color unit : units)
            lightness.push_back(PolarOf(unit, mixing).lightness);
        work.spend(count);
    }
    // How far a unit's lightness may lie off its line. An OKLCH mix inside sRGB is only rounded; one
    // mapped into it ends clipped, with a channel at 0 or 255, and the clip moves it up to 0.02.
    const auto tolerance = [&](qsizetype i) {
        if (mixing == Mixing::Hsl)
            return 2.0 / 255;
        const Color c = units[std::size_t(i)];
        const bool edge = RedOf(c) % 255 == 0 || GreenOf(c) % 255 == 0 || BlueOf(c) % 255 == 0;
        return edge ? 0.03 : 0.006;
    };
    for (int k = 0; k + 1 < stops; ++k) {
        const SegmentSpan span = SegmentCharacters(k, count, stops);
        if (span.last - span.first < 2)
            continue;
        const double a = SegmentOf(span.first, count, stops).place();
        const double b = SegmentOf(span.last, count, stops).place();
        const double la = lightness[std::size_t(span.first)];
        const double lb = lightness[std::size_t(span.last)];
        const double ends = std::max(tolerance(span.first), tolerance(span.last));
        for (qsizetype i = span.first + 1; i < span.last; ++i) {
            const double t = (SegmentOf(i, count, stops).place() - a) / (b - a);
            if (std::abs(lightness[std::size_t(i)] - (la + (lb - la) * t)) > tolerance(i) + ends)
                return false;
        }
    }
    return true;
}

std::optional<PolarStops> SearchPolarStops(const std::vector<Color> &units, int stops, Mixing mixing,
                                           WorkBudget &work, std::vector<double> &lightness)
{
    if (!LightnessPiecewiseLinear(units, stops, mixing, work, lightness))
        return std::nullopt;
    // The default path first, then the one-way paths, which a fade of two stops shares with it.
    constexpr std::array<HuePath, 4> paths = {HuePath::Shorter, HuePath::Increasing, HuePath::Decreasing,
                                              HuePath::Longer};
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const HuePath path = paths[i];
        WorkBudget part = work.part(work.left() / qint64(paths.size() - i));
        if (std::optional<QList<Color>> found = Search(units, stops, mixing, path, part).run())
            return PolarStops{*found, path};
    }
    return std::nullopt;
}

} // namespace tintwell::infer
