#pragma once

#include <thread>

// Work of the start-up that Qt would otherwise do on the main thread while the
// window is built, started early on a thread of its own so that it runs
// beside the rest. Where a system has none of it (Windows), it does nothing.
namespace startup {

// Reads the system's font configuration (fontconfig's files and caches).
// Made before the application object, so it runs while Qt connects to the
// display; wait() before the first font is used.
class FontConfigPreload {
public:
    FontConfigPreload();
    ~FontConfigPreload();
    FontConfigPreload(const FontConfigPreload&) = delete;
    FontConfigPreload& operator=(const FontConfigPreload&) = delete;

    void wait();

private:
    std::thread m_thread;
};

} // namespace startup
