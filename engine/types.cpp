#include "types.h"

#include "words.h"

namespace tintwell {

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

QString Ramp::entry(int position) const
{
    return WordText(entries[position]);
}

QString StopCodeTable::code(int index) const
{
    if (index < 1 || index >= int(codes.size()))
        return {};
    return QString(reinterpret_cast<const QChar *>(codes[index].data()), 6);
}

} // namespace tintwell
