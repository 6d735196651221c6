// The main window's load: the theme from the store painted on all five windows, the start-up
// values, the window shown, the last preview, and the single-instance rule.

#include "colorbox.h"
#include "colorpickernames.h"
#include "errordialog.h"
#include "errordialognames.h"
#include "fitdialog.h"
#include "fitdialognames.h"
#include "gradientbarnames.h"
#include "gradientbarwindow.h"
#include "mainwindow.h"
#include "mainwindownames.h"
#include "messagedialog.h"
#include "messagedialognames.h"
#include "namedialog.h"
#include "namedialognames.h"
#include "notifier.h"
#include "optionsdialog.h"
#include "optionsdialognames.h"
#include "paintmap.h"
#include "paintrows.h"
#include "previewfile.h"
#include "startup.h"
#include "state.h"
#include "support.h"

#include <QApplication>
#include <QCheckBox>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace tintwell;

namespace {

QWidget *TopLevel(QStringView name)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->objectName() == name)
            return window;
    }
    return nullptr;
}

using StoreValues = QHash<QString, QString>;

QColor TitleColor(QWidget *window, QStringView title)
{
    return test::Control<QLabel>(window, title)->palette().color(QPalette::WindowText);
}

// A session bus of the test's own for one case: a local server in a folder of its own, named in
// DBUS_SESSION_BUS_ADDRESS until the case ends.
struct PrivateBus
{
    QTemporaryDir dir;
    QLocalServer server;
    QByteArray address;
    const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");

    bool listen()
    {
        if (!dir.isValid() || !server.listen(dir.filePath(u"bus"_s)))
            return false;
        address = "unix:path=" + QFile::encodeName(server.fullServerName());
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        return true;
    }
    ~PrivateBus() { qputenv("DBUS_SESSION_BUS_ADDRESS", saved); }
};

} // namespace

class StartupTest : public QObject
{
    Q_OBJECT

public:
    static void initMain() { test::BeforeTheApplication(); }

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void secondInstance_endsWithoutNotifying();
    void secondInstance_bringsTheRunningWindowToTheFront();
    void secondInstance_noOneToAskEndsAtOnce_data();
    void secondInstance_noOneToAskEndsAtOnce();
    void beforeTheme_windowsShowCreationColors();
    void firstStart_defaultThemeAndStartupValues();
    void storedTheme_paintsEveryWindowByTheMap();
    void failureDuringLoad_showsErrorBoxAndWindow();
    void busSocketOf_data();
    void busSocketOf();
    void silentBus_notifierDoesNotHoldTheStart();
    void sessionBusCheck_takesOutOnlyASilentBus_data();
    void sessionBusCheck_takesOutOnlyASilentBus();
    void sessionBusCheck_spentDeadlineWaitsNoMore();
    void storeBack_writesOnlyWhatChanges_data();
    void storeBack_writesOnlyWhatChanges();

private:
    QTemporaryDir m_folder;
    int m_ends = 0;
};

void StartupTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    qputenv("TINTWELL_PREVIEW_DIR", QFile::encodeName(m_folder.path()));
}

void StartupTest::cleanupTestCase()
{
    test::ResetProgram();
}

void StartupTest::init()
{
    test::ResetProgram();
    m_ends = 0;
    State().hooks.beepHandler = [] {
    };
    State().hooks.endHandler = [this] {
        ++m_ends;
    };
}

void StartupTest::secondInstance_endsWithoutNotifying()
{
    const QString lockPath =
        QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + u"/tintwell.lock"_s;
    {
        // Another instance holds the lock: this start ends, quietly.
        QLockFile other(lockPath);
        QVERIFY(other.tryLock(0));
        CheckInstanceAndNotify(u"tintwell"_s);
        QCOMPARE(m_ends, 1);
        QVERIFY(!TakeInstanceLock());
    }

    // Once it has gone, this instance takes the lock and keeps it against later starts.
    QVERIFY(TakeInstanceLock());
    QLockFile later(lockPath);
    QVERIFY(!later.tryLock(0));
    QCOMPARE(later.error(), QLockFile::LockFailedError);
    CheckInstanceAndNotify(u"tintwell"_s);
    QCOMPARE(m_ends, 1);
}

