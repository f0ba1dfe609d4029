#include "gui_test_main.h"
#include "platform/text/codepage.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// Closing the real program while its reads wait for a page: the settings are
// written, the process ends at once with 0 and no continuation runs.
class MainWindowClosingTest : public QObject {
    Q_OBJECT

private slots:
    void closingWhileAPageIsOnItsWayEndsTheProgram() {
        QTemporaryDir folder;
        const QString marker = folder.filePath(u"handler-went-on"_s);
        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QString::fromUtf8(CLOSING_PROBE_PATH), {folder.path(), marker});
        QVERIFY(program.waitForStarted());
        QElapsedTimer clock;
        clock.start();
        // The page would only give up after its 20 s transfer timeout.
        QVERIFY(program.waitForFinished(15000));
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(!QFile::exists(marker));

        QFile settings(folder.filePath(u"option.ini"_s));
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QCOMPARE(settings.readAll(),
                 codepage::toCp936(
                     u"[option]\r\nServer=127.0.0.1\r\nGamePath=点击右侧按钮选择游戏安装目录"
                     u"\r\nShowNew=0\r\nLowerPriority=0\r\nOpengl=1\r\nWeb=0\r\n"_s));
    }
};

QUILLMERE_GUI_TEST_MAIN(MainWindowClosingTest)
#include "main_window_closing_test.moc"
