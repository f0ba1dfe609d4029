// The page transfer as a module of its own (Linux): the program carries it
// and loads it at the first transfer (page_transfer_linux.cpp), so that Qt
// Network is not loaded before the window appears.
#include "bulletin/page_transfer.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT void
quillmere_transfer_start_get(const QUrl& address, std::chrono::milliseconds transferTimeout,
                             QObject* context, bulletin::transfer::Done done) {
    bulletin::transfer::startGet(address, transferTimeout, context, std::move(done));
}
