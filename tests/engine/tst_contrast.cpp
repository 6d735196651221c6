// Contrast against a background: the WCAG 2.x figures, lifting a colour to a least contrast, a run
// that lifts its colours through every layout, and what the run reports of its contrast.

#include "oklab.h"
#include "support.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;
using namespace tintwell;
using namespace tintwell::test;

namespace {

constexpr Color White = MakeColor(255, 255, 255);

// 0xRRGGBB as people write it.
constexpr Color Hex(quint32 rrggbb)
{
    return MakeColor(int(rrggbb >> 16), int((rrggbb >> 8) & 0xFF), int(rrggbb & 0xFF));
}

QString Named(Color color)
{
    return u'#' + HexPair(RedOf(color)) + HexPair(GreenOf(color)) + HexPair(BlueOf(color));
}

ContrastGoal Goal(double minimum, Color background = White)
{
    return {background, minimum};
}

RunLayout Layout(int perColor, bool merge, qsizetype maxLength = 0)
{
    RunLayout layout;
    layout.perColor = perColor;
    layout.merge = merge;
    layout.maxLength = maxLength;
    return layout;
}

struct Run
{
    QString output;
    int failure = 0;
    QString reason;
    ContrastReport report;
    int perColor = 0;
};

Run Fade(const QList<Color> &stops, const QString &text, Dialect dialect, const RunLayout &layout,
         const ContrastGoal &goal, Mixing mixing = Mixing::Srgb, const QString &previous = {})
{
    FadeEngine engine;
    Run run;
    run.output = previous;
    try {
        engine.Build(stops, text, {}, {}, run.output, mixing, dialect, layout, goal);
        run.perColor = engine.PerColor();
    } catch (const Failure &failure) {
        run.failure = failure.number;
        run.reason = failure.description;
    }
    run.report = engine.Contrast();
    return run;
}

// The html pieces of an output: each one's colour, and how many characters it holds (the texts
// here are letters, one unit each).
QList<std::pair<Color, int>> HtmlPieces(const QString &output)
{
    static const QRegularExpression piece(u"<span style=\"color:#([0-9A-F]{6})\">([^<]*)</span>"_s);
    QList<std::pair<Color, int>> pieces;
    for (const QRegularExpressionMatch &match : piece.globalMatch(output))
        pieces.append({Hex(match.captured(1).toUInt(nullptr, 16)), int(match.captured(2).size())});
    return pieces;
}

// The OKLab hue of a colour, its chroma and its lightness.
struct Hue
{
    double angle;
    double chroma;
    double lightness;
};
Hue HueOf(Color color)
{
    const oklab::Lab lab = oklab::FromSrgb(RedOf(color), GreenOf(color), BlueOf(color));
    return {std::atan2(lab.b, lab.a), std::hypot(lab.a, lab.b), lab.L};
}

} // namespace

class TestContrast : public QObject
{
    Q_OBJECT

private slots:
    // Published figures (WebAIM's checker, the WCAG 2.x examples), to the two decimals they give.
    void wcagFigures_data()
    {
        QTest::addColumn<Color>("text");
        QTest::addColumn<Color>("background");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << Hex(0x000000) << White << 21.0;
        QTest::newRow("white on black: the order does not matter") << White << Hex(0x000000) << 21.0;
        QTest::newRow("white on white") << White << White << 1.0;
        QTest::newRow("#777777 on white: just under AA") << Hex(0x777777) << White << 4.48;
        QTest::newRow("#767676 on white: the lightest grey that passes") << Hex(0x767676) << White << 4.54;
        QTest::newRow("#595959 on white: AAA") << Hex(0x595959) << White << 7.0;
        QTest::newRow("red on white") << Hex(0xFF0000) << White << 4.0;
        QTest::newRow("blue on white") << Hex(0x0000FF) << White << 8.59;
        QTest::newRow("green on white") << Hex(0x008000) << White << 5.14;
        QTest::newRow("yellow on navy") << Hex(0xFFFF00) << Hex(0x000080) << 14.91;
    }
    void wcagFigures()
    {
        QFETCH(Color, text);
        QFETCH(Color, background);
        QFETCH(double, ratio);
        const double measured = ContrastRatio(text, background);
        QVERIFY2(std::abs(measured - ratio) < 0.005, qPrintable(QString::number(measured, 'f', 4)));
    }

