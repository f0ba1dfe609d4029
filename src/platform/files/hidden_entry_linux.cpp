#include "platform/files/hidden_entry.h"

namespace files::native {

// No attributes here: a leading "." is what hides an entry.
bool isHiddenOrSystem(const std::filesystem::path& entry) {
    return entry.filename().native().starts_with('.');
}

} // namespace files::native
