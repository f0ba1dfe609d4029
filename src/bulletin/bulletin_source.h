#pragma once

#include "bulletin/page_fetch.h"

#include <QString>

// Where the bulletin page lives and which host answers the echo probe; built
// once from the configured values and handed to every reader of the page.
struct BulletinSource {
    QString url;
    QString probeHost;

    // A fresh download of the page: every reader fetches anew, nothing is
    // cached. The empty text when the fetch failed.
    QString fetchPage() const { return readPage().text; }
    // The same download, also telling whether it failed.
    bulletin::PageRead readPage() const {
        return bulletin::ReadPage(url, QStringLiteral("GB2312"));
    }
};
