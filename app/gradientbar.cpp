/*
 * Shows a colour fade with a movable handle per stop, and reports moves to listeners and screen
 * readers. Positions as given may have gaps: fixPlaces turns them into the places where handles
 * are drawn, while mixFade runs the fade engine to get one colour per pixel. A change of stops or
 * positions has to run both and then repaint. Mouse and arrow keys go through moveMark, which
 * holds a mark between its neighbours, and on to setMarkPosition, which stores and announces the
 * change. The accessible classes keep no copy of the marks' data; they read the bar by mark index.
 */
#include "gradientbar.h"

#include "colortext.h"
#include "fade.h"
#include "failure.h"
#include "focusmark.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace tintwell {

namespace {

// The handles are this wide and hang this far under the fade; the fade is inset by half a handle
// on each side so that a mark at 0 or 100 % is whole.
constexpr int HandleWidth = 11;
constexpr int HandleHeight = 13;
// Integer division gives 11 / 2 + 1 = 6, so the handle at 0 % starts at x = 1 and leaves a pixel
// for its outline.
constexpr int Inset = HandleWidth / 2 + 1;
constexpr int FadeTop = 2;
constexpr int FadeHeight = 22;
// Comes to 26: the fade fills rows 2 to 23, its outline takes row 24, and row 25 stays free.
constexpr int HandleTop = FadeTop + FadeHeight + 2;

// Halves round away from zero, so 12.25 becomes 12.3.
double Tenths(double percent)
{
    return std::round(percent * 10) / 10;
}

QString PercentText(double percent)
{
    return QString::number(Tenths(percent));
}

// One mark as screen readers hear it: a slider named by its number and colour, its value its place.
// Moving it through the screen reader moves it as the arrow keys do.
class MarkAccessible final : public QAccessibleInterface, public QAccessibleValueInterface
{
public:
    MarkAccessible(GradientBar *bar, int mark) : m_bar(bar), m_mark(mark) {}

    // The mark is an index, not a particular stop. It can outlive its stop when the fade gets
    // shorter, and becomes valid again if the count grows back.
    bool isValid() const override { return m_bar && m_mark < m_bar->markCount(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_bar ? m_bar->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_bar); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Slider; }
    void setText(QAccessible::Text, const QString &) override {}

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        switch (t) {
        case QAccessible::Name:
            return GradientBar::tr("停靠点 %1：%2").arg(m_mark + 1).arg(HexColor(m_bar->markColor(m_mark)));
        case QAccessible::Value:
            return GradientBar::tr("%1%").arg(PercentText(m_bar->markPlace(m_mark)));
        default:
            return {};
        }
    }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect local = m_bar->markRect(m_mark);
        // Accessibility works in screen coordinates, so the corner is mapped while the size stays.
        return QRect(m_bar->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        state.focusable = true;
        state.selectable = true;
        state.selected = m_bar->selectedMark() == m_mark;
        // Qt's keyboard focus belongs to the bar as a whole; the selected mark stands in for it
        // here.
        state.focused = state.selected && m_bar->hasFocus();
        state.invisible = !m_bar->isVisible();
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The result travels as a bare pointer, so the cast to the value base must be made here:
        // that base lies at another address than the first one.
        return type == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface *>(this) : nullptr;
    }

    QVariant currentValue() const override { return isValid() ? m_bar->markPlace(m_mark) : QVariant(); }
    void setCurrentValue(const QVariant &value) override
    {
        bool number = false;
        const double percent = value.toDouble(&number);
        // NaN needs its own test because std::clamp would let it through. Other numbers are
        // rounded and then limited, so 104.26 ends as 100.
        if (isValid() && number && !std::isnan(percent))
            m_bar->setMarkPosition(m_mark, std::clamp(Tenths(percent), 0.0, 100.0));
    }
    QVariant maximumValue() const override { return 100.0; }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override { return 1.0; }

private:
    QPointer<GradientBar> m_bar;
    int m_mark;
};

