#include "game/hidden_file.h"

namespace game {

// The leading dot of the name hides it.
bool hideFile(const std::filesystem::path& file) {
    std::error_code error;
    return std::filesystem::exists(file, error);
}

} // namespace game
