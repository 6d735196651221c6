// tintwell-cli as a script calls it: arguments and standard input in, markup or an error out.

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// What one run of the program left behind. exitCode starts at -1, a value outside the 0 to 255
// that a finished process reports on Unix, so a run that could not be started, or that died of a
// signal, fails a comparison with 0, 1 or 2 rather than passing for one of them.
struct Result
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the program once and blocks until it ends, with no event loop needed: the waitFor calls do
// the reading and writing themselves. The three steps are to start it, to feed and close its
// standard input, and then to collect both streams. The default environment is evaluated anew at
// each call, so it is the test's own environment at that moment; the locale tests pass a changed
// one.
Result RunCli(const QStringList &arguments, const QByteArray &input = {},
              const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TINTWELL_CLI), arguments);
    // A program that cannot be started gives the default Result, with exitCode -1 and both streams
    // empty. Tests that compare only the output of two runs would find those equal, which is why
    // several of them also check a status or that something was written.
    if (!process.waitForStarted())
        return {};
    process.write(input);
    // The program reads standard input to its end, so the channel has to be closed or it would
    // wait for more. QProcess closes it only after the bytes already queued by write() have gone
    // out, so nothing of a large input is cut off.
    process.closeWriteChannel();
    // While waiting, QProcess keeps moving the child's output into its own buffers. A child that
    // writes megabytes therefore does not block on a full pipe, and both streams can be read after
    // it has ended.
    process.waitForFinished(30000);
    Result result;
    // After a crash exitCode() has no meaning, so it is taken over only for a normal exit and -1
    // stays otherwise.
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// The same with the arguments as raw bytes, which need not be UTF-8: a shell builds them with
// printf from octal escapes.
Result RunCliBytes(const QList<QByteArray> &arguments, const QByteArray &input = {})
{
    // With sh -c the first argument after the script becomes $0, so the program's path needs no
    // quoting inside the script. exec replaces the shell by the program, which makes the standard
    // input, the streams and the exit status seen here the program's own.
    QByteArray script = "exec \"$0\"";
    for (const QByteArray &argument : arguments) {
        // Each argument becomes "$(printf '...')". The double quotes keep it one word even when it
        // is empty or holds blanks. Command substitution drops line breaks at the end and cannot
        // carry a zero byte, so an argument given to this function must neither end in a line
        // break nor contain a NUL.
        script += " \"$(printf '";
        // Each byte is written as a backslash and three octal digits: 0xE9 is 233, so \351, and a
        // line feed is 10, so \012. The cast to uchar gives 233 where a signed char would give
        // -23. Quotes and blanks reach the shell as digits too, so none of them needs escaping of
        // its own.
        for (char byte : argument)
            script += '\\' + QByteArray::number(uchar(byte), 8).rightJustified(3, '0');
        script += "')\"";
    }
    QProcess process;
    // The script holds nothing but ASCII by now, so fromLatin1 changes none of it. The raw bytes
    // could not be passed to QProcess directly, because its arguments are QStrings and bytes that
    // are not valid text would not survive the conversion.
    process.start(u"/bin/sh"_s, {u"-c"_s, QString::fromLatin1(script), QStringLiteral(TINTWELL_CLI)});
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

// The markup for ABCD from red over lime to blue with all styles, a link and the wave. The wave
// raises A and lowers C and leaves B and D level. Each closing sup or sub comes after the next
// character's font tag, not before it, and the comparison is byte for byte, so that order matters.
const QByteArray AbcdAll =
    "<a href=\"page.htm\"><b><i><u><font color=FF0000 size=4><sup>A<font color=7F8000></sup>B"
    "<font color=00FF00><sub>C<font color=007F80></sub>D</u></i></b></a>\n";

// What --lines must write for `lines`, each given as its text and its line break: the output of one
// run of that text with `arguments` (options and colours), without its final line break, then the
// line's own break. A line given as a break alone is one left empty. Runs are remembered, so a
// large input of a few distinct lines costs a few runs.
QByteArray LinesOutput(const QStringList &arguments, const QList<QByteArray> &lines)
{
    // Keyed by the line's text without its break, so "AB\r\n" and "AB\n" share one run. The
    // arguments are the same for the whole call, which is what makes the text alone a sufficient
    // key.
    QHash<QByteArray, QByteArray> runs;
    QByteArray out;
    // The line is taken by value because its break is chopped off below; the caller's list stays
    // as it was.
    for (QByteArray line : lines) {
        // CR LF has to be tried before LF, since a line ending in CR LF also ends in LF and would
        // otherwise keep the CR as text. A CR with no LF after it is no break: "GH\r" keeps all
        // three characters and has an empty ending.
        const QByteArray ending = line.endsWith("\r\n") ? "\r\n" : line.endsWith('\n') ? "\n" : "";
        line.chop(ending.size());
        if (!line.isEmpty()) {
            auto run = runs.find(line);
            if (run == runs.end()) {
                // The text goes in as --text=..., in one argument, so a line that begins with a
                // dash is still read as the value. What this run writes on standard error is
                // ignored as long as it succeeds, for instance a note about a flat stretch; the
                // tests check messages separately.
                const Result single = RunCli(QStringList{u"--text="_s + QString::fromUtf8(line)} + arguments);
                // The program ends its output with one line break of its own, which is cut here so
                // that the line's own break can follow. If the run failed, a text naming the line
                // and its error is stored instead, so the comparison in the calling test fails and
                // shows which line was at fault.
                run = runs.insert(line, single.exitCode == 0 && single.out.endsWith('\n')
                                            ? single.out.chopped(1)
                                            : "<no single run of '" + line + "': " + single.err + ">");
            }
            out += *run;
        }
        // Written for empty lines as well. This is how a test describes a line that fails: it is
        // given as its break alone, or as an empty item if it was the last one and had no break,
        // and contributes just that.
        out += ending;
    }
    return out;
}

// Standard error's lines, each with its line break to start with its prefix, in order.
bool ErrorsMatch(const QByteArray &err, const QList<QByteArray> &prefixes)
{
    // Splitting text that ends in a line break leaves an empty last piece, and splitting empty
    // text leaves a single empty piece. Taking the last piece off therefore gives the complete
    // lines, none of them for an empty standard error.
    QList<QByteArray> lines = err.split('\n');
    // The order of the two tests matters: takeLast() removes the piece before size() counts the
    // rest. A last piece that is not empty means the last message had no line break, which counts
    // as a mismatch, as does any message too many or too few.
    if (lines.takeLast() != QByteArray() || lines.size() != prefixes.size())
        return false;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (!QByteArray(lines[i] + '\n').startsWith(prefixes[i]))
            return false;
    return true;
}

// Writes the bytes as they are, with no translation of line breaks, and returns the file's path.
// An empty string means that opening or writing failed, so callers check for that before using the
// path. The QFile is closed as the function returns, so the program started afterwards finds the
// complete content. The file lives as long as the caller's QTemporaryDir.
QString WriteFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return file.fileName();
}

} // namespace

// Qt Test calls the private slots in the order of their declaration. A slot whose name ends in
// _data fills a table first, and the slot of the same name without it then runs once for each row,
// fetching the columns by name; names and types in QFETCH must match those in addColumn. Except in
// gradients_savedAndBuiltIn, which writes to the settings, the tests share no state, so rows can
// be added or moved freely.
class TestCli : public QObject
{
    Q_OBJECT

private slots:
    // This test and the locale test are defined below the class, after the Locale helper that both
    // use.
    void gradients_savedAndBuiltIn();
    void failureReason_followsTheLocale_data();
    void failureReason_followsTheLocale();
    void markup_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("markup");