    void wcagThresholds()
    {
        QCOMPARE(RelativeLuminance(White), 1.0);
        QCOMPARE(RelativeLuminance(Hex(0x000000)), 0.0);
        QVERIFY(std::abs(RelativeLuminance(Hex(0x808080)) - 0.2158605) < 1e-6);
        QVERIFY(ContrastRatio(Hex(0x777777), White) < BodyTextContrast);
        QVERIFY(ContrastRatio(Hex(0x767676), White) >= BodyTextContrast);
        // Printed cut, never rounded up to a figure the colour does not reach.
        QCOMPARE(RatioText(ContrastRatio(Hex(0x777777), White)), u"4.47"_s);
        QCOMPARE(RatioText(4.49), u"4.49"_s);
        QCOMPARE(RatioText(ContrastRatio(Hex(0x000000), White)), u"21.00"_s);
    }

    // Random colours, backgrounds and minimums, the same every time. A lifted colour reaches the
    // minimum and a colour that reaches it stays as it is. The hue stays within 0.05 rad (about
    // 3 degrees) where the lifted colour has a chroma of 0.05 or more and a lightness of 0.2 or
    // more: the lift keeps the hue exactly until the colour is rounded to 8 bits, and rounding
    // moves such a colour at most about 0.0025 off its hue line, 0.05 rad at that chroma. Darker,
    // one 8-bit step is a far larger move in OKLab, and the hue of a near-black means little.
    void lift_reachesTheMinimumKeepingTheHue()
    {
        QRandomGenerator random(4321);
        const Color backgrounds[] = {White, Hex(0x000000), Hex(0x777777), Hex(0xFFFFE0), Hex(0x202040)};
        ContrastLifter lifter;
        int lifted = 0;
        for (int round = 0; round < 4000; ++round) {
            const Color background =
                round % 2 ? Color(random.bounded(0x1000000)) : backgrounds[random.bounded(5)];
            const ContrastGoal goal = Goal(1 + random.bounded(20.0), background);
            if (!ContrastReachable(goal))
                continue;
            const Color color = Color(random.bounded(0x1000000));
            const Color lift = LiftToContrast(color, goal);
            lifter.setGoal(goal);
            const QString what = u"%1 on %2 at %3: %4"_s.arg(Named(color), Named(background))
                                     .arg(goal.minimum)
                                     .arg(Named(lift));
            QCOMPARE(lifter.lift(color), lift);
            QVERIFY2(ContrastRatio(lift, background) >= goal.minimum, qPrintable(what));
            if (ContrastRatio(color, background) >= goal.minimum) {
                QCOMPARE(lift, color);
                continue;
            }
            ++lifted;
            const Hue before = HueOf(color);
            const Hue after = HueOf(lift);
            if (after.lightness >= 0.2 && after.chroma >= 0.05 && before.chroma >= 0.05) {
                const double turn = std::remainder(after.angle - before.angle, 2 * std::numbers::pi);
                QVERIFY2(std::abs(turn) <= 0.05, qPrintable(what + u", hue turned %1"_s.arg(turn)));
            }
        }
        QVERIFY(lifted > 1000);
    }

    // A grey keeps no hue to speak of and moves along the greys: to the nearest grey that
    // reaches the minimum, on either side of the background.
    void lift_greyToTheNearestGrey_data()
    {
        QTest::addColumn<int>("grey");
        QTest::addColumn<Color>("background");
        QTest::addColumn<double>("minimum");
        QTest::newRow("#777777 on white at 4.5: #767676") << 0x77 << White << 4.5;
        QTest::newRow("#CCCCCC on white at 7") << 0xCC << White << 7.0;
        QTest::newRow("#333333 on black at 4.5: lighter") << 0x33 << Hex(0x000000) << 4.5;
        QTest::newRow("mid grey on mid grey at 2: darker is nearer") << 0x70 << Hex(0x777777) << 2.0;
        QTest::newRow("mid grey on mid grey at 2: lighter is nearer") << 0x80 << Hex(0x777777) << 2.0;
    }
    void lift_greyToTheNearestGrey()
    {
        QFETCH(int, grey);
        QFETCH(Color, background);
        QFETCH(double, minimum);
        int nearest = -1;
        for (int v = 0; v < 256; ++v)
            if (ContrastRatio(MakeColor(v, v, v), background) >= minimum &&
                (nearest < 0 || std::abs(v - grey) < std::abs(nearest - grey)))
                nearest = v;
        QCOMPARE(Named(LiftToContrast(MakeColor(grey, grey, grey), Goal(minimum, background))),
                 Named(MakeColor(nearest, nearest, nearest)));
    }

