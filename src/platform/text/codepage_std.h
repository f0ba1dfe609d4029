#pragma once

#include <string>
#include <string_view>

// Code page 936 in plain C++, so that it compiles without Qt (the Windows
// pieces built with mingw-w64 and tested under Wine use it as well). Each
// system converts with its own tables: Qt's ICU on Linux, the code page of
// Windows itself there (a Qt without ICU knows no "windows-936"). The
// tests hold both to one table of cases.
namespace codepage {

// A character the code page cannot hold (a surrogate pair counts as one)
// becomes one "?"; nothing is replaced by a look-alike.
std::string encodeCp936(std::u16string_view text);

// A byte that starts no character, or a lead byte whose second byte does
// not complete one, becomes U+FFFD and the next byte is read afresh. A lead
// byte left alone at the very end is dropped, as Qt's decoder does.
std::u16string decodeCp936(std::string_view bytes);

} // namespace codepage
