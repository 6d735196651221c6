// The pick as the main window's colour slots use it: PickColor's nested wait, PickerResult, what a
// slot keeps, and the run that reads the slots afterwards. The picker is the program's one window,
// created and painted by the theme as at start-up; the tests run in order, the first one on the
// window's first opening.

#include "colorbox.h"
#include "errordialog.h"
#include "fade.h"
#include "palette.h"
#include "picker.h"
#include "pickerfixture.h"
#include "program.h"
#include "state.h"

#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;
using namespace tintwell;
using namespace tintwell::test;

namespace {

const Color EmptyLook = TestTheme[size_t(Role::ColorBoxBG)];

QString ResultText()
{
    const PickerAnswer &answer = State().session.picker;
    if (const auto confirmed = answer.confirmed())
        return u"colour %1"_s.arg(ColorCode(*confirmed));
    if (answer.pickUnderWay())
        return u"under way"_s;
    return answer.cancelled() ? u"cancelled"_s : u"empty"_s;
}

} // namespace

class PickerProtocolTest : public QObject
{
    Q_OBJECT

private:
    // The eleven colour slots Picture1(1)..Picture1(11), each picking on its click.
    std::unique_ptr<QWidget> m_row;
    QList<int> m_finished; // slots whose pick has returned, in that order

    ColorBox *slot(int n) const { return Control<ColorBox>(m_row.get(), u"Picture1(%1)"_s.arg(n)); }
    ColorPicker *picker() const { return PickerWindow(); }

    // Runs `wait` (something that picks) while `user` plays inside the picker's wait. False when
    // the wait had to be ended by force.
    bool play(const std::function<void()> &wait, const std::function<void()> &user)
    {
        QTimer::singleShot(0, this, user);
        bool forced = false;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, this, [&forced] {
            forced = true;
            State().session.picker.cancel();
            PickerWindow()->hide();
        });
        watchdog.start(10000);
        wait();
        return !forced;
    }
    bool clickSlot(int n, const std::function<void()> &user)
    {
        return play([this, n] { QTest::mouseClick(slot(n), Qt::LeftButton); }, user);
    }
    void pickSwatch(int n, int swatch)
    {
        QVERIFY(clickSlot(n, [this, swatch] {
            Click(picker(), ColorPickerNames::Swatch(swatch));
            Click(picker(), ColorPickerNames::OkButton);
        }));
    }
    QString box(int channel) const
    {
        return Control<QLineEdit>(picker(), ColorPickerNames::ChannelBoxes.at(size_t(channel - 1)))->text();
    }

