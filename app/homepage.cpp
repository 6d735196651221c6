#include "homepage.h"

namespace tintwell {

QString HomePageAddress()
{
    return QStringLiteral(TINTWELL_HOME_PAGE);
}

} // namespace tintwell
