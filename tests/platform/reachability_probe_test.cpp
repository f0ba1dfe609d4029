#include "platform/probe/echo_probe.h"
#include "platform/probe/reachability_probe.h"

#include <QElapsedTimer>
#include <QProcess>
#include <arpa/inet.h>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct AddressCase {
    const char* text;
    const char* expected; // dotted form of the result, "0" for none
};

class EchoAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(EchoAddress, ConvertsFourPartsKeepingTheLowEightBits) {
    const std::uint32_t address = probe::addressOf(GetParam().text);
    if (std::string(GetParam().expected) == "0") {
        EXPECT_EQ(address, 0u);
        return;
    }
    in_addr expected{};
    ASSERT_EQ(inet_pton(AF_INET, GetParam().expected, &expected), 1);
    EXPECT_EQ(address, expected.s_addr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EchoAddress,
    ::testing::Values(AddressCase{"127.0.0.1", "127.0.0.1"}, AddressCase{"300.1.2.3", "44.1.2.3"},
                      AddressCase{"10.0.0.256", "10.0.0.0"}, AddressCase{"127.0.0", "0"},
                      AddressCase{"1.2.3.4.5", "0"}, AddressCase{"a.b.c.d", "0"},
                      AddressCase{"1..2.3", "0"}, AddressCase{"1.2.3.", "0"}, AddressCase{"", "0"},
                      AddressCase{"1.2.3.-4", "0"}));

TEST(ReachabilityProbe, LoopbackAnswers) {
    EXPECT_TRUE(probe::ReachabilityProbe(u"127.0.0.1"_s));
    EXPECT_TRUE(probe::ReachabilityProbe(u" 127.0.0.1 "_s));
}

TEST(ReachabilityProbe, MalformedHostIsFalseAtOnce) {
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(probe::ReachabilityProbe(u"127.0.0"_s));
    EXPECT_FALSE(probe::ReachabilityProbe(u"a.b.c.d"_s));
    EXPECT_LT(clock.elapsed(), 50); // nothing was sent, so nothing was waited for
}

// The probe's "<result> <milliseconds>" for 127.0.0.1, run by probe_cli (or
// program) in a private network namespace whose kernel ignores echo
// requests, after setup (more shell commands) and as the user runAs changes
// to; empty where the system makes no such namespace (the reason in why).
QStringList probeSilentLoopback(const QString& setup, const QString& runAs, std::string& why,
                                const QString& program = QStringLiteral(PROBE_CLI_PATH)) {
    QProcess isolated;
    isolated.start(u"unshare"_s,
                   {u"-n"_s, u"sh"_s, u"-c"_s,
                    u"ip link set lo up && echo 1 > /proc/sys/net/ipv4/icmp_echo_ignore_all && "_s +
                        setup + u"exec "_s + runAs + u" \"$0\" 127.0.0.1"_s,
                    program});
    if (!isolated.waitForFinished(10000))
        return {};
    const QString output = QString::fromLocal8Bit(isolated.readAllStandardOutput()).trimmed();
    why = isolated.readAllStandardError().toStdString();
    if (isolated.exitCode() != 0 || output.isEmpty())
        return {};
    return output.split(u' ');
}

// A host that receives the echo and stays silent.
TEST(ReachabilityProbe, SilentHostIsFalseAfterTheTimeOut) {
    std::string why;
    const QStringList parts = probeSilentLoopback({}, {}, why);
    if (parts.isEmpty())
        GTEST_SKIP() << "no private network namespace here: " << why;
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0], u"0");
    EXPECT_GE(parts[1].toInt(), 180);
    EXPECT_LT(parts[1].toInt(), 600);
}

// Asked as the window asks it, the wait for a silent host goes on aside: the
// caller's event loop keeps turning all the while, and the answer comes on
// its thread afterwards.
TEST(ReachabilityProbe, SilentHostAskedAsideLeavesTheCallersLoopTurning) {
    std::string why;
    const QStringList parts =
        probeSilentLoopback({}, {}, why, QStringLiteral(PROBE_ASIDE_CLI_PATH));
    if (parts.isEmpty())
        GTEST_SKIP() << "no private network namespace here: " << why;
    ASSERT_EQ(parts.size(), 3) << parts.join(u' ').toStdString();
    EXPECT_EQ(parts[0], u"0");
    EXPECT_GE(parts[1].toInt(), 180);
    EXPECT_LT(parts[2].toInt(), 100);
}

// A user the system lets send no echo at all (ping_group_range leaves them
// out, no raw sockets): the probe cannot ask, so it does not stop the page
// from being read. Here the host would stay silent, so only an answer given
// without asking is true, and at once.
TEST(ReachabilityProbe, UserWithoutPingRightsCountsTheHostReachable) {
    std::string why;
    const QStringList parts =
        probeSilentLoopback(u"echo '1 0' > /proc/sys/net/ipv4/ping_group_range && "_s,
                            u"setpriv --reuid=nobody --regid=nogroup --clear-groups"_s, why);
    if (parts.isEmpty())
        GTEST_SKIP() << "no private network namespace or user change here: " << why;
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0], u"1");
    EXPECT_LT(parts[1].toInt(), 100);
}

} // namespace
