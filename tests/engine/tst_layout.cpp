// Fitting a run to the field it goes into: characters per colour, merged pieces, a length limit,
// and the compact and user-made formats, each exactly as written.

#include "support.h"

using namespace Qt::StringLiterals;
using namespace tintwell;
using namespace tintwell::test;

namespace {

// Every ansi sequence opens with this character. It stays outside the literals so that the rows
// show the readable rest of each code.
const QString Esc(QChar(0x1B));

// std::get throws when ParseTemplate returns a TemplateError, so pass only pieces known to parse.
// templates() checks the variant itself so that it can report the reason.
PieceTemplate Parsed(QStringView piece, QStringView prefix = {}, QStringView suffix = {})
{
    return std::get<PieceTemplate>(ParseTemplate(piece, prefix, suffix));
}

// What one run leaves behind, whether it completed or threw. A failure of 0 means that Build threw
// nothing.
struct Run
{
    QString output;
    int failure = 0;
    QString reason;
    int perColor = 0;
};

// Each call makes its own engine, so no ramps or K carry over from one run to the next. A Failure
// becomes plain values, which lets tests compare failing and completed runs alike.
Run Fade(const QList<Color> &stops, const QString &text, Dialect dialect, const RunLayout &layout,
         const StyleSwitches &switches = {}, Mixing mixing = Mixing::Srgb)
{
    FadeEngine engine;
    Run run;
    try {
        // Build writes into run.output by reference, so whatever it wrote before throwing is still
        // there to check. The empty braces leave link and size at their defaults, and the size 4
        // in the expected strings comes from there.
        engine.Build(stops, text, switches, {}, run.output, mixing, dialect, layout);
    } catch (const Failure &failure) {
        run.failure = failure.number;
        run.reason = failure.description;
    }
    // Read after the catch, so a failing run also records the K the engine reports.
    run.perColor = engine.PerColor();
    return run;
}

// Sets no maximum length, so the engine takes K as given instead of searching for one.
RunLayout Layout(int perColor, bool merge)
{
    RunLayout layout;
    layout.perColor = perColor;
    layout.merge = merge;
    return layout;
}

// Leaves K and merging at their defaults: under a limit the engine chooses K itself. limit() shows
// that the result equals a merged run at that K.
RunLayout Limit(qsizetype maxLength, LengthCount count = LengthCount::Chars)
{
    RunLayout layout;
    layout.maxLength = maxLength;
    layout.count = count;
    return layout;
}

} // namespace

// The macro specialises a template in Qt's own namespace, so it has to stand at global scope with
// the type's name fully qualified.
Q_DECLARE_METATYPE(tintwell::Dialect)

