/*
 * Works out by plain, direct arithmetic the text a colour fade should write, and runs the real
 * FadeEngine on the same inputs, giving both answers as a Result so they can be compared. Run
 * checks the stops and the contrast goal, splits and escapes the text, then calls RunWith once, or
 * once for each number of characters per colour while it looks for an output that fits a length
 * limit. RunWith places the stops, mixes one colour per unit, lifts colours for contrast, and
 * builds the output from Piece and Wrapped. The mixers report trouble by throwing Failed, which
 * RunWith turns into a failure number. Apart from constant tables, the one thing kept between runs
 * is the store of colours already lifted.
 */
#include "oracle.h"

#include "fade.h"
#include "oklabmatrices.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;

namespace tintwell::oracle {

namespace {

// Thrown by the colour mixers and caught inside RunWith, so it does not leave Run. It is separate
// from Failure, the exception EngineRun catches from the engine.
struct Failed
{
    int number;
};

// Channels are 0 to 255. The defaulted comparison is what decides whether neighbouring characters
// may share a piece.
struct Rgb
{
    int red, green, blue;
    bool operator==(const Rgb &) const = default;
};

// A channel as two capital hex digits.
const QString &Hex(int value)
{
    // Built on the first call and shared afterwards, which is why a reference can be returned. The
    // value is used as an index without a check, so it must be 0 to 255. The padding matters for
    // values under 16: 10 becomes "0A", not "A".
    static const QList<QString> pairs = [] {
        QList<QString> pairs;
        for (int v = 0; v < 256; ++v)
            pairs << QString::number(v, 16).toUpper().rightJustified(2, u'0');
        return pairs;
    }();
    return pairs[value];
}

// Splits text into what a reader sees as single characters, so a letter and its combining accent
// stay together and take one colour. The finder answers -1 when it runs out, which ends the loop;
// an empty text gives an empty list.
QStringList Characters(const QString &text)
{
    QStringList characters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        // Never half of a surrogate pair, wherever the toolkit's finder puts a boundary.
        if (end < text.size() && text[end].isLowSurrogate() && text[end - 1].isHighSurrogate())
            continue;
        // The start moves only when a piece is taken. After a skipped boundary the next piece
        // therefore begins at the old start and holds both halves of the pair.
        characters << text.mid(start, end - start);
        start = end;
    }
    return characters;
}

// The places of the stops from 0 to 1: the first at 0 and the last at 1 unless given, a smaller
// one raised to the largest before it, the ones without spread evenly between their neighbours.
// None when they are where no positions put them (within a millionth of a percent).
std::vector<double> Places(const StopPositions &positions, qsizetype n)
{
    std::vector<std::optional<double>> given(static_cast<std::size_t>(n));
    // Positions beyond the number of stops are ignored, and a NaN counts as not given. The rest
    // are held to 0 to 100 percent and turned into shares of 1. There must be at least one stop,
    // since the first and last entries are read straight after; Run lets through no fewer than
    // two.
    for (qsizetype k = 0; k < n && k < positions.size(); ++k)
        if (positions[k] && !std::isnan(*positions[k]))
            given[std::size_t(k)] = std::min(std::max(*positions[k], 0.0), 100.0) / 100;
    if (!given.front())
        given.front() = 0.0;
    if (!given.back())
        given.back() = 1.0;
    double largest = *given.front();
    // A running maximum keeps the places from ever going down, which PlaceOf and the segment
    // lengths rely on. Positions 50, 20, none, 100 become 0.5, 0.5, none, 1, and the gap is then
    // filled with 0.75.
    for (std::optional<double> &p : given)
        if (p)
            largest = *p = std::max(*p, largest);
    std::vector<double> places(static_cast<std::size_t>(n));
    for (std::size_t k = 0; k < places.size(); ++k) {
        if (given[k]) {
            places[k] = *given[k];
            continue;
        }
        // Safe to search without a bound because the last place was filled in above. For the same
        // reason k is at least 1 here, so places[k - 1] exists and is already settled.
        std::size_t next = k;
        while (!given[next])
            ++next;
        // k - 1 is placed; k .. next - 1 share the distance to next evenly.
        places[k] = places[k - 1] + (*given[next] - places[k - 1]) / double(next - k + 1);
    }
    // An empty result tells the mixers to take their path without positions. Three stops at 0, 50
    // and 100 percent thus give exactly the same output as three stops with no positions, free of
    // any difference between the two ways of rounding.
    bool even = true;
    for (std::size_t k = 0; k < places.size(); ++k)
        even = even && std::abs(places[k] - double(k) / double(n - 1)) <= 1e-8;
    return even ? std::vector<double>() : places;
}

// Character i of `length` at x = i / (length - 1): the segment and share among `places`, the
// latest of stops at one place winning.
std::pair<qsizetype, double> PlaceOf(qsizetype i, qsizetype length, const std::vector<double> &places)
{
    // A single character sits at the start; the division would otherwise be by zero.
    const double x = length == 1 ? 0.0 : double(i) / double(length - 1);
    const qsizetype n = qsizetype(places.size());
    qsizetype j = -1;
    // The scan does not stop early, so among stops at the same place the last one is kept. That
    // makes two stops at one place a hard change of colour.
    for (qsizetype k = 0; k < n; ++k)
        if (places[std::size_t(k)] <= x)
            j = k;
    if (j < 0)
        return {0, 0.0};
    // Answers the last segment at its far end instead of segment n - 1, because callers read stops
    // k and k + 1.
    if (j == n - 1)
        return {n - 2, 1.0};
    // The next place is greater than x, or the scan would have gone further, so the divisor is
    // above zero. With places 0, 0.25 and 1 and five characters, character 2 has x = 0.5, falls in
    // segment 1 and gets the share 0.25 / 0.75, a third.
    return {j, (x - places[std::size_t(j)]) / (places[std::size_t(j) + 1] - places[std::size_t(j)])};
}

// The ramp phase: each channel steps on its own from stop to stop, then every ramp's last entry
// fills it to 1000. With places, each segment steps over its own share of the characters, and the
// characters before the first stop and after the last take those stops' values.
std::vector<Rgb> SrgbColors(const QList<Color> &stops, qsizetype length,
                            const std::vector<double> &places = {})
{
    const auto round = [](double x) {
        return qsizetype(std::nearbyint(x));
    }; // half to even
    const bool placed = !places.empty();
    // Ten characters over five stops give 2.5, which rounds to 2 entries a segment. One character
    // over three stops gives 0.5, which rounds to 0 and fails as too short in the loop below.
    const qsizetype evenLength = round(double(length) / double(stops.size() - 1));
    std::vector<int> ramps[3];
    // Channel 0 is the lowest byte and goes out as red, 1 as green and 2 as blue.
    const auto channelOf = [](Color color, int channel) {
        return int(color >> (8 * channel)) & 0xFF;
    };
    if (placed) {
        // Adds up the rounded lengths of the lead-in, the segments and the tail. If all are zero
        // the ramps would stay empty, and filling them from their last entry at the end would have
        // nothing to read.
        qsizetype total =
            round(double(length) * places.front()) + round(double(length) * (1 - places.back()));
        for (std::size_t k = 0; k + 1 < places.size(); ++k)
            total += round(double(length) * (places[k + 1] - places[k]));
        if (total == 0)
            throw Failed{FailureNumber::TooShort};
        for (int channel = 0; channel < 3; ++channel)
            ramps[channel].assign(std::size_t(round(double(length) * places.front())),
                                  channelOf(stops.front(), channel));
        // The three ramps still have the same length at this point, so looking at one is enough.
        // Later they can differ, and each is checked.
        if (ramps[0].size() > std::size_t(RampCapacity))
            throw Failed{FailureNumber::TooLong};
    }
    for (qsizetype k = 0; k + 1 < stops.size(); ++k) {
        const qsizetype segmentLength =
            placed ? round(double(length) * (places[std::size_t(k) + 1] - places[std::size_t(k)]))
                   : evenLength;
        // With places, an empty segment is normal: two stops at one place, or a span too short for
        // one character. It adds nothing and the colour jumps. Without places the same length is a
        // failure.
        if (placed && segmentLength == 0)
            continue;
        for (int channel = 0; channel < 3; ++channel) {
            const int a = int(stops[k] >> (8 * channel)) & 0xFF;
            const int b = int(stops[k + 1] >> (8 * channel)) & 0xFF;
            std::vector<int> &ramp = ramps[channel];
            if (segmentLength == 0)
                throw Failed{FailureNumber::TooShort};
            // The rounded step makes a ramp only roughly as long as its segment. From 0 to 10 over
            // 4 entries the step is 2.5, rounded to 2, which writes 0, 2, 4, 6, 8, 10: six
            // entries. From 0 to 255 over 10 it is 26, which stops at 234 without reaching 255.
            const qsizetype step = round(double(b - a) / double(segmentLength));
            if (step == 0) {
                // The channels are equal or too close for a whole step, so the segment holds the
                // target value throughout. From 100 to 101 over 4 entries gives four times 101.
                ramp.insert(ramp.end(), std::size_t(segmentLength), b);
            } else {
                for (qsizetype v = a; step > 0 ? v <= b : v >= b; v += step)
                    ramp.push_back(int(v));
            }
            if (ramp.size() > std::size_t(RampCapacity))
                throw Failed{FailureNumber::TooLong};
        }
    }
    if (placed) {
        for (int channel = 0; channel < 3; ++channel) {
            std::vector<int> &ramp = ramps[channel];
            ramp.insert(ramp.end(), std::size_t(round(double(length) * (1 - places.back()))),
                        channelOf(stops.back(), channel));
            if (ramp.size() > std::size_t(RampCapacity))
                throw Failed{FailureNumber::TooLong};
        }
    }
    // Each ramp has at least one entry by now and none is over the capacity, so this only ever
    // extends. The result is therefore RampCapacity colours long whatever the text length, unlike
    // the other mixers, which return exactly as many as asked.
    for (std::vector<int> &ramp : ramps)
        ramp.resize(RampCapacity, ramp.back());
    std::vector<Rgb> colors;
    for (int l = 0; l < RampCapacity; ++l)
        colors.push_back({ramps[0][l], ramps[1][l], ramps[2][l]});
    return colors;
}

// A colour in OKLab, with lightness running from 0 for black to 1 for white. Mixing and distances
// are worked out on these three numbers.
struct Lab
{
    double L, a, b;
};

// Undoes the sRGB transfer curve, giving light from 0 to 1. Channels up to 10 (10 / 255 is about
// 0.039) take the straight part, and 11 and above the power.
double Linear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The matrices are the engine's constant tables (oklabmatrices.h): they are OKLab's definition, not
// a way of computing it, and tst_oklab holds them to mixes worked out apart from this program. The
// arithmetic around them is this generator's own.
Lab ToLab(Color color)
{
    const double r = Linear(RedOf(color)), g = Linear(GreenOf(color)), b = Linear(BlueOf(color));
    const auto &M1 = oklab::LinearToLms;
    const auto &M2 = oklab::LmsRootsToLab;
    const double l = std::cbrt(M1[0][0] * r + M1[0][1] * g + M1[0][2] * b);
    const double m = std::cbrt(M1[1][0] * r + M1[1][1] * g + M1[1][2] * b);
    const double s = std::cbrt(M1[2][0] * r + M1[2][1] * g + M1[2][2] * b);
    return {M2[0][0] * l + M2[0][1] * m + M2[0][2] * s, M2[1][0] * l + M2[1][1] * m + M2[1][2] * s,
            M2[2][0] * l + M2[2][1] * m + M2[2][2] * s};
}

// Encodes linear light and rounds it to a byte, with halves going to the even number in the
// default rounding mode; the polar mixers use HalfUp instead. Negative light takes the straight
// branch, so the power never sees it, and the clamp brings values outside the range to 0 or 255.
int Channel(double linear)
{
    const double encoded = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    return int(std::clamp(std::nearbyint(encoded * 255), 0.0, 255.0));
}

// Not clamped: a channel below 0 or above 1 means that sRGB cannot show the colour, and Clipped
// and GamutMapped depend on being able to see that.
struct LinearRgb
{
    double red, green, blue;
};

// The way back from ToLab. Cubing undoes the cube roots and keeps the sign, so a colour outside
// sRGB comes out as out of range and is not bent into it.
LinearRgb ToLinearRgb(const Lab &c)
{
    const auto &M2inverse = oklab::LabToLmsRoots;
    const auto &M1inverse = oklab::LmsToLinear;
    const double l_ = M2inverse[0][0] * c.L + M2inverse[0][1] * c.a + M2inverse[0][2] * c.b;
    const double m_ = M2inverse[1][0] * c.L + M2inverse[1][1] * c.a + M2inverse[1][2] * c.b;
    const double s_ = M2inverse[2][0] * c.L + M2inverse[2][1] * c.a + M2inverse[2][2] * c.b;
    const double l = l_ * l_ * l_, m = m_ * m_ * m_, s = s_ * s_ * s_;
    return {M1inverse[0][0] * l + M1inverse[0][1] * m + M1inverse[0][2] * s,
            M1inverse[1][0] * l + M1inverse[1][1] * m + M1inverse[1][2] * s,
            M1inverse[2][0] * l + M1inverse[2][1] * m + M1inverse[2][2] * s};
}

Rgb Rounded(const LinearRgb &c)
{
    return {Channel(c.red), Channel(c.green), Channel(c.blue)};
}

Rgb ToRgb(const Lab &c)
{
    return Rounded(ToLinearRgb(c));
}

// Contrast as WCAG 2.x defines it.
double Luminance(const Rgb &c)
{
    return 0.2126 * Linear(c.red) + 0.7152 * Linear(c.green) + 0.0722 * Linear(c.blue);
}

// The order of the arguments does not matter. Equal luminances give 1, and black against white
// gives 1.05 / 0.05 = 21, the largest there is.
double Ratio(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

Rgb RgbOf(Color color)
{
    return {RedOf(color), GreenOf(color), BlueOf(color)};
}

Color ToColor(const Rgb &c)
{
    return MakeColor(c.red, c.green, c.blue);
}

// The colour at lightness l with the hue of (a, b), its chroma cut back by halvings of the factor
// on it until sRGB holds it.
LinearRgb Clipped(double l, double a, double b)
{
    // The small margin keeps rounding errors at the edges, as with pure white, from counting as
    // outside. Without it such a colour would needlessly lose chroma.
    const auto inside = [](const LinearRgb &c) {
        for (double channel : {c.red, c.green, c.blue})
            if (channel < -1e-7 || channel > 1 + 1e-7)
                return false;
        return true;
    };
    LinearRgb c = ToLinearRgb({l, a, b});
    if (inside(c))
        return c;
    // Factor 0 is the grey of this lightness, which sRGB holds for l from 0 to 1, so there is a
    // valid answer from the start. The colour kept always belongs to the lower end, and 20
    // halvings bring the factor to within a millionth of the edge.
    double in = 0, out = 1;
    c = ToLinearRgb({l, a * in, b * in});
    for (int i = 0; i < 20; ++i) {
        const double middle = (in + out) / 2;
        const LinearRgb tried = ToLinearRgb({l, a * middle, b * middle});
        if (inside(tried)) {
            in = middle;
            c = tried;
        } else {
            out = middle;
        }
    }
    return c;
}

// A colour below the minimum: its lightness halved toward white and toward black to where its
// luminance reaches the target, the smaller move taken (down on a tie), then rounded and stepped
// on by 1/1024 while the rounding falls short.
Rgb LiftedRgb(const Rgb &color, const ContrastGoal &goal)
{
    const double background = Luminance(RgbOf(goal.background));
    const double r = goal.minimum;
    // Written as a negation so that a NaN minimum, like zero or less, means no goal and leaves the
    // colour alone.
    if (!(r > 0) || Ratio(Luminance(color), background) >= r)
        return color;
    const Lab lab = ToLab(ToColor(color));
    const auto halved = [&](int direction) {
        // Solves the contrast formula for the luminance wanted. For a minimum of 4.5 on black,
        // going up, it is 4.5 x 0.05 - 0.05 = 0.175; on white, going down, it is 1.05 / 4.5 -
        // 0.05, about 0.183.
        const double target = direction > 0 ? r * (background + 0.05) - 0.05 : (background + 0.05) / r - 0.05;
        // Near stays on the side that misses the target and far on the side that meets it.
        // Returning far therefore gives a lightness that reaches the target before rounding to
        // bytes.
        double near = lab.L, far = direction > 0 ? 1.0 : 0.0;
        for (int i = 0; i < 30; ++i) {
            const double middle = (near + far) / 2;
            const LinearRgb c = Clipped(middle, lab.a, lab.b);
            const double y = 0.2126 * c.red + 0.7152 * c.green + 0.0722 * c.blue;
            if (direction > 0 ? y >= target : y <= target)
                far = middle;
            else
                near = middle;
        }
        return far;
    };
    // White and black are the ends of the two directions. If even the end misses the minimum, that
    // direction is not tried, which is also what makes the white or black returned by the last
    // loop a valid answer.
    const bool up = Ratio(Luminance({255, 255, 255}), background) >= r;
    const bool down = Ratio(Luminance({0, 0, 0}), background) >= r;
    int direction = -1;
    double lightness = 0;
    if (up && down) {
        const double upTo = halved(1), downTo = halved(-1);
        direction = upTo - lab.L < lab.L - downTo ? 1 : -1;
        lightness = direction > 0 ? upTo : downTo;
    } else if (up || down) {
        direction = up ? 1 : -1;
        lightness = halved(direction);
    } else {
        // Neither end reaches the minimum, so the colour is returned as it came. Run turns such a
        // goal away before it starts.
        return color;
    }
    // Ends without a counter limit because each round moves the lightness by 1/1024 until it
    // arrives at 1 or 0, where white or black is returned.
    for (int k = 0;; ++k) {
        const double l = direction > 0 ? lightness + k / 1024.0 : lightness - k / 1024.0;
        if (direction > 0 ? l >= 1 : l <= 0)
            return direction > 0 ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
        const Rgb rounded = Rounded(Clipped(l, lab.a, lab.b));
        const double y = Luminance(rounded);
        // The ratio is the same from either side of the background, so the luminance is also
        // compared, to be sure the result lies in the direction chosen.
        if (Ratio(y, background) >= r && (direction > 0 ? y > background : y < background))
            return rounded;
    }
}

// Lifts are slow done this plainly, and the tests and the fuzzer ask for the same ones again and
// again.
Rgb LiftedRgbRemembered(const Rgb &color, const ContrastGoal &goal)
{
    // The lift depends on the colour, the background and the minimum and on nothing else, so these
    // three make the key. Adding anything to ContrastGoal that changes the lift means adding it
    // here too, or stale colours come back.
    static std::map<std::tuple<Color, Color, double>, Rgb> lifted;
    const auto key = std::tuple{ToColor(color), goal.background, goal.minimum};
    const auto found = lifted.find(key);
    if (found != lifted.end())
        return found->second;
    // Bounds the memory of a long fuzzing run by dropping everything at once. Only time is lost,
    // as each entry can be worked out again.
    if (lifted.size() > 200000)
        lifted.clear();
    return lifted[key] = LiftedRgb(color, goal);
}

// Character i of L sits at t = i (n - 1) / (L - 1) and mixes stops k and k + 1 at t - k.
std::vector<Rgb> OklabColors(const QList<Color> &stops, qsizetype length,
                             const std::vector<double> &places = {})
{
    if (length == 0)
        throw Failed{FailureNumber::TooShort};
    if (length > RampCapacity)
        throw Failed{FailureNumber::TooLong};
    const qsizetype n = stops.size();
    std::vector<Rgb> colors;
    for (qsizetype i = 0; i < length; ++i) {
        const double t = length == 1 ? 0.0 : double(i * (n - 1)) / double(length - 1);
        // The last character has t = n - 1, one past the last segment; holding k to n - 2 makes it
        // the end of that segment with u = 1. With three stops and five characters, character 3
        // has t = 6 / 4 = 1.5, so k = 1 and u = 0.5.
        qsizetype k = std::min(qsizetype(std::floor(t)), n - 2);
        double u = t - double(k);
        if (!places.empty())
            std::tie(k, u) = PlaceOf(i, length, places);
        const Lab a = ToLab(stops[k]), b = ToLab(stops[k + 1]);
        colors.push_back(ToRgb(Lab{a.L + (b.L - a.L) * u, a.a + (b.a - a.a) * u, a.b + (b.b - a.b) * u}));
    }
    return colors;
}

// Linear mixing: the same spread, each channel a + (b - a) (t - k) rounded half up, worked out as
// exact fractions over 2 (L - 1).
std::vector<Rgb> LinearColors(const QList<Color> &stops, qsizetype length,
                              const std::vector<double> &places = {})
{
    if (length == 0)
        throw Failed{FailureNumber::TooShort};
    if (length > RampCapacity)
        throw Failed{FailureNumber::TooLong};
    if (!places.empty()) {
        // a + (b - a) u, rounded half up.
        std::vector<Rgb> colors;
        for (qsizetype i = 0; i < length; ++i) {
            const auto [k, u] = PlaceOf(i, length, places);
            const Rgb a = RgbOf(stops[k]), b = RgbOf(stops[k + 1]);
            const auto mix = [u = u](int from, int to) {
                return int(std::floor(from + (to - from) * u + 0.5));
            };
            colors.push_back({mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue)});
        }
        return colors;
    }
    // Whole numbers make the halves exact, where floating point could fall on either side. Black
    // to white over three characters: character 1 has den = 2, k = 0 and past = 1, so twice = 2 x
    // 255 + 2 = 512, and 512 / 4 = 128, the half of 127.5 rounded up. Nothing here is negative, so
    // the division rounds down as intended.
    const qint64 n = stops.size();
    const qint64 den = length == 1 ? 1 : length - 1;
    std::vector<Rgb> colors;
    for (qint64 i = 0; i < length; ++i) {
        const qint64 k = std::min(i * (n - 1) / den, n - 2);
        const qint64 past = i * (n - 1) - k * den; // (t - k) den
        const Rgb a = RgbOf(stops[k]), b = RgbOf(stops[k + 1]);
        const auto mix = [&](int from, int to) {
            const qint64 twice = 2 * (from * den + (to - from) * past) + den; // 2 den (value + 1/2)
            return int(twice / (2 * den));
        };
        colors.push_back({mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue)});
    }
    return colors;
}

