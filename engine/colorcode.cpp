/*
 * Writes colours and channel values as capital hex digits, both from one digit table, and throws
 * Failure for a channel value or a digit pair that does not fit. ColorCode goes through
 * WriteColorCode, which fills six units the caller owns and adds no terminator.
 */
#include "colorcode.h"

#include "failure.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace tintwell {

namespace {

constexpr char16_t HexDigits[] = u"0123456789ABCDEF";

} // namespace

void WriteColorCode(Color color, char16_t *code)
{
    // Only the 24 colour bits make the code; anything above them is not part of a colour.
    const Color value = color & 0xFFFFFFu;
    // Highest four bits first, so blue leads: red F0, green E8, blue D8 is stored as 0xD8E8F0 and
    // comes out as "D8E8F0".
    for (int i = 0; i < 6; ++i)
        code[i] = HexDigits[(value >> (4 * (5 - i))) & 0xF];
}

QString ColorCode(Color color)
{
    char16_t code[6];
    WriteColorCode(color, code);
    return QString(reinterpret_cast<const QChar *>(code), 6);
}

QString HexPair(int value)
{
    // Keeps both table indexes below within 0..15; 256 would give 16 for the first.
    if (value < 0 || value > 255)
        throw Failure{
            FailureNumber::OutOfRange,
            QCoreApplication::translate("tintwell::Failure", "颜色数值超出范围：%1 不在 0 到 255 之间。")
                .arg(value)};
    const char16_t pair[2] = {HexDigits[value >> 4], HexDigits[value & 0xF]};
    return QString(reinterpret_cast<const QChar *>(pair), 2);
}

namespace detail {
void ThrowNotAHexPair(QStringView pair)
{
    throw Failure{FailureNumber::NotANumber,
                  QCoreApplication::translate("tintwell::Failure", "颜色代码无效：“%1”不是两位十六进制数。")
                      .arg(pair.toString())};
}
} // namespace detail

} // namespace tintwell
