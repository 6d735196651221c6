// A seeded random walk of user input through the real windows: clicks anywhere (left, right,
// double), clicks on controls, menu choices, title-bar drags, keys, and nasty texts pasted, on every
// window the walk opens. It checks all along that every event is answered within the time allowed
// (a watchdog thread) and that memory does not keep growing, and at the end that the settings file
// parses and holds a sound theme and the preview file, when there is one, is a whole run.
//
//   tst_monkey [--seed N] [--events N] [--answer-ms N] [--log]
//
// Every step goes to the step log as it is taken, one line each, naming the widget it acts on by
// its path from its window: to a file when TINTWELL_MONKEY_LOG names one (CTest's run leaves
// tst_monkey-steps.log in its build folder), and to standard error with --log. A failing walk is
// walked again, step for step, with TINTWELL_MONKEY_REPLAY naming its log:
//
//   TINTWELL_MONKEY_REPLAY=build/tests/monkey/tst_monkey-steps.log build/tests/monkey/tst_monkey
//
// The same seed makes the same choices too, but timing moves what the choices meet (a window not yet
// open, a menu already gone), so a seed alone may walk elsewhere. TINTWELL_MONKEY_SEED sets the
// seed where no argument can be given. Links never reach the host: every scheme the program hands
// to the desktop is taken by the walk, and every program the toolkit might start for a link is a
// stand-in on the PATH that only writes down what it was given. Without an X display it runs
// itself under xvfb-run.
#include "decoder.h"
#include "fade.h"
#include "language.h"
#include "mainwindow.h"
#include "previewfile.h"
#include "settings.h"
#include "startup.h"
#include "state.h"
#include "theme.h"
#include "underxvfb.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QRandomGenerator>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>

using namespace tintwell;
using namespace Qt::StringLiterals;

namespace {

struct Options
{
    quint32 seed = 20261217;
    int events = 10000;
    int answerMs = 2000;
    bool log = false;
};

// One step of the walk: what it does (`verb`), the widget it does it to (`path`, from its window
// down, see PathOf) and the rest of what it needs, as its log line holds them.
struct Step
{
    QString verb;
    QString path;
    QStringList values;

    QString line() const
    {
        QStringList fields{verb, QString::fromLatin1(QUrl::toPercentEncoding(path, "/:"))};
        for (const QString &value : values)
            fields << QString::fromLatin1(QUrl::toPercentEncoding(value));
        return fields.join(u' ');
    }
    static Step FromLine(const QString &line)
    {
        const QStringList fields = line.split(u' ');
        Step step;
        step.verb = fields.value(0);
        step.path = QUrl::fromPercentEncoding(fields.value(1).toLatin1());
        for (qsizetype i = 2; i < fields.size(); ++i)
            step.values << QUrl::fromPercentEncoding(fields[i].toLatin1());
        return step;
    }
    int number(qsizetype i) const { return values.value(i).toInt(); }
};

QString NameOf(const QWidget *w)
{
    return QString::fromLatin1(w->metaObject()->className()) + u':' + w->objectName();
}

// A widget's path: its window's class and name, then the place of each widget on the way down
// among its parent's child widgets ("tintwell::MainWindow:main/3/0").
QString PathOf(QWidget *widget)
{
    QStringList places;
    for (QWidget *w = widget; !w->isWindow(); w = w->parentWidget()) {
        qsizetype place = 0;
        for (QObject *sibling : w->parentWidget()->children()) {
            if (sibling == w)
                break;
            if (sibling->isWidgetType())
                ++place;
        }
        places.prepend(QString::number(place));
    }
    places.prepend(NameOf(widget->window()));
    return places.join(u'/');
}

// The widget a path names among the windows on the screen; null when none is there now.
QWidget *WidgetAt(const QString &path)
{
    QStringList places = path.split(u'/');
    QWidget *widget = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && NameOf(w) == places.first()) {
            widget = w;
            break;
        }
    }
    places.removeFirst();
    for (const QString &place : places) {
        if (!widget)
            return nullptr;
        QWidget *next = nullptr;
        qsizetype index = 0;
        for (QObject *child : widget->children()) {
            if (!child->isWidgetType())
                continue;
            if (index++ == place.toInt()) {
                next = static_cast<QWidget *>(child);
                break;
            }
        }
        widget = next;
    }
    return widget;
}

