/*
 * Tests ui::ProgressJob, which runs callables that report item and byte counts through a Progress
 * and shows a dialog described by a Look while they run. Each test arms whenShowing or a one-shot
 * timer before calling job.run, because run returns only once the work has ended. The timer
 * inspects the dialog named testProgress and then releases the HeldWork or cancels it. This only
 * works if events are delivered while run waits, in both placements, including InPlace where the
 * work runs on the test's own thread. A dialog that never appears lets HeldWork time out after
 * kPatienceMs, and the test then fails on letGo or on its captured values.
 */
#include "gui_test_main.h"
#include "ui/progress_job.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;
using Placement = ui::ProgressJob::Placement;
using Progress = ui::ProgressJob::Progress;

namespace {

// The label shows whole MB by integer division: 5 * kMiB shows "5 MB" and 10 bytes shows "0 MB".
constexpr qint64 kMiB = 1024 * 1024;
// Bounds HeldWork's loop so that a dialog that never shows ends the test after 10 s instead of
// hanging it.
constexpr int kPatienceMs = 10000;

// objectName is how shownDialog finds the dialog. Without totalBytes the bar has no end. The
// cancel text and name are set only when cancellable, and the tests expect no button at all
// otherwise.
ui::ProgressJob::Look look(bool cancellable, std::optional<qint64> totalBytes = std::nullopt) {
    ui::ProgressJob::Look look;
    look.objectName = u"testProgress"_s;
    look.minimumWidth = 300;
    look.text = [](qint64 items, qint64 bytes) {
        return u"%1 items, %2 MB"_s.arg(items).arg(bytes / kMiB);
    };
    look.totalBytes = totalBytes;
    if (cancellable) {
        look.cancelText = u"取消"_s;
        look.cancelName = u"cancelTest"_s;
    }
    return look;
}

// Returns nullptr both when no top-level widget has the name and when the widget found is not a
// QDialog.
QDialog* shownDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == u"testProgress"_s)
            return qobject_cast<QDialog*>(widget);
    return nullptr;
}

// Work that tells the same progress again and again until it is let go (or
// cancelled), as a long copy would, and then gives back what it saw.
struct HeldWork {
    std::atomic_bool letGo = false;
    QThread* ranOn = nullptr;

    // Reports the same counts every 5 ms. It returns true only on cancel, so a timeout after
    // kPatienceMs looks the same as being let go.
    bool operator()(Progress& progress, qint64 items, qint64 bytes) {
        ranOn = QThread::currentThread();
        QElapsedTimer waited;
        waited.start();
        while (!letGo && !progress.cancelled() && waited.elapsed() < kPatienceMs) {
            progress.report(items, bytes);
            QThread::msleep(5);
        }
        return progress.cancelled();
    }
};

// Runs look at(dialog) once the dialog shows text, while the work runs.
void whenShowing(const QString& text, QObject* context, std::function<void(QDialog*)> at) {
    // Parenting to context deletes the timer with the test object if the text never shows.
    auto* poll = new QTimer(context);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, context, [poll, text, at = std::move(at)] {
        QDialog* dialog = shownDialog();
        // The callback fires only once all three hold: a dialog exists, it is visible, and its
        // label already renders the counts, e.g. "1 items, 0 MB" for 1 item and 10 bytes.
        if (!dialog || !dialog->isVisible() || dialog->findChild<QLabel*>()->text() != text)
            return;
        // Stopping first makes at run once. deleteLater is used because this code is inside the
        // timer's own timeout.
        poll->stop();
        poll->deleteLater();
        at(dialog);
    });
    poll->start();
}

} // namespace

class ProgressJobTest : public QObject {
    Q_OBJECT

private slots:
    // Shared by three tests through their _data slots. Placement is stored as an int and rebuilt
    // with Placement(placementValue).
    void placements_data();
    void workRunsUnderTheDialogAndGivesItsResult_data() { placements_data(); }
    void workRunsUnderTheDialogAndGivesItsResult();
    void runsOfOneJobCountOnUnderOneDialog();
    void failureComesBackAsTheWorkTellsIt();
    void cancelReachesTheWork_data();
    void cancelReachesTheWork();
    void withoutCancelTheDialogCannotBeDismissed_data() { placements_data(); }
    void withoutCancelTheDialogCannotBeDismissed();
    void withoutALookNoDialogIsShown_data() { placements_data(); }
    void withoutALookNoDialogIsShown();
};