// Polar mixing as CSS Color 4 interpolates: each stop in OKLCH or HSL, a grey stop's hue (chroma
// under 1e-4, saturation 0) missing and taken from the other end, the hues fixed up for the path,
// every component mixed straight; HSL back by CSS's hslToRgb, OKLCH by CSS's gamut mapping; each
// channel rounded half up.
struct Polar
{
    double lightness, chroma, hue;
    bool missing;
};

Polar PolarOf(Color color, bool oklch)
{
    if (oklch) {
        const Lab lab = ToLab(color);
        const double chroma = std::hypot(lab.a, lab.b);
        double hue = std::atan2(lab.b, lab.a) * (180 / M_PI);
        if (hue < 0)
            hue += 360;
        return {lab.L, chroma, chroma < 1e-4 ? 0.0 : hue, chroma < 1e-4};
    }
    const double r = RedOf(color) / 255.0, g = GreenOf(color) / 255.0, b = BlueOf(color) / 255.0;
    const double most = std::max({r, g, b}), least = std::min({r, g, b});
    const double light = (most + least) / 2, d = most - least;
    if (d == 0)
        return {light, 0, 0, true};
    // The greatest channel picks the sector, red first on a tie, and each unit is 60 degrees. For
    // 255, 0, 128 red is greatest and green is below blue, so it is about -0.502 + 6 = 5.498, or
    // 329.9 degrees.
    double hue = most == r ? (g - b) / d + (g < b ? 6 : 0) : most == g ? (b - r) / d + 2 : (r - g) / d + 4;
    hue = std::fmod(hue * 60, 360.0);
    // The channels differ here, so the lightness is strictly between 0 and 1 and the divisor is
    // not zero. That is why equal channels must return earlier.
    return {light, (most - light) / std::min(light, 1 - light), hue < 0 ? hue + 360 : hue, false};
}

