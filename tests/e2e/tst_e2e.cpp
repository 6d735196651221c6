// The built program started as a user starts it, on a private X display (xvfb-run), driven with
// xdotool, and judged by what reaches the world: its window and caption, the preview file, the
// settings file, the launch notifier on a private session bus, and how it ends.

#include "gradients.h"
#include "underxvfb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <tuple>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString BuiltProgram = QStringLiteral(TINTWELL_BIN);
const QString BuiltPane = QStringLiteral(TINTWELL_PANE);
// The copy the tests start, with its pane module beside it: its folder is the program's folder,
// where the preview file goes, so the tests never touch the build tree's own review.htm.
QString Program;
const QString NotifierStandIn = QStringLiteral(NOTIFIER_STANDIN);
const QString Grab = QStringLiteral(GRAB);
const QString KeyboardHeldProbe = QStringLiteral(KEYBOARD_HELD);
const QString Cli = QStringLiteral(TINTWELL_CLI);
const QString NotifyRecord = u"tintwell\tOther information,Not used.\n"_s;

// Runs a tool to its end and gives its output, trimmed.
QString Run(const QString &program, const QStringList &arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(15000))
        return {};
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// Saves a picture of an X window; the grabber talks to the display whatever platform the tests'
// own Qt was given.
void GrabWindow(const QString &window, const QString &file)
{
    Run(u"env"_s, {u"QT_QPA_PLATFORM=xcb"_s, Grab, window, file});
}

// The program writes the preview file under another name and renames it when it is whole, so a
// preview file that exists is complete.
QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int FreePort()
{
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost) ? server.serverPort() : 0;
}

// A private home for one start-up scenario: settings, data, runtime folder and preview folder.
struct Home
{
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }
    QProcessEnvironment environment(const QString &busAddress) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        env.insert(u"HOME"_s, path(u"home"_s));
        env.insert(u"XDG_CONFIG_HOME"_s, path(u"config"_s));
        env.insert(u"XDG_DATA_HOME"_s, path(u"data"_s));
        env.insert(u"XDG_CACHE_HOME"_s, path(u"cache"_s));
        env.insert(u"XDG_RUNTIME_DIR"_s, path(u"runtime"_s));
        env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, busAddress);
        env.remove(u"TINTWELL_PREVIEW_DIR"_s);
        env.remove(u"TINTWELL_PANE_MODULE"_s);
        return env;
    }
    bool make() const
    {
        for (const QString &name : {u"home"_s, u"config"_s, u"data"_s, u"cache"_s, u"runtime"_s}) {
            if (!QDir().mkpath(path(name)))
                return false;
        }
        return QFile::setPermissions(path(u"runtime"_s),
                                     QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

// One running copy of the program and its main window on the X display.
class Instance
{
public:
    explicit Instance(const QProcessEnvironment &env, const QString &log, const QString &program = Program)
    {
        m_process.setProcessEnvironment(env);
        m_process.setStandardOutputFile(log, QIODevice::Append);
        m_process.setStandardErrorFile(log, QIODevice::Append);
        m_process.start(program, {});
        m_process.waitForStarted(10000);
    }
    ~Instance()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    QProcess &process() { return m_process; }
    bool running() const { return m_process.state() == QProcess::Running; }

    // The visible top-level window of this process, once it is on the screen.
    QString waitForWindow()
    {
        if (!m_window.isEmpty())
            return m_window;
        (void)QTest::qWaitFor(
            [this] {
                const QStringList ids = Run(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--pid"_s,
                                                           QString::number(m_process.processId())})
                                            .split(u'\n', Qt::SkipEmptyParts);
                if (ids.size() == 1)
                    m_window = ids.first();
                return !m_window.isEmpty() || !running();
            },
            30000);
        return m_window;
    }

    QString caption() { return Run(u"xdotool"_s, {u"getwindowname"_s, waitForWindow()}); }

    // Waits until the preview pane has started its web engine (its helper process runs), then a
    // little more: the pane is built after the window's first paint and takes the keyboard's focus
    // for a moment, so keys typed before it would go to the pane.
    bool waitForPane()
    {
        const bool started = QTest::qWaitFor(
            [this] {
                return !Run(u"pgrep"_s, {u"-P"_s, QString::number(m_process.processId()), u"-f"_s,
                                         u"QtWebEngineProcess"_s})
                            .trimmed()
                            .isEmpty();
            },
            30000);
        QTest::qWait(500);
        return started;
    }

    QPoint origin(const QString &window)
    {
        const QString shell = Run(u"xdotool"_s, {u"getwindowgeometry"_s, u"--shell"_s, window});
        const QRegularExpressionMatch x = QRegularExpression(u"X=(-?\\d+)"_s).match(shell);
        const QRegularExpressionMatch y = QRegularExpression(u"Y=(-?\\d+)"_s).match(shell);
        return {x.captured(1).toInt(), y.captured(1).toInt()};
    }

    // A left click at a point given in the window's own pixels. The X server hands the program its
    // input in the order it came, so keys and clicks sent next reach it after this one.
    void click(const QString &window, QPoint point)
    {
        const QPoint at = origin(window) + point;
        Run(u"xdotool"_s,
            {u"mousemove"_s, QString::number(at.x()), QString::number(at.y()), u"click"_s, u"1"_s});
    }

    // True once `dialog` is off the screen.
    bool waitForClosed(const QString &dialog)
    {
        return QTest::qWaitFor(
            [&] {
                return !Run(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--pid"_s,
                                           QString::number(m_process.processId())})
                            .split(u'\n', Qt::SkipEmptyParts)
                            .contains(dialog);
            },
            10000);
    }

    // The other visible window of this process (a dialog), once it shows.
    QString waitForDialog()
    {
        QString dialog;
        (void)QTest::qWaitFor(
            [&] {
                const QStringList ids = Run(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--pid"_s,
                                                           QString::number(m_process.processId())})
                                            .split(u'\n', Qt::SkipEmptyParts);
                for (const QString &id : ids) {
                    if (id != m_window)
                        dialog = id;
                }
                return !dialog.isEmpty();
            },
            10000);
        return dialog;
    }

    // True once the process has ended (also when it ended before the call).
    bool waitForExit(int milliseconds = 15000)
    {
        return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(milliseconds);
    }

private:
    QProcess m_process;
    QString m_window;
};

// Places on the main window and the colour picker, in their own pixels.
constexpr QPoint InputLine{160, 43};
constexpr QPoint GenerateButton{165, 405};
constexpr QPoint CopyButton{165, 432};
constexpr QPoint WaveBox{30, 71};
constexpr QPoint CloseButton{320, 14};
// A point on every window's title text, the drag handle: a click there changes nothing.
constexpr QPoint TitleText{40, 12};
QPoint SlotPoint(int slot)
{
    return {5 + 30 * (slot - 1) + 14, 98};
}
QPoint SwatchPoint(int column, int row)
{
    return {20 + 35 * column, 45 + 35 * row};
}
constexpr QPoint PickerOk{50, 250};
constexpr QPoint PickerCustom{238, 250};
QPoint PickerChannelBox(int channel)
{
    return {440, 205 + 20 * channel};
}
constexpr QPoint MarkupBox{100, 250};
// The preview pane's part of the main window.
constexpr QRect PaneArea{6, 118, 325, 63};
constexpr QPoint OptionsButton{280, 70};
constexpr QPoint OptionsSizeBox{100, 40};
constexpr QPoint OptionsTargetBox{90, 110};
constexpr QPoint OptionsCancel{135, 140};

// Gives slots their colours as a user does: a click on the slot, then on a swatch (column, row) and
// OK in the picker. False when the picker does not open.
bool PickColors(Instance &program, const QString &window,
                std::initializer_list<std::tuple<int, int, int>> picks)
{
    for (const auto &[slot, column, row] : picks) {
        program.click(window, SlotPoint(slot));
        const QString picker = program.waitForDialog();
        if (picker.isEmpty())
            return false;
        program.click(picker, SwatchPoint(column, row));
        program.click(picker, PickerOk);
        // The next slot's picker is told from this one by its going.
        if (!program.waitForClosed(picker))
            return false;
    }
    return true;
}

// The chat line the fitting cases fade, from #FF8080 to #00C000: four times too long for a field of
// 256 characters as per-character codes.
const QString ChatLine = u"Tintwell fits colourful chat lines into the box they go to!"_s;

// Picks the chat line's colours, types it and presses the button, as a user does; true once the
// preview file is written. The file is removed first, so an old one is never taken for it.
bool GenerateChatLine(Instance &program, const QString &window, const QString &preview)
{
    if (!PickColors(program, window, {std::tuple{1, 1, 1}, std::tuple{2, 4, 3}}))
        return false;
    program.click(window, InputLine);
    Run(u"xdotool"_s, {u"key"_s, u"ctrl+a"_s});
    Run(u"xdotool"_s, {u"type"_s, u"--delay"_s, u"20"_s, ChatLine});
    QFile::remove(preview);
    program.click(window, GenerateButton);
    return QTest::qWaitFor([&] { return QFile::exists(preview); }, 10000);
}

// What the X clipboard holds for a paste: nothing at all (no owner), an owner that takes a request
// and never answers it before it exits, or an image. xclip stands in for the program that copied.
class ClipboardOwner
{
public:
    enum class Kind { None, GoneBeforeAnswering, Image };
    explicit ClipboardOwner(const QString &imageFile) : m_image(imageFile) {}
    ~ClipboardOwner() { release(); }

    // Makes the clipboard hold `kind`, for one paste; false when the clipboard did not take it.
    bool hold(Kind kind)
    {
        release();
        m_kind = kind;
        switch (kind) {
        case Kind::None:
            // An owner that leaves at once: the server then records none, whoever owned it before.
            if (!start({u"-quiet"_s, u"-selection"_s, u"clipboard"_s}, {}))
                return false;
            release();
            return QTest::qWaitFor([] { return Read().isEmpty(); }, 10000);
        case Kind::GoneBeforeAnswering:
            if (!start({u"-quiet"_s, u"-selection"_s, u"clipboard"_s}, {}))
                return false;
            ::kill(pid_t(m_owner->processId()), SIGSTOP);
            return true;
        case Kind::Image:
            return start({u"-quiet"_s, u"-selection"_s, u"clipboard"_s, u"-t"_s, u"image/png"_s}, m_image);
        }
        return false;
    }
    // True once a program has asked the stopped owner for the clipboard: the X server has put the
    // request on the owner's connection, where it stays unread. Always true for the other kinds,
    // whose owner answers.
    bool asked() const
    {
        if (m_kind != Kind::GoneBeforeAnswering || !m_owner)
            return true;
        const QString sockets = Run(u"ss"_s, {u"-x"_s, u"-p"_s, u"-H"_s, u"-n"_s});
        const QString owner = u"pid=%1,"_s.arg(m_owner->processId());
        for (const QString &line : sockets.split(u'\n')) {
            // "u_str ESTAB <Recv-Q> <Send-Q> …"
            const QStringList fields = line.simplified().split(u' ');
            if (line.contains(owner) && fields.size() > 2 && fields[2].toInt() > 0)
                return true;
        }
        return false;
    }
    // The owner that was asked and never answered goes away, as a program that copied and then quit.
    void leave()
    {
        if (m_kind == Kind::GoneBeforeAnswering)
            release();
    }
    void release()
    {
        if (!m_owner)
            return;
        ::kill(pid_t(m_owner->processId()), SIGKILL);
        m_owner->waitForFinished(5000);
        m_owner.reset();
    }

