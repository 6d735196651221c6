#include "paintmap.h"

#include <QWidget>

namespace tintwell {
std::span<const PaintRule> PaintMap() { return {}; }
void ApplyColor(QWidget *, ColorProperty, const QColor &) {}
void ApplyTheme(const std::function<QWidget *(QStringView)> &) {}
} // namespace tintwell