    // A minimum no colour reaches against the background fails the run before it writes anything,
    // naming the background and the most it allows. A minimum that asks for nothing lifts nothing.
    void unreachable_failsWithNothingWritten_data()
    {
        QTest::addColumn<ContrastGoal>("goal");
        QTest::addColumn<QString>("named"); // what the reason names
        QTest::newRow("above 21") << Goal(21.5) << u"#FFFFFF"_s;
        QTest::newRow("infinite") << Goal(qInf()) << u"21.00:1"_s;
        QTest::newRow("mid grey: black reaches 4.68, white 4.48")
            << Goal(5, Hex(0x777777)) << u"#777777 上，最高只有 4.68:1"_s;
    }
    void unreachable_failsWithNothingWritten()
    {
        QFETCH(ContrastGoal, goal);
        QFETCH(QString, named);
        for (Dialect dialect : {Dialect::Font, Dialect::Html, Dialect::Gradient}) {
            const Run run = Fade({Red, Blue}, u"ABCD"_s, dialect, Layout(1, false, 500), goal, Mixing::Srgb,
                                 u"previous"_s);
            QCOMPARE(run.failure, FailureNumber::ContrastUnreachable);
            QCOMPARE(run.output, QString());
            QVERIFY2(run.reason.contains(named), qPrintable(run.reason));
            QCOMPARE(run.report.characters, 0);
        }
        // Too few stops are refused first, leaving the output alone.
        QCOMPARE(Fade({Red}, u"AB"_s, Dialect::Font, {}, goal, Mixing::Srgb, u"kept"_s).output, u"kept"_s);
    }

    void noMinimum_liftsNothing_data()
    {
        QTest::addColumn<double>("minimum");
        QTest::newRow("0") << 0.0;
        QTest::newRow("negative") << -4.5;
        QTest::newRow("not a number") << qQNaN();
        QTest::newRow("1: every colour reaches it") << 1.0;
    }
    void noMinimum_liftsNothing()
    {
        QFETCH(double, minimum);
        const QList<Color> stops{White, Hex(0xFFFF00)};
        const Run plain = Fade(stops, u"ABCD"_s, Dialect::Html, {}, {});
        const Run run = Fade(stops, u"ABCD"_s, Dialect::Html, {}, Goal(minimum, Hex(0xFFFFFE)));
        QCOMPARE(run.failure, 0);
        QCOMPARE(run.output, plain.output);
    }

    // Every unit's colour is lifted before anything else, whatever the layout: each written colour
    // is the lift of the one the same run writes without a minimum, and reaches it.
    void run_writesTheLiftedColors_data()
    {
        QTest::addColumn<RunLayout>("layout");
        QTest::addColumn<Mixing>("mixing");
        QTest::newRow("K=1, sRGB") << Layout(1, false) << Mixing::Srgb;
        QTest::newRow("K=1, OKLab") << Layout(1, false) << Mixing::Oklab;
        QTest::newRow("K=3, sRGB") << Layout(3, false) << Mixing::Srgb;
        QTest::newRow("K=4, OKLab") << Layout(4, false) << Mixing::Oklab;
    }
    void run_writesTheLiftedColors()
    {
        QFETCH(RunLayout, layout);
        QFETCH(Mixing, mixing);
        const QList<Color> stops{Hex(0xFFD700), Hex(0x00FFFF), Hex(0xFF69B4), White};
        const QString text = Repeat(u"abc", 13);
        const ContrastGoal goal = Goal(4.5);
        const Run plain = Fade(stops, text, Dialect::Html, layout, {}, mixing);
        const Run lifted = Fade(stops, text, Dialect::Html, layout, goal, mixing);
        const auto before = HtmlPieces(plain.output);
        const auto after = HtmlPieces(lifted.output);
        QCOMPARE(after.size(), text.size());
        QCOMPARE(before.size(), after.size());
        for (qsizetype i = 0; i < after.size(); ++i) {
            QCOMPARE(Named(after[i].first), Named(LiftToContrast(before[i].first, goal)));
            QVERIFY(ContrastRatio(after[i].first, White) >= 4.5);
        }
        // The same run kept for later, written again.
        FadeInputs inputs{stops, text, {}, {}, mixing, layout, goal};
        QCOMPARE(FadeText(inputs, Dialect::Html), lifted.output);
    }

