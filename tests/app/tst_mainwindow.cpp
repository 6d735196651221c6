// The main window driven as a user drives it: colours in the slots, text typed, boxes ticked,
// options stored, the buttons clicked; then the markup box, the preview file and the preview pane.

#include "artwork.h"
#include "colorpicker.h"
#include "colorpickernames.h"
#include "errordialog.h"
#include "errordialognames.h"
#include "fademenus.h"
#include "fitdialog.h"
#include "homepage.h"
#include "language.h"
#include "mainwindow.h"
#include "mainwindowfixture.h"
#include "mainwindownames.h"
#include "menus.h"
#include "messagedialog.h"
#include "messagedialognames.h"
#include "namedialog.h"
#include "optionsdialog.h"
#include "optionsdialognames.h"
#include "palette.h"
#include "panehost.h"
#include "picker.h"
#include "previewfile.h"
#include "settings.h"
#include "state.h"
#include "titlecolors.h"
#include "windowtexts.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>

using namespace Qt::StringLiterals;
using namespace tintwell;

// Drives the main window with clicks, keys and menu choices and checks what a run leaves behind:
// the markup box, the preview file, the web pane and the title bar's notes. The tests share one
// fixture, which init() resets before each test and data row; tests that need an untouched window
// or their own settings store build a separate MainWindow. The pane works asynchronously, so load
// spies are set up before the click and the checks wait for them. Expected markup is either
// spelled out or produced by FadeText from the same inputs. Addresses the program opens are caught
// by a handler and recorded instead of reaching a browser.
Q_DECLARE_METATYPE(tintwell::Mixing)
Q_DECLARE_METATYPE(tintwell::HuePath)

namespace {

// Waits until the pane has answered a script sent now: whatever the window asked of the pane
// before it, a navigation among them, has reached the pane by then.
bool PaneAnswered(QWebEngineView *pane)
{
    // The flag is shared with the callback, so it still exists if the answer arrives after the
    // wait has timed out and this function has returned.
    const auto answered = std::make_shared<bool>(false);
    pane->page()->runJavaScript(u"0"_s, QWebEngineScript::ApplicationWorld,
                                [answered](const QVariant &) { *answered = true; });
    return QTest::qWaitFor([answered] { return *answered; }, 20000);
}

constexpr Color Red = MakeColor(255, 0, 0);
constexpr Color Blue = MakeColor(0, 0, 255);
// The run of "AB" from red to blue. A takes the first stop and B lies halfway, 7F0080, so the last
// character does not reach blue. Only the first tag carries the size, and the font tags are not
// closed.
const QString RedBlueAB = u"<font color=FF0000 size=4>A<font color=7F0080>B"_s;

// A file that cannot be opened gives a marker instead of an empty array, so a missing file cannot
// be taken for an empty one.
QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QString LabelText(QWidget *window, QStringView name)
{
    return test::Control<QLabel>(window, name)->text();
}

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

public:
    // Runs before QTEST_MAIN constructs the application object, which is later than nothing else
    // in this class can manage.
    static void initMain() { test::BeforeTheApplication(); }

public slots:
    // Stands in for the user's browser.
    void openInBrowser(const QUrl &url) { m_opened.append(url); }

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void layout_data();
    void layout();
    void titleButtons_neverReachTheTitle();
    void everyWindow_showsItsTextsWhole();

    void generate_writesMarkupFileAndPane();
    void generate_outcomes_data();
    void generate_outcomes();
    void chosenColors_data();
    void chosenColors();
    void generate_clickDuringItsOwnTurns_isIgnored();
    void generate_unwritableFolder_showsMessage();
    void enter_regeneratesWithoutTouchingPreview();

    void options_data();
    void options();
    void optionsCancel_keepsEditsUnstored();

    void copy_putsWholeMarkupOnClipboard();
    void focus_selectsWholeInput();
    void minimiseAndClose();
    void homePicture_opensProductPage();
    void previewLink_opensInBrowser();

    void titleCycle();

    void notes_fitAtTheirLongest_data();
    void notes_fitAtTheirLongest();
    void flatNote_remedyFadesTheRun_data();
    void flatNote_remedyFadesTheRun();
    void contrastNote_menuLiftsAndPicksThePage();
    void liftSign_showsWhileOn();
    void read_shownStateFollows_data();
    void read_shownStateFollows();
    void stopPositions_everyRunFollowsThem_data();
    void stopPositions_everyRunFollowsThem();

    void encodePreviewText_data();
    void encodePreviewText();

private:
    // These helpers are ordinary private members, not slots, so Qt Test does not take them for
    // tests.
    template <typename T = QWidget> T *child(QStringView name) const { return m_fixture.child<T>(name); }
    void click(QWidget *window, QStringView name) { test::Click(window, name); }
    void choose(int slot, Color color) { m_fixture.choose(slot, color); }
    void typeInput(const QString &text);
    void setOptions(const QString &size, bool link, const QString &target);
    QString markup() const { return m_fixture.markup(); }
    QString paneTextAfterLoad(QSignalSpy &loads);
    MainWindow *window() const { return m_fixture.window(); }

    test::MainWindowFixture m_fixture;
    // The addresses opened since init(), in order. Comparing the whole list therefore also shows
    // that nothing was opened twice.
    QList<QUrl> m_opened;
};

void MainWindowTest::initTestCase()
{
    QVERIFY(m_fixture.start());
    // Makes sure the preview goes into the fixture's own folder before any test writes, reads or
    // compares the file.
    QCOMPARE(PreviewFilePath(), m_fixture.folder() + u"/review.htm"_s);
    // Both schemes are needed: links in the pane use https, and the home picture by default opens
    // a local page through a file address.
    QDesktopServices::setUrlHandler(u"https"_s, this, "openInBrowser");
    QDesktopServices::setUrlHandler(u"file"_s, this, "openInBrowser");
}

// URL handlers belong to the whole process and point at this object, so they are removed before it
// goes away.
void MainWindowTest::cleanupTestCase()
{
    m_fixture.stop();
    QDesktopServices::unsetUrlHandler(u"https"_s);
    QDesktopServices::unsetUrlHandler(u"file"_s);
}

void MainWindowTest::init()
{
    m_fixture.reset();
    m_opened.clear();
}

// Replaces the input's text by key presses. With everything selected, typing overwrites the old
// text; an empty text has no key to type, so Delete removes the selection instead. A failed check
// in here leaves only this helper, so the calling test runs on, already marked as failed.
void MainWindowTest::typeInput(const QString &text)
{
    auto *input = m_fixture.input();
    input->selectAll();
    if (text.isEmpty())
        QTest::keyClick(input, Qt::Key_Delete);
    else
        test::TypeText(input, text);
    QCOMPARE(input->text(), text);
}

// Goes through the real options window, from its button to OK. The size is a string because some
// tests enter sizes that are no number.
void MainWindowTest::setOptions(const QString &size, bool link, const QString &target)
{
    click(window(), MainWindowNames::OptionsButton);
    OptionsDialog *dialog = OptionsWindow();
    QVERIFY(dialog->isVisible());
    test::Control<QLineEdit>(dialog, OptionsDialogNames::SizeBox)->setText(size);
    test::Control<QCheckBox>(dialog, OptionsDialogNames::LinkSwitch)->setChecked(link);
    test::Control<QLineEdit>(dialog, OptionsDialogNames::TargetBox)->setText(target);
    click(dialog, OptionsDialogNames::OkButton);
    QVERIFY(!dialog->isVisible());
}

