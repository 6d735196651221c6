// Kills the program's writers in the middle of their writes, many times over, and reads what they
// leave: the preview file and the settings store are each always the old or the new one, whole;
// what tintwell-cli wrote before it was killed is always the start of what it would have written.
// A writer is held inside the call it is killed in (holdwrite.cpp, preloaded), so that the kills
// land inside the writes rather than in the time between them, where a kill at a random moment
// mostly lands.
#include "leftovers.h"
#include "previewfile.h"
#include "states.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <thread>

using namespace tintwell;
using namespace Qt::StringLiterals;

namespace {

constexpr int Kills = 200;

// Starts a program, waits until it says it is ready (when `ready` is set), lets it run `delay`
// microseconds more and kills it (SIGKILL).
bool KillAfter(QProcess &process, const QString &program, const QStringList &arguments, bool ready,
               qint64 delay)
{
    process.start(program, arguments);
    if (!process.waitForStarted(20000)) {
        qWarning("%s did not start", qPrintable(program));
        return false;
    }
    if (ready && !process.waitForReadyRead(20000)) {
        qWarning("%s did not finish its first write: %s", qPrintable(program),
                 process.readAllStandardError().constData());
        return false;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay));
    ::kill(pid_t(process.processId()), SIGKILL);
    return process.waitForFinished(20000);
}

// The writer with the hold library preloaded, holding at its `at`-th call that writes a file (0:
// only counting them).
QProcessEnvironment Holding(QProcessEnvironment environment, long at)
{
    environment.insert(u"LD_PRELOAD"_s, QStringLiteral(TINTWELL_HOLDWRITE));
    environment.insert(u"TINTWELL_HOLD_AT"_s, QString::number(at));
    return environment;
}

// How many calls that write a file the writer makes up to the end of its first round (it says
// "ready" then), as the hold library counts them.
long CallsInFirstRound(const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess writer;
    writer.setProcessEnvironment(Holding(environment, 0));
    writer.start(QStringLiteral(TINTWELL_TORNWRITER), arguments);
    if (!writer.waitForStarted(20000) || !writer.waitForReadyRead(20000))
        return 0;
    // Every count was written before "ready" was, so stopping the writer now keeps them all.
    ::kill(pid_t(writer.processId()), SIGSTOP);
    const long calls = writer.readAllStandardError().count('.');
    ::kill(pid_t(writer.processId()), SIGKILL);
    writer.waitForFinished(20000);
    return calls;
}

// Starts the writer held at its `at`-th call that writes a file and kills it there; false when it
// never got there.
bool KillInside(QProcess &process, const QStringList &arguments, const QProcessEnvironment &environment,
                long at)
{
    process.setProcessEnvironment(Holding(environment, at));
    process.setReadChannel(QProcess::StandardError);
    process.start(QStringLiteral(TINTWELL_TORNWRITER), arguments);
    bool held = false;
    QElapsedTimer clock;
    clock.start();
    while (!held && clock.elapsed() < 20000 && process.waitForReadyRead(20000))
        held = process.peek(1 << 16).contains("held");
    ::kill(pid_t(process.processId()), SIGKILL);
    process.waitForFinished(20000);
    return held;
}

QStringList Leftovers(const QString &folder, const QStringList &expected)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : expected)
        names.removeAll(name);
    return names;
}

} // namespace

