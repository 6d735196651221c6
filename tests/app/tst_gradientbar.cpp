// The gradient bar and its window on their own: marks moved by the mouse, the keys and the number
// box, held between their neighbours; a refused number that changes nothing; even spacing; what
// screen readers hear; and the fade drawn with the engine's own colours.

#include "colortext.h"
#include "fade.h"
#include "gradientbar.h"
#include "gradientbarnames.h"
#include "gradientbarwindow.h"
#include "labelbutton.h"
#include "language.h"
#include "state.h"
#include "support.h"
#include "windowtexts.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tintwell;

namespace {

constexpr Color Red = MakeColor(255, 0, 0);
constexpr Color Lime = MakeColor(0, 255, 0);
constexpr Color Blue = MakeColor(0, 0, 255);
// With no positions given, these three stand evenly at 0, 50 and 100, which is where the expected
// numbers in most rows start from.
const QList<Color> ThreeStops = {Red, Lime, Blue};

// A fade 301 pixels wide: every whole percent and every third of one falls on a pixel of its own.
constexpr int FadePixels = 301;

// Takes a braced list in which std::nullopt stands for a place not given. The call's parentheses
// also shield the list's commas from the QCOMPARE macro, which would read them as separators
// between its arguments.
StopPositions Given(std::initializer_list<std::optional<double>> positions)
{
    return StopPositions(positions);
}

// A press on the mark's handle, moves to `toX` and a release there, as the mouse sends them.
void Drag(GradientBar &bar, int mark, int toX)
{
    // The handle's place is read before the press. Both moves keep its height, so only the
    // horizontal distance counts.
    const QPoint from = bar.markRect(mark).center();
    const QPoint to(toX, from.y());
    QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, from);
    // The halfway move comes first, so the bar sees the direction of the drag before it reaches
    // the end. For marks tied at one place, that direction decides which of them goes.
    for (const QPoint &at : {QPoint((from.x() + toX) / 2, from.y()), to}) {
        // A move has no button of its own, hence NoButton, while the buttons held during it are
        // passed separately as LeftButton. Built by hand so the bar is sure to see the left button
        // down.
        QMouseEvent move(QEvent::MouseMove, at, bar.mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&bar, &move);
    }
    QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, to);
}

// Brings a pixel into the engine's Color and drops the alpha, so painted and computed colours can
// be compared by the same HexColor text.
Color PixelAt(const QImage &image, QPoint at)
{
    const QRgb rgb = image.pixel(at);
    return MakeColor(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

} // namespace

// Qt Test runs each private slot as a test, in the order declared. A slot ending in _data supplies
// the rows for the test it is named after, and init() and cleanup() run around every row, so no
// row sees a bar moved by another.
class GradientBarTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { test::ResetProgram(); }

    void drag_data();
    void drag();
    void dragFromTiedMarksTakesTheOneThatCanGo();
    void keys_data();
    void keys();
    void tabWalksTheMarks();
    void typedNumber();
    void refusedNumber_data();
    void refusedNumber();
    void evenSpacingClearsEveryPosition();
    void openTakesTheKeyboardAndEscCloses();
    void screenReadersHearEachMark();
    void fewerThanTwoStops();
    void paintedFadeIsTheEngines_data();
    void paintedFadeIsTheEngines();
    void windowInBothLanguages();

private:
    // Made anew by init() for every row. The tests of the whole window build their own
    // GradientBarWindow and leave this one alone.
    std::unique_ptr<GradientBar> m_bar;
    // Counts calls of the beep hook. Set to zero for each row, so refusedNumber() can ask for
    // exactly one.
    int m_beeps = 0;
};

void GradientBarTest::init()
{
    m_beeps = 0;
    // The hook captures this object and stands in for the beep, so a refusal can be counted.
    State().hooks.beepHandler = [this] {
        ++m_beeps;
    };
    m_bar = std::make_unique<GradientBar>(u"bar"_s);
    // The bar is wider than its fade by a margin at the sides. Adding that margin, width() less
    // the fade's width, to the wanted 301 pixels gives the width to ask for. The check below stops
    // the test if the margin changed with the size, since every pixel number later rests on it.
    m_bar->resize(FadePixels + m_bar->width() - m_bar->fadeRect().width(), m_bar->sizeHint().height());
    QCOMPARE(m_bar->fadeRect().width(), FadePixels);
    m_bar->setFade(ThreeStops, {}, Mixing::Linear, HuePath::Shorter);
    m_bar->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_bar.get()));
}

