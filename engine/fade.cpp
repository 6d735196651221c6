#include "fade.h"

#include "characters.h"
#include "oklab.h"
#include "pieces.h"
#include "writing.h"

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

// The whole-number step of one channel over a segment: the difference of its ends (at most 255
// either way) over the segment's length, rounded half to even, as RoundedQuotient gives it. Past
// 510 characters that is at most a half, so 0; below, both fit 32 bits, whose division costs a
// fraction of the 64-bit one, and a run divides three times a segment.
int ChannelStep(int difference, qsizetype segmentLength)
{
    if (segmentLength > 2 * 255)
        return 0;
    const unsigned den = unsigned(segmentLength);
    const unsigned magnitude = unsigned(difference < 0 ? -difference : difference);
    unsigned quotient = magnitude / den;
    const unsigned twiceRemainder = 2 * (magnitude % den);
    if (twiceRemainder > den || (twiceRemainder == den && quotient % 2 != 0))
        ++quotient;
    return difference < 0 ? -int(quotient) : int(quotient);
}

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

constexpr char16_t FontOpen[] = u"<font color=";
constexpr char16_t SizePart[] = u" size=";
constexpr char16_t LinkOpen[] = u"<a href=\"";
constexpr char16_t LinkClose[] = u"</a>";
// Wave tags by position: raised, back to the base line, lowered, back to the base line.
constexpr QStringView WaveTags[4] = {u"<sup>", u"</sup>", u"<sub>", u"</sub>"};
constexpr qsizetype WaveCycle = 5 + 6 + 5 + 6;
constexpr qsizetype WavePartial[4] = {0, 5, 11, 16}; // the first n tags of a cycle

} // namespace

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

QString Ramp::entry(int position) const
{
    char16_t units[2];
    std::memcpy(units, &entries[position], sizeof units);
    return QString(reinterpret_cast<const QChar *>(units), 2);
}

QString StopCodeTable::code(int index) const
{
    if (index < 1 || index >= int(codes.size()))
        return {};
    return QString(reinterpret_cast<const QChar *>(codes[index].data()), 6);
}

QList<Color> ChosenStops(const SlotRow &row)
{
    QList<Color> stops;
    for (const ColorSlot &slot : row)
        if (slot.chosen())
            stops.append(slot.color);
    return stops;
}

void FadeEngine::resetTables()
{
    m_tables.RedRamp.fill = 0;
    m_tables.GreenRamp.fill = 0;
    m_tables.BlueRamp.fill = 0;
    m_tables.StopCodes.count = 0;
}

RunOutcome FadeEngine::BuildFadeMarkup(const SlotRow &row, QStringView text, const StyleSwitches &switches,
                                       const OtherOptions &options, QString &output, Mixing mixing)
{
    resetTables();
    StopCodeTable &stops = m_tables.StopCodes;
    // Slots left empty are skipped; the chosen ones become the stops in slot order.
    for (const ColorSlot &slot : row) {
        if (!slot.chosen())
            continue;
        WriteColorCode(slot.color, stops.codes[++stops.count].data());
    }
    if (stops.count < 2)
        return RunOutcome::TooFewColours;
    run(text, switches, options, mixing, Dialect::Font, output);
    return RunOutcome::Completed;
}

RunOutcome FadeEngine::BuildFromStops(std::span<const Color> colors, QStringView text,
                                      const StyleSwitches &switches, const OtherOptions &options,
                                      QString &output, Mixing mixing, Dialect dialect)
{
    resetTables();
    if (colors.size() < 2)
        return RunOutcome::TooFewColours;
    if (colors.size() > std::size_t(SlotCount))
        throw Failure{FailureNumber::SubscriptOutOfRange,
                      u"颜色太多：最多使用 %1 种渐变颜色。"_s.arg(SlotCount)};
    StopCodeTable &stops = m_tables.StopCodes;
    for (Color color : colors)
        WriteColorCode(color, stops.codes[++stops.count].data());
    run(text, switches, options, mixing, dialect, output);
    return RunOutcome::Completed;
}

void FadeEngine::run(QStringView text, const StyleSwitches &switches, const OtherOptions &options,
                     Mixing mixing, Dialect dialect, QString &output)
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

    if (mixing == Mixing::Oklab)
        oklabPhase(m_length);
    else
        rampPhase(m_length);

    if (dialect == Dialect::Font) {
        markupPhase(text, switches, options, output);
        return;
    }
    const RunView view{m_tables.RedRamp.entries.data(),
                       m_tables.GreenRamp.entries.data(),
                       m_tables.BlueRamp.entries.data(),
                       text.utf16(),
                       m_unitPerCharacter ? nullptr : m_bounds.data(),
                       std::min<qsizetype>(m_length, RampCapacity),
                       m_length <= RampCapacity};
    WriteDialect(dialect, view, switches, options, output);
    if (!view.complete)
        throw TooLong(m_length);
}

