// The engine against the plain generator of oracle.cpp, byte for byte, in every dialect and both
// mixings: the same output, the same failure number, the same partial output after a failure, and
// with a layout the same characters per colour.

#include "oracle.h"
#include "support.h"

#include <QRandomGenerator>

using namespace Qt::StringLiterals;
using namespace tintwell;
using namespace tintwell::test;

namespace {

// Fills the three fields the tests vary and leaves anything else in LinkAndSize at its default.
// The size stays text, so a row can hand both generators a size that is not a clean number.
LinkAndSize Options(const QString &size, bool link, const QString &target)
{
    LinkAndSize options;
    options.fontSize = size;
    options.link = link;
    options.target = target;
    return options;
}

// Turns one side's result into the line that Compared prints. A run with too few colours is
// reported by that flag alone; otherwise the failure number, the characters per colour and the
// output are shown together.
QString Describe(const oracle::Result &result)
{
    if (result.tooFewColors)
        return u"too few colours"_s;
    // An output that was never set prints as (untouched), while one set to nothing prints as a
    // pair of quotes, so a mismatch between those two states can be read in the message.
    QString text = result.output ? u"\""_s + result.output->left(300) + u"\""_s : u"(untouched)"_s;
    // Only the message is cut at 300 UTF-16 units; Compared looks at the whole strings. When two
    // results print the same first 300 units, the difference lies further on or in the size given
    // here.
    if (result.output && result.output->size() > 300)
        text += u"... (%1 units)"_s.arg(result.output->size());
    return u"failure %1, %2 per colour, %3"_s.arg(result.failure).arg(result.perColor).arg(text);
}

using Kind = PieceTemplate::Kind;

// The prefix and suffix default to empty, so a template that needs neither is written as its parts
// alone.
PieceTemplate Template(const QList<PieceTemplate::Part> &parts, const QString &prefix = {},
                       const QString &suffix = {})
{
    return {parts, prefix, suffix};
}

// A few pieces of the kinds users write: IRC colour codes, an HTML tag, decimal channels around a
// doubled character, and the character alone; and channels in unequal numbers, so that a fit which
// costs one channel's digits as another's writes past its limit.
const QList<PieceTemplate> &Templates()
{
    // Built once, on the first call, and shared by every later one. Disagreement names a template
    // by its position here, so "template 4" is the fifth entry, the blue channel followed by the
    // text; inserting an entry renumbers those after it.
    static const QList<PieceTemplate> templates{
        Template({{Kind::Literal, u"\u0003"_s}, {Kind::Irc, {}}, {Kind::Text, {}}}, {}, u"\u000f"_s),
        Template({{Kind::Literal, u"<b style=\"color:#"_s},
                  {Kind::Hex, {}},
                  {Kind::Literal, u"\">"_s},
                  {Kind::Text, {}},
                  {Kind::Literal, u"</b>"_s}},
                 u"<p>"_s, u"</p>"_s),
        Template({{Kind::Literal, u"("_s},
                  {Kind::Red, {}},
                  {Kind::Literal, u","_s},
                  {Kind::Green, {}},
                  {Kind::Literal, u","_s},
                  {Kind::Blue, {}},
                  {Kind::Literal, u")"_s},
                  {Kind::Text, {}},
                  {Kind::Text, {}},
                  {Kind::HexUpper, {}}}),
        Template({{Kind::Text, {}}}, u"{"_s, u"}"_s),
        Template({{Kind::Blue, {}}, {Kind::Text, {}}}),
        Template(
            {{Kind::Red, {}}, {Kind::Literal, u"."_s}, {Kind::Red, {}}, {Kind::Green, {}}, {Kind::Text, {}}}),
    };
    return templates;
}

// Runs the same inputs through the oracle and then through the engine, and returns an empty string
// when they agree. The oracle's result is the expected side. The name only labels the message, so
// the caller can tell a dialect's run from that of a numbered template.
QString Compared(const QList<Color> &stops, const QString &text, const StyleSwitches &switches,
                 const LinkAndSize &options, Mixing mixing, Dialect dialect, const RunLayout &layout,
                 const ContrastGoal &contrast, const QString &name)
{
    const oracle::Result expected =
        oracle::Run(stops, text, switches, options, mixing, dialect, layout, contrast);
    const oracle::Result actual =
        oracle::EngineRun(stops, text, switches, options, mixing, dialect, layout, contrast);
    // All four fields must match. An unset output does not equal an empty one, so the two sides
    // must also agree on whether a failed run touched the output. The characters per colour matter
    // most under a length limit, where the layout search settles that number itself.
    if (expected.output == actual.output && expected.failure == actual.failure &&
        expected.tooFewColors == actual.tooFewColors && expected.perColor == actual.perColor)
        return {};
    return u"%1/%2:\n  engine %3\n  oracle %4"_s.arg(name, MixingName(mixing), Describe(actual),
                                                     Describe(expected));
}

// Empty when the engine and the oracle agree on every dialect (the template one with each of the
// templates above) and mixing; otherwise the first difference.
QString Disagreement(const QList<Color> &stops, const QString &text, const StyleSwitches &switches,
                     const LinkAndSize &options, RunLayout layout = {}, const ContrastGoal &contrast = {})
{
    for (Mixing mixing : AllMixings) {
        for (Dialect dialect : AllDialects) {
            const QString difference = Compared(stops, text, switches, options, mixing, dialect, layout,
                                                contrast, DialectName(dialect));
            if (!difference.isEmpty())
                return difference;
        }
        for (qsizetype i = 0; i < Templates().size(); ++i) {
            layout.pieceTemplate = Templates()[i];
            const QString difference = Compared(stops, text, switches, options, mixing, Dialect::Template,
                                                layout, contrast, u"template %1"_s.arg(i));
            if (!difference.isEmpty())
                return difference;
        }
    }
    return {};
}

// Even places take a and odd places take b. An odd count therefore begins and ends on a: with 11
// stops, a has six places and b has five, and every one of the ten segments runs between the two
// colours.
QList<Color> Alternating(int count, Color a, Color b)
{
    QList<Color> stops;
    for (int i = 0; i < count; ++i)
        stops << (i % 2 ? b : a);
    return stops;
}

// Builds a layout from the four fields the rows vary. The piece template and the accessible flag
// keep their defaults; Disagreement sets the first and the contrast tests set the second. Rows
// without a length limit leave maxLength at 0.
RunLayout Layout(int perColor, bool merge, qsizetype maxLength = 0, LengthCount count = LengthCount::Chars)
{
    RunLayout layout;
    layout.perColor = perColor;
    layout.merge = merge;
    layout.maxLength = maxLength;
    layout.count = count;
    return layout;
}

} // namespace

