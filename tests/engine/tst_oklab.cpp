// OKLab mixing: stops land exactly, known midpoints, no drift and no tail fill, the failures, the
// table that finds a channel without the transfer curve's pow, and the two kernels that mix.

#include "oklab.h"
#include "support.h"
#include "words.h"

#include <QRandomGenerator>

#include <array>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;
using namespace tintwell;
using namespace tintwell::test;

namespace {

// The colours of an OKLab run, RRGGBB per character.
QStringList Colors(const QList<Color> &stops, qsizetype length)
{
    FadeEngine engine;
    QString output;
    engine.Build(stops, Repeat(u"x", length), {}, {}, output, Mixing::Oklab);
    QStringList colors;
    for (int l = 1; l <= length; ++l)
        colors << engine.RedRamp().entry(l) + engine.GreenRamp().entry(l) + engine.BlueRamp().entry(l);
    return colors;
}

QString Rrggbb(Color color)
{
    return HexPair(RedOf(color)) + HexPair(GreenOf(color)) + HexPair(BlueOf(color));
}

// The colours one kernel mixes, RRGGBB per character, and after the last character whatever
// the kernel wrote past it (nothing, if it keeps to its bounds).
QStringList MixedBy(oklab::Kernel kernel, const QList<Color> &stops, int length)
{
    std::vector<oklab::Lab> labs;
    for (Color stop : stops)
        labs.push_back(oklab::FromSrgb(RedOf(stop), GreenOf(stop), BlueOf(stop)));
    constexpr quint32 Untouched = 0xDEADBEEF;
    std::array<std::vector<quint32>, 3> entries;
    for (std::vector<quint32> &channel : entries)
        channel.assign(std::size_t(length) + 8, Untouched);
    oklab::MixInto(labs, length, entries[0].data(), entries[1].data(), entries[2].data(), kernel);
    QStringList colors;
    for (std::size_t i = 0; i < std::size_t(length); ++i)
        colors << WordText(entries[0][i]) + WordText(entries[1][i]) + WordText(entries[2][i]);
    for (std::size_t i = std::size_t(length); i < entries[0].size(); ++i)
        for (const std::vector<quint32> &channel : entries)
            if (channel[i] != Untouched)
                colors << u"written past the end at %1"_s.arg(i);
    return colors;
}

// The channel straight from the transfer curve.
int DirectChannel(double linear)
{
    const double encoded = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    return int(std::clamp(std::nearbyint(encoded * 255), 0.0, 255.0));
}

} // namespace

class TestOklab : public QObject
{
    Q_OBJECT

private slots:
    // Midpoints worked out apart from this program (in Python, from the published matrices and
    // the sRGB curve); none lies near a half, so any sound implementation rounds them alike.
    void knownMixes_data()
    {
        QTest::addColumn<QList<Color>>("stops");
        QTest::addColumn<int>("length");
        QTest::addColumn<QStringList>("colors");
        QTest::newRow("red to blue: a violet, not a muddy purple")
            << QList<Color>{Red, Blue} << 3 << QStringList{u"FF0000"_s, u"8C53A2"_s, u"0000FF"_s};
        QTest::newRow("white to black: a grey of even lightness")
            << QList<Color>{MakeColor(255, 255, 255), Black} << 3
            << QStringList{u"FFFFFF"_s, u"636363"_s, u"000000"_s};
        QTest::newRow("yellow to blue: through a light blue, not grey")
            << QList<Color>{MakeColor(255, 255, 0), Blue} << 3
            << QStringList{u"FFFF00"_s, u"6CABC7"_s, u"0000FF"_s};
        QTest::newRow("red to green over four: thirds")
            << QList<Color>{Red, Green} << 4
            << QStringList{u"FF0000"_s, u"E58700"_s, u"B3C700"_s, u"00FF00"_s};
        QTest::newRow("three stops over five: the middle stop on the middle character")
            << QList<Color>{Red, Blue, Red} << 5
            << QStringList{u"FF0000"_s, u"8C53A2"_s, u"0000FF"_s, u"8C53A2"_s, u"FF0000"_s};
        QTest::newRow("one character takes the first stop, whatever follows")
            << QList<Color>{Blue, Red, Green, Red, Green, Red, Green, Red, Green, Red, Green} << 1
            << QStringList{u"0000FF"_s};
    }
    void knownMixes()
    {
        QFETCH(QList<Color>, stops);
        QFETCH(int, length);
        QFETCH(QStringList, colors);
        QCOMPARE(Colors(stops, length), colors);
    }