// Texts a user might paste: empty, just too long, broken, mirrored, stacked, emoji, markup of every
// format and very large.
QStringList NastyTexts()
{
    QStringList texts{QString(),
                      QString(1001, u'x'),
                      QString(1000, u'渐'),
                      u"\xD800 lone \xDC00 halves \xD83D"_s,
                      u"\u202Eabc\u200F\u200E\u2066mixed\u2069 עברית العربية"_s,
                      u"e"_s + QString(200, QChar(0x0301)),
                      u"👨‍👩‍👧‍👦🏳️‍🌈🇨🇳👍🏽 flags and families"_s,
                      u"<script>alert(1)</script>&amp;&#0;\\\"'"_s,
                      u"[color=red]unclosed [b][i]"_s,
                      u"§x§f§f§0§0§0§0a&x&0&0&f&f&0&0b"_s,
                      u"\x1b[38;2;255;0;0ma\x1b[0m\x1b[38;5;196mb"_s,
                      u"{\"text\":\"a\",\"color\":\"#FF0000\",\"extra\":[{\"text\":\"b\"}]}"_s,
                      QString(1 << 20, u'a'),
                      u"<font color=#FF0000>"_s.repeated(20000)};
    const QList<Color> stops{0xFF0000, 0x00FF00, 0x0000FF};
    for (Dialect dialect : AllDialects) {
        if (dialect == Dialect::Template)
            continue;
        QString markup;
        FadeEngine().Build(stops, u"Nasty 渐变 👍🏽"_s, {true, true, true, true},
                           {u"4"_s, true, u"https://example.org/?a=1&b=2"_s}, markup, Mixing::Oklab, dialect);
        texts << markup;
    }
    return texts;
}

long ResidentKilobytes()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