class TestLayout : public QObject
{
    Q_OBJECT

private slots:
    // "ABCD" from red to blue: four units are FF0000 BF0040 7F0080 3F00C0, two are FF0000
    // 7F0080, one is FF0000. The size is "4", which html and bbcode read as large.
    void perColorAndMerging_data()
    {
        // Each row must stream its values in the order of these columns, and QFETCH must name the
        // same type, or Qt Test aborts the run.
        QTest::addColumn<Dialect>("dialect");
        QTest::addColumn<int>("perColor");
        QTest::addColumn<bool>("merge");
        QTest::addColumn<QString>("switches");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The text comes last so that most rows can leave it at "ABCD". The body still streams it
        // before the expected string, as the column order demands.
        const auto row = [](const char *name, Dialect dialect, int k, bool merge, const char16_t *switches,
                            const QString &expected, const QString &text = u"ABCD"_s) {
            QTest::newRow(name) << dialect << k << merge << QString::fromUtf16(switches) << text << expected;
        };
        using D = Dialect;
        row("font K=1 merged: nothing shares a colour", D::Font, 1, true, u"",
            u"<font color=FF0000 size=4>A<font color=BF0040>B<font color=7F0080>C<font color=3F00C0>D"_s);
        // Four characters at K=2 make two units, so A and B share FF0000, and C and D share
        // 7F0080. Without merging, each character still gets its own tag, repeating the colour.
        row("font K=2", D::Font, 2, false, u"b",
            u"<b><font color=FF0000 size=4>A<font color=FF0000>B<font color=7F0080>C<font color=7F0080>D</b>"_s);
        row("font K=2 merged", D::Font, 2, true, u"b",
            u"<b><font color=FF0000 size=4>AB<font color=7F0080>CD</b>"_s);
        // Four characters at K=3 round up to two units, the last holding only D. The second of two
        // units stands halfway along the fade, hence 7F0080 and not blue.
        row("font K=3 merged", D::Font, 3, true, u"", u"<font color=FF0000 size=4>ABC<font color=7F0080>D"_s);
        // A K beyond the length leaves a single unit, which takes the first stop. Two stops over
        // one unit are no failure.
        row("font K past the text, merged", D::Font, 5, true, u"", u"<font color=FF0000 size=4>ABCD"_s);
        row("font K past the text", D::Font, 9, false, u"",
            u"<font color=FF0000 size=4>A<font color=FF0000>B<font color=FF0000>C<font color=FF0000>D"_s);
        // Each character has its own wave tag, so merging must give way even where colours repeat.
        // Joining A and B would lose the closing tag between them.
        row("font wave keeps a piece each", D::Font, 2, true, u"w",
            u"<font color=FF0000 size=4><sup>A<font color=FF0000></sup>B<font color=7F0080><sub>C"
            u"<font color=7F0080></sub>D"_s);
        // The text is four characters: less-than, quote, backslash, ampersand. Units are cut
        // before escaping, so an entity such as &lt; counts as one character and is never split
        // between two pieces.
        row("html K=2 merged, escaped one by one", D::Html, 2, true, u"",
            u"<span style=\"font-size:large\"><span style=\"color:#FF0000\">&lt;&quot;</span>"
            u"<span style=\"color:#7F0080\">\\&amp;</span></span>"_s,
            u"<\"\\&"_s);
        row("html K=3 merged, bold", D::Html, 3, true, u"b",
            u"<b><span style=\"font-size:large\"><span style=\"color:#FF0000\">ABC</span>"
            u"<span style=\"color:#7F0080\">D</span></span></b>"_s);
        // Unlike font, html closes each wave tag round its own character, so the second and fourth
        // characters carry no tag at all.
        row("html wave keeps a piece each", D::Html, 2, true, u"w",
            u"<span style=\"font-size:large\"><sup><span style=\"color:#FF0000\">A</span></sup>"
            u"<span style=\"color:#FF0000\">B</span><sub><span style=\"color:#7F0080\">C</span></sub>"
            u"<span style=\"color:#7F0080\">D</span></span>"_s);
        row("bbcode K=2 merged", D::BbCode, 2, true, u"",
            u"[size=4][color=#FF0000]AB[/color][color=#7F0080]CD[/color][/size]"_s);
        row("bbcode K=2", D::BbCode, 2, false, u"",
            u"[size=4][color=#FF0000]A[/color][color=#FF0000]B[/color][color=#7F0080]C[/color]"
            u"[color=#7F0080]D[/color][/size]"_s);
        // K=5 gives all four characters one colour, yet the wave still keeps four pieces.
        row("bbcode wave keeps a piece each", D::BbCode, 5, true, u"w",
            u"[size=4][sup][color=#FF0000]A[/color][/sup][color=#FF0000]B[/color][sub][color=#FF0000]C[/"
            u"color]"
            u"[/sub][color=#FF0000]D[/color][/size]"_s);
        // Only the less-than sign and the backslash gain a backslash here; the quote and the
        // ampersand pass unchanged. The size leaves no trace in this format.
        row("minimessage K=2 merged, escaped one by one", D::MiniMessage, 2, true, u"",
            u"<color:#FF0000>\\<\"</color><color:#7F0080>\\\\&</color>"_s, u"<\"\\&"_s);
        row("minimessage merges with the wave on: it has none", D::MiniMessage, 3, true, u"w",
            u"<color:#FF0000>ABC</color><color:#7F0080>D</color>"_s);
        // A colour code in this format clears the styles before it, so bold and underline are
        // written again after each one.
        row("legacy K=2 merged, styles after each code", D::Legacy, 2, true, u"bu",
            u"&#FF0000&l&nAB&#7F0080&l&nCD"_s);
        // K equals the length here: 4 / 4 is one unit, so every character repeats the first stop.
        row("legacy K past the text", D::Legacy, 4, false, u"", u"&#FF0000A&#FF0000B&#FF0000C&#FF0000D"_s);
        row("ansi K=2 merged", D::Ansi, 2, true, u"",
            Esc + u"[38;2;255;0;0mAB"_s + Esc + u"[38;2;127;0;128mCD"_s + Esc + u"[0m"_s);
        // An ansi colour change leaves bold on, so one code at the start is enough. The closing
        // reset ends both colour and bold.
        row("ansi K=3 merged, bold once", D::Ansi, 3, true, u"b",
            Esc + u"[1m"_s + Esc + u"[38;2;255;0;0mABC"_s + Esc + u"[38;2;127;0;128mD"_s + Esc + u"[0m"_s);
        // Json needs the quote and the backslash escaped, while the less-than sign and the
        // ampersand stay as they are.
        row("json K=2 merged, escaped one by one", D::Json, 2, true, u"",
            u"[{\"text\":\"<\\\"\",\"color\":\"#FF0000\"},{\"text\":\"\\\\&\",\"color\":\"#7F0080\"}]"_s,
            u"<\"\\&"_s);
        row("json K past the text, merged", D::Json, 7, true, u"i",
            u"[{\"text\":\"ABCD\",\"color\":\"#FF0000\",\"italic\":true}]"_s);
        // Every hex digit has its own section sign, so one colour costs 14 characters.
        // limit_countsAsAsked() builds its sums on that figure.
        row("section", D::Section, 1, false, u"b",
            u"§x§f§f§0§0§0§0§lA§x§b§f§0§0§4§0§lB§x§7§f§0§0§8§0§lC§x§3§f§0§0§c§0§lD"_s);
        row("section K=2 merged", D::Section, 2, true, u"", u"§x§f§f§0§0§0§0AB§x§7§f§0§0§8§0CD"_s);
        row("ampersand K=3 merged, styles after each code", D::Ampersand, 3, true, u"biu",
            u"&x&f&f&0&0&0&0&l&o&nABC&x&7&f&0&0&8&0&l&o&nD"_s);
        row("ampersand K=2", D::Ampersand, 2, false, u"",
            u"&x&f&f&0&0&0&0A&x&f&f&0&0&0&0B&x&7&f&0&0&8&0C&x&7&f&0&0&8&0D"_s);
        // Only the stops are written, so K=3 cuts nothing and the wave is dropped, while bold
        // still wraps the run. The text is still escaped: less-than and backslash each gain a
        // backslash.
        row("gradient: the stops, whatever K", D::Gradient, 3, true, u"bw",
            u"<b><gradient:#FF0000:#0000FF>\\<A\\\\</gradient></b>"_s, u"<A\\"_s);
        row("gradient K=1", D::Gradient, 1, false, u"", u"<gradient:#FF0000:#0000FF>ABCD</gradient>"_s);
    }
    // Qt Test finds the _data slot by this slot's name and runs this once per row, so the two must
    // be renamed together.
    void perColorAndMerging()
    {
        QFETCH(Dialect, dialect);
        QFETCH(int, perColor);
        QFETCH(bool, merge);
        QFETCH(QString, switches);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const Run run = Fade({Red, Blue}, text, dialect, Layout(perColor, merge), Switches(switches));
        QCOMPARE(run.failure, 0);
        QCOMPARE(run.output, expected);
        // Without a limit the engine reports the K it was given, even 9 for a text of four
        // characters.
        QCOMPARE(run.perColor, perColor);
    }