    // The first and last characters always take the first and last stop exactly, and every stop
    // whose place falls on a character takes it exactly: here (length - 1) is a multiple of
    // (stops - 1), so stop k sits on character k * (length - 1) / (stops - 1).
    void stopsLandExactly()
    {
        QRandomGenerator random(11);
        for (int round = 0; round < 300; ++round) {
            QList<Color> stops;
            const int n = random.bounded(2, 12);
            for (int i = 0; i < n; ++i)
                stops << Color(random.bounded(0x1000000));
            const int step = random.bounded(1, 998 / (n - 1) + 1); // leaves room for one more
            const int length = (n - 1) * step + 1;
            const QStringList colors = Colors(stops, length);
            for (int k = 0; k < n; ++k)
                QCOMPARE(colors[k * step], Rrggbb(stops[k]));
            const QStringList uneven = Colors(stops, length + 1); // only the ends are on characters
            QCOMPARE(uneven.first(), Rrggbb(stops.first()));
            QCOMPARE(uneven.last(), Rrggbb(stops.last()));
        }
    }

    // Colours survive the trip into OKLab and back, which is why stops land exactly: every seventh
    // colour, so every value of every channel, and its neighbours too, are tried.
    void colors_roundTrip()
    {
        for (Color color = 0; color <= 0xFFFFFF; color += 7) {
            const std::array<double, 3> linear =
                oklab::ToLinear(oklab::FromSrgb(RedOf(color), GreenOf(color), BlueOf(color)));
            const Color back = MakeColor(oklab::ChannelOfLinear(linear[0]), oklab::ChannelOfLinear(linear[1]),
                                         oklab::ChannelOfLinear(linear[2]));
            if (back != color)
                QFAIL(qPrintable(u"%1 came back as %2"_s.arg(Rrggbb(color), Rrggbb(back))));
        }
    }

    // The table finds the channel the curve gives, at each of its edges (the last few values
    // below and the first few above) and anywhere else, including outside 0..1.
    void channelTable_matchesCurve()
    {
        const auto check = [](double linear) {
            if (oklab::ChannelOfLinear(linear) != DirectChannel(linear))
                QFAIL(qPrintable(u"linear %1: %2, the curve gives %3"_s.arg(linear, 0, 'g', 17)
                                     .arg(oklab::ChannelOfLinear(linear))
                                     .arg(DirectChannel(linear))));
        };
        for (int v = 1; v <= 255; ++v) {
            const double c = (v - 0.5) / 255;
            double x = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
            for (int i = 0; i < 8; ++i)
                x = std::nextafter(x, -1.0);
            for (int i = 0; i < 16; ++i, x = std::nextafter(x, 2.0))
                check(x);
        }
        QRandomGenerator random(3);
        for (int i = 0; i < 200000; ++i)
            check(random.generateDouble() * 1.2 - 0.1);
        for (double x : {-7.0, -1e-300, -0.0, 0.0, 1e-300, 1.0, 1.0000000000000002, 7.0})
            check(x);
        // The table's buckets change at powers of two and every 1/128 between them.
        for (int e = -15; e <= 0; ++e) {
            for (int step = 0; step < 128; step += 9) {
                const double bottom = std::ldexp(1 + step / 128.0, e);
                check(std::nextafter(bottom, -1.0));
                check(bottom);
            }
        }
    }