        // Four characters over three colours put two characters on each of the two ramps. A is
        // pure red, B is half way to lime, C is lime and D is half way to blue, so blue itself is
        // not reached. A step is 255 / 2 = 127.5, taken as 128: red falls from 255 to 127 (7F)
        // while green rises from 0 to 128 (80).
        QTest::newRow("three colours")
            << QStringList{u"--text"_s, u"ABCD"_s, u"FF0000"_s, u"00FF00"_s, u"0000FF"_s} << QByteArray()
            << QByteArray("<font color=FF0000 size=4>A<font color=7F8000>B<font color=00FF00>C<font "
                          "color=007F80>D\n");
        // The same text and colours as the row above, the colours by name this time. The options
        // take their values in both ways, --link as the next argument and --text after an equals
        // sign.
        QTest::newRow("every option")
            << QStringList{u"--wave"_s,   u"--bold"_s,      u"--italic"_s, u"--underline"_s, u"--link"_s,
                           u"page.htm"_s, u"--text=ABCD"_s, u"red"_s,      u"lime"_s,        u"blue"_s}
            << QByteArray() << AbcdAll;
        // Three characters from red to navy show that the step is rounded once and then added up.
        // Blue has 128 to climb, 42.67 for each character, taken as 43: the second character has
        // 43 (2B) and the third 86 (56), where rounding 85.33 by itself would give 85 (55).
        QTest::newRow("value after = may start with a dash")
            << QStringList{u"--text=-x-"_s, u"red"_s, u"navy"_s} << QByteArray()
            << QByteArray("<font color=FF0000 size=4>-<font color=AA002B>x<font color=550056>-\n");
        // An option that needs a value takes whatever argument follows, so -x- is text here, while
        // -x standing alone among the arguments is refused as an unknown option in
        // badUsage_exitsTwo.
        QTest::newRow("next argument is the value even with a dash")
            << QStringList{u"--text"_s, u"-x-"_s, u"red"_s, u"navy"_s} << QByteArray()
            << QByteArray("<font color=FF0000 size=4>-<font color=AA002B>x<font color=550056>-\n");
        // The value is copied into the markup with its leading blank, so the tag reads "size= 5".
        // A value that is not a number, in the next row, is replaced by 4, which is also the size
        // used when the option is absent.
        QTest::newRow("numeric size kept as typed")
            << QStringList{u"--size= 5"_s, u"--text"_s, u"AB"_s, u"red"_s, u"blue"_s} << QByteArray()
            << QByteArray("<font color=FF0000 size= 5>A<font color=7F0080>B\n");
        QTest::newRow("other size becomes 4")
            << QStringList{u"--size"_s, u"big"_s, u"--text"_s, u"AB"_s, u"red"_s, u"blue"_s} << QByteArray()
            << QByteArray("<font color=FF0000 size=4>A<font color=7F0080>B\n");
        QTest::newRow("standard input without its final line break")
            << QStringList{u"red"_s, u"blue"_s} << QByteArray("AB\n")
            << QByteArray("<font color=FF0000 size=4>A<font color=7F0080>B\n");
        // A final CR LF is removed as a pair. If just the LF were cut, the CR would count as a
        // third character and change both the colours and the output.
        QTest::newRow("standard input with CR LF")
            << QStringList{u"red"_s, u"blue"_s} << QByteArray("AB\r\n")
            << QByteArray("<font color=FF0000 size=4>A<font color=7F0080>B\n");
        // A line break inside the text is a character of the fade like any other. Over A, the
        // break and B the step is 255 / 3 = 85, so the break takes AA0055 and B takes 5500AA, not
        // the 7F0080 of a text of two characters.
        QTest::newRow("inner line break kept")
            << QStringList{u"red"_s, u"blue"_s} << QByteArray("A\nB\n")
            << QByteArray("<font color=FF0000 size=4>A<font color=AA0055>\n<font color=5500AA>B\n");
        // The two characters are six bytes. Read as UTF-8 they give two colours, with the second
        // half way; read byte by byte they would give six.
        QTest::newRow("standard input is UTF-8")
            << QStringList{u"red"_s, u"blue"_s} << QByteArray("渐变")
            << QByteArray("<font color=FF0000 size=4>渐<font color=7F0080>变\n");
        // Worked out from CSS Color 4's interpolation: the rainbow turns a full circle from red
        // (see tst_polar); positions place lime at 30 %; a trailing % reads as the same place.
        QTest::newRow("oklch, the longer hue: a rainbow from one colour")
            << QStringList{u"--mix=oklch"_s, u"--hue=longer"_s, u"--text=ABCDEFG"_s, u"red"_s, u"red"_s}
            << QByteArray()
            << QByteArray("<font color=FF0000 size=4>A<font color=AC8200>B<font color=00A836>C<font "
                          "color=009CB2>D<font color=5577FF>E<font color=D62FD2>F<font color=FF0000>G\n");
        // Six characters sit at 0, 20, 40, 60, 80 and 100 %. Green asks for 30 but follows yellow
        // at 60 and is raised to 60, so the two form a hard edge there. B and C are one and two
        // thirds of the way from red to yellow, D falls on the edge and takes the later colour,
        // green, and E, half way between green and blue, is cyan.
        QTest::newRow("hsl with positions, % or not")
            << QStringList{u"--mix"_s,    u"hsl"_s,        u"--text"_s,    u"ABCDEF"_s,
                           u"ff0000@0"_s, u"ffff00@60%"_s, u"00ff00@30"_s, u"0000ff"_s}
            << QByteArray()
            << QByteArray("<font color=FF0000 size=4>A<font color=FF5500>B<font color=FFAA00>C<font "
                          "color=00FF00>D<font color=00FFFF>E<font color=0000FF>F\n");
        // The characters sit at 0, 33.3, 66.7 and 100 %. Both stops are at 50, so what lies before
        // is plain red and what lies after is plain blue, with no mixed colour between.
        QTest::newRow("linear, a hard edge at 50")
            << QStringList{u"--mix=linear"_s, u"--text=ABCD"_s, u"red@50"_s, u"blue@50"_s} << QByteArray()
            << QByteArray("<font color=FF0000 size=4>A<font color=FF0000>B<font color=0000FF>C<font "
                          "color=0000FF>D\n");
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
        // Standard error is compared first, so when a row fails because the program refused its
        // arguments, the failure shows the program's own message rather than a missing output.
        QCOMPARE(result.err, QByteArray());
        QCOMPARE(result.out, markup);
        QCOMPARE(result.exitCode, 0);
    }

    // One character over two stops takes the first stop's colour exactly.
    void colorForms_data()
    {
        // The forms a colour can take, each compared with the six capital digits the markup must
        // carry. In the short form every digit is doubled: #f80 becomes FF8800. The same three
        // digits without the # are refused, as a row of badUsage_exitsTwo checks.
        QTest::addColumn<QString>("color");
        QTest::addColumn<QByteArray>("markupColor");
        QTest::newRow("#RRGGBB") << u"#FF8800"_s << QByteArray("FF8800");
        QTest::newRow("RRGGBB lower case") << u"ff8800"_s << QByteArray("FF8800");
        QTest::newRow("#RGB") << u"#f80"_s << QByteArray("FF8800");
        QTest::newRow("name") << u"navy"_s << QByteArray("000080");
        QTest::newRow("name in capitals") << u"NAVY"_s << QByteArray("000080");
        QTest::newRow("CSS green is not lime") << u"green"_s << QByteArray("008000");
        QTest::newRow("name newer than the toolkit's table") << u"RebeccaPurple"_s << QByteArray("663399");
    }
    void colorForms()
    {
        QFETCH(QString, color);
        QFETCH(QByteArray, markupColor);
        // The colour under test goes first and white second. With a single character white leaves
        // no trace in the output, so the tag shows how the first colour was read, undisturbed by
        // any mixing.
        const Result result = RunCli({u"--text"_s, u"A"_s, color, u"white"_s});
        QCOMPARE(result.out, "<font color=" + markupColor + " size=4>A\n");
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
        // The line break is taken as the end of the input and dropped, which leaves an empty text
        // and so the same error 11 as an empty --text.
        QTest::newRow("empty input") << QStringList{u"red"_s, u"blue"_s} << QByteArray("\n")
                                     << QByteArray("tintwell-cli: error 11: ");
        // One character is enough for two colours, as colorForms relies on, but not for three.
        // This is found while running, so the status is 1 and not the 2 of a wrong command line.
        QTest::newRow("text too short for the colours")
            << QStringList{u"--text"_s, u"A"_s, u"red"_s, u"lime"_s, u"blue"_s} << QByteArray()
            << QByteArray("tintwell-cli: error 11: ");
        QTest::newRow("1001 characters, failing in the markup")
            << QStringList{u"red"_s, u"blue"_s, u"lime"_s} << QByteArray(1001, 'x')
            << QByteArray("tintwell-cli: error 9: ");
        // The first tag alone, <font color=FF0000 size=4>, has 26 characters, so no number of
        // characters per colour can bring the output down to 20. The limit itself is well formed,
        // hence error 77 from the run and not a usage error.
        QTest::newRow("a limit that not even one colour fits")
            << QStringList{u"--text"_s, u"ABCDEF"_s, u"--max-length"_s, u"20"_s, u"red"_s, u"blue"_s}
            << QByteArray() << QByteArray("tintwell-cli: error 77: ");
        // Black on white has a contrast ratio of 21:1, the highest there is, so 21.5 cannot be met
        // by any colour. With --contrast-report also given, the test's demand for exactly one line
        // on standard error means that a failed run writes no report.
        QTest::newRow("a least contrast above 21") << QStringList{u"--text=AB"_s, u"--min-contrast=21.5"_s,
                                                                  u"--contrast-report"_s, u"red"_s, u"blue"_s}
                                                   << QByteArray() << QByteArray("tintwell-cli: error 78: ");
        // On #777777 white reaches about 4.48:1 and black about 4.69:1. Both fall short of 5, and
        // every other colour lies between them, so the run has to fail whatever the colours are.
        QTest::newRow("a least contrast neither black nor white reaches on the background")
            << QStringList{u"--background=#777"_s, u"--min-contrast=5"_s, u"red"_s, u"blue"_s}
            << QByteArray("AB\n") << QByteArray("tintwell-cli: error 78: ");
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
        // Exactly one line break means one message. The size test after it counts the prefix and
        // that break, so it holds only if at least one character of description stands between
        // them.
        QCOMPARE(result.err.count('\n'), 1);
        QVERIFY(result.err.size() > error.size() + 1); // a description follows the number
    }

    // Each reason is a fragment to be found in the first line of standard error, not the whole
    // line. Where an option accepts a fixed set of words, the fragment includes the list, so
    // adding a format, a mixing or a count to the program means changing it here too.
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
        // Eleven colours are accepted, as a row of reverse_isReversedStops_data shows, so this
        // list of twelve reds is one past the limit.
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
            << QStringList{u"red"_s, u"blue"_s, u"--size"_s} << QByteArray("missing value after '--size'");
        QTest::newRow("flag given a value") << QStringList{u"--wave=1"_s, u"red"_s, u"blue"_s}
                                            << QByteArray("unexpected value after '--wave'");
        QTest::newRow("unknown format, naming those there are")
            << QStringList{u"--format"_s, u"rtf"_s, u"red"_s, u"blue"_s}
            << QByteArray(
                   "unknown format 'rtf' (formats: font, html, bbcode, minimessage, legacy, ansi, json, "
                   "section, ampersand, gradient, template)");
        QTest::newRow("unknown mix, naming those there are")
            << QStringList{u"--mix=lab"_s, u"red"_s, u"blue"_s}
            << QByteArray("unknown mix 'lab' (mixes: srgb, oklab, linear)");
        // A complete and valid command line. The rows below add their bad option in front of it,
        // so that option is the one thing that can be complained about.
        const QStringList ab{u"--text"_s, u"AB"_s, u"red"_s, u"blue"_s};
        // Zero, a negative number, a word, a fraction and an empty value. The value is quoted in
        // the message, so the empty one must show as two quotes with nothing between them. The row
        // names include the value because a loop would otherwise give all five the same name.
        for (const char *k : {"0", "-1", "x", "2.5", ""})
            QTest::newRow(qPrintable(u"--per-colour '%1'"_s.arg(QLatin1StringView(k))))
                << QStringList{u"--per-colour="_s + QLatin1StringView(k)} + ab
                << QByteArray("--per-colour takes a whole number of 1 or more, not '") + k + "'";
        QTest::newRow("--max-length 0")
            << QStringList{u"--max-length=0"_s} + ab
            << QByteArray("--max-length takes a whole number of 1 or more, not '0'");
        QTest::newRow("unknown count, naming those there are")
            << QStringList{u"--count=words"_s} + ab
            << QByteArray("unknown count 'words' (counts: chars, utf16, bytes)");
        // Asking for the template format without a piece is refused, whereas --template without
        // --format is accepted and implies the format, as formats_data checks.
        QTest::newRow("template format without a piece")
            << QStringList{u"--format=template"_s} + ab
            << QByteArray("--format template needs --template PIECE");
        QTest::newRow("unknown placeholder, named") << QStringList{u"--template"_s, u"{char}{colour}"_s} + ab
                                                    << QByteArray("unknown placeholder {colour}");
        QTest::newRow("a piece that loses the text")
            << QStringList{u"--template"_s, u"[{hex}]"_s} + ab << QByteArray("no {char}");
        QTest::newRow("unknown escape")
            << QStringList{u"--template"_s, u"\\q{char}"_s} + ab << QByteArray("unknown escape \"\\q\"");
        QTest::newRow("prefix without the template format")
            << QStringList{u"--prefix=x"_s} + ab << QByteArray("--prefix is only for --format template");
        QTest::newRow("template with another format")
            << QStringList{u"--format=html"_s, u"--template={char}"_s} + ab
            << QByteArray("--template is only for --format template");
        QTest::newRow("--lines with --whole") << QStringList{u"--lines"_s, u"--whole"_s, u"red"_s, u"blue"_s}
                                              << QByteArray("--lines and --whole do not go together");
        // Several of these would pass a lenient number parser: nan, inf and 1e3 are all numbers to
        // the C library. Here a ratio must be written as plain digits with an optional point, so
        // they are refused along with 4.5:1 and a decimal comma.
        for (const char *r : {"0", "-4.5", "x", "", "nan", "inf", "1e3", "4.5:1", "4,5"})
            QTest::newRow(qPrintable(u"--min-contrast '%1'"_s.arg(QLatin1StringView(r))))
                << QStringList{u"--min-contrast="_s + QLatin1StringView(r)} + ab
                << QByteArray("--min-contrast takes a positive number such as 4.5 or 7, not '") + r + "'";
        QTest::newRow("a background that is not a colour")
            << QStringList{u"--background=nope"_s} + ab
            << QByteArray("cannot read the background colour 'nope'");
        QTest::newRow("--accessible with the default format")
            << QStringList{u"--accessible"_s} + ab << QByteArray("--accessible is only for --format html");
        QTest::newRow("--accessible with another format")
            << QStringList{u"--accessible"_s, u"--format=bbcode"_s} + ab
            << QByteArray("--accessible is only for --format html");
        // The srgb default has no hue to go round, and neither has linear in the row below, so a
        // path given with them is refused rather than ignored.
        QTest::newRow("--hue without a mixing that has a hue")
            << QStringList{u"--hue=longer"_s} + ab
            << QByteArray("--hue is only for --mix oklch or --mix hsl");
        QTest::newRow("--hue with linear") << QStringList{u"--mix=linear"_s, u"--hue"_s, u"longer"_s} + ab
                                           << QByteArray("--hue is only for --mix oklch or --mix hsl");
        QTest::newRow("unknown hue path, naming those there are")
            << QStringList{u"--mix=hsl"_s, u"--hue=short"_s} + ab
            << QByteArray("unknown hue path 'short' (paths: shorter, longer, increasing, decreasing)");
        // The position must be a plain number from 0 to 100 with at most one percent sign. 1e2
        // would be 100 and so in range, but the exponent is refused, and so is a blank after the
        // @. The whole argument is quoted back, not just the part after the @.
        for (const char *at : {"red@101", "red@-1", "red@x", "red@", "red@1e2", "red@50%%", "red@ 5"})
            QTest::newRow(qPrintable(u"position '%1'"_s.arg(QLatin1StringView(at))))
                << QStringList{u"--text"_s, u"AB"_s, QString::fromLatin1(at), u"blue"_s}
                << QByteArray("cannot read the position in '") + at + "': give a number from 0 to 100";
        // With a valid position behind it, an unreadable colour is reported by its own name,
        // without the @5.
        QTest::newRow("a colour before its position still read")
            << QStringList{u"--text"_s, u"AB"_s, u"reddish@5"_s, u"blue"_s} << QByteArray("colour 'reddish'");
        // The file a.txt does not have to exist: the combination is refused as wrong usage, which
        // is what the expected message says, and not as a file that cannot be read.
        for (const QString &reader : {u"--lines"_s, u"--whole"_s, u"--input=a.txt"_s})
            QTest::newRow(qPrintable(u"--text with "_s + reader))
                << QStringList{u"--text=AB"_s, reader, u"red"_s, u"blue"_s}
                << QByteArray("--text does not go with --lines, --whole or --input");
    }
    // One line with the reason, one pointing to the help; the usage itself only with --help.
    void badUsage_exitsTwo()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, reason);
        // No input is given, so the program sees an empty standard input. The status must still be
        // 2, and not the 1 of an empty text, even in the rows without --text.
        const Result result = RunCli(arguments);
        QCOMPARE(result.exitCode, 2);
        QCOMPARE(result.out, QByteArray());
        const QList<QByteArray> lines = result.err.split('\n');
        // Two complete lines split into three pieces. This also fails when the whole usage text is
        // printed after the reason.
        QCOMPARE(lines.size(), 3); // the last one empty, after the final line break
        QVERIFY2(lines[0].startsWith("tintwell-cli: ") && lines[0].contains(reason), result.err.constData());
        QCOMPARE(lines[1], QByteArray("Try 'tintwell-cli --help'."));
    }

    // Bytes that are not UTF-8 would turn into replacement characters and change the output
    // without a word: they are refused, naming where the first one is (counting from 1, within
    // the option's value for an option).
    void notUtf8_exitsTwo_data()
    {
        QTest::addColumn<QList<QByteArray>>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("error");
        const QList<QByteArray> colors{"red", "blue"};
        // Adds one row whose bytes arrive on standard input. The position is that of the first
        // byte of the broken sequence, counted from 1. The lambda refers to the local list of
        // colours and is used only within this function.
        const auto input = [&](const char *name, const QByteArray &bytes, int at) {
            QTest::newRow(name) << colors << bytes
                                << "tintwell-cli: standard input is not valid UTF-8 (byte " +
                                       QByteArray::number(at) + ")\n";
        };
        input("input: Latin-1 byte", "caf\xe9\n", 4);
        input("input: stray continuation byte", "ab\x80", 3);
        // The first three bytes are a complete character. The sequence starting at byte 4 needs
        // three bytes but the input ends after two, so 4 is the place reported, not the end of the
        // input.
        input("input: sequence cut short at the end", "\xe6\xb8\x90\xe5\x8f", 4);
        // The z at byte 4 is what breaks the sequence, yet the place named is byte 2, where the
        // sequence began.
        input("input: sequence broken by ASCII", "a\xe6\xb8z", 2);
        input("input: overlong slash", "a\xc0\xaf", 2);
        // The three bytes decode by plain arithmetic to U+D800. Surrogates are not characters in
        // UTF-8, so this is refused although the pattern of leading and continuation bytes is
        // right, like the low surrogate in the next row.
        input("input: encoded high surrogate", "\xed\xa0\x80", 1);
        input("input: encoded low surrogate", "a\xed\xb0\x80", 2);
        // This would be U+110000, one past the last code point. A check that looks at no more than
        // the leading byte would let it through, since F4 is also how U+10FFFF begins.
        input("input: past U+10FFFF", "\xf4\x90\x80\x80", 1);
        // The byte-order mark counts as three bytes and A is the fourth, so the bad byte is the
        // fifth. The literal is split because a hex escape takes as many hex digits as follow, and
        // the A would become part of \xbf.
        input("input: after a byte-order mark",
              "\xef\xbb\xbf"
              "A\xff",
              5);
        QTest::newRow("--text value")
            << QList<QByteArray>{"--text", "ab\xffz", "red", "blue"} << QByteArray()
            << QByteArray("tintwell-cli: argument --text is not valid UTF-8 (byte 3)\n");
        // The seven characters of "--text=" are not counted: C3 is byte 1 of the value. It
        // announces a second byte, which the parenthesis is not.
        QTest::newRow("--text=value")
            << QList<QByteArray>{"--text=\xc3(", "red", "blue"} << QByteArray()
            << QByteArray("tintwell-cli: argument --text is not valid UTF-8 (byte 1)\n");
        QTest::newRow("--link value")
            << QList<QByteArray>{"--link", "\x80", "--text", "A", "red", "blue"} << QByteArray()
            << QByteArray("tintwell-cli: argument --link is not valid UTF-8 (byte 1)\n");
        // An argument that is not an option's value is named by its place, counted from 1 after
        // the program's name. --text and AB are the first two, so the colour is argument 3, and E9
        // is its third byte.
        QTest::newRow("a colour") << QList<QByteArray>{"--text", "AB", "re\xe9", "blue"} << QByteArray()
                                  << QByteArray("tintwell-cli: argument 3 is not valid UTF-8 (byte 3)\n");
    }
    void notUtf8_exitsTwo()
    {
        QFETCH(QList<QByteArray>, arguments);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, error);
        const Result result = RunCliBytes(arguments, input);
        QCOMPARE(result.err, error);
        QCOMPARE(result.out, QByteArray());
        QCOMPARE(result.exitCode, 2);
    }

    // Well-formed UTF-8 of every length goes through, given as bytes.
    void utf8Bytes_accepted()
    {
        // The four characters take one, two, three and four bytes. The last lies outside the Basic
        // Multilingual Plane and is two units in UTF-16, so it would come out damaged if the two
        // were coloured apart.
        const QByteArray text = "a\xc3\xa9\xe6\xb8\x90\xf0\x9f\x98\x80"; // a é 渐 😀
        const Result fromInput = RunCliBytes({"red", "blue"}, text);
        const Result fromArgument = RunCliBytes({"--text", text, "red", "blue"});
        QCOMPARE(fromInput.exitCode, 0);
        // Comparing the two runs shows that the argument and standard input are decoded in the
        // same way. The check of the ending then makes sure that the common output really contains
        // the text.
        QCOMPARE(fromArgument.out, fromInput.out);
        QVERIFY(fromInput.out.endsWith("\xf0\x9f\x98\x80\n"));
    }

    // Every format, through the command line: the engine's own tests hold the details.
    void formats_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("output");
        // Two characters from red to blue: H is FF0000 and i is half way, 7F0080 with the default
        // srgb mixing. The rows for the other formats are all built on this pair, so they differ
        // in nothing but the markup.
        const QStringList hi{u"--text"_s, u"Hi"_s, u"red"_s, u"blue"_s};
        QTest::newRow("font is the default")
            << hi << QByteArray("<font color=FF0000 size=4>H<font color=7F0080>i");
        QTest::newRow("html") << QStringList{u"--format"_s, u"html"_s} + hi
                              << QByteArray(
                                     "<span style=\"font-size:large\"><span style=\"color:#FF0000\">H</span>"
                                     "<span style=\"color:#7F0080\">i</span></span>");
        QTest::newRow("format names in any case")
            << QStringList{u"--format=BBCode"_s} + hi
            << QByteArray("[size=4][color=#FF0000]H[/color][color=#7F0080]i[/color][/size]");
        QTest::newRow("minimessage") << QStringList{u"--format=minimessage"_s, u"--bold"_s} + hi
                                     << QByteArray("<b><color:#FF0000>H</color><color:#7F0080>i</color></b>");
        QTest::newRow("legacy") << QStringList{u"--format=legacy"_s, u"--italic"_s} + hi
                                << QByteArray("&#FF0000&oH&#7F0080&oi");
        QTest::newRow("ansi") << QStringList{u"--format=ansi"_s} + hi
                              << QByteArray("\x1b[38;2;255;0;0mH\x1b[38;2;127;0;128mi\x1b[0m");
        QTest::newRow("json")
            << QStringList{u"--format=json"_s} + hi
            << QByteArray("[{\"text\":\"H\",\"color\":\"#FF0000\"},{\"text\":\"i\",\"color\":\"#7F0080\"}]");
        // With oklab the last character takes the last colour itself, so i is pure blue. With srgb
        // the same text stops half way, at 7F0080.
        QTest::newRow("oklab reaches the last colour")
            << QStringList{u"--mix"_s, u"oklab"_s} + hi
            << QByteArray("<font color=FF0000 size=4>H<font color=0000FF>i");
        // The middle character lies at 127.5 in both channels and the two are rounded alike, to 80
        // and 80. The srgb mixing would give unequal values such as 7F and 80 for a half, because
        // it steps down from one end and up from the other.
        QTest::newRow("linear rounds each channel half up")
            << QStringList{u"--mix=linear"_s, u"--text"_s, u"abc"_s, u"red"_s, u"blue"_s}
            << QByteArray("<font color=FF0000 size=4>a<font color=800080>b<font color=0000FF>c");
        const QStringList abcd{u"--text"_s, u"ABCD"_s, u"red"_s, u"blue"_s};
        // Two characters to a colour leave two colours for the four letters, the same two as for a
        // text of two characters. With --merge the second letter of each pair has no tag of its
        // own; the next row, without it, repeats the tag.
        QTest::newRow("two characters per colour, merged")
            << QStringList{u"--per-colour"_s, u"2"_s, u"--merge"_s} + abcd
            << QByteArray("<font color=FF0000 size=4>AB<font color=7F0080>CD");
        QTest::newRow("--per-color is the same")
            << QStringList{u"--per-color=2"_s} + abcd
            << QByteArray(
                   "<font color=FF0000 size=4>A<font color=FF0000>B<font color=7F0080>C<font color=7F0080>D");
        QTest::newRow("section") << QStringList{u"--format=section"_s, u"--bold"_s} + hi
                                 << u"§x§f§f§0§0§0§0§lH§x§7§f§0§0§8§0§li"_s.toUtf8();
        QTest::newRow("ampersand") << QStringList{u"--format=ampersand"_s} + hi
                                   << QByteArray("&x&f&f&0&0&0&0H&x&7&f&0&0&8&0i");
        // The less-than sign of the text and the quote inside the link each get a backslash, as
        // they would otherwise open a tag or end the quoted value. The tag holds the two stops
        // given, since the fading is left to whoever displays it.
        QTest::newRow("gradient, with the stops and the text escaped")
            << QStringList{u"--format=gradient"_s, u"--text=<3"_s, u"--link=a'b"_s, u"red"_s, u"blue"_s}
            << QByteArray("<click:open_url:'a\\'b'><gradient:#FF0000:#0000FF>\\<3</gradient></click>");
        // The program receives the four characters \x03 and turns them into one control byte for
        // each character of the text. The expected literals are split because the digits 04 and 06
        // that follow would otherwise be read as part of the hex escape. Prefix and suffix appear
        // once, around the whole output.
        QTest::newRow("--template alone is the template format")
            << QStringList{u"--template"_s, u"\\x03{irc}{char}"_s, u"--prefix=["_s, u"--suffix=]"_s} + hi
            << QByteArray("[\x03"
                          "04H\x03"
                          "06i]");
        // A code takes 8 characters. One colour for each of the six letters needs 6 × 8 + 6 = 54,
        // over the limit of 48; two letters to a colour need 3 × 8 + 6 = 30 and fit. The letters
        // of a pair share one code although --merge is not given.
        QTest::newRow("a limit picks the smallest K that fits, merged")
            << QStringList{u"--max-length=48"_s, u"--format=legacy"_s, u"--text=ABCDEF"_s, u"red"_s,
                           u"blue"_s}
            << QByteArray("&#FF0000AB&#AA0055CD&#5500AAEF");
        // Against white a lift means darkening. #777777 reaches about 4.48:1 and just misses 4.5,
        // while #767676 reaches about 4.54:1, so both characters end at that grey, the first
        // coming from white and the second from half way between the two stops.
        QTest::newRow("a least contrast lifts white and light grey to #767676")
            << QStringList{u"--min-contrast=4.5"_s, u"--text=AB"_s, u"white"_s, u"#777777"_s}
            << QByteArray("<font color=767676 size=4>A<font color=767676>B");
        // Against black the colours have to become lighter instead. A ratio of 7 means a relative
        // luminance of 0.30, since (0.30 + 0.05) / 0.05 = 7. The colours lifted are navy and the
        // one half way to red, not the two stops.
        QTest::newRow("against black, 7:1, keeping each hue")
            << QStringList{u"--background"_s, u"black"_s, u"--min-contrast"_s, u"7"_s, u"--text=AB"_s,
                           u"navy"_s,         u"red"_s}
            << QByteArray("<font color=6092FF size=4>A<font color=E76D96>B");
        // The gradient tag carries stops and no colours for single characters, so it is the stops
        // that are made to meet the ratio. Each is lifted by itself: yellow stays yellow but
        // darker, and white becomes the same #767676 as in the row above.
        QTest::newRow("gradient lifts the colours given")
            << QStringList{u"--format=gradient"_s, u"--min-contrast=4.5"_s, u"--text=AB"_s, u"yellow"_s,
                           u"white"_s}
            << QByteArray("<gradient:#7A7A00:#767676>AB</gradient>");
        // The coloured letters are hidden from screen readers and the plain text follows in a box
        // of one pixel, which they read as one word. Both stand inside the link and the bold tag,
        // so the copy is part of the link as well. The ampersand of the address is escaped.
        QTest::newRow("html for screen readers, inside the link and styles")
            << QStringList{u"--format=html"_s, u"--accessible"_s, u"--link=a&b"_s, u"--bold"_s} + hi
            << QByteArray(
                   "<a href=\"a&amp;b\"><b><span style=\"font-size:large\"><span aria-hidden=\"true\">"
                   "<span style=\"color:#FF0000\">H</span><span style=\"color:#7F0080\">i</span></span>"
                   "<span style=\"position:absolute;width:1px;height:1px;padding:0;margin:-1px;"
                   "overflow:hidden;clip:rect(0,0,0,0);white-space:nowrap;border:0\">Hi</span></span>"
                   "</b></a>");
        // The section sign takes two bytes, so one code is 7 × 3 = 21 bytes but 14 characters. Two
        // codes and the text would be 44 bytes, over 36, and one code with both letters is 23.
        // Counted in characters, two codes would need just 30 and fit, so the row tells the two
        // ways of counting apart.
        QTest::newRow("a limit counted in UTF-8 bytes")
            << QStringList{u"--max-length=36"_s, u"--count=bytes"_s, u"--format=section"_s,
                           u"--text=ab"_s,       u"red"_s,           u"blue"_s}
            << u"§x§f§f§0§0§0§0ab"_s.toUtf8();
    }
    void formats()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, output);
        const Result result = RunCli(arguments);
        QCOMPARE(result.err, QByteArray());
        // The line break the program adds belongs to no format, so it is appended here once rather
        // than in each row.
        QCOMPARE(result.out, output + '\n');
        QCOMPARE(result.exitCode, 0);
    }

    // --contrast-report: one line on standard error, and standard output byte for byte as without.
    void contrastReport_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("report");
        // The step is 255 / 4 = 63.75, taken as 64, which gives FF0000, FF4040, FF8080 and FFC0C0.
        // All four are below 4.5:1, and the last two, at about 2.4 and 1.54, are below 3:1 as
        // well.
        QTest::newRow("red to white on white: FF0000 is 3.99:1, FFC0C0 1.54:1")
            << QStringList{u"--text=ABCD"_s, u"red"_s, u"white"_s}
            << QByteArray("lowest 1.54:1 against #FFFFFF, 4 of 4 characters below 4.5:1, 2 below 3:1");
        QTest::newRow("lifted to 4.5, on another background, in another format")
            << QStringList{u"--format=json"_s,
                           u"--background=#FFFFE0"_s,
                           u"--min-contrast=4.5"_s,
                           u"--text=Hello"_s,
                           u"gold"_s,
                           u"white"_s}
            << QByteArray("lowest 4.50:1 against #FFFFE0, 0 of 5 characters below 4.5:1, 0 below 3:1");
        // Blanks are left out of the count but still take their place in the fade. The letters
        // stand at 0, 2 and 5 of six characters, and with a step of 42 that gives green and blue
        // values of 0, 84 (54) and 210 (D2).
        QTest::newRow("only the letters put ink on the page: FF0000, FF5454, FFD2D2")
            << QStringList{u"--text=a b  c"_s, u"red"_s, u"white"_s}
            << QByteArray("lowest 1.36:1 against #FFFFFF, 3 of 3 characters below 4.5:1, 1 below 3:1");
        // A blank, a no-break space and a tab: with nothing to measure, the report says so in a
        // sentence of its own instead of giving a ratio, and the run still succeeds.
        QTest::newRow("nothing but blanks")
            << QStringList{u"--text= \u00A0\t"_s, u"red"_s, u"white"_s}
            << QByteArray("no character puts ink on the page, so nothing is measured against #FFFFFF");
        // A colour that could serve three characters has just one here, so the total must be 1 and
        // the noun singular. Black on white also shows the highest ratio written with two
        // decimals.
        QTest::newRow("one character, counted once for each of its colour's K")
            << QStringList{u"--per-colour=3"_s, u"--text=渐"_s, u"black"_s, u"white"_s}
            << QByteArray("lowest 21.00:1 against #FFFFFF, 0 of 1 character below 4.5:1, 0 below 3:1");
    }
    void contrastReport()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, report);
        // The same arguments with and without the report. The plain run gives the output to
        // compare with, so the rows need not spell out markup that the other tests already cover.
        const Result plain = RunCli(arguments);
        const Result reported = RunCli(QStringList{u"--contrast-report"_s} + arguments);
        QCOMPARE(reported.exitCode, 0);
        QCOMPARE(reported.out, plain.out);
        QCOMPARE(reported.err, "tintwell-cli: contrast: " + report + "\n");
    }

    // A run whose sRGB ramps leave a long stretch in one colour says so on standard error, naming
    // the other mixings; what it writes and its exit status stay as they were. `note` empty is
    // silence.
    void flatNote_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("note");
        const QString a300 = u"--text="_s + QString(300, u'a');
        const QString x400 = u"--text="_s + QString(400, u'x');
        const QByteArray remedy = "; --mix linear or --mix oklab fades them\n";
        // Green has the longest way to go, from 95 to 195. Over 300 characters that is a third of
        // a unit for each, which rounds to no step at all, and the row expects the second stop on
        // the whole text.
        QTest::newRow("FF5F6D to FFC371 over 300: one colour")
            << QStringList{a300, u"#FF5F6D"_s, u"#FFC371"_s}
            << "tintwell-cli: note: with srgb mixing, all 300 characters are #FFC371" + remedy;
        // Two characters to a colour make 500 colours. The largest difference is green's 223, less
        // than half a unit for each colour, so again there is no fade. The count in the note is
        // that of characters, not of colours.
        QTest::newRow("1000 a from 4FDF2F to FF00FF, two to a colour")
            << QStringList{u"--text="_s + QString(1000, u'a'), u"--per-colour=2"_s, u"#4FDF2F"_s,
                           u"#FF00FF"_s}
            << "tintwell-cli: note: with srgb mixing, all 1000 characters are #FF00FF" + remedy;
        // 255 / 400 is 0.64 of a unit, taken as 1. After 255 steps both channels have arrived,
        // which is at the 256th character, and the remaining 145 repeat that colour.
        QTest::newRow("red to blue over 400: blue from the 256th")
            << QStringList{x400, u"red"_s, u"blue"_s}
            << "tintwell-cli: note: with srgb mixing, characters 256 to 400 of 400 are all #0000FF" + remedy;
        // The fade reaches white at the 256th character as in the row above, but white is then
        // darkened to #949494 to reach 3:1. The note must name the colour that stands in the
        // markup, not the stop that was given.
        QTest::newRow("the colour as written, after a lift")
            << QStringList{x400, u"--min-contrast=3"_s, u"red"_s, u"white"_s}
            << "tintwell-cli: note: with srgb mixing, characters 256 to 400 of 400 are all #949494" + remedy;
        QTest::newRow("a short text that fades")
            << QStringList{u"--text=Hello, world"_s, u"red"_s, u"blue"_s} << QByteArray();
        QTest::newRow("linear") << QStringList{a300, u"--mix=linear"_s, u"#FF5F6D"_s, u"#FFC371"_s}
                                << QByteArray();
        QTest::newRow("oklab") << QStringList{a300, u"--mix=oklab"_s, u"#FF5F6D"_s, u"#FFC371"_s}
                               << QByteArray();
        // The gradient tag contains the two stops and no colour for single characters, so there is
        // no flat stretch in what is written, and nothing is to be said even for stops and a
        // length that bring the note with the font format.
        QTest::newRow("the gradient tag, which the reader mixes")
            << QStringList{a300, u"--format=gradient"_s, u"#FF5F6D"_s, u"#FFC371"_s} << QByteArray();
    }
    void flatNote()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, note);
        const Result result = RunCli(arguments);
        // Compared as a whole, so an empty note means that standard error must be empty too.
        QCOMPARE(result.err, note);
        QCOMPARE(result.exitCode, 0);
        QVERIFY(result.out.endsWith('\n'));
        // The six digits after the # in the note are looked for in the markup. The tag is searched
        // without a size, which just the first tag carries, so a match shows the colour on a
        // character after the first.
        if (!note.isEmpty()) // the colour named is the one written
            QVERIFY(
                result.out.contains(QByteArray("<font color=" + note.mid(note.indexOf('#') + 1, 6) + '>')));
    }

    // The first example writes the second stop on every character, as it always has.
    void flatNote_outputUnchanged()
    {
        const Result result = RunCli({u"--text="_s + QString(300, u'a'), u"#FF5F6D"_s, u"#FFC371"_s});
        QCOMPARE(result.out,
                 "<font color=FFC371 size=4>a" + QByteArray("<font color=FFC371>a").repeated(299) + "\n");
    }

    // --reverse is the same colours given in the opposite order, whatever else is asked.
    void reverse_isReversedStops_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("colors");
        QTest::newRow("two") << QStringList() << QStringList{u"red"_s, u"#00ff80"_s};
        QTest::newRow("five, wave and bold")
            << QStringList{u"--wave"_s, u"--bold"_s}
            << QStringList{u"red"_s, u"lime"_s, u"#123"_s, u"navy"_s, u"ABCDEF"_s};
        QTest::newRow("eleven, oklab, json")
            << QStringList{u"--mix=oklab"_s, u"--format=json"_s}
            << QStringList{u"red"_s,  u"orange"_s, u"yellow"_s, u"lime"_s,  u"green"_s, u"teal"_s,
                           u"blue"_s, u"navy"_s,   u"purple"_s, u"white"_s, u"black"_s};
    }
    void reverse_isReversedStops()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, colors);
        QStringList reversed = colors;
        std::reverse(reversed.begin(), reversed.end());
        const QStringList text{u"--text"_s, u"The quick brown fox 渐变"_s};
        // The left side gives the colours in their order and lets --reverse turn them; the right
        // side is given the list already turned. No markup has to be written down, so a row needs
        // options and colours and nothing else.
        const Result viaOption = RunCli(options + text + QStringList{u"--reverse"_s} + colors);
        const Result byHand = RunCli(options + text + reversed);
        QCOMPARE(viaOption.exitCode, 0);
        QCOMPARE(viaOption.out, byHand.out);
        // Without this check an option that did nothing would pass whenever a list of colours
        // reads the same in both directions. Colours added to the table therefore must not be
        // symmetrical.
        QVERIFY(viaOption.out != RunCli(options + text + colors).out);
    }

    // --reverse with positions is the colours given the other way round, each at 100 - P: the
    // fade mirrored. A position raised to an earlier one is mirrored where it was raised to.
    void reverse_mirrorsPositions_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("colors");
        QTest::addColumn<QStringList>("mirrored");
        // red at 10 becomes red at 90 and blue at 70 becomes blue at 30. lime and navy have no
        // place of their own and are given none in the mirrored list either: navy moves from the
        // end to the start, and lime stays between its neighbours.
        QTest::newRow("oklch, some placed") << QStringList{u"--mix=oklch"_s, u"--hue=increasing"_s}
                                            << QStringList{u"red@10"_s, u"lime"_s, u"blue@70%"_s, u"navy"_s}
                                            << QStringList{u"navy"_s, u"blue@30"_s, u"lime"_s, u"red@90"_s};
        // teal asks for 20 but comes after gold at 60, so it stands at 60. Mirrored, both are at
        // 40. Turning the places as they were typed would put teal at 80 and give a different
        // fade.
        QTest::newRow("srgb, out of order")
            << QStringList() << QStringList{u"red"_s, u"gold@60"_s, u"teal@20"_s, u"blue"_s}
            << QStringList{u"blue"_s, u"teal@40"_s, u"gold@40"_s, u"red"_s};
    }
    void reverse_mirrorsPositions()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, colors);
        QFETCH(QStringList, mirrored);
        const QStringList text{u"--text"_s, u"The quick brown fox 渐变"_s};
        const Result viaOption = RunCli(options + text + QStringList{u"--reverse"_s} + colors);
        QCOMPARE(viaOption.exitCode, 0);
        QCOMPARE(viaOption.out, RunCli(options + text + mirrored).out);
        QVERIFY(viaOption.out != RunCli(options + text + colors).out);
    }

    // --lines: each line of standard input its own run, with every option of a run; a line that
    // fails is reported by number and left empty, and the others are still written.
    void lines_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QList<QByteArray>>("lines"); // text and break of each output line
        QTest::addColumn<QList<QByteArray>>("errors");
        const QStringList redBlue{u"red"_s, u"blue"_s};
        using Lines = QList<QByteArray>;

        QTest::newRow("a run per line") << redBlue << QByteArray("Hello\n渐变文字 gradient\nHi, world\n")
                                        << Lines{"Hello\n", "渐变文字 gradient\n", "Hi, world\n"} << Lines{};
        // Breaks of both kinds are mixed on purpose: each output line must end as its own input
        // line did, and the last, which has no break, must not gain one.
        QTest::newRow("each line ends as its input did")
            << redBlue << QByteArray("AB\r\nCD\nEF\r\nGH") << Lines{"AB\r\n", "CD\n", "EF\r\n", "GH"}
            << Lines{};
        QTest::newRow("a CR ending the last line is text, not half a break")
            << redBlue << QByteArray("AB\nGH\r") << Lines{"AB\n", "GH\r"} << Lines{};
        QTest::newRow("empty input") << redBlue << QByteArray() << Lines{} << Lines{};
        QTest::newRow("a byte-order mark is not text") << redBlue
                                                       << QByteArray("\xef\xbb\xbf"
                                                                     "AB\nCD\n")
                                                       << Lines{"AB\n", "CD\n"} << Lines{};
        QTest::newRow("bad lines among good ones")
            << redBlue << "AB\n\ncaf\xe9 au lait\n" + QByteArray(1001, 'x') + "\n\r\nCD\r\nc\xe6\xb8"
            << Lines{"AB\n", "\n", "\n", "\n", "\r\n", "CD\r\n", ""}
            << Lines{"tintwell-cli: line 2: error 11: ", "tintwell-cli: line 3: not valid UTF-8 (byte 4)\n",
                     "tintwell-cli: line 4: error 9: ", "tintwell-cli: line 5: error 11: ",
                     "tintwell-cli: line 7: not valid UTF-8 (byte 2)\n"};
        QTest::newRow("a line not UTF-8 alone fails the run")
            << redBlue << QByteArray("AB\nc\xe6\xb8\nCD\n") << Lines{"AB\n", "\n", "CD\n"}
            << Lines{"tintwell-cli: line 2: not valid UTF-8 (byte 2)\n"};
        // One thousand characters of three bytes each. If the limit of 1000 were applied to bytes,
        // this line would be refused.
        const QByteArray thousand = QString(1000, QChar(0x6E10)).toUtf8(); // 3000 bytes
        QTest::newRow("1000 characters fit, 1001 do not")
            << redBlue << thousand + "\n" + thousand + "x\n"
            << Lines{thousand + "\n", "\n"}
            << Lines{"tintwell-cli: line 1: note: with srgb mixing, all 1000 characters are #0000FF; --mix "
                     "linear or --mix oklab fades them\n",
                     "tintwell-cli: line 2: error 9: "};
        // 3 << 20 is three mebibytes. Such a line can be refused without being kept, but its CR LF
        // must still be found and written, and the short line after it must be coloured as usual.
        // The last line is as hopeless and has no break, so it adds nothing to the output.
        QTest::newRow("lines of megabytes, one without a break")
            << redBlue << QByteArray(3 << 20, 'x') + "\r\nAB\n" + QByteArray(2 << 20, 'y')
            << Lines{"\r\n", "AB\n", ""}
            << Lines{"tintwell-cli: line 1: error 9: ", "tintwell-cli: line 3: error 9: "};
        QTest::newRow("every option of a run")
            << QStringList{u"--format=html"_s, u"--wave"_s,    u"--bold"_s, u"--link=a&b"_s, u"--mix=oklab"_s,
                           u"--reverse"_s,     u"--size=+1"_s, u"red"_s,    u"gold"_s,       u"navy"_s}
            << QByteArray("Hello <world>\r\n渐变文字\n") << Lines{"Hello <world>\r\n", "渐变文字\n"}
            << Lines{};
        QTest::newRow("a lift and a contrast report for each line written")
            << QStringList{u"--min-contrast=4.5"_s,
                           u"--contrast-report"_s,
                           u"--format=html"_s,
                           u"--accessible"_s,
                           u"gold"_s,
                           u"white"_s}
            << QByteArray("AB\n\nCD\n") << Lines{"AB\n", "\n", "CD\n"}
            << Lines{"tintwell-cli: line 1: contrast: lowest 4.50:1 against #FFFFFF, 0 of 2 characters",
                     "tintwell-cli: line 2: error 11: ",
                     "tintwell-cli: line 3: contrast: lowest 4.50:1 against #FFFFFF, 0 of 2 characters"};
        QTest::newRow("a least contrast out of reach fails every line")
            << QStringList{u"--background=#777"_s, u"--min-contrast=5"_s, u"red"_s, u"blue"_s}
            << QByteArray("AB\nCD") << Lines{"\n", ""}
            << Lines{"tintwell-cli: line 1: error 78: ", "tintwell-cli: line 2: error 78: "};
        // The limit holds for each line by itself. ABCDEF needs 6 × 8 + 6 = 54 characters and fits
        // into 60 with a colour for each letter, GHIJ needs 36, and the hundred x are over the
        // limit even with no code at all.
        QTest::newRow("a limit for each line")
            << QStringList{u"--max-length=60"_s, u"--format=legacy"_s, u"red"_s, u"blue"_s}
            << "ABCDEF\n" + QByteArray(100, 'x') + "\nGHIJ\n"
            << Lines{"ABCDEF\n", "\n", "GHIJ\n"} << Lines{"tintwell-cli: line 2: error 77: "};
    }
    void lines()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(QList<QByteArray>, lines);
        QFETCH(QList<QByteArray>, errors);
        const Result result = RunCli(QStringList{u"--lines"_s} + arguments, input);
        // Messages are checked before the output and shown in full on a mismatch, since a wrong
        // message usually explains a wrong output.
        QVERIFY2(ErrorsMatch(result.err, errors), result.err.constData());
        QCOMPARE(result.out, LinesOutput(arguments, lines));
        // Any expected message counts as a failure here, notes and reports included. The rows that
        // expect a note or a report also contain a failing line, so that holds; a row with notes
        // alone would need a status column of its own.
        QCOMPARE(result.exitCode, errors.isEmpty() ? 0 : 1);
    }

    // Lines that straddle the blocks the input is read in: a CR at the end of a 64 KiB block with
    // its LF opening the next, the same for a line too long to be kept, and output far past the
    // first buffer's worth, all exactly as line-by-line runs give them.
    void lines_acrossBlocks()
    {
        const QStringList redBlue{u"red"_s, u"blue"_s};
        // The first line is 37 bytes with its break and the following ones are 100 each. After 655
        // of those the input is 37 + 65500 = 65537 bytes long, so the CR is byte 65536, the last
        // of the first 64 KiB, and the LF is the first of the next. Changing either length moves
        // the CR off that edge.
        QList<QByteArray> lines{QByteArray(35, 'y') + "\r\n"};
        // Line 656's CR ends the first block.
        lines += QList<QByteArray>(700, QByteArray(98, 'x') + "\r\n");
        // Lines of 901, 34 and 998 bytes, with both kinds of break. The first is of three-byte
        // characters, so some of them are bound to be cut by the edge of a block, and the third is
        // three characters short of the limit of 1000.
        const QList<QByteArray> kinds{QString(300, QChar(0x6E10)).toUtf8() + "\n",
                                      "The quick brown fox 渐变 jumps\r\n", QByteArray(997, 'z') + "\n"};
        for (int i = 0; i < 3000; ++i)
            lines += kinds[i % 3];
        qsizetype size = 0;
        for (const QByteArray &line : lines)
            size += line.size();
        // Chosen so that the bytes before this line's CR leave a remainder of 65535 when divided
        // by 65536, whatever the size so far. The 16 << 16 adds sixteen whole blocks, so the line
        // is more than a mebibyte long and spans many reads before its break comes.
        const qsizetype tooLong = (16 << 16) + 0xffff - size % 0x10000; // its CR ends a block too
        QByteArray input = lines.join() + QByteArray(tooLong, 'w') + "\r\nAB";
        // The input was joined before this, so the long line is not in the list as text: it is
        // described by its break alone, being refused for its length. AB after it shows that
        // reading finds its place again.
        lines += QList<QByteArray>{"\r\n", "AB"};

        QTemporaryDir dir;
        const QString file = WriteFile(dir, u"long.txt"_s, input);
        QVERIFY(!file.isEmpty());
        const Result result = RunCli(QStringList{u"--lines"_s, u"--input"_s, file} + redBlue);
        // Line 704 is the first of a thousand that hold one colour: said once.
        QVERIFY2(ErrorsMatch(result.err, {"tintwell-cli: " + file.toUtf8() + ": line 704: note: ",
                                          "tintwell-cli: " + file.toUtf8() + ": line 3702: error 9: "}),
                 result.err.constData());
        QVERIFY(result.out == LinesOutput(redBlue, lines)); // megabytes: no listing on failure
        QCOMPARE(result.exitCode, 1);
    }

    // A reader that stops early (`| head`) ends the run quietly: status 0, nothing on standard error,
    // rather than a death by SIGPIPE (141) or a complaint.
    void lines_closedPipe()
    {
        QTemporaryDir dir;
        // 200000 lines of 20 bytes, about 4 MB, and more again once coloured. That is far beyond
        // what a pipe holds, so the program is still writing when head has taken its line and
        // gone.
        const QString file =
            WriteFile(dir, u"many.txt"_s, QByteArray("Hello, 渐变 world\n").repeated(200000));
        QVERIFY(!file.isEmpty());
        QProcess shell;
        // bash is needed for PIPESTATUS: the status of a pipeline is normally that of its last
        // command, here head, and ${PIPESTATUS[0]} is the program's. The path and the file are
        // passed as $0 and $1, so neither has to be quoted for the shell.
        shell.start(u"/bin/bash"_s, {u"-c"_s,
                                     u"\"$0\" --lines --format ansi red blue < \"$1\" | head -n 1;"
                                     " exit \"${PIPESTATUS[0]}\""_s,
                                     QStringLiteral(TINTWELL_CLI), file});
        QVERIFY(shell.waitForFinished(30000));
        QCOMPARE(shell.readAllStandardError(), QByteArray());
        QCOMPARE(shell.exitCode(), 0);
        // head passes on the first line, which must be complete and coloured as by a run of its
        // own.
        QCOMPARE(shell.readAllStandardOutput(),
                 LinesOutput({u"--format=ansi"_s, u"red"_s, u"blue"_s}, {"Hello, 渐变 world\n"}));
    }

    // --input files are read in turn, their lines numbered from 1 in each and named in messages; a
    // file that cannot be read is reported and the others are still written.
    void lines_inputFiles()
    {
        const QStringList redBlue{u"red"_s, u"blue"_s};
        QTemporaryDir dir;
        const QString one = WriteFile(dir, u"one.txt"_s, "AB\n\nCD\n");
        const QString two = WriteFile(dir, u"two.txt"_s, "EF\r\ncaf\xe9\nGH");
        const QString missing = dir.filePath(u"missing.txt"_s);
        QVERIFY(!one.isEmpty() && !two.isEmpty());
        // Both files have their bad line in second place, so the two messages show that the
        // numbering starts again with the second file. The outputs follow each other with nothing
        // added between them.
        const QByteArray output = LinesOutput(redBlue, {"AB\n", "\n", "CD\n", "EF\r\n", "\n", "GH"});
        const QByteArray oneLine2 = "tintwell-cli: " + one.toUtf8() + ": line 2: error 11: ";
        const QByteArray twoLine2 = "tintwell-cli: " + two.toUtf8() + ": line 2: not valid UTF-8 (byte 4)\n";

        // The text on standard input is a bait: were it read along with the files, it would appear
        // as a further line in the output.
        Result result = RunCli(QStringList{u"--lines"_s, u"--input"_s, one, u"--input="_s + two} + redBlue,
                               "standard input is not read");
        QVERIFY2(ErrorsMatch(result.err, {oneLine2, twoLine2}), result.err.constData());
        QCOMPARE(result.out, output);
        QCOMPARE(result.exitCode, 1);

        // A path that does not exist and one that is a directory. Each is put between the two good
        // files, so the output must be the same as without it, while the status is 1.
        for (const QString &unreadable : {missing, dir.path()}) {
            result = RunCli(
                QStringList{u"--lines"_s, u"--input"_s, one, u"--input"_s, unreadable, u"--input"_s, two} +
                redBlue);
            QCOMPARE(result.out, output);
            QCOMPARE(result.exitCode, 1);
            // The unreadable file's message may come when it is reached or before any line.
            QList<QByteArray> errors = result.err.split('\n');
            // Looks for the one line that is neither of the two known messages. The line break is
            // put back before comparing with the second of them, because that prefix includes it
            // and split() has removed it.
            const auto other = std::find_if(errors.begin(), errors.end(), [&](const QByteArray &line) {
                return line.startsWith("tintwell-cli: ") && !line.startsWith(oneLine2) &&
                       !QByteArray(line + '\n').startsWith(twoLine2);
            });
            // The message must name the path followed by a colon and a blank. The reason after it
            // comes from the system and differs between a missing file and a directory, so it is
            // left open.
            QVERIFY2(other != errors.end() && other->contains(QByteArray(unreadable.toUtf8() + ": ")),
                     result.err.constData());
            // With that line taken out, the rest must be the two known messages in their order.
            // The empty last piece is still in the list, so join() gives back text that ends in a
            // line break, as ErrorsMatch requires.
            errors.erase(other);
            QVERIFY2(ErrorsMatch(errors.join('\n'), {oneLine2, twoLine2}), result.err.constData());
        }
    }

    // --whole (the default without --lines) fades all of standard input or of the --input files as
    // one run across its line breaks: the same as that text given with --text, failures included.
    void whole_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QList<QByteArray>>("files"); // none: standard input
        QTest::addColumn<QByteArray>("text");
        const auto row = [](const char *name, const QStringList &arguments, const QList<QByteArray> &files,
                            const QByteArray &text) {
            QTest::newRow(name) << arguments << files << text;
        };
        // The text has both kinds of break inside and is sent with one more at its end, which must
        // not count as part of it.
        row("standard input", {u"--whole"_s}, {}, "A\nB\r\nC渐变");
        row("two files, --whole", {u"--whole"_s}, {"Good\nmorning\r\n", "渐变\nworld"},
            "Good\nmorning\r\n渐变\nworld");
        // The files are joined with nothing between them. The break that ends the first stays
        // inside the text, and just the last one is dropped.
        row("two files, the default", {}, {"AB\n", "CD\n"}, "AB\nCD");
        // 600 characters, a break and 600 more are 1201, over the limit of 1000, although neither
        // line is too long by itself. The run must fail exactly as it does with --text.
        row("over 1000 characters across lines", {u"--whole"_s, u"--format=ansi"_s}, {},
            QByteArray(600, 'x') + "\n" + QByteArray(600, 'y'));
    }
    void whole()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QList<QByteArray>, files);
        QFETCH(QByteArray, text);
        const QStringList colors{u"red"_s, u"gold"_s, u"blue"_s};
        QTemporaryDir dir;
        QStringList inputs;
        for (const QByteArray &content : files) {
            // The list grows by two with each file, so its size makes a different name for each.
            // The path is the last item, which is what the check below looks at.
            inputs << u"--input"_s << WriteFile(dir, QString::number(inputs.size()), content);
            QVERIFY(!inputs.last().isEmpty());
        }
        const Result result =
            RunCli(arguments + inputs + colors, files.isEmpty() ? text + "\n" : QByteArray());
        // The filter keeps the arguments that contain --format and drops --whole, which is refused
        // together with --text.
        const Result single = RunCli(QStringList{u"--text="_s + QString::fromUtf8(text)} +
                                     arguments.filter(u"--format"_s) + colors);
        QCOMPARE(result.err, single.err);
        QCOMPARE(result.out, single.out);
        QCOMPARE(result.exitCode, single.exitCode);
        // Two runs that wrote nothing at all would agree with each other, for instance if the
        // program could not be started. This demands that there was something to compare.
        QVERIFY(!single.out.isEmpty() || !single.err.isEmpty());
    }

    void helpAndVersion()
    {
        // With --help the usage goes to standard output with status 0. After a mistake it is not
        // printed, and a pointer to --help goes to standard error instead.
        const Result help = RunCli({u"--help"_s});
        QCOMPARE(help.exitCode, 0);
        QVERIFY(help.out.startsWith("Usage: tintwell-cli "));
        QCOMPARE(help.err, QByteArray());
        // Each format with an example of its own output.
        for (const char *example :
             {"<font color=FF0000 size=4>H<font color=7F0080>i", "<span style=\"color:#FF0000\">H</span>",
              "[color=#FF0000]H[/color]", "<color:#FF0000>H</color>", "&#FF0000H&#7F0080i",
              "\\e[38;2;255;0;0mH", "{\"text\":\"H\",\"color\":\"#FF0000\"}"})
            QVERIFY2(help.out.contains(example), example);

        const Result version = RunCli({u"--version"_s});
        QCOMPARE(version.exitCode, 0);
        // The macro is joined to the text around it while compiling, so it has to be a string
        // literal, and the program must have been built with the same version.
        QCOMPARE(version.out, QByteArray("tintwell-cli " TINTWELL_VERSION "\n"));
    }

    // --decode reads markup on standard input: the command line that writes it again, or with
    // --json what was found; 1 when nothing is coloured, 2 for bytes that are not UTF-8.
    void decode_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out");
        // Compared with startsWith, which is true for an empty value whatever was written. In such
        // rows the status and the output are what is checked.
        QTest::addColumn<QByteArray>("err"); // its beginning
        const QByteArray font = "<font color=FF0000 size=4>H<font color=0000FF>i\n";
        // The font tags give pure red and pure blue. With two characters the linear mixing ends on
        // its last colour, so red to blue describes them exactly; with srgb the second character
        // would be half way, at 7F0080.
        QTest::newRow("the command line")
            << QStringList{u"--decode"_s} << font << 0
            << QByteArray("tintwell-cli --format font --mix linear --text=Hi FF0000 0000FF\n")
            << QByteArray();
        // One JSON object on one line, its keys in alphabetical order. The text is pieced together
        // from raw literals, in which \n would be two characters, so the final line break stands
        // in an ordinary literal.
        QTest::newRow("--json")
            << QStringList{u"--decode"_s, u"--json"_s} << font << 0
            << QByteArray(R"({"accessible":false,"colours":["#FF0000","#0000FF"],)"
                          R"("command":"tintwell-cli --format font --mix linear --text=Hi FF0000 0000FF",)"
                          R"("deviation":0,"exact":true,"format":"font","link":null,"merge":false,)"
                          R"("mixing":"linear","perColour":1,"size":"4","styles":{"bold":false,)"
                          R"("italic":false,"underline":false,"wave":false},"text":"Hi","unread":[]})"
                          "\n")
            << QByteArray();
        // The unreadable colour takes that of its neighbour, so both stops are 0000FF. The result
        // still has to say that it is not exact, list the word as unread and repeat it in a note
        // on standard error, while the status stays 0.
        QTest::newRow("a colour not understood: named, never exact")
            << QStringList{u"--decode"_s, u"--json"_s}
            << QByteArray("<span style=\"color:notacolour\">a</span><span style=\"color:#0000FF\">b</span>")
            << 0
            << QByteArray(
                   R"({"accessible":false,"colours":["#0000FF","#0000FF"],)"
                   R"("command":"tintwell-cli --format html --mix linear --text=ab 0000FF 0000FF",)"
                   R"("deviation":255,"exact":false,"format":"html","link":null,"merge":false,)"
                   R"("mixing":"linear","perColour":1,"size":"4","styles":{"bold":false,)"
                   R"("italic":false,"underline":false,"wave":false},"text":"ab","unread":["notacolour"]})"
                   "\n")
            << QByteArray("tintwell-cli: note: colours not understood, given their neighbours' colours: "
                          "notacolour\n");
        // A colour to itself along the longer path: a rainbow, its path named.
        const QByteArray rainbow = RunCli({u"--format=html"_s, u"--mix=hsl"_s, u"--hue=longer"_s,
                                           u"--text=Rainbow"_s, u"red"_s, u"red"_s})
                                       .out;
        // The two stops are the same, so the command is right only if it names the hue path: with
        // the default shorter path red to red would be a single colour.
        QTest::newRow("a hue path")
            << QStringList{u"--decode"_s} << rainbow << 0
            << QByteArray("tintwell-cli --format html --mix hsl --hue longer --text=Rainbow FF0000 FF0000\n")
            << QByteArray();
        QTest::newRow("a hue path, --json")
            << QStringList{u"--decode"_s, u"--json"_s} << rainbow << 0
            << QByteArray(R"({"accessible":false,"colours":["#FF0000","#FF0000"],)"
                          R"("command":"tintwell-cli --format html --mix hsl --hue longer --text=Rainbow )"
                          R"(FF0000 FF0000","deviation":0,"exact":true,"format":"html","hue":"longer",)"
                          R"("link":null,"merge":false,"mixing":"hsl","perColour":1,"size":"4",)"
                          R"("styles":{"bold":false,"italic":false,"underline":false,"wave":false},)"
                          R"("text":"Rainbow","unread":[]})"
                          "\n")
            << QByteArray();
        // The input has the form that the legacy format writes, &# and six digits; the program's
        // own ampersand format spells a colour as &x and single digits. With --format given, the
        // command names the format asked for.
        QTest::newRow("--format forces the format")
            << QStringList{u"--decode"_s, u"--format=ampersand"_s} << QByteArray("&#FF0000a&#0000FFb") << 0
            << QByteArray("tintwell-cli --format ampersand --mix linear --text=ab FF0000 0000FF\n")
            << QByteArray();
        // The tag is in capitals, has no size and covers the whole text, which the command
        // expresses with --merge and twice the same colour. To pass an apostrophe through the
        // shell, the quotes are closed, an escaped one is written and they are opened again.
        QTest::newRow("another tool's BBCode, a text to quote")
            << QStringList{u"--decode"_s} << QByteArray("[COLOR=#FF0000]it's[/COLOR]") << 0
            << QByteArray(
                   "tintwell-cli --format bbcode --mix linear --merge '--text=it'\\''s' FF0000 FF0000\n")
            << QByteArray();
        QTest::newRow("nothing coloured") << QStringList{u"--decode"_s} << QByteArray("plain words\n") << 1
                                          << QByteArray() << QByteArray("tintwell-cli: error 79: ");
        // The tag before the bad byte has 19 bytes, which makes it the twentieth. Bytes that
        // cannot be read give status 2, whereas readable text without a colour gives 1.
        QTest::newRow("not UTF-8") << QStringList{u"--decode"_s} << QByteArray("<font color=FF0000>\xff") << 2
                                   << QByteArray()
                                   << QByteArray(
                                          "tintwell-cli: standard input is not valid UTF-8 (byte 20)\n");
        QTest::newRow("--json alone") << QStringList{u"--json"_s} << QByteArray() << 2 << QByteArray()
                                      << QByteArray("tintwell-cli: --json is only for --decode\n");
        QTest::newRow("colours with --decode")
            << QStringList{u"--decode"_s, u"red"_s} << QByteArray() << 2 << QByteArray()
            << QByteArray(
                   "tintwell-cli: --decode reads markup on standard input and takes no colours or --text\n");
    }
    void decode()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        const Result result = RunCli(arguments, input);
        QCOMPARE(result.exitCode, exitCode);
        QCOMPARE(result.out, out);
        QVERIFY2(result.err.startsWith(err), result.err.constData());
        // When nothing coloured is found there must be one message and no pointer to --help after
        // it, since the command line was in order.
        if (exitCode == 1)
            QCOMPARE(result.err.count('\n'), 1);
    }

    // The printed command, run by a shell, writes the markup again, quotes, control characters
    // and all.
    void decode_commandWritesTheMarkupAgain_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // An apostrophe, double quotes, a tab and a dollar sign, all of which mean something to a
        // shell. If the printed command left one unquoted, the text would come back changed, with
        // $x replaced by nothing.
        QTest::newRow("ansi, quotes and a tab")
            << QStringList{u"--format=ansi"_s, u"--bold"_s, u"--text=it's \"a\"\tb$x"_s, u"red"_s, u"gold"_s};
        QTest::newRow("html, wave, size and link")
            << QStringList{u"--format=html"_s, u"--wave"_s, u"--size=+2"_s, u"--link=https://e.org/?a&b"_s,
                           u"--text=<渐变>"_s, u"tomato"_s, u"#123456"_s,   u"skyblue"_s};
        // Two characters to a colour and the merging have to be recognised from the markup alone,
        // since nothing else is handed to the second run.
        QTest::newRow("json, OKLab, K and merge")
            << QStringList{u"--format=json"_s,      u"--mix=oklab"_s, u"--per-colour=2"_s, u"--merge"_s,
                           u"--text=Hello there"_s, u"red"_s,         u"green"_s,          u"blue"_s};
        QTest::newRow("bbcode, OKLCH increasing, a stop between characters")
            << QStringList{u"--format=bbcode"_s,
                           u"--mix=oklch"_s,
                           u"--hue=increasing"_s,
                           u"--text=A fade the long way up"_s,
                           u"teal"_s,
                           u"gold"_s,
                           u"plum"_s};
        QTest::newRow("ampersand, HSL decreasing")
            << QStringList{u"--format=ampersand"_s,    u"--mix=hsl"_s, u"--hue=decreasing"_s,
                           u"--text=Down the wheel"_s, u"crimson"_s,   u"navy"_s};
    }
    void decode_commandWritesTheMarkupAgain()
    {
        QFETCH(QStringList, arguments);
        const Result original = RunCli(arguments);
        QCOMPARE(original.exitCode, 0);
        const Result decoded = RunCli({u"--decode"_s}, original.out);
        // The decoded command must be one line. That is why the tab and quotes of a text have to
        // be written so that they do not break it.
        QCOMPARE(decoded.exitCode, 0);
        QCOMPARE(decoded.out.count('\n'), 1);
        QProcess shell;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The printed command starts with the bare name tintwell-cli. Putting the directory of the
        // program under test in front of the search path makes the shell take that one, even if
        // another is installed. The rest of the path is kept.
        environment.insert(u"PATH"_s, QFileInfo(QStringLiteral(TINTWELL_CLI)).absolutePath() + u':' +
                                          environment.value(u"PATH"_s));
        shell.setProcessEnvironment(environment);
        shell.start(u"/bin/bash"_s, {u"-c"_s, QString::fromUtf8(decoded.out)});
        QVERIFY(shell.waitForFinished(30000));
        // The comparison is with the first markup and not with a list of arguments: the decoded
        // command may use other options than the original as long as it writes the same bytes.
        QCOMPARE(shell.readAllStandardOutput(), original.out);
    }
};