// Waits for a load and returns the page's visible text. The spy must be created, or cleared,
// before the action that loads the page, since a load counted earlier would end the wait at once.
// Time-outs give marker strings, which then show up in the caller's failed comparison.
QString MainWindowTest::paneTextAfterLoad(QSignalSpy &loads)
{
    if (!QTest::qWaitFor([&] { return loads.count() > 0; }, 20000))
        return u"<no load>"_s;
    QString text;
    bool done = false;
    // The text arrives through a callback and not as a return value, hence the second wait.
    test::PaneView(window())->page()->toPlainText([&](const QString &plain) {
        text = plain;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        return u"<no text>"_s;
    // The preview file ends in a line break that is no part of the run.
    return text.trimmed();
}

// Each row names a window, a control in it, its place within its parent and, where it matters, its
// text.
void MainWindowTest::layout_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");

    // The names are string views while the columns hold QString, so they are converted here.
    // Leaving the text out means that a label's text is not compared.
    const auto row = [](const char *tag, QStringView form, QStringView name, QRect geometry,
                        const QString &text = {}) {
        QTest::newRow(tag) << form.toString() << name.toString() << geometry << text;
    };
    // A window's row gives its size only: layout() sets the position of a top-level window to 0,0.
    row("window", MainWindowNames::Window, MainWindowNames::Window, QRect(0, 0, 337, 447));
    row("title bar", MainWindowNames::Window, MainWindowNames::TitleBar, QRect(5, 5, 326, 21));
    // The title covers x 5 to 290. The home picture, from x 270, lies on top of it, and so does
    // the first pixel column of the minimise button at x 290, which is why
    // titleButtons_neverReachTheTitle probes those places.
    row("title", MainWindowNames::Window, MainWindowNames::Title, QRect(5, 5, 286, 21), u"TintwellV3.5"_s);
    row("home picture", MainWindowNames::Window, MainWindowNames::HomePicture, QRect(270, 8, 17, 17));
    row("minimise face", MainWindowNames::Window, MainWindowNames::MinimiseFace, QRect(290, 5, 21, 21));
    row("minimise", MainWindowNames::Window, MainWindowNames::MinimiseButton, QRect(290, 5, 21, 21), u"-"_s);
    row("close face", MainWindowNames::Window, MainWindowNames::CloseFace, QRect(310, 5, 21, 21));
    row("close", MainWindowNames::Window, MainWindowNames::CloseButton, QRect(310, 4, 21, 21), u"x"_s);
    row("input", MainWindowNames::Window, MainWindowNames::InputLine, QRect(5, 30, 326, 26),
        u"请在这里输入渐变文字!"_s);
    row("wave", MainWindowNames::Window, MainWindowNames::WaveSwitch, QRect(5, 60, 51, 23), u"波浪"_s);
    row("bold", MainWindowNames::Window, MainWindowNames::BoldSwitch, QRect(55, 60, 51, 23), u"粗体"_s);
    row("italic", MainWindowNames::Window, MainWindowNames::ItalicSwitch, QRect(105, 60, 46, 23), u"斜体"_s);
    row("underline", MainWindowNames::Window, MainWindowNames::UnderlineSwitch, QRect(155, 60, 71, 23),
        u"下划线"_s);
    row("options face", MainWindowNames::Window, MainWindowNames::OptionsFace, QRect(230, 60, 101, 21));
    row("options", MainWindowNames::Window, MainWindowNames::OptionsButton, QRect(230, 60, 101, 21),
        u"其它选项"_s);
    // Slots stand 30 pixels apart from x 5: slot 6 is at 5 + 5 * 30 = 155 and slot 11 at 5 + 10 *
    // 30 = 305. With a width of 28, two pixels stay free between neighbours.
    row("slot 1", MainWindowNames::Window, MainWindowNames::Slot(1), QRect(5, 85, 28, 27));
    row("slot 6", MainWindowNames::Window, MainWindowNames::Slot(6), QRect(155, 85, 28, 27));
    row("slot 11", MainWindowNames::Window, MainWindowNames::Slot(11), QRect(305, 85, 28, 27));
    row("preview pane", MainWindowNames::Window, MainWindowNames::PreviewPane, QRect(6, 118, 325, 63));
    row("markup box", MainWindowNames::Window, MainWindowNames::MarkupBox, QRect(6, 186, 326, 204));
    row("generate face", MainWindowNames::Window, MainWindowNames::GenerateFace, QRect(7, 395, 324, 21));
    row("generate", MainWindowNames::Window, MainWindowNames::GenerateButton, QRect(9, 395, 322, 21),
        u"生成代码 + 效果预览"_s);
    row("copy face", MainWindowNames::Window, MainWindowNames::CopyFace, QRect(7, 421, 324, 21));
    row("copy", MainWindowNames::Window, MainWindowNames::CopyButton, QRect(9, 421, 319, 21),
        u"复制HTML代码到剪贴板"_s);

    row("options window", OptionsDialogNames::Window, OptionsDialogNames::Window, QRect(0, 0, 181, 161));
    row("options title bar", OptionsDialogNames::Window, OptionsDialogNames::TitleBar, QRect(5, 5, 171, 21));
    row("options title", OptionsDialogNames::Window, OptionsDialogNames::Title, QRect(5, 5, 171, 21),
        u"其它设置"_s);
    row("options panel", OptionsDialogNames::Window, OptionsDialogNames::Panel, QRect(5, 25, 171, 131));
    row("size caption", OptionsDialogNames::Window, OptionsDialogNames::SizeCaption, QRect(10, 30, 36, 21),
        u"大小"_s);
    row("size", OptionsDialogNames::Window, OptionsDialogNames::SizeBox, QRect(45, 30, 126, 21), u"4"_s);
    row("link switch", OptionsDialogNames::Window, OptionsDialogNames::LinkSwitch, QRect(10, 60, 131, 16),
        u"设置超链接"_s);
    row("target caption", OptionsDialogNames::Window, OptionsDialogNames::TargetCaption,
        QRect(10, 79, 91, 21), u"超链接目标"_s);
    row("target", OptionsDialogNames::Window, OptionsDialogNames::TargetBox, QRect(10, 100, 161, 21),
        StartupOptions().target);
    row("ok face", OptionsDialogNames::Window, OptionsDialogNames::OkFace, QRect(10, 130, 71, 21));
    row("ok", OptionsDialogNames::Window, OptionsDialogNames::OkButton, QRect(10, 130, 71, 21), u"确定"_s);
    row("cancel face", OptionsDialogNames::Window, OptionsDialogNames::CancelFace, QRect(100, 130, 71, 21));
    row("cancel", OptionsDialogNames::Window, OptionsDialogNames::CancelButton, QRect(100, 130, 71, 21),
        u"取消"_s);
}

// Finds the row's control and compares its place, then its text and starting state as far as its
// class has them.
void MainWindowTest::layout()
{
    QFETCH(QString, form);
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    // A fresh main window: the shared one may have been resized by a test.
    MainWindow fresh;
    // The cast gives both branches of the conditional the same type, QWidget pointer.
    QWidget *window = form == MainWindowNames::Window ? static_cast<QWidget *>(&fresh) : OptionsWindow();
    // The pane is built after the window's first paint.
    QWidget *control =
        name == MainWindowNames::PreviewPane ? test::PaneView(&fresh) : test::FindControl(window, name);
    QVERIFY2(control, qPrintable(name));
    // Where a top-level window stands depends on the desktop, so only its size is compared.
    QCOMPARE(control->isWindow() ? QRect(QPoint(), control->size()) : control->geometry(), geometry);
    // Rows for the button faces carry no text and are skipped here. Check boxes and line edits
    // below are compared even with an empty text.
    if (auto *label = qobject_cast<QLabel *>(control); label && !text.isEmpty())
        QCOMPARE(label->text(), text);
    if (auto *box = qobject_cast<QCheckBox *>(control)) {
        QCOMPARE(box->text(), text);
        QVERIFY(!box->isChecked());
    }
    if (auto *line = qobject_cast<QLineEdit *>(control))
        QCOMPARE(line->text(), text);
    if (form == OptionsDialogNames::Window && name == OptionsDialogNames::SizeBox)
        QCOMPARE(control->toolTip(), u"在此输入字体大小"_s);
    if (form == OptionsDialogNames::Window && name == OptionsDialogNames::TargetBox)
        QCOMPARE(control->toolTip(), u"在此输入链接地址"_s);
}

void MainWindowTest::titleButtons_neverReachTheTitle()
{
    // Image2, "-" and "x" lie over the title; whatever lies at their places takes the press.
    QWidget *title = child(MainWindowNames::Title);
    // Each point lies inside its control, and the second one sits on the edge: x 290 is the first
    // column of the minimise button and the last column of the title, so it tells which of the two
    // is on top.
    for (const auto &[name, point] : {std::pair{MainWindowNames::HomePicture, QPoint(278, 15)},
                                      std::pair{MainWindowNames::MinimiseButton, QPoint(290, 15)},
                                      std::pair{MainWindowNames::CloseButton, QPoint(320, 15)}}) {
        QCOMPARE(window()->childAt(point), child(name));
        QVERIFY(window()->childAt(point) != title);
    }
    // The counter-check: away from the controls, the title itself takes the press.
    QCOMPARE(window()->childAt(QPoint(100, 15)), title);

    // A press there starts no title drag; released off the control, it does nothing at all.
    for (QStringView name :
         {MainWindowNames::HomePicture, MainWindowNames::MinimiseButton, MainWindowNames::CloseButton}) {
        // Cleared before each press, so a drag started by one control cannot be blamed on the
        // next.
        window()->Dragging = 0;
        QTest::mousePress(child(name), Qt::LeftButton);
        QVERIFY(window()->Dragging != 1);
        QTest::mouseRelease(child(name), Qt::LeftButton, {}, QPoint(-10, -10));
    }
    QVERIFY(m_opened.isEmpty());
    QVERIFY(!window()->isMinimized());
    QCOMPARE(m_fixture.ends, 0);
}

// The two colours sit in the first and the last slot. The empty slots between them add no stops,
// so the second character gets the same halfway colour as in RedBlueAB.
void MainWindowTest::generate_writesMarkupFileAndPane()
{
    choose(1, Red);
    choose(11, Blue);
    typeInput(u"渐变"_s);
    // Created before the click, because the spy counts only loads that finish after it exists.
    QSignalSpy loads(test::PaneView(window()), &QWebEngineView::loadFinished);

    click(window(), MainWindowNames::GenerateButton);

    QCOMPARE(markup(), u"<font color=FF0000 size=4>渐<font color=7F0080>变"_s);
    // The file is the box's text in UTF-8 with one CR LF at the end.
    QCOMPARE(ReadFile(PreviewFilePath()), (markup() + u"\r\n"_s).toUtf8());
    QCOMPARE(paneTextAfterLoad(loads), u"渐变"_s);
    QCOMPARE(window()->previewPane()->url(), QUrl::fromLocalFile(PreviewFilePath()));

    // A second run replaces the whole file and the pane follows it.
    typeInput(u"AB"_s);
    // Without this the first load would still be counted, and the text might be read before the
    // second page is there.
    loads.clear();
    click(window(), MainWindowNames::GenerateButton);
    // The first text takes 6 bytes in UTF-8 and this one 2, so a file written over without being
    // shortened would keep a tail and fail here.
    QCOMPARE(ReadFile(PreviewFilePath()), (RedBlueAB + u"\r\n"_s).toUtf8());
    QCOMPARE(paneTextAfterLoad(loads), u"AB"_s);
}

// The rows tell two kinds of refusal apart. With fewer than two colours the box keeps "before" and
// the message box speaks; with enough colours but a text the run cannot handle, the box ends up
// empty and the error box speaks. An empty title means that the box in question must stay hidden.
void MainWindowTest::generate_outcomes_data()
{
    QTest::addColumn<int>("chosenSlots");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expectedMarkup");
    QTest::addColumn<QString>("messageTitle");
    QTest::addColumn<QString>("errorTitle");

    // The markup box holds "before" when the run starts.
    QTest::newRow("one colour: message, markup kept")
        << 1 << u"AB"_s << u"before"_s << u"提示"_s << QString();
    QTest::newRow("no colour: message, markup kept") << 0 << u"AB"_s << u"before"_s << u"提示"_s << QString();
    QTest::newRow("empty text: division by zero")
        << 2 << QString() << QString() << QString() << u"错误：11 发生!"_s;
    // One character more than the 1000 that the longest note runs use successfully.
    QTest::newRow("1001 characters: subscript out of range")
        << 2 << QString(1001, u'a') << QString() << QString() << u"错误：9 发生!"_s;
}

void MainWindowTest::generate_outcomes()
{
    QFETCH(int, chosenSlots);
    QFETCH(QString, text);
    QFETCH(QString, expectedMarkup);
    QFETCH(QString, messageTitle);
    QFETCH(QString, errorTitle);

    // The conditions build on each other: 1 fills slot 2 only, 2 fills slots 2 and 5, and 0 leaves
    // every slot unchosen.
    if (chosenSlots >= 1)
        choose(2, Red);
    if (chosenSlots >= 2)
        choose(5, Blue);
    // Set directly instead of typed, since one row holds 1001 characters.
    child<QLineEdit>(MainWindowNames::InputLine)->setText(text);
    child<QPlainTextEdit>(MainWindowNames::MarkupBox)->setPlainText(u"before"_s);
    QSignalSpy loads(test::PaneView(window()), &QWebEngineView::loadFinished);

    click(window(), MainWindowNames::GenerateButton);

    QCOMPARE(markup(), expectedMarkup);
    // The click has already returned at this point, with the box still open: the message does not
    // hold up the command.
    QCOMPARE(MessageBoxWindow()->isVisible(), !messageTitle.isEmpty());
    if (!messageTitle.isEmpty()) {
        QCOMPARE(LabelText(MessageBoxWindow(), MessageDialogNames::Title), messageTitle);
        QCOMPARE(LabelText(MessageBoxWindow(), MessageDialogNames::Message), u"必须选择至少两种渐变颜色!"_s);
    }
    QCOMPARE(ErrorBoxWindow()->isVisible(), !errorTitle.isEmpty());
    if (!errorTitle.isEmpty())
        QCOMPARE(LabelText(ErrorBoxWindow(), ErrorDialogNames::Title), errorTitle);

    // Whatever the run did, the command goes on with what the box holds.
    QCOMPARE(ReadFile(PreviewFilePath()), (expectedMarkup + u"\r\n"_s).toUtf8());
    // The expected markup can be compared with the page's plain text because it is "before" or
    // empty in these rows and holds no tags.
    QCOMPARE(paneTextAfterLoad(loads), expectedMarkup);
}

// The stops of a run: the colours of the slots whose tag is not exactly "a", in slot order.
void MainWindowTest::chosenColors_data()
{
    QTest::addColumn<QStringList>("tags"); // from slot 1 on; the slots past the list keep "a"
    QTest::addColumn<QList<int>>("chosen");
    const QString a = u"a"_s;
    const QString t = u"t"_s;
    QTest::newRow("no slot chosen") << QStringList() << QList<int>();
    QTest::newRow("only the first") << QStringList{t} << QList<int>{1};
    QTest::newRow("only the last") << QStringList{a, a, a, a, a, a, a, a, a, a, t} << QList<int>{11};
    QTest::newRow("only one in the middle") << QStringList{a, a, a, a, t} << QList<int>{5};
    // Chosen slots need not be neighbours; the gaps between them leave no trace in the result.
    QTest::newRow("slots 2, 5 and 11")
        << QStringList{a, t, a, a, t, a, a, a, a, a, t} << QList<int>{2, 5, 11};
    QTest::newRow("slots 11 and 1: slot 1 first")
        << QStringList{t, a, a, a, a, a, a, a, a, a, t} << QList<int>{1, 11};
    // The comparison is exact: capital "A", an empty tag, a leading blank and a doubled letter all
    // count as chosen. Only slot 5 and the slots past the list, 7 to 11, hold exactly "a".
    QTest::newRow("every tag but exactly \"a\" is chosen")
        << QStringList{u"A"_s, u""_s, u" a"_s, u"aa"_s, a, u"x"_s} << QList<int>{1, 2, 3, 4, 6};
    QTest::newRow("all eleven") << QStringList(SlotCount, t) << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
}

// Calls ChosenColors on slots built here, without a main window, so that the tags can be set
// freely.
void MainWindowTest::chosenColors()
{
    QFETCH(QStringList, tags);
    QFETCH(QList<int>, chosen);
    QWidget parent;
    std::array<ColorBox *, SlotCount> boxes{};
    for (int n = 1; n <= SlotCount; ++n) {
        ColorBox *slot = new ColorBox(MainWindowNames::Slot(n), QRect(), &parent);
        // The slot's number serves as its red value, so each colour tells which slot it came from:
        // slots 2 and 5 must give reds 2 and 5, in that order.
        slot->setColor(MakeColor(n, 0, 0));
        slot->setTag(n <= tags.size() ? tags[n - 1] : u"a"_s);
        // The array only points at the slots; the parent widget owns them and deletes them at the
        // end of the test.
        boxes[std::size_t(n - 1)] = slot;
    }
    QList<Color> expected;
    for (int n : chosen)
        expected << MakeColor(n, 0, 0);
    QCOMPARE(ChosenColors(boxes), expected);
}

void MainWindowTest::generate_clickDuringItsOwnTurns_isIgnored()
{
    // One colour: every run beeps once with its message. A second click that arrives while the
    // command lets events run must not start the command again inside itself.
    choose(1, Red);
    // The timer is queued before the first click, so it is due as soon as the command lets events
    // run.
    QTimer::singleShot(0, this, [this] { click(window(), MainWindowNames::GenerateButton); });
    click(window(), MainWindowNames::GenerateButton);
    // A nested run would have beeped as well and made this 2.
    QCOMPARE(m_fixture.beeps, 1);

    click(window(), MainWindowNames::GenerateButton); // afterwards it runs again
    QCOMPARE(m_fixture.beeps, 2);
}

// The markup is still made when the preview file cannot be written. Only the file and the pane
// stay as they were, and a message names the path.
void MainWindowTest::generate_unwritableFolder_showsMessage()
{
    const QByteArray folder = qgetenv("TINTWELL_PREVIEW_DIR");
    const QString missing = m_fixture.folder() + u"/no/such/folder"_s;
    qputenv("TINTWELL_PREVIEW_DIR", QFile::encodeName(missing));
    // Restores the variable however the test ends, also when a failed check returns early.
    // Otherwise later tests would keep writing to the missing folder.
    const auto restore = qScopeGuard([&] { qputenv("TINTWELL_PREVIEW_DIR", folder); });
    choose(1, Red);
    choose(2, Blue);
    typeInput(u"AB"_s);
    // Remembered before the click, to show afterwards that the pane has not moved to a file that
    // was never written.
    const QUrl shown = window()->previewPane()->url();

    click(window(), MainWindowNames::GenerateButton);

    QCOMPARE(markup(), RedBlueAB);
    QVERIFY(MessageBoxWindow()->isVisible());
    QCOMPARE(LabelText(MessageBoxWindow(), MessageDialogNames::Title), u"错误发生"_s);
    const QString message = LabelText(MessageBoxWindow(), MessageDialogNames::Message);
    QVERIFY2(message.contains(missing + u"/review.htm"_s), qPrintable(message));
    QCOMPARE(window()->previewPane()->url(), shown);
    QVERIFY(!QFile::exists(missing + u"/review.htm"_s));
}

// Enter in the input line makes new markup, but leaves the preview file and the pane alone.
void MainWindowTest::enter_regeneratesWithoutTouchingPreview()
{
    choose(1, Red);
    choose(2, Blue);
    typeInput(u"XY"_s);
    QSignalSpy loads(test::PaneView(window()), &QWebEngineView::loadFinished);
    click(window(), MainWindowNames::GenerateButton);
    // Waiting for the first page to finish keeps its navigation out of the spy created below.
    QCOMPARE(paneTextAfterLoad(loads), u"XY"_s);
    const QByteArray file = ReadFile(PreviewFilePath());
    QSignalSpy navigations(test::PaneView(window()), &QWebEngineView::loadStarted);

    typeInput(u"AB"_s);
    QTest::keyClick(child(MainWindowNames::InputLine), Qt::Key_Return);

    QCOMPARE(markup(), RedBlueAB);
    QCOMPARE(ReadFile(PreviewFilePath()), file);
    // A count of zero would prove nothing while a navigation might still be on its way; after the
    // pane's answer it would have arrived.
    QVERIFY(PaneAnswered(test::PaneView(window())));
    QCOMPARE(navigations.count(), 0);
    QCOMPARE(window()->previewPane()->url(), QUrl::fromLocalFile(PreviewFilePath()));
}

// Sizes that count as numbers are written exactly as typed, with their sign or blank, while "abc"
// and an empty size become 4. With the link on, one anchor encloses the whole run. The first row
// has a target but no link, so its target must not show.
void MainWindowTest::options_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<bool>("link");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("expected");

    // The second character's tag never carries the size, so it is the same in every row.
    const QString second = u"<font color=7F0080>B"_s;
    QTest::newRow("signed size") << u"+2"_s << false << u"x.htm"_s
                                 << u"<font color=FF0000 size=+2>A"_s + second;
    QTest::newRow("size kept with its blank")
        << u" 5"_s << false << QString() << u"<font color=FF0000 size= 5>A"_s + second;
    QTest::newRow("not a number: 4") << u"abc"_s << false << QString()
                                     << u"<font color=FF0000 size=4>A"_s + second;
    QTest::newRow("empty size: 4") << QString() << false << QString()
                                   << u"<font color=FF0000 size=4>A"_s + second;
    QTest::newRow("link with empty target")
        << u"4"_s << true << QString() << u"<a href=\"\"><font color=FF0000 size=4>A"_s + second + u"</a>"_s;
    QTest::newRow("link target as typed")
        << u"4"_s << true << u"page.htm"_s
        << u"<a href=\"page.htm\"><font color=FF0000 size=4>A"_s + second + u"</a>"_s;
}

