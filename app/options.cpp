/*
 * Supplies the option record from fixed start-up values, shared program-wide through one static,
 * and the build-time home page address.
 */
#include "options.h"

namespace tintwell {

OtherOptions &SharedOptions()
{
    static OtherOptions options = StartupOptions();
    return options;
}

OtherOptions StartupOptions()
{
    return OtherOptions{QStringLiteral("4"), 0, QStringLiteral(TINTWELL_DEFAULT_LINK)};
}

QString HomePageAddress()
{
    return QStringLiteral(TINTWELL_HOME_PAGE);
}

} // namespace tintwell