int HalfUp(double encoded)
{
    return int(std::clamp(std::floor(encoded * 255 + 0.5), 0.0, 255.0));
}

double Encoded(double linear)
{
    return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

// Reduces chroma at fixed lightness and hue until simply clipping the channels is hardly visible,
// a distance under 0.02 in OKLab. At or beyond the ends of lightness the answer is white or black
// whatever the chroma. The gamut test has no margin, unlike the one in Clipped.
Rgb GamutMapped(double L, double C, double H)
{
    if (L >= 1)
        return {255, 255, 255};
    if (L <= 0)
        return {0, 0, 0};
    const auto lab = [&](double chroma) {
        return Lab{L, chroma * std::cos(H * (M_PI / 180)), chroma * std::sin(H * (M_PI / 180))};
    };
    const auto inGamut = [](const LinearRgb &c) {
        return c.red >= 0 && c.red <= 1 && c.green >= 0 && c.green <= 1 && c.blue >= 0 && c.blue <= 1;
    };
    const auto clip = [](const LinearRgb &c) {
        const auto held = [](double x) {
            return std::min(std::max(x, 0.0), 1.0);
        };
        return LinearRgb{held(c.red), held(c.green), held(c.blue)};
    };
    // Takes the clipped colour back to OKLab from linear light. ToLab cannot do this, as it starts
    // from a Color whose channels are already rounded to bytes.
    const auto deltaEok = [](const LinearRgb &clipped, const Lab &b) {
        const auto &M1 = oklab::LinearToLms;
        const auto &M2 = oklab::LmsRootsToLab;
        const double l =
            std::cbrt(M1[0][0] * clipped.red + M1[0][1] * clipped.green + M1[0][2] * clipped.blue);
        const double m =
            std::cbrt(M1[1][0] * clipped.red + M1[1][1] * clipped.green + M1[1][2] * clipped.blue);
        const double s =
            std::cbrt(M1[2][0] * clipped.red + M1[2][1] * clipped.green + M1[2][2] * clipped.blue);
        const Lab a{M2[0][0] * l + M2[0][1] * m + M2[0][2] * s, M2[1][0] * l + M2[1][1] * m + M2[1][2] * s,
                    M2[2][0] * l + M2[2][1] * m + M2[2][2] * s};
        return std::sqrt((a.L - b.L) * (a.L - b.L) + (a.a - b.a) * (a.a - b.a) + (a.b - b.b) * (a.b - b.b));
    };
    const auto rgb = [](const LinearRgb &c) {
        return Rgb{HalfUp(Encoded(c.red)), HalfUp(Encoded(c.green)), HalfUp(Encoded(c.blue))};
    };
    const LinearRgb origin = ToLinearRgb(lab(C));
    if (inGamut(origin))
        return rgb(origin);
    LinearRgb clipped = clip(origin);
    if (deltaEok(clipped, lab(C)) < 0.02)
        return rgb(clipped);
    double low = 0, high = C;
    // While this holds, a middle inside the gamut raises the lower end without measuring anything.
    // Once a clipped colour has become the lower end, the chroma there is outside the gamut, and
    // each later middle is judged by its distance alone.
    bool lowInGamut = true;
    while (high - low > 0.0001) {
        const double chroma = (low + high) / 2;
        const LinearRgb current = ToLinearRgb(lab(chroma));
        if (lowInGamut && inGamut(current)) {
            low = chroma;
            continue;
        }
        clipped = clip(current);
        const double e = deltaEok(clipped, lab(chroma));
        if (e < 0.02) {
            // Close enough under the limit: more chroma would pass 0.02, so the search stops here.
            // Otherwise it ends when the interval is down to 0.0001 and the last clipped colour is
            // used.
            if (0.02 - e < 0.0001)
                return rgb(clipped);
            lowInGamut = false;
            low = chroma;
        } else {
            high = chroma;
        }
    }
    return rgb(clipped);
}

std::vector<Rgb> PolarColors(const QList<Color> &stops, qsizetype length, bool oklch, HuePath path,
                             const std::vector<double> &places)
{
    if (length == 0)
        throw Failed{FailureNumber::TooShort};
    if (length > RampCapacity)
        throw Failed{FailureNumber::TooLong};
    const qsizetype n = stops.size();
    std::vector<Rgb> colors;
    for (qsizetype i = 0; i < length; ++i) {
        const double t = length == 1 ? 0.0 : double(i * (n - 1)) / double(length - 1);
        qsizetype k = std::min(qsizetype(std::floor(t)), n - 2);
        double u = t - double(k);
        if (!places.empty())
            std::tie(k, u) = PlaceOf(i, length, places);
        Polar a = PolarOf(stops[k], oklch), b = PolarOf(stops[k + 1], oklch);
        // A grey end takes the other end's hue, so a fade from grey to red passes through no other
        // hues on the shorter path. If both are grey, both hues are 0.
        if (a.missing)
            a.hue = b.hue;
        else if (b.missing)
            b.hue = a.hue;
        const double d = b.hue - a.hue;
        // Adds a turn to one end so that straight mixing goes the way asked. Shorter from 350 to
        // 10: the difference is -340, so 10 becomes 370 and the middle is 360, that is 0. Longer
        // from 10 to 50: 10 becomes 370 and the hue falls by 320. Equal hues on the longer path go
        // all the way round, and that includes a hue borrowed from the other end.
        if ((path == HuePath::Shorter && d > 180) || (path == HuePath::Longer && d > 0 && d < 180) ||
            (path == HuePath::Decreasing && a.hue < b.hue))
            a.hue += 360;
        else if ((path == HuePath::Shorter && d < -180) || (path == HuePath::Longer && d > -180 && d <= 0) ||
                 (path == HuePath::Increasing && b.hue < a.hue))
            b.hue += 360;
        const double light = a.lightness + (b.lightness - a.lightness) * u;
        const double chroma = a.chroma + (b.chroma - a.chroma) * u;
        double hue = std::fmod(a.hue + (b.hue - a.hue) * u, 360.0);
        if (hue < 0)
            hue += 360;
        if (oklch) {
            colors.push_back(GamutMapped(light, chroma, hue));
        } else {
            // HSL gives encoded channels directly, so HalfUp is applied without Encoded. For pure
            // red, x is 0.5: f(0) is 0.5 + 0.5 = 1, and f(8) and f(4) are both 0.5 - 0.5 = 0.
            const double x = chroma * std::min(light, 1 - light);
            const auto f = [&](double m) {
                const double kk = std::fmod(m + hue / 30, 12.0);
                return HalfUp(light - x * std::max(-1.0, std::min({kk - 3, 9 - kk, 1.0})));
            };
            colors.push_back({f(0), f(8), f(4)});
        }
    }
    return colors;
}

// Reads a size as HTML's font element does: leading space is skipped, whatever follows the digits
// is ignored, and a sign counts from 3. So "+2" is 5, "-1" is 2, "12px" is held to 7, and text
// that does not begin with a number gives none.
std::optional<int> SizeNumber(const QString &size)
{
    static const QRegularExpression number(u"^[ \\t\\n\\f\\r]*([+-]?)([0-9]+)"_s);
    const QRegularExpressionMatch match = number.match(size);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    qint64 value = match.captured(2).toLongLong(&ok);
    if (!ok)
        value = 1000; // more digits than fit: far past 7 anyway
    if (match.captured(1) == u"+"_s)
        value = 3 + value;
    else if (match.captured(1) == u"-"_s)
        value = 3 - value;
    return int(std::clamp<qint64>(value, 1, 7));
}

// The ampersand goes first. Replaced later, it would also hit the entities just written and turn
// &lt; into &amp;lt;.
QString HtmlEscaped(QString text)
{
    return text.replace(u'&', u"&amp;"_s)
        .replace(u'<', u"&lt;"_s)
        .replace(u'>', u"&gt;"_s)
        .replace(u'"', u"&quot;"_s);
}

QString JsonEscaped(const QString &text)
{
    QString escaped;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        if (pair) {
            escaped += c;
            escaped += text[++i];
        } else if (c == u'"' || c == u'\\') {
            escaped += u'\\';
            escaped += c;
        } else if (c == u'\n') {
            escaped += u"\\n"_s;
        } else if (c == u'\r') {
            escaped += u"\\r"_s;
        } else if (c == u'\t') {
            escaped += u"\\t"_s;
        } else if (c == u'\b') {
            escaped += u"\\b"_s;
        } else if (c == u'\f') {
            escaped += u"\\f"_s;
        } else if (c.unicode() < 0x20 || c.isSurrogate()) {
            escaped += u"\\u"_s + QString::number(c.unicode(), 16).rightJustified(4, u'0');
        } else {
            escaped += c;
        }
    }
    return escaped;
}