// Stores the options through the window and checks both what was kept in the state and what the
// next run writes.
void MainWindowTest::options()
{
    QFETCH(QString, size);
    QFETCH(bool, link);
    QFETCH(QString, target);
    QFETCH(QString, expected);

    setOptions(size, link, target);
    QCOMPARE(State().session.options.link, link);
    // The target is stored even while the link is off.
    QCOMPARE(State().session.options.target, target);
    // A rejected size stays in the box for the next opening.
    QCOMPARE(test::Control<QLineEdit>(OptionsWindow(), OptionsDialogNames::SizeBox)->text(), size);

    choose(1, Red);
    choose(2, Blue);
    typeInput(u"AB"_s);
    click(window(), MainWindowNames::GenerateButton);
    QCOMPARE(markup(), expected);
}

// Cancel hides the window without storing anything, but what was typed stays in its controls.
// Opening it again and pressing OK therefore stores the edits made before the cancel.
void MainWindowTest::optionsCancel_keepsEditsUnstored()
{
    click(window(), MainWindowNames::OptionsButton);
    OptionsDialog *dialog = OptionsWindow();
    auto *size = test::Control<QLineEdit>(dialog, OptionsDialogNames::SizeBox);
    auto *target = test::Control<QLineEdit>(dialog, OptionsDialogNames::TargetBox);
    size->setText(u"7"_s);
    test::Control<QCheckBox>(dialog, OptionsDialogNames::LinkSwitch)->setChecked(true);
    target->setText(u"edited.htm"_s);
    click(dialog, OptionsDialogNames::CancelButton);

    QVERIFY(!dialog->isVisible());
    // The startup values show that Cancel changed nothing in the state.
    QCOMPARE(State().session.options.fontSize, StartupOptions().fontSize);
    QCOMPARE(State().session.options.link, false);
    QCOMPARE(State().session.options.target, StartupOptions().target);

    click(window(), MainWindowNames::OptionsButton);
    QVERIFY(dialog->isVisible());
    QCOMPARE(size->text(), u"7"_s);
    QCOMPARE(target->text(), u"edited.htm"_s);
    click(dialog, OptionsDialogNames::OkButton);
    QCOMPARE(State().session.options.fontSize, u"7"_s);
    // The tick was set before the cancel and not touched since, so this also proves that the check
    // box kept it.
    QCOMPARE(State().session.options.link, true);
    QCOMPARE(State().session.options.target, u"edited.htm"_s);
}

