#pragma once

// The filled, outlined rectangle under title bars, panels and button faces.

#include <QColor>
#include <QWidget>

namespace tintwell {

// A filled, outlined rectangle. FillColor and BackColor both name its inside (a title bar or panel
// is painted through FillColor, a button face through BackColor); BorderColor is its 1-pixel outline,
// drawn inside the rectangle. It takes no mouse input: presses go to whatever lies under it.
class Shape : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor FillColor READ fillColor WRITE setFillColor)
    Q_PROPERTY(QColor BackColor READ fillColor WRITE setFillColor)
    Q_PROPERTY(QColor BorderColor READ borderColor WRITE setBorderColor)
public:
    // A marker is an outline with a transparent inside.
    enum class Style { Filled, OutlineOnly };
    Shape(const QString &objectName, const QRect &geometry, QWidget *parent, Style style = Style::Filled);

    QColor fillColor() const { return m_fill; }
    void setFillColor(const QColor &color);
    QColor borderColor() const { return m_border; }
    void setBorderColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Style m_style;
    QColor m_fill;
    QColor m_border;
};

} // namespace tintwell
