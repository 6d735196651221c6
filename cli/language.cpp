#include "language.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace tintwell::cli {

bool SpeaksChinese(const QStringList &uiLanguages)
{
    return uiLanguages.value(0).startsWith(u"zh"_s, Qt::CaseInsensitive);
}

ReasonLanguage::ReasonLanguage(int &argc, char **argv)
{
    if (SpeaksChinese(QLocale::system().uiLanguages()))
        return;
    m_application = std::make_unique<QCoreApplication>(argc, argv);
    m_english = std::make_unique<QTranslator>();
    // Built into the program; a failure leaves the reasons in Chinese rather than stopping a run.
    if (m_english->load(u":/translations/tintwell_en.qm"_s))
        QCoreApplication::installTranslator(m_english.get());
}

ReasonLanguage::~ReasonLanguage()
{
    if (m_english)
        QCoreApplication::removeTranslator(m_english.get());
}

} // namespace tintwell::cli