private slots:
    void initTestCase()
    {
        ResetProgram();
        State().hooks.beepHandler = [] {
        };
        StoreTestTheme([] { PaintPicker(PickerWindow()); });
        QVERIFY(!picker()->isVisible());
    }
    void init()
    {
        ErrorBoxWindow()->hide();
        m_finished.clear();
        m_row = std::make_unique<QWidget>();
        for (int n = 1; n <= SlotCount; ++n) {
            auto *box =
                new ColorBox(u"Picture1(%1)"_s.arg(n), QRect(10 + 25 * (n - 1), 10, 21, 21), m_row.get());
            box->setColor(EmptyLook);
            box->setTag(u"a"_s);
            connect(box, &ColorBox::clicked, this, [this, box, n] {
                PickIntoSlot(box);
                m_finished << n;
            });
        }
        m_row->show();
    }
    void cleanup() { m_row.reset(); }

    void firstOpeningConfirmsTheStartingPreview()
    {
        QCOMPARE(ResultText(), u"empty"_s);
        bool waiting = false;
        QVERIFY(clickSlot(1, [this, &waiting] {
            // The answer keeps the texts it has always been stored as.
            waiting = ResultText() == u"under way" && State().session.picker.storedText() == u"no" &&
                      picker()->isVisible();
            Click(picker(), ColorPickerNames::OkButton);
        }));
        QVERIFY(waiting);
        QCOMPARE(ResultText(), u"colour %1"_s.arg(ColorCode(EmptyLook)));
        QCOMPARE(slot(1)->color(), EmptyLook);
        QCOMPARE(slot(1)->tag(), u"t"_s);
        QVERIFY(!picker()->isVisible());
    }

    // A pick that is not for a slot opens on its own colour and title; OK alone confirms that
    // colour, and the next slot's pick is titled "颜色" again and starts where the last slot's pick
    // ended, not on the page colour.
    void pickFromAStart()
    {
        QVERIFY(clickSlot(2, [this] {
            Click(picker(), ColorPickerNames::Swatch(17));
            Click(picker(), ColorPickerNames::OkButton);
        }));
        const Color slotsColor = picker()->PreviewColor();
        Color returned = 0;
        QString title;
        QVERIFY(play(
            [&returned] {
                returned = PickColor(PickStart{MakeColor(0x20, 0x40, 0x60), u"背景颜色"_s});
            },
            [this, &title] {
                title = Control<QLabel>(picker(), ColorPickerNames::Title)->text();
                Click(picker(), ColorPickerNames::OkButton);
            }));
        QCOMPARE(title, u"背景颜色"_s);
        QCOMPARE(returned, MakeColor(0x20, 0x40, 0x60));
        QCOMPARE(ResultText(), u"colour %1"_s.arg(ColorCode(MakeColor(0x20, 0x40, 0x60))));

        Color opensOn = 0;
        QVERIFY(clickSlot(1, [this, &title, &opensOn] {
            title = Control<QLabel>(picker(), ColorPickerNames::Title)->text();
            opensOn = picker()->PreviewColor();
            Click(picker(), ColorPickerNames::CancelButton);
        }));
        QCOMPARE(title, u"颜色"_s);
        QCOMPARE(opensOn, slotsColor);
        QCOMPARE(picker()->SelectedSwatch(), std::optional<int>(17));
    }

    void doubleClickConfirmsTheSwatch()
    {
        QVERIFY(clickSlot(4, [this] {
            Click(picker(), ColorPickerNames::Swatch(17));
            QTest::mouseDClick(Control(picker(), ColorPickerNames::Swatch(17)), Qt::LeftButton);
        }));
        QCOMPARE(slot(4)->color(), Color(0x000000FF));
        QCOMPARE(slot(4)->tag(), u"t"_s);
        QCOMPARE(ResultText(), u"colour 0000FF"_s);
        QCOMPARE((QStringList{box(1), box(2), box(3)}), (QStringList{u"255"_s, u"0"_s, u"0"_s}));
        QVERIFY(!picker()->isVisible());
    }

    // Cancel, or closing the window by the window manager's means, answers the pick with the
    // colour of an empty slot.
    void cancelGivesTheEmptyLook_data()
    {
        QTest::addColumn<bool>("byClose");
        QTest::newRow("Cancel") << false;
        QTest::newRow("window closed") << true;
    }
    void cancelGivesTheEmptyLook()
    {
        QFETCH(bool, byClose);
        Color returned = 0;
        QVERIFY(play([&returned] { returned = PickColor(); },
                     [this, byClose] {
                         Click(picker(), ColorPickerNames::Swatch(9));
                         if (byClose)
                             picker()->close();
                         else
                             Click(picker(), ColorPickerNames::CancelButton);
                     }));
        QCOMPARE(returned, EmptyLook);
        QCOMPARE(ResultText(), u"cancelled"_s);
        QCOMPARE(State().session.picker.storedText(), u"yes"_s);
        QVERIFY(!picker()->isVisible());
    }

    // Cancel leaves an empty slot empty and a chosen slot as it was.
    void cancelLeavesTheSlot_data()
    {
        QTest::addColumn<Color>("color");
        QTest::addColumn<QString>("tag");
        QTest::newRow("empty") << EmptyLook << u"a"_s;
        QTest::newRow("chosen") << Color(0x0000FF00) << u"t"_s;
    }
    void cancelLeavesTheSlot()
    {
        QFETCH(Color, color);
        QFETCH(QString, tag);
        slot(6)->setColor(color);
        slot(6)->setTag(tag);
        QVERIFY(clickSlot(6, [this] {
            Click(picker(), ColorPickerNames::Swatch(23));
            Click(picker(), ColorPickerNames::CancelButton);
        }));
        QCOMPARE(slot(6)->color(), color);
        QCOMPARE(slot(6)->tag(), tag);
        QCOMPARE(ResultText(), u"cancelled"_s);
    }

    void reopeningKeepsTheChoiceAndCollapses()
    {
        QVERIFY(clickSlot(2, [this] {
            Click(picker(), ColorPickerNames::Swatch(12));
            Click(picker(), ColorPickerNames::PanelButton); // open the panel and leave it open
            picker()->move(37, 41);                         // where the user dragged it
            Click(picker(), ColorPickerNames::OkButton);
        }));
        QCOMPARE(slot(2)->color(), PresetColors[12]);

        QStringList seen;
        QVERIFY(clickSlot(3, [this, &seen] {
            auto *toggle = Control<QLabel>(picker(), ColorPickerNames::PanelButton);
            seen << toggle->text() << QString::number(picker()->width()) << QString::number(picker()->x())
                 << QString::number(picker()->y()) << QString::number(picker()->SelectedSwatch().value_or(-1))
                 << ColorCode(picker()->PreviewColor()) << box(1) << box(2) << box(3);
            for (int i = 0; i < SwatchCount; ++i) {
                if (i != 12 && Control(picker(), ColorPickerNames::SwatchMarker(i))->isVisible())
                    seen << u"marker %1"_s.arg(i);
            }
            QVERIFY(Control(picker(), ColorPickerNames::SwatchMarker(12))->isVisible());
            Click(picker(), ColorPickerNames::CancelButton);
        }));
        QCOMPARE(seen, (QStringList{u"自定义>"_s, u"286"_s, u"37"_s, u"41"_s, u"12"_s,
                                    ColorCode(PresetColors[12]), u"128"_s, u"255"_s, u"128"_s}));
    }

    // A slot clicked during a pick waits inside the first; one OK answers both, the inner first.
    void nestedPickGetsTheSameAnswer()
    {
        QVERIFY(clickSlot(2, [this] {
            QTimer::singleShot(0, this, [this] {
                Click(picker(), ColorPickerNames::Swatch(22));
                Click(picker(), ColorPickerNames::OkButton);
            });
            QTest::mouseClick(slot(5), Qt::LeftButton);
        }));
        QCOMPARE(m_finished, (QList<int>{5, 2}));
        for (int n : {2, 5}) {
            QCOMPARE(slot(n)->color(), Color(0x00FF0000));
            QCOMPARE(slot(n)->tag(), u"t"_s);
        }
    }

    // The run takes each slot's last pick, in slot order.
    void runReadsTheLastPickInSlotOrder()
    {
        pickSwatch(11, 20); // green
        pickSwatch(1, 17);  // red...
        pickSwatch(1, 22);  // ...then blue
        QList<Color> stops;
        for (int n = 1; n <= SlotCount; ++n)
            if (slot(n)->tag() != u"a"_s)
                stops << slot(n)->color();
        FadeEngine engine;
        QString markup;
        QCOMPARE(engine.Build(stops, u"ab", {}, {}, markup), RunOutcome::Completed);
        QCOMPARE(engine.StopCodes().count, 2);
        QCOMPARE(engine.StopCodes().code(1), u"FF0000"_s);
        QCOMPARE(engine.StopCodes().code(2), u"00FF00"_s);
    }

    // "关闭" on an error box raised inside a pick ends the program: every wait returns at once and
    // no slot is touched. Last, as it ends the program.
    void closeOnTheErrorBoxEndsEveryWait()
    {
        bool ended = false;
        State().hooks.endHandler = [&ended] {
            ended = true;
        };
        QVERIFY(clickSlot(7, [this] {
            QTimer::singleShot(0, this, [this] {
                Click(picker(), ColorPickerNames::PanelButton);
                Click(picker(), ColorPickerNames::Swatch(30));
                TypeInto(picker(), ColorPickerNames::RedBox, u"q"_s);
                QVERIFY(ErrorBoxWindow()->isVisible());
                Click(ErrorBoxWindow(), ErrorDialogNames::CloseButton);
            });
            QTest::mouseClick(slot(8), Qt::LeftButton);
        }));
        QVERIFY(ended);
        QVERIFY(ProgramEnding());
        QCOMPARE(m_finished, (QList<int>{8, 7}));
        for (int n : {7, 8}) {
            QCOMPARE(slot(n)->color(), EmptyLook);
            QCOMPARE(slot(n)->tag(), u"a"_s);
        }
        State().hooks.endHandler = {};
        State().session.ending = false;
    }
};

QTEST_MAIN(PickerProtocolTest)
#include "tst_picker_protocol.moc"