// The bar as screen readers hear it: a group of its marks, the selected one focused while the bar
// has the keyboard. Each mark's interface is made once and kept while the bar's is.
class BarAccessible final : public QAccessibleWidget
{
public:
    explicit BarAccessible(GradientBar *bar) : QAccessibleWidget(bar, QAccessible::Grouping) {}
    // Registering a mark's interface put it in Qt's accessibility cache, so it is removed by its
    // id and not with delete.
    ~BarAccessible() override
    {
        for (QAccessible::Id id : m_marks)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return bar()->markCount(); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= bar()->markCount())
            return nullptr;
        // Fills the list in order up to the index asked for, so that an entry's position is its
        // mark number: asking first for mark 2 makes 0, 1 and 2.
        while (int(m_marks.size()) <= index)
            m_marks.push_back(
                QAccessible::registerAccessibleInterface(new MarkAccessible(bar(), int(m_marks.size()))));
        return QAccessible::accessibleInterface(m_marks[std::size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Searches only interfaces already made, as no caller can hold another one. Those beyond
        // the present mark count answer -1.
        for (std::size_t i = 0; i < m_marks.size() && int(i) < bar()->markCount(); ++i)
            if (QAccessible::accessibleInterface(m_marks[i]) == child)
                return int(i);
        return -1;
    }
    QAccessibleInterface *focusChild() const override
    {
        return bar()->hasFocus() ? child(bar()->selectedMark()) : nullptr;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint local = bar()->mapFromGlobal(QPoint(x, y));
        for (int mark = bar()->markCount() - 1; mark >= 0; --mark)
            if (bar()->markRect(mark).contains(local))
                return child(mark);
        return nullptr;
    }

private:
    GradientBar *bar() const { return static_cast<GradientBar *>(widget()); }
    // Mutable because the const child() adds to it on demand.
    mutable std::vector<QAccessible::Id> m_marks;
};

// Returning null for other objects leaves them to the other factories.
QAccessibleInterface *BarFactory(const QString &, QObject *object)
{
    if (auto *bar = qobject_cast<GradientBar *>(object))
        return new BarAccessible(bar);
    return nullptr;
}

} // namespace

GradientBar::GradientBar(const QString &objectName, QWidget *parent) : QWidget(parent)
{
    // The initialiser of a static runs once, so further bars do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(BarFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(objectName);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("渐变条"));
    setAccessibleDescription(tr("方向键移动所选停靠点，按住 Shift 每次移动 10%；Tab 换到下一个停靠点"));
    m_places = FixStopPositions({}, 0);
}

// Cuts the stops first and then fits the positions to that count, so one index serves both lists.
// The selection stays where it can: mark 4 becomes 2 when three stops remain, and -1 becomes 0
// when stops first arrive. positionsChanged is not emitted, so a caller does not get its own
// positions back as a user's move.
void GradientBar::setFade(const QList<Color> &stops, const StopPositions &positions, Mixing mixing,
                          HuePath hue)
{
    m_stops = stops.mid(0, SlotCount);
    m_positions = positions;
    if (!m_positions.isEmpty())
        m_positions.resize(m_stops.size());
    m_mixing = mixing;
    m_hue = hue;
    const int selected = m_stops.isEmpty() ? -1 : std::clamp(m_selected, 0, int(m_stops.size()) - 1);
    fixPlaces();
    mixFade();
    if (selected != m_selected) {
        m_selected = selected;
        emit selectedMarkChanged(m_selected);
    }
    update();
}

double GradientBar::markPlace(int mark) const
{
    if (mark < 0 || mark >= markCount())
        return 0;
    // The places are fractions, so 0.25 reads as 25. A lone stop is put at 0 without looking at
    // them.
    return markCount() < 2 ? 0 : m_places.at[std::size_t(mark)] * 100;
}

std::optional<double> GradientBar::givenPosition(int mark) const
{
    // value() gives an empty optional past the end, so an empty position list means none for any
    // mark.
    return m_positions.value(mark);
}

void GradientBar::selectMark(int mark)
{
    // Leaving early for the mark already selected keeps listeners that select in reply from going
    // round in circles.
    if (mark < 0 || mark >= markCount() || mark == m_selected)
        return;
    m_selected = mark;
    emit selectedMarkChanged(mark);
    tellScreenReaders(mark);
    update();
}

