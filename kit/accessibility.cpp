#include "accessibility.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace tintwell {

namespace {

const char HeardAsButtonProperty[] = "tintwellKeyboardButton";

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
    WindowAccessible(QWidget *widget, const HeardWindow *window)
        : QAccessibleWidget(widget, window->accessibleRole()), m_window(window)
    {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty() && m_window->titleLabel())
            return m_window->titleLabel()->text();
        return QAccessibleWidget::text(t);
    }

private:
    const HeardWindow *m_window;
};

QAccessibleInterface *AccessibleFactory(const QString &, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (HeardAsButton(widget))
        return new ButtonAccessible(widget);
    if (const auto *window = dynamic_cast<const HeardWindow *>(widget))
        return new WindowAccessible(widget, window);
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

void HearAsButton(QWidget *control)
{
    InstallAccessibleFactory();
    control->setProperty(HeardAsButtonProperty, true);
    // Qt may already have made the control's screen-reader interface (setting a label's text does,
    // while a screen reader listens): that one would go on calling it plain text.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(control);
        made && made->role() != QAccessible::Button)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

bool HeardAsButton(const QWidget *control)
{
    return control->property(HeardAsButtonProperty).toBool();
}

} // namespace tintwell
