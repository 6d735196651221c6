/*
 * Sets up how controls look: their font, the colours they start with and the dimmed text they show
 * while disabled. The starting colours are applied once, but the dimming is kept up:
 * ShowDisabledLook hangs an event filter on the control, and each palette change makes it mix the
 * disabled text colours again from the active ones.
 */
#include "look.h"

#include <QEvent>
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

QColor DisabledTextColor(const QColor &text, const QColor &background)
{
    // Adding 1 before halving rounds a half up: text 0 on background 255 gives 256 / 2 = 128.
    // Alpha is not carried over.
    return QColor((text.red() + background.red() + 1) / 2, (text.green() + background.green() + 1) / 2,
                  (text.blue() + background.blue() + 1) / 2);
}

namespace {

// Watches a control's palette and puts its disabled text colours back between its text and its
// background after every change.
class DisabledLook final : public QObject
{
public:
    DisabledLook(QWidget *control, QPalette::ColorRole background)
        : QObject(control), m_background(background)
    {
        control->installEventFilter(this);
        // Colours set before the filter was installed send no further event, so they are dimmed
        // here.
        follow(control);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::PaletteChange)
            follow(static_cast<QWidget *>(watched));
        return false;
    }

private:
    // Reads only the Active group and writes only the Disabled one, so its own change cannot alter
    // the next result.
    void follow(QWidget *control) const
    {
        QPalette palette = control->palette();
        const QColor background = palette.color(QPalette::Active, m_background);
        bool changed = false;
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
            const QColor dimmed = DisabledTextColor(palette.color(QPalette::Active, role), background);
            if (palette.color(QPalette::Disabled, role) != dimmed) {
                palette.setColor(QPalette::Disabled, role, dimmed);
                changed = true;
            }
        }
        // The change comes back here as a palette change, which then finds nothing to do.
        if (changed)
            control->setPalette(palette);
    }

    QPalette::ColorRole m_background;
};

} // namespace

void ShowDisabledLook(QWidget *control, QPalette::ColorRole background)
{
    // The control is the filter's parent and deletes it.
    new DisabledLook(control, background);
}

} // namespace tintwell