void MainWindowTest::copy_putsWholeMarkupOnClipboard()
{
    auto *box = child<QPlainTextEdit>(MainWindowNames::MarkupBox);
    // The no-break space is the trap: QTextDocument's toPlainText() turns it into an ordinary
    // blank, so a copy taken that way would differ from this text.
    const QString text = QString(300, u'x') + u"<font color=FF0000>渐\u00A0"_s;
    box->setPlainText(text);
    window()->activateWindow();
    // focusWidget() returns nothing while the application has no active window, so the checks
    // below need the window to be active first.
    QVERIFY(QTest::qWaitForWindowActive(window()));
    // The focus starts elsewhere, so that the click on the copy button has to move it to the
    // markup box.
    child(MainWindowNames::InputLine)->setFocus();

    click(window(), MainWindowNames::CopyButton);

    QCOMPARE(QGuiApplication::clipboard()->text(), text);
    QCOMPARE(QApplication::focusWidget(), box);
    QCOMPARE(box->textCursor().selectionStart(), 0);
    // The selection runs from 0 to the very end, here 300 + 19 + 2 = 321 characters.
    QCOMPARE(box->textCursor().selectionEnd(), text.size());

    // An empty box copies nothing: the clipboard keeps what it had.
    box->clear();
    click(window(), MainWindowNames::CopyButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
}

void MainWindowTest::focus_selectsWholeInput()
{
    auto *input = child<QLineEdit>(MainWindowNames::InputLine);
    input->setText(u"请在这里输入渐变文字!"_s);
    window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window()));
    // Takes the focus away from the input, so that the click below is what brings it there.
    child(MainWindowNames::MarkupBox)->setFocus();

    // The press that gives the focus also places the cursor; the selection must survive it.
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(40, 13));
    // Retried, because the selection may be made only after the click has been handled.
    QTRY_COMPARE(input->selectedText(), input->text());
    // Typing one character replaces the whole text only if all of it was really selected.
    test::TypeText(input, u"新"_s);
    QCOMPARE(input->text(), u"新"_s);
}

void MainWindowTest::minimiseAndClose()
{
    click(window(), MainWindowNames::MinimiseButton);
    // The window system carries out the change of state in its own time, hence the retry.
    QTRY_VERIFY(window()->isMinimized());
    window()->showNormal();
    QCOMPARE(m_fixture.ends, 0);

    click(window(), MainWindowNames::CloseButton);
    // The fixture counts the request to end instead of letting the program quit, so the remaining
    // tests can go on.
    QCOMPARE(m_fixture.ends, 1);
}

