#pragma once

#include "bulletin/page_fetch.h"

#include <QString>

// Where the bulletin page lives and which host answers the echo probe; built
// once from the configured values and handed to every reader of the page.
struct BulletinSource {
    QString url;
    QString probeHost;

    // A fresh download of the page: every reader fetches anew, nothing is
    // cached. done gets the read in a later turn, unless context goes first.
    void readPage(QObject* context, bulletin::PageDone done) const {
        bulletin::ReadPage(url, QStringLiteral("GB2312"), context, std::move(done));
    }
    // The same download for a reader that only wants the text (empty when the
    // read failed without a page).
    void fetchPage(QObject* context, std::function<void(QString)> done) const {
        bulletin::GetResponse(url, QStringLiteral("GB2312"), context, std::move(done));
    }
};
