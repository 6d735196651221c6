// The fade inference's solvers tried alone: the sRGB ramps and linear solvers find stops that give a
// channel back exactly, or within a tolerance, and refuse a channel no such stops give; the polar
// solver and the whole inference read OKLCH and HSL fades back with their hue path; parts of the work
// budget count against the whole.

#include "infer/infer.h"
#include "infer/solvers.h"

#include <QTest>

using namespace tintwell;
using namespace tintwell::infer;

namespace {

// The red channel of a fade whose stops have these reds (green and blue 0), as a run mixes it.
Channel RedsOfFade(const QList<int> &reds, Mixing mixing, int length)
{
    QList<Color> stops;
    for (int red : reds)
        stops.push_back(MakeColor(red, 0, 0));
    Channel channel;
    for (Color color : FadeColors(stops, mixing, length))
        channel.push_back(RedOf(color));
    return channel;
}

QList<int> ToList(const std::vector<int> &values)
{
    return QList<int>(values.begin(), values.end());
}

} // namespace

class TestInfer : public QObject
{
    Q_OBJECT

private slots:
    // Each row is a fade's reds and length: the solver's stops mix to the same channel, and with as
    // many stops. The first stop is the first unit's value where the text shows it.
    void srgbSolver_givesTheChannelBack_data()
    {
        QTest::addColumn<QList<int>>("stops");
        QTest::addColumn<int>("length");
        QTest::newRow("rising over three units") << QList<int>{0, 255} << 3;
        QTest::newRow("falling") << QList<int>{200, 10} << 20;
        QTest::newRow("the last stop never reached") << QList<int>{0, 100} << 7;
        QTest::newRow("steps of one, of none, then long") << QList<int>{10, 12, 12, 40} << 30;
        QTest::newRow("a segment too long to step") << QList<int>{0, 255} << 1000;
        QTest::newRow("stops of a short code") << QList<int>{0x33, 0xCC, 0x66} << 50;
        QTest::newRow("eleven stops over 990 units")
            << QList<int>{0, 250, 0, 250, 128, 127, 0, 66, 253, 17, 200} << 990;
    }
    void srgbSolver_givesTheChannelBack()
    {
        QFETCH(QList<int>, stops);
        QFETCH(int, length);
        const Channel channel = RedsOfFade(stops, Mixing::Srgb, length);
        const std::optional<std::vector<int>> found =
            SrgbChannel(channel, RunsOf(channel), int(stops.size()));
        QVERIFY(found);
        QCOMPARE(qsizetype(found->size()), stops.size());
        QCOMPARE(RedsOfFade(ToList(*found), Mixing::Srgb, length), channel);
        QCOMPARE(found->front(), channel.front());
    }

    // Channels no stops of that number give, by either solver: a jump back, and a curve.
    void solvers_refuseWhatNoStopsGive_data()
    {
        QTest::addColumn<QList<int>>("channel");
        QTest::addColumn<int>("stops");
        QTest::newRow("there and back over two stops") << QList<int>{0, 200, 0} << 2;
        QTest::newRow("a curve") << QList<int>{0, 1, 3, 6, 10} << 2;
        QTest::newRow("there and back over three stops") << QList<int>{0, 200, 0, 200, 0} << 3;
    }
    void solvers_refuseWhatNoStopsGive()
    {
        QFETCH(QList<int>, channel);
        QFETCH(int, stops);
        const Channel v(channel.begin(), channel.end());
        QVERIFY(!SrgbChannel(v, RunsOf(v), stops));
        QVERIFY(!LinearCouldGive(v, stops));
        QVERIFY(!LinearChannel(v, stops, 0));
    }

    // A linear fade's channel passes the quick check, and the solver's stops mix to it exactly, the
    // last stop nearest the last unit.
    void linearSolver_givesTheChannelBack_data()
    {
        QTest::addColumn<QList<int>>("stops");
        QTest::addColumn<int>("length");
        QTest::newRow("two units") << QList<int>{0, 255} << 2;
        QTest::newRow("a unit a value") << QList<int>{0, 255} << 256;
        QTest::newRow("many units a value") << QList<int>{10, 11} << 100;
        QTest::newRow("down and up, stops between units") << QList<int>{255, 0, 128} << 8;
        QTest::newRow("eleven stops over 1000 units")
            << QList<int>{0, 255, 3, 250, 128, 127, 0, 64, 255, 17, 200} << 1000;
    }
    void linearSolver_givesTheChannelBack()
    {
        QFETCH(QList<int>, stops);
        QFETCH(int, length);
        const Channel channel = RedsOfFade(stops, Mixing::Linear, length);
        const int n = int(stops.size());
        QVERIFY(LinearCouldGive(channel, n));
        const std::optional<std::vector<int>> found = LinearChannel(channel, n, 0);
        QVERIFY(found);
        QCOMPARE(RedsOfFade(ToList(*found), Mixing::Linear, length), channel);
        QCOMPARE(found->back(), channel.back());
    }

