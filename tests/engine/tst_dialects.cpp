// The dialects other than <font>: their exact form, the size a browser reads from the size text,
// and the one promise they all keep, that every character has the colour the <font> run gives it.

#include "support.h"

#include <QRandomGenerator>
#include <QRegularExpression>

using namespace Qt::StringLiterals;
using namespace tintwell;
using namespace tintwell::test;

namespace {

const QString Esc(QChar(0x1B));

LinkAndSize Options(const QString &size, bool link = false, const QString &target = {})
{
    LinkAndSize options;
    options.fontSize = size;
    options.link = link;
    options.target = target;
    return options;
}

QString Write(Dialect dialect, const QList<Color> &stops, const QString &text, const StyleSwitches &switches,
              const LinkAndSize &options, Mixing mixing = Mixing::Srgb)
{
    FadeEngine engine;
    QString output;
    engine.Build(stops, text, switches, options, output, mixing, dialect);
    return output;
}

// The colours a dialect's output gives its characters, in order, as RRGGBB.
QStringList ColoursIn(Dialect dialect, const QString &output)
{
    static const QRegularExpression patterns[] = {
        QRegularExpression(u"<font color=([0-9A-F]{6})"_s),
        QRegularExpression(u"<span style=\"color:#([0-9A-F]{6})\">"_s),
        QRegularExpression(u"\\[color=#([0-9A-F]{6})\\]"_s),
        QRegularExpression(u"<color:#([0-9A-F]{6})>"_s),
        QRegularExpression(u"&#([0-9A-F]{6})"_s),
        QRegularExpression(u"\u001b\\[38;2;(\\d+);(\\d+);(\\d+)m"_s),
        QRegularExpression(u"\"color\":\"#([0-9A-F]{6})\""_s),
        QRegularExpression(u"§x§([0-9a-f])§([0-9a-f])§([0-9a-f])§([0-9a-f])§([0-9a-f])§([0-9a-f])"_s),
        QRegularExpression(u"&x&([0-9a-f])&([0-9a-f])&([0-9a-f])&([0-9a-f])&([0-9a-f])&([0-9a-f])"_s),
    };
    QStringList colours;
    for (const QRegularExpressionMatch &match : patterns[std::size_t(dialect)].globalMatch(output)) {
        if (dialect == Dialect::Section || dialect == Dialect::Ampersand) {
            QString rgb;
            for (int i = 1; i <= 6; ++i)
                rgb += match.captured(i).toUpper();
            colours << rgb;
            continue;
        }
        if (dialect != Dialect::Ansi) {
            colours << match.captured(1);
            continue;
        }
        QString rgb;
        for (int i = 1; i <= 3; ++i)
            rgb += HexPair(match.captured(i).toInt());
        colours << rgb;
    }
    return colours;
}

} // namespace

