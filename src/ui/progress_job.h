#pragma once

#include <QEventLoop>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

class QWidget;

namespace ui {

// Work that takes a while, done while a modal dialog shows how far it has
// come: a copy of a save folder, the unpacking of an archive. The caller
// waits for the result as if the call had been made in place; the window
// keeps painting and the dialog holds the user off (or lets them cancel)
// until the work is over.
//
// On Linux the work runs on a worker thread (ui::waitAside). On Windows it
// runs in place, as ui::waitAsideForFiles does for the journal's operations
// (under Wine a worker thread that had done them left the process unable to
// end): there each report of the work lets the window and the dialog take
// their events, so the dialog is drawn and its cancel button heard.
class ProgressJob {
public:
    // What the dialog shows.
    struct Look {
        QString objectName; // the dialog's
        int minimumWidth = 320;
        // The label for the items and bytes done so far: the sum over this
        // job's runs, so that several pieces of work of one action count on.
        std::function<QString(qint64 items, qint64 bytes)> text;
        // The bar's end in bytes; without one, a busy bar.
        std::optional<qint64> totalBytes;
        // A cancel button with this text and object name, which Escape and
        // the close button press too. Without one the dialog cannot be
        // dismissed while the work runs.
        QString cancelText;
        QString cancelName;
    };

    enum class Placement { Aside, InPlace };
#ifdef Q_OS_WIN
    static constexpr Placement kPlacement = Placement::InPlace;
#else
    static constexpr Placement kPlacement = Placement::Aside;
#endif

    // What the work tells and asks, from whichever thread it runs on.
    class Progress {
    public:
        // The items and bytes of this run done so far.
        void report(qint64 items, qint64 bytes);
        bool cancelled() const { return m_cancel.load(); }
        // For work that watches a flag of its own.
        const std::atomic_bool& cancelFlag() const { return m_cancel; }

    private:
        friend class ProgressJob;
        std::atomic<qint64> m_items = 0;
        std::atomic<qint64> m_bytes = 0;
        std::atomic_bool m_cancel = false;
        // In place: lets the events in, now and then.
        std::function<void()> m_afterReport;
    };

    // Without a look no dialog is shown: work too short to be seen waits with
    // the window taking no input, as ui::waitAside does. The dialog opens at
    // the first run, so a job that runs nothing shows nothing, and stays over
    // the job's later runs.
    ProgressJob(QWidget* owner, std::optional<Look> look, Placement placement = kPlacement);
    ~ProgressJob();
    ProgressJob(const ProgressJob&) = delete;
    ProgressJob& operator=(const ProgressJob&) = delete;

    // Runs work(Progress&) and gives back what it returns.
    template <typename Work> auto run(Work work) -> std::invoke_result_t<Work&, Progress&> {
        using Result = std::invoke_result_t<Work&, Progress&>;
        if constexpr (std::is_void_v<Result>) {
            runWork([&](Progress& progress) { work(progress); });
        } else {
            std::optional<Result> result;
            runWork([&](Progress& progress) { result.emplace(work(progress)); });
            return std::move(*result);
        }
    }

    bool cancelled() const {
        return m_progress.cancelled();
    }

private:
    class Dialog;
    void runWork(const std::function<void(Progress&)>& work);
    void openDialog();
    void refresh();

    QWidget* m_owner;
    std::optional<Look> m_look;
    Placement m_placement;
    Progress m_progress;
    std::unique_ptr<Dialog> m_dialog;
    qint64 m_itemsBefore = 0; // by the earlier runs of this job
    qint64 m_bytesBefore = 0;
};

} // namespace ui
