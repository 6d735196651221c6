/*
 * Checks the conversions between a packed colour and its text: the six-digit code with blue first,
 * single hex pairs, the "#RRGGBB" form with red first, CSS names and free colour text. Most tests
 * are tables, where a slot ending in _data lists inputs with expected results and the slot of the
 * same name runs once per row. The later tests chain conversions, so a colour written as text must
 * read back unchanged, and compare the name table with the toolkit's list and the shell completion
 * script. Readers of whole colours signal bad text with an empty optional, while the pair
 * functions throw a Failure.
 */
#include "colorcode.h"
#include "colortext.h"
#include "failure.h"

#include <QColor>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tintwell;

// Qt Test finds the tests through the private slots, so a new test has to be declared there, and
// its table slot must carry the same name plus _data. The column names given in a table must match
// the QFETCH names and types in its test.
class TestColorCode : public QObject
{
    Q_OBJECT

private slots:
    // A packed colour holds red in its lowest byte, green in the next and blue above that. So
    // 12613632, which is 0xC07800, has blue C0, green 78 and red 00, and its code reads the same
    // as the number in hex.
    void colorCode_data()
    {
        QTest::addColumn<Color>("color");
        QTest::addColumn<QString>("code");
        QTest::newRow("black") << Color(0) << u"000000"_s;
        QTest::newRow("pure red is the last pair") << Color(255) << u"0000FF"_s;
        QTest::newRow("pure green") << Color(65280) << u"00FF00"_s;
        QTest::newRow("pure blue is the first pair") << Color(16711680) << u"FF0000"_s;
        QTest::newRow("mixed") << Color(12613632) << u"C07800"_s;
        QTest::newRow("blue first") << Color(14215408) << u"D8E8F0"_s;
        // Small numbers must be padded with zeros on the left: without them 5 would give a single
        // digit, and cutting the code into pairs by position would fail.
        QTest::newRow("one digit filled") << Color(5) << u"000005"_s;
        QTest::newRow("three digits filled") << Color(3840) << u"000F00"_s;
        QTest::newRow("white") << Color(16777215) << u"FFFFFF"_s;
        // The top byte is no part of the colour: 0xFF0000FF must give the same six digits as plain
        // red, not eight.
        QTest::newRow("bits above the colour ignored") << Color(0xFF0000FFu) << u"0000FF"_s;
    }
    void colorCode()
    {
        QFETCH(Color, color);
        QFETCH(QString, code);
        QCOMPARE(ColorCode(color), code);
    }

    // Both letter cases are accepted, even mixed within one pair, and the first digit weighs
    // sixteen: "A0" is 10 * 16 + 0 = 160, while "0A" is 10.
    void hexPairValue_data()
    {
        QTest::addColumn<QString>("pair");
        QTest::addColumn<int>("value");
        QTest::newRow("FF") << u"FF"_s << 255;
        QTest::newRow("ff") << u"ff"_s << 255;
        QTest::newRow("fF") << u"fF"_s << 255;
        QTest::newRow("0A") << u"0A"_s << 10;
        QTest::newRow("A0") << u"A0"_s << 160;
        QTest::newRow("00") << u"00"_s << 0;
        QTest::newRow("7f") << u"7f"_s << 127;
    }
    void hexPairValue()
    {
        QFETCH(QString, pair);
        QFETCH(int, value);
        QCOMPARE(HexPairValue(pair), value);
    }

    // A general number parser such as QString::toInt would take " 1", "-1" or a lone "F", so these
    // rows pin down the stricter rule: exactly two characters, both ASCII hex digits. The
    // full-width row guards against a test for Unicode digits in general.
    void hexPairValue_badPair_isNotANumber_data()
    {
        QTest::addColumn<QString>("pair");
        QTest::newRow("letter past f") << u"0G"_s;
        QTest::newRow("first character bad") << u"g0"_s;
        QTest::newRow("blank") << u" 1"_s;
        QTest::newRow("sign") << u"-1"_s;
        QTest::newRow("full-width digits") << u"１２"_s;
        QTest::newRow("one character") << u"F"_s;
        QTest::newRow("three characters") << u"FFF"_s;
        QTest::newRow("empty") << QString();
    }
    void hexPairValue_badPair_isNotANumber()
    {
        QFETCH(QString, pair);
        // QFAIL records the failure and leaves the slot, so a call that returns normally cannot
        // pass unnoticed.
        try {
            HexPairValue(pair);
            QFAIL("no failure");
        } catch (const Failure &failure) {
            QCOMPARE(failure.number, FailureNumber::NotANumber);
            QVERIFY(!failure.description.isEmpty());
        }
    }

