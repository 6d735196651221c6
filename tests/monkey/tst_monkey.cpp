// A seeded random walk of user input through the real windows: clicks anywhere (left, right,
// double), clicks on controls, menu choices, title-bar drags, keys, and nasty texts pasted, on every
// window the walk opens. It checks all along that every event is answered within the time allowed
// (a watchdog thread) and that memory does not keep growing, and at the end that the settings file
// parses and holds a sound theme and the preview file, when there is one, is a whole run.
//
//   tst_monkey [--seed N] [--events N] [--answer-ms N] [--log]
//
// The same seed makes the same choices, so a failing walk can be walked again. Without an X
// display it runs itself under xvfb-run.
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
    Monkey(const Options &options, MainWindow &window, QString sandbox)
        : m_options(options), m_random(options.seed), m_window(window), m_sandbox(std::move(sandbox)),
          m_texts(NastyTexts())
    {
        // A link or the about page would start a browser: taken here instead.
        for (const QString &scheme : {u"http"_s, u"https"_s, u"file"_s, u"mailto"_s})
            QDesktopServices::setUrlHandler(scheme, this, "openUrl");
    }

    ~Monkey() override
    {
        for (const QString &scheme : {u"http"_s, u"https"_s, u"file"_s, u"mailto"_s})
            QDesktopServices::unsetUrlHandler(scheme);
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
            "monkey: seed %u, %d events sent, %lld windows and %lld menus reached, %d menu items chosen, "
            "peak memory %ld MB, %d failures\n",
            m_options.seed, m_sent, qlonglong(m_windows.size()), qlonglong(m_menus.size()), m_chosen,
            m_peakKb / 1024, m_failures);
        std::fflush(stdout);
    }

    std::atomic<qint64> heartbeat{0};
    std::atomic<bool> finished{false};
    QByteArray lastAction; // read by the watchdog only after the walk stops answering

public slots:
    void openUrl(const QUrl &) {}

