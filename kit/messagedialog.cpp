#include "messagedialog.h"

#include "messagedialognames.h"

#include "makers.h"
#include "program.h"

using namespace Qt::StringLiterals;

namespace tintwell {

MessageDialog::MessageDialog() : FramelessWindow(MessageDialogNames::Window.toString(), Kind::Dialog)
{
    resize(380, 110);
    new Shape(MessageDialogNames::TitleBar.toString(), QRect(5, 5, 371, 21), this);
    new Shape(MessageDialogNames::Panel.toString(), QRect(5, 25, 371, 81), this);
    auto *title = MakeLabel(MessageDialogNames::Title.toString(), QString(), QRect(5, 5, 371, 21), this);
    auto *message = MakeLabel(MessageDialogNames::Message.toString(), QString(), QRect(10, 30, 361, 51), this,
                              12, Qt::AlignHCenter | Qt::AlignTop);
    message->setWordWrap(true);
    auto *ok = MakeButton(this, MessageDialogNames::OkButton.toString(), tr("确定"), QRect(135, 80, 101, 21),
                          MessageDialogNames::OkFace.toString(), QRect(135, 80, 101, 21));
    connect(ok, &LabelButton::clicked, this, &QWidget::hide);
    setTitleLabel(title);
    setKeyboardOrder({ok});
    setKeyAnswers(ok, ok);
    setAccessibleRole(QAccessible::AlertMessage);
    CentreOnScreen(this);
}

MessageDialog *MessageBoxWindow()
{
    static MessageDialog *window = new MessageDialog;
    return window;
}

void ShowMessageBox(const QString &title, const QString &message)
{
    Beep();
    MessageDialog *box = MessageBoxWindow();
    box->show();
    box->findChild<QLabel *>(MessageDialogNames::Title.toString(), Qt::FindDirectChildrenOnly)
        ->setText(title);
    box->findChild<QLabel *>(MessageDialogNames::Message.toString(), Qt::FindDirectChildrenOnly)
        ->setText(message);
    MakeTopmost(box);
    box->findChild<LabelButton *>(MessageDialogNames::OkButton.toString(), Qt::FindDirectChildrenOnly)
        ->setFocus(Qt::OtherFocusReason);
}

} // namespace tintwell
