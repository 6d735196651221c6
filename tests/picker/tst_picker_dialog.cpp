// The picker window on its own: layout, swatches, spectrum, channel boxes, panel toggle.
// Each test gets a freshly created window.

#include "colorbox.h"
#include "errordialog.h"
#include "palette.h"
#include "pickerfixture.h"
#include "shape.h"
#include "state.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace tintwell;
using namespace tintwell::test;

// Drives a real picker window through clicks, typing, pasting and keys, and checks what the user
// would see: preview, boxes, code field, markers and the spectrum's mark. Qt Test calls init()
// before each test row and cleanup() after it, so a row starts from a new, collapsed window. The
// error box and the session state are shared by the whole program and outlive the picker, so rows
// hide or restart them. Functions ending in _data run before init(), when m_picker is empty, and
// so must only fill the table. Tests that need keys delivered by focus call takeKeyboard() first.
class PickerDialogTest : public QObject
{
    Q_OBJECT

private:
    // Empty between tests. Only init() fills it, so helpers that read it work from inside a test
    // alone.
    std::unique_ptr<ColorPicker> m_picker;

    // Channels count from 1: red is 1, green 2, blue 3, so channel 2 reads ChannelBoxes at index
    // 1. A 0 would turn into a huge index.
    QString box(int channel) const
    {
        return Control<QLineEdit>(m_picker.get(), ColorPickerNames::ChannelBoxes.at(size_t(channel - 1)))
            ->text();
    }
    // Gives the whole list and not just the first hit, so a marker left behind on an earlier
    // swatch makes the comparison fail.
    QStringList visibleMarkers() const
    {
        QStringList shown;
        for (int i = 0; i < SwatchCount; ++i) {
            // isVisibleTo() asks whether the marker would show with the picker shown, so the
            // answer does not depend on the picker's own visibility.
            if (Control(m_picker.get(), ColorPickerNames::SwatchMarker(i))->isVisibleTo(m_picker.get()))
                shown << QString::number(i);
        }
        return shown;
    }
    QString code() const { return Control<QLineEdit>(m_picker.get(), ColorPickerNames::CodeBox)->text(); }
    // The mark counts from the first pixel inside the box's 2 pixel border: a click at (102, 62)
    // in the box gives the mark (100, 60). It has to be shifted by 2 before it is compared with a
    // grabbed picture.
    std::optional<QPoint> mark() const
    {
        return Control<ColorBox>(m_picker.get(), ColorPickerNames::Spectrum)->mark();
    }
    // Fills red, then green, then blue, and the picker reacts to each change on the way. Bad text
    // in one box can therefore bring up the error box before the others are filled.
    void fillBoxes(const QString &red, const QString &green, const QString &blue)
    {
        TypeInto(m_picker.get(), ColorPickerNames::RedBox, red);
        TypeInto(m_picker.get(), ColorPickerNames::GreenBox, green);
        TypeInto(m_picker.get(), ColorPickerNames::BlueBox, blue);
    }
    // Clicks the toggle, so a second call closes the panel again; toggleOpensAndClosesThePanel()
    // depends on that. Since init() opens the window collapsed, the first call in a test opens the
    // panel.
    void openPanel() { Click(m_picker.get(), ColorPickerNames::PanelButton); }

private slots:
    // Runs once, ahead of the first picker. The theme must be current before a window is created,
    // because createdState() expects the markers to carry TestTheme's ButtonBorder without any
    // painting by the test.
    void initTestCase()
    {
        ResetProgram();
        // An empty handler takes the place of the beep for the whole run, as several tests bring
        // up the error box on purpose.
        State().hooks.beepHandler = [] {
        };
        StoreTestTheme();
    }
    void init()
    {
        // The error box belongs to no single picker. One left open by a row that expects an error
        // would fail the next row that checks for none.
        ErrorBoxWindow()->hide();
        m_picker = std::make_unique<ColorPicker>();
        m_picker->ShowCollapsed();
        // Exposed means drawn on the screen, not active. Tests that depend on the focus still have
        // to wait for activation through takeKeyboard().
        QVERIFY(QTest::qWaitForWindowExposed(m_picker.get()));
    }
    // Qt Test calls this after a failed row too, so no window is carried over to the next one.
    void cleanup() { m_picker.reset(); }