    // Merging sees the lifted colours: light greys all lift to #767676, one piece.
    void merge_seesTheLiftedColors()
    {
        const Run run = Fade({White, Hex(0xEEEEEE)}, u"ABCDEF"_s, Dialect::Html, Layout(1, true), Goal(4.5));
        QCOMPARE(run.output,
                 u"<span style=\"font-size:large\"><span style=\"color:#767676\">ABCDEF</span></span>"_s);
    }

    // A limit fits what is written: the lifted colours, their merges and, for ANSI, their decimal
    // digits. The limit is what K = 3 writes, so the fit takes K = 3 or less.
    void fit_countsTheLiftedColors_data()
    {
        QTest::addColumn<Dialect>("dialect");
        QTest::newRow("html") << Dialect::Html;
        QTest::newRow("ansi") << Dialect::Ansi;
        QTest::newRow("legacy") << Dialect::Legacy;
    }
    void fit_countsTheLiftedColors()
    {
        QFETCH(Dialect, dialect);
        const QList<Color> stops{Hex(0xFFFF00), White, Hex(0x00FFFF), Hex(0xFFFFFF), Hex(0xADFF2F)};
        const QString text = Repeat(u"Contrast", 12);
        const ContrastGoal goal = Goal(4.5);
        const Run byK = Fade(stops, text, dialect, Layout(3, true), goal);
        QCOMPARE(byK.failure, 0);
        const Run fitted = Fade(stops, text, dialect, Layout(1, false, byK.output.size()), goal);
        QCOMPARE(fitted.failure, 0);
        QVERIFY(fitted.perColor <= 3);
        QVERIFY(CountLength(fitted.output, LengthCount::Chars) <= byK.output.size());
        QCOMPARE(fitted.output, Fade(stops, text, dialect, Layout(fitted.perColor, true), goal).output);
        QVERIFY(fitted.report.characters == text.size() && fitted.report.belowBody == 0);
        QVERIFY(fitted.report.lowest >= 4.5);
        if (dialect == Dialect::Html)
            for (const auto &[color, characters] : HtmlPieces(fitted.output))
                QVERIFY(ContrastRatio(color, White) >= 4.5);
    }

    // The gradient dialect writes only its stops: those are lifted.
    void gradient_liftsTheStops()
    {
        const Run run =
            Fade({White, Hex(0x777777), Hex(0x0000FF)}, u"Abc"_s, Dialect::Gradient, {}, Goal(4.5));
        QCOMPARE(run.output, u"<gradient:#767676:#767676:#0000FF>Abc</gradient>"_s);
        QCOMPARE(run.report.characters, 3);
    }

    // The report counts characters (a unit of K counts K times) on the colours written, after any
    // lift; against white when no goal is given; nothing after a run that failed.
    void report_countsTheWrittenCharacters_data()
    {
        QTest::addColumn<RunLayout>("layout");
        QTest::addColumn<ContrastGoal>("goal");
        QTest::newRow("white background, no lift") << Layout(1, false) << ContrastGoal();
        QTest::newRow("black background") << Layout(1, false) << ContrastGoal{Hex(0x000000), 0};
        QTest::newRow("K=4, a short last unit") << Layout(4, false) << ContrastGoal();
        QTest::newRow("merged, lifted") << Layout(2, true) << Goal(3);
        QTest::newRow("fitted, lifted on navy") << Layout(1, false, 400) << Goal(7, Hex(0x000080));
        // The most a background allows is reachable: black, or white, is the one colour that keeps it.
        QTest::newRow("exactly 21:1 on white: all black") << Layout(1, false) << Goal(21);
        QTest::newRow("exactly 21:1 on black: all white") << Layout(1, false) << Goal(21, Hex(0x000000));
    }
    void report_countsTheWrittenCharacters()
    {
        QFETCH(RunLayout, layout);
        QFETCH(ContrastGoal, goal);
        const QString text = u"ReadableText"_s;
        const Run run =
            Fade({Hex(0x000000), Hex(0xFFD700), Hex(0x1E90FF), White}, text, Dialect::Html, layout, goal);
        QCOMPARE(run.failure, 0);
        ContrastTally tally(goal.background);
        for (const auto &[color, characters] : HtmlPieces(run.output))
            tally.add(color, characters);
        QCOMPARE(run.report.characters, text.size());
        QCOMPARE(run.report.belowBody, tally.report().belowBody);
        QCOMPARE(run.report.belowLarge, tally.report().belowLarge);
        QCOMPARE(run.report.lowest, tally.report().lowest);
        QVERIFY(run.report.belowLarge <= run.report.belowBody);
        if (goal.minimum > 0)
            QVERIFY(run.report.lowest >= goal.minimum);
        else
            QVERIFY(run.report.belowBody > 0); // these stops fall short somewhere
    }

