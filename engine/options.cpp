/*
 * Checks typed font sizes by scanning their characters directly, and works out the size a browser
 * makes of one. IsNumericText must use up the whole text, while BrowserFontSize stops at the first
 * character it cannot use, so "5.25" passes the first check and is 5 to the second.
 */
#include "options.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tintwell {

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
    // The count covers both sides of the point, so a lone sign or point is refused here.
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
    // Leftovers refuse the text, such as the 2 in "1 2".
    return i == end;
}

QString FontSizeField(const QString &typed)
{
    return IsNumericText(typed) ? typed : u"4"_s;
}

std::optional<int> BrowserFontSize(QStringView sizeText)
{
    qsizetype i = 0;
    const qsizetype end = sizeText.size();
    const auto blank = [](QChar c) {
        return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
    };
    while (i < end && blank(sizeText[i]))
        ++i;
    int sign = 0;
    if (i < end && (sizeText[i] == u'+' || sizeText[i] == u'-'))
        sign = sizeText[i++] == u'+' ? 1 : -1;
    const qsizetype digitsStart = i;
    int number = 0;
    // Held to 1000 after each digit, the number never passes 10009 before the cut, so a long run
    // of digits cannot overflow the int.
    for (; i < end && sizeText[i] >= u'0' && sizeText[i] <= u'9'; ++i)
        number = std::min(number * 10 + (sizeText[i].unicode() - u'0'), 1000); // far past 7 either way
    if (i == digitsStart)
        return std::nullopt;
    const int size = sign == 0 ? number : 3 + sign * number;
    return std::clamp(size, 1, 7);
}

} // namespace tintwell