    // Another tool's line 0 to 200 with a wobble of up to 3: found within 3 by two stops, not within
    // less, and ruled out for an exact fade by the quick check.
    void linearSolver_tolerance_data()
    {
        QTest::addColumn<int>("tolerance");
        QTest::addColumn<bool>("found");
        QTest::newRow("exact") << 0 << false;
        QTest::newRow("within 2") << 2 << false;
        QTest::newRow("within 3") << 3 << true;
        QTest::newRow("within 50") << 50 << true;
    }
    void linearSolver_tolerance()
    {
        QFETCH(int, tolerance);
        QFETCH(bool, found);
        const Channel wobbled{0, 52, 98, 153, 200};
        QVERIFY(!LinearCouldGive(wobbled, 2));
        const std::optional<std::vector<int>> stops = LinearChannel(wobbled, 2, tolerance);
        QCOMPARE(bool(stops), found);
        if (!stops)
            return;
        const Channel mixed = RedsOfFade(ToList(*stops), Mixing::Linear, int(wobbled.size()));
        for (std::size_t i = 0; i < wobbled.size(); ++i)
            QVERIFY2(std::abs(mixed[i] - wobbled[i]) <= tolerance, qPrintable(QString::number(i)));
    }

    // A part is held to its own amount, never more than its whole has left, and counts against every
    // whole it comes from when it ends, its own parts' spending once; sixteen looks cost one mix.
    // Polar fades, stops on units and between them, along every hue path: read back with the same
    // mixing, path and colours, and the same stops where the colours pin them.
    void polarFades_readBackWithTheirPath_data()
    {
        QTest::addColumn<QList<Color>>("stops");
        QTest::addColumn<Mixing>("mixing");
        QTest::addColumn<HuePath>("hue");
        QTest::addColumn<int>("length");
        const Color red = MakeColor(255, 0, 0), blue = MakeColor(0, 0, 255), grey = MakeColor(128, 128, 128);
        const Color teal = MakeColor(0, 128, 128), gold = MakeColor(230, 180, 20),
                    plum = MakeColor(120, 30, 90);
        for (Mixing mixing : {Mixing::Oklch, Mixing::Hsl}) {
            const QString m = MixingName(mixing);
            for (HuePath hue : AllHuePaths) {
                const QString h = HuePathName(hue);
                QTest::addRow("%s %s, two stops", qPrintable(m), qPrintable(h))
                    << QList<Color>{teal, gold} << mixing << hue << 17;
                // 40 units, three stops: the middle one sits between two units.
                QTest::addRow("%s %s, a stop between units", qPrintable(m), qPrintable(h))
                    << QList<Color>{plum, teal, gold} << mixing << hue << 40;
            }
            QTest::addRow("%s, one colour round the circle", qPrintable(m))
                << QList<Color>{red, red} << mixing << HuePath::Longer << 30;
            QTest::addRow("%s, grey at either end", qPrintable(m))
                << QList<Color>{grey, red, grey} << mixing << HuePath::Shorter << 25;
            QTest::addRow("%s, four stops, long text", qPrintable(m))
                << QList<Color>{red, teal, blue, gold} << mixing << HuePath::Increasing << 500;
        }
    }
    void polarFades_readBackWithTheirPath()
    {
        QFETCH(QList<Color>, stops);
        QFETCH(Mixing, mixing);
        QFETCH(HuePath, hue);
        QFETCH(int, length);
        const std::vector<Color> colors = FadeColors(stops, mixing, length, hue);
        const InferredFade fade = InferFade(colors);
        QVERIFY(fade.exact);
        QCOMPARE(FadeColors(fade.stops, fade.mixing, length, fade.hue), colors);
        // Along the path it was made, unless another mixing or path with fewer stops, or the
        // default path, gives the same colours.
        if (fade.stops.size() == stops.size() && fade.mixing == mixing) {
            if (fade.hue != hue)
                QCOMPARE(FadeColors(stops, mixing, length, fade.hue), colors);
        } else {
            QVERIFY(fade.stops.size() <= stops.size());
        }
        if (FadeColors(stops, mixing, length, HuePath::Shorter) != colors)
            QVERIFY(fade.mixing != mixing || fade.hue != HuePath::Shorter);
    }

    // The polar solver alone: no hue path of two stops gives a fade of three unlike colours.
    void polarSolver_refusesWhatNoStopsGive()
    {
        const std::vector<Color> colors =
            FadeColors(QList<Color>{MakeColor(255, 0, 0), MakeColor(0, 200, 0), MakeColor(0, 0, 255)},
                       Mixing::Linear, 20);
        for (Mixing mixing : {Mixing::Oklch, Mixing::Hsl}) {
            WorkBudget work(1000000);
            std::vector<double> lightness;
            QVERIFY(!SearchPolarStops(colors, 2, mixing, work, lightness));
            QVERIFY(!work.spent());
        }
    }

    void workBudget_partsShareTheWhole()
    {
        WorkBudget whole(10);
        {
            WorkBudget part = whole.part(4);
            part.spend(3);
            QVERIFY(!part.spent());
            part.mix();
            QVERIFY(part.spent());
            {
                WorkBudget inner = part.part(10);
                QCOMPARE(inner.left(), 0);
                inner.spend(2);
            }
            QCOMPARE(part.left(), -2);
            QCOMPARE(whole.left(), 8);
            whole.spend(1); // the whole's own spending leaves the part as it was
            QCOMPARE(part.left(), -2);
        }
        QCOMPARE(whole.left(), 3);
        for (int look = 1; look < WorkBudget::LooksPerMix; ++look)
            QVERIFY(whole.look());
        QCOMPARE(whole.left(), 3);
        QVERIFY(whole.look());
        QCOMPARE(whole.left(), 2);
    }
};

QTEST_APPLESS_MAIN(TestInfer)
#include "tst_infer.moc"
