// Shows the error box, starts a nested event loop and, inside it, a wait of the kind a dialog's
// caller runs, then presses "关闭". Prints what returned; the exit status is the program's.

#include "errordialog.h"
#include "errordialognames.h"
#include "labelbutton.h"
#include "program.h"

#include <QApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace tintwell;

namespace {

void Say(const char *line)
{
    std::puts(line);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);

    QTimer::singleShot(0, &app, [] {
        ShowErrorBox(Failure{6, u"溢出"_s});
        QTimer::singleShot(0, [] {
            QTimer::singleShot(50, [] {
                auto *close =
                    ErrorBoxWindow()->findChild<LabelButton *>(ErrorDialogNames::CloseButton.toString());
                QTest::mouseClick(close, Qt::LeftButton);
            });
            const bool done = false;
            while (!done && !ProgramEnding())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            Say("inner wait left");
        });
        QEventLoop outer;
        outer.exec();
        Say("outer wait left");
    });

    const int status = QApplication::exec();
    int visible = 0;
    for (const QWidget *window : QApplication::topLevelWidgets())
        visible += window->isVisible() ? 1 : 0;
    std::printf("main loop left, %d windows visible\n", visible);
    return status;
}
