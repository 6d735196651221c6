/*
 * Gives the window tests a settings store in memory and drives widgets through Qt's own events.
 * Click and TypeInto look up their control with FindControl, which ends the run when there is
 * none, so they need no null check. SetTheme changes state the whole program shares, which
 * outlives the call.
 */
#include "support.h"

#include "state.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

namespace tintwell::test {

std::optional<QString> MemoryStore::read(QStringView key)
{
    const QString name = key.toString();
    if (!values.contains(name))
        return std::nullopt;
    return values.value(name);
}

bool MemoryStore::write(QStringView key, const QString &value)
{
    const QString name = key.toString();
    // Logged before the failure check, so the list holds failed attempts too, in call order and
    // with repeats.
    writes.append(name);
    if (failingWrites.contains(name))
        return false;
    values.insert(name, value);
    return true;
}

void BeforeTheApplication()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QStandardPaths::setTestModeEnabled(true);
}

void SetTheme(const ThemeValues &values)
{
    MemoryStore store;
    StoreTheme(store, values, {});
}

QColor ShownColor(QWidget *widget, ColorProperty property)
{
    // Indexed by the enum's value, so the order here must match ColorProperty.
    const char *names[] = {"BackColor", "ForeColor", "FillColor", "BorderColor"};
    const char *name = names[static_cast<int>(property)];
    if (widget->metaObject()->indexOfProperty(name) >= 0)
        return widget->property(name).value<QColor>();
    const bool textBox = qobject_cast<QLineEdit *>(widget) || qobject_cast<QPlainTextEdit *>(widget);
    if (property == ColorProperty::BackColor)
        return widget->palette().color(textBox ? QPalette::Base : QPalette::Window);
    return widget->palette().color(textBox ? QPalette::Text : QPalette::WindowText);
}

QWidget *FindControl(QWidget *window, QStringView name)
{
    if (!window)
        qFatal("no window to find control %s on", qPrintable(name.toString()));
    // The qualifier matters: a plain FindControl here would call itself without end.
    if (QWidget *control = tintwell::FindControl(window, name))
        return control;
    qFatal("no control %s on %s", qPrintable(name.toString()), qPrintable(window->objectName()));
}

void Click(QWidget *window, QStringView name, Qt::MouseButton button)
{
    QTest::mouseClick(FindControl(window, name), button);
}

void TypeInto(QWidget *window, QStringView box, const QString &text)
{
    auto *edit = Control<QLineEdit>(window, box);
    edit->setFocus();
    edit->selectAll();
    // Typing an empty text sends no key at all, so the old text would stay; Delete removes the
    // selection instead.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

void TypeText(QWidget *widget, const QString &text)
{
    // One press and release per UTF-16 unit, so a character beyond U+FFFF arrives as two halves.
    for (const QChar character : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

void WhenShown(QWidget *window, std::function<void()> answer)
{
    auto *watch = new QTimer(window);
    QObject::connect(watch, &QTimer::timeout, window, [window, watch, answer = std::move(answer)] {
        if (!window->isVisible())
            return;
        // The timer stops before the answer, which may run an event loop of its own where it would
        // fire again; deleteLater keeps this lambda alive until it has returned.
        watch->deleteLater();
        watch->stop();
        answer();
    });
    watch->start(5);
}

void ResetProgram()
{
    ResetProgramState();
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->windowType() == Qt::Tool)
            window->hide();
    }
}

} // namespace tintwell::test
