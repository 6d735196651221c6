#include "messagedialog.h"

#include "makers.h"
#include "program.h"

using namespace Qt::StringLiterals;

namespace tintwell {

MessageDialog::MessageDialog() : FramelessWindow(u"Form3"_s, Kind::Dialog)
{
    resize(380, 110);
    new Shape(u"Shape1"_s, QRect(5, 5, 371, 21), this);
    new Shape(u"Shape2"_s, QRect(5, 25, 371, 81), this);
    auto *title = MakeLabel(u"tt"_s, QString(), QRect(5, 5, 371, 21), this);
    auto *message =
        MakeLabel(u"Label1"_s, QString(), QRect(10, 30, 361, 51), this, 12, Qt::AlignHCenter | Qt::AlignTop);
    message->setWordWrap(true);
    auto *ok = MakeButton(this, u"Label4"_s, u"确定"_s, QRect(135, 80, 101, 21), u"Shape3"_s,
                          QRect(135, 80, 101, 21));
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
    box->findChild<QLabel *>(u"tt"_s, Qt::FindDirectChildrenOnly)->setText(title);
    box->findChild<QLabel *>(u"Label1"_s, Qt::FindDirectChildrenOnly)->setText(message);
    MakeTopmost(box);
    box->findChild<LabelButton *>(u"Label4"_s, Qt::FindDirectChildrenOnly)->setFocus(Qt::OtherFocusReason);
}

} // namespace tintwell
