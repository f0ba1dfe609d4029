#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

class LoopbackHttpServer;

// What the demo server answers besides the bulletin page, so the tests can
// serve the same on a port of their own.
namespace demosite {

// The catalogue's MOD whose download page offers a MOD archive as players
// download them today; the other download pages offer a small demo archive.
inline constexpr QStringView kModArchivePage = u"/mods/cinder-rail-carts-1.0.html";
inline constexpr QStringView kModArchive = u"/files/cinder-rail-carts-1.0.zip";

// A zip made on Chinese Windows (names in code page 936): a wrapper folder
// holding a readme and one MOD of today's layout, a folder with _metadata
// and an object.
QByteArray modArchive();

// Answers each address of this server that the page links to: a MOD's
// download page with a page naming its archive under /files/, any other
// ".html" address with a small page, any other address with a download.
void serveLinkedAddresses(LoopbackHttpServer& server, const QString& page);

} // namespace demosite
