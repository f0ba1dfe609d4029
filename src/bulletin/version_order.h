#pragma once

#include <QString>
#include <optional>

// How the program decides from the bulletin page whether a newer version
// exists and whether it must be installed. Versions are compared as text,
// never parsed into numbers, so the page's author controls the order.
namespace bulletin {

// Character by character by character code; a text that is the beginning of
// the other is the smaller. "2.10.0.0" is thus below "2.3.0.1".
bool textOrderLess(const QString& left, const QString& right);

// True when the page names a latest version that is above current in text
// order; no section means no newer version.
bool newerVersionOffered(const QString& current, const std::optional<QString>& latest);

// The update is forced by exactly "Yes": same case, nothing around it.
bool isForcedUpdate(const std::optional<QString>& forcedFlag);

} // namespace bulletin