    // The clipboard's text, empty when no owner gives one.
    static QString Read() { return Run(u"xclip"_s, {u"-o"_s, u"-selection"_s, u"clipboard"_s}); }

private:
    // Starts xclip and returns once it owns the clipboard and answers for it.
    bool start(const QStringList &arguments, const QString &input)
    {
        m_owner = std::make_unique<QProcess>();
        if (!input.isEmpty())
            m_owner->setStandardInputFile(input);
        m_owner->start(u"xclip"_s, arguments);
        if (!m_owner->waitForStarted(5000))
            return false;
        if (input.isEmpty()) {
            m_owner->write(StaleText);
            m_owner->closeWriteChannel();
        }
        // Whoever owned the clipboard before may still answer: wait for what only this owner gives.
        return QTest::qWaitFor(
            [&] {
                if (!input.isEmpty())
                    return Run(u"xclip"_s, {u"-o"_s, u"-selection"_s, u"clipboard"_s, u"-t"_s, u"TARGETS"_s})
                        .split(u'\n')
                        .contains(u"image/png"_s);
                return Read() == QLatin1StringView(StaleText);
            },
            10000);
    }

    static constexpr const char StaleText[] = "stale text";
    QString m_image;
    Kind m_kind = Kind::None;
    std::unique_ptr<QProcess> m_owner;
};

// The visible windows of a process: its windows, and a menu while one is open.
QStringList VisibleWindows(QProcess &process)
{
    return Run(u"xdotool"_s,
               {u"search"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(process.processId())})
        .split(u'\n', Qt::SkipEmptyParts);
}

// What `look` shows once it has stopped changing: the same twice in a row, a grab apart, so a page
// still drawing what it was given is not read half drawn. The last look when the deadline passes.
template <typename Look> auto Steady(Look look, int deadline = 10000)
{
    auto last = look();
    (void)QTest::qWaitFor(
        [&] {
            auto now = look();
            const bool same = now == last;
            last = std::move(now);
            return same;
        },
        deadline);
    return last;
}

// True once a window holds the keyboard grab: an open menu does, from a moment after its window maps
// (keys sent before that reach the window below it) until it closes.
bool KeyboardHeld()
{
    return QProcess::execute(KeyboardHeldProbe, {}) == 0;
}

// Opens the context menu of the control at `point` with a right click: the menu's window once it
// shows, empty when none did.
QString OpenMenu(Instance &program, const QString &window, QPoint point)
{
    const QStringList before = VisibleWindows(program.process());
    const QPoint at = program.origin(window) + point;
    Run(u"xdotool"_s, {u"mousemove"_s, QString::number(at.x()), QString::number(at.y()), u"click"_s, u"3"_s});
    QString menu;
    (void)QTest::qWaitFor(
        [&] {
            for (const QString &id : VisibleWindows(program.process())) {
                if (!before.contains(id))
                    menu = id;
            }
            return !menu.isEmpty();
        },
        10000);
    return menu;
}

// Opens the context menu of the control at `point` and presses `keys` in it, then waits for it to
// close; with `shot` set, the screen is saved there with the menu open, before the last key.
void MenuKeys(Instance &program, const QString &window, QPoint point, const QStringList &keys,
              const QString &shot = {})
{
    const QString menu = OpenMenu(program, window, point);
    // The menu's window maps before the menu holds the keyboard; keys sent in between go to the
    // window below.
    (void)QTest::qWaitFor(KeyboardHeld, 10000);
    QStringList arguments{u"key"_s, u"--delay"_s, u"120"_s};
    arguments << keys.mid(0, keys.size() - 1);
    if (keys.size() > 1)
        Run(u"xdotool"_s, arguments);
    if (!shot.isEmpty()) {
        QTest::qWait(300); // the highlight drawn
        GrabWindow(u"0"_s, shot);
    }
    Run(u"xdotool"_s, {u"key"_s, keys.last()});
    if (!menu.isEmpty())
        (void)program.waitForClosed(menu);
}

// The size of an X window, as the server has it now.
QSize WindowSize(const QString &window)
{
    const QString shell = Run(u"xdotool"_s, {u"getwindowgeometry"_s, u"--shell"_s, window});
    return {QRegularExpression(u"WIDTH=(\\d+)"_s).match(shell).captured(1).toInt(),
            QRegularExpression(u"HEIGHT=(\\d+)"_s).match(shell).captured(1).toInt()};
}

// One running program and a clipboard that holds a `kind` for each paste into its text boxes: the
// pastes of every window's boxes share it.
class PasteScene
{
public:
    struct Box
    {
        QString name;
        QPoint at;
    };

    static bool ToolsPresent()
    {
        return Run(u"sh"_s,
                   {u"-c"_s, u"command -v xclip >/dev/null && command -v ss >/dev/null && echo yes"_s}) ==
               u"yes"_s;
    }

    PasteScene(ClipboardOwner::Kind kind, const QString &log) : m_kind(kind)
    {
        QImage red(16, 16, QImage::Format_RGB32);
        red.fill(Qt::red);
        const QString png = m_scratch.filePath(u"red.png"_s);
        red.save(png);
        m_owner = std::make_unique<ClipboardOwner>(png);
        if (m_home.make())
            m_program = std::make_unique<Instance>(
                m_home.environment(u"unix:path="_s + m_home.path(u"no-bus"_s)), log);
    }

    // The main window, once it shows and has the keyboard; empty when it never did.
    QString start()
    {
        if (!m_program)
            return {};
        m_window = m_program->waitForWindow();
        if (!m_window.isEmpty())
            Run(u"xdotool"_s, {u"windowfocus"_s, u"--sync"_s, m_window});
        return m_window;
    }
    Instance &program() { return *m_program; }
    const QString &window() const { return m_window; }

    // A click at a point of `on`, in its own pixels. The X server hands the program its input in
    // the order it came, so keys sent next reach the program after the click.
    void clickAt(const QString &on, QPoint at, const QString &button = u"1"_s)
    {
        const QPoint global = m_program->origin(on) + at;
        Run(u"xdotool"_s,
            {u"mousemove"_s, QString::number(global.x()), QString::number(global.y()), u"click"_s, button});
    }

    // Empty when every paste into each box left the program running and the box as it was; else
    // what went wrong, box by box.
    QString pasteIntoEach(const QString &on, const QList<Box> &boxes)
    {
        QStringList faults;
        for (const Box &box : boxes) {
            if (const QString fault = pasteTwice(on, box.at); !fault.isEmpty())
                faults << box.name + u": "_s + fault;
        }
        return faults.join(u"; "_s);
    }

    // Closes the main window; true when the program then ended with 0.
    bool closes()
    {
        if (!m_program->running())
            return false;
        clickAt(m_window, CloseButton);
        return m_program->waitForExit() && m_program->process().exitStatus() == QProcess::NormalExit &&
               m_program->process().exitCode() == 0;
    }

private:
    // The program is answering again once its title has moved on (it cycles ten times a second), or
    // once it answers for the text selected in a box. The title alone would do, but its timer stands
    // still while a dialog opened from within one of its ticks is open.
    bool answering()
    {
        const QString before = m_program->caption();
        return QTest::qWaitFor(
            [&] {
                return !m_program->running() || m_program->caption() != before ||
                       !Run(u"xclip"_s, {u"-o"_s, u"-selection"_s, u"primary"_s}).isEmpty();
            },
            20000);
    }

    // What the box holds, read as a user would: select all, copy, and read the clipboard, which is
    // emptied first so that an empty box reads as empty.
    QString boxText(const QString &on, QPoint at)
    {
        if (!m_owner->hold(ClipboardOwner::Kind::None))
            return {};
        clickAt(on, at);
        Run(u"xdotool"_s, {u"key"_s, u"--delay"_s, u"50"_s, u"ctrl+a"_s, u"ctrl+c"_s});
        QString text;
        (void)QTest::qWaitFor(
            [&] {
                text = ClipboardOwner::Read();
                return !text.isEmpty();
            },
            10000);
        return text;
    }

    // The open context menu of the program over `on`: a window of its own, taller than a tooltip.
    QString openMenu(const QString &on)
    {
        for (const QString &id : VisibleWindows(m_program->process())) {
            if (id == m_window || id == on)
                continue;
            if (WindowSize(id).height() > 100)
                return id;
        }
        return {};
    }

    // Empty when both pastes left the program running and the box as it was; else what went wrong.
    QString pasteTwice(const QString &on, QPoint at)
    {
        const QString before = boxText(on, at);
        if (before.isEmpty())
            return u"could not read the box"_s;

        if (!m_owner->hold(m_kind))
            return u"the clipboard did not take its owner"_s;
        clickAt(on, at);
        Run(u"xdotool"_s, {u"key"_s, u"ctrl+v"_s});
        if (!QTest::qWaitFor([&] { return m_owner->asked() || !m_program->running(); }, 20000))
            return u"Ctrl+V never asked the clipboard"_s;
        m_owner->leave();
        if (!answering())
            return u"Ctrl+V left the window hanging"_s;
        if (!m_program->running())
            return u"Ctrl+V ended the program"_s;

        if (!m_owner->hold(m_kind))
            return u"the clipboard did not take its owner"_s;
        clickAt(on, at, u"3"_s);
        // The menu asks the clipboard whether there is anything to paste before it shows.
        if (!QTest::qWaitFor([&] { return m_owner->asked() || !m_program->running(); }, 20000))
            return u"the menu never asked the clipboard"_s;
        m_owner->leave();
        if (!QTest::qWaitFor([&] { return !openMenu(on).isEmpty() || !m_program->running(); }, 20000))
            return u"no context menu"_s;
        if (!m_program->running())
            return u"the menu ended the program"_s;
        // Until the menu holds the keyboard, a key would reach the box below it.
        if (!QTest::qWaitFor([&] { return KeyboardHeld() || openMenu(on).isEmpty(); }, 20000))
            return u"the menu never took the keyboard"_s;
        Run(u"xdotool"_s, {u"key"_s, u"p"_s}); // 粘贴(P), greyed out or not
        // A greyed-out item leaves the menu open. A click on the window's title closes it, and does
        // nothing if the menu closed meanwhile (an Esc sent then would cancel the dialog below).
        if (!QTest::qWaitFor([&] { return openMenu(on).isEmpty(); }, 2000))
            clickAt(on, TitleText);
        if (!QTest::qWaitFor([&] { return openMenu(on).isEmpty(); }, 20000) || !answering())
            return u"the menu's paste left the window hanging"_s;
        if (!m_program->running())
            return u"the menu's paste ended the program"_s;

        const QString after = boxText(on, at);
        return after == before ? QString() : u"the box held \"%1\" and then \"%2\""_s.arg(before, after);
    }

    ClipboardOwner::Kind m_kind;
    QTemporaryDir m_scratch;
    Home m_home;
    std::unique_ptr<ClipboardOwner> m_owner;
    std::unique_ptr<Instance> m_program;
    QString m_window;
};

