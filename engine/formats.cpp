/*
 * Answers from FormatTable alone, with a dialect's place as its index and a name found by
 * scanning.
 */
#include "formats.h"

#include <QCoreApplication>

namespace tintwell {

QString DialectName(Dialect dialect)
{
    return QString::fromUtf16(FormatOf(dialect).name);
}

std::optional<Dialect> DialectFromName(QStringView name)
{
    for (const Format &format : FormatTable)
        if (name.compare(QStringView(format.name), Qt::CaseInsensitive) == 0)
            return format.dialect;
    return std::nullopt;
}

QString FormatTitle(Dialect dialect)
{
    const Format &format = FormatOf(dialect);
    // The context must match the table's QT_TRANSLATE_NOOP, or the lookup finds nothing and the
    // source title shows.
    return format.titleTranslated ? QCoreApplication::translate("tintwell::Formats", format.title)
                                  : QString::fromUtf8(format.title);
}

QString FormatFitTitle(Dialect dialect)
{
    const Format &format = FormatOf(dialect);
    // Only Gradient has its own short title, shown untranslated.
    return format.fitTitle ? QString::fromUtf8(format.fitTitle) : FormatTitle(dialect);
}

} // namespace tintwell
