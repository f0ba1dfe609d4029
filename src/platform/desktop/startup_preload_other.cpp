/*
 * Elsewhere the font preload starts no thread, and wait returns at once.
 */
#include "platform/desktop/startup_preload.h"

namespace startup {

FontConfigPreload::FontConfigPreload() = default;
FontConfigPreload::~FontConfigPreload() = default;
void FontConfigPreload::wait() {}

} // namespace startup
