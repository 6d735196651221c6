// Generate and preview in a real main window, set up as the program sets itself up, measured to the
// pixels: a second connection to the X server reads the pane's rectangle off the screen from a thread
// of its own, again and again (each read followed by a pause as long as itself), and a change counts
// as shown at the first read whose image is the one the change settles on (the pane unchanged for
// Settle after it reported the state shown). A change that leaves the pane's pixels as they were is
// counted apart, never timed.
//
//   xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bench_preview [rounds, default 100]
//
// Eleven colours and 1000 characters, a click on "生成代码 + 效果预览", timed from the click to the
// pane's page loaded and to its pixels, over many rounds (each round's text differs from the last in
// its first character, which the pane shows); and the memory of the whole process tree (this process
// and its web engine helpers) after start-up and after the rounds.
//
// With --live [changes, default 10000], live preview, the states applied in the page the pane keeps:
// every option on, a key at a time into the text line, over and over: 250 characters typed, as many
// keys at its end (a Backspace and a character in turn) and the line cleared; each change timed from
// the key to the pane's report that it shows the state, and the process tree's memory at the start
// and every 2500 changes.
//
// With --live --compare [rounds, default 1], the two ways live preview reaches the pane, in place
// and a page per change, in one run, whole rounds of each in turn (switching between two keys would
// make the in-place path parse the whole text again), every option on and eleven colours, timed to
// the pixels: short texts (40 characters, typed and edited, in the pane as the window places it),
// typing from 751 to 1000 characters (25 a round, spread over the range: two rounds type every one)
// and edits at 1000 (a Backspace and a character in turn), both in a pane made tall enough to show all
// 1000 characters. The two paths' pixels are compared state for state, and those that differ saved.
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
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <xcb/xcb.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace tintwell;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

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
    // Each round's page differs from the last in its first character, which the pane shows.
    return QChar(u'A' + round % 26) + text;
}

// The pane's "page loaded" signal, named: like the program, this benchmark does not link the web
// engine; the pane module brings it.
const char *const LoadFinished = SIGNAL(loadFinished(bool));

// Runs the event loop until `done` holds, looking every millisecond, for at most `limit`. (QTest::qWaitFor
// would not do: it sleeps between its looks, and the web engine's posted work then runs only when
// something else wakes the loop, which makes a page seem to take a second.)
template <typename Done> bool RunUntil(Done done, Clock::duration limit)
{
    if (done())
        return true;
    const auto deadline = Clock::now() + limit;
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (done() || Clock::now() >= deadline)
            loop.quit();
    });
    tick.start(1);
    loop.exec();
    return done();
}

// A rectangle of the screen, read again and again through a connection to the X server of its own,
// on a thread of its own, so that the program's event loop and the web engine's threads go on while
// it reads. It keeps every change: when a poll first saw an image (the moment its request was sent:
// the server answers with what the screen held when it took the request) and the image's hash.
class ScreenPoller
{
public:
    ScreenPoller()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_thread = std::thread([this] { run(); });
    }
    ~ScreenPoller()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        xcb_disconnect(m_connection);
    }
    Q_DISABLE_COPY_MOVE(ScreenPoller)

    bool works() const { return m_thread.joinable(); }

    // Polls `rect` (in the screen's coordinates) from now on, its history forgotten; returns once a
    // poll has seen it.
    void watch(const QRect &rect)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_rect = rect;
            ++m_generation;
            m_changes.clear();
            m_image.clear();
        }
        RunUntil([this] { return latest().hash != 0; }, 10s);
    }

    struct Change
    {
        Clock::time_point at;
        std::uint64_t hash = 0;
    };
    // The image on the screen now, as far as the polls know, and since when.
    Change latest() const
    {
        const std::lock_guard lock(m_mutex);
        return m_changes.empty() ? Change{} : m_changes.back();
    }
    QImage image() const
    {
        const std::lock_guard lock(m_mutex);
        if (m_image.size() != std::size_t(m_rect.width()) * std::size_t(m_rect.height()) * 4)
            return {};
        return QImage(reinterpret_cast<const uchar *>(m_image.data()), m_rect.width(), m_rect.height(),
                      QImage::Format_RGB32)
            .copy();
    }
    // When the screen first showed `hash` after `since`; `since` itself when it showed it already
    // then; nothing when it never did.
    std::optional<Clock::time_point> firstShown(std::uint64_t hash, Clock::time_point since) const
    {
        const std::lock_guard lock(m_mutex);
        auto change = std::upper_bound(m_changes.begin(), m_changes.end(), since,
                                       [](Clock::time_point at, const Change &c) { return at < c.at; });
        if (change != m_changes.begin() && std::prev(change)->hash == hash)
            return since;
        for (; change != m_changes.end(); ++change)
            if (change->hash == hash)
                return change->at;
        return std::nullopt;
    }
    // Forgets the changes before the one on the screen at `before`.
    void forget(Clock::time_point before)
    {
        const std::lock_guard lock(m_mutex);
        auto change = std::upper_bound(m_changes.begin(), m_changes.end(), before,
                                       [](Clock::time_point at, const Change &c) { return at < c.at; });
        if (change != m_changes.begin())
            m_changes.erase(m_changes.begin(), std::prev(change));
    }
    // Polls answered so far, the time they took, and the time since the first.
    struct Polls
    {
        std::uint64_t count = 0;
        double readMs = 0;
        double sinceFirstMs = 0;
    };
    Polls polls() const
    {
        const std::lock_guard lock(m_mutex);
        return {m_polls, m_pollMs, m_polls ? Ms(Clock::now() - m_firstPoll) : 0.0};
    }

