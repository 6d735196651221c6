// Generate and preview in a real main window, set up as the program sets itself up: eleven colours
// and 1000 characters, a click on "生成代码 + 效果预览", timed from the click to the pane's page
// loaded, over many rounds; and the memory of the whole process tree (this process and its web
// engine helpers) after start-up and after the rounds.
//
//   xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bench_preview [rounds, default 100]
//
// With --live [keys, default 10000], live preview instead: every option on, a key at a time typed
// into the text line (1000 characters, then a Backspace and a character in turn, so the text stays
// at 1000), each timed from the key to the pane's page of that state loaded, and the memory of the
// process tree along the way.
//
// With --paste, pastes into each text box, the input line and the markup box (200,000 characters of
// three kinds, and a megabyte), each over the box's text and followed by ten keys (a Backspace and a
// letter in turn), three rounds of each; each paste and key is timed from its event to the window idle
// again, its repaint done: how long the window is held.

#include "colorbox.h"
#include "errordialog.h"
#include "mainwindow.h"
#include "mainwindownames.h"
#include "panehost.h"
#include "picker.h"
#include "proctree.h"
#include "settings.h"
#include "startup.h"
#include "state.h"
#include "theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;
using namespace tintwell;

namespace {

double MiB(std::int64_t kib)
{
    return double(kib) / 1024;
}

void PrintPss(const char *when)
{
    const bench::TreePss pss = bench::TreePssOf(getpid());
    std::printf("memory %s: %.1f MiB (PSS of the process tree)\n", when, MiB(pss.totalKiB));
    for (const auto &[process, kib] : pss.perProcess)
        std::printf("  %-40s %8.1f MiB\n", process.c_str(), MiB(kib));
}

// 1000 characters, Chinese and Latin mixed, as a user types them.
QString Text(int round)
{
    const QString piece = u"渐变文字Fade text 七彩 "_s;
    QString text;
    while (text.size() < 1000)
        text += piece;
    text.truncate(999);
    text += QChar(u'A' + round % 26); // each round's page differs from the last
    return text;
}

// The pane's "page loaded" signal, named: like the program, this benchmark does not link the web
// engine; the pane module brings it.
const char *const LoadFinished = SIGNAL(loadFinished(bool));

// Waits in an event loop of its own for the pane's next page. (QTest::qWaitFor would not do: it
// polls, and the web engine's posted work then runs only when something else wakes the loop, which
// makes a page seem to take a second.)
bool WaitForLoad(QWidget *pane, const QSignalSpy &loads)
{
    if (!loads.isEmpty())
        return true;
    QEventLoop loop;
    QObject::connect(pane, LoadFinished, &loop, SLOT(quit()));
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    return !loads.isEmpty();
}

void PrintTimes(const char *what, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double share) {
        return ms[std::size_t(double(ms.size() - 1) * share)];
    };
    std::printf("%s, ms: median %.1f  min %.1f  p90 %.1f  p99 %.1f  max %.1f\n", what, at(0.5), ms.front(),
                at(0.9), at(0.99), ms.back());
}

// Live preview, a key at a time: see the top of the file.
int TypeLive(MainWindow &window, QWidget *pane, int keys)
{
    State().session.options = LinkAndSize{u"+1"_s, true, u"https://example.org/"_s};
    for (const char *name : {"Check1", "Check2", "Check3", "Check4"})
        window.findChild<QAbstractButton *>(QString::fromLatin1(name))->setChecked(true);
    auto *input = window.findChild<QLineEdit *>(MainWindowNames::InputLine.toString());
    input->clear();
    window.setLivePreview(true);
    input->setFocus();
    PaneHost *host = window.paneHost();
    const QString typed = Text(0);

    // Until the pane has loaded the page of the last key's state (a state too short for eleven
    // colours shows its reason).
    int loadsBefore = 0;
    const auto shown = [&] {
        return host->markupLoads() > loadsBefore && host->showsNewestMarkup();
    };
    const auto waitShown = [&] {
        QEventLoop loop;
        QObject::connect(pane, LoadFinished, &loop, SLOT(quit()));
        QTimer::singleShot(0, &loop, [&] {
            if (shown())
                loop.quit();
        });
        QTimer timeout;
        timeout.setSingleShot(true);
        QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
        timeout.start(10000);
        while (!shown() && timeout.isActive())
            loop.exec();
        return shown();
    };

    std::vector<double> firstThousand, after;
    for (int key = 0; key < keys; ++key) {
        const bool typing = key < 1000;
        loadsBefore = host->markupLoads();
        const auto start = std::chrono::steady_clock::now();
        if (typing)
            QTest::keyClick(input, typed[key].unicode() < 128 ? typed[key].toLatin1() : 'x');
        else if (key % 2)
            QTest::keyClick(input, Qt::Key_Backspace);
        else
            QTest::keyClick(input, char('a' + key % 26));
        if (!waitShown()) {
            std::fprintf(stderr, "key %d: the pane never showed its state\n", key);
            return 1;
        }
        const auto end = std::chrono::steady_clock::now();
        (typing ? firstThousand : after)
            .push_back(std::chrono::duration<double, std::milli>(end - start).count());
        if (const int done = key + 1; done == 1000 || done % 2500 == 0) {
            const bench::TreePss pss = bench::TreePssOf(getpid());
            std::printf("memory after %d keys: %.1f MiB\n", done, MiB(pss.totalKiB));
        }
    }
    PrintTimes("live preview, the first 1000 keys (1 to 1000 characters, every option, 11 colours): key to "
               "page loaded",
               firstThousand);
    if (!after.empty())
        PrintTimes("live preview, the keys after (1000 characters): key to page loaded", after);
    return 0;
}

