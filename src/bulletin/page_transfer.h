#pragma once

#include <QByteArray>
#include <chrono>
#include <functional>

class QObject;
class QUrl;

// One HTTP GET, the only part of the page fetch that needs Qt Network.
namespace bulletin::transfer {

struct Outcome {
    // The transfer's own failure (refused, broken off, timed out, proxy); an
    // HTTP error status is no failure here and still has its body.
    bool failed = true;
    // The server answered with an HTTP error status; body holds its page.
    bool errorStatus = false;
    QByteArray body;
};

using Done = std::function<void(Outcome)>;

// Starts a GET of address (valid and absolute), following redirects; done is
// called once on context's thread, not at all if context goes first.
void startGet(const QUrl& address, std::chrono::milliseconds transferTimeout, QObject* context,
              Done done);

} // namespace bulletin::transfer