void MainWindowTest::homePicture_opensProductPage()
{
    auto *picture = child<QLabel>(MainWindowNames::HomePicture);
    QCOMPARE(picture->toolTip(), u"主页"_s);
    QCOMPARE(picture->cursor().shape(), HomeCursor().shape());
    QVERIFY(picture->hasScaledContents());

    QTest::mouseClick(picture, Qt::LeftButton);
    // Comparing the whole list shows that one click opens one address and no more.
    QCOMPARE(m_opened, QList<QUrl>{QUrl(HomePageAddress())});
    // By default that is the program's own about page, a page that exists.
    if (QStringLiteral(TINTWELL_HOME_PAGE).isEmpty()) {
        // Runs only when no address was built in. With one, the home page need not be a local
        // file, so there is nothing on disk to look at.
        const QString about = AboutPagePath();
        QVERIFY2(QFileInfo(about).isFile(), qPrintable(about));
        QCOMPARE(m_opened.first(), QUrl::fromLocalFile(about));
        QFile page(about);
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QByteArray text = page.readAll();
        QVERIFY(text.contains("Tintwell") && text.contains("tintwell-cli"));
    }
}

void MainWindowTest::previewLink_opensInBrowser()
{
    QWebEngineView *pane = test::PaneView(window());
    QFile page(QDir(m_fixture.folder()).filePath(u"link.htm"_s));
    QVERIFY(page.open(QIODevice::WriteOnly));
    // Two links, because they leave the page in different ways: the first would navigate the pane
    // itself, the second asks for a new window. Both have to end in the browser.
    page.write("<a id=l href=\"https://example.org/elsewhere\">go</a> <a id=t target=_blank "
               "href=\"https://example.org/new\">new</a>");
    page.close();
    QSignalSpy loads(pane, &QWebEngineView::loadFinished);
    pane->setUrl(QUrl::fromLocalFile(page.fileName()));
    QTRY_VERIFY_WITH_TIMEOUT(loads.count() > 0, 20000);

    // The pane runs no page scripts; the program's own world clicks the links.
    pane->page()->runJavaScript(u"document.getElementById('l').click()"_s,
                                QWebEngineScript::ApplicationWorld);
    QTRY_COMPARE_WITH_TIMEOUT(m_opened, QList<QUrl>{QUrl(u"https://example.org/elsewhere"_s)}, 10000);
    pane->page()->runJavaScript(u"document.getElementById('t').click()"_s,
                                QWebEngineScript::ApplicationWorld);
    QTRY_COMPARE_WITH_TIMEOUT(m_opened.size(), 2, 10000);
    QCOMPARE(m_opened.last(), QUrl(u"https://example.org/new"_s));

    // Gives a navigation that is still under way time to reach the pane; only then does the
    // unchanged address below mean anything.
    QVERIFY(PaneAnswered(pane));
    QCOMPARE(pane->url(), QUrl::fromLocalFile(page.fileName()));
}

// Steps the title's colour cycle by hand through one full round and one tick more, on a window of
// its own.
void MainWindowTest::titleCycle()
{
    MainWindow window;
    auto *timer = window.findChild<QTimer *>(MainWindowNames::TitleTimer.toString());
    QVERIFY(timer);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 100);
    // A tick of the running timer between two manual ones would shift every position checked
    // below.
    timer->stop(); // the test ticks by hand

    auto *title = test::Control<QLabel>(&window, MainWindowNames::Title);
    const auto titleColor = [title] {
        return title->palette().color(QPalette::WindowText);
    };
    QCOMPARE(window.windowTitle(), QString());
    QCOMPARE(titleColor(), QColor(Qt::black));

    QStringList captions;
    // The cycle has 43 colours. Tick 44 is therefore the first colour again, as the checks on
    // captions 43 and 0 show. A caption's index is its tick less one.
    for (int tick = 1; tick <= 44; ++tick) {
        window.cycleTitleColors();
        captions.append(window.windowTitle());
        QCOMPARE(QGuiApplication::applicationDisplayName(), window.windowTitle());
        // The captions put blue first and red last. "&HFF0000" is therefore blue, and tick 30's
        // "&H0003FF" is red 255, green 3, blue 0.
        if (tick == 1)
            QCOMPARE(titleColor(), QColor(0, 0, 255)); // "&HFF0000" is pure blue
        if (tick == 16)
            QCOMPARE(titleColor(), QColor(255, 255, 0xED)); // a very pale yellow
        if (tick == 30)
            QCOMPARE(titleColor(), QColor(255, 3, 0)); // red with a green of 3
    }
    QCOMPARE(captions.at(0), u"&HFF0000"_s);
    QCOMPARE(captions.at(1), u"&HFF1212"_s);
    QCOMPARE(captions.at(15), u"&HEDFFFF"_s);
    QCOMPARE(captions.at(29), u"&H0003FF"_s);
    QCOMPARE(captions.at(42), u"&HEA0015"_s);
    QCOMPARE(captions.at(43), u"&HFF0000"_s);
    // No colour occurs twice within a round: 44 captions, of which only the last repeats an
    // earlier one.
    QCOMPARE(QSet<QString>(captions.begin(), captions.end()).size(), 43);
    // 44 ticks over 43 colours leave the position at 1, just as after the first tick.
    QCOMPARE(window.titleColors().position(), 1);
}

// Text becomes UTF-8, and a complete surrogate pair becomes one four-byte character. Half a pair
// has no UTF-8 form and is written as a decimal character reference instead: D83D hexadecimal is
// 55357, and DE00 is 56832.
void MainWindowTest::encodePreviewText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("chinese") << u"渐变"_s << QByteArray("\xE6\xB8\x90\xE5\x8F\x98");
    QTest::newRow("emoji pair") << u"\U0001F600"_s << QByteArray("\xF0\x9F\x98\x80");
    QTest::newRow("lone high surrogate") << u"A"_s + QChar(0xD83D) + u"B"_s << QByteArray("A&#55357;B");
    QTest::newRow("lone low surrogate last") << u"A"_s + QChar(0xDE00) << QByteArray("A&#56832;");
    // The text is markup already, so its quotes, brackets and ampersands must not be escaped a
    // second time.
    QTest::newRow("markup untouched") << u"<a href=\"x\">&amp;"_s << QByteArray("<a href=\"x\">&amp;");
}

void MainWindowTest::encodePreviewText()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(EncodePreviewText(text), bytes);
}

QTEST_MAIN(MainWindowTest)
void MainWindowTest::everyWindow_showsItsTextsWhole()
{
    // Every window as a user meets it, the picker with its panel open, the title bar with both its
    // notes: no caption, button or placeholder is cut off by the places the windows were drawn for.
    m_fixture.runLongestNotes(u"both");
    // Without a note in the title bar the inspection would miss the tightest place, so the test
    // insists on one first.
    QVERIFY(!window()->contrastNote().isEmpty());
    FitDialog *fit = FitWindow();
    fit->open(FadeInputs{{MakeColor(255, 0, 0), MakeColor(0, 0, 255)}, u"Hello"_s, {}, StartupOptions()},
              nullptr);
    OptionsDialog *options = OptionsWindow();
    options->show();
    ColorPicker *picker = PickerWindow();
    picker->show();
    test::Click(picker, ColorPickerNames::PanelButton);
    // The window's longest message: the preview file's path and the reason it cannot be shown.
    ShowMessageBox(MainWindow::tr("提示"),
                   MainWindow::tr("预览窗格无法显示 %1：%2")
                       .arg(u"/home/用户/一个很长的文件夹名字/"_s.repeated(4) + u"review.htm"_s,
                            u"找不到预览窗格模块 tintwell-pane.so"_s));
    ShowErrorBox(Failure{9, u"文字太长"_s});
    // The callback only fills the parameter; the name is never confirmed here.
    NameWindow()->ask(u"保存渐变方案"_s, u"我的渐变 1"_s, [](const QString &, bool) { return NameAnswer{}; });
    QStringList cut;
    for (QWidget *window : std::initializer_list<QWidget *>{
             m_fixture.window(), fit, options, picker, MessageBoxWindow(), ErrorBoxWindow(), NameWindow()})
        cut << test::InspectWindowTexts(window).cut;
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u" || "_s)));
    // Overlaps are asked of the main window alone, where the notes share the title bar with the
    // title.
    const QStringList overlapping = test::InspectWindowTexts(m_fixture.window()).overlapping;
    QVERIFY2(overlapping.isEmpty(), qPrintable(overlapping.join(u" || "_s)));
}

