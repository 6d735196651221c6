#include "look.h"

#include <QWidget>

using namespace Qt::StringLiterals;

namespace tintwell {

QFont LabelFont(qreal pointSize, bool bold)
{
    QFont font;
    font.setFamilies({u"MS Sans Serif"_s, u"Noto Sans CJK SC"_s, u"WenQuanYi Micro Hei"_s, u"sans-serif"_s});
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

void PaintAtCreation(QWidget *widget, ColorProperty property, Role role)
{
    ApplyColor(widget, property, DefaultRoleColor(role));
}

void PaintAsFreshTextBox(QWidget *box)
{
    ApplyColor(box, ColorProperty::BackColor, ToQColor(FreshBoxColor));
    PaintAtCreation(box, ColorProperty::ForeColor, Role::TextBoxText);
}

} // namespace tintwell
