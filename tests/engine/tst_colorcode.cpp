#include "colorcode.h"
#include "failure.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace tintwell;

class TestColorCode : public QObject
{
    Q_OBJECT

private slots:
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
        QTest::newRow("one digit filled") << Color(5) << u"000005"_s;
        QTest::newRow("three digits filled") << Color(3840) << u"000F00"_s;
        QTest::newRow("white") << Color(16777215) << u"FFFFFF"_s;
        QTest::newRow("bits above the colour ignored") << Color(0xFF0000FFu) << u"0000FF"_s;
    }
    void colorCode()
    {
        QFETCH(Color, color);
        QFETCH(QString, code);
        QCOMPARE(ColorCode(color), code);
    }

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

    void hexPairValue_badPair_isTypeMismatch_data()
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
    void hexPairValue_badPair_isTypeMismatch()
    {
        QFETCH(QString, pair);
        try {
            HexPairValue(pair);
            QFAIL("no failure");
        } catch (const Failure &failure) {
            QCOMPARE(failure.number, FailureNumber::TypeMismatch);
            QVERIFY(!failure.description.isEmpty());
        }
    }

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

    void hexPair_outOfRange_isOverflow()
    {
        for (int value : {-1, 256, 4096}) {
            try {
                HexPair(value);
                QFAIL("no failure");
            } catch (const Failure &failure) {
                QCOMPARE(failure.number, FailureNumber::Overflow);
            }
        }
    }

    // Splitting a code into its pairs and reading them gives back the channels, for every value
    // of every channel and a spread of mixed colours.
    void splitCode_givesBackChannels()
    {
        const auto check = [](Color color) {
            const QString code = ColorCode(color);
            QCOMPARE(code.size(), 6);
            QCOMPARE(HexPairValue(QStringView(code).sliced(0, 2)), BlueOf(color));
            QCOMPARE(HexPairValue(QStringView(code).sliced(2, 2)), GreenOf(color));
            QCOMPARE(HexPairValue(QStringView(code).sliced(4, 2)), RedOf(color));
            QCOMPARE(HexPair(RedOf(color)), code.sliced(4, 2));
        };
        for (int v = 0; v < 256; ++v) {
            check(MakeColor(v, 0, 0));
            check(MakeColor(0, v, 0));
            check(MakeColor(0, 0, v));
            if (QTest::currentTestFailed())
                return;
        }
        for (Color color = 0; color <= 0xFFFFFF && !QTest::currentTestFailed(); color += 0x010307)
            check(color);
    }
};

QTEST_APPLESS_MAIN(TestColorCode)
#include "tst_colorcode.moc"