void GradientBar::setMarkPosition(int mark, std::optional<double> percent)
{
    // A single stop has no place to move to: the run refuses it.
    if (mark < 0 || mark >= markCount() || markCount() < 2)
        return;
    // Comparisons with NaN are false, so without its own test it would pass the range check.
    if (percent && (std::isnan(*percent) || *percent < 0 || *percent > 100))
        return;
    // Every other mark written out where it stands: a mark left to its neighbours would otherwise
    // slide along with this one.
    StopPositions next(m_stops.size());
    for (int k = 0; k < markCount(); ++k)
        next[k] = markPlace(k);
    // With marks at 0, 50 and 100, moving the middle one to 30 stores 0, 30, 100; passing no
    // position stores 0, none, 100.
    next[mark] = percent;
    if (next == m_positions)
        return;
    m_positions = next;
    // The places must be fixed before screen readers are told, since they are given markPlace. The
    // signal goes last so that its receivers find the bar fully updated.
    fixPlaces();
    mixFade();
    update();
    tellScreenReaders(mark);
    emit positionsChanged(m_positions);
}

void GradientBar::spreadEvenly()
{
    if (m_positions.isEmpty())
        return;
    m_positions.clear();
    fixPlaces();
    mixFade();
    update();
    tellScreenReaders(m_selected);
    emit positionsChanged(m_positions);
}

// Rounds before clamping, so the neighbours' exact places win: beside a left neighbour at 33.333,
// a request for 33.34 rounds to 33.3 and is lifted back to 33.333. The places must be in rising
// order, as std::clamp needs low not above high.
void GradientBar::moveMark(int mark, double percent)
{
    const double low = mark > 0 ? markPlace(mark - 1) : 0.0;
    const double high = mark + 1 < markCount() ? markPlace(mark + 1) : 100.0;
    const double held = std::clamp(Tenths(percent), low, high);
    // A mark held at its old place is still written if it had no position of its own, which pins
    // it there.
    if (held != markPlace(mark) || !givenPosition(mark))
        setMarkPosition(mark, held);
}

QRect GradientBar::fadeRect() const
{
    // At least one pixel wide, however narrow the widget. A width of 320 gives 308 pixels, x = 6
    // to 313.
    return QRect(Inset, FadeTop, std::max(1, width() - 2 * Inset), FadeHeight);
}

QRect GradientBar::markRect(int mark) const
{
    return QRect(pixelAt(markPlace(mark)) - HandleWidth / 2, HandleTop, HandleWidth, HandleHeight);
}

int GradientBar::pixelAt(double percent) const
{
    const QRect fade = fadeRect();
    // Scaling by width - 1 puts 100 % on the last pixel and not one past it. In a 308 pixel fade,
    // 50 % is 153.5, rounded to 154, so x = 160.
    return fade.left() + int(std::lround(percent / 100 * (fade.width() - 1)));
}

double GradientBar::percentAt(int x) const
{
    const QRect fade = fadeRect();
    // A single pixel would make the divisor below zero.
    if (fade.width() < 2)
        return 0;
    return std::clamp(double(x - fade.left()) * 100 / (fade.width() - 1), 0.0, 100.0);
}

int GradientBar::markAt(const QPoint &point) const
{
    // The selected mark first, as it is drawn on top; then the nearest whose handle holds the point.
    const auto holds = [&](int mark) {
        // Stretches the handle's rectangle up to the widget's top edge, so a press on the fade
        // above a handle takes it too.
        return mark >= 0 && markRect(mark).adjusted(0, -HandleTop, 0, 0).contains(point);
    };
    if (holds(m_selected))
        return m_selected;
    int nearest = -1;
    // At equal distance the strict comparison keeps the lower mark.
    for (int mark = 0; mark < markCount(); ++mark)
        if (holds(mark) && (nearest < 0 || std::abs(pixelAt(markPlace(mark)) - point.x()) <
                                               std::abs(pixelAt(markPlace(nearest)) - point.x())))
            nearest = mark;
    return nearest;
}

