#include "errordialog.h"

#include "errordialognames.h"

#include "makers.h"
#include "program.h"

using namespace Qt::StringLiterals;

namespace tintwell {

ErrorDialog::ErrorDialog() : FramelessWindow(ErrorDialogNames::Window.toString(), Kind::Dialog)
{
    resize(340, CreatedHeight);
    new Shape(ErrorDialogNames::TitleBar.toString(), QRect(5, 5, 331, 21), this);
    new Shape(ErrorDialogNames::Panel.toString(), QRect(5, 25, 331, 81), this);
    auto *title = MakeLabel(ErrorDialogNames::Title.toString(), tr("错误"), QRect(5, 5, 331, 21), this);
    // Drawn from the top of its box, as the message box draws its message.
    MakeLabel(ErrorDialogNames::Message.toString(), tr("发生错误!"), QRect(5, 30, 331, 46), this, 12,
              Qt::AlignHCenter | Qt::AlignTop);
    auto *close =
        MakeButton(this, ErrorDialogNames::CloseButton.toString(), tr("关闭"), QRect(58, 80, 101, 21),
                   ErrorDialogNames::CloseFace.toString(), QRect(56, 80, 101, 21));
    auto *ignore =
        MakeButton(this, ErrorDialogNames::IgnoreButton.toString(), tr("忽略"), QRect(168, 80, 101, 21),
                   ErrorDialogNames::IgnoreFace.toString(), QRect(166, 80, 101, 21));
    connect(close, &LabelButton::clicked, this, [] { EndProgram(); });
    connect(ignore, &LabelButton::clicked, this, &QWidget::hide);
    setTitleLabel(title);
    setKeyboardOrder({close, ignore});
    // A key pressed out of habit never ends the program and loses the user's work: Enter and Esc
    // ignore; closing takes Tab to "关闭" and a press of it.
    setKeyAnswers(ignore, ignore);
    setAccessibleRole(QAccessible::AlertMessage);
    CentreOnScreen(this);
}

ErrorDialog *ErrorBoxWindow()
{
    static ErrorDialog *window = new ErrorDialog;
    return window;
}

void ShowErrorBox(const Failure &failure)
{
    Beep();
    ErrorDialog *box = ErrorBoxWindow();
    box->show();
    box->resize(box->width(), ErrorDialog::ShownHeight);
    MakeTopmost(box);
    box->findChild<QLabel *>(ErrorDialogNames::Title.toString(), Qt::FindDirectChildrenOnly)
        ->setText(ErrorDialog::tr("错误：%1 发生!").arg(failure.number));
    box->findChild<LabelButton *>(ErrorDialogNames::IgnoreButton.toString(), Qt::FindDirectChildrenOnly)
        ->setFocus(Qt::OtherFocusReason);
}

} // namespace tintwell
