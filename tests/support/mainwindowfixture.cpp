/*
 * Keeps one main window alive across the cases of a test program: start() has to succeed first,
 * reset() puts its controls back before each case, and stop() destroys it. Program state is shared
 * with the window through State(), so start() and reset() both call ResetProgram() first and then
 * install the handlers and the language again. The helpers below look controls up by name in the
 * living window and set up or check what a run shows.
 */
#include "mainwindowfixture.h"

#include "language.h"

#include "fitdialog.h"

#include "colorbox.h"
#include "mainwindownames.h"
#include "optionsdialog.h"
#include "optionsdialognames.h"
#include "state.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace tintwell::test {

QWebEngineView *PaneView(MainWindow *window)
{
    PreviewPane *pane = window->previewPane();
    return pane ? qobject_cast<QWebEngineView *>(pane->widget()) : nullptr;
}

void MainWindowFixture::installHandlers()
{
    // Both handlers hold this fixture's address, so stop() has to run ResetProgram() before the
    // fixture goes away.
    State().hooks.beepHandler = [this] {
        ++beeps;
    };
    State().hooks.endHandler = [this] {
        ++ends;
    };
}

bool MainWindowFixture::start(InterfaceLanguage language)
{
    m_language = language;
    if (!m_folder.isValid()) {
        qWarning("no temporary folder for the preview file");
        return false;
    }
    // Set before the window is built, so that a read during construction already finds the test
    // folder.
    qputenv("TINTWELL_PREVIEW_DIR", QFile::encodeName(m_folder.path()));
    ResetProgram();
    installHandlers();
    UseInterfaceLanguage(m_language);
    m_window = std::make_unique<MainWindow>();
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get())) {
        qWarning("the main window was never shown");
        return false;
    }
    return m_window->previewPane() != nullptr;
}

void MainWindowFixture::stop()
{
    // The window goes first, while the fixture's handlers are still in place for whatever its
    // destruction sets off.
    m_window.reset();
    ResetProgram();
}

void MainWindowFixture::reset()
{
    qputenv("TINTWELL_PREVIEW_DIR", QFile::encodeName(m_folder.path()));
    ResetProgram();
    installHandlers();
    UseInterfaceLanguage(m_language);
    // Zeroed only after the steps above, so a beep or end they raise does not count for the next
    // case.
    beeps = 0;
    ends = 0;
    for (int n = 1; n <= SlotCount; ++n) {
        auto *slot = child<ColorBox>(MainWindowNames::Slot(n));
        slot->setColor(MakeColor(255, 255, 255));
        slot->setTag(u"a"_s);
    }
    for (QStringView name : {MainWindowNames::WaveSwitch, MainWindowNames::BoldSwitch,
                             MainWindowNames::UnderlineSwitch, MainWindowNames::ItalicSwitch})
        child<QCheckBox>(name)->setChecked(false);
    // The options dialog keeps what was typed between openings; a fresh start has its first values.
    OptionsDialog *options = OptionsWindow();
    const LinkAndSize startup = StartupOptions();
    Control<QLineEdit>(options, OptionsDialogNames::SizeBox)->setText(startup.fontSize);
    Control<QCheckBox>(options, OptionsDialogNames::LinkSwitch)->setChecked(startup.link);
    Control<QLineEdit>(options, OptionsDialogNames::TargetBox)->setText(startup.target);
    options->hide();
    FitWindow()->hide();
}

QLineEdit *MainWindowFixture::input() const
{
    return child<QLineEdit>(MainWindowNames::InputLine);
}

QString MainWindowFixture::markup() const
{
    return child<QPlainTextEdit>(MainWindowNames::MarkupBox)->toPlainText();
}

void MainWindowFixture::choose(int slot, Color color) const
{
    // Sets colour and tag directly, without a click, so no picker opens and nothing waits.
    auto *box = child<ColorBox>(MainWindowNames::Slot(slot));
    box->setColor(color);
    box->setTag(u"t"_s);
}

void MainWindowFixture::chooseRedAndBlue() const
{
    choose(1, MakeColor(255, 0, 0));
    choose(2, MakeColor(0, 0, 255));
}

QStringList MainWindowFixture::LongestNoteRuns()
{
    return {u"contrast"_s, u"flat"_s, u"both"_s, u"lift"_s};
}

void MainWindowFixture::runLongestNotes(QStringView which) const
{
    // Call after reset(): only "contrast" sets the mixing, and the other runs take whatever is in
    // force. Slots from 3 on are not emptied here either.
    if (which == u"contrast") {
        // Pale yellow to pale cyan, smoothly mixed: every character fades, none reads well on white.
        choose(1, MakeColor(255, 255, 0));
        choose(2, MakeColor(0, 255, 255));
        State().preferences.mixing = Mixing::Oklab;
    } else if (which == u"flat") {
        choose(1, MakeColor(0, 0, 0));
        choose(2, MakeColor(0, 0, 0x90));
    } else {
        // The example of a fade gone flat: coral to apricot, one colour over a long text.
        choose(1, MakeColor(0xFF, 0x5F, 0x6D));
        choose(2, MakeColor(0xFF, 0xC3, 0x71));
        // Assigned for "both" too, which turns the lift off there. Any unknown name also ends up
        // in this branch.
        State().preferences.liftContrast = which == u"lift";
    }
    input()->setText(QString(1000, u'x'));
    click(MainWindowNames::GenerateButton);
}

QStringList MainWindowFixture::notesOutOfPlace() const
{
    QStringList wrong;
    const auto *title = child<QLabel>(MainWindowNames::Title);
    const QRect bar = child(MainWindowNames::TitleBar)->geometry();
    // Measured from the text, because the label itself reaches further right. Positions are
    // compared unmapped, so the bar, title, notes and home picture must share the window's
    // coordinates.
    const int titleEnd = title->x() + QFontMetrics(title->font()).horizontalAdvance(title->text());
    const int home = child(MainWindowNames::HomePicture)->x();
    QList<QRect> taken;
    for (QStringView name : {MainWindowNames::FlatNote, MainWindowNames::ContrastNote}) {
        const auto *note = child<QLabel>(name);
        if (!note->isVisible())
            continue;
        const QRect place = note->geometry();
        const QString where = name.toString() + u' ' + note->text();
        // QRect::right() is left + width - 1: a note at 300, 20 wide, ends at 319 and passes with
        // the home picture at 320.
        if (!bar.contains(place) || place.left() <= titleEnd || place.right() >= home)
            wrong << where + u": not between the title and the home picture"_s;
        for (const QRect &other : std::as_const(taken)) {
            if (other.intersects(place))
                wrong << where + u": over the other note"_s;
        }
        // Added after the loop, or the note would be found to overlap itself.
        taken << place;
        if (note->accessibleName() != note->text())
            wrong << where + u": named " + note->accessibleName();
    }
    // The bar still drags right of the title's text, where no note lies.
    const QPoint free(titleEnd + 2, bar.center().y());
    // childAt gives the topmost child, so a note covering this point is reported even if it starts
    // at titleEnd + 1 and passed the check above.
    if (window()->childAt(free) != title)
        wrong << u"the title bar does not drag at its free part"_s;
    return wrong;
}

} // namespace tintwell::test