// The clipboard's contents a paste meets, one row each.
void PasteRows()
{
    QTest::addColumn<int>("clipboard");
    QTest::newRow("no owner") << int(ClipboardOwner::Kind::None);
    QTest::newRow("owner gone before answering") << int(ClipboardOwner::Kind::GoneBeforeAnswering);
    QTest::newRow("image") << int(ClipboardOwner::Kind::Image);
}

// What a picture of the preview pane shows: how much of it is the page colour, and how many pixels
// are of a bright colour (a run's letters) or grey (a reason's letters).
struct PaneLook
{
    double page = 0; // the share of pixels within a few steps of the page colour
    int colored = 0;
    int grey = 0;
};

PaneLook Look(const QImage &pane, QColor page)
{
    PaneLook look;
    if (pane.isNull())
        return look;
    int onPage = 0;
    for (int y = 0; y < pane.height(); ++y) {
        for (int x = 0; x < pane.width(); ++x) {
            const QColor c = pane.pixelColor(x, y);
            const int high = std::max({c.red(), c.green(), c.blue()});
            const int low = std::min({c.red(), c.green(), c.blue()});
            if (std::abs(c.red() - page.red()) + std::abs(c.green() - page.green()) +
                    std::abs(c.blue() - page.blue()) <
                24)
                ++onPage;
            else if (high - low > 120)
                ++look.colored;
            else if (high - low < 24 && low > 60 && high < 200)
                ++look.grey;
        }
    }
    look.page = double(onPage) / (pane.width() * pane.height());
    return look;
}

// The renderer processes (Chromium's "--type=renderer") that `program` started, by their ids.
QSet<qint64> Renderers(qint64 program)
{
    QSet<qint64> found;
    const auto parentOf = [](qint64 pid) {
        const QByteArray stat = ReadFile(u"/proc/%1/stat"_s.arg(pid));
        // "pid (name) state ppid ...": the name may hold spaces, the last ')' ends it.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        return fields.size() > 1 ? fields[1].toLongLong() : 0;
    };
    for (const QString &entry : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || !ReadFile(u"/proc/%1/cmdline"_s.arg(pid)).contains("--type=renderer"))
            continue;
        for (qint64 up = parentOf(pid); up > 1; up = parentOf(up)) {
            if (up == program) {
                found.insert(pid);
                break;
            }
        }
    }
    return found;
}

} // namespace

class EndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void start_captionCyclesAndCloseEndsWithZero();
    void generate_writesPreviewAndRestartShowsIt();
    void launchNotifier_calledOncePerFirstInstance();
    void noSessionBus_startsAsUsual();
    void keysOnly_sameMarkupAsTheMouse();
    void screenReader_hearsRolesAndNames();
    void language_followsTheDesktop_data();
    void language_followsTheDesktop();
    void accessibleHtml_readAsOneStringAndLooksTheSame();
    void contrast_paleFadeReportedAndLifted();
    void readBack_bbcodeFromTheClipboardAndUndo();
    void gradients_savedThenAppliedAfterARestart();
    void noPaneModule_windowShowsAndPreviewSaysWhy();
    void fitWindow_ampersandWithinTheLimit();
    void livePreview_paneFollowsTheTyping();
    void flatRun_noteAndItsRemedyByKeys();
    void pageColor_blackUnderEveryPage();
    void copyAs_eachFormatFittedToTheKeptLimit();
    void pasteInMainWindow_neverEndsTheProgram_data() { PasteRows(); }
    void pasteInMainWindow_neverEndsTheProgram();
    void pasteInOptions_neverEndsTheProgram_data() { PasteRows(); }
    void pasteInOptions_neverEndsTheProgram();
    void pasteInPicker_neverEndsTheProgram_data() { PasteRows(); }
    void pasteInPicker_neverEndsTheProgram();

private:
    QString startBus(Home &home);
    QStringList paneUrls(int port, const QString &field = u"url"_s);

    QTemporaryDir m_programFolder;
    QString m_log;
    std::unique_ptr<QProcess> m_bus;
    std::unique_ptr<QProcess> m_standIn;
};

void EndToEndTest::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X display (xvfb-run)");
    QVERIFY2(QFile::exists(BuiltProgram), qPrintable(BuiltProgram));
    QVERIFY(m_programFolder.isValid());
    Program = m_programFolder.filePath(u"tintwell"_s);
    QVERIFY(QFile::copy(BuiltProgram, Program));
    QVERIFY(QFile::copy(BuiltPane, m_programFolder.filePath(QFileInfo(BuiltPane).fileName())));
    QVERIFY2(!Run(u"sh"_s, {u"-c"_s, u"command -v xdotool"_s}).isEmpty(), "needs xdotool");
    m_log = QDir::temp().filePath(u"tintwell-e2e-%1.log"_s.arg(QCoreApplication::applicationPid()));
}

void EndToEndTest::cleanup()
{
    for (auto *process : {m_standIn.get(), m_bus.get()}) {
        if (process && process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(5000))
                process->kill();
        }
    }
    m_standIn.reset();
    m_bus.reset();
    if (QTest::currentTestFailed())
        qWarning().noquote() << "program output:" << ReadFile(m_log).right(4000);
    QFile::remove(m_log);
}

// A private session bus with the stand-in notifier on it; returns the bus address.
QString EndToEndTest::startBus(Home &home)
{
    m_bus = std::make_unique<QProcess>();
    m_bus->start(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
    if (!m_bus->waitForReadyRead(10000))
        return {};
    const QString address = QString::fromUtf8(m_bus->readLine()).trimmed();

    m_standIn = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, address);
    m_standIn->setProcessEnvironment(env);
    m_standIn->start(NotifierStandIn, {home.path(u"notify-calls.txt"_s)});
    if (!m_standIn->waitForReadyRead(10000) || !m_standIn->readLine().startsWith("ready"))
        return {};
    return address;
}

// The pages the running preview pane shows, as its debugging port lists them: their addresses, or
// another of the fields it gives ("title": a file's name for a file, the address for markup shown
// from memory).
QStringList EndToEndTest::paneUrls(int port, const QString &field)
{
    QNetworkAccessManager network;
    QNetworkReply *reply = network.get(QNetworkRequest(QUrl(u"http://127.0.0.1:%1/json/list"_s.arg(port))));
    QEventLoop wait;
    connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    wait.exec();
    QStringList urls;
    const QJsonArray pages = QJsonDocument::fromJson(reply->readAll()).array();
    for (const QJsonValue &page : pages)
        urls.append(page.toObject().value(field).toString());
    reply->deleteLater();
    return urls;
}

void EndToEndTest::start_captionCyclesAndCloseEndsWithZero()
{
    Home home;
    QVERIFY(home.make());
    Instance program(home.environment(u"unix:path="_s + home.path(u"no-bus"_s)), m_log);
    const QString window = program.waitForWindow();
    QVERIFY2(!window.isEmpty(), "no main window appeared");

    // The application title until the first tick, then ten steps a second: sampled until four
    // codes have shown, each a code. A busy machine may skip ticks, so the samples go on for a while.
    const QRegularExpression code(u"^&H[0-9A-F]{6}$"_s);
    QTRY_VERIFY_WITH_TIMEOUT(code.match(program.caption()).hasMatch(), 10000);
    QSet<QString> captions;
    QString odd;
    (void)QTest::qWaitFor(
        [&] {
            const QString caption = program.caption();
            if (!code.match(caption).hasMatch())
                odd = caption;
            captions.insert(caption);
            return !odd.isEmpty() || captions.size() >= 4;
        },
        10000);
    QVERIFY2(odd.isEmpty(), qPrintable(odd));
    QVERIFY2(captions.size() >= 4, qPrintable(QStringList(captions.begin(), captions.end()).join(u' ')));

    // The theme went to the settings file at start-up.
    const QByteArray settings = ReadFile(home.path(u"config/quenwick/glint.conf"_s));
    QVERIFY2(settings.contains("there=zarv"), settings.constData());
    QVERIFY2(settings.contains("info=12613632:16777215:0:16777215:0:16777215:0:16777215:"),
             settings.constData());

    program.click(window, CloseButton);
    QVERIFY(program.waitForExit());
    QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process().exitCode(), 0);
}

void EndToEndTest::generate_writesPreviewAndRestartShowsIt()
{
    // The preview file lives in the program's folder, as a user's copy keeps it.
    const QString preview = QFileInfo(Program).absolutePath() + u"/review.htm"_s;
    QFile::remove(preview);
    Home home;
    QVERIFY(home.make());
    QProcessEnvironment env = home.environment(u"unix:path="_s + home.path(u"no-bus"_s));
    const int port = FreePort();
    env.insert(u"QTWEBENGINE_REMOTE_DEBUGGING"_s, u"127.0.0.1:%1"_s.arg(port));

    {
        Instance program(env, m_log);
        const QString window = program.waitForWindow();
        QVERIFY(!window.isEmpty());

        // Two colours from the picker, a text, then generate and preview.
        QVERIFY2(PickColors(program, window, {std::tuple{1, 0, 1}, std::tuple{2, 7, 5}}),
                 "the colour picker did not open");
        program.click(window, InputLine);
        // The box selects its text when it takes the focus; when the window gave it the focus
        // already, the click only places the cursor. Select all, as a user who saw that would.
        Run(u"xdotool"_s, {u"key"_s, u"ctrl+a"_s});
        Run(u"xdotool"_s, {u"type"_s, u"--delay"_s, u"40"_s, u"Hello"_s});
        program.click(window, GenerateButton);

        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(preview), 10000);
        const QByteArray written = ReadFile(preview);
        QVERIFY2(written.startsWith("<font color="), written.constData());
        QVERIFY2(written.contains(" size=4>H<font color="), written.constData());
        QVERIFY2(written.endsWith(">o\r\n"), written.constData());
        QTRY_VERIFY_WITH_TIMEOUT(paneUrls(port).contains(QUrl::fromLocalFile(preview).toString()), 10000);

        program.click(window, CloseButton);
        QVERIFY(program.waitForExit());
        QCOMPARE(program.process().exitCode(), 0);
    }

    // The next start shows the last preview, and leaves the file as it was.
    const QByteArray last = ReadFile(preview);
    Instance again(env, m_log);
    QVERIFY(!again.waitForWindow().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(paneUrls(port).contains(QUrl::fromLocalFile(preview).toString()), 15000);
    QCOMPARE(ReadFile(preview), last);
    QFile::remove(preview);
}

void EndToEndTest::launchNotifier_calledOncePerFirstInstance()
{
    Home home;
    QVERIFY(home.make());
    const QString bus = startBus(home);
    QVERIFY2(!bus.isEmpty(), "no private session bus with the stand-in notifier");
    const QString record = home.path(u"notify-calls.txt"_s);
    const QProcessEnvironment env = home.environment(bus);

    auto first = std::make_unique<Instance>(env, m_log);
    QVERIFY(!first->waitForWindow().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromUtf8(ReadFile(record)), NotifyRecord, 10000);

    // A second start shows its window, then ends quietly with 0, without a call.
    Instance second(env, m_log);
    QVERIFY(second.waitForExit(30000));
    QCOMPARE(second.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.process().exitCode(), 0);
    QTest::qWait(1000);
    QCOMPARE(QString::fromUtf8(ReadFile(record)), NotifyRecord);
    QVERIFY(first->running());
    QVERIFY(!Run(u"xdotool"_s, {u"getwindowname"_s, first->waitForWindow()}).isEmpty());

    // A crashed instance leaves no lock that stops the next start.
    ::kill(pid_t(first->process().processId()), SIGKILL);
    QVERIFY(first->waitForExit());
    first.reset();
    Instance third(env, m_log);
    QVERIFY(!third.waitForWindow().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromUtf8(ReadFile(record)), NotifyRecord + NotifyRecord, 10000);
    QVERIFY(third.running());
}