    void templates_data()
    {
        QTest::addColumn<QString>("piece");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("perColor");
        QTest::addColumn<bool>("merge");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bbcode-like, merged") << u"[c={hex}]{char}[/c]"_s << QString() << QString() << 2
                                             << true << u"[c=ff0000]AB[/c][c=7f0080]CD[/c]"_s;
        // The semicolon belongs to the piece, so it also follows the last one, while prefix and
        // suffix appear once round the whole run. {HEX} writes capitals, {hex} small letters.
        QTest::newRow("prefix and suffix once, not merged")
            << u"{HEX}:{char};"_s << u"<"_s << u">"_s << 2 << false
            << u"<FF0000:A;FF0000:B;7F0080:C;7F0080:D;>"_s;
        // The doubled backslashes leave \x03 for the template parser to decode. In the expected
        // string the literal is broken after each \x03, because the compiler would otherwise read
        // the digits of the colour number as part of the same escape. The number is padded to two
        // digits: 4 is written 04.
        QTest::newRow("decimals and IRC numbers")
            << u"\\x03{irc}({r},{g},{b}){char}"_s << QString() << u"\\x0f"_s << 1 << false
            << u"\x03"
               u"04(255,0,0)A\x03"
               u"04(191,0,64)B\x03"
               u"06(127,0,128)C\x03"
               u"12(63,0,192)D\x0f"_s;
        // A brace followed by a quote opens no placeholder. Nothing is put between pieces either,
        // so the two objects stand side by side without a comma.
        QTest::newRow("braces that are no placeholder are text")
            << u"{\"t\":\"{char}\",\"c\":\"#{hex}\"}"_s << u"["_s << u"]"_s << 3 << true
            << u"[{\"t\":\"ABC\",\"c\":\"#ff0000\"}{\"t\":\"D\",\"c\":\"#7f0080\"}]"_s;
        // K=4 makes one piece, and each {char} stands for that piece's whole text: ABCDABCD, not
        // AABBCCDD.
        QTest::newRow("the text twice")
            << u"{char}{char}"_s << QString() << QString() << 4 << true << u"ABCDABCD"_s;
        QTest::newRow("escaped braces")
            << u"\\{char\\}={char} "_s << QString() << QString() << 5 << true << u"{char}=ABCD "_s;
        // Once the opening brace is escaped, the closing one is plain text and needs no escape.
        QTest::newRow("an escaped opening brace alone")
            << u"\\{char}:{char}"_s << QString() << QString() << 2 << true << u"{char}:AB{char}:CD"_s;
        QTest::newRow("escape, tab and line feed") << u"\\e[1m{char}\\t"_s << u"\\n"_s << u"\\e[0m\\n"_s << 2
                                                   << true << u"\n\x1b[1mAB\t\x1b[1mCD\t\x1b[0m\n"_s;
    }
    void templates()
    {
        QFETCH(QString, piece);
        QFETCH(QString, prefix);
        QFETCH(QString, suffix);
        QFETCH(int, perColor);
        QFETCH(bool, merge);
        QFETCH(QString, expected);
        RunLayout layout = Layout(perColor, merge);
        const auto parsed = ParseTemplate(piece, prefix, suffix);
        // Checked before std::get so that a refused template fails its row with the parser's own
        // reason rather than an exception.
        if (const auto *error = std::get_if<TemplateError>(&parsed))
            QFAIL(qPrintable(error->reason));
        layout.pieceTemplate = std::get<PieceTemplate>(parsed);
        // All four switches are on, yet no expected string shows a style or a wave: a template run
        // ignores them, and the wave does not stop merging.
        const Run run = Fade({Red, Blue}, u"ABCD"_s, Dialect::Template, layout, Switches(u"wbiu"));
        QCOMPARE(run.failure, 0);
        QCOMPARE(run.output, expected);
    }