class TestDialects : public QObject
{
    Q_OBJECT

private slots:
    // Red to blue over two characters gives FF0000, 7F0080; red, green, blue over four gives
    // FF0000, 7F8000, 00FF00, 007F80; red to blue over four gives FF0000, BF0040, 7F0080, 3F00C0.
    void exactOutput_data()
    {
        QTest::addColumn<Dialect>("dialect");
        QTest::addColumn<QList<Color>>("stops");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("switches");
        QTest::addColumn<QString>("size");
        QTest::addColumn<bool>("link");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("output");

        const QList<Color> rb{Red, Blue};
        const QList<Color> rgb{Red, Green, Blue};

        QTest::newRow("html: size 4 reads as large")
            << Dialect::Html << rb << u"AB"_s << QString() << u"4"_s << false << QString()
            << u"<span style=\"font-size:large\"><span style=\"color:#FF0000\">A</span>"
               u"<span style=\"color:#7F0080\">B</span></span>"_s;
        QTest::newRow("html: wave, styles, size and an escaped link, outermost first")
            << Dialect::Html << rgb << u"ABCD"_s << u"wbui"_s << u"+2"_s << true << u"p&q\"r"_s
            << u"<a href=\"p&amp;q&quot;r\"><b><i><u><span style=\"font-size:x-large\">"
               u"<sup><span style=\"color:#FF0000\">A</span></sup><span style=\"color:#7F8000\">B</span>"
               u"<sub><span style=\"color:#00FF00\">C</span></sub><span style=\"color:#007F80\">D</span>"
               u"</span></u></i></b></a>"_s;
        QTest::newRow("html: characters escaped, no size span without a size")
            << Dialect::Html << rb << u"<&>\""_s << QString() << u".5"_s << false << QString()
            << u"<span style=\"color:#FF0000\">&lt;</span><span style=\"color:#BF0040\">&amp;</span>"
               u"<span style=\"color:#7F0080\">&gt;</span><span style=\"color:#3F00C0\">&quot;</span>"_s;
        QTest::newRow("html: a cluster is one character")
            << Dialect::Html << rb << u"e\u0301👍🏽"_s << QString() << u"-0"_s << false << QString()
            << u"<span style=\"font-size:medium\"><span style=\"color:#FF0000\">e\u0301</span>"
               u"<span style=\"color:#7F0080\">👍🏽</span></span>"_s;

        QTest::newRow("bbcode: size as a number")
            << Dialect::BbCode << rb << u"AB"_s << QString() << u"4"_s << false << QString()
            << u"[size=4][color=#FF0000]A[/color][color=#7F0080]B[/color][/size]"_s;
        QTest::newRow("bbcode: wave, styles, size and link")
            << Dialect::BbCode << rgb << u"ABCD"_s << u"wbui"_s << u"-1"_s << true << u"p&q\"r"_s
            << u"[url=p&q\"r][b][i][u][size=2][sup][color=#FF0000]A[/color][/sup][color=#7F8000]B[/color]"
               u"[sub][color=#00FF00]C[/color][/sub][color=#007F80]D[/color][/size][/u][/i][/b][/url]"_s;
        QTest::newRow("bbcode: nothing escaped")
            << Dialect::BbCode << rb << u"<&]\""_s << QString() << u".5"_s << false << QString()
            << u"[color=#FF0000]<[/color][color=#BF0040]&[/color][color=#7F0080]][/color]"
               u"[color=#3F00C0]\"[/color]"_s;
        QTest::newRow("bbcode: a cluster is one character")
            << Dialect::BbCode << rb << u"🇨🇳渐"_s << QString() << u"99"_s << false << QString()
            << u"[size=7][color=#FF0000]🇨🇳[/color][color=#7F0080]渐[/color][/size]"_s;

        QTest::newRow("minimessage: no size")
            << Dialect::MiniMessage << rb << u"AB"_s << QString() << u"4"_s << false << QString()
            << u"<color:#FF0000>A</color><color:#7F0080>B</color>"_s;
        QTest::newRow("minimessage: styles and an escaped link, no wave")
            << Dialect::MiniMessage << rgb << u"ABCD"_s << u"wbui"_s << u"4"_s << true << u"it's\\a"_s
            << u"<click:open_url:'it\\'s\\\\a'><b><i><u><color:#FF0000>A</color><color:#7F8000>B</color>"
               u"<color:#00FF00>C</color><color:#007F80>D</color></u></i></b></click>"_s;
        QTest::newRow("minimessage: tag starts and backslashes escaped")
            << Dialect::MiniMessage << rb << u"<\\>'"_s << QString() << u"4"_s << false << QString()
            << u"<color:#FF0000>\\<</color><color:#BF0040>\\\\</color><color:#7F0080>></color>"
               u"<color:#3F00C0>'</color>"_s;
        QTest::newRow("minimessage: a cluster is one character")
            << Dialect::MiniMessage << rb << u"👨‍👩‍👧x"_s << QString() << u"4"_s << false
            << QString() << u"<color:#FF0000>👨‍👩‍👧</color><color:#7F0080>x</color>"_s;

        QTest::newRow("legacy: colour codes") << Dialect::Legacy << rb << u"AB"_s << QString() << u"4"_s
                                              << false << QString() << u"&#FF0000A&#7F0080B"_s;
        QTest::newRow("legacy: styles after every colour; no wave, size or link")
            << Dialect::Legacy << rgb << u"ABCD"_s << u"wbui"_s << u"+2"_s << true << u"page.htm"_s
            << u"&#FF0000&l&o&nA&#7F8000&l&o&nB&#00FF00&l&o&nC&#007F80&l&o&nD"_s;
        QTest::newRow("legacy: italic alone, a cluster")
            << Dialect::Legacy << rb << u"e\u0301&"_s << u"i"_s << u"4"_s << false << QString()
            << u"&#FF0000&oe\u0301&#7F0080&o&"_s;

        QTest::newRow("ansi: decimal channels and a reset")
            << Dialect::Ansi << rb << u"AB"_s << QString() << u"4"_s << false << QString()
            << Esc + u"[38;2;255;0;0mA"_s + Esc + u"[38;2;127;0;128mB"_s + Esc + u"[0m"_s;
        QTest::newRow("ansi: styles once, then the link, closed in reverse")
            << Dialect::Ansi << rb << u"AB"_s << u"wbui"_s << u"4"_s << true << u"page.htm"_s
            << Esc + u"[1m"_s + Esc + u"[3m"_s + Esc + u"[4m"_s + Esc + u"]8;;page.htm"_s + Esc + u"\\"_s +
                   Esc + u"[38;2;255;0;0mA"_s + Esc + u"[38;2;127;0;128mB"_s + Esc + u"]8;;"_s + Esc +
                   u"\\"_s + Esc + u"[0m"_s;
        QTest::newRow("ansi: a cluster is one character")
            << Dialect::Ansi << rb << u"😀渐"_s << QString() << u"4"_s << false << QString()
            << Esc + u"[38;2;255;0;0m😀"_s + Esc + u"[38;2;127;0;128m渐"_s + Esc + u"[0m"_s;

        QTest::newRow("json: one object per character")
            << Dialect::Json << rb << u"AB"_s << QString() << u"4"_s << false << QString()
            << u"[{\"text\":\"A\",\"color\":\"#FF0000\"},{\"text\":\"B\",\"color\":\"#7F0080\"}]"_s;
        QTest::newRow("json: styles and link on every object, no wave or size")
            << Dialect::Json << rb << u"AB"_s << u"wbui"_s << u"+2"_s << true << u"a\"b"_s
            << u"[{\"text\":\"A\",\"color\":\"#FF0000\",\"bold\":true,\"italic\":true,\"underlined\":true,"
               u"\"clickEvent\":{\"action\":\"open_url\",\"value\":\"a\\\"b\"}},"
               u"{\"text\":\"B\",\"color\":\"#7F0080\",\"bold\":true,\"italic\":true,\"underlined\":true,"
               u"\"clickEvent\":{\"action\":\"open_url\",\"value\":\"a\\\"b\"}}]"_s;
        QTest::newRow("json: quotes, backslashes and control characters escaped")
            << Dialect::Json << rb << u"\"\\\n\u0001"_s << QString() << u"4"_s << false << QString()
            << u"[{\"text\":\"\\\"\",\"color\":\"#FF0000\"},{\"text\":\"\\\\\",\"color\":\"#BF0040\"},"
               u"{\"text\":\"\\n\",\"color\":\"#7F0080\"},{\"text\":\"\\u0001\",\"color\":\"#3F00C0\"}]"_s;
        QTest::newRow("json: a pair whole, a lone surrogate escaped")
            << Dialect::Json << rb << QString(u"😀"_s + QChar(0xDC00)) << QString() << u"4"_s << false
            << QString()
            << u"[{\"text\":\"😀\",\"color\":\"#FF0000\"},{\"text\":\"\\udc00\",\"color\":\"#7F0080\"}]"_s;
    }
    void exactOutput()
    {
        QFETCH(Dialect, dialect);
        QFETCH(QList<Color>, stops);
        QFETCH(QString, text);
        QFETCH(QString, switches);
        QFETCH(QString, size);
        QFETCH(bool, link);
        QFETCH(QString, target);
        QFETCH(QString, output);
        QCOMPARE(Write(dialect, stops, text, Switches(switches), Options(size, link, target)), output);
    }