void ProgressJobTest::placements_data() {
    QTest::addColumn<int>("placementValue");
    QTest::newRow("aside") << int(Placement::Aside);
    QTest::newRow("in place") << int(Placement::InPlace);
}

void ProgressJobTest::workRunsUnderTheDialogAndGivesItsResult() {
    QFETCH(int, placementValue);
    const auto placement = Placement(placementValue);
    QWidget owner;
    owner.show();
    HeldWork work;
    QString title;
    Qt::WindowModality modality = Qt::NonModal;
    bool activeModal = false;
    int barEnd = -1;
    int barValue = -1;
    // The dialog is read from inside the poll while it is up, and copied into locals, because it
    // is gone once the job is destroyed.
    whenShowing(u"3 items, 5 MB"_s, this, [&](QDialog* dialog) {
        title = dialog->windowTitle();
        modality = dialog->windowModality();
        activeModal = QApplication::activeModalWidget() == dialog;
        barEnd = dialog->findChild<QProgressBar*>()->maximum();
        barValue = dialog->findChild<QProgressBar*>()->value();
        work.letGo = true;
    });
    {
        // A 10 MiB total gives the bar an end. No dialog is expected yet at construction.
        ui::ProgressJob job(&owner, look(false, 10 * kMiB), placement);
        QVERIFY(!shownDialog()); // nothing before the first run
        const int result = job.run([&](Progress& progress) {
            const bool cancelled = work(progress, 3, 5 * kMiB);
            // 42 means the work was let go, and -1 would mean it was cancelled.
            return cancelled ? -1 : 42;
        });
        QCOMPARE(result, 42);
        QVERIFY(work.letGo);
        QCOMPARE(title, u"Quillmere"_s);
        QCOMPARE(modality, Qt::ApplicationModal);
        QVERIFY(activeModal);
        // The bar counts KiB: 10 * kMiB bytes gives a maximum of 10240, and 5 MiB gives a value of
        // 5120.
        QCOMPARE(barEnd, 10 * 1024); // in KiB
        QCOMPARE(barValue, 5 * 1024);
        // InPlace runs the work on the calling thread, and Aside runs it on another one.
        QCOMPARE(work.ranOn == QThread::currentThread(), placement == Placement::InPlace);
    }
    // Destroying the job removes the dialog and leaves no modal widget behind.
    QVERIFY(!shownDialog());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

// A backup's copies: each run starts its count afresh, the dialog adds them.
void ProgressJobTest::runsOfOneJobCountOnUnderOneDialog() {
    ui::ProgressJob job(nullptr, look(false));
    // The first run has already ended here, yet the dialog is still expected while the job lives.
    job.run([](Progress& progress) { progress.report(2, 1 * kMiB); });
    QDialog* first = shownDialog();
    QVERIFY(first);
    QCOMPARE(first->findChild<QLabel*>()->text(), u"2 items, 1 MB"_s);
    QCOMPARE(first->findChild<QProgressBar*>()->maximum(), 0); // busy, without an end

    HeldWork work;
    QDialog* during = nullptr;
    // The second run reports 3 items and 2 MB, and the label sums them with the first run's 2
    // items and 1 MB.
    whenShowing(u"5 items, 3 MB"_s, this, [&](QDialog* dialog) {
        during = dialog;
        work.letGo = true;
    });
    job.run([&](Progress& progress) { work(progress, 3, 2 * kMiB); });
    QVERIFY(work.letGo);
    // Both runs show in the very same dialog object.
    QCOMPARE(during, first);
    QCOMPARE(shownDialog(), first);
    QCOMPARE(first->findChild<QLabel*>()->text(), u"5 items, 3 MB"_s);
}

void ProgressJobTest::failureComesBackAsTheWorkTellsIt() {
    struct Outcome {
        bool ok;
        QString why;
    };
    ui::ProgressJob job(nullptr, look(true));
    // run hands back whatever the callable returns, here a struct, and failure alone does not
    // count as cancelling.
    const Outcome outcome = job.run([](Progress& progress) {
        progress.report(1, 10);
        return Outcome{false, u"disk full"_s};
    });
    QVERIFY(!outcome.ok);
    QCOMPARE(outcome.why, u"disk full"_s);
    QVERIFY(!job.cancelled());
}

// Six rows, each placement crossed with button, Escape and close, named like "aside, Escape".
void ProgressJobTest::cancelReachesTheWork_data() {
    QTest::addColumn<int>("placementValue");
    QTest::addColumn<QString>("how");
    for (const auto& [placement, where] :
         {std::pair{Placement::Aside, "aside"}, std::pair{Placement::InPlace, "in place"}})
        for (const QString& how : {u"button"_s, u"Escape"_s, u"close"_s})
            QTest::addRow("%s, %s", where, qPrintable(how)) << int(placement) << how;
}

void ProgressJobTest::cancelReachesTheWork() {
    QFETCH(int, placementValue);
    const auto placement = Placement(placementValue);
    QFETCH(QString, how);
    HeldWork work;
    QString buttonText;
    bool stillShown = false;
    whenShowing(u"1 items, 0 MB"_s, this, [&](QDialog* dialog) {
        auto* button = dialog->findChild<QPushButton*>(u"cancelTest"_s);
        // Captured to check that cancelText reached the button.
        buttonText = button ? button->text() : QString();
        if (how == u"button"_s && button)
            button->click();
        else if (how == u"Escape"_s)
            QTest::keyClick(dialog, Qt::Key_Escape);
        else if (how == u"close"_s)
            dialog->close();
        // The dialog stays until the work has stopped.
        stillShown = dialog->isVisible();
    });
    ui::ProgressJob job(nullptr, look(true), placement);
    // run returns HeldWork's own cancelled flag.
    const bool cancelled = job.run([&](Progress& progress) { return work(progress, 1, 10); });
    QCOMPARE(buttonText, u"取消"_s);
    QVERIFY(cancelled);
    QVERIFY(job.cancelled());
    // letGo was never set, so the work ended through cancel alone.
    QVERIFY(!work.letGo);
    QVERIFY(stillShown);
}

void ProgressJobTest::withoutCancelTheDialogCannotBeDismissed() {
    QFETCH(int, placementValue);
    const auto placement = Placement(placementValue);
    HeldWork work;
    bool hasButton = true;
    bool stillShown = false;
    whenShowing(u"1 items, 0 MB"_s, this, [&](QDialog* dialog) {
        hasButton = dialog->findChild<QPushButton*>() != nullptr;
        // Without a cancel option, both Escape and close are expected to leave the dialog visible.
        // letGo then ends the work normally.
        QTest::keyClick(dialog, Qt::Key_Escape);
        dialog->close();
        stillShown = dialog->isVisible();
        work.letGo = true;
    });
    ui::ProgressJob job(nullptr, look(false), placement);
    const bool cancelled = job.run([&](Progress& progress) { return work(progress, 1, 10); });
    QVERIFY(!hasButton);
    QVERIFY(stillShown);
    QVERIFY(!cancelled);
    // The dialog still stands after run, as long as the job does.
    QVERIFY(shownDialog()->isVisible());
}

void ProgressJobTest::withoutALookNoDialogIsShown() {
    QFETCH(int, placementValue);
    const auto placement = Placement(placementValue);
    HeldWork work;
    bool dialogMeanwhile = true;
    // With no text to wait for, the timer fires once after 10 ms and records whether any modal
    // widget or dialog is up.
    auto* poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, [&, poll] {
        poll->stop();
        poll->deleteLater();
        dialogMeanwhile = QApplication::activeModalWidget() != nullptr || shownDialog() != nullptr;
        work.letGo = true;
    });
    poll->start(10);
    // A nullopt Look means the work runs with no dialog, in either placement.
    ui::ProgressJob job(nullptr, std::nullopt, placement);
    const QString result = job.run([&](Progress& progress) {
        work(progress, 1, 1);
        return u"done"_s;
    });
    QCOMPARE(result, u"done"_s);
    QVERIFY(work.letGo);
    QVERIFY(!dialogMeanwhile);
    QVERIFY(!shownDialog());
    QCOMPARE(work.ranOn == QThread::currentThread(), placement == Placement::InPlace);
}

QUILLMERE_GUI_TEST_MAIN(ProgressJobTest)
#include "progress_job_test.moc"
