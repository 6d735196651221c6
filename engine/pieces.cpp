#include "pieces.h"

#include <cstring>

namespace tintwell {

namespace {

// A piece, unit by unit:
//   0..11  "<font color="    12..15 red and green pairs    16..17 blue pair    18 ">"
//   wave:  19..23 "<sup>" / "<sub>" then the character, or 19..24 "</sup>" / "</sub>" then it
//   plain: 19 the character
constexpr quint64 Font0 = FourUnits(u'<', u'f', u'o', u'n');
constexpr quint64 Font1 = FourUnits(u't', u' ', u'c', u'o');
constexpr quint64 Font2 = FourUnits(u'l', u'o', u'r', u'=');
constexpr quint64 WaveRest[4] = {FourUnits(u's', u'u', u'p', u'>'), FourUnits(u'/', u's', u'u', u'p'),
                                 FourUnits(u's', u'u', u'b', u'>'), FourUnits(u'/', u's', u'u', u'b')};
constexpr qsizetype WavePieceSize[4] = {25, 26, 25, 26};

inline void Store(char16_t *out, quint64 word)
{
    std::memcpy(out, &word, sizeof word);
}

// Units 24..27 of a wave piece: the character, or ">" and the character after a six-unit tag.
template <int Phase> constexpr quint64 WaveTail(char16_t character)
{
    return Phase % 2 ? PairWord(u'>', character) : PairWord(character, 0);
}

struct PieceWriter
{
    PieceSource in;

    void fontTag(char16_t *out, qsizetype l) const
    {
        Store(out, Font0);
        Store(out + 4, Font1);
        Store(out + 8, Font2);
        Store(out + 12, PairOfWords(in.red[l], in.green[l]));
    }
    char16_t *plain(char16_t *out, qsizetype l) const
    {
        fontTag(out, l);
        Store(out + 16, PairOfWords(in.blue[l], PairWord(u'>', in.units[l - 1])));
        return out + 20;
    }
    template <int Phase> char16_t *wave(char16_t *out, qsizetype l) const
    {
        fontTag(out, l);
        Store(out + 16, PairOfWords(in.blue[l], PairWord(u'>', u'<')));
        Store(out + 20, WaveRest[Phase]);
        Store(out + 24, WaveTail<Phase>(in.units[l - 1]));
        return out + WavePieceSize[Phase];
    }

    // The wave tags repeat every four positions; writing whole cycles makes each piece's tag and
    // size constants.
    char16_t *waves(char16_t *out, qsizetype from, qsizetype to) const
    {
        qsizetype l = from;
        const auto one = [&] {
            switch ((l - 1) & 3) {
            case 0:
                out = wave<0>(out, l);
                break;
            case 1:
                out = wave<1>(out, l);
                break;
            case 2:
                out = wave<2>(out, l);
                break;
            default:
                out = wave<3>(out, l);
                break;
            }
            ++l;
        };
        while (l <= to && ((l - 1) & 3) != 0)
            one();
        for (; l + 3 <= to; l += 4) {
            out = wave<0>(out, l);
            out = wave<1>(out, l + 1);
            out = wave<2>(out, l + 2);
            out = wave<3>(out, l + 3);
        }
        while (l <= to)
            one();
        return out;
    }
};

} // namespace

char16_t *WriteQuickPieces(char16_t *out, const PieceSource &source, qsizetype from, qsizetype to, bool wave)
{
    const PieceWriter writer{source}; // a copy, kept in registers: the stores may alias anything
    if (wave)
        return writer.waves(out, from, to);
    for (qsizetype l = from; l <= to; ++l)
        out = writer.plain(out, l);
    return out;
}

} // namespace tintwell
