/*
 * Holds the title's colour table and steps a position through it. The timer does not move the
 * position itself: the caller's tick has to call advance for that.
 */
#include "titlecolors.h"

namespace tintwell {

const std::array<QStringView, TitleColorCount> &TitleColorCodes()
{
    static const std::array<QStringView, TitleColorCount> codes{
        u"&HFF0000", u"&HFF1212", u"&HFF2424", u"&HFF3636", u"&HFF4848", u"&HFF5A5A", u"&HFF6C6C",
        u"&HFF7E7E", u"&HFF9090", u"&HFFA2A2", u"&HFFB4B4", u"&HFFC6C6", u"&HFFD8D8", u"&HFFEAEA",
        u"&HFFFCFC", u"&HEDFFFF", u"&HDBEDFF", u"&HC9DBFF", u"&HB7C9FF", u"&HA5B7FF", u"&H93A5FF",
        u"&H8193FF", u"&H6F81FF", u"&H5D6FFF", u"&H4B5DFF", u"&H394BFF", u"&H2739FF", u"&H1527FF",
        u"&H0315FF", u"&H0003FF", u"&H1200ED", u"&H2400DB", u"&H3600C9", u"&H4800B7", u"&H5A00A5",
        u"&H6C0093", u"&H7E0081", u"&H90006F", u"&HA2005D", u"&HB4004B", u"&HC60039", u"&HD80027",
        u"&HEA0015",
    };
    return codes;
}

Color TitleCodeColor(QStringView code)
{
    // Skips "&H", so "&HFF1212" gives 0xFF1212; digits that do not parse give 0, black.
    return Color(code.mid(2).toUInt(nullptr, 16)) & 0xFFFFFF;
}

void TitleColors::startTimer(QObject *owner, const QString &timerName, const std::function<void()> &tick)
{
    // Keeps a repeated start from leaving two timers ticking; the pointer is null if the owner
    // already deleted the timer.
    delete m_timer;
    m_timer = new QTimer(owner);
    m_timer->setObjectName(timerName);
    m_timer->setInterval(100);
    QObject::connect(m_timer, &QTimer::timeout, owner, tick);
    m_timer->start();
}

QStringView TitleColors::advance()
{
    ++m_position;
    // After 43 comes 1, not 0, which stands for no colour yet.
    if (m_position == TitleColorCount + 1)
        m_position = 1;
    return current();
}

QStringView TitleColors::current() const
{
    return m_position == 0 ? QStringView() : TitleColorCodes()[m_position - 1];
}

} // namespace tintwell