QSize GradientBar::sizeHint() const
{
    return QSize(320, HandleTop + HandleHeight + 2);
}

void GradientBar::fixPlaces()
{
    m_places = FixStopPositions(m_positions, int(m_stops.size()));
}

// Clears the old colours first, so each early return leaves an empty fade, which paintEvent shows
// as hatching. It reads the given positions and the width, not m_places, and so must run again
// when either changes.
void GradientBar::mixFade()
{
    m_fade.clear();
    const int pixels = fadeRect().width();
    if (m_stops.size() < 2)
        return;
    // The run's own colours, for a text as wide as the bar where the engine can mix one.
    const qsizetype units = std::min<qsizetype>(pixels, RampCapacity);
    FadeEngine engine;
    QString written;
    try {
        if (engine.Build(m_stops, QString(units, u'x'), {}, {}, written, m_mixing, Dialect::Font, {}, {},
                         m_hue, m_positions) != RunOutcome::Completed)
            return;
    } catch (const Failure &) {
        return; // a bar too narrow for the window's ramps: no fade to show
    }
    const auto channel = [](const Ramp &ramp, qsizetype unit) {
        return HexPairValue(ramp.entry(int(unit)));
    };
    m_fade.resize(std::size_t(pixels));
    for (int x = 0; x < pixels; ++x) {
        // Ramp entries count from 1. Pixel 0 takes entry 1 and the last pixel takes the last
        // entry; while the bar is no wider than the ramp, pixel x takes entry x + 1.
        const qsizetype unit = pixels < 2 ? 1 : 1 + std::lround(double(x) * double(units - 1) / (pixels - 1));
        m_fade[std::size_t(x)] = MakeColor(channel(engine.RedRamp(), unit), channel(engine.GreenRamp(), unit),
                                           channel(engine.BlueRamp(), unit));
    }
}

void GradientBar::tellScreenReaders(int mark)
{
    // With no assistive tool listening, no interfaces are made. The second test covers a bar
    // without stops, whose selection is -1.
    if (!QAccessible::isActive() || mark < 0)
        return;
    QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(this);
    QAccessibleInterface *handle = bar ? bar->child(mark) : nullptr;
    if (!handle)
        return;
    QAccessibleValueChangeEvent moved(handle, markPlace(mark));
    QAccessible::updateAccessibility(&moved);
    // Stepping between marks leaves Qt's focus on the bar, so the focus event for the mark has to
    // be sent by hand.
    if (hasFocus()) {
        QAccessibleEvent focused(handle, QAccessible::Focus);
        QAccessible::updateAccessibility(&focused);
    }
}

void GradientBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor ink = palette().color(QPalette::WindowText);
    const QRect fade = fadeRect();
    painter.setPen(ink);
    // drawRect's one-pixel line reaches one pixel further right and down than the rectangle's
    // size, so growing it only left and up frames the fade without covering it.
    painter.drawRect(fade.adjusted(-1, -1, 0, 0));
    if (!m_fade.empty()) {
        // A strip one pixel high, stretched down the fade by drawImage.
        QImage line(int(m_fade.size()), 1, QImage::Format_RGB32);
        for (std::size_t x = 0; x < m_fade.size(); ++x)
            line.setPixel(int(x), 0, qRgb(RedOf(m_fade[x]), GreenOf(m_fade[x]), BlueOf(m_fade[x])));
        painter.drawImage(fade, line);
    } else {
        painter.fillRect(fade, QBrush(ink, Qt::BDiagPattern));
    }

    // The selected mark last, on top of any other at its place.
    const auto drawMark = [&](int mark) {
        const QRect handle = markRect(mark);
        const double middle = handle.left() + handle.width() / 2.0;
        QPainterPath shape;
        shape.moveTo(middle, handle.top());
        shape.lineTo(handle.right() + 0.5, handle.top() + HandleWidth / 2.0);
        shape.lineTo(handle.right() + 0.5, handle.bottom() + 0.5);
        shape.lineTo(handle.left() + 0.5, handle.bottom() + 0.5);
        shape.lineTo(handle.left() + 0.5, handle.top() + HandleWidth / 2.0);
        shape.closeSubpath();
        const Color color = m_stops[mark];
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(ink, mark == m_selected ? 2 : 1));
        painter.setBrush(QColor(RedOf(color), GreenOf(color), BlueOf(color)));
        painter.drawPath(shape);
        painter.setRenderHint(QPainter::Antialiasing, false);
    };
    for (int mark = 0; mark < markCount(); ++mark)
        if (mark != m_selected)
            drawMark(mark);
    if (m_selected >= 0) {
        drawMark(m_selected);
        if (ShowsFocusMark(this))
            DrawFocusMark(painter, markRect(m_selected).adjusted(-2, -2, 2, 2),
                          palette().color(QPalette::Window));
    }
}

