#include "characters.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cstring>

namespace tintwell {

namespace {

// Code units whose grapheme-break class is Other, Control or LF (or a Hangul syllable, which only
// conjoining jamo outside these ranges could extend). No rule joins two of them into one
// character, so a text made only of them has one character per code unit and needs no boundary
// finder. CR is left out (CR LF is one character), and so is everything that extends or joins:
// combining marks, ZWJ, variation selectors, jamo, surrogates.
struct UnitRange
{
    char16_t first;
    char16_t last;
};
constexpr UnitRange StandAloneRanges[] = {
    {0x0009, 0x000A}, {0x0020, 0x007E}, {0x00A0, 0x02FF}, {0x0370, 0x0377}, {0x037A, 0x037F},
    {0x0384, 0x038A}, {0x038C, 0x038C}, {0x038E, 0x03A1}, {0x03A3, 0x0482}, {0x048A, 0x052F},
    {0x2010, 0x2027}, {0x2030, 0x205E}, {0x20A0, 0x20C0}, {0x2100, 0x218B}, {0x2190, 0x2426},
    {0x2440, 0x244A}, {0x2460, 0x2B73}, {0x2E80, 0x2E99}, {0x2E9B, 0x2EF3}, {0x2F00, 0x2FD5},
    {0x3000, 0x3029}, {0x3030, 0x303F}, {0x3041, 0x3096}, {0x309B, 0x30FF}, {0x3105, 0x312F},
    {0x3131, 0x318E}, {0x3190, 0x31E3}, {0x31F0, 0x321E}, {0x3220, 0x4DBF}, {0x4DC0, 0x9FFF},
    {0xAC00, 0xD7A3}, {0xF900, 0xFA6D}, {0xFA70, 0xFAD9}, {0xFF01, 0xFF9D}, {0xFFE0, 0xFFE6},
    {0xFFE8, 0xFFEE},
};

bool StandsAlone(char16_t unit)
{
    const auto *end = std::end(StandAloneRanges);
    const auto *range = std::lower_bound(std::begin(StandAloneRanges), end, unit,
                                         [](const UnitRange &r, char16_t u) { return r.last < u; });
    return range != end && range->first <= unit;
}

// The ranges most texts stay in (printable ASCII, the common CJK ideographs, CJK and full-width
// punctuation), checked first for the whole text, eight units at a time where the compiler allows.
inline bool Common(char16_t unit)
{
    return (char16_t(unit - 0x20) < 0x5F) | (char16_t(unit - 0x4E00) < 0x5200) |
           (char16_t(unit - 0x3000) < 0x2A) | (char16_t(unit - 0xFF01) < 0x5E) |
           (char16_t(unit - 0x2010) < 0x18);
}

bool AllCommon(const char16_t *units, qsizetype size)
{
    qsizetype i = 0;
#if defined(__GNUC__)
    // Eight units at a time: an unsigned unit - first < count is in the range [first, first + count).
    using Units = quint16 __attribute__((vector_size(16)));
    using Mask = qint16 __attribute__((vector_size(16)));
    const auto in = [](Units v, quint16 first, quint16 count) {
        return Mask(Units(v - first) < count);
    };
    const auto all = [](Mask mask) {
        quint64 halves[2];
        std::memcpy(halves, &mask, sizeof halves);
        return (halves[0] & halves[1]) == ~quint64(0);
    };
    for (; i + 8 <= size; i += 8) {
        Units v;
        std::memcpy(&v, units + i, sizeof v);
        const Mask ascii = in(v, 0x20, 0x5F);
        if (all(ascii))
            continue;
        if (!all(ascii | in(v, 0x4E00, 0x5200) | in(v, 0x3000, 0x2A) | in(v, 0xFF01, 0x5E) |
                 in(v, 0x2010, 0x18)))
            return false;
    }
#endif
    for (; i < size; ++i)
        if (!Common(units[i]))
            return false;
    return true;
}

} // namespace

bool EveryUnitIsACharacter(QStringView text)
{
    const char16_t *units = text.utf16();
    const qsizetype size = text.size();
    if (AllCommon(units, size))
        return true;
    return std::all_of(units, units + size, [](char16_t u) { return Common(u) || StandsAlone(u); });
}

qsizetype SplitCharacters(QStringView text, qsizetype keep, std::vector<qsizetype> &bounds)
{
    bounds.clear();
    bounds.push_back(0);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
        // The toolkit's finder can put a boundary inside a surrogate pair (after U+0A0A, before an
        // emoji): half a character is never one, so such a boundary is passed over.
        if (at < text.size() && text[at].isLowSurrogate() && text[at - 1].isHighSurrogate())
            continue;
        if (++count <= keep)
            bounds.push_back(at);
    }
    return count;
}

qsizetype CharacterCount(QStringView text)
{
    if (EveryUnitIsACharacter(text))
        return text.size();
    std::vector<qsizetype> bounds;
    return SplitCharacters(text, 0, bounds);
}

} // namespace tintwell