void GradientBarTest::drag_data()
{
    QTest::addColumn<StopPositions>("start");
    QTest::addColumn<int>("mark");
    QTest::addColumn<double>("toPercent");
    QTest::addColumn<StopPositions>("expected");

    // The others are written out where they stood, so nothing else moves.
    QTest::newRow("middle to 30") << StopPositions() << 1 << 30.0 << Given({0, 30, 100});
    // The first mark may leave 0. The middle one, never given a place, is written as 50.
    QTest::newRow("first into the fade") << StopPositions() << 0 << 20.0 << Given({20, 50, 100});
    // The drag aims at 100, where the last mark stands, so the two end tied rather than crossed.
    QTest::newRow("held at its right neighbour") << StopPositions() << 1 << 100.0 << Given({0, 100, 100});
    // Aimed at 0 but stopped at 10 by the first mark.
    QTest::newRow("held at its left neighbour") << Given({10, 40, 100}) << 1 << 0.0 << Given({10, 10, 100});
    // Only the middle place is given, so the ends stand at 0 and 100. Dragging the last to 90
    // writes the first as 0, although it did not move.
    QTest::newRow("a place left to its neighbours written out")
        << Given({std::nullopt, 80, std::nullopt}) << 2 << 90.0 << Given({0, 80, 90});
}

void GradientBarTest::drag()
{
    QFETCH(StopPositions, start);
    QFETCH(int, mark);
    QFETCH(double, toPercent);
    QFETCH(StopPositions, expected);
    m_bar->setFade(ThreeStops, start, Mixing::Linear, HuePath::Shorter);
    // Made after setFade(), so only what the drag itself causes is counted.
    QSignalSpy changed(m_bar.get(), &GradientBar::positionsChanged);

    // pixelAt() turns the percentage into an x of the bar. On this fade 30 percent lies 90 pixels
    // from its left edge.
    Drag(*m_bar, mark, m_bar->pixelAt(toPercent));

    QCOMPARE(m_bar->positions(), expected);
    QCOMPARE(m_bar->selectedMark(), mark);
    // One drag may report several changes, one for each move, so the number is left open. Only the
    // last report has to match where the mark came to rest.
    QVERIFY(!changed.isEmpty());
    QCOMPARE(changed.last().at(0).value<StopPositions>(), expected);
}

void GradientBarTest::dragFromTiedMarksTakesTheOneThatCanGo()
{
    // Two marks at one place: each way only one of them can move.
    m_bar->setFade(ThreeStops, Given({0, 100, 100}), Mixing::Linear, HuePath::Shorter);
    // The press is on the last mark, but the middle one, also at 100, keeps it from going left.
    // The middle mark is therefore the one that goes to 60, and the selection follows it.
    Drag(*m_bar, 2, m_bar->pixelAt(60));
    QCOMPARE(m_bar->positions(), Given({0, 60, 100}));
    QCOMPARE(m_bar->selectedMark(), 1);

    m_bar->setFade(ThreeStops, Given({0, 0, 100}), Mixing::Linear, HuePath::Shorter);
    // Selecting the first mark beforehand shows that the drag changes the selection: mark 0 cannot
    // pass mark 1 to the right, so mark 1 goes to 25 and ends up selected.
    m_bar->selectMark(0);
    Drag(*m_bar, 0, m_bar->pixelAt(25));
    QCOMPARE(m_bar->positions(), Given({0, 25, 100}));
    QCOMPARE(m_bar->selectedMark(), 1);
}

