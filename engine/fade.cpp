#include "fade.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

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
    if (unit >= 0x20 && unit < 0x7F)
        return true;
    const auto *end = std::end(StandAloneRanges);
    const auto *range = std::lower_bound(std::begin(StandAloneRanges), end, unit,
                                         [](const UnitRange &r, char16_t u) { return r.last < u; });
    return range != end && range->first <= unit;
}

bool EveryUnitStandsAlone(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return StandsAlone(c.unicode()); });
}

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

constexpr char16_t HexDigits[] = u"0123456789ABCDEF";

Failure TooLong(qsizetype length)
{
    if (length > RampCapacity)
        return {FailureNumber::SubscriptOutOfRange,
                u"文字太长：每次最多为 %1 个字符生成渐变代码。"_s.arg(RampCapacity)};
    return {FailureNumber::SubscriptOutOfRange,
            u"渐变太长：这些颜色用在这段文字上需要超过 %1 个渐变位置，请缩短文字或减少颜色。"_s.arg(
                RampCapacity)};
}

// Appends a fixed piece of text; N counts the literal's terminating zero.
template <std::size_t N> inline char16_t *Put(char16_t *out, const char16_t (&literal)[N])
{
    std::memcpy(out, literal, (N - 1) * sizeof(char16_t));
    return out + (N - 1);
}

inline char16_t *Put(char16_t *out, QStringView text)
{
    std::memcpy(out, text.utf16(), std::size_t(text.size()) * sizeof(char16_t));
    return out + text.size();
}

constexpr char16_t FontOpen[] = u"<font color=";
constexpr char16_t SizePart[] = u" size=";
constexpr char16_t LinkOpen[] = u"<a href=\"";
constexpr char16_t LinkClose[] = u"</a>";
constexpr qsizetype Len(const auto &literal)
{
    return qsizetype(std::size(literal) - 1);
}

// Wave tags by position: raised, back to the base line, lowered, back to the base line.
constexpr QStringView WaveTags[4] = {u"<sup>", u"</sup>", u"<sub>", u"</sub>"};

} // namespace

bool IsNumericText(QStringView text)
{
    const auto isBlank = [](QChar c) {
        return c == u' ' || c == u'\t';
    };
    const auto isDigit = [](QChar c) {
        return c >= u'0' && c <= u'9';
    };
    qsizetype i = 0;
    qsizetype end = text.size();
    while (i < end && isBlank(text[i]))
        ++i;
    while (end > i && isBlank(text[end - 1]))
        --end;
    if (i < end && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    for (; i < end && isDigit(text[i]); ++i)
        ++digits;
    if (i < end && text[i] == u'.')
        for (++i; i < end && isDigit(text[i]); ++i)
            ++digits;
    if (digits == 0)
        return false;
    if (i < end && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < end && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        const qsizetype exponentStart = i;
        while (i < end && isDigit(text[i]))
            ++i;
        if (i == exponentStart)
            return false;
    }
    return i == end;
}

QString FontSizeField(const QString &typed)
{
    return IsNumericText(typed) ? typed : u"4"_s;
}

qsizetype CharacterCount(QStringView text)
{
    if (EveryUnitStandsAlone(text))
        return text.size();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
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
        const QString code = ColorCode(slot.color);
        std::copy_n(code.utf16(), 6, m_stopCodes[++m_stopCount].begin());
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
    for (Color color : stops) {
        const QString code = ColorCode(color);
        std::copy_n(code.utf16(), 6, m_stopCodes[++m_stopCount].begin());
    }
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
    splitCharacters(text);
    rampPhase(m_length);
    markupPhase(text, switches, options, output);
}

void FadeEngine::splitCharacters(QStringView text)
{
    m_bounds.clear();
    m_unitPerCharacter = EveryUnitStandsAlone(text);
    if (m_unitPerCharacter) {
        m_length = text.size();
        return;
    }
    // Only the first RampCapacity + 1 characters can reach the markup; the rest are only counted.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    m_bounds.push_back(0);
    qsizetype count = 0;
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
        if (++count <= RampCapacity + 1)
            m_bounds.push_back(at);
    }
    m_length = count;
}

