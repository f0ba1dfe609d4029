/*
 * Sends one ICMP echo on Linux and waits for its reply. sendEcho opens a Socket, which prefers an
 * unprivileged datagram ICMP socket and falls back to a raw one. It builds the request with a
 * per-call sequence number and checksum, then polls until one deadline. Replies from other hosts,
 * of other types or with other sequences are dropped. The raw flag decides whether an IP header is
 * skipped and whether the id is compared.
 */
#include "platform/probe/echo_probe.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace probe {
namespace {

// Sums big-endian 16-bit words, takes an odd last byte as a high byte, folds carries back, then
// stores the complement in network order.
std::uint16_t checksum(const std::uint8_t* data, std::size_t size) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        sum += std::uint32_t(data[i] << 8 | data[i + 1]);
    if (size % 2)
        sum += std::uint32_t(data[size - 1] << 8);
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return htons(static_cast<std::uint16_t>(~sum));
}

class Socket {
public:
    Socket() {
        // An ICMP datagram socket needs no privilege where ping_group_range
        // allows it; otherwise a raw socket (root or CAP_NET_RAW).
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (m_fd < 0) {
            m_fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
            // This is set even if the raw socket fails too; fd() is then negative, and errno comes
            // from this second call.
            m_raw = true;
        }
    }
    ~Socket() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return m_fd; }
    bool raw() const { return m_raw; }

private:
    int m_fd = -1;
    bool m_raw = false;
};

// The counter is shared across threads, so concurrent probes get distinct sequences; it wraps from
// 65535 to 0.
std::atomic<std::uint16_t> nextSequence{1};

} // namespace

bool sendEcho(std::uint32_t address, const MessageSink&) {
    if (address == 0)
        return false;
    Socket socket;
    // Without ping rights (ping_group_range leaves the user out, no
    // CAP_NET_RAW) nothing can be asked: the host counts as reachable and
    // the page fetch itself tells, where Windows lets every user ask.
    if (socket.fd() < 0)
        return errno == EACCES || errno == EPERM;

    const std::uint16_t identifier = static_cast<std::uint16_t>(::getpid());
    const std::uint16_t sequence = nextSequence++;
    std::uint8_t request[sizeof(icmphdr) + kPayload.size()] = {};
    auto* header = reinterpret_cast<icmphdr*>(request);
    header->type = ICMP_ECHO;
    header->un.echo.id = htons(identifier);
    header->un.echo.sequence = htons(sequence);
    std::memcpy(request + sizeof(icmphdr), kPayload.data(), kPayload.size());
    // This is computed last, while the checksum field is still zero; the 8 header bytes plus the
    // 10 payload bytes give 18.
    header->checksum = checksum(request, sizeof request);

    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = address;
    if (::sendto(socket.fd(), request, sizeof request, 0, reinterpret_cast<sockaddr*>(&target),
                 sizeof target) < 0)
        return false;

    using Clock = std::chrono::steady_clock;
    // One deadline covers the whole wait, so unrelated packets cannot stretch it past kTimeoutMs.
    const auto deadline = Clock::now() + std::chrono::milliseconds(kTimeoutMs);
    std::uint8_t reply[1500];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // Truncation to whole milliseconds ends the wait when less than 1 ms is left.
        if (left <= 0)
            return false;
        pollfd waiting{socket.fd(), POLLIN, 0};
        if (::poll(&waiting, 1, static_cast<int>(left)) <= 0)
            return false;
        sockaddr_in from{};
        socklen_t fromSize = sizeof from;
        const ssize_t received = ::recvfrom(socket.fd(), reply, sizeof reply, 0,
                                            reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (received <= 0)
            continue;
        std::size_t offset = 0;
        if (socket.raw()) {
            // A raw socket sees the IP header, every ICMP message of the host,
            // and on loopback our own request too.
            const auto* ip = reinterpret_cast<const iphdr*>(reply);
            // ihl counts 32-bit words, so 5 gives a 20-byte offset.
            offset = std::size_t(ip->ihl) * 4;
        }
        if (std::size_t(received) < offset + sizeof(icmphdr) || from.sin_addr.s_addr != address)
            continue;
        const auto* answer = reinterpret_cast<const icmphdr*>(reply + offset);
        // This skips echo requests, including our own on loopback, and replies to other probes.
        if (answer->type != ICMP_ECHOREPLY || ntohs(answer->un.echo.sequence) != sequence)
            continue;
        // On a datagram socket the kernel sets and filters the echo id itself, so only raw replies
        // are compared.
        if (socket.raw() && ntohs(answer->un.echo.id) != identifier)
            continue;
        // received is at least offset plus 8, so this cannot underflow; it is true only when a
        // data byte follows the header.
        return std::size_t(received) - offset - sizeof(icmphdr) > 0;
    }
}

} // namespace probe