    // The plain kernel and the vector kernel (where the processor has one) give the same colours
    // and write nothing past the last character. The rows put a character's linear value within a
    // hair of a channel's edge, where neither trusts its own arithmetic and the character is
    // worked out as the definition reads (found by search; each lands on a different one of the
    // vector kernel's four lanes); leave segments with no character; and end segments part-way
    // through a group of four.
    void kernels_agree_data()
    {
        QTest::addColumn<QList<Color>>("stops");
        QTest::addColumn<int>("length");
        QTest::newRow("red 4e-13 from an edge at character 416") << QList<Color>{0x22BBA4, 0x03623C} << 620;
        QTest::newRow("green 2e-12 from an edge at character 413") << QList<Color>{0xEA7992, 0xB8396F} << 423;
        QTest::newRow("red 3e-12 from an edge at character 410") << QList<Color>{0xD48B63, 0x2048CE} << 530;
        QTest::newRow("red 7e-12 from an edge at character 427") << QList<Color>{0x392800, 0x3AF948} << 933;
        QTest::newRow("blue 1e-11 from an edge at character 37") << QList<Color>{0x1849D1, 0x6B16F4} << 514;
        QList<Color> eleven;
        for (int i = 0; i < 11; ++i)
            eleven << MakeColor(25 * i, 255 - 25 * i, 90 * i % 256);
        QTest::newRow("eleven stops, one character") << eleven << 1;
        QTest::newRow("eleven stops, two characters: nine segments without one") << eleven << 2;
        QTest::newRow("eleven stops, seven characters") << eleven << 7;
        QTest::newRow("eleven stops, 999 characters: segments of 99 and 100") << eleven << 999;
        QTest::newRow("eleven stops, 1000 characters") << eleven << 1000;
    }
    void kernels_agree()
    {
        QFETCH(QList<Color>, stops);
        QFETCH(int, length);
        QCOMPARE(MixedBy(oklab::Kernel::Vector, stops, length), MixedBy(oklab::Kernel::Plain, stops, length));
    }

    void kernels_agreeOnRandomRuns()
    {
        QRandomGenerator random(24);
        for (int round = 0; round < 400; ++round) {
            QList<Color> stops;
            const int n = random.bounded(2, 12);
            for (int i = 0; i < n; ++i)
                stops << Color(random.bounded(0x1000000));
            const int length = random.bounded(4) == 0 ? random.bounded(1, 40) : random.bounded(1, 1001);
            const QStringList vector = MixedBy(oklab::Kernel::Vector, stops, length);
            const QStringList plain = MixedBy(oklab::Kernel::Plain, stops, length);
            if (vector != plain)
                QFAIL(qPrintable(
                    u"round %1 (%2 stops, %3 characters): the kernels differ"_s.arg(round).arg(n).arg(
                        length)));
        }
    }

    // No ramps: a short text over many stops still has a colour for every character.
    void shortTexts_doNotFail()
    {
        QList<Color> eleven;
        for (int i = 0; i < 11; ++i)
            eleven << MakeColor(20 * i, 255 - 20 * i, 7 * i);
        QCOMPARE(Colors(eleven, 2), (QStringList{Rrggbb(eleven.first()), Rrggbb(eleven.last())}));
        QCOMPARE(Colors(eleven, 11).size(), 11);
    }

    // Empty and over-long texts fail as the ramps do, before anything is written.
    void failures_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("number");
        QTest::newRow("empty text") << 0 << FailureNumber::TooShort;
        QTest::newRow("1001 characters") << 1001 << FailureNumber::TooLong;
    }
    void failures()
    {
        QFETCH(int, length);
        QFETCH(int, number);
        for (Dialect dialect : AllDialects) {
            FadeEngine engine;
            QString output = u"previous"_s;
            QCOMPARE(FailureNumberOf([&] {
                         engine.Build(QList<Color>{Red, Blue}, Repeat(u"x", length), Switches(u"wbui"), {},
                                      output, Mixing::Oklab, dialect);
                     }),
                     number);
            QCOMPARE(output, QString());
        }
        QCOMPARE(Colors({Red, Blue}, 1000).size(), 1000);
    }
};

QTEST_APPLESS_MAIN(TestOklab)
#include "tst_oklab.moc"