// Wave: raised, base line, lowered, base line, by position from 1.
QString Waved(qsizetype l, bool wave, const QString &piece, const QString &up, const QString &upEnd,
              const QString &down, const QString &downEnd)
{
    if (wave && l % 4 == 1)
        return up + piece + upEnd;
    if (wave && l % 4 == 3)
        return down + piece + downEnd;
    return piece;
}

// Backslashes are doubled first; the other order would double the ones just put before each
// opening bracket.
QString MiniMessageEscaped(const QString &text)
{
    return QString(text).replace(u"\\"_s, u"\\\\"_s).replace(u"<"_s, u"\\<"_s);
}

// The colour codes of Section and Ampersand: x, then each of the six lower-case hex digits, every
// one after the marker; then the style codes.
QString ColorCodes(QChar marker, const Rgb &c, const StyleSwitches &switches)
{
    // For 255, 128, 0 in bold with the ampersand as marker this builds &x&f&f&8&0&0&0&l.
    const QString rgb = (Hex(c.red) + Hex(c.green) + Hex(c.blue)).toLower();
    QString codes = QString(marker) + u'x';
    for (QChar digit : rgb)
        codes += QString(marker) + digit;
    if (switches.bold)
        codes += QString(marker) + u'l';
    if (switches.italic)
        codes += QString(marker) + u'o';
    if (switches.underline)
        codes += QString(marker) + u'n';
    return codes;
}

