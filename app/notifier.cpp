#include "notifier.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QSocketNotifier>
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

// The bus socket, connected without blocking, with the first line of the conversation sent; -1 when
// it cannot be reached at once. A local socket connects at once or not at all, and one that cannot
// be reached fails the bus library just as fast. (A plain socket, not QLocalSocket: that one would
// bring Qt's network library, and its own, into the program before the first window shows.)
int GreetBus(const BusSocket &bus)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = bus.abstract ? bus.name.toUtf8() : QFile::encodeName(bus.name);
    const std::size_t offset = bus.abstract ? 1 : 0; // an abstract name starts with a NUL byte
    if (name.isEmpty() || std::size_t(name.size()) + offset >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path + offset, name.constData(), std::size_t(name.size()));
    const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + std::size_t(name.size()) +
                                       (bus.abstract ? 0 : 1));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const QByteArray line = AuthLine();
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), length) != 0 ||
        ::send(fd, line.constData(), std::size_t(line.size()), MSG_NOSIGNAL) != line.size()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Waits on a greeted bus socket for the first line that comes back, which, whatever it says, shows
// that a bus is listening; then the real connection is made and the call sent. A socket that
// closes, fails or stays silent for a minute ends the wait, and nothing is sent.
class BusProbe final : public QObject
{
public:
    BusProbe(int socket, QString productTag, std::function<void()> busAnswers)
        : QObject(QCoreApplication::instance()), m_socket(socket), m_tag(std::move(productTag)),
          m_busAnswers(std::move(busAnswers)), m_answer(socket, QSocketNotifier::Read)
    {
        connect(&m_answer, &QSocketNotifier::activated, this, [this] { read(); });
        m_giveUp.setSingleShot(true);
        connect(&m_giveUp, &QTimer::timeout, this, [this] { deleteLater(); });
        m_giveUp.start(60'000);
    }
    ~BusProbe() override
    {
        m_answer.setEnabled(false);
        ::close(m_socket);
    }
    Q_DISABLE_COPY_MOVE(BusProbe)

private:
    void read()
    {
        char buffer[256];
        const ssize_t got = ::recv(m_socket, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return;
        if (got > 0) {
            m_line.append(buffer, got);
            if (!m_line.contains('\n'))
                return;
            SendNotify(m_tag);
            if (m_busAnswers)
                m_busAnswers();
        }
        // An answer, or the bus closed or failed: done either way.
        m_answer.setEnabled(false);
        deleteLater();
    }

    int m_socket;
    QString m_tag;
    std::function<void()> m_busAnswers;
    QByteArray m_line;
    QSocketNotifier m_answer;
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
    // A bus that cannot be reached at once fails the bus library just as fast: left to it.
    if (const std::optional<BusSocket> bus = BusSocketOf(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS")))
        m_socket = GreetBus(*bus);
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

void NotifyLaunch(const QString &productTag, std::function<void()> busAnswers)
{
    const std::optional<BusSocket> socket = BusSocketOf(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"));
    if (!socket) {
        // No address (the bus library finds the bus its own way) or one that is not a local socket.
        SendNotify(productTag);
        if (busAnswers)
            busAnswers();
        return;
    }
    // Nothing listening there: nothing to tell.
    const int greeted = GreetBus(*socket);
    if (greeted < 0)
        return;
    new BusProbe(greeted, productTag, std::move(busAnswers)); // deletes itself
}

bool SessionBusAnswers(int waitMs)
{
    const std::optional<BusSocket> socket = BusSocketOf(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"));
    if (!socket)
        return true;
    const int greeted = GreetBus(*socket);
    if (greeted < 0)
        return false;
    pollfd answer{greeted, POLLIN, 0};
    const bool answered = ::poll(&answer, 1, waitMs) > 0 && (answer.revents & POLLIN) != 0;
    ::close(greeted);
    return answered;
}

} // namespace tintwell