class Monkey : public QObject
{
    Q_OBJECT

public:
    Monkey(const Options &options, MainWindow &window, QString sandbox, QList<Step> replay)
        : m_options(options), m_random(options.seed), m_window(window), m_sandbox(std::move(sandbox)),
          m_texts(NastyTexts()), m_replay(std::move(replay))
    {
        // A link or the about page would start a browser: taken here instead. A scheme not listed
        // goes to the desktop's opener, which is a stand-in on the PATH (main).
        for (const QString &scheme : Schemes())
            QDesktopServices::setUrlHandler(scheme, this, "openUrl");
        const QString logFile = qEnvironmentVariable("TINTWELL_MONKEY_LOG");
        if (!logFile.isEmpty()) {
            m_log.setFileName(logFile);
            if (!m_log.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
                std::fprintf(stderr, "monkey: cannot write the step log %s\n", qPrintable(logFile));
        }
    }

    ~Monkey() override
    {
        for (const QString &scheme : Schemes())
            QDesktopServices::unsetUrlHandler(scheme);
    }

    static QStringList Schemes()
    {
        return {u"http"_s,       u"https"_s, u"file"_s, u"mailto"_s, u"data"_s,  u"about"_s,
                u"javascript"_s, u"blob"_s,  u"ftp"_s,  u"tel"_s,    u"sms"_s,   u"irc"_s,
                u"qrc"_s,        u"ws"_s,    u"wss"_s,  u"news"_s,   u"magnet"_s};
    }

    void start()
    {
        m_timer.setInterval(2);
        connect(&m_timer, &QTimer::timeout, this, &Monkey::step);
        m_timer.start();
    }

    int failures() const { return m_failures; }
    void report() const
    {
        std::printf(
            "monkey: %s %u, %d events sent, %lld windows and %lld menus reached, %d menu items chosen, "
            "%d links taken, peak memory %ld MB, %d failures\n",
            m_replay.isEmpty() ? "seed" : "replay of a walk from seed", m_options.seed, m_sent,
            qlonglong(m_windows.size()), qlonglong(m_menus.size()), m_chosen, m_links, m_peakKb / 1024,
            m_failures);
        if (!m_replay.isEmpty())
            std::printf("monkey: %d steps of the log found nothing to act on\n", m_missed);
        std::fflush(stdout);
    }

    std::atomic<qint64> heartbeat{0};
    std::atomic<bool> finished{false};
    QByteArray lastAction; // read by the watchdog only after the walk stops answering

public slots:
    void openUrl(const QUrl &) { ++m_links; }

private:
    void step()
    {
        ++heartbeat;
        if (m_sent >= (m_replay.isEmpty() ? m_options.events : int(m_replay.size()))) {
            m_timer.stop();
            finished = true;
            QCoreApplication::exit(0);
            return;
        }
        // The program never ends by the walk: the main window comes back when a click closed it.
        if (!m_window.isVisible())
            m_window.show();
        watchMemory();
        ++m_sent;
        // Acted on from the event loop, not from the timer: an action that opens a window with a
        // loop of its own (a picker, a message box) returns only when that window closes, and the
        // walk goes on inside it meanwhile.
        QMetaObject::invokeMethod(this, &Monkey::act, Qt::QueuedConnection);
    }

    void watchMemory()
    {
        if (m_sent % 100 != 0)
            return;
        const long kb = ResidentKilobytes();
        m_peakKb = std::max(m_peakKb, kb);
        m_samples << kb;
        // After the first quarter, memory settles; a walk whose every later quarter sits above the
        // one before by more than 64 MB keeps growing.
        const qsizetype n = m_samples.size();
        if (m_sent + 100 >= m_options.events && n >= 8) {
            const auto lowest = [&](qsizetype from, qsizetype to) {
                return *std::min_element(m_samples.begin() + from, m_samples.begin() + to);
            };
            const long second = lowest(n / 4, n / 2), third = lowest(n / 2, 3 * n / 4),
                       last = lowest(3 * n / 4, n);
            if (third > second + 65536 && last > third + 65536)
                fail("memory keeps growing: %ld, %ld, %ld kB at the bottom of the last three quarters",
                     second, third, last);
        }
    }

    template <class... Args> void fail(const char *format, Args... args)
    {
        ++m_failures;
        std::fprintf(stderr, "monkey (seed %u, event %d): ", m_options.seed, m_sent);
        std::fprintf(stderr, format, args...);
        std::fprintf(stderr, "\n");
    }

    // Writes the step down before it is taken, so that a walk that hangs or crashes on it leaves it.
    void note(const Step &step)
    {
        lastAction = step.line().toUtf8();
        if (m_options.log)
            std::fprintf(stderr, "%d %s\n", m_sent, lastAction.constData());
        if (m_log.isOpen()) {
            m_log.write(lastAction + '\n');
            m_log.flush();
        }
    }

    QList<QWidget *> visibleWindows() const
    {
        QList<QWidget *> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && !w->size().isEmpty())
                windows << w;
        std::sort(windows.begin(), windows.end(),
                  [](QWidget *a, QWidget *b) { return a->objectName() < b->objectName(); });
        return windows;
    }

    QString nameOf(QWidget *w) const { return NameOf(w); }

    void act()
    {
        for (QWidget *w : visibleWindows())
            m_windows.insert(nameOf(w));
        const Step step = m_replay.isEmpty() ? choose() : m_replay.value(m_sent - 1);
        note(step);
        if (!perform(step) && !m_replay.isEmpty())
            ++m_missed;
    }

    // The walk's next step, drawn from the seed and what is on the screen.
    Step choose()
    {
        // A file dialog is answered with a file of the walk's own folder, or closed: the walk never
        // writes or reads outside it.
        if (qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            if (m_random.bounded(2) == 0) {
                const QStringList files{u"nasty.json"_s, u"gradients.json"_s, u"missing.json"_s};
                return {u"file-accept"_s, {}, {files[m_random.bounded(int(files.size()))]}};
            }
            return {u"file-reject"_s, {}, {}};
        }
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
            return chooseFromMenu(menu);
        const int roll = m_random.bounded(100);
        if (roll < 30)
            return clickControl();
        if (roll < 45)
            return clickAnywhere();
        if (roll < 75)
            return pressKey();
        if (roll < 85)
            return paste();
        if (roll < 92)
            return dragTitle();
        return openContextMenu();
    }