void GradientBar::resizeEvent(QResizeEvent *)
{
    // Places are percentages and need no update; only the colours per pixel depend on the width.
    mixFade();
}

void GradientBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    const int mark = markAt(at);
    if (mark < 0)
        return;
    selectMark(mark);
    m_dragged = mark;
    // Remembers how far from the handle's middle it was taken: pressed at 163 with the mark at
    // 160, the offset is 3, and the mark does not jump to the pointer.
    m_grabOffset = at.x() - pixelAt(markPlace(mark));
    m_pressX = at.x();
    m_tieSettled = false;
}

void GradientBar::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragged < 0 || !(event->buttons() & Qt::LeftButton))
        return;
    const int x = event->position().toPoint().x();
    if (!m_tieSettled && x != m_pressX) {
        // Of marks at one place, the one that can go that way: the last of them to the right, the
        // first to the left.
        const double place = markPlace(m_dragged);
        int first = m_dragged;
        int last = m_dragged;
        while (first > 0 && markPlace(first - 1) == place)
            --first;
        while (last + 1 < markCount() && markPlace(last + 1) == place)
            ++last;
        // With marks 1 and 2 both at 50, mark 1 cannot go right past mark 2, so a drag to the
        // right takes 2 and one to the left takes 1. The choice is made once per drag.
        m_dragged = x > m_pressX ? last : first;
        m_tieSettled = true;
        selectMark(m_dragged);
    }
    // Until the pointer has moved sideways nothing is written, so a plain click only selects.
    if (m_tieSettled)
        moveMark(m_dragged, percentAt(x - m_grabOffset));
}

void GradientBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragged = -1;
    QWidget::mouseReleaseEvent(event);
}

// Arrow steps go through moveMark, so they stop at the neighbours and land on tenths: 33.333 plus
// 1 gives 34.3. Keys not used here go to the base class, which lets the parent have them.
void GradientBar::keyPressEvent(QKeyEvent *event)
{
    if (m_selected < 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    const double step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        moveMark(m_selected, markPlace(m_selected) - step);
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        moveMark(m_selected, markPlace(m_selected) + step);
        break;
    case Qt::Key_Home:
        selectMark(0);
        break;
    case Qt::Key_End:
        selectMark(markCount() - 1);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void GradientBar::focusInEvent(QFocusEvent *event)
{
    // Tab comes in at the first mark, Shift+Tab at the last, to walk them from there.
    if (event->reason() == Qt::TabFocusReason)
        selectMark(0);
    else if (event->reason() == Qt::BacktabFocusReason)
        selectMark(markCount() - 1);
    // Told here as well because selectMark stays silent when the mark was already selected.
    tellScreenReaders(m_selected);
    update();
    QWidget::focusInEvent(event);
}

void GradientBar::focusOutEvent(QFocusEvent *event)
{
    // Repaints so that the focus mark goes away.
    update();
    QWidget::focusOutEvent(event);
}

// Qt asks this on Tab and Shift+Tab; true means the key was used and focus stays. With three
// marks, Tab goes from 0 to 1 to 2, and the next one finds no mark and leaves the bar.
bool GradientBar::focusNextPrevChild(bool next)
{
    if (hasFocus()) {
        const int to = m_selected + (next ? 1 : -1);
        if (to >= 0 && to < markCount()) {
            selectMark(to);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

} // namespace tintwell
