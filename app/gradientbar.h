#pragma once

// The gradient bar: a fade drawn as the run writes it, with one mark for each stop where the stop
// sits, which the mouse and the keyboard move.

#include "positions.h"
#include "types.h"

#include <QList>
#include <QWidget>

#include <optional>
#include <vector>

namespace tintwell {

// The fade over the bar's width, mixed by the engine itself (a text as many characters wide as the
// bar, at most 1000), and under it a mark per stop at its fixed-up place.
//
// The user moves a mark by dragging it, with the arrow keys (1 % a step, 10 % with Shift), or
// through setMarkPosition (the window's number box). A mark stops at its neighbours' places: the
// stops keep the slots' order, and two marks at one place make a hard edge. Moving one mark writes
// out every other mark's place as it stands, so that nothing the user did not touch moves; each
// move is rounded to a tenth of a percent. Tab and Shift+Tab walk the marks before leaving the bar,
// Home and End select the first and last.
//
// Screen readers hear the bar as a group of sliders, one a mark, each named by its number and
// colour, its value its place.
class GradientBar final : public QWidget
{
    Q_OBJECT

public:
    explicit GradientBar(const QString &objectName, QWidget *parent = nullptr);

    // The fade to show. `positions` as a run takes them: empty, or one for each stop (a longer list
    // is cut, a shorter one filled with none). Emits nothing.
    void setFade(const QList<Color> &stops, const StopPositions &positions, Mixing mixing, HuePath hue);
    StopPositions positions() const { return m_positions; }

    int markCount() const { return int(m_stops.size()); }
    Color markColor(int mark) const { return m_stops.value(mark); }
    // Where the mark sits, in percent, after the fix-up.
    double markPlace(int mark) const;
    // The position the user gave the mark, if any.
    std::optional<double> givenPosition(int mark) const;
    // -1 only while there are no stops.
    int selectedMark() const { return m_selected; }
    void selectMark(int mark);

    // The user's move of one mark to `percent` (none: placed by its neighbours), taken as given
    // (0 to 100); the others keep their places. Emits positionsChanged when anything changed.
    void setMarkPosition(int mark, std::optional<double> percent);
    // Every stop back to even spacing: no positions at all.
    void spreadEvenly();

    // Where the fade is drawn, and the handle of a mark, in the bar's own pixels.
    QRect fadeRect() const;
    QRect markRect(int mark) const;
    // The fade pixel a place in percent falls on.
    int pixelAt(double percent) const;
    // The colours drawn across fadeRect(), one a pixel; empty when the run fails (too narrow a bar
    // for the window's own ramps, fewer than two stops).
    const std::vector<Color> &fadeColors() const { return m_fade; }

    QSize sizeHint() const override;

signals:
    void positionsChanged(const StopPositions &positions);
    void selectedMarkChanged(int mark);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void mixFade();
    void fixPlaces();
    // A move by the mouse or the keys: held between the neighbours, rounded to a tenth.
    void moveMark(int mark, double percent);
    double percentAt(int x) const;
    int markAt(const QPoint &point) const;
    void tellScreenReaders(int mark);

    QList<Color> m_stops;
    StopPositions m_positions;
    Mixing m_mixing = Mixing::Srgb;
    HuePath m_hue = HuePath::Shorter;
    StopFractions m_places;
    std::vector<Color> m_fade;
    int m_selected = -1;

    // The mark being dragged, and where in its handle it was taken; until the first move sideways
    // the drag may still pass to another mark at the same place.
    int m_dragged = -1;
    int m_grabOffset = 0;
    int m_pressX = 0;
    bool m_tieSettled = false;
};

} // namespace tintwell
