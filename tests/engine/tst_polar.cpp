// Polar mixing (OKLCH and HSL) with its hue paths, grey stops and gamut mapping, and stops at
// positions in every mixing: against values worked out apart from this program, and the promises
// that evenly spaced positions change nothing and that reversed stops sit mirrored.

#include "oklab.h"
#include "oracle.h"
#include "polar.h"
#include "positions.h"
#include "segment.h"
#include "support.h"

#include <QRandomGenerator>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace tintwell;
using namespace tintwell::test;

namespace {

// "FF0000 00FF00@30 0000FF": the stops in RRGGBB, each with its position when it has one.
struct Stops
{
    QList<Color> colors;
    StopPositions positions;
};

Stops ReadStops(const QString &text)
{
    Stops stops;
    bool anyPosition = false;
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList parts = word.split(u'@');
        const uint rgb = parts[0].toUInt(nullptr, 16);
        stops.colors << MakeColor(int(rgb >> 16), int(rgb >> 8 & 0xFF), int(rgb & 0xFF));
        stops.positions << (parts.size() > 1 ? std::optional<double>(parts[1].toDouble()) : std::nullopt);
        anyPosition = anyPosition || parts.size() > 1;
    }
    if (!anyPosition)
        stops.positions.clear();
    return stops;
}

// The colours of a run's characters, RRGGBB each.
QStringList Colors(const FadeEngine &engine, qsizetype length)
{
    QStringList colors;
    for (int l = 1; l <= length; ++l)
        colors << engine.RedRamp().entry(l) + engine.GreenRamp().entry(l) + engine.BlueRamp().entry(l);
    return colors;
}

QStringList Colors(const Stops &stops, Mixing mixing, HuePath path, qsizetype length)
{
    FadeEngine engine;
    QString output;
    engine.Build(stops.colors, Repeat(u"x", length), {}, {}, output, mixing, Dialect::Font, {}, {}, path,
                 stops.positions);
    return Colors(engine, length);
}

} // namespace