namespace {

// A real session bus of the test's own, for one case.
struct PrivateDBusDaemon
{
    QProcess daemon;
    QString address;

    bool start()
    {
        daemon.start(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
        if (!daemon.waitForReadyRead(10000))
            return false;
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        return !address.isEmpty();
    }
    ~PrivateDBusDaemon()
    {
        daemon.terminate();
        if (!daemon.waitForFinished(5000))
            daemon.kill();
    }
};

} // namespace

// The running instance offers its window on the session bus; a second start asks it to come to the
// front, then ends as before. The asking start waits on its own thread here, as it would in its own
// process, while the running one answers from its event loop.
void StartupTest::secondInstance_bringsTheRunningWindowToTheFront()
{
    PrivateDBusDaemon bus;
    if (!bus.start())
        QSKIP("no dbus-daemon to start a private session bus with");
    QDBusConnection running = QDBusConnection::connectToBus(bus.address, u"running"_s);
    QDBusConnection later = QDBusConnection::connectToBus(bus.address, u"later"_s);
    const auto disconnect = qScopeGuard([] {
        QDBusConnection::disconnectFromBus(u"running"_s);
        QDBusConnection::disconnectFromBus(u"later"_s);
    });
    QVERIFY(running.isConnected() && later.isConnected());

    QWidget window, other;
    window.setObjectName(u"Form1"_s);
    window.show();
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));

    QVERIFY(OfferToLaterStarts(running, &window));
    QVERIFY(running.interface()->isServiceRegistered(InstanceService.toString()));
    // Only one instance offers itself: the name stays with the first.
    QWidget third;
    QVERIFY(!OfferToLaterStarts(later, &third));

    bool answered = false;
    std::thread asking([&later, &answered] { answered = AskRunningInstanceToRaise(later, 10000); });
    QTRY_COMPARE(QApplication::activeWindow(), &window);
    asking.join();
    QVERIFY(answered);
}

void StartupTest::secondInstance_noOneToAskEndsAtOnce_data()
{
    QTest::addColumn<bool>("busRuns");
    QTest::newRow("a bus, no instance on it") << true;
    QTest::newRow("no bus") << false;
}

// With nobody to ask the question ends at once: no answer, no wait.
void StartupTest::secondInstance_noOneToAskEndsAtOnce()
{
    QFETCH(bool, busRuns);
    PrivateDBusDaemon bus;
    if (busRuns && !bus.start())
        QSKIP("no dbus-daemon to start a private session bus with");
    QTemporaryDir folder;
    const QString address = busRuns ? bus.address : u"unix:path="_s + folder.filePath(u"no-bus"_s);
    QDBusConnection later = QDBusConnection::connectToBus(address, u"later"_s);
    const auto disconnect = qScopeGuard([] { QDBusConnection::disconnectFromBus(u"later"_s); });
    QCOMPARE(later.isConnected(), busRuns);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!AskRunningInstanceToRaise(later, 60000));
    QVERIFY2(clock.elapsed() < 30000, "a start waited for an instance that is not there");

    // A start asks only a bus that answers at once: a silent one is not asked at all.
    PrivateBus silent;
    QVERIFY(silent.listen());
    QVERIFY(!SessionBusAnswers(100));
    if (busRuns) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address.toUtf8());
        QVERIFY(SessionBusAnswers(10000));
    }
}

