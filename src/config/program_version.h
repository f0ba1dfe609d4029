#pragma once

#include <QString>

namespace config {

// The program's own version, the project version of the top CMakeLists.txt.
inline const QString kProgramVersion = QStringLiteral(QUILLMERE_VERSION);

} // namespace config
