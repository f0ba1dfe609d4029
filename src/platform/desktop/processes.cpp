#include "platform/desktop/processes.h"

void Processes::ViewIE(const QString& address) {
    if (isWebAddress(address))
        openWebAddress(address);
}

bool Processes::isWebAddress(const QString& address) {
    return address.startsWith(u"http://", Qt::CaseInsensitive) ||
           address.startsWith(u"https://", Qt::CaseInsensitive);
}