void GradientBarTest::keys_data()
{
    QTest::addColumn<StopPositions>("start");
    QTest::addColumn<int>("mark");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<double>("place");

    QTest::newRow("right") << StopPositions() << 1 << int(Qt::Key_Right) << false << 51.0;
    QTest::newRow("up") << StopPositions() << 1 << int(Qt::Key_Up) << false << 51.0;
    QTest::newRow("left") << StopPositions() << 1 << int(Qt::Key_Left) << false << 49.0;
    // With Shift a step is 10 instead of 1.
    QTest::newRow("shift right") << StopPositions() << 1 << int(Qt::Key_Right) << true << 60.0;
    QTest::newRow("shift left") << StopPositions() << 1 << int(Qt::Key_Left) << true << 40.0;
    // The place stays at 0 and the positions stay empty, so keys() expects no signal from this
    // row.
    QTest::newRow("first held at 0") << StopPositions() << 0 << int(Qt::Key_Left) << true << 0.0;
    QTest::newRow("last held at 100") << StopPositions() << 2 << int(Qt::Key_Right) << false << 100.0;
    // A step of 10 from 45 would reach 55, but the last mark holds it at 50.
    QTest::newRow("held at the neighbour") << Given({0, 45, 50}) << 1 << int(Qt::Key_Right) << true << 50.0;
    // An even place of four stops, a third of the way, steps to a tenth.
    QTest::newRow("from a third") << StopPositions() << -1 << int(Qt::Key_Right) << false << 34.3;
}

void GradientBarTest::keys()
{
    QFETCH(StopPositions, start);
    QFETCH(int, mark);
    QFETCH(int, key);
    QFETCH(bool, shift);
    QFETCH(double, place);
    if (mark < 0) {
        m_bar->setFade({Red, Lime, Blue, Red}, start, Mixing::Linear, HuePath::Shorter);
        mark = 1;
    } else {
        m_bar->setFade(ThreeStops, start, Mixing::Linear, HuePath::Shorter);
    }
    // Kept to tell a real move from a key that had no effect. Setting the fade and choosing the
    // mark come before the spy, so neither can add to its count.
    const StopPositions before = m_bar->positions();
    m_bar->setFocus();
    m_bar->selectMark(mark);
    QSignalSpy changed(m_bar.get(), &GradientBar::positionsChanged);

    QTest::keyClick(m_bar.get(), Qt::Key(key), shift ? Qt::ShiftModifier : Qt::NoModifier);

    QCOMPARE(m_bar->markPlace(mark), place);
    // A mark already at its end changes nothing and says nothing.
    const bool moved = m_bar->positions() != before;
    // One key press gives at most one signal, unlike a drag.
    QCOMPARE(changed.size(), moved ? 1 : 0);
}

void GradientBarTest::tabWalksTheMarks()
{
    // Needs a second control to leave to and come back from, so it builds its own window instead
    // of using m_bar. Both children belong to the window and go with it.
    QWidget window;
    auto *bar = new GradientBar(u"bar"_s, &window);
    bar->setFade(ThreeStops, {}, Mixing::Linear, HuePath::Shorter);
    // Created after the bar, and so after it in Qt's default tab order. As the last control, its
    // Tab wraps round to the bar.
    auto *after = new QLineEdit(&window);
    after->move(0, 50);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    after->setFocus();
    QTest::keyClick(after, Qt::Key_Tab); // round to the bar: its first mark
    QTRY_VERIFY(bar->hasFocus());
    QCOMPARE(bar->selectedMark(), 0);
    // Two Tabs go from mark 0 to mark 2 without leaving the bar. Only a Tab on the last mark lets
    // the focus go on.
    QTest::keyClick(bar, Qt::Key_Tab);
    QTest::keyClick(bar, Qt::Key_Tab);
    QCOMPARE(bar->selectedMark(), 2);
    QVERIFY(bar->hasFocus());
    QTest::keyClick(bar, Qt::Key_Home);
    QCOMPARE(bar->selectedMark(), 0);
    QTest::keyClick(bar, Qt::Key_End);
    QCOMPARE(bar->selectedMark(), 2);
    QTest::keyClick(bar, Qt::Key_Tab); // past the last mark: on to the next control
    QTRY_VERIFY(after->hasFocus());
    QTest::keyClick(after, Qt::Key_Backtab); // back in at the last mark
    QTRY_VERIFY(bar->hasFocus());
    QCOMPARE(bar->selectedMark(), 2);
}