#include "tst_mainwindow.moc"

namespace {

constexpr Color Black = MakeColor(0, 0, 0);
// With Apricot, the pair behind the flat runs. Red is the same in both, green differs by 100 and
// blue by 4. Over 300 characters green moves by only a third of a level per character, and the
// mixing in force at the start shows that as flat.
constexpr Color Coral = MakeColor(0xFF, 0x5F, 0x6D);
constexpr Color Apricot = MakeColor(0xFF, 0xC3, 0x71);
// With Pink, a pair too pale for the page as it is at the start, so its runs bring up the contrast
// note.
constexpr Color PaleYellow = MakeColor(255, 255, 150);
constexpr Color Pink = MakeColor(255, 192, 203);

// The run the window shows for these controls, as the engine writes it.
FadeInputs WindowInputs(const QList<Color> &stops, const QString &text)
{
    // Reads the current state on each call, so call it after a menu has changed a preference, not
    // before. Hue path and stop positions keep their defaults; a test that sets those has to fill
    // them in itself.
    FadeInputs inputs{stops, text, {}, State().session.options, State().preferences.mixing};
    inputs.contrast = State().preferences.contrastGoal();
    return inputs;
}

} // namespace

// Each run of 1000 characters that brings up the notes, at their longest: every note shown is whole,
// lies in the title bar between the title's text and the home picture, runs into no other text, and
// leaves the bar's free part to drag the window.
void MainWindowTest::notes_fitAtTheirLongest_data()
{
    QTest::addColumn<QString>("run");
    QTest::addColumn<QString>("contrast"); // how the contrast note starts; empty: hidden
    QTest::addColumn<QString>("flat");     // how the flat note starts; empty: hidden
    // A note that stands alone has room for its count. The rows with two notes ask only for the
    // shorter beginnings.
    QTest::newRow("low contrast") << u"contrast"_s << u"对比度不足：1000 个字"_s << QString();
    QTest::newRow("flat") << u"flat"_s << QString() << u"渐变过平：1000 个字同色"_s;
    QTest::newRow("both") << u"both"_s << u"对比度不足"_s << u"渐变过平"_s;
    QTest::newRow("lift and flat") << u"lift"_s << u"已提高对比度"_s << u"渐变过平"_s;
}

void MainWindowTest::notes_fitAtTheirLongest()
{
    QFETCH(QString, run);
    QFETCH(QString, contrast);
    QFETCH(QString, flat);
    m_fixture.runLongestNotes(run);
    // Every string starts with an empty one, so the prefix alone could not show that a note is
    // hidden. The second condition settles that.
    QVERIFY2(window()->contrastNote().startsWith(contrast) &&
                 window()->contrastNote().isEmpty() == contrast.isEmpty(),
             qPrintable(window()->contrastNote()));
    QVERIFY2(window()->flatNote().startsWith(flat) && window()->flatNote().isEmpty() == flat.isEmpty(),
             qPrintable(window()->flatNote()));
    const test::WindowTexts texts = test::InspectWindowTexts(window());
    QVERIFY2(texts.cut.isEmpty(), qPrintable(texts.cut.join(u" || "_s)));
    QVERIFY2(texts.overlapping.isEmpty(), qPrintable(texts.overlapping.join(u" || "_s)));
    // Checks the notes' places in the title bar, which the search for cut and overlapping texts
    // does not cover.
    const QStringList wrong = m_fixture.notesOutOfPlace();
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u" || "_s)));
    // What a short note leaves out, its description says.
    if (!flat.isEmpty())
        QVERIFY(child(MainWindowNames::FlatNote)->accessibleDescription().contains(u"1000"_s));
    // The sign for a lift in force has no number of characters to report, so only the low contrast
    // note is held to this.
    if (contrast.startsWith(u"对比度不足"))
        QVERIFY(child(MainWindowNames::ContrastNote)->accessibleDescription().contains(u"1000"_s));
}

// The flat note's menu switches the mixing and shows the run again, in the box and the pane, with or
// without live preview; the fade then fades and the note is gone. A fade that fades says nothing.
void MainWindowTest::flatNote_remedyFadesTheRun_data()
{
    // The item is the object name of a menu action, and the mixing is kept as an int that the test
    // turns back into a Mixing.
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("mixing");
    QTest::addColumn<bool>("live");
    QTest::newRow("linear") << MainWindowNames::FlatToLinear.toString() << int(Mixing::Linear) << false;
    QTest::newRow("OKLab, live preview on")
        << MainWindowNames::FlatToOklab.toString() << int(Mixing::Oklab) << true;
}

void MainWindowTest::flatNote_remedyFadesTheRun()
{
    QFETCH(QString, item);
    QFETCH(int, mixing);
    QFETCH(bool, live);
    const QString text(300, u'x');
    choose(1, Red);
    choose(2, Blue);
    typeInput(u"fades well"_s);
    click(window(), MainWindowNames::GenerateButton);
    // Ten characters from red to blue fade visibly, so the flat note must stay away. This is the
    // counter-check to the flat run below.
    QCOMPARE(window()->flatNote(), QString());

    choose(1, Coral);
    choose(2, Apricot);
    m_fixture.input()->setText(text);
    click(window(), MainWindowNames::GenerateButton);
    // Beside the contrast note (the colours are pale), the flat note gives its count to screen
    // readers and the tool tip.
    QCOMPARE(window()->flatNote(), u"渐变过平"_s);
    QVERIFY(child(MainWindowNames::FlatNote)->toolTip().startsWith(u"300 "_s));
    // Set in the state directly and only after the run, so the remedy chosen from the menu is what
    // shows the run again.
    State().preferences.livePreview = live;
    const QByteArray file = ReadFile(PreviewFilePath());

    QMenu *menu = test::ClickOpenMenu(child(MainWindowNames::FlatNote), MainWindowNames::FlatNoteMenu);
    QVERIFY(menu);
    QCOMPARE(test::MenuItemTexts(menu), (QStringList{u"改用线性混色"_s, u"改用平滑混色 (OKLab)"_s}));
    menu->findChild<QAction *>(item)->trigger();
    test::CloseMenu(menu);

    QCOMPARE(State().preferences.mixing, Mixing(mixing));
    // Computed after the menu's action, because WindowInputs takes the mixing from the state that
    // the action has just changed.
    const QString faded = FadeText(WindowInputs({Coral, Apricot}, text), Dialect::Font);
    QTRY_COMPARE(markup(), faded);
    QTRY_COMPARE(window()->paneHost()->shownMarkup(), faded);
    QCOMPARE(window()->flatNote(), QString());
    QVERIFY(!ErrorBoxWindow()->isVisible() && !MessageBoxWindow()->isVisible());
    QCOMPARE(ReadFile(PreviewFilePath()), file); // the button alone writes the file
}

// The contrast note takes the mouse: its menu lifts the run's colours (the note then says the lift
// is on, and turns it off again) and picks the page, as the slots' menu does; each shows the run
// again.
void MainWindowTest::contrastNote_menuLiftsAndPicksThePage()
{
    const QString text = u"Sunny"_s;
    choose(1, PaleYellow);
    choose(2, Pink);
    typeInput(text);
    click(window(), MainWindowNames::GenerateButton);
    // All five characters of "Sunny" count as too pale.
    QCOMPARE(window()->contrastNote(), u"对比度不足：5 个字"_s);
    QWidget *note = child(MainWindowNames::ContrastNote);
    QVERIFY(!note->testAttribute(Qt::WA_TransparentForMouseEvents));
    // A control on top of the note would take the click meant for it; childAt tells which widget
    // the mouse would meet.
    QCOMPARE(window()->childAt(note->geometry().center()), note);

    QMenu *menu = test::ClickOpenMenu(note, MainWindowNames::ContrastNoteMenu);
    QVERIFY(menu);
    QCOMPARE(test::MenuItemTexts(menu), (QStringList{u"提高对比度"_s, u"背景颜色…"_s}));
    auto *lift = menu->findChild<QAction *>(MainWindowNames::ContrastNoteLift.toString());
    QVERIFY(lift->isCheckable() && !lift->isChecked());
    lift->trigger();
    test::CloseMenu(menu);
    QVERIFY(State().preferences.liftContrast);
    // The expected markup is computed with the lift already on, since WindowInputs asks the
    // preferences for the contrast goal.
    QCOMPARE(markup(), FadeText(WindowInputs({PaleYellow, Pink}, text), Dialect::Font));
    QTRY_COMPARE(window()->paneHost()->shownMarkup(), markup());
    QCOMPARE(window()->contrastNote(), u"已提高对比度"_s);

    // The sign opens the same menu, the lift ticked: off again, the note counts again.
    menu = test::ClickOpenMenu(note, MainWindowNames::ContrastNoteMenu);
    // The menu is opened afresh, so the action has to be looked up again; the earlier pointer
    // belongs to the closed menu.
    lift = menu->findChild<QAction *>(MainWindowNames::ContrastNoteLift.toString());
    QVERIFY(lift->isChecked());
    lift->trigger();
    test::CloseMenu(menu);
    QVERIFY(!State().preferences.liftContrast);
    QCOMPARE(window()->contrastNote(), u"对比度不足：5 个字"_s);

    // Black from the picker becomes the page: pale colours read well there, and the note goes.
    ColorPicker *picker = PickerWindow();
    // The swatches are named by their index among the preset colours, so black's index leads to
    // its swatch.
    const int black =
        int(std::find(PresetColors.begin(), PresetColors.end(), MakeColor(0, 0, 0)) - PresetColors.begin());
    // Arranged before the menu item is triggered, since it has to be waiting when the picker
    // appears.
    test::WhenShown(picker, [picker, black] {
        test::Click(picker, ColorPickerNames::Swatch(black));
        test::Click(picker, ColorPickerNames::OkButton);
    });
    menu = test::ClickOpenMenu(note, MainWindowNames::ContrastNoteMenu);
    menu->findChild<QAction *>(MainWindowNames::ContrastNoteBackground.toString())->trigger();
    test::CloseMenu(menu);
    QTRY_COMPARE(State().preferences.background, MakeColor(0, 0, 0));
    QCOMPARE(window()->paneHost()->background(), QColor(Qt::black));
    QTRY_COMPARE(window()->contrastNote(), QString());
}