void EndToEndTest::noSessionBus_startsAsUsual()
{
    Home home;
    QVERIFY(home.make());
    QElapsedTimer clock;
    clock.start();
    Instance program(home.environment(u"unix:path="_s + home.path(u"nowhere/bus"_s)), m_log);
    const QString window = program.waitForWindow();
    QVERIFY(!window.isEmpty());
    qInfo() << "window on screen after" << clock.elapsed() << "ms without a session bus";
    // Still running, and its title moving on.
    const QString caption = program.caption();
    QVERIFY(QTest::qWaitFor([&] { return !program.running() || program.caption() != caption; }, 10000));
    QVERIFY(program.running());
    program.click(window, CloseButton);
    QVERIFY(program.waitForExit());
    QCOMPARE(program.process().exitCode(), 0);
}

// A user without a mouse makes the same fade as one with it: two colours picked with the arrow
// keys, wave ticked with Space, generated with Space; Esc leaves the options dialog and a third
// pick without a change. No mouse event at all reaches the first program.
void EndToEndTest::keysOnly_sameMarkupAsTheMouse()
{
    const QString preview = QFileInfo(Program).absolutePath() + u"/review.htm"_s;
    Home home;
    QVERIFY(home.make());
    const QProcessEnvironment env = home.environment(u"unix:path="_s + home.path(u"no-bus"_s));
    // Keys reach the program in the order they are sent, each after the one before.
    const auto keys = [](const QStringList &names) {
        Run(u"xdotool"_s, QStringList{u"key"_s, u"--delay"_s, u"80"_s} + names);
    };
    const auto focusOn = [](const QString &id) {
        return QTest::qWaitFor([&] { return Run(u"xdotool"_s, {u"getwindowfocus"_s}) == id; }, 10000);
    };
    const auto tabs = [&](int count, bool back = false) {
        keys(QStringList(count, back ? u"shift+Tab"_s : u"Tab"_s));
    };

    QByteArray byKeys;
    {
        QFile::remove(preview);
        Instance program(env, m_log);
        const QString window = program.waitForWindow();
        QVERIFY(!window.isEmpty());
        QVERIFY2(program.waitForPane(), "the preview pane never started");
        // The keyboard goes to a new window, as a window manager gives it (the test's X server has none).
        Run(u"xdotool"_s, {u"windowfocus"_s, u"--sync"_s, window});
        // A dialog's keys go to it once it has the keyboard.
        const auto dialog = [&](const QStringList &opening) {
            keys(opening);
            const QString shown = program.waitForDialog();
            return !shown.isEmpty() && focusOn(shown) ? shown : QString();
        };
        const auto dialogGone = [&] {
            return QTest::qWaitFor(
                       [&] {
                           return Run(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--pid"_s,
                                                     QString::number(program.process().processId())})
                                      .split(u'\n', Qt::SkipEmptyParts)
                                      .size() == 1;
                       },
                       10000) &&
                   focusOn(window);
        };

        // The pane takes the keyboard for a moment once it is built, and keys sent then go to it: the
        // line is typed again until it reads back as typed.
        const bool typed = QTest::qWaitFor(
            [&] {
                keys({u"ctrl+a"_s});
                Run(u"xdotool"_s, {u"type"_s, u"--delay"_s, u"60"_s, u"Hi!"_s});
                keys({u"ctrl+a"_s, u"ctrl+c"_s});
                return QTest::qWaitFor(
                    [] {
                        return Run(u"xclip"_s, {u"-o"_s, u"-selection"_s, u"clipboard"_s}) == u"Hi!"_s;
                    },
                    2000);
            },
            30000);
        QVERIFY2(typed, "the input line never took the keys");
        tabs(5); // 其它选项
        QVERIFY2(!dialog({u"space"_s}).isEmpty(), "the options dialog did not open");
        keys({u"ctrl+a"_s, u"7"_s, u"Escape"_s});
        QVERIFY2(dialogGone(), "Esc left the options dialog open");

        tabs(1); // slot 1
        QVERIFY2(!dialog({u"space"_s}).isEmpty(), "the picker did not open");
        keys({u"Down"_s, u"Right"_s, u"Return"_s}); // swatch 9
        QVERIFY(dialogGone());
        tabs(1); // slot 2
        QVERIFY(!dialog({u"space"_s}).isEmpty());
        keys({u"Right"_s, u"Right"_s, u"Right"_s, u"Down"_s, u"Down"_s, u"Return"_s}); // swatch 28
        QVERIFY(dialogGone());
        tabs(1); // slot 3: a pick cancelled
        QVERIFY(!dialog({u"Return"_s}).isEmpty());
        keys({u"Right"_s, u"Escape"_s});
        QVERIFY2(dialogGone(), "Esc left the picker open");

        tabs(7, true); // back to 波浪
        keys({u"space"_s});
        tabs(17); // 生成代码 + 效果预览
        keys({u"space"_s});
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(preview), 10000);
        byKeys = ReadFile(preview);
        QVERIFY(program.running());
    }

    QByteArray byMouse;
    {
        QFile::remove(preview);
        Instance program(env, m_log);
        const QString window = program.waitForWindow();
        QVERIFY(!window.isEmpty());
        QVERIFY(PickColors(program, window, {std::tuple{1, 1, 1}, std::tuple{2, 4, 3}}));
        program.click(window, InputLine);
        // The box selects its text when it takes the focus; when the window gave it the focus
        // already, the click only places the cursor. Select all, as a user who saw that would.
        Run(u"xdotool"_s, {u"key"_s, u"ctrl+a"_s});
        Run(u"xdotool"_s, {u"type"_s, u"--delay"_s, u"60"_s, u"Hi!"_s});
        program.click(window, WaveBox);
        program.click(window, GenerateButton);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(preview), 10000);
        byMouse = ReadFile(preview);
    }
    QFile::remove(preview);

    QVERIFY2(byMouse.startsWith("<font color="), byMouse.constData());
    QVERIFY2(byMouse.contains(" size=4>"), byMouse.constData()); // the Esc in the options changed nothing
    QCOMPARE(byKeys, byMouse);
}

// What a screen reader is told, read through AT-SPI on the private session bus: one line per
// accessible object of the running program, "role|name|description"; with the argument "showing",
// only the objects on the screen (a hidden control keeps its place in the tree).
const QString AccessibleTreeScript = uR"(
import sys, time, pyatspi
showing = sys.argv[1:] == ["showing"]
def lines(node, top=True):
    if showing and not top and not node.getState().contains(pyatspi.STATE_SHOWING):
        return
    yield "%s|%s|%s" % (node.getRoleName(), node.name, node.description)
    for i in range(node.childCount):
        yield from lines(node.getChildAtIndex(i), False)
deadline = time.time() + 30
while time.time() < deadline:
    apps = [a for a in pyatspi.Registry.getDesktop(0) if a is not None and a.name == "tintwell"]
    if apps and apps[0].childCount > 0:
        print("\n".join(lines(apps[0])))
        sys.exit(0)
    time.sleep(0.5)
sys.exit(2)
)"_s;

QString Python()
{
    return QFile::exists(u"/usr/bin/python3"_s) ? u"/usr/bin/python3"_s : u"python3"_s;
}

bool CanReadAccessibleTree()
{
    return QProcess::execute(Python(), {u"-c"_s, u"import pyatspi"_s}) == 0;
}

// The running program's accessible tree, as a screen reader on `bus` reads it.
QStringList AccessibleTree(const QString &bus, bool showingOnly = false)
{
    QProcess client;
    QProcessEnvironment clientEnv = QProcessEnvironment::systemEnvironment();
    clientEnv.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, bus);
    client.setProcessEnvironment(clientEnv);
    client.start(Python(), QStringList{u"-c"_s, AccessibleTreeScript} +
                               (showingOnly ? QStringList{u"showing"_s} : QStringList()));
    if (!client.waitForFinished(60000))
        client.kill();
    return QString::fromUtf8(client.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// The tree once it holds every one of `lines`: the program builds it for a screen reader a piece at
// a time, and a busy machine shows the pieces late. After the deadline, the tree as it stands.
QStringList AccessibleTreeWith(const QString &bus, const QStringList &lines)
{
    QStringList tree;
    (void)QTest::qWaitFor(
        [&] {
            tree = AccessibleTree(bus);
            return std::all_of(lines.begin(), lines.end(),
                               [&](const QString &line) { return tree.contains(line); });
        },
        30000);
    return tree;
}

void EndToEndTest::screenReader_hearsRolesAndNames()
{
    if (!CanReadAccessibleTree())
        QSKIP("needs python3-pyatspi and at-spi2-core");
    Home home;
    QVERIFY(home.make());
    const QString bus = startBus(home);
    QVERIFY2(!bus.isEmpty(), "no private session bus");
    QProcessEnvironment env = home.environment(bus);
    env.insert(u"QT_LINUX_ACCESSIBILITY_ALWAYS_ON"_s, u"1"_s);
    Instance program(env, m_log);
    const QString window = program.waitForWindow();
    QVERIFY(!window.isEmpty());
    QStringList expected{u"frame|TintwellV3.5|"_s,
                         u"push button|最小化|"_s,
                         u"push button|关闭|"_s,
                         u"push button|主页|主页"_s,
                         u"push button|其它选项|"_s,
                         u"push button|生成代码 + 效果预览|"_s,
                         u"push button|复制HTML代码到剪贴板|"_s,
                         u"text|渐变文字|"_s,
                         u"text|HTML代码|"_s,
                         u"check box|波浪|"_s};
    for (int n = 1; n <= 11; ++n)
        expected << u"push button|颜色 %1|空"_s.arg(n);
    QStringList heard = AccessibleTreeWith(bus, expected);
    for (const QString &line : expected)
        QVERIFY2(heard.contains(line), qPrintable(line + u" not among:\n"_s + heard.join(u'\n')));
    QVERIFY2(heard.filter(QRegularExpression(u"^[^|]+\\|效果预览\\|"_s)).size() == 1,
             qPrintable(heard.join(u'\n')));

    // The picker, opened from the keyboard: its swatches by their colours; then slot 1 by its colour.
    Run(u"xdotool"_s, {u"windowfocus"_s, u"--sync"_s, window});
    Run(u"xdotool"_s, {u"key"_s, u"--delay"_s, u"80"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s,
                       u"Tab"_s, u"space"_s});
    QVERIFY2(!program.waitForDialog().isEmpty(), "the picker did not open");
    const QStringList inPicker{u"dialog|颜色|"_s,         u"push button|#FFFFFF|"_s,
                               u"push button|#FF0000|"_s, u"push button|#804040|"_s,
                               u"push button|确定|"_s,    u"push button|取消|"_s};
    heard = AccessibleTreeWith(bus, inPicker);
    for (const QString &line : inPicker)
        QVERIFY2(heard.contains(line), qPrintable(line + u" not among:\n"_s + heard.join(u'\n')));
    Run(u"xdotool"_s, {u"key"_s, u"--delay"_s, u"80"_s, u"Down"_s, u"Right"_s, u"Return"_s});
    const QString picked = u"push button|颜色 1|#FF8080"_s;
    QVERIFY2(AccessibleTreeWith(bus, {picked}).contains(picked), qPrintable(picked));
}

void EndToEndTest::language_followsTheDesktop_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("heard");
    const QStringList chinese{u"push button|其它选项|"_s,
                              u"push button|生成代码 + 效果预览|"_s,
                              u"push button|复制HTML代码到剪贴板|"_s,
                              u"text|渐变文字|"_s,
                              u"check box|下划线|"_s,
                              u"push button|颜色 1|空"_s};
    const QStringList english{u"push button|Options|"_s,
                              u"push button|Generate code + preview|"_s,
                              u"push button|Copy the HTML code to the clipboard|"_s,
                              u"text|Text to fade|"_s,
                              u"check box|Underline|"_s,
                              u"push button|Colour 1|empty"_s};
    QTest::newRow("C.UTF-8") << u"C.UTF-8"_s << QString() << chinese;
    QTest::newRow("zh_CN.UTF-8") << u"zh_CN.UTF-8"_s << QString() << chinese;
    QTest::newRow("en_US.UTF-8") << u"en_US.UTF-8"_s << QString() << english;
    QTest::newRow("de_DE.UTF-8") << u"de_DE.UTF-8"_s << QString() << english;
    QTest::newRow("LANGUAGE=en over zh_CN") << u"zh_CN.UTF-8"_s << u"en_GB:zh_CN"_s << english;
}