class TestPolar : public QObject
{
    Q_OBJECT

private slots:
    // Every expected colour was worked out by a short Python script written from CSS Color 4's
    // text alone: the colour-stop fix-up; each stop converted to OKLCH (Ottosson's published
    // matrices and the sRGB curve) or to HSL (CSS's own rgbToHsl); a stop whose chroma is
    // below 1e-4, or whose HSL saturation is 0, has a missing hue and takes the other stop's; the
    // hue fixed up per path as "Hue Interpolation" reads; lightness, chroma or saturation and hue
    // mixed straight; HSL back through hslToRgb; OKLCH back through the gamut-mapping algorithm
    // (binary search on chroma, deltaEOK, JND 0.02, epsilon 0.0001); each channel times 255 rounded
    // half up. The HSL rows can be checked by hand: red to cyan is hue 0 to 180 in steps of 45 at
    // full saturation and half lightness, and so on.
    void cssValues_data()
    {
        QTest::addColumn<Mixing>("mixing");
        QTest::addColumn<HuePath>("path");
        QTest::addColumn<QString>("stops");
        QTest::addColumn<QStringList>("colors");
        const auto row = [](const char *name, Mixing mixing, HuePath path, const QString &stops,
                            const QString &colors) {
            QTest::newRow(name) << mixing << path << stops << colors.split(u' ');
        };
        using enum HuePath;
        // Hue 329.9 to 30.1: the short way passes through red at 0/360; the long way round
        // through every other hue.
        row("hsl shorter: across 0/360", Mixing::Hsl, Shorter, u"FF0080 FF8000"_s,
            u"FF0080 FF0040 FF0000 FF4000 FF8000"_s);
        row("oklch shorter: across 0/360", Mixing::Oklch, Shorter, u"FF0080 FF8000"_s,
            u"FF0080 FF3162 FF4F45 FF6826 FF8000"_s);
        row("oklch longer: the other way round", Mixing::Oklch, Longer, u"FF0080 FF8000"_s,
            u"FF0080 8C79FF 00B1C7 74B900 FF8000"_s);
        // Red (0) and cyan (180) are exactly half a circle apart: `shorter` then leaves the hues as
        // they are, so the hue rises from red and falls from cyan, both through yellow and green;
        // `longer` does the same, as neither arc is longer.
        row("hsl shorter: 180 apart, up", Mixing::Hsl, Shorter, u"FF0000 00FFFF"_s,
            u"FF0000 FFBF00 80FF00 00FF40 00FFFF"_s);
        row("hsl shorter: 180 apart, down", Mixing::Hsl, Shorter, u"00FFFF FF0000"_s,
            u"00FFFF 00FF40 80FF00 FFBF00 FF0000"_s);
        row("hsl longer: 180 apart", Mixing::Hsl, Longer, u"FF0000 00FFFF"_s,
            u"FF0000 FFBF00 80FF00 00FF40 00FFFF"_s);
        row("hsl increasing: red up to blue through green", Mixing::Hsl, Increasing, u"FF0000 0000FF"_s,
            u"FF0000 FFFF00 00FF00 00FFFF 0000FF"_s);
        row("hsl decreasing: red down to blue through magenta", Mixing::Hsl, Decreasing, u"FF0000 0000FF"_s,
            u"FF0000 FF0080 FF00FF 8000FF 0000FF"_s);
        row("oklch increasing: blue up to red", Mixing::Oklch, Increasing, u"0000FF FF0000"_s,
            u"0000FF 7A00F1 B700BE E4007B FF0000"_s);
        row("oklch decreasing: blue down to red", Mixing::Oklch, Decreasing, u"0000FF FF0000"_s,
            u"0000FF 00727E 008A0E 9D7500 FF0000"_s);
        row("oklch longer: red to blue through green", Mixing::Oklch, Longer, u"FF0000 0000FF"_s,
            u"FF0000 9D7500 008A0E 00727E 0000FF"_s);
        // A grey stop takes the other stop's hue: no other hue on the way.
        row("oklch: grey first", Mixing::Oklch, Shorter, u"808080 FF0000"_s,
            u"808080 A5746C C66356 E3493A FF0000"_s);
        row("oklch: white last", Mixing::Oklch, Shorter, u"FF0000 FFFFFF"_s,
            u"FF0000 FF6B59 FFA191 FFD1C8 FFFFFF"_s);
        row("hsl: grey first", Mixing::Hsl, Shorter, u"808080 0000FF"_s,
            u"808080 6060A0 4040BF 2020DF 0000FF"_s);
        row("hsl decreasing: grey last", Mixing::Hsl, Decreasing, u"0000FF 808080"_s,
            u"0000FF 2020DF 4040BF 6060A0 808080"_s);
        row("oklch: black to white", Mixing::Oklch, Shorter, u"000000 FFFFFF"_s,
            u"000000 222222 636363 AEAEAE FFFFFF"_s);
        row("hsl longer: black to white stays grey", Mixing::Hsl, Longer, u"000000 FFFFFF"_s,
            u"000000 404040 808080 BFBFBF FFFFFF"_s);
        row("oklch increasing: grey to itself", Mixing::Oklch, Increasing, u"808080 808080"_s,
            u"808080 808080 808080 808080 808080"_s);
        // A colour to itself along the longer path turns a full circle.
        row("hsl longer: rainbow from red", Mixing::Hsl, Longer, u"FF0000 FF0000"_s,
            u"FF0000 FFFF00 00FF00 00FFFF 0000FF FF00FF FF0000"_s);
        row("oklch longer: rainbow from red", Mixing::Oklch, Longer, u"FF0000 FF0000"_s,
            u"FF0000 AC8200 00A836 009CB2 5577FF D62FD2 FF0000"_s);
        // Red to green's middle, L 0.747 C 0.276 h 85.9, lies outside sRGB (linear red 0.943,
        // green 0.299, blue -0.172): clipped it would be F99500, a shifted hue; mapped, its chroma
        // comes down until the clipped colour is within the JND: DDA200. Red to blue's violet
        // (clipped BA00C2) maps to B700BE.
        row("oklch: out of gamut, mapped", Mixing::Oklch, Shorter, u"FF0000 00FF00"_s,
            u"FF0000 DDA200 00FF00"_s);
        row("oklch: red to blue, mapped", Mixing::Oklch, Shorter, u"FF0000 0000FF"_s,
            u"FF0000 E4007B B700BE 7A00F1 0000FF"_s);
        // Positions: two stops at 50 % make a hard edge, the later from there on; the last mix
        // is blue to white at half way (white's missing hue is blue's).
        row("hsl: tie at 50", Mixing::Hsl, Shorter, u"FF0000 00FF00@50 0000FF@50 FFFFFF"_s,
            u"FF0000 FFFF00 0000FF 9F9FDF FFFFFF"_s);
        // 30 after 60 is raised to 60: yellow and green meet there.
        row("hsl: out of order", Mixing::Hsl, Shorter, u"FF0000@0 FFFF00@60 00FF00@30 0000FF@100"_s,
            u"FF0000 FF5500 FFAA00 00FF00 00FFFF 0000FF"_s);
        // Green at 20; blue, without one, half way between 20 and magenta's default 100.
        row("oklch: only some given", Mixing::Oklch, Shorter, u"FF0000 00FF00@20 0000FF FF00FF"_s,
            u"FF0000 00FF00 00A8B6 0000FF 9228FF FF00FF"_s);
        row("oklch: one character sits at the first stop", Mixing::Oklch, Longer, u"FF0000 0000FF"_s,
            u"FF0000"_s);
        // Worked by hand. Linear, black to white at 50: x = 0, .25, .5, ...; at .25 half way,
        // 127.5 rounded up. OKLab: a stop past the end leaves the first stop's colour before it.
        row("linear: white at 50", Mixing::Linear, Shorter, u"000000 FFFFFF@50"_s,
            u"000000 808080 FFFFFF FFFFFF FFFFFF"_s);
        row("linear: tie at 50", Mixing::Linear, Shorter, u"FF0000@50 0000FF@50"_s,
            u"FF0000 FF0000 0000FF 0000FF"_s);
        row("oklab: first stop at 60", Mixing::Oklab, Shorter, u"123456@60 123456"_s,
            u"123456 123456 123456"_s);
        // The window's ramps take each segment's share of the characters: red to blue at 40 of 5
        // is a segment of 2 (red steps -127.5, rounded to -128: FF, 7F; blue 00, 80), then the
        // 3 characters after the last stop take its channels.
        row("srgb: blue at 40", Mixing::Srgb, Shorter, u"FF0000@0 0000FF@40"_s,
            u"FF0000 7F0080 0000FF 0000FF 0000FF"_s);
        row("srgb: tie at 50", Mixing::Srgb, Shorter, u"FF0000@50 0000FF@50"_s,
            u"FF0000 FF0000 0000FF 0000FF"_s);
    }
    void cssValues()
    {
        QFETCH(Mixing, mixing);
        QFETCH(HuePath, path);
        QFETCH(QString, stops);
        QFETCH(QStringList, colors);
        QCOMPARE(Colors(ReadStops(stops), mixing, path, colors.size()), colors);
    }

