#pragma once

// The address the main window's home picture opens.

#include <QString>

namespace tintwell {

// What the main window's home picture opens: the web address the build names (TINTWELL_HOME_PAGE),
// or by default the program's own about page, installed beside it, as a file: address. Empty when
// neither exists.
QString HomePageAddress();

// Where the about page lies: <program folder>/../share/tintwell/about.html (the build tree and an
// installed copy alike), else in the system's data folders; empty when it is nowhere. An English
// interface opens about.en.html, found the same way, and the Chinese page where that is missing.
QString AboutPagePath();

} // namespace tintwell