    void templateRefused_data()
    {
        QTest::addColumn<QString>("piece");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("reason");
        // Placeholder names are case-sensitive: {hex} and {HEX} exist, {Hex} is refused rather
        // than copied as text.
        QTest::newRow("unknown placeholder") << u"{char}{Hex}"_s << QString() << u"{Hex}"_s;
        QTest::newRow("no text") << u"[{hex}]"_s << QString() << u"没有 {char}"_s;
        QTest::newRow("empty") << QString() << QString() << u"没有 {char}"_s;
        QTest::newRow("unknown escape") << u"\\a{char}"_s << QString() << u"“\\a”"_s;
        QTest::newRow("backslash at the end") << u"{char}\\"_s << QString() << u"转义"_s;
        QTest::newRow("\\x with one digit") << u"\\x7{char}"_s << QString() << u"两位十六进制数"_s;
        // Qt's number conversions accept a sign and surrounding white space, so "+1", " 1" and "1
        // " would all pass as 1. These rows hold the parser to two actual hex digits.
        QTest::newRow("\\x with a sign") << u"\\x+1{char}"_s << QString() << u"两位十六进制数"_s;
        QTest::newRow("\\x with a blank before") << u"\\x 1{char}"_s << QString() << u"两位十六进制数"_s;
        QTest::newRow("\\x with a blank after") << u"\\x1 {char}"_s << QString() << u"两位十六进制数"_s;
        QTest::newRow("\\x with a line break after") << u"{char}"_s << u"\\x1\n"_s << u"两位十六进制数"_s;
        // The piece is valid here, so the reason must name the prefix, 前缀, as the part at fault.
        QTest::newRow("bad escape in the prefix") << u"{char}"_s << u"\\q"_s << u"前缀"_s;
    }
    void templateRefused()
    {
        QFETCH(QString, piece);
        QFETCH(QString, prefix);
        QFETCH(QString, reason);
        const auto parsed = ParseTemplate(piece, prefix);
        QVERIFY(std::holds_alternative<TemplateError>(parsed));
        const QString said = std::get<TemplateError>(parsed).reason;
        QVERIFY2(said.contains(reason), qPrintable(said));
    }