void GradientBarTest::typedNumber()
{
    GradientBarWindow window;
    // The mixing and hue path here are handed back unchanged in the connection below, so only the
    // positions differ between calls.
    window.setFade(ThreeStops, {}, Mixing::Oklch, HuePath::Longer);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.bar()->selectMark(1);
    auto *box = test::Control<QLineEdit>(&window, GradientBarNames::PlaceBox);
    QCOMPARE(box->text(), u"50"_s);
    // Connected before the lambda below, so the spy has each change on record before the window is
    // given it back.
    QSignalSpy changed(&window, &GradientBarWindow::positionsChanged);
    // The main window hands every change straight back, as it keeps the positions itself; the
    // text being typed stays as typed ("25." would otherwise come back as "25").
    connect(&window, &GradientBarWindow::positionsChanged, &window,
            [&window](const StopPositions &positions) {
                window.setFade(ThreeStops, positions, Mixing::Oklch, HuePath::Longer);
            });

    test::TypeInto(&window, GradientBarNames::PlaceBox, u"25.5"_s);
    QCOMPARE(window.positions(), Given({0, 25.5, 100}));
    QCOMPARE(changed.last().at(0).value<StopPositions>(), Given({0, 25.5, 100}));
    QCOMPARE(box->text(), u"25.5"_s);

    // A number past a neighbour is taken as typed; the later mark's place is raised to it.
    window.bar()->selectMark(0);
    test::TypeInto(&window, GradientBarNames::PlaceBox, u"40"_s);
    // The given positions may stand out of order: 25.5 stays as it was behind 40. Only markPlace()
    // raises it, so a later change of the first mark can still let the old number count.
    QCOMPARE(window.positions(), Given({40, 25.5, 100}));
    QCOMPARE(window.bar()->markPlace(1), 40.0);
    // Typed under an earlier mark: the box keeps what is typed while the mark sits on its
    // neighbour, and says where it sits once the typing is done.
    window.bar()->selectMark(1);
    test::TypeInto(&window, GradientBarNames::PlaceBox, u"15"_s);
    QCOMPARE(window.positions(), Given({40, 15, 100}));
    QCOMPARE(box->text(), u"15"_s);
    // Return ends the typing. Only then is the 15 in the box replaced by 40, the place where the
    // mark really sits.
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(box->text(), u"40"_s);

    // Empty: the mark goes back to its neighbours.
    window.bar()->selectMark(2);
    test::TypeInto(&window, GradientBarNames::PlaceBox, QString());
    // The middle position is by now written as 40, where the mark was held, and no longer as the
    // typed 15. The last has no number at all, and after Return the box shows the 100 it falls
    // back to.
    QCOMPARE(window.positions(), Given({40, 40, std::nullopt}));
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(box->text(), u"100"_s);
}

// Each row breaks one rule of the box: digits only, from 0 to 100, at most one decimal, a point
// and not a comma, no percent sign.
void GradientBarTest::refusedNumber_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::newRow("letters") << u"abc"_s;
    QTest::newRow("over 100") << u"101"_s;
    QTest::newRow("below 0") << u"-1"_s;
    QTest::newRow("two decimals") << u"2.55"_s;
    QTest::newRow("with a sign") << u"50%"_s;
    QTest::newRow("decimal comma") << u"2,5"_s;
}

void GradientBarTest::refusedNumber()
{
    QFETCH(QString, pasted);
    GradientBarWindow window;
    window.setFade(ThreeStops, Given({0, 30, 100}), Mixing::Linear, HuePath::Shorter);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.bar()->selectMark(1);
    auto *box = test::Control<QLineEdit>(&window, GradientBarNames::PlaceBox);
    auto *note = test::Control<QLabel>(&window, GradientBarNames::Note);
    QSignalSpy changed(&window, &GradientBarWindow::positionsChanged);

    // Pasted rather than typed, so the whole text arrives in one change and is refused once. Typed
    // key by key, "101" would first pass through "1" and "10", which are good numbers.
    QApplication::clipboard()->setText(pasted);
    box->setFocus();
    // With everything selected the paste replaces the 30. Otherwise "101" would be joined to it,
    // and the row would be refused for another number than the one it names.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);

    // A refusal leaves no trace in the box or the positions and sends no signal. It shows only in
    // the note and the single beep.
    QCOMPARE(box->text(), u"30"_s);
    QCOMPARE(window.positions(), Given({0, 30, 100}));
    QCOMPARE(changed.size(), 0);
    QVERIFY(!note->text().isEmpty());
    QCOMPARE(m_beeps, 1);

    // The next good number takes the note away.
    test::TypeInto(&window, GradientBarNames::PlaceBox, u"35"_s);
    QCOMPARE(window.positions(), Given({0, 35, 100}));
    QVERIFY(note->text().isEmpty());
}

