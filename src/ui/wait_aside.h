#pragma once

#include <QEventLoop>
#include <QObject>
#include <QThread>
#include <memory>
#include <optional>
#include <utility>

namespace ui {

// Runs work on a worker thread and waits for it in a nested event loop that
// takes no user input: the window keeps painting while many MODs or a hostile
// archive are read, the user cannot start anything else meanwhile, and the
// handler goes on with the result as if the call had been made in place. The
// work must touch no widget and no state the window's thread uses.
template <typename Work> auto waitAside(Work work) -> decltype(work()) {
    std::optional<decltype(work())> result;
    QEventLoop waiting;
    std::unique_ptr<QThread> worker(QThread::create([&] { result.emplace(work()); }));
    QObject::connect(worker.get(), &QThread::finished, &waiting, &QEventLoop::quit);
    worker->start();
    waiting.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    return std::move(*result);
}

} // namespace ui
