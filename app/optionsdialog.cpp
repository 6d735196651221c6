/*
 * Lays out the options window and carries its values between the controls and the session state.
 * The constructor places everything by fixed coordinates and wires the two buttons; Ok stores all
 * three controls, hides the window and emits applied, while Cancel only hides it. Hiding destroys
 * nothing, so text typed before a cancel is still in the boxes at the next opening unless
 * setFields replaces it.
 */
#include "optionsdialog.h"

#include "labelbutton.h"
#include "makers.h"
#include "options.h"
#include "optionsdialognames.h"
#include "shape.h"
#include "state.h"
#include "textboxes.h"

#include <QCheckBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace tintwell {

OptionsDialog::OptionsDialog() : FramelessWindow(OptionsDialogNames::Window.toString(), Kind::Dialog)
{
    // The kit gives the window, the shapes and the labels the default theme's colours.
    resize(181, 161);
    const auto panel = [this](const QString &name, const QRect &geometry) {
        return new Shape(name, geometry, this);
    };
    const auto label = [this](const QString &name, const QString &text, const QRect &geometry, qreal points,
                              Qt::Alignment alignment) {
        return MakeLabel(name, text, geometry, this, points, alignment);
    };
    const auto textBox = [this](const QString &name, const QString &text, const QString &tip,
                                const QRect &geometry) {
        QLineEdit *box = MakeTextBox(name, text, geometry, this, 9);
        box->setToolTip(tip);
        box->setCursorPosition(0); // a long address shows its beginning, not its end
        return box;
    };

    // The title bar fills rows 5 to 25 and the panel starts at row 25, so they overlap by one row.
    // The margin is 5 pixels: 181 - (5 + 171) on the right, 161 - (25 + 131) at the bottom.
    panel(OptionsDialogNames::TitleBar.toString(), QRect(5, 5, 171, 21));
    panel(OptionsDialogNames::Panel.toString(), QRect(5, 25, 171, 131));
    setTitleLabel(label(OptionsDialogNames::Title.toString(), tr("其它设置"), QRect(5, 5, 171, 21), 12,
                        Qt::AlignCenter));
    label(OptionsDialogNames::SizeCaption.toString(), tr("大小"), QRect(10, 30, 36, 21), 9.75,
          Qt::AlignLeft | Qt::AlignVCenter);
    // This "4" repeats the size in StartupOptions(), while the target box below reads its default
    // from there; a new default size must be changed in both places.
    m_size = textBox(OptionsDialogNames::SizeBox.toString(), u"4"_s, tr("在此输入字体大小"),
                     QRect(45, 30, 126, 21));
    m_size->setAccessibleName(tr("大小"));

    m_link = MakeCheckBox(OptionsDialogNames::LinkSwitch.toString(), tr("设置超链接"), QRect(10, 60, 131, 16),
                          this, 9.75);

    label(OptionsDialogNames::TargetCaption.toString(), tr("超链接目标"), QRect(10, 79, 91, 21), 9.75,
          Qt::AlignLeft | Qt::AlignVCenter);
    m_target = textBox(OptionsDialogNames::TargetBox.toString(), StartupOptions().target,
                       tr("在此输入链接地址"), QRect(10, 100, 161, 21));
    m_target->setAccessibleName(tr("超链接目标"));

    LabelButton *ok =
        MakeButton(this, OptionsDialogNames::OkButton.toString(), tr("确定"), QRect(10, 130, 71, 21),
                   OptionsDialogNames::OkFace.toString(), QRect(10, 130, 71, 21));
    connect(ok, &LabelButton::clicked, this, &OptionsDialog::Ok);
    LabelButton *cancel =
        MakeButton(this, OptionsDialogNames::CancelButton.toString(), tr("取消"), QRect(100, 130, 71, 21),
                   OptionsDialogNames::CancelFace.toString(), QRect(100, 130, 71, 21));
    connect(cancel, &LabelButton::clicked, this, &OptionsDialog::Cancel);
    setKeyboardOrder({m_size, m_link, m_target, ok, cancel});
    setKeyAnswers(ok, cancel);

    CentreOnScreen(this);
}

void OptionsDialog::Ok()
{
    // A size that is not a number is stored as 4; the box keeps what was typed.
    const QString size = m_size->text();
    State().session.options = LinkAndSize{FontSizeField(size), m_link->isChecked(), m_target->text()};
    hide();
    // Emitted last, so a directly connected slot reads the new options and finds the window
    // already hidden.
    emit applied();
}

OptionsDialog::Fields OptionsDialog::fields() const
{
    return {m_size->text(), m_link->isChecked(), m_target->text()};
}

// Fills the controls only: the session options stay as they are until the next Ok, and applied is
// not emitted.
void OptionsDialog::setFields(const Fields &fields)
{
    m_size->setText(fields.size);
    m_link->setChecked(fields.link);
    m_target->setText(fields.target);
    m_target->setCursorPosition(0);
}

void OptionsDialog::Cancel()
{
    hide();
}

OptionsDialog *OptionsWindow()
{
    // A pointer that is never deleted here, so no static destructor runs on a widget after the
    // application object is gone.
    static OptionsDialog *window = new OptionsDialog;
    return window;
}

} // namespace tintwell