    // Takes a step; false when what it acts on is not there (a replay that met another screen).
    bool perform(const Step &step)
    {
        if (step.verb == u"none")
            return true;
        if (step.verb.startsWith(u"file-")) {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return false;
            if (step.verb == u"file-accept") {
                dialog->selectFile(QDir(m_sandbox).filePath(step.values.value(0)));
                QMetaObject::invokeMethod(dialog, "accept");
            } else {
                dialog->reject();
            }
            return true;
        }
        if (step.verb.startsWith(u"menu-")) {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return false;
            m_menus.insert(menu->title() + u'|' + menu->objectName());
            if (step.verb == u"menu-escape") {
                QTest::keyClick(menu, Qt::Key_Escape);
                return true;
            }
            QAction *action = nullptr;
            for (QAction *candidate : menu->actions()) {
                if (candidate->text() == step.values.value(0) && candidate->isVisible() &&
                    candidate->isEnabled())
                    action = candidate;
            }
            if (!action)
                return false;
            ++m_chosen;
            if (action->menu()) {
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Right);
            } else {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            }
            return true;
        }
        QWidget *target = WidgetAt(step.path);
        if (!target)
            return false;
        const QPoint at(step.number(1), step.number(2));
        if (step.verb == u"click") {
            clickAt(target, at, step.number(0));
        } else if (step.verb == u"type") {
            // As an input method gives it: a key with text, whatever the letter.
            const QString text = step.values.value(0);
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, text);
            QCoreApplication::sendEvent(target, &press);
            QCoreApplication::sendEvent(target, &release);
        } else if (step.verb == u"key") {
            QTest::keyClick(target, Qt::Key(step.number(0)), Qt::KeyboardModifiers(step.number(1)));
        } else if (step.verb == u"paste") {
            QGuiApplication::clipboard()->setText(m_texts.value(step.number(0)));
            QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        } else if (step.verb == u"drag") {
            const QPoint from(step.number(0), step.number(1));
            const QPoint to(step.number(2), step.number(3));
            QTest::mousePress(target, Qt::LeftButton, {}, from);
            QTest::mouseMove(target, (from + to) / 2);
            QTest::mouseMove(target, to);
            QTest::mouseRelease(target, Qt::LeftButton, {}, to);
        } else if (step.verb == u"context") {
            QContextMenuEvent event(QContextMenuEvent::Mouse, target->rect().center(),
                                    target->mapToGlobal(target->rect().center()));
            QCoreApplication::sendEvent(target, &event);
        } else {
            return false;
        }
        return true;
    }

    QWidget *randomWindow()
    {
        const QList<QWidget *> windows = visibleWindows();
        if (windows.isEmpty())
            return nullptr;
        // The window in front (a modal one) takes most of the input, as a user's would.
        if (QWidget *modal = QApplication::activeModalWidget(); modal && m_random.bounded(4) != 0)
            return modal;
        return windows[m_random.bounded(int(windows.size()))];
    }

    void clickAt(QWidget *target, QPoint at, int kind)
    {
        if (kind == 0)
            QTest::mouseClick(target, Qt::LeftButton, {}, at);
        else if (kind == 1)
            QTest::mouseClick(target, Qt::RightButton, {}, at);
        else
            QTest::mouseDClick(target, Qt::LeftButton, {}, at);
    }

    static Step Nothing() { return {u"none"_s, {}, {}}; }

    Step clickControl()
    {
        QWidget *window = randomWindow();
        if (!window)
            return Nothing();
        QList<QWidget *> controls;
        for (QWidget *w : window->findChildren<QWidget *>())
            if (w->isVisible() && w->isEnabled() && !w->size().isEmpty())
                controls << w;
        if (controls.isEmpty())
            return Nothing();
        QWidget *target = controls[m_random.bounded(int(controls.size()))];
        const int kind = m_random.bounded(10) < 8 ? 0 : m_random.bounded(10) < 5 ? 1 : 2;
        const QPoint at = target->rect().center();
        return {u"click"_s,
                PathOf(target),
                {QString::number(kind), QString::number(at.x()), QString::number(at.y())}};
    }

    Step clickAnywhere()
    {
        QWidget *window = randomWindow();
        if (!window)
            return Nothing();
        const QPoint at(m_random.bounded(std::max(window->width(), 1)),
                        m_random.bounded(std::max(window->height(), 1)));
        QWidget *target = window->childAt(at);
        const QPoint local = target ? target->mapFrom(window, at) : at;
        const int kind = m_random.bounded(3);
        return {u"click"_s,
                PathOf(target ? target : window),
                {QString::number(kind), QString::number(local.x()), QString::number(local.y())}};
    }

    QWidget *keyTarget()
    {
        if (QWidget *focus = QApplication::focusWidget())
            return focus;
        return randomWindow();
    }

    Step pressKey()
    {
        QWidget *target = keyTarget();
        if (!target)
            return Nothing();
        static const std::array<std::pair<Qt::Key, Qt::KeyboardModifiers>, 20> keys{{
            {Qt::Key_Tab, {}},
            {Qt::Key_Backtab, Qt::ShiftModifier},
            {Qt::Key_Return, {}},
            {Qt::Key_Escape, {}},
            {Qt::Key_Left, {}},
            {Qt::Key_Right, {}},
            {Qt::Key_Up, {}},
            {Qt::Key_Down, {}},
            {Qt::Key_Space, {}},
            {Qt::Key_Backspace, {}},
            {Qt::Key_Delete, {}},
            {Qt::Key_Home, {}},
            {Qt::Key_End, {}},
            {Qt::Key_Menu, {}},
            {Qt::Key_A, Qt::ControlModifier},
            {Qt::Key_C, Qt::ControlModifier},
            {Qt::Key_V, Qt::ControlModifier},
            {Qt::Key_Z, Qt::ControlModifier},
            {Qt::Key_X, Qt::ControlModifier},
            {Qt::Key_Enter, {}},
        }};
        if (m_random.bounded(2) == 0) {
            static const QString letters = u"aZ7 渐<&>#;é"_s;
            const QChar c = letters[m_random.bounded(int(letters.size()))];
            return {u"type"_s, PathOf(target), {QString(c)}};
        }
        const auto &[key, modifiers] = keys[std::size_t(m_random.bounded(int(keys.size())))];
        return {u"key"_s, PathOf(target), {QString::number(int(key)), QString::number(int(modifiers))}};
    }

    Step paste()
    {
        QWidget *target = keyTarget();
        if (!target)
            return Nothing();
        const int which = m_random.bounded(int(m_texts.size()));
        return {u"paste"_s, PathOf(target), {QString::number(which)}};
    }

    Step dragTitle()
    {
        QWidget *window = randomWindow();
        if (!window)
            return Nothing();
        const QPoint from(m_random.bounded(std::max(window->width(), 1)), 3 + m_random.bounded(20));
        QWidget *target = window->childAt(from);
        QWidget *on = target ? target : window;
        const QPoint local = on->mapFrom(window, from);
        const QPoint to = local + QPoint(m_random.bounded(-200, 200), m_random.bounded(-150, 150));
        return {u"drag"_s,
                PathOf(on),
                {QString::number(local.x()), QString::number(local.y()), QString::number(to.x()),
                 QString::number(to.y())}};
    }

    Step openContextMenu()
    {
        QWidget *window = randomWindow();
        if (!window)
            return Nothing();
        QList<QWidget *> controls{window};
        for (QWidget *w : window->findChildren<QWidget *>())
            if (w->isVisible() && w->contextMenuPolicy() != Qt::NoContextMenu)
                controls << w;
        QWidget *target = controls[m_random.bounded(int(controls.size()))];
        return {u"context"_s, PathOf(target), {}};
    }

    Step chooseFromMenu(QMenu *menu)
    {
        QList<QAction *> actions;
        for (QAction *action : menu->actions())
            if (action->isVisible() && action->isEnabled() && !action->isSeparator())
                actions << action;
        if (actions.isEmpty() || m_random.bounded(8) == 0)
            return {u"menu-escape"_s, {}, {}};
        QAction *action = actions[m_random.bounded(int(actions.size()))];
        return {u"menu-choose"_s, {}, {action->text()}};
    }

    const Options m_options;
    QRandomGenerator m_random;
    MainWindow &m_window;
    QString m_sandbox;
    QStringList m_texts;
    QTimer m_timer;
    int m_sent = 0;
    int m_chosen = 0;
    int m_failures = 0;
    long m_peakKb = 0;
    QList<long> m_samples;
    QSet<QString> m_windows;
    QSet<QString> m_menus;
    const QList<Step> m_replay;
    int m_missed = 0;
    int m_links = 0;
    QFile m_log;
};