private:
    void step()
    {
        ++heartbeat;
        if (m_sent >= m_options.events) {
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

    void note(const QString &action)
    {
        lastAction = action.toUtf8();
        if (m_options.log)
            std::fprintf(stderr, "%d %s\n", m_sent, lastAction.constData());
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

    QString nameOf(QWidget *w) const
    {
        return QString::fromLatin1(w->metaObject()->className()) + u':' + w->objectName();
    }

    void act()
    {
        for (QWidget *w : visibleWindows())
            m_windows.insert(nameOf(w));
        // A file dialog is answered with a file of the walk's own folder, or closed: the walk never
        // writes or reads outside it.
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            if (m_random.bounded(2) == 0) {
                const QStringList files{u"nasty.json"_s, u"gradients.json"_s, u"missing.json"_s};
                dialog->selectFile(QDir(m_sandbox).filePath(files[m_random.bounded(int(files.size()))]));
                note(u"file dialog: accept"_s);
                QMetaObject::invokeMethod(dialog, "accept");
            } else {
                note(u"file dialog: reject"_s);
                dialog->reject();
            }
            return;
        }
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            m_menus.insert(menu->title() + u'|' + menu->objectName());
            chooseFromMenu(menu);
            return;
        }
        const int roll = m_random.bounded(100);
        if (roll < 30)
            clickControl();
        else if (roll < 45)
            clickAnywhere();
        else if (roll < 75)
            pressKey();
        else if (roll < 85)
            paste();
        else if (roll < 92)
            dragTitle();
        else
            openContextMenu();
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

    void clickControl()
    {
        QWidget *window = randomWindow();
        if (!window)
            return;
        QList<QWidget *> controls;
        for (QWidget *w : window->findChildren<QWidget *>())
            if (w->isVisible() && w->isEnabled() && !w->size().isEmpty())
                controls << w;
        if (controls.isEmpty())
            return;
        QWidget *target = controls[m_random.bounded(int(controls.size()))];
        const int kind = m_random.bounded(10) < 8 ? 0 : m_random.bounded(10) < 5 ? 1 : 2;
        note(u"click %1 on %2"_s.arg(kind).arg(nameOf(target)));
        clickAt(target, target->rect().center(), kind);
    }

    void clickAnywhere()
    {
        QWidget *window = randomWindow();
        if (!window)
            return;
        const QPoint at(m_random.bounded(std::max(window->width(), 1)),
                        m_random.bounded(std::max(window->height(), 1)));
        QWidget *target = window->childAt(at);
        const QPoint local = target ? target->mapFrom(window, at) : at;
        const int kind = m_random.bounded(3);
        note(u"click %1 at %2,%3 of %4"_s.arg(kind).arg(at.x()).arg(at.y()).arg(nameOf(window)));
        clickAt(target ? target : window, local, kind);
    }

    QWidget *keyTarget()
    {
        if (QWidget *focus = QApplication::focusWidget())
            return focus;
        return randomWindow();
    }

    void pressKey()
    {
        QWidget *target = keyTarget();
        if (!target)
            return;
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
            note(u"type %1 into %2"_s.arg(c).arg(nameOf(target)));
            // As an input method gives it: a key with text, whatever the letter.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(target, &press);
            QCoreApplication::sendEvent(target, &release);
            return;
        }
        const auto &[key, modifiers] = keys[std::size_t(m_random.bounded(int(keys.size())))];
        note(u"key %1/%2 into %3"_s.arg(int(key)).arg(int(modifiers)).arg(nameOf(target)));
        QTest::keyClick(target, key, modifiers);
    }

    void paste()
    {
        QWidget *target = keyTarget();
        if (!target)
            return;
        const int which = m_random.bounded(int(m_texts.size()));
        QGuiApplication::clipboard()->setText(m_texts[which]);
        note(u"paste text %1 into %2"_s.arg(which).arg(nameOf(target)));
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    }

    void dragTitle()
    {
        QWidget *window = randomWindow();
        if (!window)
            return;
        const QPoint from(m_random.bounded(std::max(window->width(), 1)), 3 + m_random.bounded(20));
        QWidget *target = window->childAt(from);
        QWidget *on = target ? target : window;
        const QPoint local = on->mapFrom(window, from);
        const QPoint to = local + QPoint(m_random.bounded(-200, 200), m_random.bounded(-150, 150));
        note(u"drag %1 by %2,%3"_s.arg(nameOf(window)).arg(to.x() - local.x()).arg(to.y() - local.y()));
        QTest::mousePress(on, Qt::LeftButton, {}, local);
        QTest::mouseMove(on, (local + to) / 2);
        QTest::mouseMove(on, to);
        QTest::mouseRelease(on, Qt::LeftButton, {}, to);
    }

    void openContextMenu()
    {
        QWidget *window = randomWindow();
        if (!window)
            return;
        QList<QWidget *> controls{window};
        for (QWidget *w : window->findChildren<QWidget *>())
            if (w->isVisible() && w->contextMenuPolicy() != Qt::NoContextMenu)
                controls << w;
        QWidget *target = controls[m_random.bounded(int(controls.size()))];
        note(u"context menu on %1"_s.arg(nameOf(target)));
        QContextMenuEvent event(QContextMenuEvent::Mouse, target->rect().center(),
                                target->mapToGlobal(target->rect().center()));
        QCoreApplication::sendEvent(target, &event);
    }

    void chooseFromMenu(QMenu *menu)
    {
        QList<QAction *> actions;
        for (QAction *action : menu->actions())
            if (action->isVisible() && action->isEnabled() && !action->isSeparator())
                actions << action;
        if (actions.isEmpty() || m_random.bounded(8) == 0) {
            note(u"menu %1: escape"_s.arg(menu->title()));
            QTest::keyClick(menu, Qt::Key_Escape);
            return;
        }
        QAction *action = actions[m_random.bounded(int(actions.size()))];
        note(u"menu %1: %2"_s.arg(menu->title(), action->text()));
        ++m_chosen;
        if (action->menu()) {
            menu->setActiveAction(action);
            QTest::keyClick(menu, Qt::Key_Right);
            return;
        }
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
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
};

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
    Monkey monkey(options, window, sandbox.path());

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
    return monkey.failures() + left == 0 ? 0 : 1;
}

#include "tst_monkey.moc"
