#include "bulletin/page_transfer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace bulletin::transfer {
namespace {

// Errors below 200 are the transfer's own; higher codes stand for an HTTP
// status whose body is still wanted.
bool transferFailed(QNetworkReply::NetworkError error) {
    return error != QNetworkReply::NoError && int(error) < 200;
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

void startGet(const QUrl& address, std::chrono::milliseconds transferTimeout, QObject* context,
              Done done) {
    // One manager per transfer: nothing is shared between fetches. It goes
    // with the reply, or with the context.
    auto* manager = new QNetworkAccessManager(context);
    QNetworkReply* reply = manager->get(requestFor(address, transferTimeout));
    QObject::connect(reply, &QNetworkReply::finished, manager,
                     [manager, reply, done = std::move(done)] {
                         Outcome outcome;
                         outcome.failed = transferFailed(reply->error());
                         if (!outcome.failed) {
                             outcome.errorStatus = reply->error() != QNetworkReply::NoError;
                             outcome.body = reply->readAll();
                         }
                         manager->deleteLater();
                         done(std::move(outcome));
                     });
}

} // namespace bulletin::transfer
