#pragma once

// The flat button of every window: a caption over its face.

#include "shape.h"

#include <QLabel>

namespace tintwell {

// A flat button: a transparent, centred label over its face. While a mouse button or a click key is
// held on it the face takes ButtonDownBG and the caption ButtonDownText; on release ProgramBG and
// ProgramText, read from the current theme at each event. `clicked` follows the release of the left
// button over the label (or of the key), so the button is back at rest when its command runs.
class LabelButton : public QLabel
{
    Q_OBJECT
public:
    // Inside a QFrame subclass a bare `Shape` names QFrame::Shape, hence the qualified name.
    LabelButton(const QString &objectName, const QString &caption, const QRect &geometry,
                tintwell::Shape *face, QWidget *parent);
    tintwell::Shape *face() const { return m_face; }
    QColor textColor() const;
    // The button's command, as a click runs it (a window's Enter or Esc).
    void click() { emit clicked(); }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showPressed(bool pressed);

    tintwell::Shape *m_face;
};

// A label-button over its face, the face created first so that it lies under the label.
LabelButton *MakeButton(QWidget *window, const QString &labelName, const QString &caption,
                        const QRect &labelBox, const QString &faceName, const QRect &faceBox);

} // namespace tintwell