class TestTornWrites : public QObject
{
    Q_OBJECT

private slots:
    // The window writes the preview file whole or not at all: it is the earlier text or the later
    // one, never part of one, a mix or empty, and no half-written copy is left beside it.
    void previewFile_isOldOrNewWhole()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(u"review.htm"_s);
        const QByteArray texts[2] = {EncodePreviewText(tornwrites::PreviewText(0)) + "\r\n",
                                     EncodePreviewText(tornwrites::PreviewText(1)) + "\r\n"};
        const QStringList arguments{u"preview"_s, path};
        const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const long round = CallsInFirstRound(arguments, environment);
        QVERIFY2(round > 0, "the hold library saw no write");
        QFile::remove(path);
        QRandomGenerator random(20261217);
        int seen[2] = {0, 0};
        int copies = 0;
        qsizetype wordLike = 0;
        int inside = 0;
        for (int kill = 0; kill < Kills; ++kill) {
            QProcess writer;
            // Held at a call of one of the three rounds after the first write, whatever the timing.
            const long delay = round + 1 + random.bounded(qint64(3 * round));
            inside += KillInside(writer, arguments, environment, delay);
            QVERIFY(QFile::exists(path));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            const int state = bytes == texts[0] ? 0 : bytes == texts[1] ? 1 : -1;
            QVERIFY2(state >= 0, qPrintable(u"kill %1 after %2 µs left %3 bytes"_s.arg(kill).arg(delay).arg(
                                     bytes.size())));
            ++seen[state];
            // A write cut short leaves its copy; the next process's first write removes it, so
            // they never pile up. The rare copy whose drawn letters make a word is left alone, as a
            // user's own file might be; those are counted apart.
            const QStringList left = Leftovers(folder.path(), {u"review.htm"_s});
            const qsizetype recognised = std::count_if(left.begin(), left.end(), [](const QString &name) {
                return IsLeftOverCopyName(u"review.htm", name);
            });
            QVERIFY2(recognised <= 1, qPrintable(left.join(u' ')));
            copies += recognised;
            wordLike = std::max(wordLike, left.size() - recognised);
        }
        qInfo("%d kills, %d inside one of the %ld calls of the three writes after the first (one write %ld "
              "calls): %d left the first text, %d the second, %d a copy cut short beside it, at most %lld "
              "word-like copies left",
              Kills, inside, 3 * round, round, seen[0], seen[1], copies, qlonglong(wordLike));
        QVERIFY2(inside > Kills * 9 / 10, "the kills missed the writes");
        QVERIFY(seen[0] > 0 && seen[1] > 0);
    }

    // Every value the window stores is the earlier or the later one, whole, and the theme is still
    // vouched for, however the program ends between and during the writes.
    void settingsStore_valuesAreOldOrNewWhole()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_CONFIG_HOME"_s, home.path());
        const long round = CallsInFirstRound({u"settings"_s}, environment);
        QVERIFY2(round > 0, "the hold library saw no write");
        QRandomGenerator random(20261218);
        int mixed = 0;
        int copies = 0;
        qsizetype wordLike = 0;
        int inside = 0;
        for (int kill = 0; kill < Kills; ++kill) {
            QProcess writer;
            // Held at a call of the round after the first: each value's write in turn.
            const long delay = round + 1 + random.bounded(qint64(round));
            inside += KillInside(writer, {u"settings"_s}, environment, delay);
            // Read as the program reads it at start-up, from the file the writer used.
            const QString file = home.filePath(u"quenwick/glint.conf"_s);
            QSettings raw(file, QSettings::IniFormat);
            QCOMPARE(raw.status(), QSettings::NoError);
            tornwrites::FileStore store(file);
            Settings settings(store);
            const QList<int> found = tornwrites::StatesOfStoredValues(settings);
            QVERIFY2(!found.contains(-1),
                     qPrintable(u"kill %1 after %2 µs: values from %3"_s.arg(kill).arg(delay).arg([&] {
                         QStringList s;
                         for (int f : found)
                             s << QString::number(f);
                         return s.join(u' ');
                     }())));
            mixed += found.contains(0) && found.contains(1);
            const QStringList left =
                Leftovers(home.filePath(u"quenwick"_s), {u"glint.conf"_s, u"glint.conf.lock"_s});
            const qsizetype recognised = std::count_if(left.begin(), left.end(), [](const QString &name) {
                return IsLeftOverCopyName(u"glint.conf", name);
            });
            QVERIFY2(recognised <= 1, qPrintable(left.join(u' ')));
            copies += recognised;
            wordLike = std::max(wordLike, left.size() - recognised);
        }
        qInfo("%d kills, %d inside one of the %ld calls of the round after the first (a round writes every "
              "value once): %d between two values' writes, %d a copy cut short beside it, at most %lld "
              "word-like copies left",
              Kills, inside, round, mixed, copies, qlonglong(wordLike));
        QVERIFY2(inside > Kills * 9 / 10, "the kills missed the writes");
    }

    // tintwell-cli killed mid-stream leaves the start of its output: whole lines, each as a full
    // run would write it, and at most the last one cut short.
    void cliLines_outputIsAPrefix()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString input = folder.filePath(u"in.txt"_s);
        {
            QFile file(input);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QByteArray line;
            for (int i = 0; i < 30000; ++i)
                line += QByteArray("line ") + QByteArray::number(i) + " of the text that fades, 渐变文字\n";
            file.write(line);
        }
        const QStringList arguments{u"--lines"_s, u"--input"_s, input,
                                    u"#FF0000"_s, u"#00FF00"_s, u"#0000FF"_s};
        QProcess whole;
        whole.start(QStringLiteral(TINTWELL_CLI), arguments);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(whole.waitForFinished(60000));
        const qint64 full = std::max<qint64>(timer.nsecsElapsed() / 1000, 1);
        QCOMPARE(whole.exitCode(), 0);
        const QByteArray expected = whole.readAllStandardOutput();
        QVERIFY(expected.count('\n') == 30000);
        QRandomGenerator random(20261219);
        int cut = 0, empty = 0;
        for (int kill = 0; kill < Kills; ++kill) {
            const QString output = folder.filePath(u"out.txt"_s);
            QFile::remove(output);
            QProcess cli;
            cli.setStandardOutputFile(output);
            const qint64 delay = random.bounded(full);
            QVERIFY(KillAfter(cli, QStringLiteral(TINTWELL_CLI), arguments, false, delay));
            QFile file(output);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            QVERIFY2(expected.startsWith(bytes), qPrintable(u"kill %1 after %2 µs"_s.arg(kill).arg(delay)));
            cut += !bytes.isEmpty() && !bytes.endsWith('\n');
            empty += bytes.isEmpty();
        }
        qInfo(
            "%d kills, each 0..%lld µs after the start (a whole run): %d before any output, %d with the last "
            "line cut short",
            Kills, full, empty, cut);
    }
};

QTEST_GUILESS_MAIN(TestTornWrites)
#include "tst_tornwrites.moc"
