/*
 * Blocks here for the echo, then queues done to context's event loop; a destroyed context drops
 * it.
 */
#include "platform/desktop/host_probe.h"

#include <QTimer>

void HostProbe::ProbeReachability(const QString& host, QObject* context,
                                  std::function<void(bool reachable)> done) {
    const bool reachable = ReachabilityProbe(host);
    QTimer::singleShot(0, context, [reachable, done = std::move(done)] { done(reachable); });
}
