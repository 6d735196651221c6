#pragma once

// The main window's home-page picture.

#include <QLabel>

class QCursor;
class QPixmap;

namespace tintwell {

// A picture stretched into its box, with its own cursor over it; a click on it, or Space or Enter
// once Tab has reached it, asks for the home page through `clicked`: where the page is, the window
// knows. It has no pressed look.
class HomeImage final : public QLabel
{
    Q_OBJECT
public:
    HomeImage(const QString &objectName, const QRect &geometry, const QPixmap &picture, const QCursor &cursor,
              QWidget *parent);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tintwell
