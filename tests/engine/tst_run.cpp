// The run from its stops: taking them in order, refusing too few, emptying the output, and
// nothing of one run reaching the next.

#include "support.h"

using namespace Qt::StringLiterals;
using namespace tintwell;
using namespace tintwell::test;

namespace {

// Stop n (1-based) of Numbered() has red n, so its code is "0000" followed by n in hex.
QList<Color> Numbered(std::initializer_list<int> numbers)
{
    QList<Color> stops;
    for (int n : numbers)
        stops << MakeColor(n, 0, 0);
    return stops;
}

// Reads the stop codes back from the engine after a run. They count from 1, so the loop includes
// count itself.
QStringList Stops(const FadeEngine &engine)
{
    QStringList codes;
    for (int i = 1; i <= engine.StopCodes().count; ++i)
        codes << engine.StopCodes().code(i);
    return codes;
}

} // namespace

// Checks what a run does around its colouring: which stops it takes, how it refuses, and what it
// leaves in the output and in the engine. Refusals come in two forms that callers must tell apart.
// Too few colours is a returned outcome, while a bad length or too many stops is a thrown Failure.
// The output keeps its old content when the stop count is wrong and is emptied when the text does
// not suit the ramps.
class TestRun : public QObject
{
    Q_OBJECT

private slots:
    void tooFewColors_leavesOutputAlone_data()
    {
        QTest::addColumn<QList<Color>>("stops");
        QTest::newRow("no stop") << QList<Color>();
        QTest::newRow("one stop") << Numbered({11});
    }
    void tooFewColors_leavesOutputAlone()
    {
        QFETCH(QList<Color>, stops);
        FadeEngine engine;
        QString output = u"previous markup"_s;
        // The text and switches are usable, so the stop count alone decides the outcome.
        QCOMPARE(engine.Build(stops, u"ABCD"_s, Switches(u"wbui"), {}, output), RunOutcome::TooFewColors);
        QCOMPARE(output, u"previous markup"_s);
    }

    void stops_inOrder_data()
    {
        QTest::addColumn<QList<Color>>("stops");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("2, 5 and 11") << Numbered({2, 5, 11})
                                     << QStringList{u"000002"_s, u"000005"_s, u"00000B"_s};
        // Descending numbers would come out swapped if the engine sorted its stops.
        QTest::newRow("11 then 1: as given") << Numbered({11, 1}) << QStringList{u"00000B"_s, u"000001"_s};
        QTest::newRow("all eleven") << Numbered({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})
                                    << QStringList{u"000001"_s, u"000002"_s, u"000003"_s, u"000004"_s,
                                                   u"000005"_s, u"000006"_s, u"000007"_s, u"000008"_s,
                                                   u"000009"_s, u"00000A"_s, u"00000B"_s};
    }
    void stops_inOrder()
    {
        QFETCH(QList<Color>, stops);
        QFETCH(QStringList, codes);
        FadeEngine engine;
        QString output;
        // Twenty characters suit every row: eleven stops have ten gaps, so a segment is 2 long.
        // With five characters or fewer it would round to 0 and the run would fail.
        QCOMPARE(engine.Build(stops, u"ABCDEFGHIJKLMNOPQRST"_s, {}, {}, output), RunOutcome::Completed);
        QCOMPARE(Stops(engine), codes);
    }

