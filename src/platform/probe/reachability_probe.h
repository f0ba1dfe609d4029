#pragma once

#include "platform/probe/echo_probe.h"

#include <QString>

namespace probe {

// One echo to host (blanks around it ignored); true only when an echo with
// data came back within 200 ms. Blocks the caller, processes no events; the
// program asks it through HostProbe::ProbeReachability, on a worker.
bool ReachabilityProbe(const QString& host, const probe::MessageSink& messages = {});

} // namespace probe