QString TemplatePiece(const PieceTemplate &pieceTemplate, const Rgb &c, const QString &x)
{
    QString piece;
    for (const PieceTemplate::Part &part : pieceTemplate.parts) {
        switch (part.kind) {
        case PieceTemplate::Kind::Literal:
            piece += part.literal;
            break;
        case PieceTemplate::Kind::Text:
            piece += x;
            break;
        case PieceTemplate::Kind::Hex:
            piece += (Hex(c.red) + Hex(c.green) + Hex(c.blue)).toLower();
            break;
        case PieceTemplate::Kind::HexUpper:
            piece += Hex(c.red) + Hex(c.green) + Hex(c.blue);
            break;
        case PieceTemplate::Kind::Red:
            piece += QString::number(c.red);
            break;
        case PieceTemplate::Kind::Green:
            piece += QString::number(c.green);
            break;
        case PieceTemplate::Kind::Blue:
            piece += QString::number(c.blue);
            break;
        case PieceTemplate::Kind::Irc:
            // An IRC colour number is one or two digits long, so the padding keeps a digit in the
            // text from being read as part of it: 4 before the text "2" has to be 04, or it would
            // read as 42.
            piece += QString::number(NearestIrcColor(c.red, c.green, c.blue)).rightJustified(2, u'0');
            break;
        }
    }
    return piece;
}