void StartupTest::beforeTheme_windowsShowCreationColors()
{
    // Until the theme paints them (and for good where it never does), the windows show the colours
    // they are built with: the default theme's, with text boxes and slots in a light tone.
    MainWindow window;

    const QColor blue(0x00, 0x78, 0xC0);
    const QColor light(0xF0, 0xE8, 0xD8);
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    const auto shown = [](QWidget *form, QStringView name, ColorProperty property) {
        return test::ShownColor(test::FindControl(form, name), property);
    };
    // The same kinds of control on both windows: a switch, two text boxes, a caption button, the
    // title bar and a button face.
    struct Controls
    {
        QWidget *form;
        QStringView switchBox, firstBox, secondBox, button, titleBar, face;
    };
    for (const Controls &row :
         {Controls{&window, MainWindowNames::WaveSwitch, MainWindowNames::InputLine,
                   MainWindowNames::MarkupBox, MainWindowNames::CloseButton, MainWindowNames::TitleBar,
                   MainWindowNames::OptionsFace},
          Controls{OptionsWindow(), OptionsDialogNames::LinkSwitch, OptionsDialogNames::SizeBox,
                   OptionsDialogNames::TargetBox, OptionsDialogNames::CancelButton,
                   OptionsDialogNames::TitleBar, OptionsDialogNames::CancelFace}}) {
        QWidget *form = row.form;
        QCOMPARE(shown(form, form->objectName(), ColorProperty::BackColor), blue);
        QCOMPARE(shown(form, row.switchBox, ColorProperty::BackColor), blue);
        QCOMPARE(shown(form, row.switchBox, ColorProperty::ForeColor), white);
        QCOMPARE(shown(form, row.firstBox, ColorProperty::BackColor), light);
        QCOMPARE(shown(form, row.secondBox, ColorProperty::BackColor), light);
        QCOMPARE(shown(form, row.secondBox, ColorProperty::ForeColor), black);
        QCOMPARE(shown(form, row.button, ColorProperty::ForeColor), white);
        QCOMPARE(shown(form, row.titleBar, ColorProperty::FillColor), blue);
        QCOMPARE(shown(form, row.titleBar, ColorProperty::BorderColor), black);
        QCOMPARE(shown(form, row.face, ColorProperty::BackColor), blue);
    }
    QCOMPARE(TitleColor(&window, MainWindowNames::Title), black);
    for (int n = 1; n <= SlotCount; ++n)
        QCOMPARE(test::Control<ColorBox>(&window, MainWindowNames::Slot(n))->backColor(), light);
}

void StartupTest::firstStart_defaultThemeAndStartupValues()
{
    test::MemoryStore store;
    State().session.options = LinkAndSize{u"9"_s, true, u"old"_s};
    MainWindow window;
    bool shownBeforeCheck = false;
    int checks = 0;
    window.Load(store, [&] {
        ++checks;
        shownBeforeCheck = window.isVisible();
    });

    // The theme was written back and painted.
    QCOMPARE(store.values.value(MarkerKey), u"zarv"_s);
    QCOMPARE(store.values.value(InfoKey), u"12613632:16777215:0:16777215:0:16777215:0:16777215:"_s);
    const QColor white(Qt::white);
    for (QStringView name : {MainWindowNames::InputLine, MainWindowNames::MarkupBox}) {
        QWidget *box = test::FindControl(&window, name);
        QCOMPARE(test::ShownColor(box, ColorProperty::BackColor), white);
        QCOMPARE(test::ShownColor(box, ColorProperty::ForeColor), QColor(Qt::black));
    }
    for (int n = 1; n <= SlotCount; ++n) {
        auto *slot = test::Control<ColorBox>(&window, MainWindowNames::Slot(n));
        QCOMPARE(slot->backColor(), white);
        QCOMPARE(slot->tag(), u"a"_s);
    }
    // The main window's title is the cycle's alone; the dialogs' titles take the theme's text colour.
    QCOMPARE(TitleColor(&window, MainWindowNames::Title), QColor(Qt::black));
    QCOMPARE(TitleColor(OptionsWindow(), OptionsDialogNames::Title), white);

    QCOMPARE(test::Control<QPlainTextEdit>(&window, MainWindowNames::MarkupBox)->toPlainText(),
             u"这里将显示HTML代码。"_s);
    QCOMPARE(State().session.options.fontSize, u"4"_s);
    QCOMPARE(State().session.options.link, false);
    QCOMPARE(State().session.options.target, StartupOptions().target);
    QVERIFY(!State().session.options.target.isEmpty());
    QCOMPARE(window.width(), 338);
    QCOMPARE(window.titleColors().position(), 0);
    QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    QVERIFY(window.isVisible());
    QCOMPARE(checks, 1);
    QVERIFY(shownBeforeCheck);
    QVERIFY(!MessageBoxWindow()->isVisible());
    QVERIFY(!ErrorBoxWindow()->isVisible());
    for (QStringView name : {OptionsDialogNames::Window, MessageDialogNames::Window, ErrorDialogNames::Window,
                             ColorPickerNames::Window}) {
        QVERIFY2(TopLevel(name), qPrintable(name.toString()));
        QVERIFY2(!TopLevel(name)->isVisible(), qPrintable(name.toString()));
    }

    // No preview file yet: the pane is pointed at it all the same, and that is no failure.
    QVERIFY(!QFile::exists(PreviewFilePath()));
    QTRY_VERIFY(window.findChild<QWidget *>(MainWindowNames::PreviewPane.toString()));
    QCOMPARE(window.previewPane()->url(), QUrl::fromLocalFile(PreviewFilePath()));
    QCOMPARE(m_ends, 0);
}

