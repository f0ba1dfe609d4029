/*
 * Parses dotted IPv4 text into a network-order address; anything but four non-empty decimal parts
 * gives 0.
 */
#include "platform/probe/echo_probe.h"

#include <array>

namespace probe {

std::uint32_t addressOf(std::string_view dotted) {
    std::array<std::uint8_t, 4> bytes{};
    std::size_t part = 0;
    std::size_t digits = 0;
    unsigned low = 0;
    for (const char c : dotted) {
        if (c == '.') {
            if (digits == 0 || part == 3)
                return 0;
            bytes[part++] = static_cast<std::uint8_t>(low);
            low = 0;
            digits = 0;
        } else if (c >= '0' && c <= '9') {
            // Only the low eight bits are kept at each step, so "300" becomes 44.
            low = (low * 10 + unsigned(c - '0')) & 0xFF;
            ++digits;
        } else {
            return 0;
        }
    }
    if (part != 3 || digits == 0)
        return 0;
    bytes[3] = static_cast<std::uint8_t>(low);
    // Memory order first..fourth part: network byte order.
    std::uint32_t address = 0;
    auto* out = reinterpret_cast<std::uint8_t*>(&address);
    for (std::size_t i = 0; i < 4; ++i)
        out[i] = bytes[i];
    return address;
}

} // namespace probe
