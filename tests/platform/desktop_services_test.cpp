/*
 * Checks that ViewIE hands on only http and https addresses, whatever the scheme's case, and drops
 * file paths, other schemes, bare names and the empty string.
 */
#include "fake_desktop_services.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ViewIE, OpensOnlyWebAddresses) {
    FakeDesktopServices services;
    for (const QString& address :
         {u"http://127.0.0.1/a"_s, u"HTTPS://example.invalid/b"_s, u"file:///etc/passwd"_s,
          u"C:\\Windows\\system32\\cmd.exe"_s, u"javascript:alert(1)"_s, u"address-A"_s,
          u" http://127.0.0.1/leading-blank"_s, QString()})
        services.ViewIE(address);
    // A leading blank refuses an address too, and the opened list keeps the order of the calls.
    EXPECT_EQ(services.openedAddresses,
              (QStringList{u"http://127.0.0.1/a"_s, u"HTTPS://example.invalid/b"_s}));
}

} // namespace
