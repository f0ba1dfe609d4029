#include "platform/probe/echo_probe.h"
#include "platform/probe/winsock_session.h"

// The order matters: winsock2.h before windows.h, and both before the ICMP
// headers, which rely on their types.
#include <winsock2.h>

#include <windows.h>

#include <iphlpapi.h>

#include <icmpapi.h>

#include <array>
#include <cstring>

namespace probe {
namespace {

constexpr WORD kSocketsVersion = 0x0101; // 1.1
// One reply record and room for the echoed data (and an ICMP error, should
// one come back instead).
constexpr DWORD kReplyBufferBytes = 278;
static_assert(sizeof(ICMP_ECHO_REPLY) + kPayload.size() + 8 <= kReplyBufferBytes);

void show(const MessageSink& messages, const std::optional<SocketMessage>& message) {
    if (message && messages)
        messages(message->text, message->style);
}

} // namespace

std::optional<SocketMessage> startupMessage(int result, std::uint16_t grantedVersion,
                                            long maxSockets) {
    if (result != 0)
        return SocketMessage{"Windows Sockets for 32 bit Windows environments is not "
                             "successfully responding.",
                             kPlainStyle};
    const int major = grantedVersion & 0xFF;
    const int minor = grantedVersion >> 8;
    if (major < 1 || (major == 1 && minor < 1))
        return SocketMessage{"Windows Sockets Version " + std::to_string(major) + "." +
                                 std::to_string(minor) +
                                 " is not supported by Windows Sockets for 32 bit Windows "
                                 "environments.",
                             kWarningStyle};
    if (maxSockets < 1)
        return SocketMessage{"This application requires a minimum of 1 supported sockets.",
                             kWarningStyle};
    return std::nullopt;
}

std::optional<SocketMessage> cleanupMessage(int result) {
    if (result == 0)
        return std::nullopt;
    return SocketMessage{
        "Windows Sockets error " + std::to_string(result) + " occurred in Cleanup.", kWarningStyle};
}

bool socketStartup(const MessageSink& messages) {
    WSADATA data{};
    const int result = ::WSAStartup(kSocketsVersion, &data);
    const auto message = startupMessage(result, data.wVersion, data.iMaxSockets);
    show(messages, message);
    return !message;
}

bool socketCleanup(const MessageSink& messages) {
    const auto message = cleanupMessage(::WSACleanup());
    show(messages, message);
    return !message;
}

// Two start-ups and two clean-ups per echo, as the probe has always made
// them; their outcome never changes the answer.
bool sendEcho(std::uint32_t address, const MessageSink& messages) {
    socketStartup(messages);
    socketStartup(messages);
    alignas(ICMP_ECHO_REPLY) std::array<unsigned char, kReplyBufferBytes> reply{};
    // A text that is no address converts to 0: nothing is sent for it.
    if (address != 0) {
        const HANDLE icmp = ::IcmpCreateFile();
        if (icmp != INVALID_HANDLE_VALUE) {
            char payload[kPayload.size()];
            std::memcpy(payload, kPayload.data(), kPayload.size());
            ::IcmpSendEcho(icmp, address, payload, static_cast<WORD>(kPayload.size()), nullptr,
                           reply.data(), kReplyBufferBytes, kTimeoutMs);
            ::IcmpCloseHandle(icmp);
        }
    }
    ICMP_ECHO_REPLY record;
    std::memcpy(&record, reply.data(), sizeof record);
    const bool answered = record.DataSize != 0;
    socketCleanup(messages);
    socketCleanup(messages);
    return answered;
}

} // namespace probe