    void fixUp_data()
    {
        QTest::addColumn<StopPositions>("positions");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<double>>("places");
        QTest::addColumn<bool>("even");
        constexpr std::nullopt_t none = std::nullopt;
        QTest::newRow("none") << StopPositions{} << 3 << QList<double>{0, 0.5, 1} << true;
        QTest::newRow("ends default, middle spread")
            << StopPositions{none, 10, none, none, 70} << 5 << QList<double>{0, 0.1, 0.3, 0.5, 0.7} << false;
        QTest::newRow("smaller raised to the largest before")
            << StopPositions{50, 20, 80, 10} << 4 << QList<double>{0.5, 0.5, 0.8, 0.8} << false;
        QTest::newRow("a raised stop bounds the spread")
            << StopPositions{none, 60, none, 40} << 4 << QList<double>{0, 0.6, 0.6, 0.6} << false;
        QTest::newRow("held to 0..100, not a number ignored")
            << StopPositions{-5, std::nan(""), 250} << 3 << QList<double>{0, 0.5, 1} << true;
        QTest::newRow("written out evenly") << StopPositions{0, 100.0 / 3, 200.0 / 3, 100} << 4
                                            << QList<double>{0, 1.0 / 3, 2.0 / 3, 1} << true;
        QTest::newRow("fewer positions than stops")
            << StopPositions{20} << 3 << QList<double>{0.2, 0.6, 1} << false;
    }
    void fixUp()
    {
        QFETCH(StopPositions, positions);
        QFETCH(int, count);
        QFETCH(QList<double>, places);
        QFETCH(bool, even);
        const StopFractions fixed = FixStopPositions(positions, count);
        QCOMPARE(fixed.count, count);
        for (int k = 0; k < count; ++k)
            QVERIFY2(std::abs(fixed.at[std::size_t(k)] - places[k]) < 1e-12, qPrintable(QString::number(k)));
        QCOMPARE(fixed.even, even);
    }