private:
    void run()
    {
        while (!m_stop) {
            QRect rect;
            std::uint64_t generation = 0;
            {
                const std::lock_guard lock(m_mutex);
                rect = m_rect;
                generation = m_generation;
            }
            if (rect.isEmpty()) {
                std::this_thread::sleep_for(1ms);
                continue;
            }
            const auto at = Clock::now();
            xcb_get_image_reply_t *reply = xcb_get_image_reply(
                m_connection,
                xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, std::int16_t(rect.x()),
                              std::int16_t(rect.y()), std::uint16_t(rect.width()),
                              std::uint16_t(rect.height()), ~0u),
                nullptr);
            if (!reply) {
                if (xcb_connection_has_error(m_connection))
                    return;
                continue;
            }
            const std::string_view bytes(reinterpret_cast<const char *>(xcb_get_image_data(reply)),
                                         std::size_t(xcb_get_image_data_length(reply)));
            const std::uint64_t hash = std::hash<std::string_view>{}(bytes) | 1; // 0: nothing seen
            const double took = Ms(Clock::now() - at);
            {
                const std::lock_guard lock(m_mutex);
                if (m_polls++ == 0)
                    m_firstPoll = at;
                m_pollMs += took;
                if (generation == m_generation && (m_changes.empty() || m_changes.back().hash != hash)) {
                    m_changes.push_back({at, hash});
                    m_image.assign(bytes.begin(), bytes.end());
                }
            }
            std::free(reply);
            // A pause as long as the read, and at least a millisecond: read back to back, the
            // reads took a core and most of the X server's time, and slowed the program under
            // measurement, which draws through that server, far more than they sharpened its figures.
            std::this_thread::sleep_for(std::max<Clock::duration>(Clock::now() - at, 1ms));
        }
    }

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop = false;
    mutable std::mutex m_mutex;
    QRect m_rect;
    std::uint64_t m_generation = 0;
    std::vector<Change> m_changes;
    std::string m_image; // the bytes of the last change, 32 bits a pixel
    std::uint64_t m_polls = 0;
    double m_pollMs = 0;
    Clock::time_point m_firstPoll;
};

// The length of text --live types and edits, over and over.
constexpr int LiveCycleLength = 250;

// How long the pane must stay unchanged after it reported a state shown for its pixels to count as
// that state's.
constexpr auto Settle = 300ms;

// One change, timed.
struct Timed
{
    bool reported = false;   // the pane said it shows the state
    double reportedMs = 0;   // from the event to that report
    bool changed = false;    // the state's pixels differ from those before it
    bool seen = false;       // a poll saw the settled pixels after the event
    double pixelsMs = 0;     // from the event to the first poll that saw them
    double lastChangeMs = 0; // from the report to the pixels' last change, when after it
    std::uint64_t hash = 0;  // the settled pixels
};