// The steps of a walk's log, for a replay; empty when there is none to replay.
QList<Step> ReadSteps(const QString &path)
{
    QList<Step> steps;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return steps;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.trimmed().isEmpty())
            steps << Step::FromLine(QString::fromLatin1(line.trimmed()));
    }
    return steps;
}

// Programs the toolkit may start to open a link, each a stand-in in `folder` that writes down what
// it was given in `record`; the folder goes first on the PATH.
void InstallOpenerStandIns(const QString &folder, const QString &record)
{
    QDir().mkpath(folder);
    const QStringList openers{u"xdg-open"_s,         u"gio"_s,           u"gvfs-open"_s,   u"kde-open"_s,
                              u"kde-open5"_s,        u"kfmclient"_s,     u"gnome-open"_s,  u"exo-open"_s,
                              u"sensible-browser"_s, u"x-www-browser"_s, u"www-browser"_s, u"firefox"_s,
                              u"google-chrome"_s,    u"chromium"_s,      u"mozilla"_s,     u"opera"_s};
    for (const QString &name : openers) {
        QFile script(QDir(folder).filePath(name));
        if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate))
            continue;
        script.write("#!/bin/sh\nprintf '%s\\n' \"$0 $*\" >> '" + QFile::encodeName(record) + "'\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    qputenv("PATH", QFile::encodeName(folder) + ':' + qgetenv("PATH"));
    const QByteArray opener = QFile::encodeName(QDir(folder).filePath(u"xdg-open"_s));
    qputenv("BROWSER", opener);
    qputenv("DEFAULT_BROWSER", opener);
}

