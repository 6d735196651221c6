#include "fade.h"

#include "characters.h"
#include "pieces.h"

#include <algorithm>
#include <bit>
#include <cstring>

using namespace Qt::StringLiterals;

namespace tintwell {

namespace {

// Half-to-even rounding of num / den for den > 0: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -127.5 -> -128.
qsizetype RoundedQuotient(qsizetype num, qsizetype den)
{
    const qsizetype magnitude = num < 0 ? -num : num;
    qsizetype quotient = magnitude / den;
    const qsizetype twiceRemainder = 2 * (magnitude % den);
    if (twiceRemainder > den || (twiceRemainder == den && quotient % 2 != 0))
        ++quotient;
    return num < 0 ? -quotient : quotient;
}

// The ramp entry of every channel value: its two capital hex digits.
constexpr std::array<quint32, 256> HexPairWords = [] {
    constexpr char16_t digits[] = u"0123456789ABCDEF";
    std::array<quint32, 256> words{};
    for (int v = 0; v < 256; ++v)
        words[v] = PairWord(digits[v >> 4], digits[v & 0xF]);
    return words;
}();

// Sets entries first..last (inclusive) to one word, eight at a time where it can: the ramps are
// filled far more often than anything else of the run but the markup.
void FillEntries(Ramp &ramp, qsizetype first, qsizetype last, quint32 word)
{
    quint32 *entry = ramp.entries.data() + first;
    quint32 *const end = ramp.entries.data() + last + 1;
    for (; end - entry >= 8; entry += 8)
        for (int i = 0; i < 8; ++i)
            entry[i] = word;
    for (; entry < end; ++entry)
        *entry = word;
}

// Writes `count` entries for the values first, first + step, ... (all within 0..255).
void StepEntries(quint32 *entry, int count, int first, int step)
{
    int i = 0;
#if defined(__GNUC__)
    // Four at a time, the hex digits computed rather than looked up.
    using Lanes = qint32 __attribute__((vector_size(16)));
    const auto all = [](qint32 x) {
        return Lanes{x, x, x, x};
    };
    const Lanes nine = all(9), zero = all(u'0'), letterGap = all(u'A' - u'9' - 1), four = all(4),
                low4 = all(0xF);
    const auto digit = [&](Lanes x) {
        return x + zero + ((x > nine) & letterGap);
    };
    const Lanes advance = all(4 * step);
    Lanes v = {first, first + step, first + 2 * step, first + 3 * step};
    for (; i + 4 <= count; i += 4, v += advance) {
        const Lanes high = digit(v >> four);
        const Lanes low = digit(v & low4);
        const Lanes words =
            std::endian::native == std::endian::little ? high | (low << all(16)) : (high << all(16)) | low;
        std::memcpy(entry + i, &words, sizeof words);
    }
#endif
    for (; i < count; ++i)
        entry[i] = HexPairWords[first + i * step];
}

Failure TooLong(qsizetype length)
{
    if (length > RampCapacity)
        return {FailureNumber::SubscriptOutOfRange,
                u"文字太长：每次最多为 %1 个字符生成渐变代码。"_s.arg(RampCapacity)};
    return {FailureNumber::SubscriptOutOfRange,
            u"渐变太长：这些颜色用在这段文字上需要超过 %1 个渐变位置，请缩短文字或减少颜色。"_s.arg(
                RampCapacity)};
}

Failure TooShort(qsizetype length, int stops)
{
    if (length == 0)
        return {FailureNumber::DivisionByZero, u"没有文字：请先输入要生成渐变代码的文字。"_s};
    // Each of the stops - 1 segments needs more than half a character.
    return {FailureNumber::DivisionByZero,
            u"文字太短：使用 %1 种渐变颜色时，文字至少要有 %2 个字。"_s.arg(stops).arg((stops - 1) / 2 + 1)};
}

// Appends a fixed piece of text; N counts the literal's terminating zero.
template <std::size_t N> inline char16_t *Put(char16_t *out, const char16_t (&literal)[N])
{
    std::memcpy(out, literal, (N - 1) * sizeof(char16_t));
    return out + (N - 1);
}

inline char16_t *Put(char16_t *out, QStringView text)
{
    if (!text.isEmpty()) // an empty text may have no data at all
        std::memcpy(out, text.utf16(), std::size_t(text.size()) * sizeof(char16_t));
    return out + text.size();
}

constexpr char16_t FontOpen[] = u"<font color=";
constexpr char16_t SizePart[] = u" size=";
constexpr char16_t LinkOpen[] = u"<a href=\"";
constexpr char16_t LinkClose[] = u"</a>";
template <std::size_t N> constexpr qsizetype Len(const char16_t (&)[N])
{
    return qsizetype(N - 1);
}

// Wave tags by position: raised, back to the base line, lowered, back to the base line.
constexpr QStringView WaveTags[4] = {u"<sup>", u"</sup>", u"<sub>", u"</sub>"};
constexpr qsizetype WaveCycle = 5 + 6 + 5 + 6;
constexpr qsizetype WavePartial[4] = {0, 5, 11, 16}; // the first n tags of a cycle

} // namespace

QString Ramp::entry(int position) const
{
    char16_t units[2];
    std::memcpy(units, &entries[position], sizeof units);
    return QString(reinterpret_cast<const QChar *>(units), 2);
}

QString FadeEngine::stopCode(int index) const
{
    if (index < 1 || index >= int(m_stopCodes.size()))
        return {};
    return QString(reinterpret_cast<const QChar *>(m_stopCodes[index].data()), 6);
}

void FadeEngine::resetTables()
{
    m_red.fill = 0;
    m_green.fill = 0;
    m_blue.fill = 0;
    m_stopCount = 0;
}

RunOutcome FadeEngine::BuildFadeMarkup(const SlotRow &row, QStringView text, const StyleSwitches &switches,
                                       const OtherOptions &options, QString &output)
{
    resetTables();
    // Slots left empty are skipped; the chosen ones become the stops in slot order.
    for (const SlotValue &slot : row) {
        if (!slot.chosen())
            continue;
        WriteColorCode(slot.color, m_stopCodes[++m_stopCount].data());
    }
    if (m_stopCount < 2)
        return RunOutcome::TooFewColours;
    run(text, switches, options, output);
    return RunOutcome::Completed;
}

RunOutcome FadeEngine::BuildFromStops(std::span<const Color> stops, QStringView text,
                                      const StyleSwitches &switches, const OtherOptions &options,
                                      QString &output)
{
    resetTables();
    if (stops.size() < 2)
        return RunOutcome::TooFewColours;
    if (stops.size() > std::size_t(SlotCount))
        throw Failure{FailureNumber::SubscriptOutOfRange,
                      u"颜色太多：最多使用 %1 种渐变颜色。"_s.arg(SlotCount)};
    for (Color color : stops)
        WriteColorCode(color, m_stopCodes[++m_stopCount].data());
    run(text, switches, options, output);
    return RunOutcome::Completed;
}

void FadeEngine::run(QStringView text, const StyleSwitches &switches, const OtherOptions &options,
                     QString &output)
{
    // The output is about to be emptied; a text that lives in it must be read from a copy.
    QString ownCopy;
    const QChar *outputData = output.constData();
    if (!text.isEmpty() && !output.isEmpty() && text.data() >= outputData &&
        text.data() < outputData + output.size()) {
        ownCopy = text.toString();
        text = ownCopy;
    }

    output.resize(0); // keeps the buffer for the markup

    // Only the first RampCapacity + 1 characters can reach the markup; the rest are only counted.
    m_unitPerCharacter = EveryUnitIsACharacter(text);
    m_length = m_unitPerCharacter ? text.size() : SplitCharacters(text, RampCapacity + 1, m_bounds);

    rampPhase(m_length);
    markupPhase(text, switches, options, output);
}

void FadeEngine::rampPhase(qsizetype length)
{
    const int segments = m_stopCount - 1;
    m_segmentLength = RoundedQuotient(length, segments);

    for (int k = 1; k <= segments; ++k) {
        const QStringView from(m_stopCodes[k].data(), 6);
        const QStringView to(m_stopCodes[k + 1].data(), 6);
        // Red is the last pair of a code, green the middle one, blue the first. Each channel keeps
        // its own count, and stores it only when its segment is complete.
        for (auto [ramp, at] : {std::pair{&m_red, 4}, std::pair{&m_green, 2}, std::pair{&m_blue, 0}}) {
            int count = ramp->fill;
            fillSegment(*ramp, count, from.sliced(at, 2), to.sliced(at, 2));
            ramp->fill = count;
        }
    }

    // Positions past a ramp's last entry keep its last colour.
    for (Ramp *ramp : {&m_red, &m_green, &m_blue})
        FillEntries(*ramp, ramp->fill + 1, RampCapacity, ramp->entries[ramp->fill]);
}

// One channel of one segment. Each channel steps on its own whole-number step and keeps its own
// count, so the channels drift apart from each other and from the segment boundaries.
void FadeEngine::fillSegment(Ramp &ramp, int &count, QStringView from, QStringView to)
{
    const int a = HexPairValue(from);
    const int b = HexPairValue(to);
    // Zero divided by zero (an empty text with equal values) fails as the division by zero it
    // also is.
    if (m_segmentLength == 0)
        throw TooShort(m_length, m_stopCount);
    const qsizetype step = RoundedQuotient(b - a, m_segmentLength);

    if (step == 0) {
        // A change of at most half a unit per character: the next stop's pair at once, as written
        // in its code.
        const quint32 pair = PairWord(to[0].unicode(), to[1].unicode());
        const qsizetype last = count + m_segmentLength;
        const qsizetype written = std::min<qsizetype>(last, RampCapacity);
        FillEntries(ramp, count + 1, written, pair);
        if (last > RampCapacity)
            throw TooLong(m_length);
        count = int(last);
        return;
    }

    // v runs from a towards b, both ends included, as long as it does not pass b.
    const int entries = int((b - a) / step) + 1;
    if (count + entries > RampCapacity) {
        for (int v = a; count < RampCapacity; v += int(step))
            ramp.entries[++count] = HexPairWords[v];
        throw TooLong(m_length);
    }
    StepEntries(ramp.entries.data() + count + 1, entries, a, int(step));
    count += entries;
}

void FadeEngine::markupPhase(QStringView text, const StyleSwitches &switches, const OtherOptions &options,
                             QString &output)
{
    const qsizetype length = m_length;
    // Positions past the ramps' last entry have no colour: the pieces up to there are written,
    // then the run fails without wrapping them. Knowing that in advance lets the wrappers' opening
    // tags go straight to the front instead of being inserted afterwards.
    const bool fits = length <= RampCapacity;
    const qsizetype pieces = std::min<qsizetype>(length, RampCapacity);
    const bool link = options.hyperlink == 1;

    qsizetype size = pieces * (Len(FontOpen) + 6 + 1);
    if (pieces > 0)
        size += Len(SizePart) + options.fontSize.size();
    size += m_unitPerCharacter ? pieces : m_bounds[pieces];
    if (switches.wave)
        size += pieces / 4 * WaveCycle + WavePartial[pieces % 4];
    if (fits) {
        size += (switches.underline + switches.italic + switches.bold) * 7;
        if (link)
            size += Len(LinkOpen) + options.target.size() + 2 + Len(LinkClose);
    }

    output.resize(size + PieceOverrun);
    char16_t *out = reinterpret_cast<char16_t *>(output.data());

    if (fits) {
        if (link)
            out = Put(Put(Put(out, LinkOpen), options.target), u"\">");
        if (switches.bold)
            out = Put(out, u"<b>");
        if (switches.italic)
            out = Put(out, u"<i>");
        if (switches.underline)
            out = Put(out, u"<u>");
    }

    // The first piece, with the size, and every piece whose character is more than one code unit.
    const auto piece = [&](qsizetype l) {
        out = Put(out, FontOpen);
        for (const Ramp *ramp : {&m_red, &m_green, &m_blue}) {
            std::memcpy(out, &ramp->entries[l], 4);
            out += 2;
        }
        if (l == 1)
            out = Put(Put(out, SizePart), options.fontSize);
        *out++ = u'>';
        if (switches.wave)
            out = Put(out, WaveTags[(l - 1) % 4]);
        if (m_unitPerCharacter)
            *out++ = text[l - 1].unicode();
        else
            out = Put(out, text.sliced(m_bounds[l - 1], m_bounds[l] - m_bounds[l - 1]));
    };
    if (pieces > 0)
        piece(1);
    if (m_unitPerCharacter) {
        const PieceSource source{m_red.entries.data(), m_green.entries.data(), m_blue.entries.data(),
                                 text.utf16()};
        out = WriteQuickPieces(out, source, 2, pieces, switches.wave);
    } else {
        for (qsizetype l = 2; l <= pieces; ++l)
            piece(l);
    }

    output.resize(size); // drops the room left after the last piece; the buffer stays where it is
    if (!fits)
        throw TooLong(length);
    if (switches.underline)
        out = Put(out, u"</u>");
    if (switches.italic)
        out = Put(out, u"</i>");
    if (switches.bold)
        out = Put(out, u"</b>");
    if (link)
        out = Put(out, LinkClose);
    Q_ASSERT(out == reinterpret_cast<char16_t *>(output.data()) + size);
}

} // namespace tintwell