void StartupTest::storedTheme_paintsEveryWindowByTheMap()
{
    test::MemoryStore store;
    store.values.insert(MarkerKey, u"zarv"_s);
    store.values.insert(InfoKey, u"255:0:0:0:0:0:0:0:"_s);
    MainWindow window;
    window.Load(store, [] {});

    QCOMPARE(store.values.value(InfoKey), u"255:0:0:0:0:0:0:0:"_s);
    const QHash<QString, QWidget *> windows{
        {MainWindowNames::Window.toString(), &window},
        {OptionsDialogNames::Window.toString(), OptionsWindow()},
        {MessageDialogNames::Window.toString(), MessageBoxWindow()},
        {ErrorDialogNames::Window.toString(), ErrorBoxWindow()},
        {FitDialogNames::Window.toString(), FitWindow()},
        {NameDialogNames::Window.toString(), NameWindow()},
        {GradientBarNames::Window.toString(), StopPositionsWindow()},
        {ColorPickerNames::Window.toString(), TopLevel(ColorPickerNames::Window)}};
    int checked = 0;
    for (const PaintRule &rule : PaintMap()) {
        const QString windowName = rule.window.toString();
        const QString controlName = rule.control.toString();
        QWidget *form = windows.value(windowName);
        QVERIFY2(form, qPrintable(windowName));
        QWidget *control = test::FindControl(form, controlName);
        const QString where = windowName + u'.' + controlName;
        QVERIFY2(control, qPrintable(where));
        const QColor expected = rule.role == Role::ProgramBG ? QColor(255, 0, 0) : QColor(Qt::black);
        QVERIFY2(test::ShownColor(control, rule.property) == expected, qPrintable(where));
        ++checked;
    }
    QVERIFY(checked > 80);

    // A few the map names, seen directly: red backgrounds, check boxes and faces, black slots.
    QCOMPARE(window.palette().color(QPalette::Window), QColor(255, 0, 0));
    QCOMPARE(test::ShownColor(test::Control<QCheckBox>(&window, MainWindowNames::UnderlineSwitch),
                              ColorProperty::BackColor),
             QColor(255, 0, 0));
    QCOMPARE(test::Control<ColorBox>(&window, MainWindowNames::Slot(7))->backColor(), QColor(Qt::black));
    QCOMPARE(test::ShownColor(test::Control<QWidget>(ErrorBoxWindow(), ErrorDialogNames::CloseFace),
                              ColorProperty::BackColor),
             QColor(255, 0, 0));
}

