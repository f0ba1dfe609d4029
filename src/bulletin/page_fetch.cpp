/*
 * Turns an address and a charset into decoded page text through the transfer layer. ReadPage,
 * GetResponse and fetchBytes all start through the local startGet, which turns a malformed or
 * relative address into a queued empty outcome. So each continuation runs in a later turn, whether
 * the address was usable or not. ReadPage decodes the body with EncodingConvertor, and GetResponse
 * keeps only the text of that read.
 */
#include "bulletin/page_fetch.h"

#include "bulletin/page_transfer.h"
#include "platform/text/codepage.h"

#include <QObject>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

namespace bulletin {
namespace {

// Names for code page 936 go to the codepage decoder rather than QStringDecoder; they are trimmed
// and compared ignoring case, so " gbk " matches.
bool isCodePage936(const QString& charset) {
    const QString name = charset.trimmed();
    return name.compare(u"GB2312", Qt::CaseInsensitive) == 0 ||
           name.compare(u"GBK", Qt::CaseInsensitive) == 0 ||
           name.compare(u"cp936", Qt::CaseInsensitive) == 0 ||
           name.compare(u"windows-936", Qt::CaseInsensitive) == 0;
}

// A GET of url, or for an address that cannot be asked, a failed transfer
// told as a transfer's end is: in a later turn, unless context goes first.
void startGet(const QString& url, QObject* context, std::chrono::milliseconds transferTimeout,
              transfer::Done done) {
    // StrictMode makes an address with stray characters invalid instead of quietly repairing it.
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid() || address.isRelative()) {
        // Queued with context as receiver, so done still runs after this call returns and not at
        // all once context is gone; the default Outcome has failed set.
        QTimer::singleShot(0, context, [done = std::move(done)] { done({}); });
        return;
    }
    transfer::startGet(address, transferTimeout, context, std::move(done));
}

} // namespace

void ReadPage(const QString& url, const QString& charset, QObject* context, PageDone done,
              std::chrono::milliseconds transferTimeout) {
    startGet(url, context, transferTimeout,
             [charset, done = std::move(done)](transfer::Outcome outcome) {
                 PageRead read;
                 // A failed transfer or an empty body leaves read at its defaults: empty text,
                 // failed true. A 404 with a body decodes that body, and errorStatus still marks
                 // the read failed.
                 if (!outcome.failed && !outcome.body.isEmpty()) {
                     read.text = EncodingConvertor(outcome.body, charset);
                     read.failed = outcome.errorStatus || read.text.isEmpty();
                 }
                 done(std::move(read));
             });
}

void GetResponse(const QString& url, const QString& charset, QObject* context,
                 std::function<void(QString)> done, std::chrono::milliseconds transferTimeout) {
    ReadPage(
        url, charset, context,
        [done = std::move(done)](PageRead read) { done(std::move(read.text)); }, transferTimeout);
}

void fetchBytes(const QString& url, QObject* context, std::function<void(QByteArray)> done,
                std::chrono::milliseconds transferTimeout) {
    startGet(url, context, transferTimeout, [done = std::move(done)](transfer::Outcome outcome) {
        // Only the transfer's own failure empties the result; the body of an HTTP error status is
        // handed on as it came.
        done(outcome.failed ? QByteArray() : std::move(outcome.body));
    });
}

QString EncodingConvertor(const QByteArray& content, const QString& charset) {
    if (isCodePage936(charset))
        return codepage::fromCp936(content);
    // An unknown charset name gives an invalid decoder and so an empty string, which ReadPage then
    // counts as a failed read.
    QStringDecoder decoder(charset.toLatin1().constData());
    if (!decoder.isValid())
        return {};
    return decoder.decode(content);
}

} // namespace bulletin