// The window in the desktop's language, as a screen reader hears it and as a user sees it (with
// TINTWELL_E2E_SHOTS naming a folder, each language's main window, picker and options window are
// saved there).
void EndToEndTest::language_followsTheDesktop()
{
    QFETCH(QString, lang);
    QFETCH(QString, language);
    QFETCH(QStringList, heard);
    if (!CanReadAccessibleTree())
        QSKIP("needs python3-pyatspi and at-spi2-core");
    Home home;
    QVERIFY(home.make());
    const QString bus = startBus(home);
    QVERIFY2(!bus.isEmpty(), "no private session bus");
    QProcessEnvironment env = home.environment(bus);
    env.insert(u"QT_LINUX_ACCESSIBILITY_ALWAYS_ON"_s, u"1"_s);
    env.insert(u"LANG"_s, lang);
    env.remove(u"LC_ALL"_s);
    env.remove(u"LC_MESSAGES"_s);
    if (language.isEmpty())
        env.remove(u"LANGUAGE"_s);
    else
        env.insert(u"LANGUAGE"_s, language);
    Instance program(env, m_log);
    const QString window = program.waitForWindow();
    QVERIFY(!window.isEmpty());

    const QStringList tree = AccessibleTreeWith(bus, heard);
    for (const QString &line : heard)
        QVERIFY2(tree.contains(line), qPrintable(line + u" not among:\n"_s + tree.join(u'\n')));

    const QByteArray shots = qgetenv("TINTWELL_E2E_SHOTS");
    if (shots.isEmpty())
        return;
    const QString prefix =
        QDir(QString::fromLocal8Bit(shots)).filePath(QString::fromLatin1(QTest::currentDataTag()));
    QTest::qWait(1500); // the pane and the title's first colours
    GrabWindow(window, prefix + u"-main.png"_s);
    program.click(window, OptionsButton);
    if (const QString options = program.waitForDialog(); !options.isEmpty()) {
        QTest::qWait(300);
        GrabWindow(options, prefix + u"-options.png"_s);
        program.click(options, OptionsCancel);
        QTest::qWait(500);
    }
    // The picker with its panel open, then a run for the fitting window.
    for (const auto &[slot, column, row] : {std::tuple{1, 1, 2}, std::tuple{2, 6, 2}}) {
        program.click(window, SlotPoint(slot));
        const QString picker = program.waitForDialog();
        QVERIFY(!picker.isEmpty());
        if (slot == 1) {
            program.click(picker, PickerCustom);
            QTest::qWait(500);
            GrabWindow(picker, prefix + u"-picker.png"_s);
            program.click(picker, PickerCustom);
        }
        program.click(picker, SwatchPoint(column, row));
        program.click(picker, PickerOk);
    }
    program.click(window, InputLine);
    Run(u"xdotool"_s, {u"key"_s, u"ctrl+a"_s});
    Run(u"xdotool"_s, {u"type"_s, u"--delay"_s, u"30"_s, u"Hello there"_s});
    program.click(window, GenerateButton);
    QTest::qWait(1000);
    MenuKeys(program, window, MarkupBox, {u"Up"_s, u"Up"_s, u"Return"_s});
    if (const QString fit = program.waitForDialog(); !fit.isEmpty()) {
        QTest::qWait(300);
        GrabWindow(fit, prefix + u"-fit.png"_s);
    }
    QFile::remove(QFileInfo(Program).absolutePath() + u"/review.htm"_s);
}

// The html form for screen readers, in the real browser engine of the preview pane: a screen
// reader reads its text once, as one string, where the plain form gives it letter by letter; and it
// looks the same, pixel for pixel.
void EndToEndTest::accessibleHtml_readAsOneStringAndLooksTheSame()
{
    if (!CanReadAccessibleTree())
        QSKIP("needs python3-pyatspi and at-spi2-core");
    const QString text = u"Read me as words"_s;
    const QString preview = QFileInfo(Program).absolutePath() + u"/review.htm"_s;
    QMap<bool, QStringList> heard;
    QMap<bool, QImage> looks;
    for (const bool accessible : {false, true}) {
        QStringList arguments{u"--format"_s, u"html"_s, u"--bold"_s, u"--text"_s, text, u"red"_s, u"blue"_s};
        if (accessible)
            arguments << u"--accessible"_s;
        const QString markup = Run(Cli, arguments);
        QVERIFY(markup.contains(u"<span"_s));
        QFile page(preview);
        QVERIFY(page.open(QIODevice::WriteOnly | QIODevice::Truncate));
        page.write("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>" + markup.toUtf8() +
                   "</body></html>");
        page.close();

        Home home;
        QVERIFY(home.make());
        const QString bus = startBus(home);
        QVERIFY2(!bus.isEmpty(), "no private session bus");
        QProcessEnvironment env = home.environment(bus);
        env.insert(u"QT_LINUX_ACCESSIBILITY_ALWAYS_ON"_s, u"1"_s);
        // The page's own tree, which the engine builds when a screen reader comes to it (here there
        // is none to come after the start).
        env.insert(u"QTWEBENGINE_CHROMIUM_FLAGS"_s,
                   env.value(u"QTWEBENGINE_CHROMIUM_FLAGS"_s) + u" --force-renderer-accessibility"_s);
        Instance program(env, m_log);
        const QString window = program.waitForWindow();
        QVERIFY(!window.isEmpty());
        // The pane, its page and the page's tree.
        QStringList tree;
        QDeadlineTimer deadline(30000);
        do {
            tree = AccessibleTree(bus);
            if (tree.join(u'\n').contains(u"|R|"_s) || tree.join(u'\n').contains(u"|"_s + text + u"|"_s))
                break;
            QTest::qWait(500);
        } while (!deadline.hasExpired());
        heard[accessible] = tree;
        // The pane once it shows the text: its first letter in red.
        const auto painted = [](const QImage &pane) {
            for (int y = 0; y < pane.height(); ++y)
                for (int x = 0; x < pane.width(); ++x)
                    if (const QColor c = pane.pixelColor(x, y);
                        c.red() > 200 && c.green() < 60 && c.blue() < 60)
                        return true;
            return false;
        };
        const QString file = home.path(u"window.png"_s);
        QVERIFY(QTest::qWaitFor(
            [&] {
                GrabWindow(window, file);
                looks[accessible] = QImage(file).copy(PaneArea);
                return painted(looks[accessible]);
            },
            15000));
        looks[accessible] = Steady([&] {
            GrabWindow(window, file);
            return QImage(file).copy(PaneArea);
        });
        if (const QByteArray shots = qgetenv("TINTWELL_E2E_SHOTS"); !shots.isEmpty())
            looks[accessible].save(QString::fromLocal8Bit(shots) +
                                   (accessible ? u"/pane-accessible.png"_s : u"/pane-plain.png"_s));
    }
    QFile::remove(preview);

    const auto names = [](const QStringList &tree) {
        QStringList found;
        for (const QString &line : tree)
            found << line.section(u'|', 1, 1);
        return found;
    };
    const QStringList plain = names(heard[false]);
    const QStringList readable = names(heard[true]);
    // The plain form: the letters one by one, the words nowhere.
    QVERIFY2(plain.contains(u"R"_s) && !plain.contains(text), qPrintable(heard[false].join(u'\n')));
    // The form for screen readers: the words once, and no letter alone.
    QVERIFY2(readable.count(text) == 1, qPrintable(heard[true].join(u'\n')));
    for (const QChar letter : text) {
        if (!letter.isSpace())
            QVERIFY2(!readable.contains(QString(letter)), qPrintable(heard[true].join(u'\n')));
    }
    QCOMPARE(looks[true], looks[false]);
}

