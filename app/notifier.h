#pragma once

#include <QString>

namespace tintwell {

// Tells the launch notifier on the session bus (service and interface "ZQNotify.CNotify", object
// "/CNotify") that the program started: Notify(tag, "Other information,Not used."). The call is
// sent without waiting for an answer; no bus, no such service or an error is ignored.
void NotifyLaunch(const QString &productTag);

} // namespace tintwell
