// The run from the slot row: collecting the stops, refusing too few, emptying the output, and
// nothing of one run reaching the next.

#include "support.h"

using namespace Qt::StringLiterals;
using namespace tintwell;
using namespace tintwell::test;

namespace {

// Slot n (1-based) gets the colour with red n, so its code is "0000" followed by n in hex.
SlotRow Row(const QStringList &tags)
{
    SlotRow row;
    for (int i = 0; i < SlotCount; ++i) {
        row[i].color = MakeColor(i + 1, 0, 0);
        row[i].tag = i < tags.size() ? tags[i] : u"a"_s;
    }
    return row;
}

SlotRow Chosen(std::initializer_list<int> numbers)
{
    QStringList tags(SlotCount, u"a"_s);
    for (int slot : numbers)
        tags[slot - 1] = u"t"_s;
    return Row(tags);
}

QStringList Stops(const FadeEngine &engine)
{
    QStringList codes;
    for (int i = 1; i <= engine.StopCodes().count; ++i)
        codes << engine.StopCodes().code(i);
    return codes;
}

} // namespace

class TestRun : public QObject
{
    Q_OBJECT

private slots:
    void tooFewColours_leavesOutputAlone_data()
    {
        QTest::addColumn<QStringList>("tags");
        QTest::newRow("no slot chosen") << QStringList();
        QTest::newRow("only the first") << QStringList{u"t"_s};
        QTest::newRow("only the last") << QStringList{u"a"_s, u"a"_s, u"a"_s, u"a"_s, u"a"_s, u"a"_s,
                                                      u"a"_s, u"a"_s, u"a"_s, u"a"_s, u"t"_s};
        QTest::newRow("only one in the middle") << QStringList{u"a"_s, u"a"_s, u"a"_s, u"a"_s, u"t"_s};
    }
    void tooFewColours_leavesOutputAlone()
    {
        QFETCH(QStringList, tags);
        FadeEngine engine;
        QString output = u"previous markup"_s;
        QCOMPARE(engine.BuildFadeMarkup(Row(tags), u"ABCD"_s, Switches(u"wbui"), {}, output),
                 RunOutcome::TooFewColours);
        QCOMPARE(output, u"previous markup"_s);
    }

    void stops_inSlotOrder_data()
    {
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("slots 2, 5 and 11") << QStringList{u"a"_s, u"t"_s, u"a"_s, u"a"_s, u"t"_s, u"a"_s,
                                                          u"a"_s, u"a"_s, u"a"_s, u"a"_s, u"t"_s}
                                           << QStringList{u"000002"_s, u"000005"_s, u"00000B"_s};
        QTest::newRow("slots 11 and 1: slot 1 first")
            << QStringList{u"t"_s, u"a"_s, u"a"_s, u"a"_s, u"a"_s, u"a"_s,
                           u"a"_s, u"a"_s, u"a"_s, u"a"_s, u"t"_s}
            << QStringList{u"000001"_s, u"00000B"_s};
        QTest::newRow("every tag but exactly \"a\" is chosen")
            << QStringList{u"A"_s, u""_s, u" a"_s, u"aa"_s, u"a"_s}
            << QStringList{u"000001"_s, u"000002"_s, u"000003"_s, u"000004"_s};
        QTest::newRow("all eleven") << QStringList(SlotCount, u"t"_s)
                                    << QStringList{u"000001"_s, u"000002"_s, u"000003"_s, u"000004"_s,
                                                   u"000005"_s, u"000006"_s, u"000007"_s, u"000008"_s,
                                                   u"000009"_s, u"00000A"_s, u"00000B"_s};
    }
    void stops_inSlotOrder()
    {
        QFETCH(QStringList, tags);
        QFETCH(QStringList, codes);
        FadeEngine engine;
        QString output;
        QCOMPARE(engine.BuildFadeMarkup(Row(tags), u"ABCDEFGHIJKLMNOPQRST"_s, {}, {}, output),
                 RunOutcome::Completed);
        QCOMPARE(Stops(engine), codes);
    }

    // The slot row gives exactly what the same stops give directly.
    void slotRun_matchesStopsRun()
    {
        SlotRow row;
        row[2] = {Red, u"t"_s};
        row[6] = {Green, u"t"_s};
        row[9] = {Blue, u"t"_s};
        FadeEngine engine;
        QString output;
        QCOMPARE(engine.BuildFadeMarkup(row, u"ABCD"_s, Switches(u"w"), {}, output), RunOutcome::Completed);
        QCOMPARE(output, Markup({Red, Green, Blue}, u"ABCD"_s, Switches(u"w")));
    }