    void nearestIrcColor_data()
    {
        QTest::addColumn<Color>("color");
        QTest::addColumn<int>("number");
        QTest::newRow("white") << MakeColor(255, 255, 255) << 0;
        QTest::newRow("black") << MakeColor(0, 0, 0) << 1;
        QTest::newRow("navy") << MakeColor(0, 0, 128) << 2;
        // Close to red but not pure, so the row needs a nearest match and not an exact lookup.
        QTest::newRow("red") << MakeColor(250, 10, 10) << 4;
        QTest::newRow("orange") << MakeColor(255, 140, 0) << 7;
        QTest::newRow("teal") << MakeColor(0, 128, 128) << 10;
        QTest::newRow("silver") << MakeColor(200, 200, 200) << 15;
    }
    void nearestIrcColor()
    {
        QFETCH(Color, color);
        QFETCH(int, number);
        QCOMPARE(NearestIrcColor(RedOf(color), GreenOf(color), BlueOf(color)), number);
    }

    void countLength_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("chars");
        QTest::addColumn<int>("utf16");
        QTest::addColumn<int>("bytes");
        QTest::newRow("ASCII") << u"ab"_s << 2 << 2 << 2;
        QTest::newRow("section sign") << u"§"_s << 1 << 1 << 2;
        QTest::newRow("Chinese") << u"渐变"_s << 2 << 2 << 6;
        // One code point, a surrogate pair in UTF-16, four bytes in UTF-8: the one row where all
        // three counts differ.
        QTest::newRow("emoji outside the BMP") << u"😀"_s << 1 << 2 << 4;
        QTest::newRow("lone surrogate, written as '?'") << QString(QChar(0xD800)) << 1 << 1 << 1;
        QTest::newRow("empty") << QString() << 0 << 0 << 0;
    }
    void countLength()
    {
        QFETCH(QString, text);
        QFETCH(int, chars);
        QFETCH(int, utf16);
        QFETCH(int, bytes);
        QCOMPARE(CountLength(text, LengthCount::Chars), chars);
        QCOMPARE(CountLength(text, LengthCount::Utf16), utf16);
        QCOMPARE(CountLength(text, LengthCount::Bytes), bytes);
        // Ties the byte count to what Qt's encoder really writes, including the single byte for a
        // lone surrogate.
        QCOMPARE(CountLength(text, LengthCount::Bytes), text.toUtf8().size());
    }

    // "Hello, world of colour!" in red, blue and lime, as <font>: with one colour for every twelve
    // characters it takes 68, the least any K gives.
    void limit_data()
    {
        QTest::addColumn<qsizetype>("limit");
        QTest::addColumn<int>("perColor");
        QTest::addColumn<int>("failure");
        QTest::newRow("room for one colour each") << qsizetype(100000) << 1 << 0;
        // K=12 cuts the 23 characters into two units: 26 for the first tag with its size, 19 for
        // the second, 23 of text, 68 in all. K=11 needs a third tag and takes 87. A single unit
        // would be shorter, but three stops cannot be spread over it.
        QTest::newRow("exactly the shortest") << qsizetype(68) << 12 << 0;
        // The 0 for K in the failing rows is never compared, since limit() returns before that
        // check.
        QTest::newRow("one short of it") << qsizetype(67) << 0 << FailureNumber::DoesNotFit;
        QTest::newRow("one") << qsizetype(1) << 0 << FailureNumber::DoesNotFit;
    }
    void limit()
    {
        QFETCH(qsizetype, limit);
        QFETCH(int, perColor);
        QFETCH(int, failure);
        const QList<Color> stops{Red, Blue, MakeColor(0, 255, 0)};
        const Run run = Fade(stops, u"Hello, world of colour!"_s, Dialect::Font, Limit(limit));
        QCOMPARE(run.failure, failure);
        if (failure) {
            QCOMPARE(run.output, QString()); // nothing half-fitting is left to copy
            // The message has to name the shortest possible length, so that the user knows which
            // limit would do.
            QVERIFY2(run.reason.contains(u" 68 "_s), qPrintable(run.reason));
            return;
        }
        QCOMPARE(run.perColor, perColor);
        // The text and the tags are ASCII, so size() in UTF-16 units equals the count in
        // characters that the limit uses.
        QVERIFY(run.output.size() <= limit);
        QCOMPARE(run.output,
                 Fade(stops, u"Hello, world of colour!"_s, Dialect::Font, Layout(perColor, true)).output);
    }

    // How the limit counts decides the K: "渐变😀" pieces in section codes.
    void limit_countsAsAsked_data()
    {
        QTest::addColumn<LengthCount>("count");
        QTest::addColumn<qsizetype>("limit");
        QTest::addColumn<int>("perColor");
        // One colour each: 3 x 14 + 3 code points, 3 x 14 + 4 UTF-16 units, 3 x 21 + 10 bytes.
        QTest::newRow("chars, all fit") << LengthCount::Chars << qsizetype(45) << 1;
        // One colour each takes 3 x 14 + 4 = 46 units, one too many. K=2 needs only two codes, 2 x
        // 14 + 4 = 32.
        QTest::newRow("utf16 counts the emoji twice") << LengthCount::Utf16 << qsizetype(45) << 2;
        QTest::newRow("utf16, all fit") << LengthCount::Utf16 << qsizetype(46) << 1;
        QTest::newRow("bytes") << LengthCount::Bytes << qsizetype(73) << 1;
        // A code is 21 bytes because each of its seven section signs takes two. K=1 needs 73, so
        // K=2 is chosen, at 2 x 21 + 10 = 52.
        QTest::newRow("bytes, one short") << LengthCount::Bytes << qsizetype(72) << 2;
    }
    void limit_countsAsAsked()
    {
        QFETCH(LengthCount, count);
        QFETCH(qsizetype, limit);
        QFETCH(int, perColor);
        const Run run = Fade({Red, Blue}, u"渐变😀"_s, Dialect::Section, Limit(limit, count));
        QCOMPARE(run.failure, 0);
        QCOMPARE(run.perColor, perColor);
        QVERIFY(CountLength(run.output, count) <= limit);
    }

    // The template's own text and the run's text can each hold half of a surrogate pair, and two
    // halves that meet in the output are one code point, four UTF-8 bytes: the limit counts them
    // as written. A piece of {char} and a high half, over three lone low halves, writes a pair
    // between every two pieces: one colour each is 10 bytes and 4 code points, two characters a
    // colour 7 bytes and 4 code points, one colour for all three 4 bytes.
    void limit_halvesOfAPairMeet_data()
    {
        QTest::addColumn<QString>("piece");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<Color>>("stops");
        QTest::addColumn<LengthCount>("count");
        QTest::addColumn<qsizetype>("limit");
        QTest::addColumn<int>("perColor");
        QTest::addColumn<QString>("expected");
        const QString high(QChar(0xD83D)), low(QChar(0xDE00));
        const QString piece = u"{char}"_s + high;
        const QString lows = low + low + low;
        // The output is low, low, a pair, high: 1 + 1 + 4 + 1 = 7 bytes. Adding up the pieces
        // separately would give 5, as each lone half counts as one byte.
        QTest::newRow("bytes: a pair costs four")
            << piece << lows << QList<Color>{Red, Blue} << LengthCount::Bytes << qsizetype(7) << 2
            << low + low + high + low + high;
        QTest::newRow("bytes: one colour") << piece << lows << QList<Color>{Red, Blue} << LengthCount::Bytes
                                           << qsizetype(6) << 3 << lows + high;
        // The output is low, pair, pair, high, which is 4 code points. Counted piece by piece it
        // would be 6, and K=1 would wrongly be passed over.
        QTest::newRow("chars: a pair counts once")
            << piece << lows << QList<Color>{Red, Blue} << LengthCount::Chars << qsizetype(4) << 1
            << low + high + low + high + low + high;
        // Two characters a colour put the low half and the high one in one piece, written twice:
        // the high half meets the low one, and the run is 7 code points rather than 8.
        QTest::newRow("chars: a merged piece's text twice")
            << u"{char}{char}"_s << low + high + u"xy"_s << QList<Color>{Red, Blue} << LengthCount::Chars
            << qsizetype(7) << 2 << low + high + low + high + u"xyxy"_s;
        // Two and three characters a colour both make two pieces of "xyz" and a low half, each
        // after a high half: only three a colour give the low half a piece of its own, and a pair.
        QTest::newRow("chars: where the units split")
            << high + u"{char}"_s << u"xyz"_s + low << QList<Color>{Red, Blue} << LengthCount::Chars
            << qsizetype(5) << 3 << high + u"xyz"_s + high + low;
    }
    void limit_halvesOfAPairMeet()
    {
        QFETCH(QString, piece);
        QFETCH(QString, text);
        QFETCH(QList<Color>, stops);
        QFETCH(LengthCount, count);
        QFETCH(qsizetype, limit);
        QFETCH(int, perColor);
        QFETCH(QString, expected);
        RunLayout layout = Limit(limit, count);
        layout.pieceTemplate = Parsed(piece);
        const Run run = Fade(stops, text, Dialect::Template, layout);
        QCOMPARE(run.failure, 0);
        QCOMPARE(run.output, expected);
        QCOMPARE(run.perColor, perColor);
    }

    // A K whose run fails is passed over; when every K fails, or the text is too long, the run
    // fails as it does without a limit.
    void limit_failingRuns()
    {
        // Eight stops over 1000 characters need 1001 ramp entries; two characters a colour do not.
        QList<Color> eight;
        // Eight stops make seven segments. 1000 / 7 rounds to 143, and 7 x 143 is the 1001
        // entries; at K=2 there are 500 units, 71 to a segment.
        for (int i = 0; i < 8; ++i)
            eight << (i % 2 ? Red : Blue);
        QCOMPARE(Fade(eight, Repeat(u"x", 1000), Dialect::Font, {}).failure, FailureNumber::TooLong);
        // The limit is far above any length this run can reach, so K=2 can only come from K=1
        // having failed.
        Run run = Fade(eight, Repeat(u"x", 1000), Dialect::Font, Limit(1000000));
        QCOMPARE(run.failure, 0);
        QCOMPARE(run.perColor, 2);

        // Three stops need more than one character, whatever K. The run must report that cause and
        // not DoesNotFit.
        run = Fade({Red, Blue, Red}, u"A"_s, Dialect::Legacy, Limit(1000));
        QCOMPARE(run.failure, FailureNumber::TooShort);

        run = Fade({Red, Blue}, Repeat(u"x", 1001), Dialect::Legacy, Limit(1000000));
        QCOMPARE(run.failure, FailureNumber::TooLong);
        // The partial output matches that of a merged run at K=1. A run that merely does not fit
        // leaves its output empty instead.
        QCOMPARE(run.output, Fade({Red, Blue}, Repeat(u"x", 1001), Dialect::Legacy, Layout(1, true)).output);
    }

    // A run over 1000 characters still fails there, whatever K: the pieces of the first 1000 and
    // nothing around them.
    void perColor_thousandCharacterLimitStands()
    {
        // K=3 makes only 500 colours of 1500 characters, so this shows that the limit counts
        // characters, not colours.
        const Run run =
            Fade({Red, Blue}, Repeat(u"x", 1500), Dialect::Json, Layout(3, false), Switches(u"b"));
        QCOMPARE(run.failure, FailureNumber::TooLong);
        const QString red = u"{\"text\":\"x\",\"color\":\"#FF0000\",\"bold\":true}"_s;
        QVERIFY(run.output.startsWith(red + u","_s + red + u","_s + red + u",{"_s));
        // The fourth object must not be red again, which proves that the colour changes after
        // exactly three characters.
        QVERIFY(!run.output.startsWith(red + u","_s + red + u","_s + red + u","_s + red));
        // With the check on the start, this shows that neither square bracket was written: the
        // array's wrapping belongs to completed runs only.
        QVERIFY(run.output.endsWith(u"\"bold\":true}"_s));
        QCOMPARE(run.output.count(u"{\"text\""_s), 1000);
    }
};

// Runs the tests without creating an application object, so nothing in this class may rely on one
// or on its event loop.
QTEST_APPLESS_MAIN(TestLayout)
#include "tst_layout.moc"