    // Every channel value in decimal, in each of the three places (followed by ';' or by 'm'): red
    // and blue climb from 0 to 255 while green falls, one step a character.
    void ansi_everyChannelValue()
    {
        const QString output =
            Write(Dialect::Ansi, {MakeColor(0, 255, 0), MakeColor(255, 0, 255)}, Repeat(u"x", 256), {}, {});
        QString expected;
        for (int v = 0; v < 256; ++v)
            expected += Esc + u"[38;2;%1;%2;%1mx"_s.arg(v).arg(255 - v);
        QCOMPARE(output, expected + Esc + u"[0m"_s);
    }

    // A failure at character 1001 leaves the pieces of 1 to 1000 and nothing around them.
    void character1001_piecesWithoutWrappers()
    {
        const QList<Color> stops{Red, MakeColor(0, 0, 200), MakeColor(0, 120, 0)};
        const LinkAndSize options = Options(u"4"_s, true, u"t"_s);
        for (Dialect dialect : PerCharacterDialects) {
            FadeEngine engine;
            QString output;
            QCOMPARE(FailureNumberOf([&] {
                         engine.Build(stops, Repeat(u"x", 1001), Switches(u"wbui"), options, output,
                                      Mixing::Srgb, dialect);
                     }),
                     FailureNumber::SubscriptOutOfRange);
            const QString complete = Write(dialect, stops, Repeat(u"x", 1000), Switches(u"wbui"), options);
            QVERIFY2(complete.contains(output), qPrintable(DialectName(dialect)));
            QCOMPARE(ColoursIn(dialect, output).size(), RampCapacity);
            QVERIFY(output.size() < complete.size() || dialect == Dialect::Legacy ||
                    dialect == Dialect::Section || dialect == Dialect::Ampersand);
        }
    }

