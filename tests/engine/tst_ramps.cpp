// The three channel ramps: segment length, whole-number steps, zero-step copies, the drift between
// channels, the tail fill and the ramp-phase failures.

#include "support.h"

using namespace Qt::StringLiterals;
using namespace tintwell;
using namespace tintwell::test;

class TestRamps : public QObject
{
    Q_OBJECT

private slots:
    void ramps_data()
    {
        QTest::addColumn<QList<Color>>("stops");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("segmentLength");
        // Each ramp: its fill count and its first entries, joined (all of them when short).
        QTest::addColumn<int>("redFill");
        QTest::addColumn<QString>("red");
        QTest::addColumn<int>("greenFill");
        QTest::addColumn<QString>("green");
        QTest::addColumn<int>("blueFill");
        QTest::addColumn<QString>("blue");
        // Entry 1000 of red, green and blue: what every position past the fill takes.
        QTest::addColumn<QString>("tail");

        QTest::newRow("red to blue over five: blue never reached")
            << QList<Color>{Red, Blue} << 5 << 5 << 6 << u"FFCC99663300"_s << 5 << u"0000000000"_s << 6
            << u"00336699CCFF"_s << u"0000FF"_s;
        QTest::newRow("three stops over four: halves round to even")
            << QList<Color>{Red, Green, Blue} << 4 << 2 << 4 << u"FF7F0000"_s << 4 << u"0080FF7F"_s << 4
            << u"00000080"_s << u"007F80"_s;
        QTest::newRow("channels drift: red and blue six a segment, green five")
            << QList<Color>{Red, Blue, Red} << 10 << 5 << 12 << u"FFCC99663300003366"_s << 10
            << u"00000000000000000000"_s << 12 << u"00336699CCFFFFCC9966"_s << u"FF0000"_s;
        QTest::newRow("segment length 2.5 rounds to 2")
            << QList<Color>{Red, Blue, Red} << 5 << 2 << 4 << u"FF7F0080"_s << 4 << u"00000000"_s << 4
            << u"0080FF7F"_s << u"80007F"_s;
        QTest::newRow("segment length 1.5 rounds to 2")
            << QList<Color>{Red, Blue, Red} << 3 << 2 << 4 << u"FF7F0080"_s << 4 << u"00000000"_s << 4
            << u"0080FF7F"_s << u"80007F"_s;
        QTest::newRow("thousand characters take the second colour throughout")
            << QList<Color>{MakeColor(0x12, 0x34, 0x56), MakeColor(0xAB, 0xCD, 0xEF)} << 1000 << 1000 << 1000
            << u"ABABAB"_s << 1000 << u"CDCDCD"_s << 1000 << u"EFEFEF"_s << u"ABCDEF"_s;
        QTest::newRow("509 characters step by one")
            << QList<Color>{Red, Blue} << 509 << 509 << 256 << u"FFFEFD"_s << 509 << u"000000"_s << 256
            << u"000102"_s << u"0000FF"_s;
        QTest::newRow("510 characters: half a unit rounds to no step")
            << QList<Color>{Red, Blue} << 510 << 510 << 510 << u"000000"_s << 510 << u"000000"_s << 510
            << u"FFFFFF"_s << u"0000FF"_s;
        QTest::newRow("step 63.75 rounds to 64 and stops short of FF")
            << QList<Color>{Black, Red} << 4 << 4 << 4 << u"004080C0"_s << 4 << u"00000000"_s << 4
            << u"00000000"_s << u"C00000"_s;
        QTest::newRow("a quarter step copies the next stop from the first character")
            << QList<Color>{Red, MakeColor(255, 1, 0)} << 4 << 4 << 4 << u"FFFFFFFF"_s << 4 << u"01010101"_s
            << 4 << u"00000000"_s << u"FF0100"_s;
        QTest::newRow("a segment that stops short restarts at the stop")
            << QList<Color>{Black, Red, Black} << 8 << 4 << 8 << u"004080C0FFBF7F3F"_s << 8
            << u"0000000000000000"_s << 8 << u"0000000000000000"_s << u"3F0000"_s;
        QTest::newRow("one character, two stops") << QList<Color>{Red, Blue} << 1 << 1 << 2 << u"FF00"_s << 1
                                                  << u"00"_s << 2 << u"00FF"_s << u"0000FF"_s;
    }
    void ramps()
    {
        QFETCH(QList<Color>, stops);
        QFETCH(int, length);
        QFETCH(int, segmentLength);
        QFETCH(int, redFill);
        QFETCH(QString, red);
        QFETCH(int, greenFill);
        QFETCH(QString, green);
        QFETCH(int, blueFill);
        QFETCH(QString, blue);
        QFETCH(QString, tail);

        FadeEngine engine;
        Markup(engine, stops, Repeat(u"x", length));
        QCOMPARE(engine.SegmentLength(), segmentLength);
        QCOMPARE(engine.RedRamp().fill, redFill);
        QCOMPARE(engine.GreenRamp().fill, greenFill);
        QCOMPARE(engine.BlueRamp().fill, blueFill);
        QCOMPARE(Entries(engine.RedRamp(), int(red.size() / 2)), red);
        QCOMPARE(Entries(engine.GreenRamp(), int(green.size() / 2)), green);
        QCOMPARE(Entries(engine.BlueRamp(), int(blue.size() / 2)), blue);
        QCOMPARE(engine.RedRamp().entry(RampCapacity) + engine.GreenRamp().entry(RampCapacity) +
                     engine.BlueRamp().entry(RampCapacity),
                 tail);
        // Everything past a ramp's fill repeats its last entry.
        for (const Ramp *ramp : {&engine.RedRamp(), &engine.GreenRamp(), &engine.BlueRamp()})
            for (int i = ramp->fill + 1; i <= RampCapacity; ++i)
                QCOMPARE(ramp->entry(i), ramp->entry(ramp->fill));
    }