// How a dialect writes one character inside a piece.
QString Escaped(Dialect dialect, const QString &x)
{
    switch (dialect) {
    case Dialect::Html:
        return HtmlEscaped(x);
    case Dialect::MiniMessage:
    case Dialect::Gradient:
        return MiniMessageEscaped(x);
    case Dialect::Json:
        return JsonEscaped(x);
    default:
        return x;
    }
}

// The piece whose text `x` holds one character, or several of one colour merged, each escaped as
// it would be alone; the first of them is character l.
QString Piece(Dialect dialect, qsizetype l, const Rgb &c, const QString &x, const StyleSwitches &switches,
              const LinkAndSize &options, const PieceTemplate &pieceTemplate)
{
    const QString rgb = Hex(c.red) + Hex(c.green) + Hex(c.blue);
    const QString esc(QChar(0x1B));
    switch (dialect) {
    case Dialect::Font: {
        static const QString waveTags[4] = {u"<sup>"_s, u"</sup>"_s, u"<sub>"_s, u"</sub>"_s};
        // The wave is written as one tag per character: the first opens the raised part, the
        // second closes it, the third opens the lowered part and the fourth closes it. The size
        // appears on character 1 alone.
        return u"<font color="_s + rgb + (l == 1 ? u" size="_s + options.fontSize : QString()) + u">"_s +
               (switches.wave ? waveTags[(l - 1) % 4] : QString()) + x;
    }
    case Dialect::Html:
        return Waved(l, switches.wave, u"<span style=\"color:#"_s + rgb + u"\">"_s + x + u"</span>"_s,
                     u"<sup>"_s, u"</sup>"_s, u"<sub>"_s, u"</sub>"_s);
    case Dialect::BbCode:
        return Waved(l, switches.wave, u"[color=#"_s + rgb + u"]"_s + x + u"[/color]"_s, u"[sup]"_s,
                     u"[/sup]"_s, u"[sub]"_s, u"[/sub]"_s);
    case Dialect::MiniMessage:
        return u"<color:#"_s + rgb + u">"_s + x + u"</color>"_s;
    case Dialect::Legacy:
        return u"&#"_s + rgb + (switches.bold ? u"&l"_s : QString()) +
               (switches.italic ? u"&o"_s : QString()) + (switches.underline ? u"&n"_s : QString()) + x;
    case Dialect::Ansi:
        // The numbers are filled in before the text is appended, so a "%1" in the text is left as
        // it is.
        return esc + u"[38;2;%1;%2;%3m"_s.arg(c.red).arg(c.green).arg(c.blue) + x;
    case Dialect::Json:
        // Each piece is a complete object carrying its own styles and link, because Wrapped adds
        // just the brackets for this dialect. RunWith puts the commas between them.
        return u"{\"text\":\""_s + x + u"\",\"color\":\"#"_s + rgb + u"\""_s +
               (switches.bold ? u",\"bold\":true"_s : QString()) +
               (switches.italic ? u",\"italic\":true"_s : QString()) +
               (switches.underline ? u",\"underlined\":true"_s : QString()) +
               (options.link ? u",\"clickEvent\":{\"action\":\"open_url\",\"value\":\""_s +
                                   JsonEscaped(options.target) + u"\"}"_s
                             : QString()) +
               u"}"_s;
    case Dialect::Section:
        return ColorCodes(QChar(0x00A7), c, switches) + x;
    case Dialect::Ampersand:
        return ColorCodes(u'&', c, switches) + x;
    case Dialect::Template:
        return TemplatePiece(pieceTemplate, c, x);
    case Dialect::Gradient: // written whole, not in pieces
        break;
    }
    return {};
}