    void failure_emptiesOutput_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        QTest::newRow("empty text") << QString() << FailureNumber::DivisionByZero;
        QTest::newRow("too long for the ramps") << Repeat(u"x", 1001) << FailureNumber::SubscriptOutOfRange;
    }
    void failure_emptiesOutput()
    {
        QFETCH(QString, text);
        QFETCH(int, number);
        FadeEngine engine;
        QString output = u"previous markup"_s;
        QCOMPARE(FailureNumberOf([&] {
                     engine.BuildFadeMarkup(Chosen({1, 11}), text, {}, {}, output);
                 }),
                 number);
        QCOMPARE(output, QString());
    }

    // A long run, then a failing one, then a short one: the short run's markup and ramps are
    // exactly those of a fresh engine.
    void longRunThenShort_keepsNothingOfTheFirst()
    {
        OtherOptions link;
        link.hyperlink = 1;
        link.target = u"x.htm"_s;
        FadeEngine engine;
        Markup(engine, {Red, Green, Blue, Black, Red, Green, Blue, Black, Red, Green, Blue},
               Repeat(u"渐", 1000), Switches(u"wbui"), link);
        QList<Color> alternating;
        for (int i = 0; i < 11; ++i)
            alternating << (i % 2 ? MakeColor(0x68, 0x68, 0x68) : Black);
        QCOMPARE(FailureNumberOf([&] { Markup(engine, alternating, Repeat(u"x", 700)); }),
                 FailureNumber::SubscriptOutOfRange);

        const QList<Color> stops{MakeColor(1, 2, 3), MakeColor(4, 5, 6)};
        FadeEngine fresh;
        QCOMPARE(Markup(engine, stops, u"AB"_s), Markup(fresh, stops, u"AB"_s));
        QCOMPARE(Markup(engine, stops, u"AB"_s), u"<font color=010203 size=4>A<font color=030405>B"_s);
        for (int i = 1; i <= RampCapacity; ++i) {
            QCOMPARE(engine.RedRamp().entry(i), fresh.RedRamp().entry(i));
            QCOMPARE(engine.GreenRamp().entry(i), fresh.GreenRamp().entry(i));
            QCOMPARE(engine.BlueRamp().entry(i), fresh.BlueRamp().entry(i));
        }
    }

    // Options never set: size 4 and no link, whatever target the record holds.
    void defaultOptions_sizeFourNoLink()
    {
        OtherOptions options;
        options.target = u"https://example.org/"_s;
        const QString markup = Markup({Red, Blue}, u"AB"_s, {}, options);
        QCOMPARE(markup, u"<font color=FF0000 size=4>A<font color=7F0080>B"_s);
    }

    // The text may live in the very string the markup goes to.
    void textInsideOutput_isReadBeforeEmptying()
    {
        FadeEngine engine;
        QString output = u"ABCD"_s;
        engine.BuildFromStops(QList<Color>{Red, Green, Blue}, output, {}, {}, output);
        QCOMPARE(output, Markup({Red, Green, Blue}, u"ABCD"_s));
    }

    void stopsGivenDirectly_outsideTwoToEleven()
    {
        FadeEngine engine;
        QString output = u"previous"_s;
        QCOMPARE(engine.BuildFromStops(QList<Color>{Red}, u"AB"_s, {}, {}, output),
                 RunOutcome::TooFewColours);
        QCOMPARE(
            FailureNumberOf([&] { engine.BuildFromStops(QList<Color>(12, Red), u"AB"_s, {}, {}, output); }),
            FailureNumber::SubscriptOutOfRange);
        QCOMPARE(output, u"previous"_s);
    }

    void fontSizeField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("digits") << u"12"_s << u"12"_s;
        QTest::newRow("leading blank kept") << u" 5"_s << u" 5"_s;
        QTest::newRow("sign") << u"+2"_s << u"+2"_s;
        QTest::newRow("negative") << u"-3"_s << u"-3"_s;
        QTest::newRow("decimal part") << u"1.5"_s << u"1.5"_s;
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
        QTest::newRow("exponent without digits") << u"1e"_s << u"4"_s;
        QTest::newRow("hex") << u"0x10"_s << u"4"_s;
        QTest::newRow("full-width digits") << u"１２"_s << u"4"_s;
    }
    void fontSizeField()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(FontSizeField(typed), stored);
    }
};

QTEST_APPLESS_MAIN(TestRun)
#include "tst_run.moc"
