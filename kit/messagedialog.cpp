#include "messagedialog.h"

#include "messagedialognames.h"

#include "makers.h"
#include "program.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tintwell {

namespace {

// The box as drawn for a short message, and the message's place in it.
constexpr int DrawnWidth = 380;
constexpr int DrawnHeight = 110;
constexpr int MessageWidth = 361;
constexpr int MessageHeight = 51;

template <typename T = QWidget> T *Part(MessageDialog *box, QStringView name)
{
    return box->findChild<T *>(name.toString(), Qt::FindDirectChildrenOnly);
}

} // namespace

MessageDialog::MessageDialog() : FramelessWindow(MessageDialogNames::Window.toString(), Kind::Dialog)
{
    resize(DrawnWidth, DrawnHeight);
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

void MessageDialog::fitTexts()
{
    auto *title = Part<QLabel>(this, MessageDialogNames::Title);
    auto *message = Part<QLabel>(this, MessageDialogNames::Message);
    const QScreen *shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect room = shownOn ? shownOn->availableGeometry() : QRect(0, 0, DrawnWidth, DrawnHeight);

    // Wider only for a word, or a title, longer than the message's line (a path, say); taller for
    // every line the message needs beyond its drawn place; never more than the screen holds.
    const int widest = std::max(MessageWidth, room.width() - (DrawnWidth - MessageWidth));
    const QFontMetrics metrics(message->font());
    const auto needed = [&](int width) {
        return metrics
            .boundingRect(QRect(0, 0, width, 1 << 20), Qt::AlignHCenter | Qt::TextWordWrap, message->text())
            .size();
    };
    // A word wider than the screen itself wraps inside itself.
    if (needed(widest).width() > widest)
        message->setText(BreakableText(message->text(), metrics, widest));
    int width = std::clamp(needed(MessageWidth).width(), MessageWidth, widest);
    const int titleNeeds = QFontMetrics(title->font()).horizontalAdvance(title->text()) + 10;
    width = std::clamp(titleNeeds, width, widest);
    const int height =
        std::max(needed(width).height(), width == MessageWidth ? message->heightForWidth(width) : 0);
    const int tallest = std::max(MessageHeight, room.height() - (DrawnHeight - MessageHeight));
    // The drawn box lets the button touch the message's place; a grown one keeps a gap under its
    // last line.
    const int grow =
        height > MessageHeight ? std::clamp(height + 4, MessageHeight, tallest) - MessageHeight : 0;
    const int widen = width - MessageWidth;

    resize(DrawnWidth + widen, DrawnHeight + grow);
    Part(this, MessageDialogNames::TitleBar)->setGeometry(5, 5, 371 + widen, 21);
    title->setGeometry(5, 5, 371 + widen, 21);
    Part(this, MessageDialogNames::Panel)->setGeometry(5, 25, 371 + widen, 81 + grow);
    message->setGeometry(10, 30, MessageWidth + widen, MessageHeight + grow);
    const QRect ok(135 + widen / 2, 80 + grow, 101, 21);
    Part(this, MessageDialogNames::OkButton)->setGeometry(ok);
    Part(this, MessageDialogNames::OkFace)->setGeometry(ok);
    // A box grown past the screen's edge comes back onto it; one that fits stays where it was put.
    if (grow > 0 || widen > 0) {
        QRect frame = geometry();
        frame.moveRight(std::min(frame.right(), room.right()));
        frame.moveBottom(std::min(frame.bottom(), room.bottom()));
        frame.moveLeft(std::max(frame.left(), room.left()));
        frame.moveTop(std::max(frame.top(), room.top()));
        if (frame.topLeft() != pos())
            move(frame.topLeft());
    }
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
    box->fitTexts();
    MakeTopmost(box);
    box->findChild<LabelButton *>(MessageDialogNames::OkButton.toString(), Qt::FindDirectChildrenOnly)
        ->setFocus(Qt::OtherFocusReason);
}

} // namespace tintwell