// Runs `change`, then the event loop until `reported` holds and the pane has held still for Settle
// after that.
template <typename Change, typename Reported>
Timed TimeChange(ScreenPoller &poller, Change change, Reported reported)
{
    Timed timed;
    const auto start = Clock::now();
    change();
    timed.reported = RunUntil(reported, 20s);
    const auto reportedAt = Clock::now();
    timed.reportedMs = Ms(reportedAt - start);
    RunUntil([&] { return Clock::now() - std::max(reportedAt, poller.latest().at) >= Settle; }, 20s);
    const ScreenPoller::Change settled = poller.latest();
    timed.hash = settled.hash;
    timed.lastChangeMs = std::max(0.0, Ms(settled.at - reportedAt));
    if (const auto first = poller.firstShown(timed.hash, start)) {
        timed.seen = true;
        timed.changed = *first != start;
        timed.pixelsMs = Ms(*first - start);
    }
    poller.forget(start);
    return timed;
}

double Percentile(std::vector<double> ms, double share)
{
    if (ms.empty())
        return 0;
    std::sort(ms.begin(), ms.end());
    return ms[std::size_t(double(ms.size() - 1) * share)];
}

void PrintTimes(const char *what, std::vector<double> ms)
{
    if (ms.empty()) {
        std::printf("%s: nothing timed\n", what);
        return;
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%s, ms (%zu): median %.1f  min %.1f  p90 %.1f  p99 %.1f  max %.1f\n", what, ms.size(),
                Percentile(ms, 0.5), ms.front(), Percentile(ms, 0.9), Percentile(ms, 0.99), ms.back());
}

// The pane's rectangle on the screen.
QRect OnScreen(const QWidget *pane)
{
    return QRect(pane->mapToGlobal(QPoint(0, 0)), pane->size());
}

// Turns every option on (wave, bold, italic, underline, size +1, a link) and live preview with them.
QLineEdit *StartLivePreview(MainWindow &window)
{
    State().session.options = LinkAndSize{u"+1"_s, true, u"https://example.org/"_s};
    for (const char *name : {"Check1", "Check2", "Check3", "Check4"})
        window.findChild<QAbstractButton *>(QString::fromLatin1(name))->setChecked(true);
    auto *input = window.findChild<QLineEdit *>(MainWindowNames::InputLine.toString());
    input->clear();
    window.setLivePreview(true);
    input->setFocus();
    return input;
}

