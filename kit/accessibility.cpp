#include "accessibility.h"

#include "framelesswindow.h"
#include "keyboard.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace tintwell {

namespace {

// A keyboard button as screen readers hear it: a button, named by its accessible name or caption,
// described by its accessible description (or tooltip), pressed as the Space key presses it. The
// key is posted, so a press that opens a waiting dialog does not hold up the screen reader's call.
class ButtonAccessible final : public QAccessibleWidget
{
public:
    explicit ButtonAccessible(QWidget *control) : QAccessibleWidget(control, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            if (const auto *label = qobject_cast<const QLabel *>(widget()))
                return label->text();
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.focusable = true;
        return state;
    }
    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        if (action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        QCoreApplication::postEvent(widget(),
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, u" "_s));
        QCoreApplication::postEvent(widget(),
                                    new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, u" "_s));
    }
};

// A frameless window as screen readers hear it: its role, named by its title label.
class WindowAccessible final : public QAccessibleWidget
{
public:
    explicit WindowAccessible(FramelessWindow *window) : QAccessibleWidget(window, window->accessibleRole())
    {}

    QString text(QAccessible::Text t) const override
    {
        const auto *window = static_cast<const FramelessWindow *>(widget());
        if (t == QAccessible::Name && window->accessibleName().isEmpty() && window->titleLabel())
            return window->titleLabel()->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *AccessibleFactory(const QString &, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (IsKeyboardButton(static_cast<QWidget *>(object)))
        return new ButtonAccessible(static_cast<QWidget *>(object));
    if (auto *window = qobject_cast<FramelessWindow *>(object))
        return new WindowAccessible(window);
    return nullptr;
}

} // namespace

void InstallAccessibleFactory()
{
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(AccessibleFactory);
        installed = true;
    }
}

} // namespace tintwell