void FadeEngine::rampPhase(qsizetype length)
{
    const int segments = m_stopCount - 1;
    m_segmentLength = RoundedQuotient(length, segments);

    for (int k = 1; k <= segments; ++k) {
        const QStringView from(m_stopCodes[k].data(), 6);
        const QStringView to(m_stopCodes[k + 1].data(), 6);
        // Red is the last pair of a code, green the middle one, blue the first.
        qsizetype red = m_red.fill;
        fillSegment(m_red, red, from.sliced(4, 2), to.sliced(4, 2));
        m_red.fill = int(red);
        qsizetype green = m_green.fill;
        fillSegment(m_green, green, from.sliced(2, 2), to.sliced(2, 2));
        m_green.fill = int(green);
        qsizetype blue = m_blue.fill;
        fillSegment(m_blue, blue, from.sliced(0, 2), to.sliced(0, 2));
        m_blue.fill = int(blue);
    }

    // Positions past a ramp's last entry keep its last colour.
    for (Ramp *ramp : {&m_red, &m_green, &m_blue})
        std::fill(ramp->entries.begin() + ramp->fill + 1, ramp->entries.end(), ramp->entries[ramp->fill]);
}

// One channel of one segment. Each channel steps on its own whole-number step and keeps its own
// count, so the channels drift apart from each other and from the segment boundaries.
void FadeEngine::fillSegment(Ramp &ramp, qsizetype &count, QStringView from, QStringView to)
{
    const int a = HexPairValue(from);
    const int b = HexPairValue(to);
    if (m_segmentLength == 0) {
        // Zero divided by zero (equal values) fails as the division by zero it also is.
        throw Failure{FailureNumber::DivisionByZero,
                      m_length == 0
                          ? u"没有文字：请先输入要生成渐变代码的文字。"_s
                          : u"文字太短：使用 %1 种渐变颜色时，文字至少要有 %2 个字。"_s.arg(m_stopCount)
                                .arg((m_stopCount - 1) / 2 + 1)};
    }
    const qsizetype step = RoundedQuotient(b - a, m_segmentLength);

    if (step == 0) {
        // A change of at most half a unit per character: the next stop's pair at once, as written
        // in its code.
        const std::array<char16_t, 2> pair = {to[0].unicode(), to[1].unicode()};
        const qsizetype last = count + m_segmentLength;
        const qsizetype written = std::min<qsizetype>(last, RampCapacity);
        std::fill(ramp.entries.begin() + count + 1, ramp.entries.begin() + written + 1, pair);
        if (last > RampCapacity)
            throw TooLong(m_length);
        count = last;
        return;
    }

    // v runs from a towards b, both ends included, as long as it does not pass b.
    const qsizetype entries = (b - a) / step + 1;
    qsizetype v = a;
    for (qsizetype i = 0; i < entries; ++i, v += step) {
        if (++count > RampCapacity)
            throw TooLong(m_length);
        ramp.entries[count] = {HexDigits[v >> 4], HexDigits[v & 0xF]};
    }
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

    const auto character = [&](qsizetype l) -> QStringView { // 1-based
        if (m_unitPerCharacter)
            return text.sliced(l - 1, 1);
        return text.sliced(m_bounds[l - 1], m_bounds[l] - m_bounds[l - 1]);
    };

    qsizetype size = pieces * (Len(FontOpen) + 6 + 1);
    if (pieces > 0)
        size += Len(SizePart) + options.fontSize.size();
    size += m_unitPerCharacter ? pieces : m_bounds[pieces];
    if (switches.wave)
        for (qsizetype l = 0; l < pieces; ++l)
            size += WaveTags[l % 4].size();
    if (fits) {
        size += (switches.underline + switches.italic + switches.bold) * 7;
        if (link)
            size += Len(LinkOpen) + options.target.size() + 2 + Len(LinkClose);
    }

    const qsizetype start = output.size();
    output.resize(start + size);
    char16_t *out = reinterpret_cast<char16_t *>(output.data()) + start;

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
    for (qsizetype l = 1; l <= pieces; ++l) {
        out = Put(out, FontOpen);
        std::memcpy(out, m_red.entries[l].data(), 4);
        std::memcpy(out + 2, m_green.entries[l].data(), 4);
        std::memcpy(out + 4, m_blue.entries[l].data(), 4);
        out += 6;
        if (l == 1)
            out = Put(Put(out, SizePart), options.fontSize);
        *out++ = u'>';
        if (switches.wave)
            out = Put(out, WaveTags[(l - 1) % 4]);
        out = Put(out, character(l));
    }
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
    Q_ASSERT(out == reinterpret_cast<char16_t *>(output.data()) + output.size());
}

} // namespace tintwell