// A pale fade on the white page, as a user meets it: the title bar says how many characters are
// hard to read (a screen reader hears it too), and "提高对比度" from the slots' menu makes the next
// run readable. With TINTWELL_E2E_SHOTS naming a folder, the window before and after is saved there.
void EndToEndTest::contrast_paleFadeReportedAndLifted()
{
    if (!CanReadAccessibleTree())
        QSKIP("needs python3-pyatspi and at-spi2-core");
    Home home;
    QVERIFY(home.make());
    const QString bus = startBus(home);
    QVERIFY2(!bus.isEmpty(), "no private session bus");
    QProcessEnvironment env = home.environment(bus);
    env.insert(u"QT_LINUX_ACCESSIBILITY_ALWAYS_ON"_s, u"1"_s);
    Instance program(env, m_log);
    const QString window = program.waitForWindow();
    QVERIFY(!window.isEmpty());
    const QByteArray shots = qgetenv("TINTWELL_E2E_SHOTS");
    const QString file = home.path(u"window.png"_s);
    // The darkest pixel the pane shows: the text's, on the white page.
    const auto darkest = [&] {
        GrabWindow(window, file);
        const QImage pane = QImage(file).copy(PaneArea);
        int lowest = 255;
        for (int y = 0; y < pane.height(); ++y)
            for (int x = 0; x < pane.width(); ++x)
                lowest = std::min(lowest, qGray(pane.pixel(x, y)));
        return lowest;
    };
    const auto note = [&] {
        const QStringList labels = AccessibleTree(bus).filter(QRegularExpression(u"^[^|]+\\|对比度"_s));
        return labels.isEmpty() ? QString() : labels.first().section(u'|', 1, 1);
    };

    // Pale yellow and pale pink, the palest row of the picker.
    QVERIFY(PickColors(program, window, {std::tuple{1, 3, 0}, std::tuple{2, 7, 0}}));
    program.click(window, InputLine);
    Run(u"xdotool"_s, {u"key"_s, u"ctrl+a"_s});
    Run(u"xdotool"_s, {u"type"_s, u"--delay"_s, u"30"_s, u"Sunny day"_s});
    program.click(window, GenerateButton);
    QTRY_COMPARE_WITH_TIMEOUT(note(), u"对比度不足：8 个字"_s, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(darkest() < 250, 10000);
    const int pale = Steady(darkest);
    if (!shots.isEmpty())
        GrabWindow(window, QString::fromLocal8Bit(shots) + u"/contrast-pale.png"_s);

    // "提高对比度", the menu's last item, then the same run again.
    MenuKeys(program, window, SlotPoint(1), {u"Up"_s, u"Return"_s});
    program.click(window, GenerateButton);
    QTRY_VERIFY_WITH_TIMEOUT(note().isEmpty(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(darkest() < pale - 60, 10000);
    if (!shots.isEmpty()) {
        QTest::qWait(500);
        GrabWindow(window, QString::fromLocal8Bit(shots) + u"/contrast-lifted.png"_s);
    }
    QFile::remove(QFileInfo(Program).absolutePath() + u"/review.htm"_s);
    QVERIFY(program.running());
}

// A run copied as BBCode from the markup box's menu, the program started again with nothing in
// it, the markup read back from the clipboard: the same run, byte for byte in the preview file.
// Ctrl+Z then brings back the empty window. All by mouse and keys, as a user does it.
void EndToEndTest::readBack_bbcodeFromTheClipboardAndUndo()
{
    const QString preview = QFileInfo(Program).absolutePath() + u"/review.htm"_s;
    const QString shots = QString::fromLocal8Bit(qgetenv("TINTWELL_E2E_SHOTS"));
    const auto shot = [&](const QString &name) {
        return shots.isEmpty() ? QString() : shots + u'/' + name;
    };
    QByteArray first;
    QString copied;
    {
        Home home;
        QVERIFY(home.make());
        Instance program(home.environment(u"unix:path="_s + home.path(u"no-bus"_s)), m_log);
        const QString window = program.waitForWindow();
        QVERIFY(!window.isEmpty());
        QVERIFY(PickColors(program, window, {std::tuple{1, 1, 2}, std::tuple{2, 6, 2}}));
        program.click(window, InputLine);
        Run(u"xdotool"_s, {u"key"_s, u"ctrl+a"_s});
        Run(u"xdotool"_s, {u"type"_s, u"--delay"_s, u"30"_s, u"Read me back"_s});
        program.click(window, WaveBox);
        QFile::remove(preview);
        program.click(window, GenerateButton);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(preview), 10000);
        first = ReadFile(preview);
        // 复制为 (above the fitting item and live preview), its third format: BBCode.
        MenuKeys(program, window, MarkupBox,
                 {u"Up"_s, u"Up"_s, u"Up"_s, u"Right"_s, u"Down"_s, u"Down"_s, u"Return"_s},
                 shot(u"readback-copy-as.png"_s));
        copied = Run(u"xclip"_s, {u"-o"_s, u"-selection"_s, u"clipboard"_s});
        QVERIFY2(copied.startsWith(u"[size=4]"_s) && copied.contains(u"[color=#FF0000]R[/color]"_s),
                 qPrintable(copied));
    }
    QFile::remove(preview);

    // A fresh start; the clipboard still holds the BBCode (xclip keeps it once the program is gone).
    Home home;
    QVERIFY(home.make());
    QProcess owner;
    owner.start(u"xclip"_s, {u"-quiet"_s, u"-selection"_s, u"clipboard"_s});
    QVERIFY(owner.waitForStarted());
    owner.write(copied.toUtf8());
    owner.closeWriteChannel();
    QVERIFY(QTest::qWaitFor(
        [&] {
            return Run(u"xclip"_s, {u"-o"_s, u"-selection"_s, u"clipboard"_s}) == copied;
        },
        10000));
    const auto stopOwner = qScopeGuard([&] {
        owner.kill();
        owner.waitForFinished();
    });
    Instance program(home.environment(u"unix:path="_s + home.path(u"no-bus"_s)), m_log);
    const QString window = program.waitForWindow();
    QVERIFY(!window.isEmpty());
    // With no run yet, 复制为 and the fitting item are off: above live preview comes the read.
    MenuKeys(program, window, MarkupBox, {u"Up"_s, u"Up"_s, u"Return"_s}, shot(u"readback-menu.png"_s));
    program.click(window, GenerateButton);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(preview), 10000);
    QCOMPARE(ReadFile(preview), first);
    if (!shots.isEmpty())
        GrabWindow(window, shot(u"readback-read.png"_s));

    // Ctrl+Z in the input line: the window as it was before the read, so the button now says that
    // two colours are needed.
    QFile::remove(preview);
    program.click(window, InputLine);
    Run(u"xdotool"_s, {u"key"_s, u"ctrl+z"_s});
    program.click(window, GenerateButton);
    QVERIFY2(!program.waitForDialog().isEmpty(), "no message box: the slots were not emptied again");
    QFile::remove(preview);
    QVERIFY(program.running());
}

// A gradient saved from the slots' menu under a name, the program started again, the gradient
// applied from the same menu: the same run as before the restart.
void EndToEndTest::gradients_savedThenAppliedAfterARestart()
{
    const QString preview = QFileInfo(Program).absolutePath() + u"/review.htm"_s;
    const QString shots = QString::fromLocal8Bit(qgetenv("TINTWELL_E2E_SHOTS"));
    const auto shot = [&](const QString &name) {
        return shots.isEmpty() ? QString() : shots + u'/' + name;
    };
    Home home;
    QVERIFY(home.make());
    const auto generate = [&](Instance &program, const QString &window) {
        program.click(window, InputLine);
        Run(u"xdotool"_s, {u"key"_s, u"ctrl+a"_s});
        Run(u"xdotool"_s, {u"type"_s, u"--delay"_s, u"30"_s, u"Saved colours"_s});
        QFile::remove(preview);
        program.click(window, GenerateButton);
        if (!QTest::qWaitFor([&] { return QFile::exists(preview); }, 10000))
            return QByteArray();
        return ReadFile(preview);
    };
    QByteArray before;
    {
        Instance program(home.environment(u"unix:path="_s + home.path(u"no-bus"_s)), m_log);
        const QString window = program.waitForWindow();
        QVERIFY(!window.isEmpty());
        QVERIFY(PickColors(program, window, {std::tuple{1, 2, 2}, std::tuple{2, 4, 3}, std::tuple{3, 7, 1}}));
        before = generate(program, window);
        QVERIFY(!before.isEmpty());
        // 渐变方案 (third from the bottom), then up from its first item past the items that are
        // off to "保存当前颜色…".
        MenuKeys(program, window, SlotPoint(1),
                 {u"Up"_s, u"Up"_s, u"Up"_s, u"Right"_s, u"Up"_s, u"Up"_s, u"Return"_s},
                 shot(u"gradients-menu.png"_s));
        const QString naming = program.waitForDialog();
        QVERIFY2(!naming.isEmpty(), "the naming window did not open");
        Run(u"xdotool"_s, {u"key"_s, u"ctrl+a"_s});
        Run(u"xdotool"_s, {u"type"_s, u"--delay"_s, u"30"_s, u"Three"_s});
        if (!shots.isEmpty())
            GrabWindow(naming, shot(u"gradients-naming.png"_s));
        Run(u"xdotool"_s, {u"key"_s, u"Return"_s});
        QVERIFY2(program.waitForClosed(naming), "the naming window stayed open");
        program.click(window, CloseButton);
        QVERIFY(program.waitForExit());
    }
    QVERIFY(ReadFile(home.path(u"config/quenwick/glint.conf"_s)).contains("Three"));

    Instance program(home.environment(u"unix:path="_s + home.path(u"no-bus"_s)), m_log);
    const QString window = program.waitForWindow();
    QVERIFY(!window.isEmpty());
    // The saved gradient comes after the ones built in.
    QStringList keys{u"Up"_s, u"Up"_s, u"Up"_s, u"Right"_s};
    for (qsizetype i = 0; i < tintwell::BuiltInGradients().size(); ++i)
        keys << u"Down"_s;
    keys << u"Return"_s;
    MenuKeys(program, window, SlotPoint(1), keys, shot(u"gradients-saved.png"_s));
    QCOMPARE(generate(program, window), before);
    QFile::remove(preview);
    QVERIFY(program.running());
}

// A copy of the program without its pane module (left out, or removed by hand) still shows its
// window and works; only the preview says why it cannot be shown.
void EndToEndTest::noPaneModule_windowShowsAndPreviewSaysWhy()
{
    QTemporaryDir alone;
    QVERIFY(alone.isValid());
    const QString program = alone.filePath(u"tintwell"_s);
    QVERIFY(QFile::copy(BuiltProgram, program));
    Home home;
    QVERIFY(home.make());

    Instance instance(home.environment(u"unix:path="_s + home.path(u"no-bus"_s)), m_log, program);
    const QString window = instance.waitForWindow();
    QVERIFY(!window.isEmpty());
    // The pane is built right after the window's first paint: once the title has moved on twice, the
    // program has gone past that.
    for (int tick = 0; tick < 2; ++tick) {
        const QString caption = instance.caption();
        QVERIFY(QTest::qWaitFor([&] { return !instance.running() || instance.caption() != caption; }, 10000));
    }
    QVERIFY(instance.running());
    QVERIFY2(PickColors(instance, window, {std::tuple{1, 0, 1}, std::tuple{2, 7, 5}}),
             "the colour picker did not open");
    instance.click(window, GenerateButton);

    // The markup still goes to the preview file; the message box says the pane cannot show it.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(alone.filePath(u"review.htm"_s)), 10000);
    const QString box = instance.waitForDialog();
    QVERIFY2(!box.isEmpty(), "no message box");
    const QString geometry = Run(u"xdotool"_s, {u"getwindowgeometry"_s, u"--shell"_s, box});
    QVERIFY2(geometry.contains(u"WIDTH=380"_s) && geometry.contains(u"HEIGHT=110"_s), qPrintable(geometry));
    QVERIFY(instance.running());
    instance.click(window, CloseButton);
    QVERIFY(instance.waitForExit());
    QCOMPARE(instance.process().exitCode(), 0);
}

// A chat line that per-character codes would make four times too long, fitted to 256 characters
// of ampersand codes from the markup box's menu, by keys, and read back from the clipboard.
void EndToEndTest::fitWindow_ampersandWithinTheLimit()
{
    Home home;
    QVERIFY(home.make());
    Instance program(home.environment(u"unix:path="_s + home.path(u"no-bus"_s)), m_log);
    const QString window = program.waitForWindow();
    QVERIFY(!window.isEmpty());
    const QString line = ChatLine;
    const QString preview = QFileInfo(Program).absolutePath() + u"/review.htm"_s;
    QVERIFY(GenerateChatLine(program, window, preview));
    const QRegularExpressionMatch first =
        QRegularExpression(u"^<font color=([0-9A-F]{6})"_s).match(QString::fromUtf8(ReadFile(preview)));
    QVERIFY(first.hasMatch());
    QFile::remove(preview);

    // The menu's next to last item, by keys: Up from the top goes round to the last.
    MenuKeys(program, window, MarkupBox, {u"Up"_s, u"Up"_s, u"Return"_s});
    QVERIFY(QTest::qWaitFor([&] { return VisibleWindows(program.process()).size() == 2; }, 10000));
    const QString fit = program.waitForDialog();
    QVERIFY2(Run(u"xdotool"_s, {u"getwindowgeometry"_s, fit}).contains(u"361x231"_s),
             "the fitting window did not open");
    // Keys go to it once it has the keyboard.
    QVERIFY(QTest::qWaitFor([&] { return Run(u"xdotool"_s, {u"getwindowfocus"_s}) == fit; }, 10000));
    // Format: eight down from <font> is the ampersand codes; then the limit, and Enter copies.
    Run(u"xdotool"_s, QStringList{u"key"_s, u"--delay"_s, u"60"_s} + QStringList(8, u"Down"_s) +
                          QStringList{u"Tab"_s, u"2"_s, u"5"_s, u"6"_s});
    if (const QByteArray shots = qgetenv("TINTWELL_E2E_SHOTS"); !shots.isEmpty())
        Run(QString::fromLocal8Bit(shots) + u"/grab"_s,
            {fit, QString::fromLocal8Bit(shots) + u"/fit-window.png"_s});
    Run(u"xdotool"_s, {u"key"_s, u"Return"_s});
    QVERIFY(QTest::qWaitFor([&] { return VisibleWindows(program.process()).size() == 1; }, 5000));

    const QString copied = Run(u"xclip"_s, {u"-o"_s, u"-selection"_s, u"clipboard"_s});
    QVERIFY2(copied.startsWith(u"&x&"_s), qPrintable(copied));
    QVERIFY2(copied.toUcs4().size() <= 256, qPrintable(copied));
    QVERIFY2(copied.toUcs4().size() > 200, qPrintable(copied)); // as many colours as fit, not one
    static const QRegularExpression code(u"&x(&[0-9a-f]){6}"_s);
    QCOMPARE(QString(copied).remove(code), line);
    QCOMPARE(copied.left(14).remove(u'&').mid(1).toUpper(), first.captured(1));
    QVERIFY(program.running());
}

// Live preview switched on from the markup box's menu: the pane follows each key and each pick
// without the button, and the preview file is not written; switched off, typing leaves the pane
// and the box alone until the button, as before. With TINTWELL_E2E_SHOTS naming a folder, each state
// is saved there as a picture of the window.
void EndToEndTest::livePreview_paneFollowsTheTyping()
{
    Home home;
    QVERIFY(home.make());
    Instance program(home.environment(u"unix:path="_s + home.path(u"no-bus"_s)), m_log);
    const QString window = program.waitForWindow();
    QVERIFY(!window.isEmpty());
    const QString preview = QFileInfo(Program).absolutePath() + u"/review.htm"_s;
    QFile::remove(preview);
    const QByteArray shots = qgetenv("TINTWELL_E2E_SHOTS");
    const auto shot = [&](const QString &name) {
        if (!shots.isEmpty())
            GrabWindow(window, QString::fromLocal8Bit(shots) + u"/live-"_s + name + u".png"_s);
    };
    // The pane's pixels, from a picture of the window.
    const auto pane = [&] {
        const QString file = home.path(u"window.png"_s);
        QFile::remove(file);
        GrabWindow(window, file);
        return QImage(file).copy(PaneArea);
    };
    const auto toggleLive = [&] {
        MenuKeys(program, window, MarkupBox, {u"Up"_s, u"Return"_s});
    };

    QVERIFY(PickColors(program, window, {std::tuple{1, 1, 1}, std::tuple{2, 4, 3}}));
    toggleLive();
    program.click(window, InputLine);
    Run(u"xdotool"_s, {u"key"_s, u"ctrl+a"_s});
    QImage before = pane();
    QVERIFY(!before.isNull());
    QStringList seen;
    for (const QString &part : {u"Live"_s, u" preview"_s, u" follows"_s}) {
        Run(u"xdotool"_s, {u"type"_s, u"--delay"_s, u"30"_s, part});
        QVERIFY2(QTest::qWaitFor([&] { return pane() != before; }, 5000), qPrintable(part));
        before = Steady(pane);
        shot(u"typed-"_s + part.trimmed());
    }
    QVERIFY2(!QFile::exists(preview), "live preview wrote the preview file");

    // A third colour, picked: the pane follows it too.
    QVERIFY(PickColors(program, window, {std::tuple{3, 6, 2}}));
    QVERIFY(QTest::qWaitFor([&] { return pane() != before; }, 5000));
    before = Steady(pane);
    shot(u"picked"_s);
    QVERIFY(!QFile::exists(preview));

    // Off again: typing changes nothing until the button, which writes the file as always.
    toggleLive();
    before = pane();
    program.click(window, InputLine);
    Run(u"xdotool"_s, {u"key"_s, u"End"_s});
    Run(u"xdotool"_s, {u"type"_s, u"--delay"_s, u"30"_s, u"!"_s});
    QTest::qWait(1500);
    QCOMPARE(pane(), before);
    shot(u"off-typed"_s);
    program.click(window, GenerateButton);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(preview), 10000);
    QVERIFY(ReadFile(preview).contains(">!"));
    shot(u"off-generated"_s);
    QFile::remove(preview);
    QVERIFY(program.running());
}

