// Reading markup back and inferring its fade: every run this program writes comes back as the
// same bytes; other tools' forms give their text and colours; hostile markup gives an answer or a
// clear failure, in time that grows with its length.

#include "arguments.h"
#include "colortext.h"
#include "decoder.h"
#include "infer/infer.h"
#include "support.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tintwell;
using namespace tintwell::test;

namespace {

// Characters that every format escapes or marks, grapheme clusters, and plain letters.
const QStringList Alphabet = {u"a"_s,  u"b"_s,       u"Z"_s,        u"7"_s, u" "_s,  u"<"_s, u">"_s, u"&"_s,
                              u"\""_s, u"'"_s,       u"\\"_s,       u"["_s, u"]"_s,  u"#"_s, u"§"_s, u"渐"_s,
                              u"é"_s,  u"e\u0301"_s, u"👍🏽"_s, u"😀"_s, u"\t"_s, u";"_s, u"/"_s, u"x"_s};

struct RandomRun
{
    FadeInputs inputs;
    Dialect dialect;
};

// Which mixings a random run takes.
enum class Mixings { Plain, Oklab, Polar };

RandomRun MakeRun(QRandomGenerator &random, qsizetype longest, Mixings mixings)
{
    RandomRun run;
    FadeInputs &in = run.inputs;
    const int stops = 2 + random.bounded(10);
    const bool few = random.bounded(3) == 0; // a few colours shared between stops
    for (int i = 0; i < stops; ++i)
        in.stops.push_back(few ? (random.bounded(2) ? Red : Blue) : random.bounded(0x1000000u));
    const qsizetype length = 1 + random.bounded(int(longest));
    for (qsizetype i = 0; i < length; ++i)
        in.text += Alphabet[random.bounded(Alphabet.size())];
    if (mixings == Mixings::Polar) {
        in.mixing = random.bounded(2) ? Mixing::Oklch : Mixing::Hsl;
        in.hue = AllHuePaths[std::size_t(random.bounded(4))];
    } else {
        in.mixing = mixings == Mixings::Oklab ? Mixing::Oklab : AllMixings[std::size_t(random.bounded(3))];
    }
    // The gradient tag's reader mixes in plain sRGB: a polar fade is written there as more colours
    // mixed that way, which read back as those.
    do
        run.dialect = AllDialects[std::size_t(random.bounded(int(AllDialects.size())))];
    while (mixings == Mixings::Polar && run.dialect == Dialect::Gradient);
    const int flags = random.bounded(256);
    in.switches = {bool(flags & 1), bool(flags & 2), bool(flags & 4), bool(flags & 8)};
    in.options.link = flags & 16;
    in.options.target = (flags & 32) ? u"https://example.org/?a=1&b='2'"_s : u"x"_s;
    const QString sizes[] = {u"4"_s, u"+2"_s, u"7"_s, u"1"_s, u"-1"_s};
    in.options.fontSize = sizes[random.bounded(5)];
    in.layout.perColor = random.bounded(3) == 0 ? 1 + random.bounded(5) : 1;
    in.layout.merge = flags & 64;
    in.layout.accessible = run.dialect == Dialect::Html && (flags & 128);
    return run;
}

QString Written(const FadeInputs &in, Dialect dialect)
{
    FadeEngine engine;
    QString output;
    engine.Build(in.stops, in.text, in.switches, in.options, output, in.mixing, dialect, in.layout, {},
                 in.hue, in.positions);
    return output;
}

QString Describe(const RandomRun &run)
{
    QStringList stops;
    for (Color c : run.inputs.stops)
        stops << ColorCode(c);
    return u"%1 %2 %7 K=%3 merge=%4 stops %5 text '%6'"_s
        .arg(DialectName(run.dialect), MixingName(run.inputs.mixing))
        .arg(run.inputs.layout.perColor)
        .arg(run.inputs.layout.merge)
        .arg(stops.join(u' '), run.inputs.text, HuePathName(run.inputs.hue));
}

// Another tool's html: a span for each character with its colour, red first.
QString Spans(const std::vector<Color> &colors)
{
    QString markup;
    for (std::size_t i = 0; i < colors.size(); ++i)
        markup += u"<span style=\"color:#%1%2%3\">%4</span>"_s
                      .arg(HexPair(RedOf(colors[i])), HexPair(GreenOf(colors[i])), HexPair(BlueOf(colors[i])))
                      .arg(QChar(u'a' + int(i % 26)));
    return markup;
}

// A fade as a person writes it by hand: a plain linear fade, each channel of each character moved
// by up to `wobble` either way, in a fixed pattern.
std::vector<Color> Wobbled(const QList<Color> &stops, int length, int wobble)
{
    static constexpr int Pattern[] = {2, -1, 0, -2, 1, 2, -2, 1, -1, 0, 2, -2, 0, 1, -1};
    std::vector<Color> colors = FadeColors(stops, Mixing::Linear, length);
    int at = 0;
    const auto moved = [&](int channel) {
        const int offset = Pattern[at++ % std::size(Pattern)] * wobble / 2;
        return std::clamp(channel + offset, 0, 255);
    };
    for (Color &c : colors)
        c = MakeColor(moved(RedOf(c)), moved(GreenOf(c)), moved(BlueOf(c)));
    return colors;
}

} // namespace

