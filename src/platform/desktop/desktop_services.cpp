#include "platform/desktop/desktop_services.h"

#include <QTimer>

void DesktopServices::ViewIE(const QString& address) {
    if (isWebAddress(address))
        openWebAddress(address);
}

bool DesktopServices::isWebAddress(const QString& address) {
    return address.startsWith(u"http://", Qt::CaseInsensitive) ||
           address.startsWith(u"https://", Qt::CaseInsensitive);
}

void DesktopServices::ProbeReachability(const QString& host, QObject* context,
                                        std::function<void(bool reachable)> done) {
    const bool reachable = ReachabilityProbe(host);
    QTimer::singleShot(0, context, [reachable, done = std::move(done)] { done(reachable); });
}
