#pragma once

// The sunken picture box of the colour slots, the picker's preview and its spectrum.

#include "colorcode.h"
#include "theme.h"

#include <QColor>
#include <QFrame>
#include <QImage>

#include <optional>

namespace tintwell {

// A picture box: 2-pixel sunken border, a background colour and a free tag text; reports click,
// double-click and mouse-down with the point inside its inner area. Mouse-down comes with every
// press of any button; click with the release of the left button over the box; the second press
// of a left double-click gives doubleClicked (and mouseDown) instead of a further click. Made a
// keyboard button, Space or Enter on it is a click too; it has no pressed look. Disabled, it shows
// its colour behind a hatch of the window's background.
class ColorBox : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QColor BackColor READ backColor WRITE setBackColor)
public:
    ColorBox(const QString &objectName, const QRect &geometry, QWidget *parent);

    QColor backColor() const { return m_back; }
    void setBackColor(const QColor &color);
    Color color() const { return FromQColor(m_back); }
    void setColor(Color color) { setBackColor(ToQColor(color)); }
    QString tag() const { return m_tag; }
    void setTag(const QString &tag);
    // The image drawn from the inner area's top-left corner, over the background (the spectrum).
    void setImage(const QImage &image);
    const QImage &image() const { return m_image; }
    // A small ring drawn around this point of the inner area, over the image (the current colour on
    // the spectrum); none without one. It only marks: the image and what a press reads stay as they are.
    void setMark(std::optional<QPoint> innerPosition);
    std::optional<QPoint> mark() const { return m_mark; }

signals:
    void clicked();
    void doubleClicked();
    void mouseDown(QPoint innerPosition, Qt::MouseButton button);
    // The colour or the tag changed.
    void changed();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_back;
    QString m_tag;
    QImage m_image;
    std::optional<QPoint> m_mark;
};

} // namespace tintwell
