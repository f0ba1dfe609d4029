// winsock2.h before anything that may bring in windows.h.
#include <winsock2.h>

#include <ws2tcpip.h>

#include "platform/probe/echo_probe.h"
#include "platform/probe/winsock_session.h"

#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

using probe::SocketMessage;

// The messages a probe hands to its caller, in order.
struct RecordedMessages {
    std::vector<SocketMessage> shown;
    // Each call to the sink appends the text and style, so tests can compare the exact order.
    probe::MessageSink sink() {
        return [this](const std::string& text, int style) { shown.push_back({text, style}); };
    }
};

struct AddressCase {
    const char* text;
    // expected is parsed with inet_pton, except the literal "0".
    const char* expected; // dotted form of the result, "0" for none
};

class WindowsEchoAddress : public ::testing::TestWithParam<AddressCase> {};

// The address goes to IcmpSendEcho as the platform's own conversion gives it.
TEST_P(WindowsEchoAddress, IsInTheByteOrderIcmpSendEchoTakes) {
    // addressOf must equal inet_pton's S_addr, which is network byte order.
    const std::uint32_t address = probe::addressOf(GetParam().text);
    if (std::string(GetParam().expected) == "0") {
        EXPECT_EQ(address, 0u);
        return;
    }
    IN_ADDR expected{};
    ASSERT_EQ(::inet_pton(AF_INET, GetParam().expected, &expected), 1);
    EXPECT_EQ(address, expected.S_un.S_addr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowsEchoAddress,
    ::testing::Values(AddressCase{"127.0.0.1", "127.0.0.1"}, AddressCase{"127.1.2.3", "127.1.2.3"},
                      AddressCase{"300.1.2.3", "44.1.2.3"}, AddressCase{"127.0.0", "0"},
                      AddressCase{"1.2.3.4.5", "0"}, AddressCase{"a.b.c.d", "0"}));

TEST(WindowsEchoProbe, LoopbackAnswersWithoutAnyMessage) {
    RecordedMessages messages;
    EXPECT_TRUE(probe::sendEcho(probe::addressOf("127.0.0.1"), messages.sink()));
    EXPECT_TRUE(messages.shown.empty());
}

TEST(WindowsEchoProbe, MalformedHostIsFalseAtOnce) {
    RecordedMessages messages;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(probe::sendEcho(probe::addressOf("127.0.0"), messages.sink()));
    // Address 0 is expected to be refused before any network wait, within 150 ms.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
    EXPECT_TRUE(messages.shown.empty());
}

// Start-ups and clean-ups pair up: after a probe the library is released, so
// one more clean-up fails just as it would without any start-up.
TEST(WindowsEchoProbe, LeavesTheSocketLibraryAsItFoundIt) {
    // One probe succeeds and one fails at once, and neither may leave the library started.
    RecordedMessages messages;
    probe::sendEcho(probe::addressOf("127.0.0.1"), messages.sink());
    probe::sendEcho(probe::addressOf("127.0.0"), messages.sink());
    ASSERT_TRUE(messages.shown.empty());
    // The warning carries the raw return value -1 in its text.
    EXPECT_FALSE(probe::socketCleanup(messages.sink()));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], (SocketMessage{"Windows Sockets error -1 occurred in Cleanup.",
                                                probe::kWarningStyle}));
}

TEST(WindowsSocketSession, StartupOfTheRealLibraryIsQuietAndPairsWithACleanup) {
    RecordedMessages messages;
    EXPECT_TRUE(probe::socketStartup(messages.sink()));
    EXPECT_TRUE(probe::socketCleanup(messages.sink()));
    EXPECT_TRUE(messages.shown.empty());
}

// result and version stand for what startup returned, maxSockets for the socket count, and
// expected for the message, or none when startup is usable.
struct StartupCase {
    const char* name;
    int result;
    std::uint16_t version;
    long maxSockets;
    std::optional<SocketMessage> expected;
};

class WindowsSocketStartup : public ::testing::TestWithParam<StartupCase> {};

TEST_P(WindowsSocketStartup, ShowsTheMessageOfItsOutcome) {
    const StartupCase& c = GetParam();
    EXPECT_EQ(probe::startupMessage(c.result, c.version, c.maxSockets), c.expected);
}

// Rows are named by their name field. 0x0202 with one socket passes. 0x0300 reads as 0.3, and a
// maxSockets of 0 warns.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowsSocketStartup,
    ::testing::Values(
        StartupCase{"Usable", 0, 0x0101, 32767, std::nullopt},
        StartupCase{"NewerVersion", 0, 0x0202, 1, std::nullopt},
        StartupCase{"Refused", WSAVERNOTSUPPORTED, 0x0101, 32767,
                    SocketMessage{"Windows Sockets for 32 bit Windows environments is not "
                                  "successfully responding.",
                                  probe::kPlainStyle}},
        // The major number is the low byte: 0x0001 is version 1.0.
        StartupCase{"Version10", 0, 0x0001, 100,
                    SocketMessage{"Windows Sockets Version 1.0 is not supported by Windows "
                                  "Sockets for 32 bit Windows environments.",
                                  probe::kWarningStyle}},
        StartupCase{"Version03", 0, 0x0300, 100,
                    SocketMessage{"Windows Sockets Version 0.3 is not supported by Windows "
                                  "Sockets for 32 bit Windows environments.",
                                  probe::kWarningStyle}},
        StartupCase{"NoSockets", 0, 0x0101, 0,
                    SocketMessage{"This application requires a minimum of 1 supported sockets.",
                                  probe::kWarningStyle}}),
    [](const auto& info) { return std::string(info.param.name); });

// 0 gives no message. Any other value is printed as it is, e.g. 10093.
TEST(WindowsSocketCleanup, ShowsTheReturnValueItself) {
    EXPECT_EQ(probe::cleanupMessage(0), std::nullopt);
    EXPECT_EQ(
        probe::cleanupMessage(-1),
        (SocketMessage{"Windows Sockets error -1 occurred in Cleanup.", probe::kWarningStyle}));
    EXPECT_EQ(
        probe::cleanupMessage(10093),
        (SocketMessage{"Windows Sockets error 10093 occurred in Cleanup.", probe::kWarningStyle}));
}

} // namespace