    // Evenly spaced positions written out, whichever are given, give exactly the bytes of none,
    // in every mixing, hue path, format and layout.
    void evenPositions_changeNoByte()
    {
        QRandomGenerator random(34);
        for (int trial = 0; trial < 400; ++trial) {
            FadeInputs in;
            const int count = 2 + int(random.bounded(SlotCount - 1));
            for (int k = 0; k < count; ++k)
                in.stops << Color(random.bounded(0x1000000));
            in.text = Repeat(u"ab", 1 + random.bounded(150));
            in.mixing = AllMixings[std::size_t(trial) % AllMixings.size()];
            in.hue = AllHuePaths[std::size_t(random.bounded(4))];
            in.layout.perColor = 1 + int(random.bounded(3));
            in.layout.merge = random.bounded(2) == 1;
            const Dialect dialect = trial % 3 == 0   ? Dialect::Html
                                    : trial % 3 == 1 ? Dialect::Ansi
                                                     : Dialect::Font;
            // A run that fails (a short text among many stops in the window's ramps) fails alike.
            const auto outcome = [&] {
                try {
                    return FadeText(in, dialect);
                } catch (const Failure &failure) {
                    return u"failure %1"_s.arg(failure.number);
                }
            };
            const QString plain = outcome();
            for (int k = 0; k < count; ++k)
                in.positions << (random.bounded(2) ? std::optional<double>(100.0 * k / (count - 1))
                                                   : std::nullopt);
            QCOMPARE(outcome(), plain);
        }
    }

    // Positions of every kind (ties, out of order, some missing, past the ends) with every mixing,
    // hue path, layout, limit and lift: the engine writes what the plain generator writes.
    void placedRuns_matchOracle()
    {
        QRandomGenerator random(1434);
        for (int trial = 0; trial < 600; ++trial) {
            const int count = 2 + int(random.bounded(5));
            QList<Color> stops;
            StopPositions positions;
            for (int k = 0; k < count; ++k) {
                // Greys and near-greys now and then, for the missing hues.
                const int grey = int(random.bounded(256));
                stops << (random.bounded(5) == 0
                              ? MakeColor(grey, grey, grey + int(random.bounded(2)) * (grey < 255))
                              : Color(random.bounded(0x1000000)));
                positions << (random.bounded(3)
                                  ? std::optional<double>(random.bounded(-10, 111) + random.bounded(4) / 4.0)
                                  : std::nullopt);
            }
            const Mixing mixing = AllMixings[std::size_t(random.bounded(int(AllMixings.size())))];
            const HuePath hue = AllHuePaths[std::size_t(random.bounded(4))];
            RunLayout layout;
            layout.perColor = 1 + int(random.bounded(3));
            layout.merge = random.bounded(2) == 1;
            if (random.bounded(4) == 0)
                layout.maxLength = 200 + random.bounded(800);
            ContrastGoal contrast;
            if (random.bounded(4) == 0)
                contrast.minimum = 3;
            const Dialect dialect = AllDialects[std::size_t(random.bounded(int(AllDialects.size())))];
            if (dialect == Dialect::Template)
                continue;
            const QString text = Repeat(u"x", random.bounded(60));
            const oracle::Result expected =
                oracle::Run(stops, text, {}, {}, mixing, dialect, layout, contrast, hue, positions);
            const oracle::Result actual = oracle::EngineRun(stops, text, {}, {}, mixing, dialect, layout,
                                                            contrast, u"previous"_s, hue, positions);
            QVERIFY2(expected.output == actual.output && expected.failure == actual.failure &&
                         expected.perColor == actual.perColor,
                     qPrintable(u"trial %1, %2 %3, %4 characters: engine %5 (%6), oracle %7 (%8)"_s.arg(trial)
                                    .arg(MixingName(mixing), HuePathName(hue))
                                    .arg(text.size())
                                    .arg(actual.output.value_or(u"-"_s).left(200))
                                    .arg(actual.failure)
                                    .arg(expected.output.value_or(u"-"_s).left(200))
                                    .arg(expected.failure)));
        }
    }