    // Rectangles are x, y, width, height within the parent. Swatches lie 35 pixels apart, eight to
    // a row: swatch 47 is column 7 of row 5, so x is 10 + 7 * 35 = 255 and y is 35 + 5 * 35 = 210.
    // A marker reaches 5 pixels past its swatch on each side, which makes 21 into 31.
    void layout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        const auto row = [](QStringView name, QRect rect) {
            QTest::newRow(qPrintable(name.toString())) << name.toString() << rect;
        };
        row(ColorPickerNames::Title, {5, 5, 276, 21});
        row(ColorPickerNames::TitleBar, {5, 5, 276, 21});
        row(ColorPickerNames::Swatch(0), {10, 35, 21, 21});
        row(ColorPickerNames::SwatchMarker(0), {5, 30, 31, 31});
        row(ColorPickerNames::Swatch(47), {255, 210, 21, 21});
        row(ColorPickerNames::SwatchMarker(47), {250, 205, 31, 31});
        row(ColorPickerNames::Swatch(42), {80, 210, 21, 21});
        row(ColorPickerNames::OkButton, {5, 240, 91, 21});
        row(ColorPickerNames::OkFace, {5, 240, 91, 21});
        row(ColorPickerNames::CancelButton, {100, 240, 91, 21});
        row(ColorPickerNames::CancelFace, {100, 240, 91, 21});
        row(ColorPickerNames::PanelButton, {195, 240, 86, 21});
        row(ColorPickerNames::PanelFace, {195, 240, 86, 21});
        // From here on the controls belong to the panel. They start at x 285, by the right edge of
        // the collapsed window, which is 286 wide, and come into view when it grows to 466.
        row(ColorPickerNames::Spectrum, {285, 5, 176, 186});
        row(ColorPickerNames::Preview, {285, 195, 66, 61});
        row(ColorPickerNames::RedCaption, {370, 195, 41, 21});
        row(ColorPickerNames::GreenCaption, {370, 215, 46, 21});
        row(ColorPickerNames::BlueCaption, {370, 235, 41, 21});
        row(ColorPickerNames::RedBox, {420, 195, 41, 21});
        row(ColorPickerNames::GreenBox, {420, 215, 41, 21});
        row(ColorPickerNames::BlueBox, {420, 235, 41, 21});
        row(ColorPickerNames::CodeBox, {286, 235, 65, 21});
    }
    void layout()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QCOMPARE(Control(m_picker.get(), name)->geometry(), geometry);
    }

    // Every swatch shows its preset and takes the clicks on it, although its marker surrounds it.
    void swatchesShowThePresetsAndTakeTheirClicks()
    {
        // Ties the table to a fixed value, since the loop below only compares swatches with that
        // same table. Red is the lowest byte, so 0x00404080 is red 128, green 64, blue 64.
        QCOMPARE(PresetColors[42], Color(0x00404080));
        for (int i = 0; i < SwatchCount; ++i) {
            auto *swatch = Control<ColorBox>(m_picker.get(), ColorPickerNames::Swatch(i));
            QCOMPARE(swatch->color(), PresetColors[size_t(i)]);
            // childAt() returns the topmost visible child at that point, the one a mouse press
            // would reach. A marker stacked above its swatch and open to the mouse would be
            // returned instead.
            QCOMPARE(m_picker->childAt(swatch->geometry().center()), swatch);
        }
    }

    // Checks the window before any test input: collapsed, on top, frameless and with no swatch
    // chosen. The preview nevertheless has a colour from the start, and the boxes and the code
    // field must already agree with it.
    void createdState()
    {
        QCOMPARE(m_picker->size(), QSize(286, 266));
        QVERIFY(m_picker->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(m_picker->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(!m_picker->SelectedSwatch());
        QVERIFY(visibleMarkers().isEmpty());
        // The markers are hidden at this point, yet their outline must already have the theme's
        // colour, as a click merely has to show one.
        for (int i = 0; i < SwatchCount; ++i)
            QCOMPARE(Control<Shape>(m_picker.get(), ColorPickerNames::SwatchMarker(i))->borderColor(),
                     ToQColor(TestTheme[size_t(Role::ButtonBorder)]));
        // Red is the low byte here and comes first in the code field, so the same colour reads
        // 0x00D8E8F0 as a number and #F0E8D8 as text: red 0xF0 = 240, green 0xE8 = 232, blue 0xD8
        // = 216.
        QCOMPARE(m_picker->PreviewColor(), Color(0x00D8E8F0));
        for (QStringView name : {ColorPickerNames::Title, ColorPickerNames::RedCaption,
                                 ColorPickerNames::GreenCaption, ColorPickerNames::BlueCaption})
            QCOMPARE(Control(m_picker.get(), name)->palette().color(QPalette::WindowText), QColor(Qt::black));
        // The boxes show the preview's channels from the first opening on.
        QCOMPARE((QStringList{box(1), box(2), box(3)}), (QStringList{u"240"_s, u"232"_s, u"216"_s}));
        QCOMPARE(code(), u"#F0E8D8"_s);
    }

    // Comparing with an empty list makes a failure print a control that was not found, which a
    // plain yes or no would not.
    void paintingMapFindsEveryControl() { QCOMPARE(PaintPicker(m_picker.get()), QStringList()); }

    // The expected channels are written out by hand and not taken from PresetColors, so an error
    // in the table shows as well. Swatch 10, with 255, 192 and 128, has three different channels
    // and would reveal any two of them swapped.
    void swatchClick_data()
    {
        QTest::addColumn<int>("swatch");
        QTest::addColumn<QStringList>("redGreenBlue");
        QTest::newRow("17 red") << 17 << QStringList{u"255"_s, u"0"_s, u"0"_s};
        QTest::newRow("22 blue") << 22 << QStringList{u"0"_s, u"0"_s, u"255"_s};
        QTest::newRow("40 black") << 40 << QStringList{u"0"_s, u"0"_s, u"0"_s};
        QTest::newRow("42 dull red") << 42 << QStringList{u"128"_s, u"64"_s, u"64"_s};
        QTest::newRow("10 orange tint") << 10 << QStringList{u"255"_s, u"192"_s, u"128"_s};
    }
    void swatchClick()
    {
        QFETCH(int, swatch);
        QFETCH(QStringList, redGreenBlue);
        Click(m_picker.get(), ColorPickerNames::Swatch(swatch));
        // No selection becomes -1, which is no swatch index, so it fails the comparison and prints
        // plainly.
        QCOMPARE(m_picker->SelectedSwatch().value_or(-1), swatch);
        QCOMPARE(visibleMarkers(), QStringList{QString::number(swatch)});
        QCOMPARE(m_picker->PreviewColor(), PresetColors[size_t(swatch)]);
        QCOMPARE((QStringList{box(1), box(2), box(3)}), redGreenBlue);
        QVERIFY(!ErrorBoxWindow()->isVisible());
    }

    // Only one marker may show at a time: choosing 12 must hide the one on 3 as well as show its
    // own.
    void secondSwatchMovesTheMarker()
    {
        Click(m_picker.get(), ColorPickerNames::Swatch(3));
        Click(m_picker.get(), ColorPickerNames::Swatch(12));
        QCOMPARE(visibleMarkers(), QStringList{u"12"_s});
        QCOMPARE(m_picker->PreviewColor(), PresetColors[12]);
    }

    void toggleOpensAndClosesThePanel()
    {
        // Taken before the first toggle, to prove that growing by 180 pixels and shrinking again
        // leaves the window where it was.
        const QPoint place = m_picker->pos();
        auto *toggle = Control<QLabel>(m_picker.get(), ColorPickerNames::PanelButton);
        QCOMPARE(toggle->text(), u"自定义>"_s);
        openPanel();
        QCOMPARE(toggle->text(), u"<自定义"_s);
        QCOMPARE(m_picker->size(), QSize(466, 266));
        QVERIFY(m_picker->PanelOpen());
        openPanel();
        QCOMPARE(toggle->text(), u"自定义>"_s);
        QCOMPARE(m_picker->size(), QSize(286, 266));
        QCOMPARE(m_picker->pos(), place);
    }

    // The spectrum as drawn: pure red at the corner, hues running red, green, blue to the right,
    // a grey no lighter than 128 on the last row shown, and only the stored levels.
    void spectrumImage()
    {
        const QImage &image = SpectrumImage();
        // The picture is larger than the part on show. The box is 176 x 186 with a 2 pixel border,
        // which leaves 172 x 182, so the last columns and rows of the picture are never seen.
        QCOMPARE(image.size(), QSize(175, 186));
        QCOMPARE(ColorOfPixel(image.pixel(0, 0)), Color(0x000000FF));
        // One third of the 175 columns is about 58 and two thirds about 117, where pure green and
        // pure blue belong. The other two channels may be up to 16, since a column need not fall
        // exactly on the hue.
        QCOMPARE(qGreen(image.pixel(58, 0)), 255);
        QVERIFY(qRed(image.pixel(58, 0)) <= 16 && qBlue(image.pixel(58, 0)) <= 16);
        QCOMPARE(qBlue(image.pixel(117, 0)), 255);
        QVERIFY(qRed(image.pixel(117, 0)) <= 16 && qGreen(image.pixel(117, 0)) <= 16);
        // Row 181 is the last of the 182 rows on show, and 172 columns are visible. Rows below it
        // are left out because the user cannot pick from them.
        for (int x = 0; x < 172; ++x) {
            const QRgb p = image.pixel(x, 181);
            for (int channel : {qRed(p), qGreen(p), qBlue(p)})
                QVERIFY2(channel >= 112 && channel <= 128, qPrintable(u"x %1: %2"_s.arg(x).arg(channel)));
        }
        // Goes over the whole picture, hidden edges included. Channels sit on a multiple of 16 or
        // one below it: 112, 127 and 128 pass, while 100 fails because it leaves 4.
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                for (int channel : {qRed(p), qGreen(p), qBlue(p)})
                    QVERIFY(channel == 0 || channel == 255 || channel % 16 == 0 || channel % 16 == 15);
            }
        }
    }

    // A press gives exactly the colour drawn under the pointer, with either mouse button.
    void spectrumPickGivesTheColorShown_data()
    {
        QTest::addColumn<QPoint>("point"); // in the box, border included
        QTest::addColumn<Qt::MouseButton>("button");
        // With the 2 pixel border taken off, (2, 2) is the picture's pixel (0, 0). In the same way
        // 183 is row 181 and 173 is column 171, the last ones on show.
        QTest::newRow("inner top-left") << QPoint(2, 2) << Qt::LeftButton;
        QTest::newRow("last row shown") << QPoint(60, 183) << Qt::LeftButton;
        QTest::newRow("last column shown") << QPoint(173, 40) << Qt::LeftButton;
        QTest::newRow("middle, right button") << QPoint(90, 91) << Qt::RightButton;
        QTest::newRow("middle, middle button") << QPoint(91, 91) << Qt::MiddleButton;
    }
    void spectrumPickGivesTheColorShown()
    {
        QFETCH(QPoint, point);
        QFETCH(Qt::MouseButton, button);
        openPanel();
        // Chooses a swatch first, so the test can show that a spectrum pick changes the preview
        // but leaves the marker on 5.
        Click(m_picker.get(), ColorPickerNames::Swatch(5));
        auto *spectrum = Control<ColorBox>(m_picker.get(), ColorPickerNames::Spectrum);
        // Grabbed before the press, because the pick draws its mark around the pressed point and
        // would change the picture being read.
        const QImage shown = spectrum->grab().toImage();
        QTest::mousePress(spectrum, button, {}, point);
        QTest::mouseRelease(spectrum, button, {}, point);
        const Color expected = ColorOfPixel(shown.pixel(point));
        QCOMPARE(m_picker->PreviewColor(), expected);
        QCOMPARE(box(1), QString::number(RedOf(expected)));
        QCOMPARE(box(2), QString::number(GreenOf(expected)));
        QCOMPARE(box(3), QString::number(BlueOf(expected)));
        QCOMPARE(visibleMarkers(), QStringList{u"5"_s});
        // Checks one result against a fixed colour. The comparisons above would still pass if the
        // picture and the pick were wrong in the same way.
        if (point == QPoint(2, 2))
            QCOMPARE(expected, Color(0x000000FF));
    }

    void typingIntoTheBoxes()
    {
        openPanel();
        const Color start = m_picker->PreviewColor();
        // Emptying green first holds the preview still: as long as one box is empty, the values
        // typed into the other two have no effect.
        TypeInto(m_picker.get(), ColorPickerNames::GreenBox, QString());
        TypeInto(m_picker.get(), ColorPickerNames::RedBox, u"255"_s);
        TypeInto(m_picker.get(), ColorPickerNames::BlueBox, u"7"_s);
        QCOMPARE(m_picker->PreviewColor(), start); // green still empty
        TypeInto(m_picker.get(), ColorPickerNames::GreenBox, u"0"_s);
        // All three boxes are filled now, so each further change counts at once: 255, 0, 0 is
        // 0x000000FF, and blue 16 then turns it into 0x001000FF.
        TypeInto(m_picker.get(), ColorPickerNames::BlueBox, u"0"_s);
        QCOMPARE(m_picker->PreviewColor(), Color(0x000000FF));
        TypeInto(m_picker.get(), ColorPickerNames::BlueBox, u"16"_s);
        QCOMPARE(m_picker->PreviewColor(), Color(0x001000FF));
        TypeInto(m_picker.get(), ColorPickerNames::GreenBox, QString());
        TypeInto(m_picker.get(), ColorPickerNames::RedBox, u"3"_s);
        QCOMPARE(m_picker->PreviewColor(), Color(0x001000FF)); // an empty box changes nothing
        QVERIFY(!ErrorBoxWindow()->isVisible());
    }

    // Text that is no number reports a type mismatch at every change and keeps the preview.
    void letterInABoxShowsTheErrorBox()
    {
        openPanel();
        fillBoxes(u"10"_s, u"20"_s, u"30"_s);
        const Color before = m_picker->PreviewColor();
        // Shows that the three numbers reached the preview before the bad text is typed: 30, 20,
        // 10 are 1E, 14, 0A in hex, with blue as the highest byte.
        QCOMPARE(before, Color(0x001E140A));
        TypeInto(m_picker.get(), ColorPickerNames::GreenBox, u"q"_s);
        QVERIFY(ErrorBoxWindow()->isVisible());
        QCOMPARE(ErrorBoxTitle(), u"错误：13 发生!"_s);
        QCOMPARE(m_picker->PreviewColor(), before);
        QVERIFY(m_picker->isVisible());

        // Hidden so that the next check sees a new report. keyClicks() adds the 7 to the q already
        // there, and the text is still no number, so the error has to come up again.
        ErrorBoxWindow()->hide();
        QTest::keyClicks(Control(m_picker.get(), ColorPickerNames::GreenBox), u"7"_s);
        QVERIFY(ErrorBoxWindow()->isVisible());
        QCOMPARE(m_picker->PreviewColor(), before);
    }

    // Odd numbers pasted into the red box: the box keeps the text as pasted; a number gives its
    // channel, anything else reports a type mismatch and keeps the preview.
    void pastedIntoABox_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("red"); // -1: refused
        // A number to a reader who knows exponents, but the box takes plain decimal digits only.
        // It must be refused as a type mismatch and not fail as an overflow.
        QTest::newRow("exponent beyond any double") << u"1e400"_s << -1;
        // A sign on zero must neither be refused nor leak into the colour: the channel is simply
        // 0.
        QTest::newRow("minus zero") << u"-0"_s << 0;
        QTest::newRow("blanks around") << u"  7 "_s << 7;
        QTest::newRow("hex prefix") << u"0x10"_s << -1;
    }
    void pastedIntoABox()
    {
        QFETCH(QString, text);
        QFETCH(int, red);
        openPanel();
        fillBoxes(u"10"_s, u"20"_s, u"30"_s);
        const Color before = m_picker->PreviewColor();

        // A paste reaches the box as one change, so the text is judged whole, unlike typing, where
        // each key counts. Selecting all first makes it replace the 10 instead of joining it.
        QGuiApplication::clipboard()->setText(text);
        // Within this test the local name hides the member function box(), so the text is read
        // straight from the widget.
        auto *box = Control<QLineEdit>(m_picker.get(), ColorPickerNames::RedBox);
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);

        QCOMPARE(box->text(), text);
        // The error box must show exactly when the text is refused, so the one line covers both
        // kinds of row.
        QCOMPARE(ErrorBoxWindow()->isVisible(), red < 0);
        if (red < 0)
            QCOMPARE(ErrorBoxTitle(), u"错误：13 发生!"_s);
        // Green and blue stay as filled in, so only red may move: "  7 " gives 7, 20, 30, and a
        // refused text leaves 10, 20, 30.
        QCOMPARE(m_picker->PreviewColor(), red < 0 ? before : MakeColor(red, 20, 30));
        QVERIFY(m_picker->isVisible());
    }

    // A swatch replaces every box at once: the bad text it replaces is not reported.
    void swatchReplacesABadBoxQuietly()
    {
        openPanel();
        // The x has already brought up the error box by the time the boxes are filled. Hiding it
        // means the check after the click sees only what the click itself caused.
        fillBoxes(u"x"_s, u"1"_s, u"2"_s);
        ErrorBoxWindow()->hide();
        Click(m_picker.get(), ColorPickerNames::Swatch(17));
        QVERIFY(!ErrorBoxWindow()->isVisible());
        QCOMPARE((QStringList{box(1), box(2), box(3)}), (QStringList{u"255"_s, u"0"_s, u"0"_s}));
        QCOMPARE(m_picker->PreviewColor(), Color(0x000000FF));
    }

    // Expected results are two upper-case hex digits, and an empty one stands for refusal. That
    // cannot clash with a real result, since even zero gives 00.
    void channelHex_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hex"); // empty: not a number
        const auto row = [](const char *name, const QString &text, const QString &hex) {
            QTest::newRow(name) << text << hex;
        };
        row("zero", u"0"_s, u"00"_s);
        row("one digit", u"10"_s, u"0A"_s);
        row("top", u"255"_s, u"FF"_s);
        row("leading zeros", u"007"_s, u"07"_s);
        row("blanks around", u"  7 "_s, u"07"_s);
        row("plus sign", u"+12"_s, u"0C"_s);
        row("minus zero", u"-0"_s, u"00"_s);
        row("negative held to 0", u"-3"_s, u"00"_s);
        // Numbers out of range are held to the nearest end and not refused. The size does not
        // matter either: 23 nines also give FF.
        row("above held to 255", u"256"_s, u"FF"_s);
        row("huge held to 255", u"99999999999999999999999"_s, u"FF"_s);
        // A half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4 and 254.5 gives 254, which
        // is FE. Rounding halves upward would fail the first and the last of these.
        row("half to even down", u"2.5"_s, u"02"_s);
        row("half to even up", u"3.5"_s, u"04"_s);
        row("zero point five", u"0.5"_s, u"00"_s);
        // The nearest double to this text is exactly 0.5, which would round to 0. Getting 1
        // requires the digits beyond a double's precision to count.
        row("just above half", u"0.5000000000000000000001"_s, u"01"_s);
        row("below half", u"128.49"_s, u"80"_s);
        row("254.5", u"254.5"_s, u"FE"_s);
        // Rounding gives 256, one past the top, so the result must still be held to 255 after
        // rounding.
        row("255.5 held", u"255.5"_s, u"FF"_s);
        row("bare fraction", u".6"_s, u"01"_s);
        row("trailing point", u"7."_s, u"07"_s);
        row("letter", u"q"_s, QString());
        row("hex prefix", u"0x10"_s, QString());
        row("exponent", u"1e400"_s, QString());
        row("sign alone", u"-"_s, QString());
        row("point alone", u"."_s, QString());
        row("inner blank", u"1 2"_s, QString());
        row("two points", u"1.2.3"_s, QString());
        // These are digits to Unicode and to QChar::isDigit(), but only 0 to 9 may count here.
        row("full-width digits", u"１２"_s, QString());
    }
    // ChannelHex() is static and reports bad text by throwing a Failure, so both outcomes are
    // checked: a return is right only if the row has a result, a throw only if it has none. Each
    // message prints what came instead.
    void channelHex()
    {
        QFETCH(QString, text);
        QFETCH(QString, hex);
        try {
            const QString result = ColorPicker::ChannelHex(text);
            QVERIFY2(!hex.isEmpty(), qPrintable(u"accepted as "_s + result));
            QCOMPARE(result, hex);
        } catch (const Failure &failure) {
            QVERIFY2(hex.isEmpty(), qPrintable(failure.description));
            QCOMPARE(failure.number, 13);
            QVERIFY(!failure.description.isEmpty());
        }
    }

    // The code field: a pasted code gives the preview and the boxes; text that is no colour yet
    // changes nothing, and leaving the field puts the preview's code back.
    void codeField_data()
    {
        // The colour travels as an int so that -1 can mean none; a real colour has an empty top
        // byte and is never negative. In the short form each digit is doubled, so #0F0 is 0, 255,
        // 0.
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<int>("color"); // -1: no colour
        QTest::newRow("#RRGGBB") << u"#1E90FF"_s << int(MakeColor(0x1E, 0x90, 0xFF));
        QTest::newRow("lower case, blanks") << u"  #ff8000 "_s << int(MakeColor(255, 128, 0));
        QTest::newRow("no hash") << u"102030"_s << int(MakeColor(0x10, 0x20, 0x30));
        QTest::newRow("#RGB") << u"#0F0"_s << int(MakeColor(0, 255, 0));
        QTest::newRow("half a code") << u"#12"_s << -1;
        QTest::newRow("words") << u"not a colour"_s << -1;
    }
    void codeField()
    {
        QFETCH(QString, pasted);
        QFETCH(int, color);
        // The field behaves differently with and without the keyboard, so the window has to be
        // active before the focus is set.
        QVERIFY(takeKeyboard());
        openPanel();
        // Starts from black, a known colour, which is also what a refused code must leave in the
        // preview and the boxes.
        Click(m_picker.get(), ColorPickerNames::Swatch(40));
        QCOMPARE(code(), u"#000000"_s);
        auto *field = Control<QLineEdit>(m_picker.get(), ColorPickerNames::CodeBox);
        field->setFocus();
        field->selectAll();
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        const Color expected = color < 0 ? PresetColors[40] : Color(color);
        QCOMPARE(m_picker->PreviewColor(), expected);
        QCOMPARE((QStringList{box(1), box(2), box(3)}),
                 (QStringList{QString::number(RedOf(expected)), QString::number(GreenOf(expected)),
                              QString::number(BlueOf(expected))}));
        QCOMPARE(code(), pasted); // as typed while the field has the keyboard
        QVERIFY(!ErrorBoxWindow()->isVisible());
        // Moving the focus to another box is what makes the field rewrite itself in full upper
        // case: #0F0 becomes #00FF00, and the refused #12 becomes #000000.
        Control(m_picker.get(), ColorPickerNames::RedBox)->setFocus();
        QCOMPARE(code(), ToQColor(expected).name().toUpper());
        // A code it could not read is said in words when the field is left, not dropped unseen.
        QCOMPARE(field->accessibleDescription().contains(pasted), color < 0);
    }

    // The field and the mark follow the preview whatever changes it.
    void codeAndMarkFollowThePreview()
    {
        openPanel();
        Click(m_picker.get(), ColorPickerNames::Swatch(17)); // pure red: the top-left of the spectrum
        QCOMPARE(code(), u"#FF0000"_s);
        QCOMPARE(mark(), QPoint(0, 0));
        Click(m_picker.get(), ColorPickerNames::Swatch(22)); // pure blue: two thirds across the top
        QCOMPARE(code(), u"#0000FF"_s);
        QCOMPARE(mark(), QPoint(117, 0));
        Click(m_picker.get(), ColorPickerNames::Swatch(24)); // grey: the greyest row shown
        QCOMPARE(mark(), QPoint(0, 181));
        fillBoxes(u"0"_s, u"255"_s, u"0"_s);
        QCOMPARE(code(), u"#00FF00"_s);
        QCOMPARE(mark(), QPoint(58, 0));
        // A spectrum pick marks the point pressed, even where the formula would put its colour a
        // pixel aside.
        auto *spectrum = Control<ColorBox>(m_picker.get(), ColorPickerNames::Spectrum);
        // The 2 is the border again, so this presses the picture's pixel (100, 60). The mark must
        // be that very point and not one worked out from the colour.
        QTest::mouseClick(spectrum, Qt::LeftButton, {}, QPoint(2 + 100, 2 + 60));
        QCOMPARE(mark(), QPoint(100, 60));
        QCOMPARE(code(), ToQColor(m_picker->PreviewColor()).name().toUpper());
        // The mark is drawn over the spectrum around its point and leaves the rest as it was.
        const QImage shown = spectrum->grab().toImage();
        // The grab includes the border, the spectrum's picture does not, hence the 2 on one side
        // only. Five pixels right of the mark must differ, and a point far from it must be
        // unchanged.
        QVERIFY(shown.pixel(2 + 100 + 5, 2 + 60) != SpectrumImage().pixel(100 + 5, 60));
        QCOMPARE(shown.pixel(2 + 20, 2 + 150), SpectrumImage().pixel(20, 150));
    }

    // Opened for something other than a slot: the given colour and title, for that pick only.
    void opensOnAGivenColorAndTitle()
    {
        m_picker->hide();
        m_picker->ShowCollapsed(MakeColor(0x12, 0x34, 0x56), u"背景颜色"_s);
        QCOMPARE(Control<QLabel>(m_picker.get(), ColorPickerNames::Title)->text(), u"背景颜色"_s);
        QCOMPARE(m_picker->PreviewColor(), MakeColor(0x12, 0x34, 0x56));
        QCOMPARE((QStringList{box(1), box(2), box(3)}), (QStringList{u"18"_s, u"52"_s, u"86"_s}));
        QCOMPARE(code(), u"#123456"_s);
        // 172 x 182 is the visible part of the spectrum, the box less its border. Using the full
        // picture's size could place the mark where nobody sees it.
        QCOMPARE(mark(), SpectrumPlace(MakeColor(0x12, 0x34, 0x56), QSize(172, 182)));
        // The second opening passes nothing: the title must return to its default, while the
        // colour stays as the last pick left it.
        m_picker->hide();
        m_picker->ShowCollapsed();
        QCOMPARE(Control<QLabel>(m_picker.get(), ColorPickerNames::Title)->text(), u"颜色"_s);
        QCOMPARE(m_picker->PreviewColor(), MakeColor(0x12, 0x34, 0x56)); // a new pick starts where it was
    }

    // By keyboard. Each case starts from a fresh picker with the keyboard.

    // The keyboard starts on the first swatch before any choice, then on the current choice.
    void keyboard_opensOnTheCurrentChoice()
    {
        QVERIFY(takeKeyboard());
        QCOMPARE(focusName(), ColorPickerNames::Swatch(0));
        QVERIFY(!m_picker->SelectedSwatch()); // the focus alone selects nothing
        Click(m_picker.get(), ColorPickerNames::Swatch(30));
        // The focus is placed when the window opens, so it takes closing and opening again to see
        // it land on the chosen swatch.
        reopen();
        QVERIFY(takeKeyboard());
        QCOMPARE(focusName(), ColorPickerNames::Swatch(30));
    }

    // The arrows move on the 8 x 6 grid and select as a click does; at an edge they move nothing.
    void arrows_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("landed");

        // Right adds 1 and Down adds 8, so 0 goes to 1 and then to 9. Nothing wraps: 23 ends a row
        // and 24 starts the next, yet Right and Left leave them alone. From 46 in the last row,
        // Down does nothing and Right still reaches 47.
        QTest::newRow("right, down") << 0 << QList<int>{Qt::Key_Right, Qt::Key_Down} << 9;
        QTest::newRow("left, up") << 17 << QList<int>{Qt::Key_Left, Qt::Key_Up} << 8;
        QTest::newRow("right at the row's end") << 23 << QList<int>{Qt::Key_Right} << 23;
        QTest::newRow("left at the row's start") << 24 << QList<int>{Qt::Key_Left} << 24;
        QTest::newRow("up at the top") << 5 << QList<int>{Qt::Key_Up} << 5;
        QTest::newRow("down at the bottom") << 46 << QList<int>{Qt::Key_Down, Qt::Key_Right} << 47;
    }
    void arrows()
    {
        QFETCH(int, start);
        QFETCH(QList<int>, keys);
        QFETCH(int, landed);

        Click(m_picker.get(), ColorPickerNames::Swatch(start));
        // Opening again puts the keyboard on the swatch just clicked, which gives the keys their
        // starting place.
        reopen();
        QVERIFY(takeKeyboard());
        // Keys go to the window, not to a fixed widget, so each one reaches whichever swatch has
        // the focus after the key before it.
        for (int key : keys)
            QTest::keyClick(m_picker->windowHandle(), Qt::Key(key));
        QCOMPARE(focusName(), ColorPickerNames::Swatch(landed));
        QCOMPARE(m_picker->SelectedSwatch(), std::optional<int>(landed));
        QCOMPARE(visibleMarkers(), QStringList{QString::number(landed)});
        QCOMPARE(m_picker->PreviewColor(), PresetColors[size_t(landed)]);
        const QColor shown = ToQColor(PresetColors[size_t(landed)]);
        QCOMPARE(QStringList({box(1), box(2), box(3)}),
                 QStringList({QString::number(shown.red()), QString::number(shown.green()),
                              QString::number(shown.blue())}));
        QVERIFY(m_picker->isVisible());
    }

    // Enter is OK and Esc Cancel wherever the keyboard is, unless it is on a button, which presses
    // itself.
    void enterAndEsc_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("confirmed");
        const auto row = [](const char *tag, QStringView focus, Qt::Key key, bool confirmed) {
            QTest::newRow(tag) << focus.toString() << int(key) << confirmed;
        };

        row("Enter on a swatch", ColorPickerNames::Swatch(0), Qt::Key_Return, true);
        row("keypad Enter on a swatch", ColorPickerNames::Swatch(0), Qt::Key_Enter, true);
        row("Esc on a swatch", ColorPickerNames::Swatch(0), Qt::Key_Escape, false);
        row("Enter in a channel box", ColorPickerNames::GreenBox, Qt::Key_Return, true);
        row("Esc in a channel box", ColorPickerNames::GreenBox, Qt::Key_Escape, false);
        // The button with the focus wins over the general rule: Enter here presses Cancel, so
        // nothing is confirmed.
        row("Enter on Cancel", ColorPickerNames::CancelButton, Qt::Key_Return, false);
        row("Space on OK", ColorPickerNames::OkButton, Qt::Key_Space, true);
        row("Esc on OK", ColorPickerNames::OkButton, Qt::Key_Escape, false);
    }
    void enterAndEsc()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(bool, confirmed);

        // A spectrum colour, not a swatch's: Enter confirms what the preview shows.
        openPanel();
        QTest::mouseClick(Control(m_picker.get(), ColorPickerNames::Spectrum), Qt::LeftButton, {},
                          QPoint(60, 40));
        const Color preview = m_picker->PreviewColor();
        // The session is not renewed between rows, so a new pick is started before the key is sent
        // and the answer is read from it afterwards.
        State().session.picker.startPick();
        QVERIFY(takeKeyboard());
        Control(m_picker.get(), focus)->setFocus(Qt::OtherFocusReason);
        // The keypad's Enter arrives from a real keyboard with the keypad modifier set, so the
        // test sends it in the same way.
        QTest::keyClick(m_picker->windowHandle(), Qt::Key(key),
                        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        // Either answer closes the window. The session then holds the colour or the cancel, never
        // both.
        QVERIFY(!m_picker->isVisible());
        QCOMPARE(State().session.picker.confirmed(),
                 confirmed ? std::optional<Color>(preview) : std::nullopt);
        QCOMPARE(State().session.picker.cancelled(), !confirmed);
    }

    // The swatches are one stop; the channel boxes are reached only while the panel shows them.
    void tab_reachesButtonsAndOpenBoxes()
    {
        QVERIFY(takeKeyboard());
        // Presses Tab the given number of times and notes the focus after each press, so the order
        // of the stops is checked along with the stops themselves.
        const auto walk = [this](int steps) {
            QStringList names;
            for (int i = 0; i < steps; ++i) {
                QTest::keyClick(m_picker->windowHandle(), Qt::Key_Tab);
                names << focusName();
            }
            return names;
        };
        QCOMPARE(
            walk(4),
            (QStringList{ColorPickerNames::OkButton.toString(), ColorPickerNames::CancelButton.toString(),
                         ColorPickerNames::PanelButton.toString(), ColorPickerNames::Swatch(0)}));
        openPanel();
        // Begins with OK again, so clicking the toggle must have left the keyboard on the swatch.
        // The four boxes come between the toggle and the return to the swatches.
        QCOMPARE(
            walk(8),
            (QStringList{ColorPickerNames::OkButton.toString(), ColorPickerNames::CancelButton.toString(),
                         ColorPickerNames::PanelButton.toString(), ColorPickerNames::RedBox.toString(),
                         ColorPickerNames::GreenBox.toString(), ColorPickerNames::BlueBox.toString(),
                         ColorPickerNames::CodeBox.toString(), ColorPickerNames::Swatch(0)}));
        QTest::keyClick(m_picker->windowHandle(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focusName(), ColorPickerNames::CodeBox.toString());
        // Space on the focused toggle closes the panel as a click does.
        Control(m_picker.get(), ColorPickerNames::PanelButton)->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(m_picker->windowHandle(), Qt::Key_Space);
        QVERIFY(!m_picker->PanelOpen());
        // With the panel closed again, one Tab from the toggle must skip the boxes and land on the
        // swatches.
        QCOMPARE(walk(1), QStringList{ColorPickerNames::Swatch(0)});
    }

    // The role is stored as an int and cast back in the test. Swatches have no text of their own,
    // so the name a screen reader gets is their colour code, with red first.
    void accessible_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        const auto row = [](const char *tag, QStringView control, QAccessible::Role role,
                            const QString &name) {
            QTest::newRow(tag) << control.toString() << int(role) << name;
        };

        row("picker", ColorPickerNames::Window, QAccessible::Dialog, u"颜色"_s);
        row("white swatch", ColorPickerNames::Swatch(0), QAccessible::Button, u"#FFFFFF"_s);
        row("red swatch", ColorPickerNames::Swatch(17), QAccessible::Button, u"#FF0000"_s);
        row("dull red swatch", ColorPickerNames::Swatch(42), QAccessible::Button, u"#804040"_s);
        row("OK", ColorPickerNames::OkButton, QAccessible::Button, u"确定"_s);
        row("Cancel", ColorPickerNames::CancelButton, QAccessible::Button, u"取消"_s);
        row("toggle", ColorPickerNames::PanelButton, QAccessible::Button, u"自定义>"_s);
        row("red box", ColorPickerNames::RedBox, QAccessible::EditableText, u"红"_s);
        row("blue box", ColorPickerNames::BlueBox, QAccessible::EditableText, u"蓝"_s);
        row("code field", ColorPickerNames::CodeBox, QAccessible::EditableText, u"颜色代码"_s);
    }
    void accessible()
    {
        QFETCH(QString, control);
        QFETCH(int, role);
        QFETCH(QString, name);

        QAccessibleInterface *accessible =
            QAccessible::queryAccessibleInterface(Control(m_picker.get(), control));
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Role(role));
        QCOMPARE(accessible->text(QAccessible::Name), name);
    }

    // The preview tells its colour, and follows it.
    void accessiblePreview()
    {
        QAccessibleInterface *preview =
            QAccessible::queryAccessibleInterface(Control(m_picker.get(), ColorPickerNames::Preview));
        QCOMPARE(preview->text(QAccessible::Name), u"颜色预览"_s);
        QCOMPARE(preview->text(QAccessible::Description), u"#F0E8D8"_s);
        // The interface fetched above is asked again after the click, so the new description must
        // come from the live preview and not from a copy made earlier.
        Click(m_picker.get(), ColorPickerNames::Swatch(17));
        QCOMPARE(preview->text(QAccessible::Description), u"#FF0000"_s);
    }

private:
    // Closed, another window used, and opened again, as a user would. (The headless platform does
    // not take the keyboard from a hidden window, so the other window takes it.)
    void reopen()
    {
        m_picker->hide();
        // Lives until this function returns, so it is still open while the picker is shown again.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        m_picker->ShowCollapsed();
    }
    // Returns the result instead of checking it here, because a failed QVERIFY only leaves the
    // function it is in; the caller's own check then ends the test.
    bool takeKeyboard()
    {
        m_picker->activateWindow();
        return QTest::qWaitForWindowActive(m_picker.get());
    }
    // Having no focus at all gives a readable word, so a failed comparison prints it and a null
    // pointer is never followed.
    static QString focusName()
    {
        const QWidget *focus = QApplication::focusWidget();
        return focus ? focus->objectName() : u"(none)"_s;
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(PickerDialogTest)
#include "tst_picker_dialog.moc"