// Wraps the pieces, innermost wrapper first; `plain` is the text the pieces hold.
QString Wrapped(Dialect dialect, QString text, const StyleSwitches &switches, const LinkAndSize &options,
                const RunLayout &layout, const QString &plain)
{
    const PieceTemplate &pieceTemplate = layout.pieceTemplate;
    const bool link = options.link;
    const QString &target = options.target;
    const std::optional<int> size = SizeNumber(options.fontSize);
    const QString esc(QChar(0x1B));
    // Each call encloses what the calls before it built, so their order is the nesting order. The
    // opening and closing strings are built even when the switch is off, so they must be valid
    // then too; this is why an absent size falls back to a usable index.
    const auto around = [&](bool on, const QString &open, const QString &close) {
        if (on)
            text = open + text + close;
    };
    static const QString keywords[7] = {u"x-small"_s, u"small"_s,    u"medium"_s,   u"large"_s,
                                        u"x-large"_s, u"xx-large"_s, u"xxx-large"_s};
    switch (dialect) {
    case Dialect::Font:
        around(switches.underline, u"<u>"_s, u"</u>"_s);
        around(switches.italic, u"<i>"_s, u"</i>"_s);
        around(switches.bold, u"<b>"_s, u"</b>"_s);
        around(link, u"<a href=\""_s + target + u"\">"_s, u"</a>"_s);
        break;
    case Dialect::Html:
        // The coloured spans are hidden from screen readers, which would otherwise read them
        // letter by letter, and the whole text follows in a span that is read but not seen. That
        // text arrives unescaped and is escaped here.
        around(layout.accessible, u"<span aria-hidden=\"true\">"_s,
               u"</span><span style=\"position:absolute;width:1px;height:1px;padding:0;margin:-1px;"
               u"overflow:hidden;clip:rect(0,0,0,0);white-space:nowrap;border:0\">"_s +
                   HtmlEscaped(plain) + u"</span>"_s);
        around(size.has_value(), u"<span style=\"font-size:"_s + keywords[size.value_or(1) - 1] + u"\">"_s,
               u"</span>"_s);
        around(switches.underline, u"<u>"_s, u"</u>"_s);
        around(switches.italic, u"<i>"_s, u"</i>"_s);
        around(switches.bold, u"<b>"_s, u"</b>"_s);
        around(link, u"<a href=\""_s + HtmlEscaped(target) + u"\">"_s, u"</a>"_s);
        break;
    case Dialect::BbCode:
        around(size.has_value(), u"[size=%1]"_s.arg(size.value_or(0)), u"[/size]"_s);
        around(switches.underline, u"[u]"_s, u"[/u]"_s);
        around(switches.italic, u"[i]"_s, u"[/i]"_s);
        around(switches.bold, u"[b]"_s, u"[/b]"_s);
        around(link, u"[url="_s + target + u"]"_s, u"[/url]"_s);
        break;
    case Dialect::MiniMessage:
    case Dialect::Gradient:
        around(switches.underline, u"<u>"_s, u"</u>"_s);
        around(switches.italic, u"<i>"_s, u"</i>"_s);
        around(switches.bold, u"<b>"_s, u"</b>"_s);
        // The target stands between single quotes, so backslashes and then quotes are escaped.
        // This differs from the text itself, where the opening bracket is what needs it.
        around(link,
               u"<click:open_url:'"_s +
                   QString(target).replace(u"\\"_s, u"\\\\"_s).replace(u"'"_s, u"\\'"_s) + u"'>"_s,
               u"</click>"_s);
        break;
    case Dialect::Legacy:
    case Dialect::Section:
    case Dialect::Ampersand:
        break;
    case Dialect::Template:
        text = pieceTemplate.prefix + text + pieceTemplate.suffix;
        break;
    case Dialect::Ansi:
        around(link, esc + u"]8;;"_s + target + esc + u"\\"_s, esc + u"]8;;"_s + esc + u"\\"_s);
        // The styles are switched on once before all pieces, since a colour sequence does not undo
        // them, and the final reset clears both styles and colour.
        text = (switches.bold ? esc + u"[1m"_s : QString()) + (switches.italic ? esc + u"[3m"_s : QString()) +
               (switches.underline ? esc + u"[4m"_s : QString()) + text + esc + u"[0m"_s;
        break;
    case Dialect::Json:
        text = u"["_s + text + u"]"_s;
        break;
    }
    return text;
}

// The length of a text as a length limit counts it.
qsizetype Measured(const QString &text, LengthCount count)
{
    qsizetype length = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        switch (count) {
        case LengthCount::Chars: // a code point; a surrogate without its partner is one too
            length += 1;
            break;
        case LengthCount::Utf16:
            length += pair ? 2 : 1;
            break;
        case LengthCount::Bytes: // UTF-8 as the toolkit writes it, a lone surrogate as '?'
            length += c < 0x80 ? 1 : c < 0x800 ? 2 : pair ? 4 : QChar::isSurrogate(c) ? 1 : 3;
            break;
        }
        if (pair)
            ++i;
    }
    return length;
}

// What one run wrote, and its failure number (0 when it completed).
struct Written
{
    QString output;
    int failure = 0;
};

// One run taking the characters `perColor` at a time: the units are faded as a text of that many
// characters, every character takes its unit's colour, and with `merge` neighbours of one colour
// share a piece. `escaped` holds the characters that can be written (the first 1000 of the
// `length`), as the dialect writes each alone.
// With a least contrast every unit's colour is lifted, or for the gradient dialect every stop.
Written RunWith(QList<Color> stops, qsizetype length, const QStringList &plain, const QStringList &escaped,
                const StyleSwitches &switches, const LinkAndSize &options, Mixing mixing, Dialect dialect,
                const RunLayout &layout, const ContrastGoal &contrast, qsizetype perColor, bool merge,
                HuePath hue, const StopPositions &positions)
{
    const std::vector<double> places = Places(positions, stops.size());
    const bool lift = contrast.minimum > 0;
    // The gradient tag carries stops and no character colours, so its contrast has to be put into
    // the stops before any mixing.
    if (lift && dialect == Dialect::Gradient)
        for (Color &stop : stops)
            stop = ToColor(LiftedRgbRemembered(RgbOf(stop), contrast));
    // Rounds up, so a last group that is not full still gets a colour: ten characters at three
    // each make four units. It must be at least 1 per colour. An empty text makes zero units,
    // which each mixer reports as too short.
    const qsizetype units = (length + perColor - 1) / perColor;
    std::vector<Rgb> unitColors;
    try {
        unitColors = mixing == Mixing::Oklab    ? OklabColors(stops, units, places)
                     : mixing == Mixing::Linear ? LinearColors(stops, units, places)
                     : mixing == Mixing::Oklch  ? PolarColors(stops, units, true, hue, places)
                     : mixing == Mixing::Hsl    ? PolarColors(stops, units, false, hue, places)
                                                : SrgbColors(stops, units, places);
    } catch (const Failed &failed) {
        return {QString(), failed.number};
    }
    if (lift && dialect != Dialect::Gradient)
        for (Rgb &color : unitColors)
            color = LiftedRgbRemembered(color, contrast);
    const QString text = plain.join(QString());
    const PieceTemplate &pieceTemplate = layout.pieceTemplate;
    // Character l (from 1) belongs to unit ceil(l / K), entry (l - 1) / K from 0.
    const auto colorOf = [&](qsizetype l) {
        return unitColors[std::size_t((l - 1) / perColor)];
    };

    if (dialect == Dialect::Gradient && (IsPolar(mixing) || !places.empty()) && length >= stops.size() &&
        length <= RampCapacity) {
        // The tag's reader mixes linearly: the fewest evenly spaced colours of the fade (a run as
        // long as they are many) whose linear mix stays within deltaEOK 0.02 of every character.
        const auto colorsOf = [&](qsizetype count) {
            return mixing == Mixing::Oklab    ? OklabColors(stops, count, places)
                   : mixing == Mixing::Linear ? LinearColors(stops, count, places)
                   : mixing == Mixing::Oklch  ? PolarColors(stops, count, true, hue, places)
                   : mixing == Mixing::Hsl    ? PolarColors(stops, count, false, hue, places)
                                              : SrgbColors(stops, count, places);
        };
        try {
            // The aim is the fade over single characters, whatever perColor is. If working it out
            // fails, the catch below leaves the stops as they were and the tag is written with
            // those.
            const std::vector<Rgb> fade = colorsOf(length);
            // A count equal to the length puts a stop on every character, and linear mixing
            // returns those exactly, so the search has an end. A count the mixer refuses is passed
            // over, since a larger one may work.
            for (qsizetype count = stops.size(); count <= length; ++count) {
                std::vector<Rgb> samples;
                try {
                    samples = colorsOf(count);
                } catch (const Failed &) {
                    continue;
                }
                // The sRGB mixer returns its full capacity padded with the last colour. Without
                // the cut, that padding would become extra stops.
                samples.resize(std::size_t(count));
                QList<Color> sampleStops;
                for (const Rgb &c : samples)
                    sampleStops << ToColor(c);
                const std::vector<Rgb> shown = LinearColors(sampleStops, length);
                bool close = true;
                for (qsizetype i = 0; i < length; ++i) {
                    const Lab x = ToLab(ToColor(shown[std::size_t(i)]));
                    const Lab y = ToLab(ToColor(fade[std::size_t(i)]));
                    close = close && std::hypot(x.L - y.L, x.a - y.a, x.b - y.b) < 0.02;
                }
                if (close) {
                    stops = sampleStops;
                    break;
                }
            }
        } catch (const Failed &) {
        }
    }
    if (dialect == Dialect::Gradient) {
        const QString escapedText = escaped.join(QString());
        if (length > RampCapacity)
            return {escapedText, FailureNumber::TooLong};
        QString open = u"<gradient"_s;
        for (Color stop : stops)
            open += u":#"_s + Hex(RedOf(stop)) + Hex(GreenOf(stop)) + Hex(BlueOf(stop));
        open += u">"_s;
        return {Wrapped(dialect, open + escapedText + u"</gradient>"_s, switches, options, layout, text), 0};
    }

    const bool writesWave =
        dialect == Dialect::Font || dialect == Dialect::Html || dialect == Dialect::BbCode;
    // A wave depends on each character's place in the cycle of four, so a merged piece would lose
    // it. Dialects that do not write waves still merge with the switch on.
    const bool oneEach = !merge || (switches.wave && writesWave);
    QString joined;
    for (qsizetype l = 1; l <= escaped.size();) {
        const Rgb color = colorOf(l);
        QString x = escaped[l - 1];
        qsizetype next = l + 1;
        // Takes in characters while the colour stays the same, whether they share a unit or two
        // units happen to agree. Colours A, A, B give one piece with two characters at position 1
        // and one piece at position 3.
        while (!oneEach && next <= escaped.size() && colorOf(next) == color)
            x += escaped[(next++) - 1];
        if (l > 1 && dialect == Dialect::Json)
            joined += u',';
        joined += Piece(dialect, l, color, x, switches, options, pieceTemplate);
        l = next;
    }
    if (length > RampCapacity) // no colour for character 1001: the pieces so far, unwrapped
        return {joined, FailureNumber::TooLong};
    return {Wrapped(dialect, joined, switches, options, layout, text), 0};
}

} // namespace

