#include "ui/progress_job.h"

#include "ui/wait_aside.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace ui {

namespace {

const QString kTitle = u"Quillmere"_s;
constexpr int kRefreshMs = 100;

} // namespace

// Modal and without the buttons of the caption; Escape and the close button
// cancel where the job can be cancelled, and do nothing otherwise: the
// dialog stays until the work has stopped.
class ProgressJob::Dialog : public QDialog {
public:
    Dialog(QWidget* owner, std::atomic_bool* cancel)
        : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
        , m_cancel(cancel) {}
    void reject() override {
        if (m_cancel)
            *m_cancel = true;
    }

    QLabel* label = nullptr;
    QProgressBar* bar = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override {
        reject();
        event->ignore();
    }

private:
    std::atomic_bool* m_cancel;
};

void ProgressJob::Progress::report(qint64 items, qint64 bytes) {
    m_items = items;
    m_bytes = bytes;
    if (m_afterReport)
        m_afterReport();
}

ProgressJob::ProgressJob(QWidget* owner, std::optional<Look> look, Placement placement)
    : m_owner(owner)
    , m_look(std::move(look))
    , m_placement(placement) {}

ProgressJob::~ProgressJob() = default;

void ProgressJob::runWork(const std::function<void(Progress&)>& work) {
    if (m_look && !m_dialog)
        openDialog();
    m_progress.m_items = 0;
    m_progress.m_bytes = 0;
    // Without a dialog no input reaches the window meanwhile; with one, the
    // modal dialog takes it.
    const QEventLoop::ProcessEventsFlags flags =
        m_dialog ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;

    QTimer refreshing;
    refreshing.setInterval(kRefreshMs);
    QObject::connect(&refreshing, &QTimer::timeout, &refreshing, [this] { refresh(); });
    refreshing.start();
    if (m_placement == Placement::Aside) {
        waitAside([&] { work(m_progress); }, flags);
    } else {
        // The first report is shown at once, later ones as often as the
        // timer would show them.
        QElapsedTimer sinceEvents;
        m_progress.m_afterReport = [&] {
            if (sinceEvents.isValid() && sinceEvents.elapsed() < kRefreshMs)
                return;
            refresh();
            QCoreApplication::processEvents(flags);
            sinceEvents.start();
        };
        work(m_progress);
        m_progress.m_afterReport = nullptr;
    }
    m_itemsBefore += m_progress.m_items.load();
    m_bytesBefore += m_progress.m_bytes.load();
    m_progress.m_items = 0;
    m_progress.m_bytes = 0;
    refresh();
}

void ProgressJob::openDialog() {
    const bool cancellable = !m_look->cancelText.isEmpty();
    m_dialog = std::make_unique<Dialog>(m_owner, cancellable ? &m_progress.m_cancel : nullptr);
    m_dialog->setObjectName(m_look->objectName);
    m_dialog->setWindowTitle(kTitle);
    m_dialog->setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(m_dialog.get());
    m_dialog->label = new QLabel(m_dialog.get());
    layout->addWidget(m_dialog->label);
    m_dialog->bar = new QProgressBar(m_dialog.get());
    // In KiB, so that the range stays within an int up to many gigabytes.
    if (m_look->totalBytes)
        m_dialog->bar->setRange(0, int(std::max<qint64>(*m_look->totalBytes / 1024, 1)));
    else
        m_dialog->bar->setRange(0, 0);
    layout->addWidget(m_dialog->bar);
    if (cancellable) {
        auto* cancelButton = new QPushButton(m_look->cancelText, m_dialog.get());
        cancelButton->setObjectName(m_look->cancelName);
        QObject::connect(cancelButton, &QPushButton::clicked, m_dialog.get(),
                         [this] { m_progress.m_cancel = true; });
        layout->addWidget(cancelButton);
    }
    m_dialog->setMinimumWidth(m_look->minimumWidth);
    refresh();
    m_dialog->show();
}

void ProgressJob::refresh() {
    if (!m_dialog)
        return;
    const qint64 items = m_itemsBefore + m_progress.m_items.load();
    const qint64 bytes = m_bytesBefore + m_progress.m_bytes.load();
    m_dialog->label->setText(m_look->text(items, bytes));
    if (m_dialog->bar->maximum() > 0)
        m_dialog->bar->setValue(int(std::min<qint64>(bytes / 1024, m_dialog->bar->maximum())));
}

} // namespace ui
