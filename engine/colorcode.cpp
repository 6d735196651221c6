#include "colorcode.h"

namespace tintwell {
QString ColorCode(Color) { return {}; }
QString HexPair(int) { return {}; }
int HexPairValue(QStringView) { return 0; }
} // namespace tintwell
