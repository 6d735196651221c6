#include "notifier.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QLocalSocket>
#include <QTimer>
#include <QUrl>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tintwell {

namespace {

void SendNotify(const QString &productTag)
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

// Opens the bus socket and begins the authentication every D-Bus conversation starts with; the
// first line that comes back, whatever it says, shows that a bus is listening. Then the real
// connection is made and the call sent. A socket that closes, fails or stays silent for a minute
// ends the wait, and nothing is sent.
class BusProbe final : public QObject
{
public:
    BusProbe(const BusSocket &socket, QString productTag)
        : QObject(QCoreApplication::instance()), m_tag(std::move(productTag))
    {
        if (socket.abstract)
            m_socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
        connect(&m_socket, &QLocalSocket::connected, this, [this] {
            const QByteArray uid = QByteArray::number(uint(geteuid())).toHex();
            m_socket.write(QByteArray(1, '\0') + "AUTH EXTERNAL " + uid + "\r\n");
        });
        connect(&m_socket, &QLocalSocket::readyRead, this, [this] {
            if (!m_socket.canReadLine())
                return;
            m_socket.abort();
            SendNotify(m_tag);
            deleteLater();
        });
        connect(&m_socket, &QLocalSocket::errorOccurred, this, [this] { deleteLater(); });
        connect(&m_socket, &QLocalSocket::disconnected, this, [this] { deleteLater(); });
        m_giveUp.setSingleShot(true);
        connect(&m_giveUp, &QTimer::timeout, this, [this] { deleteLater(); });
        m_giveUp.start(60'000);
        m_socket.connectToServer(socket.name);
    }

private:
    QString m_tag;
    QLocalSocket m_socket;
    QTimer m_giveUp;
};

} // namespace

std::optional<BusSocket> BusSocketOf(const QString &address)
{
    const QString first = address.section(u';', 0, 0);
    if (!first.startsWith(u"unix:"))
        return std::nullopt;
    const QStringList pairs = first.mid(5).split(u',');
    for (const QString &pair : pairs) {
        const QString key = pair.section(u'=', 0, 0);
        // Values are written with %XX escapes for anything beyond a few safe characters.
        const QString value = QUrl::fromPercentEncoding(pair.section(u'=', 1).toUtf8());
        if (value.isEmpty())
            continue;
        if (key == u"path")
            return BusSocket{value, false};
        if (key == u"abstract")
            return BusSocket{value, true};
    }
    return std::nullopt;
}

void NotifyLaunch(const QString &productTag)
{
    const std::optional<BusSocket> socket = BusSocketOf(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"));
    if (!socket) {
        // No address (the bus library finds the bus its own way) or one that is not a local socket.
        SendNotify(productTag);
        return;
    }
    new BusProbe(*socket, productTag); // deletes itself
}

} // namespace tintwell
