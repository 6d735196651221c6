#pragma once

// The fade inference's solvers, one for each mixing, and what they share. For the inference's own
// passes (infer.cpp) and for tests that try a solver alone; other callers use infer.h.

#include "colorcode.h"
#include "oklab.h"
#include "types.h"
#include "workbudget.h"

#include <QList>

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace tintwell::infer {

using Channel = std::vector<int>; // one channel (0..255) of the units' colours, in order

// Channel c (0 red, 1 green, 2 blue) of a colour.
inline int ChannelOf(Color color, int c)
{
    return c == 0 ? RedOf(color) : c == 1 ? GreenOf(color) : BlueOf(color);
}

// ---- sRGB ramps (srgb.cpp)

// How far a constant run and an arithmetic run of one channel reach from each unit: the same for
// every number of stops, so worked out once.
struct Runs
{
    std::vector<int> constant, arithmetic;
};
Runs RunsOf(const Channel &v);

// The values of one channel's `stops` stops whose sRGB ramps give `v` exactly, or none. `runs` is
// RunsOf(v).
std::optional<std::vector<int>> SrgbChannel(const Channel &v, const Runs &runs, int stops);

// ---- linear (linear.cpp)

// Whether linear mixing with `stops` stops could give `v` exactly; false rules it out, true needs
// LinearChannel to find the stops. One quick pass that never rules out a fade that gives `v`.
bool LinearCouldGive(const Channel &v, int stops);

// The values of one channel's `stops` stops whose linear mix comes within `tolerance` of every unit
// of `v`, the last stop as near the last unit as they allow; none when no stops do.
std::optional<std::vector<int>> LinearChannel(const Channel &v, int stops, int tolerance);

// The stops found channel by channel: `channel(c)` gives channel c's values (0 red, 1 green, 2 blue),
// or none, which ends the search.
template <class FindChannel> std::optional<QList<Color>> PerChannel(FindChannel channel)
{
    std::array<std::vector<int>, 3> values;
    for (int c = 0; c < 3; ++c) {
        std::optional<std::vector<int>> found = channel(std::size_t(c));
        if (!found)
            return std::nullopt;
        values[std::size_t(c)] = std::move(*found);
    }
    QList<Color> stops;
    for (std::size_t j = 0; j < values[0].size(); ++j)
        stops.push_back(MakeColor(values[0][j], values[1][j], values[2][j]));
    return stops;
}

// ---- OKLab, shared by the search and the walks

inline oklab::Lab LabOf(Color c)
{
    return oklab::FromSrgb(RedOf(c), GreenOf(c), BlueOf(c));
}

inline Color SrgbOfLab(const oklab::Lab &lab)
{
    const std::array<int, 3> channels = oklab::ChannelsOfLinear(oklab::ToLinear(lab));
    return MakeColor(channels[0], channels[1], channels[2]);
}

// The colour `share` of the way from `from` to `to` in OKLab, as a run mixes it (the same operations
// in the same order, so the same bits).
inline Color MixOklab(const oklab::Lab &from, const oklab::Lab &to, double share)
{
    return SrgbOfLab({from.L + (to.L - from.L) * share, from.a + (to.a - from.a) * share,
                      from.b + (to.b - from.b) * share});
}

// Texts of at most this many units pin their stops only loosely: eleven stops leave four units or
// fewer a segment, and a stop between units is then held only by the few beside it. The OKLab
// passes treat them apart (from both ends, wider, with the whole budget), and only they have stops
// swapped for colours a person recognises, as every swap mixes the whole text again.
inline constexpr std::size_t LongestShort = 40;
inline bool Short(std::size_t units)
{
    return units <= LongestShort;
}

// The units' OKLab colours, each worked out the first time it is asked for: the estimate of a long
// text reads only some of them, and the search a few more.
class UnitLabs
{
public:
    // The units must stay where they are: a vector moved keeps its elements in place.
    explicit UnitLabs(const std::vector<Color> &units)
        : m_units(units.data()), m_labs(units.size()), m_known(units.size())
    {}
    const oklab::Lab &operator[](std::size_t i)
    {
        if (!m_known[i]) {
            m_labs[i] = LabOf(m_units[i]);
            m_known[i] = true;
        }
        return m_labs[i];
    }

private:
    const Color *m_units;
    std::vector<oklab::Lab> m_labs;
    std::vector<bool> m_known;
};

// ---- OKLab search (oklabsearch.cpp)

// OKLab stops for `units` found by the search from the first stop, and for a short text then from the
// last stop back; none when `work` runs out first.
std::optional<QList<Color>> SearchOklabStops(const std::vector<Color> &units, UnitLabs &labs, int stops,
                                             WorkBudget &work);

// ---- OKLab walks (oklabwalks.cpp)

struct Walked
{
    std::optional<QList<Color>> stops;
    // None found within the budget or the colours kept, rather than none at all.
    bool gaveUp = false;
};

// At most this many colours a walk keeps for a stop: past them it gives up. A stop that takes more is
// pinned too loosely for a walk to end in reasonable time, and the table of what it has reached would
// grow past a few megabytes.
inline constexpr std::size_t MostWalkedColors = 100000;

// OKLab stops for a text with a unit in every segment, found by walking every colour each stop can
// take from both ends until the walks meet; at most `keep` colours a stop (and MostWalkedColors),
// the first found, the rest left. None where a segment has no unit.
Walked OklabFromBothEnds(const std::vector<Color> &units, int stops, WorkBudget &work, std::size_t keep);

// ---- OKLCH and HSL (polarsearch.cpp)

struct PolarStops
{
    QList<Color> stops;
    HuePath hue = HuePath::Shorter;
};

// Evenly spaced `stops` stops and a hue path whose `mixing` (Mixing::Oklch or Mixing::Hsl) gives
// `units` exactly, the default path first; none when no path does or `work` runs out first.
// `lightness` keeps the units' lightness in `mixing` between calls for the same units (empty at first).
std::optional<PolarStops> SearchPolarStops(const std::vector<Color> &units, int stops, Mixing mixing,
                                           WorkBudget &work, std::vector<double> &lightness);

} // namespace tintwell::infer
