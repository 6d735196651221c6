#include "mainwindowfixture.h"

#include "language.h"

#include "fitdialog.h"

#include "colorbox.h"
#include "mainwindownames.h"
#include "optionsdialog.h"
#include "optionsdialognames.h"
#include "state.h"

#include <QCheckBox>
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
    m_window.reset();
    ResetProgram();
}

void MainWindowFixture::reset()
{
    qputenv("TINTWELL_PREVIEW_DIR", QFile::encodeName(m_folder.path()));
    ResetProgram();
    installHandlers();
    UseInterfaceLanguage(m_language);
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
    auto *box = child<ColorBox>(MainWindowNames::Slot(slot));
    box->setColor(color);
    box->setTag(u"t"_s);
}

void MainWindowFixture::chooseRedAndBlue() const
{
    choose(1, MakeColor(255, 0, 0));
    choose(2, MakeColor(0, 0, 255));
}

} // namespace tintwell::test