// Each row gives LANG, LANGUAGE and two messages. The first is the complete standard error of a
// failed run; the second is the first line of a usage error, which the pointer to --help follows,
// and is compared as a beginning.
void TestCli::failureReason_followsTheLocale_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QByteArray>("reason");
    QTest::addColumn<QByteArray>("templateReason");
    const QByteArray english = "tintwell-cli: error 11: No text: there is nothing to fade.\n";
    const QByteArray chinese = "tintwell-cli: error 11: 没有文字：请先输入要生成渐变代码的文字。\n";
    const QByteArray englishTemplate =
        "tintwell-cli: the template has no {char}, so the text would be lost\n";
    const QByteArray chineseTemplate = "tintwell-cli: 模板里没有 {char}，文字会丢失\n";
    QTest::newRow("C") << u"C"_s << QString() << english << englishTemplate;
    QTest::newRow("C.UTF-8") << u"C.UTF-8"_s << QString() << english << englishTemplate;
    QTest::newRow("en_US") << u"en_US.UTF-8"_s << QString() << english << englishTemplate;
    // A language without a translation falls back to English, as the plain C locale does.
    QTest::newRow("de_DE") << u"de_DE.UTF-8"_s << QString() << english << englishTemplate;
    QTest::newRow("zh_CN") << u"zh_CN.UTF-8"_s << QString() << chinese << chineseTemplate;
    // The messages have one Chinese version, so zh_TW expects the same text as zh_CN.
    QTest::newRow("zh_TW") << u"zh_TW.UTF-8"_s << QString() << chinese << chineseTemplate;
    // LANGUAGE is a list in order of preference and wins over LANG, so the messages are Chinese
    // although LANG says en_US.
    QTest::newRow("LANGUAGE=zh_CN over en_US")
        << u"en_US.UTF-8"_s << u"zh_CN:en"_s << chinese << chineseTemplate;
}

