/*
 * Gives a run's choices their written names and reads them back, measures text in the chosen unit,
 * and turns stored UTF-16 units into strings. Both directions of naming share one table per enum,
 * indexed by the enumerator's value.
 */
#include "types.h"

#include "words.h"

namespace tintwell {

namespace {
// Each table must keep its enum's order, or names would be written and read as the wrong choice.
constexpr std::array<const char16_t *, 5> MixingNames = {u"srgb", u"oklab", u"linear", u"oklch", u"hsl"};
constexpr std::array<const char16_t *, 4> HuePathNames = {u"shorter", u"longer", u"increasing",
                                                          u"decreasing"};
constexpr std::array<const char16_t *, 3> LengthCountNames = {u"chars", u"utf16", u"bytes"};
} // namespace

QString MixingName(Mixing mixing)
{
    return QString::fromUtf16(MixingNames[std::size_t(mixing)]);
}

std::optional<Mixing> MixingFromName(QStringView name)
{
    for (Mixing mixing : AllMixings)
        if (name.compare(QStringView(MixingNames[std::size_t(mixing)]), Qt::CaseInsensitive) == 0)
            return mixing;
    return std::nullopt;
}

QString HuePathName(HuePath path)
{
    return QString::fromUtf16(HuePathNames[std::size_t(path)]);
}

std::optional<HuePath> HuePathFromName(QStringView name)
{
    for (HuePath path : AllHuePaths)
        if (name.compare(QStringView(HuePathNames[std::size_t(path)]), Qt::CaseInsensitive) == 0)
            return path;
    return std::nullopt;
}

QString LengthCountName(LengthCount count)
{
    return QString::fromUtf16(LengthCountNames[std::size_t(count)]);
}

std::optional<LengthCount> LengthCountFromName(QStringView name)
{
    // The index found is itself the enumerator's value.
    for (std::size_t i = 0; i < LengthCountNames.size(); ++i)
        if (name.compare(QStringView(LengthCountNames[i]), Qt::CaseInsensitive) == 0)
            return LengthCount(i);
    return std::nullopt;
}

// For "Aé中😀" this gives 4 code points, 5 UTF-16 units and 1 + 2 + 3 + 4 = 10 bytes.
qsizetype CountLength(QStringView text, LengthCount count)
{
    if (count == LengthCount::Utf16)
        return text.size();
    qsizetype length = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = text[i].unicode();
        const bool pair = QChar::isHighSurrogate(u) && i + 1 < size && text[i + 1].isLowSurrogate();
        if (count == LengthCount::Chars)
            length += 1;
        else
            length += u < 0x80 ? 1 : u < 0x800 ? 2 : pair ? 4 : QChar::isSurrogate(u) ? 1 : 3;
        // Steps over the low half of a pair, already counted with its high half.
        i += pair;
    }
    return length;
}

QString Ramp::entry(int position) const
{
    // The position is not checked: it must lie within 0..RampCapacity.
    return WordText(entries[position]);
}

QString StopCodeTable::code(int index) const
{
    // Checked against the table's size, not `count`: an entry past `count` comes back as it
    // stands.
    if (index < 1 || index >= int(codes.size()))
        return {};
    // A code has no terminating zero, so its length is passed.
    return QString(reinterpret_cast<const QChar *>(codes[index].data()), 6);
}

} // namespace tintwell
