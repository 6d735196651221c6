/*
 * Builds a fixed-size dialog around a gradient bar and keeps its number box and the bar's selected
 * mark in step. Typed text goes through typed() to the bar; the bar's signals come back through
 * showSelectedPlace(), which rewrites the caption and, unless m_typing is set, the box. Position
 * changes are passed on as positionsChanged, and setFade() takes the stops from the owner.
 */
#include "gradientbarwindow.h"

#include "gradientbar.h"
#include "gradientbarnames.h"
#include "labelbutton.h"
#include "makers.h"
#include "program.h"
#include "shape.h"
#include "textboxes.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tintwell {

namespace {

constexpr int Width = 361;
constexpr int Height = 156;

// 0 to 100 with a tenth at most, or nothing; anything else the box refuses as it is typed.
const QRegularExpression PlaceText(u"(100(\\.0?)?|\\d{1,2}(\\.\\d?)?)?"_s);

// Rounds by scaling: 33.333 becomes 333.33, then 333, then 33.3. A whole value such as 50 prints
// without a decimal part.
QString PercentText(double percent)
{
    return QString::number(std::round(percent * 10) / 10);
}

} // namespace

GradientBarWindow::GradientBarWindow() : FramelessWindow(GradientBarNames::Window.toString(), Kind::Dialog)
{
    resize(Width, Height);
    new Shape(GradientBarNames::TitleBar.toString(), QRect(5, 5, 351, 21), this);
    new Shape(GradientBarNames::Panel.toString(), QRect(5, 25, 351, Height - 30), this);
    setTitleLabel(MakeLabel(GradientBarNames::Title.toString(), tr("停靠点位置"), QRect(5, 5, 351, 21), this,
                            12, Qt::AlignCenter));

    m_bar = new GradientBar(GradientBarNames::Bar.toString(), this);
    m_bar->setGeometry(10, 32, 341, m_bar->sizeHint().height());

    m_caption = MakeLabel(GradientBarNames::PlaceCaption.toString(), QString(), QRect(10, 80, 180, 21), this,
                          9.75, Qt::AlignLeft | Qt::AlignVCenter);
    m_place = MakeTextBox(GradientBarNames::PlaceBox.toString(), QString(), QRect(195, 80, 61, 21), this, 9);
    // The validator is a child of the box and goes with it. Text it refuses never reaches typed();
    // it raises inputRejected instead.
    m_place->setValidator(new QRegularExpressionValidator(PlaceText, m_place));
    m_place->setToolTip(tr("0 到 100，最多一位小数；留空则由相邻停靠点决定"));
    // textEdited fires for the user's edits and not for setText(), so showSelectedPlace() can
    // write the box without coming back into typed().
    connect(m_place, &QLineEdit::textEdited, this, &GradientBarWindow::typed);
    connect(m_place, &QLineEdit::inputRejected, this, [this] {
        Beep();
        showNote(tr("请输入 0 到 100 之间的数，最多一位小数。"));
    });
    // Once the user is done typing, the box shows where the mark came to sit.
    connect(m_place, &QLineEdit::editingFinished, this, [this] {
        // The flag has to go first, or showSelectedPlace() would leave the typed text standing.
        m_typing = false;
        showSelectedPlace();
    });

    m_note = MakeLabel(GradientBarNames::Note.toString(), QString(), QRect(10, 104, 341, 18), this, 9,
                       Qt::AlignLeft | Qt::AlignVCenter);

    m_even =
        MakeButton(this, GradientBarNames::EvenButton.toString(), tr("均匀分布"), QRect(10, 127, 121, 21),
                   GradientBarNames::EvenFace.toString(), QRect(10, 127, 121, 21));
    connect(m_even, &LabelButton::clicked, this, &GradientBarWindow::SpreadEvenly);
    LabelButton *close =
        MakeButton(this, GradientBarNames::CloseButton.toString(), tr("关闭"), QRect(250, 127, 101, 21),
                   GradientBarNames::CloseFace.toString(), QRect(250, 127, 101, 21));
    connect(close, &LabelButton::clicked, this, &GradientBarWindow::Close);

    connect(m_bar, &GradientBar::selectedMarkChanged, this, [this] {
        // Choosing a mark ends the typing for the one before; otherwise the box would keep the old
        // mark's text under the new caption.
        m_typing = false;
        showNote(QString());
        showSelectedPlace();
    });
    connect(m_bar, &GradientBar::positionsChanged, this, [this](const StopPositions &positions) {
        showSelectedPlace();
        emit positionsChanged(positions);
    });

    setKeyboardOrder({m_bar, m_place, m_even, close});
    setKeyAnswers(nullptr, close);
    // Sets the caption and the box's enabled state for the first time, without waiting for a
    // signal from the bar.
    showSelectedPlace();
    CentreOnScreen(this);
}

void GradientBarWindow::setFade(const QList<Color> &stops, const StopPositions &positions, Mixing mixing,
                                HuePath hue)
{
    // The main window hands each change back here: text still being typed stays as typed.
    m_bar->setFade(stops, positions, mixing, hue);
    showSelectedPlace();
}

void GradientBarWindow::open(const QList<Color> &stops, const StopPositions &positions, Mixing mixing,
                             HuePath hue)
{
    setFade(stops, positions, mixing, hue);
    show();
    MakeTopmost(this);
    m_bar->setFocus(Qt::OtherFocusReason);
}

StopPositions GradientBarWindow::positions() const
{
    return m_bar->positions();
}

void GradientBarWindow::SpreadEvenly()
{
    // Cleared before the bar changes, so that the box gives up typed text and shows the mark's new
    // place.
    m_typing = false;
    showNote(QString());
    m_bar->spreadEvenly();
    showSelectedPlace();
}

void GradientBarWindow::Close()
{
    hide();
}

// A selectedMark() below 0 means that no mark is selected: the caption loses its number and the
// box is disabled. Marks count from 0 here and from 1 in the caption, so mark 2 reads as 3.
void GradientBarWindow::showSelectedPlace()
{
    const int mark = m_bar->selectedMark();
    m_caption->setText(mark < 0 ? tr("停靠点位置（%）") : tr("停靠点 %1 的位置（%）").arg(mark + 1));
    m_place->setAccessibleName(m_caption->text());
    m_place->setEnabled(mark >= 0);
    if (!m_typing)
        m_place->setText(mark < 0 ? QString() : PercentText(m_bar->markPlace(mark)));
}

// Typing 75 moves the mark twice, to 7 and then to 75. m_typing is set before the bar is called,
// because a positionsChanged coming back would otherwise rewrite the box in the middle of an
// entry. Clearing the box passes nullopt, which takes away the mark's own position.
void GradientBarWindow::typed(const QString &text)
{
    const int mark = m_bar->selectedMark();
    if (mark < 0)
        return;
    showNote(QString());
    // While the user types, the box keeps their text; the mark follows every whole number.
    m_typing = true;
    if (text.isEmpty()) {
        m_bar->setMarkPosition(mark, std::nullopt);
        return;
    }
    bool number = false;
    const double percent = text.toDouble(&number);
    if (number)
        m_bar->setMarkPosition(mark, percent);
}

void GradientBarWindow::showNote(const QString &note)
{
    m_note->setText(note);
}

GradientBarWindow *StopPositionsWindow()
{
    // Built on the first call, so the QApplication must exist by then; later calls share the same
    // window, which callers must not delete.
    static GradientBarWindow *window = new GradientBarWindow;
    return window;
}

} // namespace tintwell
