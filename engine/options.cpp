#include "fade.h"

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

} // namespace tintwell
