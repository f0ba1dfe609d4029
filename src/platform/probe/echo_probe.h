#pragma once

// The single ICMP echo behind ReachabilityProbe. Plain C++ so that the
// Windows version (icmp.dll) builds and is tested on its own.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace probe {

inline constexpr std::string_view kPayload = "My Request";
// A silent host is given up soon: every reader of the page waits for it.
inline constexpr int kTimeoutMs = 200;

// Four dot-separated decimal parts, the low eight bits of each, as the 32-bit
// address in network byte order; 0 for any other text.
std::uint32_t addressOf(std::string_view dotted);

// Socket library messages (Windows only) go to the caller with their style.
using MessageSink = std::function<void(const std::string& text, int style)>;

// Sends one echo with kPayload to address (network byte order) and waits at
// most kTimeoutMs; true only for an echo reply that carried data back, or
// where the system lets this user send no echo at all.
bool sendEcho(std::uint32_t address, const MessageSink& messages);

} // namespace probe
