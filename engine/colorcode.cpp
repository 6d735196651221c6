#include "colorcode.h"

#include "failure.h"

using namespace Qt::StringLiterals;

namespace tintwell {

namespace {

constexpr char16_t HexDigits[] = u"0123456789ABCDEF";

// -1 for anything that is not a hexadecimal digit.
int DigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

QString ColorCode(Color color)
{
    // Only the 24 colour bits make the code; anything above them is not part of a colour.
    const Color value = color & 0xFFFFFFu;
    QString code(6, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(code.data());
    for (int i = 0; i < 6; ++i)
        out[i] = HexDigits[(value >> (4 * (5 - i))) & 0xF];
    return code;
}

QString HexPair(int value)
{
    if (value < 0 || value > 255)
        throw Failure{FailureNumber::Overflow, u"颜色数值超出范围：%1 不在 0 到 255 之间。"_s.arg(value)};
    const char16_t pair[2] = {HexDigits[value >> 4], HexDigits[value & 0xF]};
    return QString(reinterpret_cast<const QChar *>(pair), 2);
}

int HexPairValue(QStringView pair)
{
    const int first = pair.size() == 2 ? DigitValue(pair.front()) : -1;
    const int last = pair.size() == 2 ? DigitValue(pair.back()) : -1;
    if (first < 0 || last < 0)
        throw Failure{FailureNumber::TypeMismatch,
                      u"颜色代码无效：“%1”不是两位十六进制数。"_s.arg(pair.toString())};
    return 16 * first + last;
}

} // namespace tintwell