    void failures_data()
    {
        QTest::addColumn<QList<Color>>("stops");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("number");
        QTest::newRow("empty text") << QList<Color>{Red, Blue} << 0 << FailureNumber::DivisionByZero;
        QTest::newRow("empty text, equal reds (zero by zero)")
            << QList<Color>{Red, MakeColor(255, 9, 9)} << 0 << FailureNumber::DivisionByZero;
        QTest::newRow("one character, three stops")
            << QList<Color>{Red, Green, Blue} << 1 << FailureNumber::DivisionByZero;
        QTest::newRow("two characters, five stops")
            << QList<Color>{Red, Green, Blue, Red, Green} << 2 << FailureNumber::DivisionByZero;
        QTest::newRow("1001 characters")
            << QList<Color>{Red, Blue} << 1001 << FailureNumber::SubscriptOutOfRange;
        QList<Color> alternating;
        for (int i = 0; i < 11; ++i)
            alternating << (i % 2 ? MakeColor(0x68, 0, 0) : Black);
        QTest::newRow("700 characters, eleven stops: 105 red entries a segment")
            << alternating << 700 << FailureNumber::SubscriptOutOfRange;
        QTest::newRow("huge text") << QList<Color>{Red, Blue} << 200000 << FailureNumber::SubscriptOutOfRange;
    }
    void failures()
    {
        QFETCH(QList<Color>, stops);
        QFETCH(int, length);
        QFETCH(int, number);
        FadeEngine engine;
        QString output = u"previous"_s;
        try {
            engine.Build(stops, Repeat(u"x", length), Switches(u"wbui"), {}, output);
            QFAIL("no failure");
        } catch (const Failure &failure) {
            QCOMPARE(failure.number, number);
            QVERIFY(!failure.description.isEmpty());
        }
        QCOMPARE(output, QString()); // emptied before the ramps, and nothing written after
    }

    // Three characters over five stops is 0.75 per segment, which rounds to 1: no failure.
    void shortTextJustLongEnough()
    {
        QCOMPARE(FailureNumberOf([] { Markup({Red, Green, Blue, Red, Green}, u"abc"_s); }), 0);
        QCOMPARE(FailureNumberOf([] { Markup({Red, Green, Blue, Red}, u"ab"_s); }), 0);
    }
};

QTEST_APPLESS_MAIN(TestRamps)
#include "tst_ramps.moc"
