#include "bulletin/page_fetch.h"

#include "bulletin/page_transfer.h"
#include "platform/text/codepage.h"

#include <QEventLoop>
#include <QStringDecoder>
#include <QUrl>
#include <optional>

namespace bulletin {
namespace {

bool isCodePage936(const QString& charset) {
    const QString name = charset.trimmed();
    return name.compare(u"GB2312", Qt::CaseInsensitive) == 0 ||
           name.compare(u"GBK", Qt::CaseInsensitive) == 0 ||
           name.compare(u"cp936", Qt::CaseInsensitive) == 0 ||
           name.compare(u"windows-936", Qt::CaseInsensitive) == 0;
}

} // namespace

QString GetResponse(const QString& url, const QString& charset,
                    std::chrono::milliseconds transferTimeout) {
    return ReadPage(url, charset, transferTimeout).text;
}

PageRead ReadPage(const QString& url, const QString& charset,
                  std::chrono::milliseconds transferTimeout) {
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid() || address.isRelative())
        return {};

    // The transfer goes with this context when the call returns.
    QObject context;
    QEventLoop wait;
    std::optional<transfer::Outcome> outcome;
    transfer::startGet(address, transferTimeout, &context, [&](transfer::Outcome finished) {
        outcome = std::move(finished);
        wait.quit();
    });
    if (!outcome)
        wait.exec();
    if (outcome->failed || outcome->body.isEmpty())
        return {};
    PageRead read;
    read.text = EncodingConvertor(outcome->body, charset);
    read.failed = outcome->errorStatus || read.text.isEmpty();
    return read;
}

void fetchBytes(const QString& url, QObject* context, std::function<void(QByteArray)> done,
                std::chrono::milliseconds transferTimeout) {
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid() || address.isRelative()) {
        done({});
        return;
    }
    transfer::startGet(address, transferTimeout, context,
                       [done = std::move(done)](transfer::Outcome outcome) {
                           done(outcome.failed ? QByteArray() : std::move(outcome.body));
                       });
}

QString EncodingConvertor(const QByteArray& content, const QString& charset) {
    if (isCodePage936(charset))
        return codepage::fromCp936(content);
    QStringDecoder decoder(charset.toLatin1().constData());
    if (!decoder.isValid())
        return {};
    return decoder.decode(content);
}

} // namespace bulletin
