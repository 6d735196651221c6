// tintwell-cli as a script calls it: arguments and standard input in, markup or an error out.

#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct Result
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Result RunCli(const QStringList &arguments, const QByteArray &input = {})
{
    QProcess process;
    process.start(QStringLiteral(TINTWELL_CLI), arguments);
    if (!process.waitForStarted())
        return {};
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(30000);
    Result result;
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

const QByteArray AbcdAll =
    "<a href=\"page.htm\"><b><i><u><font color=FF0000 size=4><sup>A<font color=7F8000></sup>B"
    "<font color=00FF00><sub>C<font color=007F80></sub>D</u></i></b></a>\n";

} // namespace

class TestCli : public QObject
{
    Q_OBJECT

private slots:
    void markup_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("markup");

        QTest::newRow("three colours")
            << QStringList{u"--text"_s, u"ABCD"_s, u"FF0000"_s, u"00FF00"_s, u"0000FF"_s} << QByteArray()
            << QByteArray("<font color=FF0000 size=4>A<font color=7F8000>B<font color=00FF00>C<font "
                          "color=007F80>D\n");
        QTest::newRow("every option")
            << QStringList{u"--wave"_s,   u"--bold"_s,      u"--italic"_s, u"--underline"_s, u"--link"_s,
                           u"page.htm"_s, u"--text=ABCD"_s, u"red"_s,      u"lime"_s,        u"blue"_s}
            << QByteArray() << AbcdAll;
        QTest::newRow("value after = may start with a dash")
            << QStringList{u"--text=-x-"_s, u"red"_s, u"navy"_s} << QByteArray()
            << QByteArray("<font color=FF0000 size=4>-<font color=AA002B>x<font color=550056>-\n");
        QTest::newRow("next argument is the value even with a dash")
            << QStringList{u"--text"_s, u"-x-"_s, u"red"_s, u"navy"_s} << QByteArray()
            << QByteArray("<font color=FF0000 size=4>-<font color=AA002B>x<font color=550056>-\n");
        QTest::newRow("numeric size kept as typed")
            << QStringList{u"--size= 5"_s, u"--text"_s, u"AB"_s, u"red"_s, u"blue"_s} << QByteArray()
            << QByteArray("<font color=FF0000 size= 5>A<font color=7F0080>B\n");
        QTest::newRow("other size becomes 4")
            << QStringList{u"--size"_s, u"big"_s, u"--text"_s, u"AB"_s, u"red"_s, u"blue"_s} << QByteArray()
            << QByteArray("<font color=FF0000 size=4>A<font color=7F0080>B\n");
        QTest::newRow("standard input without its final line break")
            << QStringList{u"red"_s, u"blue"_s} << QByteArray("AB\n")
            << QByteArray("<font color=FF0000 size=4>A<font color=7F0080>B\n");
        QTest::newRow("standard input with CR LF")
            << QStringList{u"red"_s, u"blue"_s} << QByteArray("AB\r\n")
            << QByteArray("<font color=FF0000 size=4>A<font color=7F0080>B\n");
        QTest::newRow("inner line break kept")
            << QStringList{u"red"_s, u"blue"_s} << QByteArray("A\nB\n")
            << QByteArray("<font color=FF0000 size=4>A<font color=AA0055>\n<font color=5500AA>B\n");
        QTest::newRow("standard input is UTF-8")
            << QStringList{u"red"_s, u"blue"_s} << QByteArray("渐变")
            << QByteArray("<font color=FF0000 size=4>渐<font color=7F0080>变\n");
        QTest::newRow("-- ends the options")
            << QStringList{u"--text"_s, u"AB"_s, u"--"_s, u"red"_s, u"blue"_s} << QByteArray()
            << QByteArray("<font color=FF0000 size=4>A<font color=7F0080>B\n");
    }
    void markup()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, markup);
        const Result result = RunCli(arguments, input);
        QCOMPARE(result.err, QByteArray());
        QCOMPARE(result.out, markup);
        QCOMPARE(result.exitCode, 0);
    }

    // One character over two stops takes the first stop's colour exactly.
    void colourForms_data()
    {
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QByteArray>("markupColour");
        QTest::newRow("#RRGGBB") << u"#FF8800"_s << QByteArray("FF8800");
        QTest::newRow("RRGGBB lower case") << u"ff8800"_s << QByteArray("FF8800");
        QTest::newRow("#RGB") << u"#f80"_s << QByteArray("FF8800");
        QTest::newRow("name") << u"navy"_s << QByteArray("000080");
        QTest::newRow("name in capitals") << u"NAVY"_s << QByteArray("000080");
        QTest::newRow("CSS green is not lime") << u"green"_s << QByteArray("008000");
        QTest::newRow("name newer than the toolkit's table") << u"RebeccaPurple"_s << QByteArray("663399");
    }
    void colourForms()
    {
        QFETCH(QString, colour);
        QFETCH(QByteArray, markupColour);
        const Result result = RunCli({u"--text"_s, u"A"_s, colour, u"white"_s});
        QCOMPARE(result.out, "<font color=" + markupColour + " size=4>A\n");
        QCOMPARE(result.exitCode, 0);
    }

    // A run that fails prints nothing on standard output, even when it had written part of the
    // markup, and says why on standard error.
    void failedRun_exitsOne_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("error");
        QTest::newRow("empty text") << QStringList{u"--text="_s, u"red"_s, u"blue"_s} << QByteArray()
                                    << QByteArray("tintwell-cli: error 11: ");
        QTest::newRow("empty input") << QStringList{u"red"_s, u"blue"_s} << QByteArray("\n")
                                     << QByteArray("tintwell-cli: error 11: ");
        QTest::newRow("text too short for the colours")
            << QStringList{u"--text"_s, u"A"_s, u"red"_s, u"lime"_s, u"blue"_s} << QByteArray()
            << QByteArray("tintwell-cli: error 11: ");
        QTest::newRow("1001 characters, failing in the markup")
            << QStringList{u"red"_s, u"blue"_s, u"lime"_s} << QByteArray(1001, 'x')
            << QByteArray("tintwell-cli: error 9: ");
    }
    void failedRun_exitsOne()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, error);
        const Result result = RunCli(arguments, input);
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.out, QByteArray());
        QVERIFY2(result.err.startsWith(error), result.err.constData());
        QCOMPARE(result.err.count('\n'), 1);
        QVERIFY(result.err.size() > error.size() + 1); // a description follows the number
    }

    void badUsage_exitsTwo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("reason");
        QTest::newRow("unknown option")
            << QStringList{u"--shiny"_s, u"red"_s, u"blue"_s} << QByteArray("unknown option '--shiny'");
        QTest::newRow("unknown short option")
            << QStringList{u"-x"_s, u"red"_s, u"blue"_s} << QByteArray("unknown option '-x'");
        QTest::newRow("one colour") << QStringList{u"--text"_s, u"AB"_s, u"red"_s}
                                    << QByteArray("at least two colours");
        QTest::newRow("twelve colours") << QStringList{u"--text"_s, u"AB"_s} + QStringList(12, u"red"_s)
                                        << QByteArray("at most 11 colours");
        QTest::newRow("five hex digits")
            << QStringList{u"--text"_s, u"AB"_s, u"#12345"_s, u"red"_s} << QByteArray("colour '#12345'");
        QTest::newRow("short form needs #")
            << QStringList{u"--text"_s, u"AB"_s, u"f00"_s, u"red"_s} << QByteArray("colour 'f00'");
        QTest::newRow("not a colour name")
            << QStringList{u"--text"_s, u"AB"_s, u"reddish"_s, u"red"_s} << QByteArray("colour 'reddish'");
        QTest::newRow("transparent is no colour")
            << QStringList{u"--text"_s, u"AB"_s, u"transparent"_s, u"red"_s}
            << QByteArray("colour 'transparent'");
        QTest::newRow("name with a blank") << QStringList{u"--text"_s, u"AB"_s, u"light blue"_s, u"red"_s}
                                           << QByteArray("colour 'light blue'");
        QTest::newRow("value missing")
            << QStringList{u"red"_s, u"blue"_s, u"--size"_s} << QByteArray("--size needs a value");
        QTest::newRow("flag given a value")
            << QStringList{u"--wave=1"_s, u"red"_s, u"blue"_s} << QByteArray("--wave takes no value");
    }
    void badUsage_exitsTwo()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, reason);
        const Result result = RunCli(arguments);
        QCOMPARE(result.exitCode, 2);
        QCOMPARE(result.out, QByteArray());
        const QList<QByteArray> lines = result.err.split('\n');
        QVERIFY2(lines.first().startsWith("tintwell-cli: ") && lines.first().contains(reason),
                 result.err.constData());
        QVERIFY(lines.at(1).startsWith("Usage: tintwell-cli "));
    }

    void helpAndVersion()
    {
        const Result help = RunCli({u"--help"_s});
        QCOMPARE(help.exitCode, 0);
        QVERIFY(help.out.startsWith("Usage: tintwell-cli "));
        QCOMPARE(help.err, QByteArray());

        const Result version = RunCli({u"--version"_s});
        QCOMPARE(version.exitCode, 0);
        QCOMPARE(version.out, QByteArray("tintwell-cli " TINTWELL_VERSION "\n"));
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