// The test's environment with just the given language set. LC_ALL, LC_MESSAGES and LANGUAGE all
// take precedence over LANG, so they are removed first; otherwise the settings of whoever runs the
// tests would decide the result. LANGUAGE is put back only if the row gives one.
static QProcessEnvironment Locale(const QString &lang, const QString &language = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : {u"LC_ALL"_s, u"LC_MESSAGES"_s, u"LANGUAGE"_s})
        environment.remove(name);
    environment.insert(u"LANG"_s, lang);
    if (!language.isEmpty())
        environment.insert(u"LANGUAGE"_s, language);
    return environment;
}

// The engine's reasons, and a template's, in English like every other message, and in Chinese
// under a Chinese locale; the output and the exit status are the same in every language.
void TestCli::failureReason_followsTheLocale()
{
    QFETCH(QString, lang);
    QFETCH(QString, language);
    QFETCH(QByteArray, reason);
    QFETCH(QByteArray, templateReason);
    const QProcessEnvironment environment = Locale(lang, language);
    // An empty argument is passed for the text, which brings error 11. It serves as the example
    // because its reason comes from the engine and is translated.
    const Result empty = RunCli({u"--text"_s, QString(), u"red"_s, u"blue"_s}, {}, environment);
    QCOMPARE(empty.exitCode, 1);
    QCOMPARE(empty.out, QByteArray());
    QCOMPARE(empty.err, reason);
    // A template the parser refuses is bad usage, said in the reasons' language.
    const Result refused =
        RunCli({u"--template=[{hex}]"_s, u"--text=x"_s, u"red"_s, u"blue"_s}, {}, environment);
    QCOMPARE(refused.exitCode, 2);
    QVERIFY2(refused.err.startsWith(templateReason), refused.err.constData());
    // Usage errors of the command line itself stay English.
    const Result usage = RunCli({u"--text"_s, u"x"_s, u"red"_s}, {}, environment);
    QCOMPARE(usage.exitCode, 2);
    QVERIFY2(usage.err.startsWith("tintwell-cli: give at least two colours"), usage.err.constData());
    // The run itself does not change with the language.
    QCOMPARE(RunCli({u"--text"_s, u"Hi"_s, u"red"_s, u"blue"_s}, {}, environment).out,
             RunCli({u"--text"_s, u"Hi"_s, u"red"_s, u"blue"_s}).out);
}

