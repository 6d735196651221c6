// The fade inference's solvers tried alone: the sRGB ramps and linear solvers find stops that give a
// channel back exactly, or within a tolerance, and refuse a channel no such stops give; parts of the
// work budget count against the whole.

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