void FadeEngine::rampPhase(qsizetype length)
{
    const StopCodeTable &stops = m_tables.StopCodes;
    const int segments = stops.count - 1;
    m_tables.SegmentLength = RoundedQuotient(length, segments);

    for (int k = 1; k <= segments; ++k) {
        const QStringView from(stops.codes[k].data(), 6);
        const QStringView to(stops.codes[k + 1].data(), 6);
        // Red is the last pair of a code, green the middle one, blue the first. Each channel keeps
        // its own count, and stores it only when its segment is complete.
        for (auto [ramp, at] : {std::pair{&m_tables.RedRamp, 4}, std::pair{&m_tables.GreenRamp, 2},
                                std::pair{&m_tables.BlueRamp, 0}}) {
            int count = ramp->fill;
            fillSegment(*ramp, count, from.sliced(at, 2), to.sliced(at, 2));
            ramp->fill = count;
        }
    }

    // Positions past a ramp's last entry keep its last colour.
    for (Ramp *ramp : {&m_tables.RedRamp, &m_tables.GreenRamp, &m_tables.BlueRamp})
        FillEntries(*ramp, ramp->fill + 1, RampCapacity, ramp->entries[ramp->fill]);
}

// One channel of one segment. Each channel steps on its own whole-number step and keeps its own
// count, so the channels drift apart from each other and from the segment boundaries.
void FadeEngine::fillSegment(Ramp &ramp, int &count, QStringView from, QStringView to)
{
    const int a = HexPairValue(from);
    const int b = HexPairValue(to);
    const qsizetype segmentLength = m_tables.SegmentLength;
    // Zero divided by zero (an empty text with equal values) fails as the division by zero it
    // also is.
    if (segmentLength == 0)
        throw TooShort(m_length, m_tables.StopCodes.count);
    const int step = ChannelStep(b - a, segmentLength);

    if (step == 0) {
        // A change of at most half a unit per character: the next stop's pair at once, as written
        // in its code.
        const quint32 pair = PairWord(to[0].unicode(), to[1].unicode());
        const qsizetype last = count + segmentLength;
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
        for (int v = a; count < RampCapacity; v += step)
            ramp.entries[++count] = HexPairWords[v];
        throw TooLong(m_length);
    }
    StepEntries(ramp.entries.data() + count + 1, entries, a, step);
    count += entries;
}

// OKLab mixing: character i of L (from 0) sits at t = i * (n - 1) / (L - 1) along the stops, and
// takes the straight mix of stops k = min(floor(t), n - 2) and k + 1 at t - k. Each character's
// colour goes straight into the three ramps, which the writers read as after the ramp phase.
void FadeEngine::oklabPhase(qsizetype length)
{
    const StopCodeTable &stops = m_tables.StopCodes;
    m_tables.SegmentLength = 0;
    if (length == 0)
        throw TooShort(length, stops.count);
    if (length > RampCapacity)
        throw TooLong(length);

    std::array<oklab::Lab, SlotCount> labs;
    for (int k = 0; k < stops.count; ++k) {
        const QStringView code(stops.codes[k + 1].data(), 6);
        labs[k] = oklab::FromSrgb(HexPairValue(code.sliced(4, 2)), HexPairValue(code.sliced(2, 2)),
                                  HexPairValue(code.sliced(0, 2)));
    }
    oklab::MixInto(std::span(labs.data(), std::size_t(stops.count)), int(length),
                   m_tables.RedRamp.entries.data() + 1, m_tables.GreenRamp.entries.data() + 1,
                   m_tables.BlueRamp.entries.data() + 1);
    for (Ramp *ramp : {&m_tables.RedRamp, &m_tables.GreenRamp, &m_tables.BlueRamp})
        ramp->fill = int(length);
}

void FadeEngine::markupPhase(QStringView text, const StyleSwitches &switches, const OtherOptions &options,
                             QString &output)
{
    const Ramp &red = m_tables.RedRamp;
    const Ramp &green = m_tables.GreenRamp;
    const Ramp &blue = m_tables.BlueRamp;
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
        for (const Ramp *ramp : {&red, &green, &blue}) {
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
        const PieceSource source{red.entries.data(), green.entries.data(), blue.entries.data(), text.utf16()};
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

QString FadeText(const FadeInputs &inputs, Dialect dialect)
{
    FadeEngine engine;
    QString text;
    engine.BuildFromStops(inputs.stops, inputs.text, inputs.switches, inputs.options, text, inputs.mixing,
                          dialect);
    return text;
}

namespace {
constexpr std::array<const char16_t *, 7> DialectNames = {u"font",   u"html", u"bbcode", u"minimessage",
                                                          u"legacy", u"ansi", u"json"};
constexpr std::array<const char16_t *, 2> MixingNames = {u"srgb", u"oklab"};
} // namespace

QString DialectName(Dialect dialect)
{
    return QString::fromUtf16(DialectNames[std::size_t(dialect)]);
}

std::optional<Dialect> DialectFromName(QStringView name)
{
    for (Dialect dialect : AllDialects)
        if (name.compare(QStringView(DialectNames[std::size_t(dialect)]), Qt::CaseInsensitive) == 0)
            return dialect;
    return std::nullopt;
}

QString MixingName(Mixing mixing)
{
    return QString::fromUtf16(MixingNames[std::size_t(mixing)]);
}

std::optional<Mixing> MixingFromName(QStringView name)
{
    for (Mixing mixing : {Mixing::Srgb, Mixing::Oklab})
        if (name.compare(QStringView(MixingNames[std::size_t(mixing)]), Qt::CaseInsensitive) == 0)
            return mixing;
    return std::nullopt;
}

} // namespace tintwell