// Runs `action`, then every event it left for the window (its repaint among them): how long the
// window is held, in milliseconds.
template <typename Action> double HeldFor(Action action)
{
    const auto start = std::chrono::steady_clock::now();
    action();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// `piece` over and over, `size` units in all.
QString Repeated(const QString &piece, qsizetype size)
{
    QString text = piece.repeated(size / piece.size() + 1);
    text.truncate(size);
    return text;
}

// Pastes of 200,000 characters and of a megabyte into each box, then ten keys: see the top of the file.
int PasteAndType(MainWindow &window)
{
    auto *input = window.findChild<QLineEdit *>(MainWindowNames::InputLine.toString());
    auto *box = window.findChild<QPlainTextEdit *>(MainWindowNames::MarkupBox.toString());
    const std::pair<const char *, QString> texts[] = {
        {"200,000 characters of Chinese and Latin with blanks",
         Repeated(u"渐变文字Fade text 七彩 "_s, 200000)},
        {"200,000 Latin letters without a blank", Repeated(u"abcdefghij"_s, 200000)},
        {"200,000 characters of Arabic with blanks (shaped)", Repeated(u"مرحبا بكم "_s, 200000)},
        {"a megabyte of Latin letters", Repeated(u"abcdefghij"_s, 1 << 20)},
    };
    const int rounds = 3;
    for (const auto &[what, text] : texts) {
        for (QWidget *target : {static_cast<QWidget *>(input), static_cast<QWidget *>(box)}) {
            std::vector<double> pastes, keys;
            qsizetype held = 0;
            for (int round = 0; round < rounds; ++round) {
                input->setText(u"渐变文字"_s);
                box->setPlainText(u"这里将显示HTML代码。"_s);
                QGuiApplication::clipboard()->setText(text);
                target->setFocus();
                QTest::qWait(100); // the input line selects its text once it has the keyboard
                QTest::keySequence(target, QKeySequence::SelectAll);
                QCoreApplication::processEvents();
                pastes.push_back(HeldFor([&] { QTest::keySequence(target, QKeySequence::Paste); }));
                held = target == input ? input->text().size() : box->document()->characterCount() - 1;
                for (int key = 0; key < 10; ++key) {
                    keys.push_back(HeldFor([&] {
                        if (key % 2 == 0)
                            QTest::keyClick(target, Qt::Key_Backspace);
                        else
                            QTest::keyClick(target, char('a' + key));
                    }));
                }
            }
            std::sort(keys.begin(), keys.end());
            std::printf("%s, %s (holds %lld): paste", target == input ? "input line" : "markup box", what,
                        qlonglong(held));
            for (double ms : pastes)
                std::printf(" %.1f", ms);
            std::printf(" ms; %zu keys after: median %.1f, max %.1f ms\n", keys.size(), keys[keys.size() / 2],
                        keys.back());
        }
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    for (const char *name :
         {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "TINTWELL_PREVIEW_DIR"})
        qputenv(name, QFile::encodeName(home.path()));
    // The module the build made beside the program, unless one is named.
    if (!qEnvironmentVariableIsSet("TINTWELL_PANE_MODULE"))
        qputenv("TINTWELL_PANE_MODULE", TINTWELL_PANE_MODULE_PATH);
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

    GraphicsSetup graphics(argc, argv);
    QApplication app(graphics.argumentCount, graphics.arguments.data());
    graphics.applicationBuilt();
    QStringList arguments = QCoreApplication::arguments();
    const bool live = arguments.size() > 1 && arguments[1] == u"--live";
    const bool paste = arguments.size() > 1 && arguments[1] == u"--paste";
    if (live || paste)
        arguments.removeAt(1);
    const int rounds = arguments.size() > 1 && arguments[1] != u"--webEngineArgs" ? arguments[1].toInt()
                       : live                                                     ? 10000
                                                                                  : 100;
    if (rounds < 1)
        return 2;

    MainWindow window;
    QSettingsStore store;
    window.Load(store, [] {});
    if (!QTest::qWaitFor(
            [&] { return window.findChild<QWidget *>(MainWindowNames::PreviewPane.toString()) != nullptr; },
            20000)) {
        std::fprintf(stderr, "no preview pane\n");
        return 1;
    }
    QWidget *pane = window.previewPane()->widget();
    QTest::qWait(3000); // the first page and the helpers settle
    PrintPss("after start-up, 3 s after the window");

    // Each segment moves one channel all the way and leaves the others, so the ramps hold 1000
    // characters (eleven stops that need more than 1000 ramp entries would make every run fail,
    // and the figures those of an empty page).
    const QList<Color> colors{MakeColor(255, 0, 0),   MakeColor(255, 255, 0), MakeColor(0, 255, 0),
                              MakeColor(0, 255, 255), MakeColor(0, 0, 255),   MakeColor(255, 0, 255),
                              MakeColor(255, 0, 0),   MakeColor(255, 255, 0), MakeColor(0, 255, 0),
                              MakeColor(0, 255, 255), MakeColor(0, 0, 255)};
    for (int n = 1; n <= SlotCount; ++n) {
        auto *slot = window.findChild<ColorBox *>(MainWindowNames::Slot(n));
        slot->setColor(colors[n - 1]);
        MarkSlotChosen(slot, true);
    }
    if (paste)
        return PasteAndType(window);
    if (live) {
        const int status = TypeLive(window, pane, rounds);
        QTest::qWait(3000);
        PrintPss("after the keys, 3 s after the last");
        return status;
    }
    auto *input = window.findChild<QLineEdit *>(MainWindowNames::InputLine.toString());
    auto *generate = window.findChild<QWidget *>(MainWindowNames::GenerateButton.toString());
    auto *box = window.findChild<QPlainTextEdit *>(MainWindowNames::MarkupBox.toString());

    std::vector<double> ms;
    QSignalSpy loads(pane, LoadFinished);
    const int warmUp = 3;
    for (int round = 0; round < warmUp + rounds; ++round) {
        input->setText(Text(round));
        loads.clear();
        const auto start = std::chrono::steady_clock::now();
        QTest::mouseClick(generate, Qt::LeftButton);
        if (!WaitForLoad(pane, loads)) {
            std::fprintf(stderr, "round %d: no page\n", round);
            return 1;
        }
        if (ErrorBoxWindow()->isVisible() || !box->toPlainText().startsWith(u"<font color="_s)) {
            std::fprintf(stderr, "round %d: the run failed, so this would time an empty page\n", round);
            return 1;
        }
        const auto end = std::chrono::steady_clock::now();
        if (round >= warmUp)
            ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        if (const int done = round + 1 - warmUp; done > 0 && done % 25 == 0 && done < rounds) {
            QTest::qWait(1000);
            const bench::TreePss pss = bench::TreePssOf(getpid());
            std::printf("memory after %d rounds, 1 s after the last: %.1f MiB (", done, MiB(pss.totalKiB));
            for (std::size_t i = 0; i < pss.perProcess.size(); ++i)
                std::printf("%s%.1f", i ? " + " : "", MiB(pss.perProcess[i].second));
            std::printf(")\n");
        }
    }
    std::vector<double> sorted = ms;
    const double median = bench::Median(sorted);
    std::printf("generate and preview, 1000 characters, 11 colours, %d rounds: click to page loaded, ms\n",
                rounds);
    std::printf("  median %.1f  min %.1f  p90 %.1f  max %.1f\n", median, sorted.front(),
                sorted[std::size_t(double(sorted.size() - 1) * 0.9)], sorted.back());
    QTest::qWait(3000);
    PrintPss("after the rounds, 3 s after the last");
    return 0;
}