// What the walk leaves must still be sound: the store parses and vouches for a whole theme, and the
// preview file is a whole run.
int CheckWhatIsLeft(const QString &configHome, const QString &previewFolder)
{
    int faults = 0;
    const QString storeFile = configHome + u"/quenwick/glint.conf"_s;
    if (QFile::exists(storeFile)) {
        QSettings raw(storeFile, QSettings::IniFormat);
        if (raw.status() != QSettings::NoError) {
            std::fprintf(stderr, "monkey: the settings file does not parse\n");
            ++faults;
        }
    }
    QSettingsStore store;
    Settings settings(store);
    if (!settings.themeMarked() || !IsCompleteThemeText(settings.themeText().value_or(QString()))) {
        std::fprintf(stderr, "monkey: the store holds no sound theme\n");
        ++faults;
    }
    QFile preview(previewFolder + u"/review.htm"_s);
    if (preview.exists()) {
        if (!preview.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "monkey: the preview file cannot be read\n");
            ++faults;
        } else {
            const QByteArray bytes = preview.readAll();
            bool whole = bytes.endsWith("\r\n");
            if (whole && bytes.size() > 2) {
                try {
                    DecodeMarkup(QString::fromUtf8(bytes.chopped(2)));
                } catch (const Failure &) {
                    whole = false;
                }
            }
            if (!whole) {
                std::fprintf(stderr, "monkey: the preview file is not a whole run (%lld bytes)\n",
                             qlonglong(bytes.size()));
                ++faults;
            }
        }
    }
    return faults;
}