    // Reversed stops with mirrored positions sit where the stops sat, seen from the other end.
    void mirroredPositions_mirrorThePlaces()
    {
        QRandomGenerator random(3434);
        for (int trial = 0; trial < 300; ++trial) {
            const int count = 2 + int(random.bounded(SlotCount - 1));
            StopPositions positions;
            for (int k = 0; k < count; ++k)
                positions << (random.bounded(3) ? std::optional<double>(random.bounded(101)) : std::nullopt);
            const StopFractions forward = FixStopPositions(positions, count);
            const StopPositions mirrored = MirroredPositions(positions);
            QCOMPARE(mirrored.size(), positions.size());
            const StopFractions backward = FixStopPositions(mirrored, count);
            for (int k = 0; k < count; ++k)
                QVERIFY(std::abs(backward.at[std::size_t(count - 1 - k)] - (1 - forward.at[std::size_t(k)])) <
                        1e-12);
        }
        QCOMPARE(MirroredPositions({}), StopPositions{});
    }

    // A polar run with positions fits a length as any run does: the fitted output is the run with
    // the characters per colour the fit chose, merged; a lift brings every colour to the goal.
    void placedPolarRun_fitsAndLifts()
    {
        FadeInputs in{{Red, Red, Blue}, Repeat(u"x", 60), {}, {}, Mixing::Oklch};
        in.hue = HuePath::Longer;
        in.positions = {0, 70, std::nullopt};
        FadeEngine engine;
        QString fitted;
        RunLayout limit;
        limit.maxLength = 1200;
        engine.Build(in.stops, in.text, {}, {}, fitted, in.mixing, Dialect::Font, limit, {}, in.hue,
                     in.positions);
        QVERIFY(fitted.size() <= 1200);
        QVERIFY(engine.PerColor() > 1);
        in.layout.perColor = engine.PerColor();
        in.layout.merge = true;
        QCOMPARE(FadeText(in, Dialect::Font), fitted);

        in.contrast.minimum = 4.5;
        QString lifted;
        engine.Build(in.stops, in.text, {}, {}, lifted, in.mixing, Dialect::Font, {}, in.contrast, in.hue,
                     in.positions);
        QCOMPARE(engine.Contrast().belowBody, 0);
        QVERIFY(engine.Contrast().characters > 0);
    }

