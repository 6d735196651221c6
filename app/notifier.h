#pragma once

#include <QString>

#include <optional>

namespace tintwell {

// Tells the launch notifier on the session bus (service and interface "ZQNotify.CNotify", object
// "/CNotify") that the program started: Notify(tag, "Other information,Not used."). The call is
// sent without waiting for an answer; no bus, no such service or an error is ignored.
//
// Connecting to the bus waits for the bus to answer, and a bus that accepts the connection and then
// says nothing would hold the program for the bus library's whole timeout. So where the bus is a
// local socket, this returns at once: the socket is first asked, without blocking, whether a bus
// answers on it, and the call goes out when it does (never, when it does not).
void NotifyLaunch(const QString &productTag);

// The local socket named by a D-Bus address ("unix:path=/run/user/1000/bus,guid=..." or
// "unix:abstract=..."), with whether it lies in the abstract namespace; nothing for any other kind
// of address. Only the first address of a list counts, as the bus library tries that one first.
struct BusSocket
{
    QString name;
    bool abstract = false;
};
std::optional<BusSocket> BusSocketOf(const QString &address);

} // namespace tintwell
