// Choosing among fades that give the colours equally well: a fade a person would have picked.

#include "preferences.h"

#include "colortext.h"
#include "ramps.h"

#include <algorithm>

namespace tintwell::infer {

namespace {

bool Seen(Color color, const std::vector<Color> &units)
{
    return std::find(units.begin(), units.end(), color) != units.end();
}

// A stop a person would recognise as one they picked: a colour the text shows, or a colour with a
// CSS name (the pure colours among them). The window's own ramps seldom reach their last stop, so a
// run made from red to blue shows no blue; counting only colours the text shows would read it back
// as a linear fade to the purple its last character has.
bool Recognised(Color color, const std::vector<Color> &units)
{
    if (Seen(color, units))
        return true;
    const auto names = CssColorNames();
    return std::any_of(names.begin(), names.end(),
                       [color](const NamedColor &named) { return named.color == color; });
}

int RecognisedStops(const QList<Color> &stops, const std::vector<Color> &units)
{
    return int(
        std::count_if(stops.begin(), stops.end(), [&](Color stop) { return Recognised(stop, units); }));
}

} // namespace

int Deviation(const std::vector<Color> &a, const std::vector<Color> &b)
{
    int most = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int c = 0; c < 3; ++c)
            most = std::max(most, std::abs(ChannelOf(a[i], c) - ChannelOf(b[i], c)));
    return most;
}

// A stop sits at j (units - 1) / (stops - 1) in an even spread; sRGB ramps start its segment at j
// times their segment length, the unit before it the end of the segment before.
void PreferRecognisedStops(QList<Color> &stops, Mixing mixing, const std::vector<Color> &units,
                           const std::function<bool(const QList<Color> &)> &keeps)
{
    const qsizetype count = qsizetype(units.size());
    const qsizetype n = stops.size();
    const qsizetype segment = mixing == Mixing::Srgb ? SrgbSegmentLength(count, int(n)) : 0;
    for (qsizetype j = 0; j < n; ++j) {
        if (Recognised(stops[j], units))
            continue;
        std::array<qsizetype, 4> places{j * (count - 1) / (n - 1), (j * (count - 1) + n - 2) / (n - 1), -1,
                                        -1};
        if (segment > 0)
            places[2] = std::min(j * segment, count - 1), places[3] = std::min(j * segment, count) - 1;
        const Color was = stops[j];
        for (std::size_t p = 0; p < places.size(); ++p) {
            const qsizetype at = places[p];
            if (at < 0 || std::find(places.begin(), places.begin() + p, at) != places.begin() + p)
                continue;
            stops[j] = units[std::size_t(at)];
            if (stops[j] != was && keeps(stops))
                break;
            stops[j] = was;
        }
    }
}

InferredFade PreferRecognised(InferredFade fade, const std::vector<Color> &units,
                              const std::array<Channel, 3> &channels, const GivesText &gives)
{
    const qsizetype count = qsizetype(units.size());
    const int n = int(fade.stops.size());
    // A longer text pins every stop to within a unit by the characters around it, so a swap would
    // hardly ever keep its colours, and each try mixes the whole text.
    const auto recognisedAsWell = [&](QList<Color> &stops, Mixing mixing) {
        int seen = RecognisedStops(stops, units);
        if (seen < n && Short(units.size())) {
            PreferRecognisedStops(stops, mixing, units,
                                  [&](const QList<Color> &s) { return gives(s, mixing); });
            seen = RecognisedStops(stops, units);
        }
        return seen;
    };
    int best = recognisedAsWell(fade.stops, fade.mixing);
    if (best == n || fade.mixing == Mixing::Oklab)
        return fade;
    // sRGB ramps often end on a stop no character has, one step past the last: linear may not.
    if (fade.mixing == Mixing::Srgb && std::all_of(channels.begin(), channels.end(),
                                                   [&](const Channel &v) { return LinearCouldGive(v, n); }))
        if (auto found = PerChannel([&](std::size_t c) { return LinearChannel(channels[c], n, 0); });
            found && gives(*found, Mixing::Linear))
            if (const int seen = recognisedAsWell(*found, Mixing::Linear); seen > best) {
                best = seen;
                fade.stops = *found;
                fade.mixing = Mixing::Linear;
            }
    // OKLab with every stop on a unit, the stops those units' colours.
    if (best < n && (count - 1) % (n - 1) == 0) {
        QList<Color> landing;
        for (int j = 0; j < n; ++j)
            landing.push_back(units[std::size_t(j * (count - 1) / (n - 1))]);
        if (gives(landing, Mixing::Oklab)) {
            fade.stops = landing;
            fade.mixing = Mixing::Oklab;
        }
    }
    return fade;
}

} // namespace tintwell::infer
