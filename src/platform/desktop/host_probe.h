#pragma once

#include <QString>

// Whether the bulletin's server answers at all, asked before a page is read.
class HostProbe {
public:
    virtual ~HostProbe() = default;
    // One ICMP echo to host; true only when an echo with data came back.
    virtual bool ReachabilityProbe(const QString& host) = 0;
};