// --gradient takes the colours, places, mixing and hue path of a gradient the window saved (read from the
// window's own settings file) or of a built-in one; --list-gradients lists both.
void TestCli::gradients_savedAndBuiltIn()
{
    {
        // The programs share nothing but the settings file, so the test writes it as the window
        // would. RunCli hands on this process's environment, which lets the program find the same
        // file. The first gradient gives neither hue path nor positions; the second has both, with
        // null for a colour that has no place of its own.
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, u"quenwick"_s, u"glint"_s);
        settings.setValue(
            u"gradients/saved"_s,
            uR"([{"name": "Mine", "colors": ["#FF0000", "#00FF00", "#0000FF"], "mix": "oklab"},)"
            uR"( {"name": "Placed", "colors": ["#FF0000", "#00FF00", "#0000FF"], "mix": "hsl",)"
            uR"(  "hue": "decreasing", "positions": [null, 12.5, 80]}])"_s);
        // QSettings may hold a change back, so it is forced to disk before the program starts and
        // reads it. status() then tells whether the writing worked, as setValue() itself reports
        // nothing.
        settings.sync();
        QCOMPARE(settings.status(), QSettings::NoError);
    }
    // A failing QCOMPARE returns from the function at once, so the removal sits in a guard that
    // runs on every way out. It takes away the whole gradients group, and the object used for that
    // writes the change when it is destroyed.
    const auto cleanup = qScopeGuard([] {
        QSettings(QSettings::NativeFormat, QSettings::UserScope, u"quenwick"_s, u"glint"_s)
            .remove(u"gradients"_s);
    });
    const Result list = RunCli({u"--list-gradients"_s});
    QCOMPARE(list.exitCode, 0);
    // The saved gradients come first, in their stored order, and the built-in ones after them. The
    // fields are separated by tabs: name, colours, mixing and, for the second, the hue path.
    // Scripts can rely on that order, so the lines are compared exactly.
    const QList<QByteArray> lines = list.out.split('\n');
    QCOMPARE(lines.first(), "Mine\t#FF0000 #00FF00 #0000FF\toklab");
    QVERIFY(lines.contains("Sunset\t#FF5F6D #FFC371\tsrgb"));
    // Places and a hue path other than the default, as the colours and --hue take them.
    QCOMPARE(lines.at(1), "Placed\t#FF0000 #00FF00@12.5 #0000FF@80\thsl\tdecreasing");
    // The name is given in lower case and still finds "Placed". The comparison run spells out what
    // the gradient stands for; the first colour has null for its place and is given without one.
    QCOMPARE(RunCli({u"--gradient"_s, u"placed"_s, u"--text"_s, u"Hello there"_s}).out,
             RunCli({u"--mix=hsl"_s, u"--hue=decreasing"_s, u"--text"_s, u"Hello there"_s, u"red"_s,
                     u"lime@12.5"_s, u"blue@80"_s})
                 .out);

    QCOMPARE(RunCli({u"--gradient"_s, u"mine"_s, u"--text"_s, u"Hello"_s}).out,
             RunCli({u"--mix"_s, u"oklab"_s, u"--text"_s, u"Hello"_s, u"red"_s, u"lime"_s, u"blue"_s}).out);
    // --mix still chooses; a built-in by either name.
    QCOMPARE(RunCli({u"--gradient"_s, u"Mine"_s, u"--mix"_s, u"srgb"_s, u"--text"_s, u"Hello"_s}).out,
             RunCli({u"--text"_s, u"Hello"_s, u"red"_s, u"lime"_s, u"blue"_s}).out);
    // The built-in gradient listed as Sunset answers to its Chinese name as well, in whatever
    // locale the test runs.
    QCOMPARE(RunCli({u"--gradient"_s, u"日落"_s, u"--text"_s, u"Hi"_s}).out,
             RunCli({u"--text"_s, u"Hi"_s, u"#FF5F6D"_s, u"#FFC371"_s}).out);

    // An unknown name is wrong usage, so the status is 2 and nothing is written. A colour given
    // beside --gradient, checked below, is refused with the same status.
    const Result unknown = RunCli({u"--gradient"_s, u"nothing"_s, u"--text"_s, u"Hi"_s});
    QCOMPARE(unknown.exitCode, 2);
    QVERIFY(unknown.out.isEmpty());
    QVERIFY(unknown.err.startsWith("tintwell-cli: no gradient named 'nothing'"));
    QCOMPARE(RunCli({u"--gradient"_s, u"Mine"_s, u"--text"_s, u"Hi"_s, u"red"_s}).exitCode, 2);

    // A damaged store gives no saved gradients, says why in the reasons' language, and the
    // built-ins still work.
    {
        // One colour is too few for a gradient, so the stored text is valid JSON with content that
        // cannot be used. The inner block matters: the QSettings object writes its change when it
        // is destroyed at the end of it, before the program is started.
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, u"quenwick"_s, u"glint"_s);
        settings.setValue(u"gradients/saved"_s, u"[{\"name\": \"Mine\", \"colors\": [\"#000000\"]}]"_s);
    }
    const QByteArray cannotRead = "tintwell-cli: cannot read the gradients saved in the window, so only the "
                                  "built-in ones are available: ";
    const Result damaged = RunCli({u"--list-gradients"_s}, {}, Locale(u"C.UTF-8"_s));
    // Mine was first in the list before; now the list starts with the first built-in gradient, so
    // nothing of the damaged entry is shown.
    QVERIFY(damaged.out.startsWith("Sunset\t"));
    QCOMPARE(damaged.err, cannotRead + "\"Mine\" has 1 colour; a gradient has 2 to 11\n");
    // The sentence about the settings stays English and the reason after it is Chinese, quotation
    // marks included. With the saved gradients gone the name mine is unknown, hence the status 2;
    // the message about that follows and is not compared here.
    const Result chinese =
        RunCli({u"--gradient"_s, u"mine"_s, u"--text"_s, u"Hi"_s}, {}, Locale(u"zh_CN.UTF-8"_s));
    QCOMPARE(chinese.exitCode, 2);
    QVERIFY2(chinese.err.startsWith(QByteArray(cannotRead + "“Mine”有 1 种颜色，渐变方案要有 2 到 11 种\n")),
             chinese.err.constData());
}

// Supplies a main() with a QCoreApplication, so the tests need no display. The moc output is
// included below because a class with Q_OBJECT that is declared in a .cpp file has no header for
// its generated code to include.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