    // Only characters that put ink on the page are measured: a blank's colour is never seen.
    // White on white, so every character measured is below both ratios.
    void report_countsOnlyInk_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("perColor");
        QTest::addColumn<int>("ink");
        QTest::newRow("letters and spaces") << u"a b  c"_s << 1 << 3;
        QTest::newRow("tab, no-break, ideographic and em spaces") << u"a\tb\u00A0c\u3000d\u2003e"_s << 1 << 5;
        QTest::newRow("zero-width joiner, space, word joiner and byte-order mark alone")
            << u"\u200Da\u200Bb\u2060\uFEFF"_s << 1 << 2;
        QTest::newRow("variation selector, Hangul filler and blank Braille alone")
            << u"\uFE0Fx\u3164y\u2800"_s << 1 << 2;
        QTest::newRow("an accent, an emoji sequence, a Chinese character")
            << u"e\u0301 \U0001F468\u200D\U0001F469\u200D\U0001F467 \u4E2D"_s << 1 << 3;
        QTest::newRow("nothing but blanks") << u"  \t\u3000"_s << 1 << 0;
        QTest::newRow("K = 2 still counts each character") << u"a b c d"_s << 2 << 4;
    }
    void report_countsOnlyInk()
    {
        QFETCH(QString, text);
        QFETCH(int, perColor);
        QFETCH(int, ink);
        const Run run = Fade({White, White}, text, Dialect::Font, Layout(perColor, false), {});
        QCOMPARE(run.failure, 0);
        QCOMPARE(run.report.characters, ink);
        QCOMPARE(run.report.belowBody, ink);
        QCOMPARE(run.report.belowLarge, ink);
        QCOMPARE(run.report.lowest, ink > 0 ? 1.0 : 0.0);
    }

    // A blank in the palest colour leaves the lowest ratio to the characters that show.
    void report_lowestOfTheInkOnly()
    {
        const Run run = Fade({White, Hex(0x000000)}, u" a"_s, Dialect::Font, {}, {});
        QCOMPARE(run.output, u"<font color=FFFFFF size=4> <font color=7F7F7F>a"_s);
        QCOMPARE(run.report.characters, 1);
        QCOMPARE(run.report.lowest, ContrastRatio(Hex(0x7F7F7F), White));
        QCOMPARE(run.report.belowBody, 1);
        QCOMPARE(run.report.belowLarge, 0);
    }

    void report_emptyAfterAFailure()
    {
        const QList<Color> stops{Red, Blue};
        FadeEngine engine;
        QString output;
        engine.Build(stops, u"AB"_s, {}, {}, output);
        QCOMPARE(engine.Contrast().characters, 2);
        QCOMPARE(FailureNumberOf([&] { engine.Build(stops, QString(), {}, {}, output); }),
                 FailureNumber::TooShort);
        QCOMPARE(engine.Contrast().characters, 0);
        QCOMPARE(FailureNumberOf([&] { engine.Build(stops, Repeat(u"x", 1001), {}, {}, output); }),
                 FailureNumber::TooLong);
        QCOMPARE(engine.Contrast().characters, 0);
    }
};

QTEST_APPLESS_MAIN(TestContrast)
#include "tst_contrast.moc"