Options ParseOptions(int argc, char **argv)
{
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QByteArray name = argv[i];
        const long value = std::strtol(argv[i + 1], nullptr, 10);
        if (name == "--seed")
            options.seed = quint32(value);
        else if (name == "--events")
            options.events = int(value);
        else if (name == "--answer-ms")
            options.answerMs = int(value);
    }
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]) == "--log")
            options.log = true;
    if (const QByteArray seed = qgetenv("TINTWELL_MONKEY_SEED"); !seed.isEmpty())
        options.seed = quint32(seed.toULong());
    return options;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("TINTWELL_MONKEY_UNDER_XVFB"))
        return test::RunUnderXvfb("TINTWELL_MONKEY_UNDER_XVFB", "-noreset -screen 0 1280x1024x24", argc, argv,
                                  {"QT_QPA_PLATFORM=xcb"});
    const Options options = ParseOptions(argc, argv);

    // A home of its own: the store, the preview file and whatever a file dialog offers.
    QTemporaryDir sandbox;
    if (!sandbox.isValid())
        return 1;
    const QString configHome = sandbox.filePath(u"config"_s);
    QDir().mkpath(configHome);
    qputenv("HOME", QFile::encodeName(sandbox.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome));
    qputenv("TINTWELL_PREVIEW_DIR", QFile::encodeName(sandbox.path()));
    QDir::setCurrent(sandbox.path());
    const QString opened = sandbox.filePath(u"opened.txt"_s);
    InstallOpenerStandIns(sandbox.filePath(u"bin"_s), opened);
    {
        QFile nasty(sandbox.filePath(u"nasty.json"_s));
        if (nasty.open(QIODevice::WriteOnly))
            nasty.write("[{\"name\":\"\\ud800\",\"colors\":[\"#FFFFFF\"],\"mix\":\"oklab\"}, 1e999, ");
    }

    // Drawn and set up for the web engine as the program is.
    GraphicsSetup graphics(argc, argv);
    QApplication app(graphics.argumentCount, graphics.arguments.data());
    graphics.applicationBuilt();
    QCoreApplication::setOrganizationName(u"quenwick"_s);
    QCoreApplication::setApplicationName(u"tintwell"_s);
    UseInterfaceLanguage(DesktopInterfaceLanguage());
    // The walk goes on whatever it closes: an ending is counted, not carried out, and the beep is
    // silent.
    int ends = 0;
    State().hooks.endHandler = [&ends] {
        ++ends;
    };
    State().hooks.beepHandler = [] {
    };

    MainWindow window;
    QSettingsStore settings;
    UnchangedWritesSkipped store(settings);
    window.Load(store, [] {});
    QList<Step> replay;
    if (const QString log = qEnvironmentVariable("TINTWELL_MONKEY_REPLAY"); !log.isEmpty()) {
        replay = ReadSteps(log);
        if (replay.isEmpty()) {
            std::fprintf(stderr, "monkey: no steps to replay in %s\n", qPrintable(log));
            return 1;
        }
    }
    Monkey monkey(options, window, sandbox.path(), replay);

    // The watchdog: an event the program has not answered within the time allowed is a hang.
    std::thread watchdog([&monkey, &options] {
        qint64 seen = -1;
        auto since = std::chrono::steady_clock::now();
        while (!monkey.finished) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const qint64 now = monkey.heartbeat;
            if (now != seen) {
                seen = now;
                since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - since >
                       std::chrono::milliseconds(options.answerMs)) {
                std::fprintf(stderr, "monkey (seed %u): no answer for %d ms after event %lld: %s\n",
                             options.seed, options.answerMs, now, monkey.lastAction.constData());
                std::fflush(stderr);
                _exit(3);
            }
        }
    });
    monkey.start();
    QApplication::exec();
    monkey.finished = true;
    watchdog.join();
    monkey.report();
    const int left = CheckWhatIsLeft(configHome, sandbox.path());
    std::printf("monkey: %d endings asked for and not carried out\n", ends);
    if (const QByteArray openers =
            [&] {
                QFile record(opened);
                return record.open(QIODevice::ReadOnly) ? record.readAll() : QByteArray();
            }();
        !openers.isEmpty())
        std::printf("monkey: links the stand-in openers took:\n%s", openers.constData());
    return monkey.failures() + left == 0 ? 0 : 1;
}

#include "tst_monkey.moc"
