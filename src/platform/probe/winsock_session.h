#pragma once

// The Windows sockets start-up and clean-up that surround every echo, with
// the messages the program has always shown when the library misbehaves.
// Windows only; plain C++ so that it is tested on its own under Wine.

#include "platform/probe/echo_probe.h"

#include <cstdint>
#include <optional>
#include <string>

namespace probe {

inline constexpr int kPlainStyle = 0;    // OK button, no icon
inline constexpr int kWarningStyle = 48; // OK button, warning icon

struct SocketMessage {
    std::string text;
    int style;
    bool operator==(const SocketMessage&) const = default;
};

// What a start-up shows, given WSAStartup's return value, the version it
// granted (major number in the low byte) and its maximum number of sockets;
// nothing when the library is usable.
std::optional<SocketMessage> startupMessage(int result, std::uint16_t grantedVersion,
                                            long maxSockets);
// What a clean-up shows for WSACleanup's own return value.
std::optional<SocketMessage> cleanupMessage(int result);

// One WSAStartup asking for version 1.1, or one WSACleanup; a message, if
// any, goes to messages. True when the library answered as it should.
bool socketStartup(const MessageSink& messages);
bool socketCleanup(const MessageSink& messages);

} // namespace probe
