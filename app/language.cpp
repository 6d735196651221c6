#include "language.h"

#include "state.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace tintwell {

bool UseChineseToolkitWords()
{
    QPointer<QTranslator> &installed = State().session.toolkitWords;
    if (installed)
        return true;
    auto *words = new QTranslator(QCoreApplication::instance());
    if (!words->load(QLocale(QLocale::Chinese, QLocale::China), u"qtbase"_s, u"_"_s,
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete words;
        return false;
    }
    QCoreApplication::installTranslator(words);
    installed = words;
    return true;
}

} // namespace tintwell
