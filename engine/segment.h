#pragma once

// Where a character of a run sits among its stops: the segment it is in and how far along it, in
// whole numbers, as every kind of mixing, the decoder and the fade inference reckon it.

#include <QtGlobal>

#include <algorithm>

namespace tintwell {

// Character i (from 0) of a run of `length` sits at t = i (stops - 1) / (length - 1) along the stops
// (t = 0 for a run of one). It lies in segment k = min(floor(t), stops - 2), between stop k and
// stop k + 1, `past` / `den` of the way from stop k: the last character sits on the last stop,
// past = den, at the end of the last segment rather than at the start of one that does not exist.
struct SegmentPlace
{
    qsizetype segment = 0; // k
    qsizetype past = 0;    // how far past stop k, out of den (0 <= past <= den)
    qsizetype den = 1;     // length - 1, or 1 for a run of one
    qsizetype along = 0;   // i (stops - 1), so t = along / den

    // t and the share u = t - k as floating point, worked out in exactly this order: the OKLab
    // mixing and the inference's comparisons depend on the same bits.
    double place() const { return double(along) / double(den); }
    double share() const { return place() - double(segment); }
    bool onStop() const { return past == 0 || past == den; }
};

// Needs 0 <= i < length and stops >= 2.
constexpr SegmentPlace SegmentOf(qsizetype i, qsizetype length, qsizetype stops)
{
    SegmentPlace p;
    p.den = std::max<qsizetype>(length - 1, 1);
    p.along = i * (stops - 1);
    p.segment = std::min<qsizetype>(p.along / p.den, stops - 2);
    p.past = p.along - p.segment * p.den;
    return p;
}

// The characters of segment k, first to last: those whose t lies in [k, k + 1), and the last
// character (on the last stop) with the last segment. A segment shorter than one character
// comes out empty (last < first).
struct SegmentSpan
{
    qsizetype first = 0;
    qsizetype last = -1;
};

constexpr SegmentSpan SegmentCharacters(qsizetype k, qsizetype length, qsizetype stops)
{
    const qsizetype den = std::max<qsizetype>(length - 1, 1);
    const auto firstOf = [&](qsizetype segment) {
        return (segment * den + stops - 2) / (stops - 1);
    };
    return {firstOf(k), k + 2 < stops ? firstOf(k + 1) - 1 : length - 1};
}

} // namespace tintwell
