#pragma once

#include <QString>
#include <functional>

class QObject;

// Whether the bulletin's server answers at all, asked before a page is read.
class HostProbe {
public:
    virtual ~HostProbe() = default;
    // One ICMP echo to host; true only when an echo with data came back.
    // Waits for the answer (up to 200 ms for a silent host).
    virtual bool ReachabilityProbe(const QString& host) = 0;
    // The same echo without holding the caller: done gets the answer on
    // context's thread in a later turn of its event loop, never inside this
    // call, and not at all if context goes first. By default the echo is
    // asked here and answered later; the system's services ask it on a
    // worker thread, so that the window goes on while it waits.
    virtual void ProbeReachability(const QString& host, QObject* context,
                                   std::function<void(bool reachable)> done);
};