// Each test slot reads the rows filled in by the slot of the same name ending in _data, and hands
// them to Disagreement, which runs both generators. The column names and types given to addColumn
// must match the QFETCH lines exactly, or the fetch fails when the test runs. The random tests
// have no rows: they draw their cases from generators with fixed seeds.
class TestOracle : public QObject
{
    Q_OBJECT

private slots:
    void engineMatchesOracle_data()
    {
        QTest::addColumn<QList<Color>>("stops");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("switches");
        QTest::addColumn<QString>("size");
        QTest::addColumn<bool>("link");
        QTest::addColumn<QString>("target");

        const QList<Color> rgb{Red, Green, Blue};
        const QList<Color> redBlue{Red, Blue};
        QTest::newRow("plain ASCII") << rgb << u"ABCD"_s << QString() << u"4"_s << false << QString();
        QTest::newRow("every switch, size and link")
            << rgb << u"Hello, world"_s << u"wbui"_s << u"+2"_s << true << u"page.htm"_s;
        QTest::newRow("Chinese") << redBlue << u"渐变文字生成器为网页写出彩色的一行"_s << u"w"_s << u"4"_s
                                 << false << QString();
        // Six characters as a reader sees them, but 22 UTF-16 units: the family alone takes eight,
        // three surrogate pairs and two joiners. A generator that stepped by unit or by code point
        // would colour the insides of a cluster separately and differ here.
        QTest::newRow("clusters: accents, emoji sequences, flags")
            << rgb << u"e\u0301👨‍👩‍👧👍🏽🇨🇳a\u0308\u0301x"_s << u"wb"_s << u"4"_s
            << false << QString();
        // The link target carries quotes, a tag, a backslash and an ampersand of its own, because
        // it is written in a different place from the text and may need different escaping there.
        QTest::newRow("characters every dialect treats specially")
            << redBlue << u"<>&\"'\\[]#§ \t\n\u001b\u007f"_s << u"wbui"_s << u"4"_s << true
            << u"a\"<b>'\\&x"_s;
        QTest::newRow("lone surrogates")
            << redBlue << QString(u"a"_s + QChar(0xD800) + u"b"_s + QChar(0xDC00)) << QString() << u"4"_s
            << true << QString(QChar(0xDFFF));
        QTest::newRow("link with an empty target") << rgb << u"AB"_s << u"u"_s << u"4"_s << true << QString();
        QTest::newRow("link off, target set") << rgb << u"ABC"_s << u"b"_s << u"4"_s << false << u"x"_s;
        // A leading space, a negative zero, an exponent, a bare fraction, a negative number and a
        // value too large for 64 bits. The row does not say what each should become, only that
        // both sides treat it alike.
        for (const QString &size : {u" 5"_s, u"-0"_s, u"1e3"_s, u".5"_s, u"-9"_s, u"99999999999999999999"_s})
            QTest::addRow("size \"%s\"", qPrintable(size))
                << rgb << u"ABCDE"_s << QString() << size << false << QString();
        // The text has 60 characters, and 59, the number of steps between them, is prime. With
        // three or more stops the inner ones therefore fall between characters in the OKLab
        // mixing, so the rounding of positions is tested as well as the stops.
        for (int n = 2; n <= SlotCount; ++n) {
            QList<Color> stops;
            for (int i = 0; i < n; ++i)
                stops << MakeColor(37 * i, 255 - 23 * i, (91 * i) % 256);
            QTest::addRow("%d stops", n)
                << stops << Repeat(u"ab渐", 20) << u"wi"_s << u"4"_s << false << QString();
        }
        // One stop is below the range of the loop above. The tooFewColors flag is part of the
        // comparison, so both sides must refuse or accept such a run in the same way.
        QTest::newRow("one stop") << QList<Color>{Red} << u"AB"_s << QString() << u"4"_s << false
                                  << QString();
        QTest::newRow("twelve stops")
            << QList<Color>(12, Red) << u"AB"_s << QString() << u"4"_s << false << QString();

        // Lengths around the failures.
        QTest::newRow("empty text") << redBlue << QString() << u"wbui"_s << u"4"_s << true << u"t"_s;
        QTest::newRow("one character, two stops")
            << redBlue << u"X"_s << u"w"_s << u"4"_s << false << QString();
        QTest::newRow("one character, three stops")
            << rgb << u"X"_s << u"w"_s << u"4"_s << false << QString();
        // With fewer characters than stops the two mixings may part ways: tst_oklab.cpp expects
        // OKLab to colour two characters with the first and last stops, however many lie between
        // them. The sRGB result is whatever the oracle gives, failure number included.
        QTest::newRow("two characters, five stops") << QList<Color>{Red, Green, Blue, Red, Green} << u"XY"_s
                                                    << QString() << u"4"_s << false << QString();
        QTest::newRow("509 characters")
            << redBlue << Repeat(u"x", 509) << QString() << u"4"_s << false << QString();
        QTest::newRow("510 characters")
            << redBlue << Repeat(u"x", 510) << QString() << u"4"_s << false << QString();
        QTest::newRow("1000 characters, every option")
            << rgb << Repeat(u"渐x", 500) << u"wbui"_s << u"4"_s << true << u"t"_s;
        // Ten segments share 700 characters, about 70 each. The text is well under 1000
        // characters, so a failure in this row comes from the ramps and not from the length.
        QTest::newRow("700 characters over eleven alternating stops")
            << Alternating(11, Black, MakeColor(0x68, 0, 0)) << Repeat(u"x", 700) << QString() << u"4"_s
            << false << QString();
        // OKLab mixes where a character's linear channel lies within 1e-11 of the value where its
        // 8-bit channel changes: the engine does not trust its fast arithmetic there.
        QTest::newRow("OKLab: red 4e-13 from a channel edge")
            << QList<Color>{0x22BBA4, 0x03623C} << Repeat(u"x", 620) << QString() << u"4"_s << false
            << QString();
        QTest::newRow("OKLab: red 7e-12 from a channel edge")
            << QList<Color>{0x392800, 0x3AF948} << Repeat(u"x", 933) << u"w"_s << u"4"_s << false
            << QString();
        QTest::newRow("OKLab: blue 1e-11 from a channel edge")
            << QList<Color>{0x1849D1, 0x6B16F4} << Repeat(u"渐", 514) << QString() << u"4"_s << false
            << QString();
        const QList<Color> fitting{Red, MakeColor(0, 0, 200), MakeColor(0, 120, 0)};
        // Each row has 1001 characters, one past the limit, but the strings are 1001, 1001, 2002
        // and 2002 UTF-16 units long. The partial output must break off at the same character on
        // both sides, which a limit counted in units would not do.
        for (const QString &character : {u"x"_s, u"渐"_s, u"😀"_s, u"e\u0301"_s})
            QTest::addRow("1001 of \"%s\": partial output", qPrintable(character))
                << fitting << Repeat(character, 1001) << u"wbui"_s << u"4"_s << true << u"t"_s;
        QTest::newRow("1500 characters")
            << redBlue << Repeat(u"x", 1500) << u"w"_s << u"4"_s << false << QString();
    }
    void engineMatchesOracle()
    {
        QFETCH(QList<Color>, stops);
        QFETCH(QString, text);
        QFETCH(QString, switches);
        QFETCH(QString, size);
        QFETCH(bool, link);
        QFETCH(QString, target);
        const QString difference = Disagreement(stops, text, Switches(switches), Options(size, link, target));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // Characters per colour, merged pieces and length limits, in every dialect and every mixing.
    void layouts_matchOracle_data()
    {
        QTest::addColumn<QList<Color>>("stops");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("switches");
        QTest::addColumn<RunLayout>("layout");

        const QList<Color> rgb{Red, Green, Blue};
        const QList<Color> redBlue{Red, Blue};
        const QString seven = u"ABCDEFG"_s;
        const QString clusters = u"e\u0301👨‍👩‍👧👍🏽🇨🇳a\u0308x渐"_s;
        const QString special = u"<>&\"'\\[]#§ \t\n\u001b\u007f"_s;
        // Two, three and four UTF-8 bytes, a pair, a cluster of three code points, a lone surrogate.
        const QString counted = u"aé渐😀e\u0301\u0308b"_s + QChar(0xDC00) + u"文字👍🏽z"_s;

        // Both texts have seven characters, which neither 2 nor 3 divides: K=2 needs four colours
        // and K=3 needs three, and in each case one character is left over for a short last group.
        for (int perColor : {1, 2, 3}) {
            for (bool merge : {false, true}) {
                QTest::addRow("K=%d%s", perColor, merge ? ", merged" : "")
                    << rgb << seven << u"bui"_s << Layout(perColor, merge);
                QTest::addRow("K=%d%s, clusters, wave", perColor, merge ? ", merged" : "")
                    << redBlue << clusters << u"wb"_s << Layout(perColor, merge);
            }
        }
        QTest::newRow("K=2, merged, every switch, characters every dialect treats specially")
            << redBlue << special << u"wbui"_s << Layout(2, true);
        QTest::newRow("K=2, merged, no switch, characters every dialect treats specially")
            << rgb << special << QString() << Layout(2, true);
        QTest::newRow("K=2, merged, lone surrogates")
            << redBlue << QString(u"a"_s + QChar(0xD800) + QChar(0xD800) + u"b"_s + QChar(0xDC00)) << u"u"_s
            << Layout(2, true);
        // In this row and the next two the seven characters make a single group, since 7/7, 7/10
        // and 7/1,000,000 all round up to 1. The last K is itself far past 1000, to show that a
        // large K is not mistaken for a long text.
        QTest::newRow("K as long as the text") << rgb << seven << u"b"_s << Layout(7, true);
        QTest::newRow("K longer than the text") << rgb << seven << u"b"_s << Layout(10, false);
        QTest::newRow("K far past the limit of characters")
            << rgb << seven << QString() << Layout(1'000'000, true);
        QTest::newRow("merged, one colour throughout")
            << QList<Color>{Red, Red} << Repeat(u"ab", 30) << u"i"_s << Layout(1, true);
        // Across 40 characters red falls by 5 and green rises by 3, so there are few distinct
        // colours to go round and many neighbours share one. Merging has long stretches to join,
        // next to places where a single channel changes.
        QTest::newRow("merged, sRGB ramps that fill the tail")
            << QList<Color>{Red, MakeColor(250, 3, 0)} << Repeat(u"x", 40) << QString() << Layout(1, true);
        QTest::newRow("K=4, two characters, five stops")
            << QList<Color>{Red, Green, Blue, Red, Green} << u"XY"_s << QString() << Layout(4, true);
        QTest::newRow("K=2, empty text") << redBlue << QString() << u"b"_s << Layout(2, true);
        QTest::newRow("K=5, one character") << rgb << u"X"_s << u"w"_s << Layout(5, false);
        // From here the number of characters and the number of colours pass 1000 separately. 1001
        // characters at K=2 need only 501 colours, 3000 at K=3 need exactly 1000, and 3001 at K=3
        // need 1001.
        QTest::newRow("K=2, 1001 characters: partial")
            << rgb << Repeat(u"渐x", 500) + u"y"_s << u"wbui"_s << Layout(2, false);
        QTest::newRow("K=2, 1500 characters, merged: partial")
            << redBlue << Repeat(u"x", 1500) << u"bui"_s << Layout(2, true);
        QTest::newRow("K=3, 3000 characters: 1000 units, partial")
            << rgb << Repeat(u"x", 3000) << QString() << Layout(3, true);
        QTest::newRow("K=3, 3001 characters: 1001 units")
            << rgb << Repeat(u"x", 3001) << QString() << Layout(3, false);
        QTest::newRow("K=2, 700 characters over eleven alternating stops")
            << Alternating(11, Black, MakeColor(0x68, 0, 0)) << Repeat(u"x", 700) << QString()
            << Layout(2, true);

        // Limits: the same text under each count, from roomy to too tight for any K.
        for (LengthCount count : {LengthCount::Chars, LengthCount::Utf16, LengthCount::Bytes}) {
            // Eight limits under three counts give 24 rows over one text. The counts really differ
            // on it: the thumbs-up with its skin tone is 4 UTF-16 units but 8 UTF-8 bytes, so the
            // same limit can lead to a different K.
            for (qsizetype limit : {1000, 300, 160, 110, 90, 60, 40, 20}) {
                QTest::addRow("limit %lld %s", qlonglong(limit), qPrintable(LengthCountName(count)))
                    << rgb << counted << u"bu"_s << Layout(1, false, limit, count);
            }
        }
        QTest::newRow("limit, wave") << rgb << Repeat(u"ab", 10) << u"wb"_s << Layout(1, false, 200);
        // The reported characters per colour are compared too, so this row would show a K of 5
        // being passed through from the layout on one side only.
        QTest::newRow("limit: K and merging given are ignored")
            << rgb << seven << QString() << Layout(5, false, 100000);
        QTest::newRow("limit just met") << redBlue << u"AB"_s << QString() << Layout(1, false, 18);
        QTest::newRow("limit, one character") << redBlue << u"X"_s << QString() << Layout(1, true, 5);
        QTest::newRow("limit, empty text") << redBlue << QString() << u"b"_s << Layout(1, true, 100);
        QTest::newRow("limit, two characters, five stops: sRGB never completes")
            << QList<Color>{Red, Green, Blue, Red, Green} << u"XY"_s << QString() << Layout(3, false, 30);
        QTest::newRow("limit, eleven stops, K=1 overflows the ramps")
            << Alternating(11, Black, MakeColor(0x68, 0, 0)) << Repeat(u"x", 700) << QString()
            << Layout(1, false, 5000, LengthCount::Bytes);
        QTest::newRow("limit, 1000 characters, fits at a large K")
            << rgb << Repeat(u"x", 1000) << u"b"_s << Layout(1, false, 2500);
        // No K can succeed here: whatever the colour codes cost, the output must still hold the
        // 1000 characters themselves, one more than the limit of 999. The search has to give up in
        // the same way on both sides.
        QTest::newRow("limit, 1000 characters, shorter than the text")
            << redBlue << Repeat(u"x", 1000) << QString() << Layout(1, false, 999);
        QTest::newRow("limit, 1001 characters")
            << rgb << Repeat(u"x", 1001) << u"bui"_s << Layout(2, false, 100000);
        QTest::newRow("limit, 1001 characters, red to blue")
            << redBlue << Repeat(u"渐", 1001) << QString() << Layout(1, true, 10, LengthCount::Utf16);
    }
    void layouts_matchOracle()
    {
        QFETCH(QList<Color>, stops);
        QFETCH(QString, text);
        QFETCH(QString, switches);
        QFETCH(RunLayout, layout);
        // Every layout row gets a signed size and a link whose target holds an apostrophe, a
        // backslash and a double quote, so link wrapping and its escaping are tested along with
        // grouping, merging and limits.
        const QString difference =
            Disagreement(stops, text, Switches(switches), Options(u"+1"_s, true, u"a'b\\\"c"_s), layout);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // A least contrast against a background, with the accessible html, through the layouts.
    void contrast_matchesOracle_data()
    {
        QTest::addColumn<QList<Color>>("stops");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("switches");
        QTest::addColumn<RunLayout>("layout");
        QTest::addColumn<ContrastGoal>("goal");

        const Color white = MakeColor(255, 255, 255);
        const Color grey = MakeColor(0x77, 0x77, 0x77);
        const Color navy = MakeColor(0, 0, 0x80);
        const QList<Color> pale{MakeColor(0xFF, 0xD7, 0), MakeColor(0, 0xFF, 0xFF), white,
                                MakeColor(0xFF, 0x69, 0xB4)};
        const QList<Color> dark{Black, MakeColor(0x80, 0, 0), navy, MakeColor(0x2F, 0x4F, 0x4F)};
        const QString text = u"Contrast 渐变 <&\"> é👍🏽"_s;

        QTest::newRow("pale stops on white, 4.5")
            << pale << text << u"bu"_s << Layout(1, false) << ContrastGoal{white, 4.5};
        QTest::newRow("dark stops on black, 7, K=2 merged, wave")
            << dark << text << u"wi"_s << Layout(2, true) << ContrastGoal{Black, 7};
        // Eight stops are spread over 40 characters. At K=3 that makes 14 colours, the last for a
        // single character, so the contrast goal is applied to colours shared by a group.
        QTest::newRow("mid grey, lifted both ways, K=3")
            << (pale + dark) << Repeat(u"ab", 20) << QString() << Layout(3, false) << ContrastGoal{grey, 4.6};
        QTest::newRow("navy, 3, limit in bytes")
            << pale + dark << text << u"b"_s << Layout(1, false, 600, LengthCount::Bytes)
            << ContrastGoal{navy, 3};
        // Two light greys on white both have to darken to reach 4.5. Once they arrive at the same
        // colour, neighbours that differed before can merge, which changes the length the limit of
        // 120 is measured against.
        QTest::newRow("greys that lift to one colour, merged and fitted")
            << QList<Color>{white, MakeColor(0xEE, 0xEE, 0xEE)} << Repeat(u"x", 40) << QString()
            << Layout(1, false, 120) << ContrastGoal{white, 4.5};
        QTest::newRow("1001 characters: the pieces written are lifted")
            << pale << Repeat(u"x", 1001) << u"b"_s << Layout(1, false) << ContrastGoal{white, 4.5};
        // By the WCAG contrast ratio, white on this grey reaches about 4.48 and black about 4.69.
        // The 4.6 asked of the same grey earlier is therefore just within reach, while 5 is beyond
        // every colour.
        QTest::newRow("out of reach: nothing written")
            << pale << text << QString() << Layout(1, false) << ContrastGoal{grey, 5};
        // 22 is above the largest WCAG ratio, 21 for black on white, so no background could make
        // this goal reachable. The limit of 50 is there to see that both sides settle the two
        // reasons to fail in the same order.
        QTest::newRow("above 21") << pale << text << QString() << Layout(1, true, 50)
                                  << ContrastGoal{white, 22};
        // 1 is the ratio of a colour with itself, the lowest there is, so every stop meets it
        // already.
        QTest::newRow("1 lifts nothing")
            << pale << text << QString() << Layout(1, false) << ContrastGoal{white, 1};
        QTest::newRow("no minimum, accessible html alone")
            << pale << text << u"wbui"_s << Layout(2, true) << ContrastGoal{};
    }
    void contrast_matchesOracle()
    {
        QFETCH(QList<Color>, stops);
        QFETCH(QString, text);
        QFETCH(QString, switches);
        QFETCH(RunLayout, layout);
        QFETCH(ContrastGoal, goal);
        layout.accessible = true; // html only; every other dialect must write as without
        const QString difference = Disagreement(stops, text, Switches(switches),
                                                Options(u"+1"_s, true, u"a'b\\\"c"_s), layout, goal);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // Random goals over random runs and layouts, the same every time.
    void randomContrast_matchesOracle()
    {
        const QStringList alphabet{u"a"_s, u"Z"_s, u" "_s, u"<"_s, u"&"_s, u"\""_s, u"渐"_s, u"😀"_s, u"é"_s};
        // The fixed seed makes the draws repeat from run to run. Each case depends on all the
        // draws before it, so adding, removing or moving one changes every later round, and a
        // round number from an old message no longer finds the same case.
        QRandomGenerator random(7071);
        for (int round = 0; round < 120; ++round) {
            QList<Color> stops;
            for (int i = random.bounded(2, 6); i > 0; --i)
                stops << Color(random.bounded(0x1000000));
            const int length = random.bounded(1, 25);
            QString text;
            for (int i = 0; i < length; ++i)
                text += alphabet[random.bounded(alphabet.size())];
            StyleSwitches switches;
            switches.wave = random.bounded(2);
            switches.bold = random.bounded(2);
            RunLayout layout = Layout(random.bounded(1, 4), random.bounded(2));
            layout.accessible = random.bounded(2);
            // About one round in three has a limit, drawn from 1 up to just under 40 units per
            // character plus 60: for ten characters, 1 to 459. That spreads the limits from
            // hopeless to roomy.
            if (random.bounded(3) == 0)
                layout.maxLength = random.bounded(1, 40 * length + 60);
            // The upper bound of bounded is exclusive, so the background is any 24-bit colour and
            // the ratio runs from 1 to just under 9. Against middling backgrounds the higher goals
            // cannot be met, so failures are drawn as well as lifted colours.
            const ContrastGoal goal{Color(random.bounded(0x1000000)), 1 + random.bounded(8.0)};
            const QString difference = Disagreement(
                stops, text, switches, Options(u"4"_s, random.bounded(2), u"t'<"_s), layout, goal);
            QVERIFY2(difference.isEmpty(), qPrintable(u"round %1: %2"_s.arg(round).arg(difference)));
        }
    }

    // Random layouts over random runs, the same every time: K from 1 to a little past the text,
    // merging, and limits in each count around the lengths the text's runs give.
    void randomLayouts_matchOracle()
    {
        // No entry begins with a low surrogate, so the lone 0xD800 stays unpaired whatever is
        // drawn after it.
        const QStringList alphabet{
            u"a"_s,  u"Z"_s, u" "_s,       u"<"_s,        u"&"_s, u"\""_s,     u"\\"_s,
            u"渐"_s, u"😀"_s, u"e\u0301"_s, u"👍🏽"_s, u"§"_s, u"\u001b"_s, QString(QChar(0xD800))};
        QRandomGenerator random(515);
        for (int round = 0; round < 300; ++round) {
            QList<Color> stops;
            for (int i = random.bounded(2, 12); i > 0; --i)
                stops << Color(random.bounded(0x1000000));
            // Every twentieth round, 15 of the 300, takes 990 to 1009 characters and so falls on
            // either side of the 1000 limit. The others take 0 to 29, empty text included, which
            // keeps the test quick.
            const int length = round % 20 == 0 ? random.bounded(990, 1010) : random.bounded(0, 30);
            QString text;
            for (int i = 0; i < length; ++i)
                text += alphabet[random.bounded(alphabet.size())];
            StyleSwitches switches;
            switches.wave = random.bounded(2);
            switches.bold = random.bounded(2);
            switches.italic = random.bounded(2);
            switches.underline = random.bounded(2);
            const LinkAndSize options = Options(u"4"_s, random.bounded(2), u"t'<"_s);
            // K runs from 1 to two more than the length. The added 3 also keeps the range valid
            // for an empty text, where K is 1 or 2.
            RunLayout layout = Layout(random.bounded(1, length + 3), random.bounded(2));
            if (random.bounded(3) == 0) {
                // Long texts get limits that make the search stop early.
                layout.maxLength =
                    length > 100 ? random.bounded(20000, 60000) : random.bounded(1, 40 * length + 60);
                // The cast relies on the three counts being numbered 0 to 2. A count added to the
                // enumeration would not be drawn until this bound grows with it.
                layout.count = LengthCount(random.bounded(3));
            }
            const QString difference = Disagreement(stops, text, switches, options, layout);
            QVERIFY2(difference.isEmpty(), qPrintable(u"round %1: %2"_s.arg(round).arg(difference)));
        }
    }

    // The window's run, on the colours of its chosen slots, writes what the oracle writes.
    void windowRun_matchesOracle()
    {
        // Calls Build directly and leaves out the dialect, layout and contrast, and the oracle is
        // called the same way. The defaults of the two signatures must therefore agree, which the
        // other tests do not show because they pass every argument.
        const QList<Color> stops{Red, MakeColor(10, 20, 30), Blue};
        for (Mixing mixing : AllMixings) {
            FadeEngine engine;
            QString output;
            QCOMPARE(engine.Build(stops, u"abcdef"_s, Switches(u"wb"), {}, output, mixing),
                     RunOutcome::Completed);
            QCOMPARE(output, oracle::Run(stops, u"abcdef"_s, Switches(u"wb"), {}, mixing).output);
        }
    }

    // Random runs, the same every time: random stops, texts drawn from characters that each
    // dialect treats differently, random switches and options, lengths mostly short and sometimes
    // near the limits.
    void randomRuns_matchOracle()
    {
        const QStringList alphabet{u"a"_s,  u"Z"_s,  u" "_s,       u"<"_s,        u"&"_s,      u"\""_s,
                                   u"'"_s,  u"\\"_s, u"["_s,       u"\t"_s,       u"\u001b"_s, u"渐"_s,
                                   u"。"_s, u"😀"_s,  u"e\u0301"_s, u"👍🏽"_s, u"🇨🇳"_s};
        const QStringList sizes{u"4"_s, u"+2"_s, u"-1"_s, u" 7"_s, u"1.5"_s, u".5"_s};
        QRandomGenerator random(20240611);
        for (int round = 0; round < 200; ++round) {
            QList<Color> stops;
            // From 1 to 12 stops, so single-stop runs turn up among the ordinary ones and the
            // refusal is tested with random text and options too.
            const int n = random.bounded(1, 13);
            for (int i = 0; i < n; ++i)
                stops << Color(random.bounded(0x1000000));
            const int lengths[] = {random.bounded(0, 12), random.bounded(0, 120), random.bounded(990, 1010)};
            // Two rounds in three use the first length, 0 to 11 characters. The rest are split
            // evenly between the middle range, up to 119, and the one around the limit, 990 to
            // 1009.
            const int length = lengths[random.bounded(3) == 0 ? random.bounded(1, 3) : 0];
            QString text;
            for (int i = 0; i < length; ++i)
                text += alphabet[random.bounded(alphabet.size())];
            StyleSwitches switches;
            switches.wave = random.bounded(2);
            switches.bold = random.bounded(2);
            switches.italic = random.bounded(2);
            switches.underline = random.bounded(2);
            // The link target is one entry of the same alphabet, so quotes, backslashes, control
            // characters and clusters reach the target as well as the text.
            const LinkAndSize options = Options(sizes[random.bounded(sizes.size())], random.bounded(2),
                                                alphabet[random.bounded(alphabet.size())]);
            const QString difference = Disagreement(stops, text, switches, options);
            QVERIFY2(difference.isEmpty(), qPrintable(u"round %1: %2"_s.arg(round).arg(difference)));
        }
    }
};

// This main creates no application object, so neither the engine nor the oracle may come to depend
// on one while these tests run.
QTEST_APPLESS_MAIN(TestOracle)
#include "tst_oracle.moc"
