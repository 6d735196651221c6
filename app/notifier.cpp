#include "notifier.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QLocalSocket>
#include <QTimer>
#include <QUrl>

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tintwell {

namespace {

// The first line of every D-Bus conversation: authenticate as the user running the program.
QByteArray AuthLine()
{
    return QByteArray(1, '\0') + "AUTH EXTERNAL " + QByteArray::number(uint(geteuid())).toHex() + "\r\n";
}

qint64 NowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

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
        connect(&m_socket, &QLocalSocket::connected, this, [this] { m_socket.write(AuthLine()); });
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

SessionBusCheck::~SessionBusCheck()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

void SessionBusCheck::start()
{
    m_started = NowMs();
    const std::optional<BusSocket> bus = BusSocketOf(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"));
    if (!bus)
        return;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = bus->abstract ? bus->name.toUtf8() : QFile::encodeName(bus->name);
    const std::size_t offset = bus->abstract ? 1 : 0; // an abstract name starts with a NUL byte
    if (name.isEmpty() || std::size_t(name.size()) + offset >= sizeof address.sun_path)
        return;
    std::memcpy(address.sun_path + offset, name.constData(), std::size_t(name.size()));
    const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + std::size_t(name.size()) +
                                       (bus->abstract ? 0 : 1));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    // A local socket connects at once or not at all; one that cannot be reached fails the bus
    // library just as fast, so it is left to it.
    const QByteArray line = AuthLine();
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), length) != 0 ||
        ::send(fd, line.constData(), std::size_t(line.size()), MSG_NOSIGNAL) != line.size()) {
        ::close(fd);
        return;
    }
    m_socket = fd;
}

bool SessionBusCheck::settle(int deadline)
{
    if (m_socket < 0)
        return false;
    pollfd answer{m_socket, POLLIN, 0};
    const int left = int(std::max<qint64>(0, m_started + deadline - NowMs()));
    const int ready = ::poll(&answer, 1, left);
    ::close(m_socket);
    m_socket = -1;
    if (ready != 0)
        return false; // an answer, or the bus went away: either way nothing will wait for it
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/silent-session-bus");
    return true;
}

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
