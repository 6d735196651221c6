#pragma once

#include "fade.h"

namespace tintwell {

// The one record of the options that are not on the main window. Start-up gives it its first
// values, the options dialog's OK replaces all three fields, every run reads it.
OtherOptions &SharedOptions();

// The values start-up gives the record: size "4", no link, the default link target.
OtherOptions StartupOptions();

// The product page the main window's home picture opens (a build-time setting).
QString HomePageAddress();

} // namespace tintwell
