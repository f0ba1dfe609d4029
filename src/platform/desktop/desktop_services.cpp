#include "platform/desktop/desktop_services.h"

void DesktopServices::ViewIE(const QString& address) {
    if (isWebAddress(address))
        openWebAddress(address);
}

bool DesktopServices::isWebAddress(const QString& address) {
    return address.startsWith(u"http://", Qt::CaseInsensitive) ||
           address.startsWith(u"https://", Qt::CaseInsensitive);
}