// A long fade between two near colours goes flat in the window's own mixing: the title bar says so
// (a screen reader hears the note by its text), Tab reaches the note, Space opens its menu, and
// its first remedy, linear mixing, shows the run again without the note, kept for the next start.
void EndToEndTest::flatRun_noteAndItsRemedyByKeys()
{
    if (!CanReadAccessibleTree())
        QSKIP("needs python3-pyatspi and at-spi2-core");
    QVERIFY2(!Run(u"sh"_s, {u"-c"_s, u"command -v xclip"_s}).isEmpty(), "needs xclip");
    Home home;
    QVERIFY(home.make());
    const QString bus = startBus(home);
    QVERIFY2(!bus.isEmpty(), "no private session bus");
    QProcessEnvironment env = home.environment(bus);
    env.insert(u"QT_LINUX_ACCESSIBILITY_ALWAYS_ON"_s, u"1"_s);
    Instance program(env, m_log);
    const QString window = program.waitForWindow();
    QVERIFY(!window.isEmpty());
    QVERIFY2(program.waitForPane(), "the preview pane never started");
    // The note as a screen reader hears it: its name, which is its text; empty while it is hidden.
    const auto note = [&] {
        const QStringList heard =
            AccessibleTree(bus, true).filter(QRegularExpression(u"^[^|]+\\|渐变过平"_s));
        return heard.isEmpty() ? QString() : heard.first().section(u'|', 1, 1);
    };

    // #FF5F6D and #FFC371, typed into the picker's channel boxes.
    for (const auto &[slot, red, green, blue] :
         {std::tuple{1, u"255"_s, u"95"_s, u"109"_s}, std::tuple{2, u"255"_s, u"195"_s, u"113"_s}}) {
        program.click(window, SlotPoint(slot));
        const QString picker = program.waitForDialog();
        QVERIFY2(!picker.isEmpty(), "the picker did not open");
        program.click(picker, PickerCustom);
        for (const auto &[channel, value] : {std::pair{0, red}, std::pair{1, green}, std::pair{2, blue}}) {
            program.click(picker, PickerChannelBox(channel));
            Run(u"xdotool"_s, {u"key"_s, u"ctrl+a"_s});
            Run(u"xdotool"_s, {u"type"_s, u"--delay"_s, u"30"_s, value});
        }
        program.click(picker, PickerOk);
        QVERIFY(QTest::qWaitFor([&] { return VisibleWindows(program.process()).size() == 1; }, 10000));
    }
    // 300 characters, pasted.
    const QString text = QString(u"Sunset fade "_s).repeated(25);
    QProcess owner;
    owner.start(u"xclip"_s, {u"-quiet"_s, u"-selection"_s, u"clipboard"_s});
    QVERIFY(owner.waitForStarted());
    owner.write(text.toUtf8());
    owner.closeWriteChannel();
    const auto stopOwner = qScopeGuard([&] {
        owner.kill();
        owner.waitForFinished();
    });
    QVERIFY(QTest::qWaitFor(
        [&] {
            return Run(u"xclip"_s, {u"-o"_s, u"-selection"_s, u"clipboard"_s}) == text.trimmed();
        },
        5000));
    program.click(window, InputLine);
    Run(u"xdotool"_s, {u"key"_s, u"ctrl+a"_s, u"ctrl+v"_s});
    program.click(window, GenerateButton);
    // Each look at the tree takes a while: waited for by the clock, not by a count of tries.
    QVERIFY2(QTest::qWaitFor([&] { return note().startsWith(u"渐变过平"_s); }, 30000), "no flat note");
    if (const QByteArray shots = qgetenv("TINTWELL_E2E_SHOTS"); !shots.isEmpty())
        GrabWindow(window, QString::fromLocal8Bit(shots) + u"/flat-note.png"_s);

    // From the markup box, Tab goes to the button, the copy button, then the note; Space opens its
    // menu, whose first item is linear mixing.
    program.click(window, MarkupBox);
    Run(u"xdotool"_s, {u"key"_s, u"--delay"_s, u"120"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s, u"space"_s});
    QVERIFY2(QTest::qWaitFor([&] { return VisibleWindows(program.process()).size() == 2; }, 10000),
             "Space on the note opened no menu");
    Run(u"xdotool"_s, {u"key"_s, u"--delay"_s, u"120"_s, u"Down"_s, u"Return"_s});
    QVERIFY(QTest::qWaitFor([&] { return VisibleWindows(program.process()).size() == 1; }, 10000));
    QVERIFY2(QTest::qWaitFor([&] { return note().isEmpty(); }, 30000), qPrintable(note()));
    QTRY_VERIFY_WITH_TIMEOUT(ReadFile(home.path(u"config/quenwick/glint.conf"_s)).contains("mix=linear"),
                             10000);

    // The run shown again is the linear one, as the command line writes it: the copy button gives
    // what the markup box now holds.
    const QString linear = Run(Cli, {u"--mix"_s, u"linear"_s, u"--text"_s, text, u"FF5F6D"_s, u"FFC371"_s});
    QVERIFY(linear.startsWith(u"<font color=FF5F6D size=4>S"_s));
    program.click(window, CopyButton);
    QString copied;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     copied = Run(u"xclip"_s, {u"-o"_s, u"-selection"_s, u"clipboard"_s});
                     return copied == linear;
                 },
                 10000),
             qPrintable(copied.left(200)));
    QVERIFY(program.running());
    QFile::remove(QFileInfo(Program).absolutePath() + u"/review.htm"_s);
}

