#pragma once

#include <QString>

namespace tintwell {

// The product page the main window's home picture opens (a build-time setting).
QString HomePageAddress();

} // namespace tintwell