// An output of nullopt means the caller's text is left untouched, while an empty string means it
// was cleared. The first two checks give nullopt, for too few and too many stops; an unreachable
// contrast clears the output.
Result Run(const QList<Color> &stops, const QString &text, const StyleSwitches &switches,
           const LinkAndSize &options, Mixing mixing, Dialect dialect, const RunLayout &layout,
           const ContrastGoal &contrast, HuePath hue, const StopPositions &positions)
{
    if (stops.size() < 2)
        return {std::nullopt, 0, true};
    if (stops.size() > SlotCount)
        return {std::nullopt, FailureNumber::TooLong, false};
    if (contrast.minimum > 0) {
        // Black and white are the furthest any colour gets from the background.
        const double background = Luminance(RgbOf(contrast.background));
        if (Ratio(Luminance({0, 0, 0}), background) < contrast.minimum &&
            Ratio(Luminance({255, 255, 255}), background) < contrast.minimum)
            return {QString(), FailureNumber::ContrastUnreachable, false};
    }

    const QStringList characters = Characters(text);
    QStringList plain, escaped;
    // Characters past the capacity are never written, so they are not escaped. The full count
    // still goes to RunWith, which needs it to space the colours and to report the text as too
    // long.
    for (qsizetype l = 1; l <= characters.size() && l <= RampCapacity; ++l) {
        plain << characters[l - 1];
        escaped << Escaped(dialect, characters[l - 1]);
    }
    const auto runWith = [&](qsizetype perColor, bool merge) {
        return RunWith(stops, characters.size(), plain, escaped, switches, options, mixing, dialect, layout,
                       contrast, perColor, merge, hue, positions);
    };
    // The characters per colour are reported for a completed run and are 0 after a failure.
    const auto result = [](const Written &written, int perColor) {
        return Result{written.output, written.failure, false, written.failure == 0 ? perColor : 0};
    };
    if (layout.maxLength <= 0)
        return result(runWith(layout.perColor, layout.merge), layout.perColor);

    // A limit: every K from 1 up, merged, until one completes and fits.
    const qsizetype n = characters.size();
    // With a limit, the layout's own perColor and merge are not used. Starting at 1 finds the
    // finest fade that fits, as more characters per colour generally means fewer pieces. A number
    // that fails is skipped, and an empty text still gets one try.
    if (n <= RampCapacity) {
        bool anyCompleted = false;
        for (qsizetype perColor = 1; perColor <= std::max<qsizetype>(n, 1); ++perColor) {
            const Written written = runWith(perColor, true);
            if (written.failure != 0)
                continue;
            anyCompleted = true;
            if (Measured(written.output, layout.count) <= layout.maxLength)
                return result(written, int(perColor));
        }
        // Some run completed but none was short enough. If none completed at all, the call below
        // runs with one character per colour so that its own failure number is reported.
        if (anyCompleted)
            return {QString(), FailureNumber::DoesNotFit, false};
    }
    return result(runWith(1, true), 1);
}

// Uses a fresh engine for each call, so nothing carries over from one comparison to the next. The
// engine gets a copy of the previous text to write into, and a changed copy is taken as output. If
// the engine writes exactly the previous text, it reads as nothing written, so callers should pass
// a text the run would not produce.
Result EngineRun(const QList<Color> &stops, const QString &text, const StyleSwitches &switches,
                 const LinkAndSize &options, Mixing mixing, Dialect dialect, const RunLayout &layout,
                 const ContrastGoal &contrast, const QString &previous, HuePath hue,
                 const StopPositions &positions)
{
    FadeEngine engine;
    QString output = previous;
    Result result;
    try {
        result.tooFewColors = engine.Build(stops, text, switches, options, output, mixing, dialect, layout,
                                           contrast, hue, positions) == RunOutcome::TooFewColors;
        // Asked for only after a build that neither threw nor reported too few colours; otherwise
        // the Result keeps its default.
        if (!result.tooFewColors)
            result.perColor = engine.PerColor();
    } catch (const Failure &failure) {
        result.failure = failure.number;
    }
    if (output != previous)
        result.output = output;
    return result;
}

// Works the lift out anew instead of using the remembered ones. If neither black nor white can
// meet the minimum, the colour comes back unchanged.
Color Lifted(Color color, const ContrastGoal &contrast)
{
    return ToColor(LiftedRgb(RgbOf(color), contrast));
}

} // namespace tintwell::oracle
