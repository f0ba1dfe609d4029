#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>

class QObject;

// The program's only HTTP transfer. GetResponse waits in a nested event loop,
// so the window keeps repainting and handling clicks (and their own fetches)
// while a page arrives. Every failure gives the empty text.
namespace bulletin {

// Without a byte for this long, a transfer is given up.
inline constexpr std::chrono::milliseconds kTransferTimeout{20000};

// The body of a GET of url decoded in charset; an HTTP error status still
// gives its body. Redirects are followed.
QString GetResponse(const QString& url, const QString& charset,
                    std::chrono::milliseconds transferTimeout = kTransferTimeout);

// One read of a page: its text as GetResponse gives it, and whether the read
// failed (no transfer, an HTTP error status or an empty text), so that a page
// that could not be read is told apart from one that lacks a section.
struct PageRead {
    QString text;
    bool failed = true;
};

PageRead ReadPage(const QString& url, const QString& charset,
                  std::chrono::milliseconds transferTimeout = kTransferTimeout);

// Fetches url without waiting and gives its body to done on this thread
// (empty on any failure). Nothing is given if context goes first.
void fetchBytes(const QString& url, QObject* context, std::function<void(QByteArray)> done,
                std::chrono::milliseconds transferTimeout = kTransferTimeout);

// content decoded in charset ("GB2312" means code page 936); "" on failure.
QString EncodingConvertor(const QByteArray& content, const QString& charset);

} // namespace bulletin