class TestDecoder : public QObject
{
    Q_OBJECT

private slots:
    // Random runs in every format, mixing, style, K and merge come back as the same bytes.
    void ownRuns_comeBackAsTheSameBytes_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("rounds");
        QTest::addColumn<int>("longest");
        QTest::addColumn<Mixings>("mixings");
        QTest::newRow("short texts") << 1u << 3000 << 30 << Mixings::Plain;
        QTest::newRow("long texts") << 2u << 120 << 1000 << Mixings::Plain;
        // About a character a stop: OKLab stops between characters are pinned only by their
        // neighbours, the hardest fades to find.
        QTest::newRow("OKLab, short texts") << 3u << 4000 << 12 << Mixings::Oklab;
        QTest::newRow("OKLCH and HSL, short texts") << 4u << 500 << 30 << Mixings::Polar;
        QTest::newRow("OKLCH and HSL, long texts") << 5u << 60 << 1000 << Mixings::Polar;
    }
    void ownRuns_comeBackAsTheSameBytes()
    {
        QFETCH(quint32, seed);
        QFETCH(int, rounds);
        QFETCH(int, longest);
        QFETCH(Mixings, mixings);
        QRandomGenerator random(seed);
        int written = 0;
        int exact = 0;
        for (int round = 0; round < rounds; ++round) {
            const RandomRun run = MakeRun(random, longest, mixings);
            QString markup;
            try {
                markup = Written(run.inputs, run.dialect);
            } catch (const Failure &) {
                continue; // a text too short for its stops in sRGB ramps: nothing to read
            }
            ++written;
            const DecodedMarkup decoded = DecodeMarkup(markup);
            QVERIFY2(decoded.ownForm, qPrintable(Describe(run)));
            QCOMPARE(decoded.format, run.dialect);
            const InferredRun inferred = InferDecoded(decoded);
            QCOMPARE(inferred.format, run.dialect);
            // A polar fade whose stops the search could not pin within its budget comes back as the
            // closest linear fade, marked so; an exact answer always writes the same bytes.
            if (mixings != Mixings::Polar)
                QVERIFY2(inferred.fade.exact, qPrintable(Describe(run)));
            if (!inferred.fade.exact) {
                QVERIFY2(inferred.fade.deviation > 0, qPrintable(Describe(run)));
                continue;
            }
            ++exact;
            QCOMPARE(Written(inferred.inputs, inferred.format), markup);
            // The per-channel searches of sRGB ramps and linear mixing try every stop count.
            if ((run.inputs.mixing == Mixing::Srgb || run.inputs.mixing == Mixing::Linear) &&
                inferred.fade.mixing != Mixing::Oklab)
                QVERIFY2(inferred.inputs.stops.size() <= run.inputs.stops.size(), qPrintable(Describe(run)));
        }
        QVERIFY(written > rounds / 2);
        if (mixings == Mixings::Polar)
            qInfo("%d of %d read back exactly", exact, written);
    }

    // Forcing the format reads it even where detection would pick another.
    void forcedFormat_overridesDetection()
    {
        const QString markup = u"&#FF0000a&#0000FFb"_s;
        QCOMPARE(DecodeMarkup(markup).format, Dialect::Legacy);
        QCOMPARE(DecodeMarkup(markup, Dialect::Ampersand).format, Dialect::Ampersand);
        QCOMPARE(FailureNumberOf([&] { DecodeMarkup(u"plain words"_s); }), FailureNumber::NothingColored);
        QCOMPARE(FailureNumberOf([&] { DecodeMarkup(u"<color:#FF0000>a</color>"_s, Dialect::Template); }),
                 FailureNumber::NothingColored);
        QCOMPARE(FailureNumberOf([&] { DecodeMarkup(u""_s); }), FailureNumber::NothingColored);
    }

    // One sample of each other tool's form: its text, its first and last colours, and its format.
    void otherTools_forms_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Color>("first");
        QTest::addColumn<Color>("last");
        QTest::addColumn<Dialect>("format");
        const Color orange = MakeColor(0xFF, 0xA5, 0x00);
        QTest::newRow("font, quoted, closed")
            << u"<font color=\"#FF0000\">a</font><font color=\"#0000ff\">b</font>"_s << u"ab"_s << Red << Blue
            << Dialect::Font;
        QTest::newRow("font, bare, left open")
            << u"<font color=#FF0000>a<font color=#0000FF>b"_s << u"ab"_s << Red << Blue << Dialect::Font;
        QTest::newRow("span with rgb()")
            << u"<span style=\"font-weight:bold; color: rgb(255, 0, 0)\">a</span>"
               u"<span style=\"color:orange\">&amp;</span>"_s
            << u"a&"_s << Red << orange << Dialect::Html;
        QTest::newRow("span ignores background-color")
            << u"<span style=\"background-color:#00FF00;color:#0000FF\">x</span>"_s << u"x"_s << Blue << Blue
            << Dialect::Html;
        QTest::newRow("BBCode in capitals and by name") << u"[COLOR=#FF0000]a[/COLOR][color=blue]b[/color]"_s
                                                        << u"ab"_s << Red << Blue << Dialect::BbCode;
        QTest::newRow("MiniMessage short and long") << u"<#FF0000>a</#FF0000><color:#0000FF>b</color>"_s
                                                    << u"ab"_s << Red << Blue << Dialect::MiniMessage;
        QTest::newRow("section hex") << u"§x§f§f§0§0§0§0a§x§0§0§0§0§f§fb"_s << u"ab"_s << Red << Blue
                                     << Dialect::Section;
        QTest::newRow("ampersand hex")
            << u"&x&F&F&0&0&0&0a&x&0&0&0&0&F&Fb"_s << u"ab"_s << Red << Blue << Dialect::Ampersand;
        QTest::newRow("&#RRGGBB") << u"&#ff0000a &#0000FFb"_s << u"a b"_s << Red << Blue << Dialect::Legacy;
        QTest::newRow("classic codes and styles") << u"§c§la§9b"_s << u"ab"_s << MakeColor(0xFF, 0x55, 0x55)
                                                  << MakeColor(0x55, 0x55, 0xFF) << Dialect::Section;
        QTest::newRow("ANSI 24-bit") << u"\x1b[38;2;255;0;0ma\x1b[38;2;0;0;255mb\x1b[0m"_s << u"ab"_s << Red
                                     << Blue << Dialect::Ansi;
        QTest::newRow("ANSI 256 colours") << u"\x1b[38;5;196ma\x1b[38;5;21mb\x1b[38;5;244mc\x1b[0m"_s
                                          << u"abc"_s << Red << MakeColor(128, 128, 128) << Dialect::Ansi;
        QTest::newRow("JSON components with extra")
            << uR"({"text":"","extra":[{"text":"a","color":"#FF0000"},{"text":"b","color":"blue"}]})"_s
            << u"ab"_s << Red << MakeColor(0x55, 0x55, 0xFF) << Dialect::Json;
    }
    void otherTools_forms()
    {
        QFETCH(QString, markup);
        QFETCH(QString, text);
        QFETCH(Color, first);
        QFETCH(Color, last);
        QFETCH(Dialect, format);
        const DecodedMarkup decoded = DecodeMarkup(markup);
        QCOMPARE(decoded.text, text);
        QCOMPARE(decoded.colors.size(), CharacterCount(text));
        QCOMPARE(ColorCode(decoded.colors.front()), ColorCode(first));
        QCOMPARE(ColorCode(decoded.colors.back()), ColorCode(last));
        QCOMPARE(decoded.format, format);
    }

    // Another tool's ANSI, every character's colour: the bright colours are not the dark ones, and a
    // background, dark or bright, leaves the characters' colour as it was.
    void otherToolsAnsi_everyCharactersColor_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("colors"); // red first, one a character
        QString sixteen;
        for (int i = 0; i < 16; ++i)
            sixteen += u"\x1b[%1m%2"_s.arg(i < 8 ? 30 + i : 90 + i - 8).arg(QChar(u'a' + i));
        QTest::newRow("SGR 30-37 and 90-97") << sixteen + u"\x1b[0m"_s
                                             << u"000000 800000 008000 808000 000080 800080 008080 C0C0C0 "
                                                u"808080 FF0000 00FF00 FFFF00 0000FF FF00FF 00FFFF FFFFFF"_s;
        QTest::newRow("backgrounds 40-47 and 100-107")
            << u"\x1b[31ma\x1b[41mb\x1b[101mc\x1b[91;47md\x1b[107me\x1b[0m"_s
            << u"800000 800000 800000 FF0000 FF0000"_s;
    }
    void otherToolsAnsi_everyCharactersColor()
    {
        QFETCH(QString, markup);
        QFETCH(QString, colors);
        const DecodedMarkup decoded = DecodeMarkup(markup);
        QCOMPARE(decoded.format, Dialect::Ansi);
        QStringList read;
        for (Color c : decoded.colors)
            read << HexPair(RedOf(c)) + HexPair(GreenOf(c)) + HexPair(BlueOf(c));
        QCOMPARE(read.join(u' '), colors);
    }

    // OKLab fades with about a character a stop, every stop but the ends between two characters:
    // each is pinned only by the character beside it, loosely by one far from it. Fades the search
    // from one end used to lose within its budget are found exactly.
    void oklabStopsBetweenCharacters_foundExactly_data()
    {
        QTest::addColumn<QString>("stops");
        QTest::addColumn<int>("length");
        QTest::newRow("11 stops, 12 characters")
            << u"CF094C 1E522D 419867 1BF060 C6D68B 710B39 0F47AF 0A58B3 1F43D3 49FC2F E6AB12"_s << 12;
        QTest::newRow("11 stops, 12 characters, darker")
            << u"7BE1F4 2F0366 3F6A6F 2C1F0A 37576B 757428 1B1040 1FDC3C EC5A78 2E660A 5076DD"_s << 12;
        QTest::newRow("11 stops, 13 characters")
            << u"55EEE9 D353FF 2F2758 FABE6D A555EC E0D423 D5A7D9 3611C5 535216 B5AC52 E81B55"_s << 13;
        QTest::newRow("11 stops, 14 characters")
            << u"33BE55 96C4CA D964FB C1C6E7 23A4CF 30DA0D B173E2 7253E4 C428FD BFE546 A12E1B"_s << 14;
        QTest::newRow("11 stops, 12 characters, pale ends")
            << u"CCD562 7EABFE 3130CF BA9B1E 38240D 8BCCE7 768991 0D18FA 110AAB 5453EC DCF71C"_s << 12;
        QTest::newRow("10 stops, 12 characters")
            << u"3BF941 97CF50 9E0333 299332 96F51A F0B951 F0C42A C507B1 4092AC F2A748"_s << 12;
        // Characters clipped to 0 or 255 beside the stops that only they pin.
        QTest::newRow("10 stops, 12 characters, clipped")
            << u"000012 004AFF FFC6FF B70047 19FF10 DA5A01 107DFF 35FF00 FF00AA FF620B"_s << 12;
        QTest::newRow("10 stops, 12 characters, pure colours")
            << u"23FF81 FF0000 76A100 005A84 FF00FD F0007E 003AFF FF0424 FFFF00 C90000"_s << 12;
        QTest::newRow("11 stops, 12 characters, red and blue")
            << u"FF0000 FF0000 FF0000 0000FF 0000FF FF0000 FF0000 FF0000 FF0000 FF0000 FF0000"_s << 12;
        // Black characters between black stops leave every dark colour to the stops beside them.
        QTest::newRow("11 stops, 14 characters, six black")
            << u"FFFFFF 00397F 000000 000000 000000 000000 000000 000000 498000 494949 494949"_s << 14;
    }
    void oklabStopsBetweenCharacters_foundExactly()
    {
        QFETCH(QString, stops);
        QFETCH(int, length);
        std::vector<Color> colors;
        for (const QString &code : stops.split(u' '))
            colors.push_back(code.toUInt(nullptr, 16));
        const std::vector<Color> given = FadeColors(colors, Mixing::Oklab, length);
        const InferredFade fade = InferFade(given);
        QVERIFY(fade.exact);
        QVERIFY(fade.stops.size() <= qsizetype(colors.size()));
        QCOMPARE(FadeColors(fade.stops, fade.mixing, length), given);
    }

    // A straightforward lerp of another tool (t = i / (L - 1), rounded down or to nearest) comes back
    // with no more stops than it used, within 2 of every channel.
    void otherToolsLerp_readClosely_data()
    {
        QTest::addColumn<QList<Color>>("stops");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("truncated");
        QTest::newRow("two stops, rounded")
            << QList<Color>{MakeColor(12, 200, 99), MakeColor(240, 3, 180)} << 37 << false;
        QTest::newRow("three stops, truncated")
            << QList<Color>{Red, MakeColor(0, 255, 40), Blue} << 50 << true;
        QTest::newRow("five stops, truncated")
            << QList<Color>{Red, Green, Blue, MakeColor(255, 255, 0), Black} << 101 << true;
    }
    void otherToolsLerp_readClosely()
    {
        QFETCH(QList<Color>, stops);
        QFETCH(int, length);
        QFETCH(bool, truncated);
        std::vector<Color> colors;
        const int segments = int(stops.size()) - 1;
        for (int i = 0; i < length; ++i) {
            const double t = double(i) / (length - 1) * segments;
            const int k = std::min(int(t), segments - 1);
            const double u = t - k;
            const auto mix = [&](int a, int b) {
                const double v = a + (b - a) * u;
                return truncated ? int(v) : int(std::lround(v));
            };
            colors.push_back(MakeColor(mix(RedOf(stops[k]), RedOf(stops[k + 1])),
                                       mix(GreenOf(stops[k]), GreenOf(stops[k + 1])),
                                       mix(BlueOf(stops[k]), BlueOf(stops[k + 1]))));
        }
        const InferredFade fade = InferFade(colors);
        QVERIFY(fade.stops.size() <= stops.size());
        QVERIFY2(fade.deviation <= 2, qPrintable(QString::number(fade.deviation)));
    }

    // A short fade written by hand with a wobble of a few units a channel reads back as the few
    // stops it was made from, not exact, with how far it is off; a fade of more stops that gives the
    // colours exactly with few enough of them is still taken, and exactly.
    void handMadeShortFades_readAsFewStops_data()
    {
        QTest::addColumn<QList<Color>>("stops");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("wobble");
        QTest::addColumn<bool>("exact");
        const Color sky = MakeColor(0x20, 0x80, 0xF0), rust = MakeColor(0xF0, 0x60, 0x10);
        QTest::newRow("10 characters, two colours, 2 either way")
            << QList<Color>{sky, rust} << 10 << 2 << false;
        QTest::newRow("6 characters, two colours, 1 either way")
            << QList<Color>{sky, rust} << 6 << 1 << false;
        QTest::newRow("12 characters, three colours, 2 either way")
            << QList<Color>{Red, MakeColor(0xFF, 0xFF, 0), Blue} << 12 << 2 << false;
        QTest::newRow("21 characters, two colours, 2 either way")
            << QList<Color>{sky, rust} << 21 << 2 << false;
        QTest::newRow("10 characters, dark, 2 either way")
            << QList<Color>{Black, MakeColor(0x30, 0x10, 0x40)} << 10 << 2 << false;
        // Within 4 of two stops, but three give it exactly: few enough to be what was meant.
        QTest::newRow("three stops near a line, no wobble")
            << QList<Color>{sky, MakeColor(0x8A, 0x72, 0x7D), rust} << 10 << 0 << true;
    }
    void handMadeShortFades_readAsFewStops()
    {
        QFETCH(QList<Color>, stops);
        QFETCH(int, length);
        QFETCH(int, wobble);
        QFETCH(bool, exact);
        const std::vector<Color> colors = Wobbled(stops, length, wobble);
        const InferredRun run = InferDecoded(DecodeMarkup(Spans(colors)));
        const InferredFade &fade = run.fade;
        QCOMPARE(fade.exact, exact);
        QVERIFY2(fade.stops.size() <= stops.size(), qPrintable(QString::number(fade.stops.size())));
        const std::vector<Color> mixed = FadeColors(fade.stops, fade.mixing, length);
        int deviation = 0;
        for (int i = 0; i < length; ++i)
            for (int shift : {0, 8, 16})
                deviation = std::max(deviation, std::abs(int((mixed[i] >> shift) & 0xFF) -
                                                         int((colors[std::size_t(i)] >> shift) & 0xFF)));
        QCOMPARE(fade.deviation, deviation);
        QVERIFY(deviation <= (exact ? 0 : wobble));
    }

    // Every name the command line takes for a colour, read from markup in every form that carries
    // a CSS colour word and in capitals, is the colour the command line writes for it. (MiniMessage
    // and JSON components mean Minecraft's colours by the names they share.)
    void cssColorNames_readAsTheCommandLineWritesThem()
    {
        for (const NamedColor &named : CssColorNames()) {
            const QString name = QString::fromUtf16(named.name);
            const std::optional<Color> written = cli::ParseColor(name);
            QVERIFY2(written, qPrintable(name));
            for (const QString &markup : {u"<span style=\"color:%1\">a</span>"_s,
                                          u"<font color=%1>a</font>"_s, u"[color=%1]a[/color]"_s}) {
                for (const QString &spelt : {name, name.toUpper()}) {
                    const DecodedMarkup decoded = DecodeMarkup(QString(markup.arg(spelt) + Spans({Black})));
                    QVERIFY2(decoded.unreadColors.isEmpty(), qPrintable(markup.arg(spelt)));
                    QCOMPARE(ColorCode(decoded.colors.front()), ColorCode(*written));
                    QVERIFY(InferDecoded(decoded).fade.exact);
                }
            }
        }
    }

    // A colour the reader cannot read leaves its characters' colours unknown: the read is never
    // exact, and says which values it could not read; with no colour read at all, nothing is.
    void unreadableColor_neverExact_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("unread"); // empty: the read is exact
        const QString blue = u"<span style=\"color:#0000FF\">b</span>"_s;
        QTest::newRow("a misspelt name")
            << u"<span style=\"color:notacolour\">a</span>"_s + blue << u"notacolour"_s;
        QTest::newRow("a style sheet's variable")
            << u"<span style=\"color: var(--x)\">a</span>"_s + blue << u"var(--x)"_s;
        QTest::newRow("inside a colour read")
            << u"<span style=\"color:red\"><span style=\"color:redd\">a</span>b</span>"_s << u"redd"_s;
        QTest::newRow("font") << u"<font color=\"#12345\">a</font><font color=blue>b</font>"_s << u"#12345"_s;
        QTest::newRow("BBCode") << u"[color=#0000FF]a[/color][color=bleu]b[/color]"_s << u"bleu"_s;
        QTest::newRow("MiniMessage") << u"<color:#FF0000>a</color><color:nope>b</color>"_s << u"nope"_s;
        QTest::newRow("JSON components")
            << uR"([{"text":"a","color":"#FF0000"},{"text":"b","color":"rouge"}])"_s << u"rouge"_s;
        QTest::newRow("no colour of its own")
            << u"<span style=\"color:red\">a<span style=\"color:inherit\">b</span></span>"_s + blue
            << QString();
        QTest::newRow("JSON components' reset")
            << uR"([{"text":"a","color":"#FF0000"},{"text":"b","color":"reset"},{"text":"c","color":"blue"}])"_s
            << QString();
        QTest::newRow("around no character")
            << u"<span style=\"color:nope\"></span><span style=\"color:red\">a</span>"_s + blue << QString();
    }
    void unreadableColor_neverExact()
    {
        QFETCH(QString, markup);
        QFETCH(QString, unread);
        const DecodedMarkup decoded = DecodeMarkup(markup);
        QCOMPARE(decoded.unreadColors, unread.isEmpty() ? QStringList() : QStringList{unread});
        const InferredRun run = InferDecoded(decoded);
        QCOMPARE(run.unreadColors, decoded.unreadColors);
        QCOMPARE(run.fade.exact, unread.isEmpty());
        QCOMPARE(run.fade.deviation, unread.isEmpty() ? 0 : UnknownColorDeviation);
        QCOMPARE(FailureNumberOf([] { DecodeMarkup(u"<span style=\"color:nope\">a</span>"_s); }),
                 FailureNumber::NothingColored);
    }

    // Where more than one mixing gives the colours exactly with the fewest stops, the one whose
    // stops a person recognises: colours the characters show, or colours with a CSS name. The
    // window's own ramps from red to blue seldom show the blue, yet blue is what was picked.
    void exactFades_preferStopsAPersonRecognises_data()
    {
        QTest::addColumn<QList<Color>>("stops");
        QTest::addColumn<Mixing>("mixing");
        QTest::addColumn<int>("length");
        const Color violet = MakeColor(0x77, 0x44, 0xCC);
        const Color green = MakeColor(0x10, 0xC0, 0x40);
        QTest::newRow("linear, 5 characters") << QList<Color>{Red, violet} << Mixing::Linear << 5;
        QTest::newRow("linear, 6 characters") << QList<Color>{Red, violet} << Mixing::Linear << 6;
        QTest::newRow("sRGB ramps, 5 characters") << QList<Color>{Red, Blue} << Mixing::Srgb << 5;
        QTest::newRow("sRGB ramps, 10 characters: the blue not shown")
            << QList<Color>{Red, Blue} << Mixing::Srgb << 10;
        QTest::newRow("sRGB ramps, 37 characters") << QList<Color>{Red, Blue} << Mixing::Srgb << 37;
        QTest::newRow("sRGB ramps, 2 characters: the blue not shown")
            << QList<Color>{Red, Blue} << Mixing::Srgb << 2;
        QTest::newRow("OKLab, 3 stops, 9 characters")
            << QList<Color>{Red, violet, green} << Mixing::Oklab << 9;
    }
    void exactFades_preferStopsAPersonRecognises()
    {
        QFETCH(QList<Color>, stops);
        QFETCH(Mixing, mixing);
        QFETCH(int, length);
        const std::vector<Color> colors = FadeColors(stops, mixing, length);
        const InferredFade fade = InferFade(colors);
        QVERIFY(fade.exact);
        QCOMPARE(fade.stops, stops);
        QCOMPARE(fade.mixing, mixing);
    }

    // Where more than one K gives the colours exactly with the fewest stops, the largest, with stops
    // the characters show and sRGB ramps before linear: the markup is written again as many
    // characters a colour as it was made with, though a smaller K would give the same bytes.
    void severalKsGiveIt_theLargestIsTaken_data()
    {
        QTest::addColumn<QList<Color>>("stops");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("perColor");
        QTest::addColumn<Mixing>("mixing");
        // A step a unit at K = 2 is half a step a character at K = 1, which linear mixing rounds onto
        // the same values; linear mixing at K = 2 writes them too.
        QTest::newRow("K = 2 or 1, #000000 to #030303")
            << QList<Color>{Black, MakeColor(3, 3, 3)} << u"ABCDEFGH"_s << 2 << Mixing::Srgb;
    }
    void severalKsGiveIt_theLargestIsTaken()
    {
        QFETCH(QList<Color>, stops);
        QFETCH(QString, text);
        QFETCH(int, perColor);
        QFETCH(Mixing, mixing);
        FadeInputs in;
        in.stops = stops;
        in.text = text;
        in.mixing = mixing;
        in.layout.perColor = perColor;
        const InferredRun run = InferDecoded(DecodeMarkup(Written(in, Dialect::Font)));
        QVERIFY(run.fade.exact);
        QCOMPARE(run.fade.perColor, perColor);
        QCOMPARE(run.fade.mixing, mixing);
        QCOMPARE(run.fade.stops, stops);
    }

    // Markup with no size, or with one no size box takes, is written again at the size a run starts
    // with; a size that was written stays as it was.
    void noSize_isWrittenAtTheStartingSize_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("size");
        QTest::newRow("another tool's spans") << u"<span style=\"color:#FF0000\">a</span>"
                                                 u"<span style=\"color:#0000FF\">b</span>"_s
                                              << u"4"_s;
        QTest::newRow("a font tag without one") << u"<font color=#FF0000>a<font color=#0000FF>b"_s << u"4"_s;
        QTest::newRow("a size that is no number") << u"<font color=#FF0000 size=big>a</font>"_s << u"4"_s;
        QTest::newRow("MiniMessage, which has none")
            << u"<color:#FF0000>a</color><color:#0000FF>b</color>"_s << u"4"_s;
        QTest::newRow("a size written") << u"<font color=#FF0000 size=+2>a</font>"_s << u"+2"_s;
        QTest::newRow("BBCode's size") << u"[size=6][color=#FF0000]a[/color][/size]"_s << u"6"_s;
    }
    void noSize_isWrittenAtTheStartingSize()
    {
        QFETCH(QString, markup);
        QFETCH(QString, size);
        const InferredRun run = InferDecoded(DecodeMarkup(markup));
        QCOMPARE(run.inputs.options.fontSize, size);
        QVERIFY(Written(run.inputs, Dialect::Font).contains(u" size=%1>"_s.arg(size)));
    }

    // Hostile markup: a megabyte of nested or unopened tags, megabytes of escapes. An answer or
    // NothingColored, and never a crash; the bench times it.
    void hostileMarkup_answersOrFails_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::newRow("nested open font tags") << Repeat(u"<font color=#FF0000>", 50000);
        QTest::newRow("unclosed angle brackets") << Repeat(u"<font color=\"", 100000);
        QTest::newRow("a megabyte of '<' before one '>'") << Repeat(u"<", 1 << 20) + u">"_s;
        QTest::newRow("nested BBCode") << Repeat(u"[color=red][b]", 80000) + u"x"_s;
        QTest::newRow("escapes") << Repeat(u"&amp;&lt;&#", 300000);
        QTest::newRow("section marks") << Repeat(u"§x§", 400000);
        QTest::newRow("ANSI parameters") << u"\x1b["_s + Repeat(u"38;5;", 200000) + u"mx"_s;
        QTest::newRow("deep JSON") << Repeat(u"[", 100000);
        QTest::newRow("lone surrogates") << Repeat(u"<#FF0000>\xD800", 100000);
    }
    void hostileMarkup_answersOrFails()
    {
        QFETCH(QString, markup);
        try {
            const DecodedMarkup decoded = DecodeMarkup(markup);
            QCOMPARE(decoded.colors.size(), CharacterCount(decoded.text));
            // More than 1000 characters: a run's limit, said as a run says it.
            const int number = FailureNumberOf([&] { InferDecoded(decoded); });
            QVERIFY(number == 0 || number == FailureNumber::TooLong);
        } catch (const Failure &failure) {
            QCOMPARE(failure.number, FailureNumber::NothingColored);
            QVERIFY(!failure.description.isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestDecoder)
#include "tst_decoder.moc"
