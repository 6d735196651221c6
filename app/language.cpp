/*
 * Switches the interface's language by installing and removing Qt translators. The session holds
 * one pointer for the program's words and one for the toolkit's; the first being set is also what
 * InterfaceTranslated() reports. Changing language removes the other translator before loading its
 * own.
 */
#include "language.h"

#include "state.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <functional>

using namespace Qt::StringLiterals;

namespace tintwell {

namespace {

// Loads a translation with `load` and installs it, kept in `installed`; at most once.
bool Install(QPointer<QTranslator> &installed, const std::function<bool(QTranslator &)> &load)
{
    if (installed)
        return true;
    auto *words = new QTranslator(QCoreApplication::instance());
    // A failed load leaves `installed` null, so a later call tries again.
    if (!load(*words)) {
        delete words;
        return false;
    }
    QCoreApplication::installTranslator(words);
    installed = words;
    return true;
}

void Remove(QPointer<QTranslator> &installed)
{
    if (QTranslator *words = installed) {
        QCoreApplication::removeTranslator(words);
        // The QPointer becomes null by itself on deletion, which lets Install() load afresh.
        delete words;
    }
}

} // namespace

InterfaceLanguage ChooseInterfaceLanguage(const QStringList &uiLanguages)
{
    // value(0) gives an empty string for an empty list. Only the first entry counts: zh-TW before
    // en gives Chinese, de before zh gives English.
    const QString first = uiLanguages.value(0);
    if (first.isEmpty() || first == u"C"_s || first == u"POSIX"_s ||
        first.startsWith(u"zh"_s, Qt::CaseInsensitive))
        return InterfaceLanguage::Chinese;
    return InterfaceLanguage::English;
}

InterfaceLanguage DesktopInterfaceLanguage()
{
    return ChooseInterfaceLanguage(QLocale::system().uiLanguages());
}

bool InterfaceTranslated()
{
    return !State().session.ownWords.isNull();
}

bool UseChineseToolkitWords()
{
    return Install(State().session.toolkitWords, [](QTranslator &words) {
        return words.load(QLocale(QLocale::Chinese, QLocale::China), u"qtbase"_s, u"_"_s,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    });
}

bool UseInterfaceLanguage(InterfaceLanguage language)
{
    Session &session = State().session;
    if (language == InterfaceLanguage::Chinese) {
        Remove(session.ownWords);
        return UseChineseToolkitWords();
    }
    Remove(session.toolkitWords);
    return Install(session.ownWords,
                   [](QTranslator &words) { return words.load(u":/translations/tintwell_en.qm"_s); });
}

} // namespace tintwell