// "提高对比度" is kept across starts: while it is on, the title bar says so from the start, and the
// slots' menu turns the sign on and off at once.
void MainWindowTest::liftSign_showsWhileOn()
{
    // Stands in for the saved settings and records what the window writes. Declared before the
    // window, it also outlives it.
    test::MemoryStore store;
    store.values.insert(Settings::LiftContrastKey.toString(), u"on"_s);
    MainWindow fresh;
    fresh.Load(store, [] {});
    // No run has been made yet: the sign depends on the preference alone.
    QCOMPARE(fresh.contrastNote(), u"已提高对比度"_s);
    auto *note = test::Control<QLabel>(&fresh, MainWindowNames::ContrastNote);
    QVERIFY(note->accessibleDescription().contains(u"提高对比度"_s));

    QMenu *menu =
        test::OpenContextMenu(test::Control(&fresh, MainWindowNames::Slot(1)), MainWindowNames::SlotMenu);
    QVERIFY(menu);
    test::MenuItem(menu, u"提高对比度")->trigger();
    test::CloseMenu(menu);
    // The change is stored when the item is chosen, not when the window closes.
    QCOMPARE(store.values.value(Settings::LiftContrastKey.toString()), u"off"_s);
    QCOMPARE(fresh.contrastNote(), QString());

    // From the note's own menu, kept as well.
    menu = test::OpenContextMenu(test::Control(&fresh, MainWindowNames::Slot(1)), MainWindowNames::SlotMenu);
    // The lift goes on again through the slots' menu because the note is hidden while it is off
    // and so offers no menu to click.
    test::MenuItem(menu, u"提高对比度")->trigger();
    test::CloseMenu(menu);
    QCOMPARE(fresh.contrastNote(), u"已提高对比度"_s);
    menu = test::ClickOpenMenu(note, MainWindowNames::ContrastNoteMenu);
    QVERIFY(menu);
    menu->findChild<QAction *>(MainWindowNames::ContrastNoteLift.toString())->trigger();
    test::CloseMenu(menu);
    QCOMPARE(store.values.value(Settings::LiftContrastKey.toString()), u"off"_s);
    QCOMPARE(fresh.contrastNote(), QString());
}

// A read from the clipboard shows the run read as the button would, the pane too (live preview
// off); the notes speak of it; a fade read without a size is written with size 4. The window writes
// one colour per character: a fade read with several characters per colour is written so, and its
// message says so whenever that changes a colour. Undoing the read brings back the box, the pane
// and the notes as they were.
void MainWindowTest::read_shownStateFollows_data()
{
    // The rows pair a run already shown with the markup read over it, and give the notes, the
    // start of the markup and the message that must follow.
    QTest::addColumn<QString>("before");    // the run shown before the read: "pale", "plain" or "flat"
    QTest::addColumn<QString>("clipboard"); // the markup read
    QTest::addColumn<QString>("contrast");  // the contrast note after the read
    QTest::addColumn<QString>("written");   // how the box's markup starts after the read
    QTest::addColumn<QString>("message");   // the read's message; none shown when empty

    const QString plain =
        FadeText({{Blue, Black}, u"AB"_s, {}, StartupOptions(), Mixing::Srgb}, Dialect::Font);
    QTest::newRow("a plain run read over a pale one: the note goes, and comes back with the undo")
        << u"pale"_s << plain << QString() << plain << QString();
    QTest::newRow("a plain run read over a flat one: both notes go, and come back with the undo")
        << u"flat"_s << plain << QString() << plain << QString();
    // Both characters are pale, so the note counts 2.
    QTest::newRow("a pale run read over a plain one: the note comes, and goes with the undo")
        << u"plain"_s << u"<font color=FFFF96 size=4>S<font color=FFFE98>u"_s << u"对比度不足：2 个字"_s
        << u"<font color=FFFF96 size=4>S"_s << QString();
    QTest::newRow("no size: written with 4") << u"plain"_s << u"<font color=0000FF>A<font color=000000>B"_s
                                             << QString() << u"<font color=0000FF size=4>A"_s << QString();
    QTest::newRow("an empty size: written with 4")
        << u"plain"_s << u"<font color=0000FF size=>A<font color=000000>B"_s << QString()
        << u"<font color=0000FF size=4>A"_s << QString();

    const QString eightText = u"ABCDEFGH"_s;
    // Eight characters from blue to black, first with a colour for each character and then with
    // one for every two. The two texts differ, which is what makes the message necessary.
    FadeInputs fade{{Blue, Black}, eightText, {}, StartupOptions(), Mixing::Linear};
    const QString onePerColor = FadeText(fade, Dialect::Font);
    fade.layout.perColor = 2;
    const QString twoPerColor = FadeText(fade, Dialect::Font);
    const QString twoPerColorSaid = u"已读取。读到的代码每 2 个字共用一种颜色，而本窗口给每个字各一种颜色，"
                                    u"所以现在显示的代码逐字变色，与读到的不同。"_s;
    QTest::newRow("two characters per colour: written one per character, and said")
        << u"plain"_s << twoPerColor << QString() << onePerColor << twoPerColorSaid;
    // A colour name nobody knows: that character takes its neighbour's colour, so the fit is not exact.
    QString unreadColor = twoPerColor;
    // In the two-per-colour run B shares A's colour, and only A's tag carries a size, so this
    // exact string is B's tag. Once B takes its neighbour's colour again, the run is the same as
    // before, and so is the markup expected from the window.
    unreadColor.replace(u"<font color=0000FF>B"_s, u"<font color=bleu>B"_s);
    QTest::newRow("two characters per colour and a colour not read: both said")
        << u"plain"_s << unreadColor << QString() << onePerColor
        << u"已读取。有 1 个颜色值无法识别：bleu。用到它们的字已改用相邻字的颜色。另外，读到的代码每 2 "
           u"个字共用一种颜色，而本窗口给每个字各一种颜色，所以现在显示的代码逐字变色，与读到的不同。"_s;
    // Black and the colour one level of blue above it leave nothing between them. A fade with a
    // colour for each character gives 0, 0, 1, 1 as well, the same as one with a colour for every
    // two.
    const QString sameEitherWay =
        u"<font color=000000 size=4>A<font color=000000>B<font color=000001>C<font color=000001>D"_s;
    QTest::newRow("two characters per colour that one per character writes the same: nothing to say")
        << u"plain"_s << sameEitherWay << QString() << sameEitherWay << QString();
}