// The page colour the user chose, black, under every page the pane shows: the empty page at the
// start, each live run while the user types, the preview file the button writes, a live run that
// fails (its reason, grey), the same page again once its renderer was killed, and black chosen
// again. The pane is read from pictures of the window; a state counts once it has held for a few
// pictures, since a page that comes up white would come up just after its load.
void EndToEndTest::pageColor_blackUnderEveryPage()
{
    const QString preview = QFileInfo(Program).absolutePath() + u"/review.htm"_s;
    QFile::remove(preview);
    Home home;
    QVERIFY(home.make());
    QProcessEnvironment env = home.environment(u"unix:path="_s + home.path(u"no-bus"_s));
    const int port = FreePort();
    env.insert(u"QTWEBENGINE_REMOTE_DEBUGGING"_s, u"127.0.0.1:%1"_s.arg(port));
    Instance program(env, m_log);
    const QString window = program.waitForWindow();
    QVERIFY(!window.isEmpty());
    QVERIFY2(program.waitForPane(), "the preview pane never started");
    const QByteArray shots = qgetenv("TINTWELL_E2E_SHOTS");
    const QString file = home.path(u"window.png"_s);
    const auto look = [&] {
        QFile::remove(file);
        GrabWindow(window, file);
        return Look(QImage(file).copy(PaneArea), Qt::black);
    };
    // `shows` holds now, and still does for the next few pictures; the last look otherwise.
    PaneLook last;
    const auto settles = [&](const std::function<bool(const PaneLook &)> &shows) {
        int held = 0;
        const bool settled = QTest::qWaitFor(
            [&] {
                last = look();
                held = shows(last) ? held + 1 : 0;
                return held >= 4;
            },
            30000);
        if (!settled)
            qWarning() << "the pane:" << last.page << "page," << last.colored << "coloured," << last.grey
                       << "grey";
        return settled;
    };
    const auto blackWithColors = [](const PaneLook &pane) {
        return pane.page > 0.6 && pane.colored > 20;
    };
    const auto blackWithGrey = [](const PaneLook &pane) {
        return pane.page > 0.6 && pane.grey > 10 && pane.colored == 0;
    };
    const auto shot = [&](const QString &name) {
        if (!shots.isEmpty())
            GrabWindow(window, QString::fromLocal8Bit(shots) + u"/page-"_s + name + u".png"_s);
    };
    const auto pickBlack = [&] {
        // "背景颜色…", the slots' menu's next to last item; black, the first column's last swatch.
        MenuKeys(program, window, SlotPoint(1), {u"Up"_s, u"Up"_s, u"Return"_s});
        const QString picker = program.waitForDialog();
        if (picker.isEmpty())
            return false;
        program.click(picker, SwatchPoint(0, 5));
        program.click(picker, PickerOk);
        return QTest::qWaitFor([&] { return VisibleWindows(program.process()).size() == 1; }, 10000);
    };

    // Red and cyan, full, on the black page.
    QVERIFY(PickColors(program, window, {std::tuple{1, 1, 2}, std::tuple{2, 5, 2}}));
    QVERIFY2(pickBlack(), "the picker did not open for the page colour, or did not close");
    QVERIFY2(settles([](const PaneLook &pane) { return pane.page > 0.98; }), "the empty page is not black");

    // Live preview on, from the markup box's menu's last item; each key shows a run from memory.
    MenuKeys(program, window, MarkupBox, {u"Up"_s, u"Return"_s});
    program.click(window, InputLine);
    Run(u"xdotool"_s, {u"key"_s, u"ctrl+a"_s});
    Run(u"xdotool"_s, {u"type"_s, u"--delay"_s, u"30"_s, u"Black page"_s});
    QVERIFY2(settles(blackWithColors), "typing with live preview: not the run on black");
    QVERIFY(!paneUrls(port, u"title"_s).contains(u"review.htm"_s));
    shot(u"typed"_s);
    QVERIFY(!QFile::exists(preview));

    // The button: the preview file, loaded from the disk.
    program.click(window, GenerateButton);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(preview), 10000);
    QVERIFY2(QTest::qWaitFor([&] { return paneUrls(port, u"title"_s).contains(u"review.htm"_s); }, 15000),
             qPrintable(paneUrls(port, u"title"_s).join(u' ')));
    QVERIFY2(settles(blackWithColors), "after the button: not the run on black");
    shot(u"generated"_s);
    // The file is the markup alone: the page colour is the pane's, never written into it.
    const QByteArray written = ReadFile(preview);
    QVERIFY2(written.startsWith("<font color=") && written.endsWith("\r\n"), written.constData());
    QVERIFY(!written.contains("background") && !written.contains("<body"));

    // A run that fails while the user types: its reason, grey, on black.
    program.click(window, InputLine);
    Run(u"xdotool"_s, {u"key"_s, u"ctrl+a"_s, u"BackSpace"_s});
    QVERIFY2(settles(blackWithGrey), "a failing run's reason: not grey on black");
    shot(u"failing"_s);

    // The renderer killed: the pane brings the page back by itself, on black.
    const QSet<qint64> renderers = Renderers(program.process().processId());
    QVERIFY2(!renderers.isEmpty(), "no renderer of the program's own");
    for (const qint64 renderer : renderers)
        ::kill(pid_t(renderer), SIGKILL);
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     const QSet<qint64> now = Renderers(program.process().processId());
                     return !now.isEmpty() && !now.intersects(renderers);
                 },
                 20000),
             "the renderer was not started again");
    QVERIFY2(settles(blackWithGrey), "after the renderer came back: not the reason on black");
    shot(u"restarted"_s);

    // Black chosen again changes nothing; a run typed then still shows on it.
    QVERIFY(pickBlack());
    program.click(window, InputLine);
    Run(u"xdotool"_s, {u"type"_s, u"--delay"_s, u"30"_s, u"Again"_s});
    QVERIFY2(settles(blackWithColors), "black chosen again: not the run on black");
    QVERIFY(program.running());
    QFile::remove(preview);
}

// After a fit to 256 characters kept from the fitting window, "复制为" copies every format fitted
// to that limit, as the command line fits it; the copies are taken by keys from the real menu and
// read back from the clipboard.
void EndToEndTest::copyAs_eachFormatFittedToTheKeptLimit()
{
    Home home;
    QVERIFY(home.make());
    Instance program(home.environment(u"unix:path="_s + home.path(u"no-bus"_s)), m_log);
    const QString window = program.waitForWindow();
    QVERIFY(!window.isEmpty());
    const QString line = ChatLine;
    const QString preview = QFileInfo(Program).absolutePath() + u"/review.htm"_s;
    QVERIFY(GenerateChatLine(program, window, preview));
    QFile::remove(preview);

    // The fitting window, from the markup box's menu: the ampersand codes within 256, copied, and
    // so kept.
    MenuKeys(program, window, MarkupBox, {u"Up"_s, u"Up"_s, u"Return"_s});
    const QString fit = program.waitForDialog();
    QVERIFY2(!fit.isEmpty(), "the fitting window did not open");
    // Keys go to it once it has the keyboard.
    QVERIFY(QTest::qWaitFor([&] { return Run(u"xdotool"_s, {u"getwindowfocus"_s}) == fit; }, 10000));
    Run(u"xdotool"_s, QStringList{u"key"_s, u"--delay"_s, u"60"_s} + QStringList(8, u"Down"_s) +
                          QStringList{u"Tab"_s, u"2"_s, u"5"_s, u"6"_s, u"Return"_s});
    QVERIFY(QTest::qWaitFor([&] { return VisibleWindows(program.process()).size() == 1; }, 10000));
    QVERIFY(ReadFile(home.path(u"config/quenwick/glint.conf"_s)).contains("fitLimit=256"));

    // "复制为", then each of its formats in turn, by keys.
    const QStringList formats{u"font"_s, u"html"_s, u"bbcode"_s,  u"minimessage"_s, u"legacy"_s,
                              u"ansi"_s, u"json"_s, u"section"_s, u"ampersand"_s,   u"gradient"_s};
    for (qsizetype i = 0; i < formats.size(); ++i) {
        const QString expected = Run(Cli, {u"--format"_s, formats[i], u"--max-length"_s, u"256"_s,
                                           u"--text"_s, line, u"FF8080"_s, u"00C000"_s});
        QVERIFY2(!expected.isEmpty(), qPrintable(formats[i]));
        QStringList keys{u"Up"_s, u"Up"_s, u"Up"_s, u"Right"_s};
        keys << QStringList(int(i), u"Down"_s) << u"Return"_s;
        MenuKeys(program, window, MarkupBox, keys);
        QString copied;
        const bool same = QTest::qWaitFor(
            [&] {
                copied = Run(u"xclip"_s, {u"-o"_s, u"-selection"_s, u"clipboard"_s});
                return copied == expected;
            },
            10000);
        QVERIFY2(same, qPrintable(formats[i] + u":\n"_s + copied + u"\nnot\n"_s + expected));
        QVERIFY2(copied.toUcs4().size() <= 256, qPrintable(formats[i]));
    }
    QVERIFY(program.running());
}

// Ctrl+V and the context menu's paste, in every text box of every window, whatever the clipboard
// holds: the program goes on, and the box holds what it held. One window each, as each takes a while.
void EndToEndTest::pasteInMainWindow_neverEndsTheProgram()
{
    QFETCH(int, clipboard);
    QVERIFY2(PasteScene::ToolsPresent(), "needs xclip and ss");
    PasteScene scene(ClipboardOwner::Kind(clipboard), m_log);
    const QString window = scene.start();
    QVERIFY(!window.isEmpty());

    const QString faults =
        scene.pasteIntoEach(window, {{u"input line"_s, InputLine}, {u"markup box"_s, MarkupBox}});
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
    QVERIFY(scene.closes());
}

void EndToEndTest::pasteInOptions_neverEndsTheProgram()
{
    QFETCH(int, clipboard);
    QVERIFY2(PasteScene::ToolsPresent(), "needs xclip and ss");
    PasteScene scene(ClipboardOwner::Kind(clipboard), m_log);
    const QString window = scene.start();
    QVERIFY(!window.isEmpty());

    scene.clickAt(window, OptionsButton);
    const QString options = scene.program().waitForDialog();
    QVERIFY2(!options.isEmpty(), "the options dialog did not open");
    const QString faults =
        scene.pasteIntoEach(options, {{u"size"_s, OptionsSizeBox}, {u"link target"_s, OptionsTargetBox}});
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
    scene.clickAt(options, OptionsCancel);
    QVERIFY(QTest::qWaitFor([&] { return VisibleWindows(scene.program().process()).size() == 1; }, 10000));
    QVERIFY(scene.closes());
}

void EndToEndTest::pasteInPicker_neverEndsTheProgram()
{
    QFETCH(int, clipboard);
    QVERIFY2(PasteScene::ToolsPresent(), "needs xclip and ss");
    PasteScene scene(ClipboardOwner::Kind(clipboard), m_log);
    const QString window = scene.start();
    QVERIFY(!window.isEmpty());

    scene.clickAt(window, SlotPoint(1));
    const QString picker = scene.program().waitForDialog();
    QVERIFY2(!picker.isEmpty(), "the colour picker did not open");
    scene.clickAt(picker, PickerCustom);
    // The custom section widens the picker; its channel boxes are in the new part.
    QVERIFY2(QTest::qWaitFor([&] { return WindowSize(picker).width() > PickerChannelBox(0).x(); }, 10000),
             "the picker's custom section did not show");
    scene.clickAt(picker, SwatchPoint(1, 1)); // the channel boxes show its red, green and blue
    const QString faults = scene.pasteIntoEach(picker, {{u"red"_s, PickerChannelBox(0)},
                                                        {u"green"_s, PickerChannelBox(1)},
                                                        {u"blue"_s, PickerChannelBox(2)}});
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
    QVERIFY(scene.closes());
}

// The test needs an X display of its own: without one it runs itself again under xvfb-run.
int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("TINTWELL_E2E_UNDER_XVFB"))
        return tintwell::test::RunUnderXvfb("TINTWELL_E2E_UNDER_XVFB", "-noreset -screen 0 1024x768x24", argc,
                                            argv);
    QCoreApplication app(argc, argv);
    EndToEndTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_e2e.moc"