void GradientBarTest::evenSpacingClearsEveryPosition()
{
    GradientBarWindow window;
    // The marks stand at 10 and 90, well away from the even 33.3 and 66.7, so the button has
    // something to change.
    window.setFade({Red, Lime, Blue, Red}, Given({0, 10, 90, 100}), Mixing::Hsl, HuePath::Increasing);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.bar()->selectMark(2);
    QSignalSpy changed(&window, &GradientBarWindow::positionsChanged);

    test::Click(&window, GradientBarNames::EvenButton);

    // Even spacing is kept as no positions at all, not as worked-out numbers. Four stops then put
    // mark 2 at 200 / 3, and the box shows it rounded to 66.7.
    QCOMPARE(window.positions(), StopPositions());
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).value<StopPositions>(), StopPositions());
    QCOMPARE(window.bar()->markPlace(2), 200.0 / 3);
    QCOMPARE(test::Control<QLineEdit>(&window, GradientBarNames::PlaceBox)->text(), u"66.7"_s);
    // Already even: nothing to say.
    test::Click(&window, GradientBarNames::EvenButton);
    QCOMPARE(changed.size(), 1);
}

void GradientBarTest::openTakesTheKeyboardAndEscCloses()
{
    GradientBarWindow window;
    window.open(ThreeStops, Given({0, 30, 100}), Mixing::Linear, HuePath::Shorter);
    // Waits for the window to be active, not just exposed, since a widget gets the keyboard focus
    // only in an active window. Nothing here sets the focus: open() has to do it.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTRY_VERIFY(window.bar()->hasFocus());
    // No mark is chosen first, so this also shows that the first one is selected on opening: it
    // goes from 0 to 10.
    QTest::keyClick(window.bar(), Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(window.positions(), Given({10, 30, 100}));
    // Sent to the bar, which has the focus, yet it is the window that must close.
    QTest::keyClick(window.bar(), Qt::Key_Escape);
    QVERIFY(!window.isVisible());
}

void GradientBarTest::screenReadersHearEachMark()
{
    // Qt owns the interfaces it hands out, so none of them is deleted here.
    QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(m_bar.get());
    QVERIFY(bar);
    QCOMPARE(bar->childCount(), 3);
    for (int mark = 0; mark < 3; ++mark) {
        QAccessibleInterface *handle = bar->child(mark);
        QVERIFY(handle);
        QCOMPARE(handle->role(), QAccessible::Slider);
        // Parent and index have to agree with child(), as a screen reader walks the tree in both
        // directions.
        QCOMPARE(handle->parent(), bar);
        QCOMPARE(bar->indexOfChild(handle), mark);
        // The name carries the stop's colour and its number counted from 1, so mark 0 is heard as
        // 1.
        QVERIFY(handle->text(QAccessible::Name).contains(HexColor(ThreeStops[mark])));
        QVERIFY(handle->text(QAccessible::Name).contains(QString::number(mark + 1)));
    }
    QCOMPARE(bar->child(1)->text(QAccessible::Value), u"50%"_s);

    m_bar->setMarkPosition(1, 12.5);
    QCOMPARE(bar->child(1)->text(QAccessible::Value), u"12.5%"_s);

    // Moved through the screen reader: as the keys move it, held by its neighbours.
    QAccessibleValueInterface *value = bar->child(1)->valueInterface();
    QVERIFY(value);
    // 30 lies between the neighbours at 0 and 100, so it is taken as it is.
    value->setCurrentValue(30.0);
    QCOMPARE(m_bar->markPlace(1), 30.0);

    // Fewer stops: fewer marks, and the one gone is no longer there to hear.
    QAccessibleInterface *last = bar->child(2);
    m_bar->setFade({Blue, Red}, {}, Mixing::Linear, HuePath::Shorter);
    QCOMPARE(bar->childCount(), 2);
    QVERIFY(!last->isValid());
    QVERIFY(bar->child(1)->text(QAccessible::Name).contains(HexColor(Red)));
    // The second mark is now the last one. It takes the new stop's colour and stands at 100, and
    // the 30 it was moved to is gone.
    QCOMPARE(bar->child(1)->text(QAccessible::Value), u"100%"_s);
}

void GradientBarTest::fewerThanTwoStops()
{
    // No fade to draw and nothing to move, whatever the user does.
    for (const QList<Color> &stops : {QList<Color>(), QList<Color>{Red}}) {
        m_bar->setFade(stops, {}, Mixing::Oklch, HuePath::Longer);
        QSignalSpy changed(m_bar.get(), &GradientBar::positionsChanged);
        QVERIFY(m_bar->fadeColors().empty());
        // No stops give -1, no mark at all, and a single stop gives 0.
        QCOMPARE(m_bar->selectedMark(), int(stops.size()) - 1);
        m_bar->setFocus();
        QTest::keyClick(m_bar.get(), Qt::Key_Right, Qt::ShiftModifier);
        // With no stops there is no mark 0, so markRect() has to bear being asked for it.
        QTest::mouseClick(m_bar.get(), Qt::LeftButton, Qt::NoModifier, m_bar->markRect(0).center());
        // Forces a paint, so the drawing code runs without a fade as well.
        m_bar->grab();
        QCOMPARE(changed.size(), 0);
    }
    // Narrower than the window's own ramps can fill: hatched, not a wrong fade.
    m_bar->resize(5 + m_bar->width() - m_bar->fadeRect().width(), m_bar->height());
    m_bar->setFade(QList<Color>(SlotCount, Red), {}, Mixing::Srgb, HuePath::Shorter);
    QVERIFY(m_bar->fadeColors().empty());
}

// The rows cover even and given places, two marks at one place, ends pulled in from 0 and 100, and
// hues going the longer way or downwards.
void GradientBarTest::paintedFadeIsTheEngines_data()
{
    QTest::addColumn<QList<Color>>("stops");
    QTest::addColumn<StopPositions>("positions");
    QTest::addColumn<Mixing>("mixing");
    QTest::addColumn<HuePath>("hue");

    QTest::newRow("window's ramps") << ThreeStops << StopPositions() << Mixing::Srgb << HuePath::Shorter;
    QTest::newRow("window's ramps, placed")
        << ThreeStops << Given({0, 30, 100}) << Mixing::Srgb << HuePath::Shorter;
    QTest::newRow("linear, hard edge") << QList<Color>{Red, Lime, Blue, Red} << Given({0, 40, 40, 100})
                                       << Mixing::Linear << HuePath::Shorter;
    QTest::newRow("oklab") << ThreeStops << Given({20, 30, 90}) << Mixing::Oklab << HuePath::Shorter;
    // Both stops are the same red, so every other colour comes from the longer way round the hue
    // circle.
    QTest::newRow("oklch rainbow") << QList<Color>{Red, Red} << StopPositions() << Mixing::Oklch
                                   << HuePath::Longer;
    QTest::newRow("hsl decreasing") << ThreeStops << Given({0, 70, 100}) << Mixing::Hsl
                                    << HuePath::Decreasing;
}

void GradientBarTest::paintedFadeIsTheEngines()
{
    QFETCH(QList<Color>, stops);
    QFETCH(StopPositions, positions);
    QFETCH(Mixing, mixing);
    QFETCH(HuePath, hue);
    m_bar->setFade(stops, positions, mixing, hue);

    // The engine's own run over a text as wide as the fade.
    FadeEngine engine;
    QString written;
    // One character stands for one pixel of the fade, so the colour of character n is the one to
    // expect n pixels from its left edge.
    engine.Build(stops, QString(FadePixels, u'x'), {}, {}, written, mixing, Dialect::Font, {}, {}, hue,
                 positions);
    // Characters count from 0 but the ramps' entries from 1: the leftmost pixel reads entry 1 and
    // the rightmost, 300 further on, entry 301. Each entry is a pair of hex digits for one
    // channel.
    const auto engineColor = [&](int character) {
        return MakeColor(HexPairValue(engine.RedRamp().entry(character + 1)),
                         HexPairValue(engine.GreenRamp().entry(character + 1)),
                         HexPairValue(engine.BlueRamp().entry(character + 1)));
    };

    // The image is read with the widget's own coordinates, which fit only while one widget pixel
    // is one image pixel.
    const QImage painted = m_bar->grab().toImage();
    const QRect fade = m_bar->fadeRect();
    // The marks go in first and in order, so that pixels[mark] still finds each mark's pixel in
    // the last check. A mark followed by another at the same place is left out there: with stops
    // at 0, 40, 40 and 100, the pixel at 40 shows the third stop, not the second.
    QList<int> pixels;
    for (int mark = 0; mark < m_bar->markCount(); ++mark)
        pixels << m_bar->pixelAt(m_bar->markPlace(mark));
    // A quarter, the half and the right edge add pixels that need not lie under a mark. In the row
    // ending at 90, the right edge lies beyond the last mark.
    pixels << fade.left() + FadePixels / 4 << fade.left() + FadePixels / 2 << fade.right();
    for (int x : pixels)
        QCOMPARE(HexColor(PixelAt(painted, QPoint(x, fade.center().y()))),
                 HexColor(engineColor(x - fade.left())));
    // The mixings that land on their stops show each stop's own colour under its mark.
    if (mixing == Mixing::Linear || mixing == Mixing::Oklab)
        for (int mark = 0; mark < m_bar->markCount(); ++mark)
            if (mark + 1 == m_bar->markCount() || m_bar->markPlace(mark + 1) != m_bar->markPlace(mark))
                QCOMPARE(HexColor(PixelAt(painted, QPoint(pixels[mark], fade.center().y()))),
                         HexColor(stops[mark]));
}

void GradientBarTest::windowInBothLanguages()
{
    // Only English is switched to. The Chinese round relies on the program starting in Chinese, so
    // it has to come first.
    for (const InterfaceLanguage language : {InterfaceLanguage::Chinese, InterfaceLanguage::English}) {
        const bool english = language == InterfaceLanguage::English;
        if (english)
            QVERIFY(UseInterfaceLanguage(language));
        // Built after the switch, anew for each language, so its texts are made in the language
        // under test.
        GradientBarWindow window;
        // SlotCount stops make the highest mark number, and with it the longest caption to fit.
        window.setFade(QList<Color>(SlotCount, Red), {}, Mixing::Oklch, HuePath::Longer);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The longest caption, and the refusal shown.
        window.bar()->selectMark(SlotCount - 1);
        auto *box = test::Control<QLineEdit>(&window, GradientBarNames::PlaceBox);
        // A refused paste fills the note, so the check for cut and overlapping texts sees the
        // window at its fullest.
        QApplication::clipboard()->setText(u"abc"_s);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(!test::Control<QLabel>(&window, GradientBarNames::Note)->text().isEmpty());

        const test::WindowTexts texts = test::InspectWindowTexts(&window);
        QVERIFY2(texts.cut.isEmpty(), qPrintable(texts.cut.join(u'\n')));
        QVERIFY2(texts.overlapping.isEmpty(), qPrintable(texts.overlapping.join(u'\n')));
        if (english)
            QVERIFY2(texts.chinese.isEmpty(), qPrintable(texts.chinese.join(u'\n')));
        QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(window.bar());
        // What a screen reader says is not seen in the window, so the bar's and its first mark's
        // spoken texts are checked apart: Chinese characters must be there in Chinese and absent
        // in English.
        const QString heard = bar->text(QAccessible::Name) + bar->text(QAccessible::Description) +
                              bar->child(0)->text(QAccessible::Name) +
                              bar->child(0)->text(QAccessible::Value);
        QCOMPARE(test::HasChinese(heard), !english);
    }
}

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(GradientBarTest)
#include "tst_gradientbar.moc"