    void failure_emptiesOutput_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        // With two stops the segment length equals the text length, here 0.
        QTest::newRow("empty text") << QString() << FailureNumber::TooShort;
        QTest::newRow("too long for the ramps") << Repeat(u"x", 1001) << FailureNumber::TooLong;
    }
    void failure_emptiesOutput()
    {
        QFETCH(QString, text);
        QFETCH(int, number);
        FadeEngine engine;
        QString output = u"previous markup"_s;
        // The failure is caught inside FailureNumberOf, so output can still be examined
        // afterwards.
        QCOMPARE(FailureNumberOf([&] { engine.Build(Numbered({1, 11}), text, {}, {}, output); }), number);
        QCOMPARE(output, QString());
    }

    // A long run, then a failing one, then a short one: the short run's markup and ramps are
    // exactly those of a fresh engine.
    void longRunThenShort_keepsNothingOfTheFirst()
    {
        // A link and switches are set for the first run only, so any trace of them in the short
        // run's markup would show up as a difference.
        LinkAndSize link;
        link.link = true;
        link.target = u"x.htm"_s;
        FadeEngine engine;
        // A segment is 100 long. A channel that moves by 255 steps by 3 and writes 86 entries, and
        // one that stands still writes 100, so ten segments stay within the 1000 a ramp holds.
        Markup(engine, {Red, Green, Blue, Black, Red, Green, Blue, Black, Red, Green, Blue},
               Repeat(u"渐", 1000), Switches(u"wbui"), link);
        // 104 over a segment of 70 steps by 1 and writes 105 entries, so ten segments need 1050
        // and the run fails, here with all three channels changing.
        QList<Color> alternating;
        for (int i = 0; i < 11; ++i)
            alternating << (i % 2 ? MakeColor(0x68, 0x68, 0x68) : Black);
        QCOMPARE(FailureNumberOf([&] { Markup(engine, alternating, Repeat(u"x", 700)); }),
                 FailureNumber::TooLong);

        const QList<Color> stops{MakeColor(1, 2, 3), MakeColor(4, 5, 6)};
        FadeEngine fresh;
        QCOMPARE(Markup(engine, stops, u"AB"_s), Markup(fresh, stops, u"AB"_s));
        // Each channel differs by 3 over a segment of 2, and 1.5 rounds to a step of 2: 01, 02, 03
        // become 03, 04, 05. The second stop, 040506, is not reached.
        QCOMPARE(Markup(engine, stops, u"AB"_s), u"<font color=010203 size=4>A<font color=030405>B"_s);
        // Goes past the two entries the short run fills, up to the ramp's capacity, because values
        // left from the long run would sit there.
        for (int i = 1; i <= RampCapacity; ++i) {
            QCOMPARE(engine.RedRamp().entry(i), fresh.RedRamp().entry(i));
            QCOMPARE(engine.GreenRamp().entry(i), fresh.GreenRamp().entry(i));
            QCOMPARE(engine.BlueRamp().entry(i), fresh.BlueRamp().entry(i));
        }
    }

    // Options never set: size 4 and no link, whatever target the record holds.
    void defaultOptions_sizeFourNoLink()
    {
        // Only the target is set; link keeps its default, and that flag decides whether a link is
        // written.
        LinkAndSize options;
        options.target = u"https://example.org/"_s;
        const QString markup = Markup({Red, Blue}, u"AB"_s, {}, options);
        QCOMPARE(markup, u"<font color=FF0000 size=4>A<font color=7F0080>B"_s);
    }

    // The text may live in the very string the markup goes to.
    void textInsideOutput_isReadBeforeEmptying()
    {
        FadeEngine engine;
        QString output = u"ABCD"_s;
        // The same string is both source and destination. If it were emptied before the text was
        // read, the run would see an empty text and fail as too short.
        engine.Build(QList<Color>{Red, Green, Blue}, output, {}, {}, output);
        QCOMPARE(output, Markup({Red, Green, Blue}, u"ABCD"_s));
    }

    // Both refusals come before the output is emptied, so one string can serve for both calls and
    // still hold its first content at the end.
    void stopsGivenDirectly_outsideTwoToEleven()
    {
        FadeEngine engine;
        QString output = u"previous"_s;
        QCOMPARE(engine.Build(QList<Color>{Red}, u"AB"_s, {}, {}, output), RunOutcome::TooFewColors);
        // Twelve stops share the failure number of a text that is too long, but here the output is
        // left alone.
        QCOMPARE(FailureNumberOf([&] { engine.Build(QList<Color>(12, Red), u"AB"_s, {}, {}, output); }),
                 FailureNumber::TooLong);
        QCOMPARE(output, u"previous"_s);
    }

    // A field that reads as a number is stored exactly as typed, without trimming or normalising;
    // anything else becomes the default 4. There is no range check, so negative and huge numbers
    // stay.
    void fontSizeField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("digits") << u"12"_s << u"12"_s;
        QTest::newRow("leading blank kept") << u" 5"_s << u" 5"_s;
        QTest::newRow("sign") << u"+2"_s << u"+2"_s;
        QTest::newRow("negative") << u"-3"_s << u"-3"_s;
        QTest::newRow("decimal part") << u"1.5"_s << u"1.5"_s;
        // Digits on one side of the point are enough, before or after it; a point alone is refused
        // below.
        QTest::newRow("no integer part") << u".5"_s << u".5"_s;
        QTest::newRow("trailing point") << u"5."_s << u"5."_s;
        QTest::newRow("exponent") << u"1e3"_s << u"1e3"_s;
        QTest::newRow("very large") << u"99999999999999999999"_s << u"99999999999999999999"_s;
        QTest::newRow("letters") << u"abc"_s << u"4"_s;
        QTest::newRow("empty") << QString() << u"4"_s;
        QTest::newRow("blanks only") << u"   "_s << u"4"_s;
        QTest::newRow("sign only") << u"-"_s << u"4"_s;
        QTest::newRow("point only") << u"."_s << u"4"_s;
        QTest::newRow("digits with a gap") << u"1 2"_s << u"4"_s;
        // An exponent needs digits of its own, so this is refused although 1e3 is kept.
        QTest::newRow("exponent without digits") << u"1e"_s << u"4"_s;
        QTest::newRow("hex") << u"0x10"_s << u"4"_s;
        // Only ASCII digits count, even though Unicode classes these as decimal digits too.
        QTest::newRow("full-width digits") << u"１２"_s << u"4"_s;
    }
    void fontSizeField()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(FontSizeField(typed), stored);
    }
};

// Runs the slots without creating an application object. The moc output is included below because
// the Q_OBJECT class is defined in this source file, not in a header.
QTEST_APPLESS_MAIN(TestRun)
#include "tst_run.moc"
