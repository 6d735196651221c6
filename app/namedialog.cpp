#include "namedialog.h"

#include "gradients.h"
#include "labelbutton.h"
#include "makers.h"
#include "namedialognames.h"
#include "program.h"
#include "shape.h"
#include "textboxes.h"

#include <QLabel>
#include <QLineEdit>

namespace tintwell {

NameDialog::NameDialog() : FramelessWindow(NameDialogNames::Window.toString(), Kind::Dialog)
{
    resize(241, 101);
    new Shape(NameDialogNames::TitleBar.toString(), QRect(5, 5, 231, 21), this);
    new Shape(NameDialogNames::Panel.toString(), QRect(5, 25, 231, 71), this);
    setTitleLabel(MakeLabel(NameDialogNames::Title.toString(), QString(), QRect(5, 5, 231, 21), this, 12,
                            Qt::AlignCenter));
    m_name = MakeTextBox(NameDialogNames::NameBox.toString(), QString(), QRect(10, 35, 221, 23), this, 10.5);
    m_name->setMaxLength(int(GradientNameLimit));
    m_name->setAccessibleName(tr("名称"));
    LabelButton *ok =
        MakeButton(this, NameDialogNames::OkButton.toString(), tr("确定"), QRect(10, 68, 101, 21),
                   NameDialogNames::OkFace.toString(), QRect(10, 68, 101, 21));
    connect(ok, &LabelButton::clicked, this, &NameDialog::Ok);
    LabelButton *cancel =
        MakeButton(this, NameDialogNames::CancelButton.toString(), tr("取消"), QRect(130, 68, 101, 21),
                   NameDialogNames::CancelFace.toString(), QRect(130, 68, 101, 21));
    connect(cancel, &LabelButton::clicked, this, &NameDialog::Cancel);
    setKeyboardOrder({m_name, ok, cancel});
    setKeyAnswers(ok, cancel);
    CentreOnScreen(this);
}

void NameDialog::ask(const QString &title, const QString &name, std::function<void(const QString &)> accepted)
{
    findChild<QLabel *>(NameDialogNames::Title.toString())->setText(title);
    m_name->setText(name);
    m_name->selectAll();
    m_accepted = std::move(accepted);
    show();
    MakeTopmost(this);
    m_name->setFocus(Qt::OtherFocusReason);
}

void NameDialog::Ok()
{
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        Beep();
        return;
    }
    hide();
    if (const auto accepted = std::exchange(m_accepted, {}))
        accepted(name);
}

void NameDialog::Cancel()
{
    m_accepted = {};
    hide();
}

NameDialog *NameWindow()
{
    static NameDialog *window = new NameDialog;
    return window;
}

} // namespace tintwell
