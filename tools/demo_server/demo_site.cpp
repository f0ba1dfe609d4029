#include "demo_site.h"

#include "archive_writer.h"
#include "demo_archive.h"
#include "fixture_page.h"
#include "loopback_http_server.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace demosite {

namespace {

// Stored through toUtf8, so only the zip's entry names follow the archive format's code page, not
// this content.
const QString kReadme = u"演示用MOD：把「CinderRailCarts」文件夹放进游戏的 mods 文件夹即可。\r\n"_s;
const QByteArray kMetadata = R"({
  "name" : "CinderRailCarts",
  "friendlyName" : "Cinder Rail Carts",
  "author" : "Quillmere demo",
  "version" : "1.0",
  "description" : "A demo MOD of the Quillmere demo server: one rail cart object."
})";
const QByteArray kObject = R"({
  "objectName" : "cinderrailcart",
  "shortdescription" : "Cinder Rail Cart",
  "race" : "generic",
  "category" : "decorative",
  "price" : 50
})";

QByteArray pageOf(const QString& title, const QString& body) {
    return fixture::asServedPage(u"<html><head><meta charset=\"gb2312\"><title>"_s + title +
                                 u"</title></head><body>"_s + body + u"</body></html>"_s);
}

// A MOD's download page names the archive beside it under /files/.
QString archiveOf(const QString& path) {
    // The one catalogued MOD page maps to the zip. Any other page maps by name, for example
    // "/mods/lamps-2.html" to "lamps-2.html", chopped(5) to "lamps-2", then
    // "/files/lamps-2.modpak".
    if (path == kModArchivePage)
        return kModArchive.toString();
    return u"/files/"_s + path.section(u'/', -1).chopped(5) + u".modpak"_s;
}

LoopbackHttpServer::Route download(const QByteArray& body) {
    LoopbackHttpServer::Route route;
    route.body = body;
    route.contentType = "application/octet-stream";
    return route;
}

LoopbackHttpServer::Route archiveRoute(const QString& path) {
    if (path == kModArchive)
        return download(modArchive());
    // The readme names the requested path, so each demo download differs by its address.
    const std::string readme = "Quillmere demo download: " + path.toStdString() + "\n";
    return download(QByteArray::fromStdString(demoarchive::pack({{"readme.txt", readme}})));
}

} // namespace

QByteArray modArchive() {
    using archivewriter::file;
    return archivewriter::bytes(
        archivewriter::Format::ZipCp936Names,
        {file(u"CinderRailCarts-1.0/说明.txt"_s, kReadme.toUtf8()),
         file(u"CinderRailCarts-1.0/CinderRailCarts/_metadata"_s, kMetadata),
         file(u"CinderRailCarts-1.0/CinderRailCarts/objects/cinderrailcart/cinderrailcart.object"_s,
              kObject)});
}

void serveLinkedAddresses(LoopbackHttpServer& server, const QString& page) {
    static const QRegularExpression link(uR"(http://127\.0\.0\.1:\d+(/[A-Za-z0-9._/-]*))"_s);
    for (const QRegularExpressionMatch& match : link.globalMatch(page)) {
        const QString path = match.captured(1);
        // main.cpp serves these two itself; skipping them keeps their routes from being replaced.
        if (path == u"/bulletin.html"_s || path == u"/download.html"_s)
            continue;
        // A path without ".html" is taken as a file link and answered with a download.
        if (!path.endsWith(u".html"_s)) {
            server.setRoute(path, archiveRoute(path));
        } else if (path.startsWith(u"/mods/"_s)) {
            const QString archive = archiveOf(path);
            server.serve(path, pageOf(u"MOD 下载（演示）"_s,
                                      u"<h1>MOD 下载（演示）</h1><p>这是演示服务器的下载页面："_s +
                                          path + u"</p><p><a href=\""_s + archive + u"\">下载 "_s +
                                          archive.section(u'/', -1) + u"</a></p>"_s));
            // The archive gets its route here, because the bulletin page links only the download
            // page, not the archive.
            server.setRoute(archive, archiveRoute(archive));
        } else {
            server.serve(path,
                         pageOf(u"演示页面"_s, u"<h1>演示页面</h1><p>这是演示服务器的页面："_s +
                                                   path + u"</p>"_s));
        }
    }
}

} // namespace demosite
