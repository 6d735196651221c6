#pragma once

// The main window as the window tests drive it: built once per test program, shown with its preview
// pane, writing its preview file into a folder of its own; between cases everything a user can
// change goes back to how a fresh start leaves it.

#include "language.h"
#include "mainwindow.h"
#include "support.h"

#include <QTemporaryDir>

#include <memory>

class QLineEdit;
class QWebEngineView;

namespace tintwell::test {

// The window's preview pane as the web view it is; null while there is none.
QWebEngineView *PaneView(MainWindow *window);

class MainWindowFixture
{
public:
    // Builds and shows the window and its pane, speaking `language` (every window the window
    // builds, and after each reset); false (with a warning) when that fails.
    bool start(InterfaceLanguage language = InterfaceLanguage::Chinese);
    // Ends the window, puts the default handlers back.
    void stop();
    // Before each case: the program state reset, counters at zero, every slot empty, every switch
    // off, the options dialog's boxes and the shared options as at start-up, dialogs hidden.
    void reset();

    MainWindow *window() const { return m_window.get(); }
    QString folder() const { return m_folder.path(); }
    template <typename T = QWidget> T *child(QStringView name) const { return Control<T>(window(), name); }
    QLineEdit *input() const;
    QString markup() const;
    void click(QStringView name) const { Click(window(), name); }
    // Gives a slot a colour as a confirmed pick does.
    void choose(int slot, Color color) const;
    // Fills slot 1 with red and slot 2 with blue.
    void chooseRedAndBlue() const;

    int beeps = 0;
    int ends = 0;

private:
    void installHandlers();

    QTemporaryDir m_folder;
    InterfaceLanguage m_language = InterfaceLanguage::Chinese;
    std::unique_ptr<MainWindow> m_window;
};

} // namespace tintwell::test
