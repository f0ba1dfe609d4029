/*
 * Trims the host text, parses it as dotted IPv4 and sends one echo.
 */
#include "platform/probe/reachability_probe.h"

namespace probe {

bool ReachabilityProbe(const QString& host, const probe::MessageSink& messages) {
    const std::uint32_t address = probe::addressOf(host.trimmed().toStdString());
    return probe::sendEcho(address, messages);
}

} // namespace probe
