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

    // The runs of 1000 characters that bring up the title bar's notes at their longest, by name:
    // "contrast" (a pale fade that fades: the low-contrast note alone), "flat" (a dark fade the
    // window's own mixing leaves in one colour: the flat note alone), "both" (a pale one left in one
    // colour) and "lift" (that one with "提高对比度" on: the lift's sign and the flat note).
    static QStringList LongestNoteRuns();
    // Sets the controls (and the mixing and the lift) for that run and clicks the generate button.
    void runLongestNotes(QStringView which) const;
    // What is wrong with where the shown notes lie: off the title bar, over the title's text or the
    // home picture, over each other, named otherwise than their texts, or taking the whole bar so
    // that it no longer drags. Empty when all is well.
    QStringList notesOutOfPlace() const;

    int beeps = 0;
    int ends = 0;

private:
    void installHandlers();

    QTemporaryDir m_folder;
    InterfaceLanguage m_language = InterfaceLanguage::Chinese;
    std::unique_ptr<MainWindow> m_window;
};

} // namespace tintwell::test
