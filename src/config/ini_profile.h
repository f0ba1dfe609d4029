#pragma once

// The option.ini engine: bytes in, bytes out, with the rules of the Windows
// profile functions (GetPrivateProfileStringA / WritePrivateProfileStringA).
// Plain C++ so that it also builds for Windows without Qt; the code page
// conversion sits in SavedSettings above it.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ini {

// The value of key in section, trimmed of blanks and of one pair of matching
// surrounding quotes; nothing when the section or the key is missing, or when
// the key's first line has no "=". Section and key names match without regard
// to ASCII case (double-byte characters of code page 936 match exactly); the
// first match counts. A "[" line without its "]" is no section header.
std::optional<std::string> readValue(std::string_view content, std::string_view section,
                                     std::string_view key);

// content with key set to value: an existing key's line is replaced in place,
// a new key goes after the last line of its section, a missing section is
// appended at the end. Every other byte of content is kept as it was.
std::string writeValue(std::string_view content, std::string_view section, std::string_view key,
                       std::string_view value);

// At most maxBytes of a code page 936 text, never ending in half a character.
std::string cutToBytes(std::string_view value, std::size_t maxBytes);

// The whole file; nothing when it cannot be read (missing, a folder, refused).
std::optional<std::string> readFile(const std::filesystem::path& path);

// Replaces the file's content by writing a sibling file and renaming it over
// the old one, so a failed write never leaves half a file. A symbolic link is
// written through to its file, and the file keeps its permission bits (on
// Windows its attributes). Refuses a target that is a folder or is marked
// read-only, and a link that leads nowhere.
bool replaceFile(const std::filesystem::path& path, std::string_view content);

// What the two profile functions do on a file, for the option.ini reader.
std::optional<std::string> readProfileString(const std::filesystem::path& file,
                                             std::string_view section, std::string_view key);
bool writeProfileString(const std::filesystem::path& file, std::string_view section,
                        std::string_view key, std::string_view value);

} // namespace ini