void StartupTest::failureDuringLoad_showsErrorBoxAndWindow()
{
    test::MemoryStore store;
    MainWindow window;
    window.Load(store, [] { throw Failure{FailureNumber::NotANumber, u"测试"_s}; });

    QVERIFY(window.isVisible());
    QVERIFY(ErrorBoxWindow()->isVisible());
    QCOMPARE(test::Control<QLabel>(ErrorBoxWindow(), ErrorDialogNames::Title)->text(), u"错误：13 发生!"_s);
    QCOMPARE(m_ends, 0);
}

void StartupTest::busSocketOf_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("name"); // empty: no local socket
    QTest::addColumn<bool>("abstract");
    QTest::newRow("path") << u"unix:path=/run/user/1000/bus"_s << u"/run/user/1000/bus"_s << false;
    QTest::newRow("path and guid") << u"unix:path=/tmp/b,guid=0123abcd"_s << u"/tmp/b"_s << false;
    QTest::newRow("guid first") << u"unix:guid=0123,path=/tmp/b"_s << u"/tmp/b"_s << false;
    QTest::newRow("escaped") << u"unix:path=/tmp/a%20b"_s << u"/tmp/a b"_s << false;
    QTest::newRow("abstract") << u"unix:abstract=/tmp/dbus-XYZ,guid=1"_s << u"/tmp/dbus-XYZ"_s << true;
    QTest::newRow("first of a list") << u"unix:path=/a;unix:path=/b"_s << u"/a"_s << false;
    QTest::newRow("tcp") << u"tcp:host=localhost,port=1"_s << QString() << false;
    QTest::newRow("tcp first") << u"tcp:host=x,port=1;unix:path=/a"_s << QString() << false;
    QTest::newRow("unset") << QString() << QString() << false;
    QTest::newRow("server-only directory") << u"unix:tmpdir=/tmp"_s << QString() << false;
}

void StartupTest::busSocketOf()
{
    QFETCH(QString, address);
    QFETCH(QString, name);
    QFETCH(bool, abstract);
    const std::optional<BusSocket> socket = BusSocketOf(address);
    QCOMPARE(socket.has_value(), !name.isEmpty());
    if (socket) {
        QCOMPARE(socket->name, name);
        QCOMPARE(socket->abstract, abstract);
    }
}

// A bus that takes the connection and then never answers must not hold the start: the bus
// library alone would wait its whole timeout for the answer.
void StartupTest::silentBus_notifierDoesNotHoldTheStart()
{
    PrivateBus bus;
    QVERIFY(bus.listen());
    QLocalServer &silent = bus.server;

    QElapsedTimer clock;
    clock.start();
    NotifyLaunch(u"tintwell"_s);
    QVERIFY2(clock.elapsed() < 5000, "the start waited for a bus that never answers");

    // The bus was asked, and is still waited for without blocking anything.
    QVERIFY(silent.waitForNewConnection(5000));
    QLocalSocket *asked = silent.nextPendingConnection();
    QTRY_VERIFY(asked->bytesAvailable() > 0 || asked->waitForReadyRead(100));
    QVERIFY(asked->readAll().startsWith(QByteArray("\0AUTH EXTERNAL ", 15)));
    asked->close(); // a bus that goes away ends the wait
}

void StartupTest::sessionBusCheck_takesOutOnlyASilentBus_data()
{
    QTest::addColumn<bool>("answers");
    QTest::newRow("bus that answers") << true;
    QTest::newRow("silent bus") << false;
}

