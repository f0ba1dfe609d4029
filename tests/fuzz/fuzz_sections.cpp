// SectionOf and the page split on any page and marker, both decoded from code
// page 936 as the page is: the split's pieces rejoin to the page, and the
// section is exactly its piece 1, free of the marker.

#include "bulletin/sections.h"
#include "platform/text/codepage.h"

#include <QByteArray>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string markerBytes = input.ConsumeRandomLengthString(24);
    const std::string pageBytes = input.ConsumeRemainingBytesAsString();
    const QString marker = codepage::fromCp936(QByteArray::fromStdString(markerBytes));
    const QString page = codepage::fromCp936(QByteArray::fromStdString(pageBytes));

    const QStringList pieces = bulletin::splitAtMarker(page, marker);
    if (page.isEmpty() ? !pieces.isEmpty() : pieces.join(marker) != page)
        std::abort();

    const std::optional<QString> section = bulletin::SectionOf(page, marker);
    if (marker.isEmpty()) {
        if (section)
            std::abort();
        return 0;
    }
    if (section.has_value() != (pieces.size() >= 2))
        std::abort();
    if (section && (*section != pieces.at(1) || section->contains(marker)))
        std::abort();
    return 0;
}
