#pragma once

// The interface's language: chosen from the desktop's at start-up and installed before the first
// window.

#include <QStringList>

namespace tintwell {

// The window program speaks Simplified Chinese, its own language, or English.
enum class InterfaceLanguage { Chinese, English };

// Chinese when the desktop's first interface language (QLocale::uiLanguages: LANGUAGE, then LC_ALL,
// LC_MESSAGES, LANG) is any Chinese, or when none is set (C or POSIX); English for every other.
InterfaceLanguage ChooseInterfaceLanguage(const QStringList &uiLanguages);
// The same, for this desktop.
InterfaceLanguage DesktopInterfaceLanguage();

// Puts the interface into `language` for every window built from now on. Chinese needs nothing of
// ours (the texts are written in it) and takes the toolkit's own Chinese words (a text box's
// context menu: 撤销, 复制, 全选 ...) where the system has Qt's translations
// (qt6-translations-l10n); English takes our translation, carried in the program, and the
// toolkit's own English. False when a translation it needs could not be loaded: the interface then
// stays as far as it got (Chinese texts, or the toolkit in English).
bool UseInterfaceLanguage(InterfaceLanguage language);

// Whether the interface speaks other words than the ones written in the code (Chinese).
bool InterfaceTranslated();

// The toolkit's own words in Chinese (part of UseInterfaceLanguage(Chinese)).
bool UseChineseToolkitWords();

} // namespace tintwell
