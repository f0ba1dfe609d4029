#include "bulletin/page_fetch.h"

#include "platform/codepage.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QUrl>
#include <memory>

namespace bulletin {
namespace {

// Errors below 200 are the transfer's own (refused, broken off, timed out,
// proxy); higher codes stand for an HTTP status whose body is still wanted.
bool transferFailed(QNetworkReply::NetworkError error) {
    return error != QNetworkReply::NoError && int(error) < 200;
}

bool isCodePage936(const QString& charset) {
    const QString name = charset.trimmed();
    return name.compare(u"GB2312", Qt::CaseInsensitive) == 0 ||
           name.compare(u"GBK", Qt::CaseInsensitive) == 0 ||
           name.compare(u"cp936", Qt::CaseInsensitive) == 0 ||
           name.compare(u"windows-936", Qt::CaseInsensitive) == 0;
}

QNetworkRequest requestFor(const QUrl& address, std::chrono::milliseconds transferTimeout) {
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(int(transferTimeout.count()));
    return request;
}

} // namespace

QString GetResponse(const QString& url, const QString& charset,
                    std::chrono::milliseconds transferTimeout) {
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid() || address.isRelative())
        return {};

    // One manager per call: nothing is shared between fetches.
    QNetworkAccessManager manager;
    std::unique_ptr<QNetworkReply> reply(manager.get(requestFor(address, transferTimeout)));
    if (!reply->isFinished()) {
        QEventLoop wait;
        QObject::connect(reply.get(), &QNetworkReply::finished, &wait, &QEventLoop::quit);
        wait.exec();
    }
    if (transferFailed(reply->error()))
        return {};
    const QByteArray body = reply->readAll();
    if (body.isEmpty())
        return {};
    return EncodingConvertor(body, charset);
}

void fetchBytes(const QString& url, QObject* context, std::function<void(QByteArray)> done,
                std::chrono::milliseconds transferTimeout) {
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid() || address.isRelative()) {
        done({});
        return;
    }
    // The manager goes with the reply, or with the context.
    auto* manager = new QNetworkAccessManager(context);
    QNetworkReply* reply = manager->get(requestFor(address, transferTimeout));
    QObject::connect(reply, &QNetworkReply::finished, manager,
                     [manager, reply, done = std::move(done)] {
                         const QByteArray body =
                             transferFailed(reply->error()) ? QByteArray() : reply->readAll();
                         manager->deleteLater();
                         done(body);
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