    void browserFontSize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("size"); // 0: none
        QTest::newRow("4") << u"4"_s << 4;
        QTest::newRow("leading blank") << u" 5"_s << 5;
        QTest::newRow("leading tab") << u"\t+1"_s << 4;
        QTest::newRow("relative up") << u"+2"_s << 5;
        QTest::newRow("relative zero") << u"-0"_s << 3;
        QTest::newRow("relative down past 1") << u"-5"_s << 1;
        QTest::newRow("relative up past 7") << u"+9"_s << 7;
        QTest::newRow("reading stops at a non-digit") << u"1e3"_s << 1;
        QTest::newRow("decimal part ignored") << u" 3.9"_s << 3;
        QTest::newRow("zero held to 1") << u"0"_s << 1;
        QTest::newRow("8 held to 7") << u"8"_s << 7;
        QTest::newRow("more digits than any integer") << u"99999999999999999999"_s << 7;
        QTest::newRow("no digit before the point") << u".5"_s << 0;
        QTest::newRow("sign alone") << u"+"_s << 0;
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("blank between sign and digits") << u"+ 2"_s << 0;
    }
    void browserFontSize()
    {
        QFETCH(QString, text);
        QFETCH(int, size);
        QCOMPARE(BrowserFontSize(text).value_or(0), size);
    }

    // Over random runs, in both mixings, every dialect gives character l exactly the colour the
    // <font> run gives it: entry l of the three ramps. The text's characters cannot spell any
    // dialect's colour marker, so the markers found are the ones the dialect wrote.
    void everyDialect_carriesFontColours()
    {
        const QStringList alphabet{u"x"_s,  u"Y"_s,  u"7"_s,       u" "_s,        u"<"_s, u">"_s,
                                   u"&"_s,  u"\""_s, u"'"_s,       u"\\"_s,       u"["_s, u"]"_s,
                                   u"渐"_s, u"😀"_s,  u"e\u0301"_s, u"👍🏽"_s, u"\t"_s};
        QRandomGenerator random(7);
        int checked = 0;
        for (int round = 0; round < 300; ++round) {
            QList<Color> stops;
            for (int i = random.bounded(2, 12); i > 0; --i)
                stops << Color(random.bounded(0x1000000));
            QString text;
            for (int i = random.bounded(1, round % 10 == 0 ? 1000 : 60); i > 0; --i)
                text += alphabet[random.bounded(alphabet.size())];
            StyleSwitches switches;
            switches.wave = random.bounded(2);
            switches.bold = random.bounded(2);
            switches.italic = random.bounded(2);
            switches.underline = random.bounded(2);
            const LinkAndSize options = Options(u"+1"_s, random.bounded(2), u"t"_s);
            const Mixing mixing = random.bounded(2) ? Mixing::Oklab : Mixing::Srgb;

            FadeEngine font;
            QString markup;
            if (FailureNumberOf(
                    [&] { font.Build(stops, text, switches, options, markup, mixing, Dialect::Font); }) != 0)
                continue;
            QStringList expected;
            for (qsizetype l = 1; l <= CharacterCount(text); ++l)
                expected << font.RedRamp().entry(int(l)) + font.GreenRamp().entry(int(l)) +
                                font.BlueRamp().entry(int(l));
            for (Dialect dialect : PerCharacterDialects) {
                const QStringList colours =
                    ColoursIn(dialect, Write(dialect, stops, text, switches, options, mixing));
                QVERIFY2(colours == expected,
                         qPrintable(u"round %1, %2"_s.arg(round).arg(DialectName(dialect))));
            }
            ++checked;
        }
        QVERIFY(checked > 200); // most random runs complete
    }

    void names_roundTrip()
    {
        for (Dialect dialect : AllDialects)
            QCOMPARE(DialectFromName(DialectName(dialect).toUpper()), dialect);
        QCOMPARE(DialectFromName(u"rtf"), std::nullopt);
        QCOMPARE(MixingFromName(u"OKLab"), Mixing::Oklab);
        QCOMPARE(MixingFromName(u"srgb"), Mixing::Srgb);
        QCOMPARE(MixingFromName(u"lab"), std::nullopt);
    }

    // What the window keeps of a run is enough to write any dialect of it again.
    void fadeText_fromKeptInputs()
    {
        FadeInputs inputs{{Red, Green, Blue}, u"ABCD"_s, Switches(u"w"), Options(u"4"_s), Mixing::Srgb};
        QCOMPARE(FadeText(inputs, Dialect::Font),
                 u"<font color=FF0000 size=4><sup>A<font color=7F8000></sup>B<font color=00FF00><sub>C"
                 u"<font color=007F80></sub>D"_s);
        QCOMPARE(FadeText(inputs, Dialect::Legacy), u"&#FF0000A&#7F8000B&#00FF00C&#007F80D"_s);
        inputs.stops = {Red};
        QCOMPARE(FadeText(inputs, Dialect::Html), QString());
        inputs.stops = {Red, Blue};
        inputs.text.clear();
        QCOMPARE(FailureNumberOf([&] { FadeText(inputs, Dialect::Json); }), FailureNumber::DivisionByZero);
    }
};

QTEST_APPLESS_MAIN(TestDialects)
#include "tst_dialects.moc"