// Shows a run, reads another over it, undoes the read, and compares box, pane and notes at each
// stage. Rows with a message then repeat the read in English.
void MainWindowTest::read_shownStateFollows()
{
    QFETCH(QString, before);
    QFETCH(QString, clipboard);
    QFETCH(QString, contrast);
    QFETCH(QString, written);
    QFETCH(QString, message);
    PaneHost *pane = window()->paneHost();
    const std::map<QString, std::tuple<Color, Color, QString>> runs{
        {u"pale"_s, {PaleYellow, Pink, u"Sunny day"_s}},
        {u"plain"_s, {Blue, Black, u"AB"_s}},
        {u"flat"_s, {Coral, Apricot, QString(300, u'x')}}};
    const auto &[first, last, text] = runs.at(before);
    choose(1, first);
    choose(2, last);
    m_fixture.input()->setText(text);
    click(window(), MainWindowNames::GenerateButton);
    const QString shownBefore = markup();
    const QString noteBefore = window()->contrastNote();
    const QString flatBefore = window()->flatNote();
    // The pale and the flat run both bring up the contrast note; only the plain one does not.
    QCOMPARE(noteBefore.isEmpty(), before == u"plain");
    QCOMPARE(flatBefore.isEmpty(), before != u"flat");

    // Hidden first, so that a visible box afterwards can only come from the read.
    MessageBoxWindow()->hide();
    QGuiApplication::clipboard()->setText(clipboard);
    window()->ReadClipboard();
    QCOMPARE(MessageBoxWindow()->isVisible(), !message.isEmpty());
    if (!message.isEmpty()) {
        QCOMPARE(LabelText(MessageBoxWindow(), MessageDialogNames::Message), message);
        const QStringList cut = test::InspectWindowTexts(MessageBoxWindow()).cut;
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u" || "_s)));
    }
    MessageBoxWindow()->hide();
    // Only the beginning is compared, which lets a row give just the first tag where that is the
    // point of it.
    QVERIFY2(markup().startsWith(written), qPrintable(markup()));
    QVERIFY(!markup().contains(u"size=>"_s));
    QCOMPARE(window()->contrastNote(), contrast);
    QCOMPARE(window()->flatNote(), QString());
    // The pane catches up on its own time, so this is retried, while the box and the notes must be
    // right at once.
    QTRY_COMPARE(pane->shownMarkup(), markup());

    window()->UndoRead();
    QCOMPARE(markup(), shownBefore);
    QCOMPARE(window()->contrastNote(), noteBefore);
    QCOMPARE(window()->flatNote(), flatBefore);
    QTRY_COMPARE(pane->shownMarkup(), shownBefore);

    if (message.isEmpty())
        return;
    // The message in English too (the next test's start puts the window back into Chinese).
    QVERIFY(UseInterfaceLanguage(InterfaceLanguage::English));
    // The clipboard still holds the same markup, so the read gives its message once more, now in
    // the other language.
    window()->ReadClipboard();
    // The box itself was built in Chinese: its title and message are what this read gave it.
    const QString englishTexts = LabelText(MessageBoxWindow(), MessageDialogNames::Title) + u" | "_s +
                                 LabelText(MessageBoxWindow(), MessageDialogNames::Message);
    const QStringList cutInEnglish = test::InspectWindowTexts(MessageBoxWindow()).cut;
    // The texts are already copied, so the box is closed and the read undone before the checks. A
    // failing check then leaves neither behind.
    MessageBoxWindow()->hide();
    window()->UndoRead();
    QVERIFY2(englishTexts.contains(u"2 characters in a row share each colour"_s), qPrintable(englishTexts));
    QVERIFY2(!englishTexts.contains(QRegularExpression(u"\\p{Han}"_s)), qPrintable(englishTexts));
    QVERIFY2(cutInEnglish.isEmpty(), qPrintable(cutInEnglish.join(u" || "_s)));
}

namespace {

// "10,,30": a position for each chosen slot, an empty field for none.
StopPositions PositionsOf(const QString &spec)
{
    StopPositions positions;
    for (const QString &field : spec.split(u','))
        positions << (field.isEmpty() ? std::nullopt : std::optional<double>(field.toDouble()));
    return positions;
}

} // namespace

void MainWindowTest::stopPositions_everyRunFollowsThem_data()
{
    // The enums can be column types because Q_DECLARE_METATYPE at the head of the file makes them
    // known to Qt's meta types.
    QTest::addColumn<Mixing>("mixing");
    QTest::addColumn<HuePath>("hue");
    QTest::addColumn<QString>("positions"); // as set, one for each chosen slot
    QTest::addColumn<QString>("kept");      // as the window keeps them
    QTest::newRow("ramps, some given") << Mixing::Srgb << HuePath::Shorter << u",80,"_s << u",80,"_s;
    QTest::newRow("OKLab, a tie") << Mixing::Oklab << HuePath::Shorter << u"0,50,50"_s << u"0,50,50"_s;
    // The window keeps a tie and a falling order as they are set; it does not sort or even out the
    // positions.
    QTest::newRow("linear, out of order") << Mixing::Linear << HuePath::Shorter << u"60,20,"_s << u"60,20,"_s;
    QTest::newRow("OKLCH, longer") << Mixing::Oklch << HuePath::Longer << u"10,,90"_s << u"10,,90"_s;
    // Only the range is enforced: -20 becomes 0 and 250 becomes 100.
    QTest::newRow("HSL, decreasing, held to 0..100")
        << Mixing::Hsl << HuePath::Decreasing << u"-20,30,250"_s << u"0,30,100"_s;
}

// The positions the gradient bar sets reach every run the window makes, with the mixing and its
// hue path: the button's, live preview's and "复制为"'s; a read from the clipboard replaces them
// and its undo brings them back.
void MainWindowTest::stopPositions_everyRunFollowsThem()
{
    QFETCH(Mixing, mixing);
    QFETCH(HuePath, hue);
    QFETCH(QString, positions);
    QFETCH(QString, kept);
    State().preferences.mixing = mixing;
    State().preferences.hue = hue;
    QSignalSpy changed(window(), &MainWindow::fadeChanged);
    // Three slots with gaps between them. Positions go by the order of the chosen slots, not by
    // slot number, so three entries are enough.
    choose(2, Red);
    choose(5, MakeColor(0, 200, 80));
    choose(7, Blue);
    QVERIFY(!changed.isEmpty());
    changed.clear();
    window()->setStopPositions(PositionsOf(positions));
    QCOMPARE(window()->stopPositions(), PositionsOf(kept));
    // Choosing a colour announces a changed fade, but setting positions does not. A listener that
    // sets positions is therefore not called back for its own change.
    QVERIFY(changed.isEmpty());

    FadeInputs expected{
        {Red, MakeColor(0, 200, 80), Blue}, u"Stops where you put them"_s, {}, StartupOptions(), mixing};
    expected.hue = hue;
    expected.positions = PositionsOf(kept);
    typeInput(expected.text);
    click(window(), MainWindowNames::GenerateButton);
    QCOMPARE(markup(), FadeText(expected, Dialect::Font));
    FadeInputs even = expected;
    even.positions.clear();
    // Shows that the positions make a difference in this row. Otherwise the comparison above would
    // also pass if the window and FadeText both ignored them.
    QVERIFY(markup() != FadeText(even, Dialect::Font));

    QMenu *menu = test::OpenContextMenu(child(MainWindowNames::MarkupBox), MainWindowNames::MarkupMenu);
    QVERIFY(menu);
    QMenu *copyAs = menu->findChild<QMenu *>(MainWindowNames::CopyAsMenu.toString());
    test::MenuItem(copyAs, DialectTitle(Dialect::Gradient))->trigger();
    test::CloseMenu(menu);
    // The copy is made in another dialect from the same inputs, so it too has to carry the
    // positions, the mixing and the hue path.
    QCOMPARE(QGuiApplication::clipboard()->text(), FadeText(expected, Dialect::Gradient));

    // Live preview shows a change of positions at once.
    window()->setLivePreview(true);
    QTRY_COMPARE(markup(), FadeText(expected, Dialect::Font));
    // Two entries for three chosen slots: the slot left over gets no position, as the expected
    // list spells out.
    window()->setStopPositions({std::nullopt, 5.0});
    expected.positions = {std::nullopt, 5.0, std::nullopt};
    QTRY_COMPARE(markup(), FadeText(expected, Dialect::Font));
    // Off again before the read, so that what follows comes from the read and its undo, not from
    // live preview.
    window()->setLivePreview(false);

    QGuiApplication::clipboard()->setText(
        FadeText({{Blue, Red}, u"AB"_s, {}, StartupOptions()}, Dialect::Font));
    window()->ReadClipboard();
    MessageBoxWindow()->hide();
    // The run read has two stops and says nothing of their places, so two empty positions replace
    // the three that were set.
    QCOMPARE(window()->stopPositions(), (StopPositions{std::nullopt, std::nullopt}));
    window()->UndoRead();
    // The undo brings back the positions last set in the live part, not those of the data row.
    QCOMPARE(window()->stopPositions(), expected.positions);
    // Mixing and hue path must be back at the row's values as well, whatever the read made of
    // them.
    QCOMPARE(State().preferences.mixing, mixing);
    QCOMPARE(State().preferences.hue, hue);
}
