#include "focusmark.h"

#include "keyboard.h"
#include "theme.h"

#include <QColor>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tintwell {

namespace {

// Relative luminance, for telling how well two colours stand apart.
double Luminance(const QColor &color)
{
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

double Contrast(const QColor &a, const QColor &b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

bool ShowsFocusMark(const QWidget *control)
{
    return control->hasFocus() && KeyboardInUse();
}

void DrawFocusMark(QPainter &painter, const QRect &box, const QColor &face)
{
    // Three to one is what a mark needs to be seen against what lies behind it.
    const QColor border = RoleQColor(Role::ButtonBorder);
    const QColor text = RoleQColor(Role::ProgramText);
    const QColor mark =
        Contrast(border, face) >= 3 || Contrast(border, face) >= Contrast(text, face) ? border : text;
    // Every other pixel along the edge, as the classic dotted focus rectangle: a pen's dash
    // pattern would not say where its first dot falls.
    const QRect edge = box.normalized();
    const auto dot = [&](int x, int y) {
        if ((x + y) % 2 == 0)
            painter.fillRect(x, y, 1, 1, mark);
    };
    for (int x = edge.left(); x <= edge.right(); ++x) {
        dot(x, edge.top());
        dot(x, edge.bottom());
    }
    for (int y = edge.top() + 1; y < edge.bottom(); ++y) {
        dot(edge.left(), y);
        dot(edge.right(), y);
    }
}

} // namespace tintwell
