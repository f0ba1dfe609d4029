#pragma once

#include <QEventLoop>
#include <QObject>
#include <QThread>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace ui {

// Runs work on a worker thread and waits for it in a nested event loop. By
// default the loop takes no user input: the window keeps painting while many
// MODs or a hostile archive are read, the user cannot start anything else
// meanwhile, and the handler goes on with the result as if the call had been
// made in place. A caller that shows a modal dialog of its own (progress and
// a cancel button) waits with QEventLoop::AllEvents: the dialog takes the
// input. Timers the caller started tick in the loop. The work must touch no
// widget and no state the window's thread uses.
template <typename Work>
auto waitAside(Work work, QEventLoop::ProcessEventsFlags flags = QEventLoop::ExcludeUserInputEvents)
    -> decltype(work()) {
    using Result = decltype(work());
    const auto runAside = [flags](auto&& job) {
        QEventLoop waiting;
        std::unique_ptr<QThread> worker(QThread::create(std::forward<decltype(job)>(job)));
        QObject::connect(worker.get(), &QThread::finished, &waiting, &QEventLoop::quit);
        worker->start();
        waiting.exec(flags);
        worker->wait();
    };
    if constexpr (std::is_void_v<Result>) {
        runAside(work);
    } else {
        std::optional<Result> result;
        runAside([&] { result.emplace(work()); });
        return std::move(*result);
    }
}

// waitAside for the operations of the journal on a player's files, except
// on Windows, where they run in place: under Wine, a worker thread that had
// taken such work away left the process unable to end once its window
// closed, and a program that cannot end is worse than a window that waits.
template <typename Work> auto waitAsideForFiles(Work work) -> decltype(work()) {
#ifdef Q_OS_WIN
    return work();
#else
    return waitAside(std::move(work));
#endif
}

} // namespace ui
