#include "notifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>

using namespace Qt::StringLiterals;

namespace tintwell {

void NotifyLaunch(const QString &productTag)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // A plain message, not a QDBusInterface: that one asks the service to describe itself first
    // and would wait for the answer.
    QDBusMessage call = QDBusMessage::createMethodCall(u"ZQNotify.CNotify"_s, u"/CNotify"_s,
                                                       u"ZQNotify.CNotify"_s, u"Notify"_s);
    call << productTag << u"Other information,Not used."_s;
    bus.asyncCall(call);
}

} // namespace tintwell
