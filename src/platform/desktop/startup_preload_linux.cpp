#include "platform/desktop/startup_preload.h"

#include <fontconfig/fontconfig.h>

namespace startup {

// The configuration is global to the process: the font database Qt builds
// later finds it loaded.
FontConfigPreload::FontConfigPreload()
    : m_thread([] { FcInit(); }) {}

FontConfigPreload::~FontConfigPreload() {
    wait();
}

void FontConfigPreload::wait() {
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace startup
