#pragma once

// The launch notifier on the session bus, and the check that keeps a silent bus from holding the
// start.

#include <QString>

#include <functional>
#include <optional>

namespace tintwell {

// Tells the launch notifier on the session bus (service and interface "ZQNotify.CNotify", object
// "/CNotify") that the program started: Notify(tag, "Other information,Not used."). The call is
// sent without waiting for an answer; no bus, no such service or an error is ignored.
//
// Connecting to the bus waits for the bus to answer, and a bus that accepts the connection and then
// says nothing would hold the program for the bus library's whole timeout. So where the bus is a
// local socket, this returns at once: the socket is first asked, without blocking, whether a bus
// answers on it, and the call goes out when it does (never, when it does not). `busAnswers` then
// runs as well, for whatever else this start offers on the bus.
void NotifyLaunch(const QString &productTag, std::function<void()> busAnswers = {});

// Whether a session bus answers within `waitMs` milliseconds: a bus that is a local socket is
// greeted and waited on (the caller is blocked meanwhile); an address of another kind, or none, is
// left to the bus library and counts as answering.
bool SessionBusAnswers(int waitMs);

// The local socket named by a D-Bus address ("unix:path=/run/user/1000/bus,guid=..." or
// "unix:abstract=..."), with whether it lies in the abstract namespace; nothing for any other kind
// of address. Only the first address of a list counts, as the bus library tries that one first.
struct BusSocket
{
    QString name;
    bool abstract = false;
};
std::optional<BusSocket> BusSocketOf(const QString &address);

// Not only the notifier talks to the session bus: the toolkit's accessibility bridge connects to it
// when the first window shows, and waits for it just as long. So the program asks the bus early,
// without waiting: `start()` at the very beginning of main opens the bus socket and sends the first
// line of the conversation; `settle()`, just before the first window is built, gives a bus that has
// not answered until `deadline` milliseconds after start(). A bus that stays silent is then taken
// out of this process (DBUS_SESSION_BUS_ADDRESS points nowhere), so nothing in it waits on the bus;
// a bus that answers, an address that cannot be reached at once, or one that is not a local socket
// are left as they are.
class SessionBusCheck final
{
public:
    SessionBusCheck() = default;
    ~SessionBusCheck();
    Q_DISABLE_COPY_MOVE(SessionBusCheck)

    void start();
    // True when the bus was found silent and taken out.
    bool settle(int deadline);

private:
    int m_socket = -1;
    qint64 m_started = 0;
};

} // namespace tintwell
