// Reading a fade back into the window's controls, and its one undo, as values without a window.

#include "readback.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace tintwell;

namespace {

const Color Red = MakeColor(255, 0, 0);
const Color Blue = MakeColor(0, 0, 255);
const Color Empty = MakeColor(250, 250, 250);

FadeInputs Fade(const QList<Color> &stops, const QString &text)
{
    FadeInputs fade;
    fade.stops = stops;
    fade.text = text;
    return fade;
}

// Controls as a person might have left them, every field off its default, so that a field the
// read forgets to set (or to keep) shows.
WindowControls Before()
{
    WindowControls before;
    before.input = u"typed"_s;
    before.colorSlots.fill({MakeColor(1, 2, 3), true});
    before.switches = {true, true, true, true};
    before.options = {u"6"_s, true, u"https://example.org/"_s};
    before.optionsBoxes = {u"six"_s, true, u"https://example.org/"_s};
    before.mixing = Mixing::Linear;
    before.hue = HuePath::Increasing;
    before.positions.fill(40.0);
    before.markup = u"<font>shown</font>"_s;
    before.lastRun = Fade({Red, Blue}, u"shown"_s);
    before.notes.background = MakeColor(0, 0, 0);
    return before;
}

} // namespace

class ReadBackTest : public QObject
{
    Q_OBJECT

private slots:
    void afterRead_takesTheFade();
    void afterRead_sizeAsOkKeepsIt_data();
    void afterRead_sizeAsOkKeepsIt();
    void afterRead_elevenStopsFillEverySlot();
    void afterRead_positionsAndHuePath();
    void undo_onceAndOnlyTheLastRead();
};

// The fade's text, stops, switches, options and mixing; the slots after its stops cleared; the
// box, its run and the notes left for the run that follows.
void ReadBackTest::afterRead_takesTheFade()
{
    FadeInputs found = Fade({Red, Blue}, u"Hello"_s);
    found.switches.bold = true;
    found.switches.italic = true;
    found.options = {u"3"_s, false, QString()};
    found.mixing = Mixing::Oklab;
    const WindowControls before = Before();
    const WindowControls read = ControlsAfterRead(before, found, Empty);

    QCOMPARE(read.input, u"Hello"_s);
    QCOMPARE(read.colorSlots[0], std::pair(Red, true));
    QCOMPARE(read.colorSlots[1], std::pair(Blue, true));
    for (std::size_t i = 2; i < read.colorSlots.size(); ++i)
        QCOMPARE(read.colorSlots[i], std::pair(Empty, false));
    // The window's order is wave, bold, underline, italic.
    QCOMPARE(read.switches, (std::array<bool, SwitchCount>{false, true, false, true}));
    QCOMPARE(read.options.fontSize, u"3"_s);
    QVERIFY(!read.options.link);
    QVERIFY(read.options.target.isEmpty());
    QCOMPARE(read.optionsBoxes.size, u"3"_s);
    QVERIFY(!read.optionsBoxes.link);
    QCOMPARE(read.mixing, Mixing::Oklab);
    // A fade without positions leaves no slot placed; the hue path waits for a mixing with a hue.
    for (const std::optional<double> &position : read.positions)
        QVERIFY(!position);
    QCOMPARE(read.hue, HuePath::Increasing);

    QCOMPARE(read.markup, before.markup);
    QVERIFY(read.lastRun.has_value());
    QCOMPARE(read.lastRun->text, before.lastRun->text);
    QCOMPARE(read.notes.background, before.notes.background);
}

// A fade read with a hue path and positions puts them in place: each stop's position in its slot,
// none in the slots cleared after them.
void ReadBackTest::afterRead_positionsAndHuePath()
{
    FadeInputs found = Fade({Red, Blue, Red}, u"Hello"_s);
    found.mixing = Mixing::Oklch;
    found.hue = HuePath::Longer;
    found.positions = {std::nullopt, 25.0, 100.0};
    const WindowControls read = ControlsAfterRead(Before(), found, Empty);
    QCOMPARE(read.hue, HuePath::Longer);
    QCOMPARE(read.positions[0], std::nullopt);
    QCOMPARE(read.positions[1], 25.0);
    QCOMPARE(read.positions[2], 100.0);
    for (std::size_t i = 3; i < read.positions.size(); ++i)
        QCOMPARE(read.positions[i], std::nullopt);
}

void ReadBackTest::afterRead_sizeAsOkKeepsIt_data()
{
    QTest::addColumn<QString>("found");
    QTest::addColumn<QString>("kept");
    QTest::newRow("none read") << QString() << u"4"_s;
    QTest::newRow("not a number") << u"big"_s << u"4"_s;
    QTest::newRow("a number, as written") << u" +2"_s << u" +2"_s;
}

// A fade read without a size is written with 4, never as an empty "size="; the options dialog's
// size box shows what is kept.
void ReadBackTest::afterRead_sizeAsOkKeepsIt()
{
    QFETCH(QString, found);
    QFETCH(QString, kept);
    FadeInputs fade = Fade({Red, Blue}, u"Hi"_s);
    fade.options.fontSize = found;
    const WindowControls read = ControlsAfterRead(Before(), fade, Empty);
    QCOMPARE(read.options.fontSize, kept);
    QCOMPARE(read.optionsBoxes.size, kept);
}

void ReadBackTest::afterRead_elevenStopsFillEverySlot()
{
    FadeInputs found = Fade({}, u"Hi"_s);
    for (int i = 0; i < SlotCount; ++i)
        found.stops << MakeColor(i, i, i);
    const WindowControls read = ControlsAfterRead(Before(), found, Empty);
    for (int i = 0; i < SlotCount; ++i)
        QCOMPARE(read.colorSlots[std::size_t(i)], std::pair(MakeColor(i, i, i), true));
}

// An undo gives back what the controls held before the read, once; a later read is the one undone.
void ReadBackTest::undo_onceAndOnlyTheLastRead()
{
    ReadUndo undo;
    QVERIFY(!undo.canUndo());
    QVERIFY(!undo.take());

    WindowControls first = Before();
    first.input = u"first"_s;
    WindowControls second = Before();
    second.input = u"second"_s;
    undo.keep(first);
    undo.keep(second);
    QVERIFY(undo.canUndo());
    const std::optional<WindowControls> back = undo.take();
    QVERIFY(back.has_value());
    QCOMPARE(back->input, u"second"_s);
    QCOMPARE(back->optionsBoxes.size, u"six"_s);
    QVERIFY(!undo.canUndo());
    QVERIFY(!undo.take());
}

QTEST_GUILESS_MAIN(ReadBackTest)
#include "tst_readback.moc"
