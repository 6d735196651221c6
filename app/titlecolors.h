#pragma once

// The colours the main window's title steps through, and the timer that steps them.

#include "colorcode.h"

#include <QPointer>
#include <QString>
#include <QStringView>
#include <QTimer>

#include <array>
#include <functional>

namespace tintwell {

// The main window's title steps through these codes, one every tick: "&H" and six hex digits in
// the colour-integer order (blue pair first), so "&HFF0000" is pure blue.
inline constexpr int TitleColorCount = 43;
const std::array<QStringView, TitleColorCount> &TitleColorCodes();

// The colour an "&H" code spells.
Color TitleCodeColor(QStringView code);

// The cycle: its position (0 until the first tick, then 1..43 and round again) and the timer that
// moves it on ten times a second.
class TitleColors
{
public:
    // Starts the timer, named `timerName` and a child of `owner`; every tick calls `tick`.
    void startTimer(QObject *owner, const QString &timerName, const std::function<void()> &tick);

    int position() const { return m_position; }
    void reset() { m_position = 0; }
    // Moves to the next entry and returns its code.
    QStringView advance();
    QStringView current() const;

private:
    int m_position = 0;
    QPointer<QTimer> m_timer;
};

} // namespace tintwell