// The toolkit itself waits on the session bus when the first window shows; a bus that does not
// answer is taken out of the process before that, one that answers is kept.
void StartupTest::sessionBusCheck_takesOutOnlyASilentBus()
{
    QFETCH(bool, answers);
    PrivateBus bus;
    QVERIFY(bus.listen());
    bool reached = false;
    connect(&bus.server, &QLocalServer::newConnection, this, [&bus, &reached, answers] {
        QLocalSocket *client = bus.server.nextPendingConnection();
        if (answers) {
            client->write("REJECTED EXTERNAL\r\n");
            client->flush();
        }
        reached = true;
    });
    const QByteArray address = bus.address;

    SessionBusCheck check;
    check.start();
    // The program builds its application object meanwhile; the bus, in this thread, answers (or
    // not) once the check has reached it.
    QTRY_VERIFY(reached);
    QCOMPARE(check.settle(100), !answers);
    QCOMPARE(qgetenv("DBUS_SESSION_BUS_ADDRESS") == address, answers);
}

// The deadline counts from the check's start: when it is already spent, the check judges the bus
// at once, and an answer that comes later does not count.
void StartupTest::sessionBusCheck_spentDeadlineWaitsNoMore()
{
    PrivateBus bus;
    QVERIFY(bus.listen());

    SessionBusCheck check;
    check.start();
    const QDeadlineTimer deadlineSpent(100); // the deadline below, counted from no earlier than start()
    QVERIFY(bus.server.waitForNewConnection(5000));
    QLocalSocket *client = bus.server.nextPendingConnection();
    QTRY_VERIFY(deadlineSpent.hasExpired());
    // The bus answers a moment after the check is asked, from another thread: the check, judging
    // at once, never sees it; a check that waited its deadline again from the call would.
    std::thread late([socket = client->socketDescriptor()] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        const char answer[] = "REJECTED EXTERNAL\r\n";
        (void)!::write(int(socket), answer, sizeof answer - 1);
    });
    const bool silent = check.settle(100);
    late.join();
    QVERIFY(silent);
}

void StartupTest::storeBack_writesOnlyWhatChanges_data()
{
    QTest::addColumn<StoreValues>("stored");
    QTest::addColumn<QStringList>("failing");
    QTest::addColumn<QStringList>("written");
    const QString theme = u"12613632:16777215:0:16777215:0:16777215:0:16777215:"_s;
    const QString otherForm = u"12613632:16777215:0:16777215:0:16777215:0:16777215"_s; // no last colon
    QTest::newRow("first start") << StoreValues{} << QStringList{} << QStringList{InfoKey, MarkerKey};
    QTest::newRow("theme stored as written")
        << StoreValues{{MarkerKey, Marker}, {InfoKey, theme}} << QStringList{} << QStringList{};
    QTest::newRow("theme in another form")
        << StoreValues{{MarkerKey, Marker}, {InfoKey, otherForm}} << QStringList{} << QStringList{InfoKey};
    // Nothing to write, so nothing fails: the marker still vouches for a written theme.
    QTest::newRow("unwritable, theme as written") << StoreValues{{MarkerKey, Marker}, {InfoKey, theme}}
                                                  << QStringList{InfoKey, MarkerKey} << QStringList{};
    QTest::newRow("unwritable, first start")
        << StoreValues{} << QStringList{InfoKey, MarkerKey} << QStringList{InfoKey};
}

void StartupTest::storeBack_writesOnlyWhatChanges()
{
    QFETCH(StoreValues, stored);
    QFETCH(QStringList, failing);
    QFETCH(QStringList, written);
    test::MemoryStore settings;
    settings.values = stored;
    settings.failingWrites = failing;
    UnchangedWritesSkipped store(settings);

    ReloadInterface(store, {});
    QCOMPARE(settings.writes, written);
    QVERIFY(State().preferences.theme);
    QCOMPARE(ThemeText(*State().preferences.theme), ThemeText(DefaultTheme()));
    // Whatever was written or skipped, the store holds what the program would have written.
    if (failing.isEmpty()) {
        QCOMPARE(settings.values.value(MarkerKey), Marker);
        QCOMPARE(settings.values.value(InfoKey), ThemeText(DefaultTheme()));
    }
}

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
