/*
 * Resolves the trimmed host with echo::addressOf, then returns sendEcho's result, reporting
 * through messages.
 */
#include "platform/reachability_probe.h"

namespace bulletin {

bool ReachabilityProbe(const QString& host, const echo::MessageSink& messages) {
    const std::uint32_t address = echo::addressOf(host.trimmed().toStdString());
    return echo::sendEcho(address, messages);
}

} // namespace bulletin