    // Values below 16 keep their leading zero and letters come out as capitals, so 10 gives "0A".
    void hexPair_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("pair");
        QTest::newRow("0") << 0 << u"00"_s;
        QTest::newRow("10") << 10 << u"0A"_s;
        QTest::newRow("128") << 128 << u"80"_s;
        QTest::newRow("255") << 255 << u"FF"_s;
    }
    void hexPair()
    {
        QFETCH(int, value);
        QFETCH(QString, pair);
        QCOMPARE(HexPair(value), pair);
    }

    // The values sit just outside both ends of 0 to 255, plus 4096, whose low byte is zero:
    // cutting it down to a byte would give a plausible "00" instead of a failure.
    void hexPair_outOfRange_isOutOfRange()
    {
        for (int value : {-1, 256, 4096}) {
            try {
                HexPair(value);
                QFAIL("no failure");
            } catch (const Failure &failure) {
                QCOMPARE(failure.number, FailureNumber::OutOfRange);
            }
        }
    }

    // Splitting a code into its pairs and reading them gives back the channels, for every value
    // of every channel and a spread of mixed colours.
    void splitCode_givesBackChannels()
    {
        // A failing QCOMPARE returns only from this lambda, not from the test. The loops below
        // therefore ask currentTestFailed() themselves, to stop at the first bad colour instead of
        // reporting many.
        const auto check = [](Color color) {
            const QString code = ColorCode(color);
            QCOMPARE(code.size(), 6);
            QCOMPARE(HexPairValue(QStringView(code).sliced(0, 2)), BlueOf(color));
            QCOMPARE(HexPairValue(QStringView(code).sliced(2, 2)), GreenOf(color));
            QCOMPARE(HexPairValue(QStringView(code).sliced(4, 2)), RedOf(color));
            // The single-pair writer must agree with the full code, digit for digit, on the last
            // pair, which is red.
            QCOMPARE(HexPair(RedOf(color)), code.sliced(4, 2));
        };
        for (int v = 0; v < 256; ++v) {
            check(MakeColor(v, 0, 0));
            check(MakeColor(0, v, 0));
            check(MakeColor(0, 0, v));
            if (QTest::currentTestFailed())
                return;
        }
        // Each step adds 7 to red, 3 to green and 1 to blue, with carries, so the channels vary
        // together. The sweep visits 254 colours, from 0 to 253 * 0x010307, and ends before
        // passing 0xFFFFFF.
        for (Color color = 0; color <= 0xFFFFFF && !QTest::currentTestFailed(); color += 0x010307)
            check(color);
    }

    // The table of CSS's colour names holds the toolkit's SVG names with their colours, and
    // rebeccapurple, which the toolkit's table is older than; each is found in any case.
    void cssColorNames_areTheToolkitsAndRebeccapurple()
    {
        const std::span<const NamedColor> names = CssColorNames();
        // The count is the toolkit's 147 names without "transparent", which has no place in a
        // table of opaque colours, plus rebeccapurple.
        QCOMPARE(names.size(), std::size_t(148));
        QStringList toolkit = QColor::colorNames();
        toolkit.removeOne(u"transparent"_s);
        toolkit << u"rebeccapurple"_s;
        // The appended name stands last until this sort moves it into place. Only the expected
        // list is sorted: the table is compared in its own order, so an entry out of sequence
        // fails.
        toolkit.sort();
        QStringList ours;
        for (const NamedColor &named : names)
            ours << QString::fromUtf16(named.name);
        QCOMPARE(ours, toolkit); // alphabetical, as the lookup needs
        for (const NamedColor &named : names) {
            const QString name = QString::fromUtf16(named.name);
            const QColor expected =
                name == u"rebeccapurple"_s ? QColor(0x66, 0x33, 0x99) : QColor::fromString(name);
            // The expected colour is rebuilt from separate channels, so a table entry with red and
            // blue swapped is caught.
            QCOMPARE(ColorCode(named.color),
                     ColorCode(MakeColor(expected.red(), expected.green(), expected.blue())));
            QCOMPARE(CssColorByName(name.toUpper()), std::optional(named.color));
        }
    }

    // The command line's completion offers the same names, from a copy the shell can read.
    void cssColorNames_areTheCompletionsOffered()
    {
        // The path starts from the test's source directory, so the source tree must be present
        // when the test runs, and moving the script or this test means changing the path.
        QFile script(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../../packaging/completion/tintwell-cli"));
        QVERIFY(script.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString text = QString::fromUtf8(script.readAll());
        // The searched text includes the opening quote, so the list begins right after the match
        // and runs to the next single quote. Renaming the variable in the script or changing its
        // quoting breaks this test.
        const QString list = u"_tintwell_cli_colours='"_s;
        const qsizetype from = text.indexOf(list);
        QVERIFY(from >= 0);
        const qsizetype start = from + list.size(), end = text.indexOf(u'\'', start);
        // Splitting on runs of whitespace lets the script wrap its list over several lines, and
        // skipping empty parts ignores breaks next to the quotes. Order still counts in the
        // comparison below.
        const QStringList offered =
            text.sliced(start, end - start).split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
        QStringList ours;
        for (const NamedColor &named : CssColorNames())
            ours << QString::fromUtf16(named.name);
        QCOMPARE(offered, ours);
    }

    // People write red first, while the expected code has blue first, so "#FF8000" becomes
    // "0080FF". In the short form each digit is doubled: "#f80" means FF, 88, 00 and gives
    // "0088FF". The short form needs its '#', the long one does not.
    void readColorText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code"); // empty: not read
        QTest::newRow("#RRGGBB, red first") << u"#FF8000"_s << u"0080FF"_s;
        QTest::newRow("RRGGBB, small letters") << u"ff8000"_s << u"0080FF"_s;
        QTest::newRow("#RGB") << u"#f80"_s << u"0088FF"_s;
        QTest::newRow("rgb() with blanks") << u"RGB( 255 ,128,0 )"_s << u"0080FF"_s;
        QTest::newRow("a name in any case") << u"LightCoral"_s << u"8080F0"_s;
        QTest::newRow("grey and gray") << u"darkslategrey"_s << u"4F4F2F"_s;
        QTest::newRow("the newest name") << u"rebeccapurple"_s << u"993366"_s;
        QTest::newRow("RGB without '#'") << u"f80"_s << QString();
        QTest::newRow("four digits") << u"#ff80"_s << QString();
        QTest::newRow("seven digits") << u"ff80001"_s << QString();
        QTest::newRow("a channel past 255") << u"rgb(256,0,0)"_s << QString();
        QTest::newRow("two channels") << u"rgb(1,2)"_s << QString();
        QTest::newRow("a signed channel") << u"rgb(+1,2,3)"_s << QString();
        QTest::newRow("transparent is no colour") << u"transparent"_s << QString();
        QTest::newRow("a name in two words") << u"light coral"_s << QString();
        QTest::newRow("a name after '#'") << u"#red"_s << QString();
        QTest::newRow("blanks around") << u" red"_s << QString();
        QTest::newRow("longer than any name") << u"lightgoldenrodyellowish"_s << QString();
        QTest::newRow("nothing") << QString() << QString();
    }
    void readColorText()
    {
        QFETCH(QString, text);
        QFETCH(QString, code);
        const std::optional<Color> color = ReadColorText(text);
        // A colour that was read gives six digits, so an empty string can only mean a refusal, and
        // one comparison covers both outcomes.
        QCOMPARE(color ? ColorCode(*color) : QString(), code);
    }

    // Every name the command line takes is read as the table's colour in any case, and the hex the
    // program writes for that colour reads back as the same colour, strictly and as colour text.
    void everyCssName_readsBackThroughHex_data()
    {
        // The rows come from the table itself, so a name added there is tested without a change
        // here, and a failure report shows the name as its row.
        QTest::addColumn<QString>("name");
        QTest::addColumn<Color>("color");
        for (const NamedColor &named : CssColorNames())
            QTest::newRow(qPrintable(QString::fromUtf16(named.name)))
                << QString::fromUtf16(named.name) << named.color;
    }
    void everyCssName_readsBackThroughHex()
    {
        QFETCH(QString, name);
        QFETCH(Color, color);
        QCOMPARE(ReadColorText(name), std::optional(color));
        QCOMPARE(ReadColorText(name.toUpper()), std::optional(color));
        const QString hex = HexColor(color);
        QCOMPARE(hex, u'#' + HexColorDigits(color));
        QCOMPARE(ReadHexColor(hex), std::optional(color));
        QCOMPARE(ReadColorText(hex), std::optional(color));
        // Colour text may drop the '#' and use small letters; the strict reader takes small
        // letters too but insists on the '#'.
        QCOMPARE(ReadColorText(hex.sliced(1).toLower()), std::optional(color));
    }

    // The program's own stored form is read strictly: "#RRGGBB" and nothing else, so that a
    // damaged file or setting is noticed rather than read as some other colour.
    void readHexColor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written"); // empty: not read
        QTest::newRow("capitals, red first") << u"#FF8000"_s << u"#FF8000"_s;
        QTest::newRow("small letters") << u"#ff8000"_s << u"#FF8000"_s;
        QTest::newRow("black") << u"#000000"_s << u"#000000"_s;
        QTest::newRow("no '#'") << u"FF8000"_s << QString();
        QTest::newRow("#RGB") << u"#f80"_s << QString();
        QTest::newRow("five digits") << u"#FF800"_s << QString();
        QTest::newRow("seven digits") << u"#FF80000"_s << QString();
        QTest::newRow("not a digit") << u"#FF80G0"_s << QString();
        QTest::newRow("blank after") << u"#FF8000 "_s << QString();
        QTest::newRow("a name") << u"red"_s << QString();
        QTest::newRow("only '#'") << u"#"_s << QString();
    }
    // The result is written out again before comparing, which shows that small letters are
    // accepted on reading but come back as capitals: "#ff8000" returns as "#FF8000".
    void readHexColor()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        const std::optional<Color> color = ReadHexColor(text);
        QCOMPARE(color ? HexColor(*color) : QString(), written);
    }
};

// This main creates no application object, which suffices because the tests use no event loop or
// windows. The include after it brings in the meta-object code that a Q_OBJECT class defined in a
// .cpp file needs.
QTEST_APPLESS_MAIN(TestColorCode)
#include "tst_colorcode.moc"
