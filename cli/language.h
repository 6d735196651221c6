#pragma once

// The language of the engine's failure reasons on the command line. The command line's own
// messages are English; the reasons follow the locale: Chinese, the words they are written in,
// under a Chinese locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG as the C library reads them),
// English under every other, C and POSIX included.

#include <QStringList>

#include <memory>

class QCoreApplication;
class QTranslator;

namespace tintwell::cli {

// True when the first of the locale's interface languages is Chinese.
bool SpeaksChinese(const QStringList &uiLanguages);

// Holds what translating the reasons needs for as long as it lives: nothing under a Chinese locale;
// otherwise the application object that translation goes through, and the English words carried in
// the program.
class ReasonLanguage
{
public:
    ReasonLanguage(int &argc, char **argv);
    ~ReasonLanguage();

private:
    std::unique_ptr<QCoreApplication> m_application;
    std::unique_ptr<QTranslator> m_english;
};

} // namespace tintwell::cli