// Types `c` into `input` as a key would, Chinese too (as an input method hands it over).
void TypeCharacter(QLineEdit *input, QChar c)
{
    QTest::sendKeyEvent(QTest::Click, input, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The pane's report that it shows the newest state it was given, after `before` states were sent.
auto ShownSince(PaneHost *host, int before)
{
    return [host, before] {
        return host->markupLoads() > before && host->showsNewestMarkup();
    };
}

// Live preview a key at a time in the kept page, and the memory over the changes: see the top of
// the file.
int TypeLive(MainWindow &window, int changes)
{
    QLineEdit *input = StartLivePreview(window);
    PaneHost *host = window.paneHost();
    host->setMarkupUpdate(MarkupUpdate::InPlace);
    RunUntil(ShownSince(host, 0), 20s);
    QTest::qWait(1000);
    PrintPss("at the start, live preview on");
    std::fflush(stdout);

    // Each cycle types the text, edits it at its end as many times, and clears the line.
    const QString text = Text(0).left(LiveCycleLength);
    const int cycle = 2 * LiveCycleLength + 1;
    std::vector<double> ms;
    for (int change = 0; change < changes; ++change) {
        const int step = change % cycle;
        const int before = host->markupLoads();
        const auto start = Clock::now();
        if (step < LiveCycleLength)
            TypeCharacter(input, text[step]);
        else if (step == cycle - 1)
            input->clear();
        else if (step % 2)
            QTest::keyClick(input, Qt::Key_Backspace);
        else
            QTest::keyClick(input, char('a' + step % 26));
        if (!RunUntil(ShownSince(host, before), 20s)) {
            std::fprintf(stderr, "change %d: the pane never reported its state shown\n", change);
            return 1;
        }
        ms.push_back(Ms(Clock::now() - start));
        if (const int done = change + 1; done % 2500 == 0) {
            const bench::TreePss pss = bench::TreePssOf(getpid());
            std::printf("memory after %d changes: %.1f MiB (", done, MiB(pss.totalKiB));
            for (std::size_t i = 0; i < pss.perProcess.size(); ++i)
                std::printf("%s%.1f", i ? " + " : "", MiB(pss.perProcess[i].second));
            std::printf(")\n");
            std::fflush(stdout);
        }
    }
    PrintTimes("live preview in place, every option, 11 colours, up to 250 characters: key to the state "
               "reported shown",
               ms);
    return 0;
}

// A key of a compared case: a character typed, or a Backspace.
struct Key
{
    QChar typed; // null: a Backspace
};

// A round of a compared case: the text it starts from (shown first, not timed) and the keys timed.
struct Round
{
    QString start;
    std::vector<Key> keys;
};

struct Case
{
    Case(const char *name, bool tall) : name(name), tall(tall) {}

    const char *name;
    bool tall;                 // shown in a pane tall enough for 1000 characters
    std::vector<Round> rounds; // each run by both paths, one path after the other
    std::vector<double> ms[2]; // to the pixels: in place, page per change
    std::vector<double> shown[2];
    int unreported[2] = {};
    int unchanged[2] = {};
    int unseen[2] = {};
    double lastChangeMs = 0; // the longest the pixels went on changing after a report
};

std::vector<Key> Typing(QStringView text)
{
    std::vector<Key> keys;
    for (const QChar c : text)
        keys.push_back({c});
    return keys;
}

std::vector<Key> Edits(int count)
{
    std::vector<Key> keys;
    for (int key = 0; key < count; ++key)
        keys.push_back({key % 2 ? QChar(u'a' + key % 26) : QChar()});
    return keys;
}

// The two ways to the pane, compared: see the top of the file.
int CompareLive(MainWindow &window, QWidget *pane, int rounds)
{
    ScreenPoller poller;
    if (!poller.works()) {
        std::fprintf(stderr, "no connection to the X server to read the screen with\n");
        return 1;
    }
    QLineEdit *input = StartLivePreview(window);
    PaneHost *host = window.paneHost();
    const QRect windowPlace = window.geometry();
    const QRect panePlace = pane->geometry();

    const QString longText = Text(0);
    const QString shortText = longText.left(40);
    std::vector<Case> cases{{"short texts (40 characters, typed and edited)", false},
                            {"typing 751-1000", true},
                            {"edits at 1000", true}};
    for (int round = 0; round < rounds; ++round) {
        std::vector<Key> keys = Typing(QStringView(shortText).sliced(20));
        const std::vector<Key> edits = Edits(20);
        keys.insert(keys.end(), edits.begin(), edits.end());
        cases[0].rounds.push_back({shortText.left(20), keys});
        cases[2].rounds.push_back({longText, Edits(30)});
    }
    // Typing in rounds of 25 characters, spread over 751 to 1000: two rounds cover them all.
    for (int round = 0; round < 5 * rounds; ++round) {
        const int from = 750 + 50 * (round % 5) + 25 * (round / 5 % 2);
        cases[1].rounds.push_back({longText.left(from), Typing(QStringView(longText).sliced(from, 25))});
    }

    const char *const pathNames[2] = {"in place", "page per change"};
    QTemporaryDir differing(QDir::tempPath() + u"/bench_preview-differing-XXXXXX"_s);
    differing.setAutoRemove(false);
    int differences = 0;
    int pair = 0;
    for (Case &c : cases) {
        if (c.tall) {
            // All of 1000 characters on the screen: a key at the end of the text changes pixels.
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            window.setGeometry(screen);
            pane->setGeometry(
                QRect(panePlace.topLeft(), QSize(screen.width() - 2 * panePlace.x(),
                                                 screen.height() - panePlace.y() - panePlace.x())));
            pane->raise();
        } else {
            window.setGeometry(windowPlace);
            pane->setGeometry(panePlace);
        }
        RunUntil(
            [&] {
                return window.geometry() ==
                       (c.tall ? QGuiApplication::primaryScreen()->geometry() : windowPlace);
            },
            5s);
        QTest::qWait(500); // the window and the pane drawn at their new size
        poller.watch(OnScreen(pane));
        for (std::size_t round = 0; round < c.rounds.size(); ++round, ++pair) {
            const Round &r = c.rounds[round];
            std::vector<std::uint64_t> firstHashes;
            std::vector<QImage> firstImages;
            // Whole rounds in turn, the order swapped every other pair.
            const std::array order = pair % 2 ? std::array{1, 0} : std::array{0, 1};
            for (const int path : order) {
                host->setMarkupUpdate(path == 0 ? MarkupUpdate::InPlace : MarkupUpdate::NewPage);
                const bool first = firstHashes.empty();
                const int before = host->markupLoads();
                TimeChange(
                    poller, [&] { input->setText(r.start); }, ShownSince(host, before));
                for (std::size_t k = 0; k < r.keys.size(); ++k) {
                    const Key key = r.keys[k];
                    const int sent = host->markupLoads();
                    const Timed timed = TimeChange(
                        poller,
                        [&] {
                            if (key.typed.isNull())
                                QTest::keyClick(input, Qt::Key_Backspace);
                            else
                                TypeCharacter(input, key.typed);
                        },
                        ShownSince(host, sent));
                    if (!timed.reported) {
                        ++c.unreported[path];
                        std::printf("  %s, %s, round %zu, key %zu (%lld characters): never reported shown\n",
                                    c.name, pathNames[path], round + 1, k + 1,
                                    qlonglong(input->text().size()));
                    } else {
                        c.shown[path].push_back(timed.reportedMs);
                    }
                    c.lastChangeMs = std::max(c.lastChangeMs, timed.lastChangeMs);
                    if (!timed.seen)
                        ++c.unseen[path];
                    else if (!timed.changed)
                        ++c.unchanged[path];
                    else
                        c.ms[path].push_back(timed.pixelsMs);
                    if (first) {
                        firstHashes.push_back(timed.hash);
                        firstImages.push_back(poller.image());
                    } else if (firstHashes[k] != timed.hash) {
                        ++differences;
                        const QString name = differing.filePath(
                            u"%1-round%2-key%3-%4characters-"_s.arg(QString::number(&c - cases.data()))
                                .arg(round + 1)
                                .arg(k + 1)
                                .arg(input->text().size()));
                        const QString fileNames[2] = {u"in-place.png"_s, u"page-per-change.png"_s};
                        firstImages[k].save(name + fileNames[order[0]]);
                        poller.image().save(name + fileNames[path]);
                        std::printf(
                            "  %s, round %zu, key %zu (%lld characters): the two paths' pixels differ\n",
                            c.name, round + 1, k + 1, qlonglong(input->text().size()));
                    }
                }
            }
        }
        std::fflush(stdout);
    }
    window.setGeometry(windowPlace);
    pane->setGeometry(panePlace);
    host->setMarkupUpdate(MarkupUpdate::InPlace);

    std::printf("\n");
    for (const Case &c : cases)
        std::printf("live %s: in place median %.1f p99 %.1f ms; page per change median %.1f p99 %.1f ms\n",
                    c.name, Percentile(c.ms[0], 0.5), Percentile(c.ms[0], 0.99), Percentile(c.ms[1], 0.5),
                    Percentile(c.ms[1], 0.99));
    std::printf("\nin place / page per change at the median:");
    const char *const goals[] = {"", " (goal <= 0.4)", " (goal <= 1)"};
    for (const Case &c : cases) {
        const double page = Percentile(c.ms[1], 0.5);
        std::printf("%s %s %.2f%s", &c == cases.data() ? "" : ";", c.name,
                    page > 0 ? Percentile(c.ms[0], 0.5) / page : 0.0, goals[&c - cases.data()]);
    }
    std::printf("\n\n");
    for (const Case &c : cases) {
        for (int path = 0; path < 2; ++path) {
            std::printf(
                "  %s, %s: %zu timed to the pixels, %d left the pixels as they were, %d never seen, %d never "
                "reported shown; key to the report: median %.1f p99 %.1f ms\n",
                c.name, pathNames[path], c.ms[path].size(), c.unchanged[path], c.unseen[path],
                c.unreported[path], Percentile(c.shown[path], 0.5), Percentile(c.shown[path], 0.99));
        }
        std::printf("  %s: the pixels changed at most %.1f ms after a report\n", c.name, c.lastChangeMs);
    }
    const ScreenPoller::Polls polls = poller.polls();
    std::printf("  the pane read off the screen %llu times, %.2f ms a read, one every %.2f ms\n",
                static_cast<unsigned long long>(polls.count),
                polls.count ? polls.readMs / double(polls.count) : 0.0,
                polls.count ? polls.sinceFirstMs / double(polls.count) : 0.0);
    if (differences)
        std::printf("  %d states whose pixels differ between the paths: %s\n", differences,
                    qPrintable(differing.path()));
    else
        QDir(differing.path()).removeRecursively();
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
    const bool compare = live && arguments.size() > 1 && arguments[1] == u"--compare";
    if (compare)
        arguments.removeAt(1);
    const int rounds = arguments.size() > 1 && arguments[1] != u"--webEngineArgs" ? arguments[1].toInt()
                       : compare                                                  ? 1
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
    if (compare) {
        const int status = CompareLive(window, pane, rounds);
        QTest::qWait(3000);
        PrintPss("after the rounds, 3 s after the last");
        return status;
    }
    if (live) {
        const int status = TypeLive(window, rounds);
        QTest::qWait(3000);
        PrintPss("after the changes, 3 s after the last");
        return status;
    }
    auto *input = window.findChild<QLineEdit *>(MainWindowNames::InputLine.toString());
    auto *generate = window.findChild<QWidget *>(MainWindowNames::GenerateButton.toString());
    auto *box = window.findChild<QPlainTextEdit *>(MainWindowNames::MarkupBox.toString());

    ScreenPoller poller;
    if (!poller.works()) {
        std::fprintf(stderr, "no connection to the X server to read the screen with\n");
        return 1;
    }
    poller.watch(OnScreen(pane));
    std::vector<double> loaded, pixels;
    int unchanged = 0;
    QSignalSpy loads(pane, LoadFinished);
    const int warmUp = 3;
    for (int round = 0; round < warmUp + rounds; ++round) {
        input->setText(Text(round));
        loads.clear();
        const Timed timed = TimeChange(
            poller, [&] { QTest::mouseClick(generate, Qt::LeftButton); }, [&] { return !loads.isEmpty(); });
        if (!timed.reported) {
            std::fprintf(stderr, "round %d: no page\n", round);
            return 1;
        }
        if (ErrorBoxWindow()->isVisible() || !box->toPlainText().startsWith(u"<font color="_s)) {
            std::fprintf(stderr, "round %d: the run failed, so this would time an empty page\n", round);
            return 1;
        }
        if (round < warmUp)
            continue;
        loaded.push_back(timed.reportedMs);
        if (timed.seen && timed.changed)
            pixels.push_back(timed.pixelsMs);
        else
            ++unchanged;
        if (const int done = round + 1 - warmUp; done % 25 == 0 && done < rounds) {
            QTest::qWait(1000);
            const bench::TreePss pss = bench::TreePssOf(getpid());
            std::printf("memory after %d rounds, 1 s after the last: %.1f MiB (", done, MiB(pss.totalKiB));
            for (std::size_t i = 0; i < pss.perProcess.size(); ++i)
                std::printf("%s%.1f", i ? " + " : "", MiB(pss.perProcess[i].second));
            std::printf(")\n");
        }
    }
    std::printf("generate and preview, 1000 characters, 11 colours, %d rounds:\n", rounds);
    PrintTimes("  click to page loaded", loaded);
    PrintTimes("  click to the pixels", pixels);
    if (unchanged)
        std::printf("  %d rounds left the pane's pixels as they were (not timed to the pixels)\n", unchanged);
    QTest::qWait(3000);
    PrintPss("after the rounds, 3 s after the last");
    return 0;
}