    // MiniMessage's gradient tag mixes its stops in plain sRGB, evenly spread. For a fade it cannot
    // make, the tag carries the fewest evenly spaced colours of the fade whose plain mix stays
    // within deltaEOK 0.02 of every character: checked here against the run's own colours, and
    // one colour fewer does not do.
    void gradientTag_samplesTheFade_data()
    {
        QTest::addColumn<Mixing>("mixing");
        QTest::addColumn<HuePath>("path");
        QTest::addColumn<QString>("stops");
        QTest::addColumn<int>("length");
        QTest::newRow("oklch rainbow") << Mixing::Oklch << HuePath::Longer << u"FF0000 FF0000"_s << 200;
        QTest::newRow("oklch, three stops")
            << Mixing::Oklch << HuePath::Shorter << u"FF8800 3344FF 22AA55"_s << 60;
        QTest::newRow("hsl decreasing") << Mixing::Hsl << HuePath::Decreasing << u"FF0000 0000FF"_s << 40;
        QTest::newRow("linear, uneven") << Mixing::Linear << HuePath::Shorter << u"000000 FFFFFF@20"_s << 30;
        QTest::newRow("srgb, a hard edge")
            << Mixing::Srgb << HuePath::Shorter << u"FF0000@50 0000FF@50"_s << 12;
    }
    void gradientTag_samplesTheFade()
    {
        QFETCH(Mixing, mixing);
        QFETCH(HuePath, path);
        QFETCH(QString, stops);
        QFETCH(int, length);
        const Stops given = ReadStops(stops);
        FadeInputs in{given.colors, Repeat(u"x", length), {}, {}, mixing};
        in.hue = path;
        in.positions = given.positions;
        const QString tag = FadeText(in, Dialect::Gradient);
        const QString head = tag.section(u'>', 0, 0).sliced(QStringLiteral("<gradient:").size());
        QList<Color> written;
        for (const QString &code : head.split(u':'))
            written << Color(QStringView(code).sliced(1).toUInt(nullptr, 16));
        QCOMPARE(tag.section(u'>', 1), Repeat(u"x", length) + u"</gradient"_s + u'>');
        // Colours here are 0xRRGGBB as written; the fade's as the ramps hold them.
        const auto lab = [](uint rgb) {
            return oklab::FromSrgb(int(rgb >> 16), int(rgb >> 8 & 0xFF), int(rgb & 0xFF));
        };
        const QStringList fade = Colors(given, mixing, path, length);
        // The largest distance between the fade and `samples` mixed as the tag's reader does.
        const auto farthest = [&](const QList<Color> &samples) {
            double largest = 0;
            for (int i = 0; i < length; ++i) {
                const SegmentPlace p = SegmentOf(i, length, samples.size());
                const uint a = samples[p.segment], b = samples[p.segment + 1];
                const auto mix = [&](int shift) {
                    return uint(LinearChannel(int(a >> shift & 0xFF), int(b >> shift & 0xFF), p.past, p.den))
                           << shift;
                };
                const oklab::Lab x = lab(mix(16) | mix(8) | mix(0));
                const oklab::Lab y = lab(fade[i].toUInt(nullptr, 16));
                largest = std::max(largest, std::hypot(x.L - y.L, x.a - y.a, x.b - y.b));
            }
            return largest;
        };
        QVERIFY2(written.size() > given.colors.size(), qPrintable(tag.left(200)));
        QVERIFY(farthest(written) < 0.02);
        // The colours one fewer would be: the fade of a run of that many characters.
        QList<Color> fewer;
        for (const QString &color : Colors(given, mixing, path, written.size() - 1))
            fewer << Color(color.toUInt(nullptr, 16));
        QVERIFY(farthest(fewer) >= 0.02);
    }

    // The new mixings fail as OKLab does, before anything is written.
    void failures_data()
    {
        QTest::addColumn<Mixing>("mixing");
        QTest::addColumn<qsizetype>("length");
        QTest::addColumn<int>("number");
        QTest::newRow("oklch, empty") << Mixing::Oklch << qsizetype(0) << 11;
        QTest::newRow("hsl, empty") << Mixing::Hsl << qsizetype(0) << 11;
        QTest::newRow("oklch, 1001") << Mixing::Oklch << qsizetype(1001) << 9;
        QTest::newRow("hsl, 1001") << Mixing::Hsl << qsizetype(1001) << 9;
    }
    void failures()
    {
        QFETCH(Mixing, mixing);
        QFETCH(qsizetype, length);
        QFETCH(int, number);
        FadeEngine engine;
        QString output = u"before"_s;
        QCOMPARE(FailureNumberOf([&] {
                     engine.Build(QList<Color>{Red, Blue}, Repeat(u"x", length), {}, {}, output, mixing,
                                  Dialect::Font, {}, {}, HuePath::Longer, {0, 40});
                 }),
                 number);
        QCOMPARE(output, QString());
    }

    void names_roundTrip()
    {
        for (Mixing mixing : AllMixings)
            QCOMPARE(MixingFromName(MixingName(mixing).toUpper()), mixing);
        for (HuePath path : AllHuePaths)
            QCOMPARE(HuePathFromName(HuePathName(path).toUpper()), path);
        QCOMPARE(HuePathFromName(u"short"), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestPolar)
#include "tst_polar.moc"
