#include "gui_test_main.h"
#include "ui/engine_start.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray mapsOf(qint64 pid) {
    QFile maps(u"/proc/%1/maps"_s.arg(pid));
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
}

// The test environment turns the engine's sandbox off (the machines run as
// root); these are the ways a player's start can leave the engine unable to.
QProcessEnvironment environmentFor(const QString& hindrance) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (hindrance == u"root"_s) {
        environment.remove(u"QTWEBENGINE_DISABLE_SANDBOX"_s);
        environment.remove(u"QTWEBENGINE_CHROMIUM_FLAGS"_s);
    } else if (hindrance == u"helper"_s) {
        environment.insert(u"QTWEBENGINEPROCESS_PATH"_s, u"/nonexistent/QtWebEngineProcess"_s);
    }
    return environment;
}

void addHindranceRows() {
    QTest::addColumn<QString>("hindrance");
    QTest::addColumn<QString>("why");
    QTest::newRow("root, sandbox on")
        << u"root"_s << u"以管理员（root）身份运行时无法启动内置浏览器，资讯以文字显示。"_s;
    QTest::newRow("helper missing")
        << u"helper"_s << u"找不到内置浏览器的组件 QtWebEngineProcess，资讯以文字显示。"_s;
}

bool writeOptionIni(const QString& folder, const QString& showNew) {
    QFile ini(QDir(folder).filePath(u"option.ini"_s));
    return ini.open(QIODevice::WriteOnly) &&
           ini.write("[option]\r\nShowNew=" + showNew.toLatin1() + "\r\n") > 0;
}

// A process ended at the end of a test, whatever happened in it.
struct Ended {
    QProcess& process;
    ~Ended() {
        process.kill();
        process.waitForFinished(5000);
    }
};

} // namespace

// The browser engine in the process, seen from outside in the libraries the
// process maps: nothing of it before a web view is made.
class EngineLoadingTest : public QObject {
    Q_OBJECT

private slots:
    void programLoadsTheEngineOnlyForTheNews_data();
    void programLoadsTheEngineOnlyForTheNews();
    void windowIsDrawnBeforeTheEngineLoads();
    void refreshLoadsTheEngineWhenTheNewsWasSkipped();
    void programWithoutItsEngineKeepsRunning_data() { addHindranceRows(); }
    void programWithoutItsEngineKeepsRunning();
    void engineThatCannotStartLeavesTheNewsAsText_data() { addHindranceRows(); }
    void engineThatCannotStartLeavesTheNewsAsText();
};

void EngineLoadingTest::programLoadsTheEngineOnlyForTheNews_data() {
    QTest::addColumn<QString>("showNew");
    QTest::addColumn<bool>("engine");
    QTest::newRow("news skipped at start-up") << u"1"_s << false;
    QTest::newRow("news read at start-up") << u"0"_s << true;
}

// The real executable, in a program folder of its own with the module beside
// it, as users have it.
void EngineLoadingTest::programLoadsTheEngineOnlyForTheNews() {
    QFETCH(QString, showNew);
    QFETCH(bool, engine);
    QTemporaryDir folder;
    const QString program = folder.filePath(u"quillmere"_s);
    const QString module = QString::fromUtf8(QUILLMERE_WEBVIEWS_PATH);
    QVERIFY(QFile::copy(QString::fromUtf8(QUILLMERE_PROGRAM_PATH), program));
    QVERIFY(QFile::copy(module, folder.filePath(QFileInfo(module).fileName())));
    QVERIFY(writeOptionIni(folder.path(), showNew));

    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setWorkingDirectory(folder.path());
    process.start(program, {});
    QVERIFY(process.waitForStarted());
    Ended ending{process};
    const auto mapped = [&](const QByteArray& name) {
        return mapsOf(process.processId()).contains(name);
    };
    QVERIFY(QTest::qWaitFor([&] { return mapped("libQt6Widgets"); }, 10000));

    if (engine) {
        // Found beside the executable, once the window is up.
        QTRY_VERIFY_WITH_TIMEOUT(mapped("libQt6WebEngineCore"), 30000);
        QVERIFY(mapped(QFileInfo(module).fileName().toLatin1()));
        return;
    }
    // The start-up reads come 100 ms after the window; long done by now.
    QTest::qWait(3000);
    QCOMPARE(process.state(), QProcess::Running);
    QVERIFY(!mapped("libQt6WebEngine"));
    QVERIFY(!mapped(QFileInfo(module).fileName().toLatin1()));
}

namespace {

// What the probe told, by key.
QHash<QString, QString>
runProbe(const QString& showNew,
         const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QTemporaryDir folder;
    if (!writeOptionIni(folder.path(), showNew))
        return {};
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QString::fromUtf8(ENGINE_PROBE_PATH), {folder.path()});
    if (!probe.waitForFinished(60000) || probe.exitCode() != 0) {
        probe.kill();
        probe.waitForFinished();
        return {{u"exit"_s, QString::number(probe.exitCode())}};
    }
    QHash<QString, QString> told;
    for (const QString& line : QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n'))
        if (const qsizetype blank = line.indexOf(u' '); blank > 0)
            told.insert(line.left(blank), line.mid(blank + 1));
    return told;
}

} // namespace

void EngineLoadingTest::windowIsDrawnBeforeTheEngineLoads() {
    const QHash<QString, QString> told = runProbe(u"0"_s);
    QCOMPARE(told.value(u"drawn"_s), u"no"_s);
    QCOMPARE(told.value(u"started"_s), u"yes"_s);
    QCOMPARE(told.value(u"view"_s), u"yes"_s);
}

void EngineLoadingTest::refreshLoadsTheEngineWhenTheNewsWasSkipped() {
    const QHash<QString, QString> told = runProbe(u"1"_s);
    QCOMPARE(told.value(u"drawn"_s), u"no"_s);
    QCOMPARE(told.value(u"started"_s), u"no"_s);
    QCOMPARE(told.value(u"view"_s), u"no"_s);
    QCOMPARE(told.value(u"refreshed"_s), u"yes"_s);
    QCOMPARE(told.value(u"refreshedView"_s), u"yes"_s);
    QCOMPARE(told.value(u"news"_s), u"<p>本周资讯</p>"_s);
}

// Started where the engine cannot start, the program would end at the news
// view; it stays, and never loads the engine.
void EngineLoadingTest::programWithoutItsEngineKeepsRunning() {
    QFETCH(QString, hindrance);
    if (hindrance == u"root"_s && !webviews::runsAsRoot())
        QSKIP("runs as root only where the tests run as root");
    QTemporaryDir folder;
    const QString program = folder.filePath(u"quillmere"_s);
    const QString module = QString::fromUtf8(QUILLMERE_WEBVIEWS_PATH);
    QVERIFY(QFile::copy(QString::fromUtf8(QUILLMERE_PROGRAM_PATH), program));
    QVERIFY(QFile::copy(module, folder.filePath(QFileInfo(module).fileName())));
    QVERIFY(writeOptionIni(folder.path(), u"0"_s));

    QProcess process;
    process.setProcessEnvironment(environmentFor(hindrance));
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setWorkingDirectory(folder.path());
    process.start(program, {});
    QVERIFY(process.waitForStarted());
    Ended ending{process};
    QVERIFY(QTest::qWaitFor([&] { return mapsOf(process.processId()).contains("libQt6Widgets"); },
                            10000));
    // Long enough for the engine to load and start, had it been tried.
    QTest::qWait(5000);
    QCOMPARE(process.state(), QProcess::Running);
    QVERIFY(!mapsOf(process.processId()).contains("libQt6WebEngine"));
}

void EngineLoadingTest::engineThatCannotStartLeavesTheNewsAsText() {
    QFETCH(QString, hindrance);
    QFETCH(QString, why);
    if (hindrance == u"root"_s && !webviews::runsAsRoot())
        QSKIP("runs as root only where the tests run as root");
    const QHash<QString, QString> told = runProbe(u"0"_s, environmentFor(hindrance));
    QCOMPARE(told.value(u"exit"_s), QString());
    QCOMPARE(told.value(u"started"_s), u"no"_s);
    QCOMPARE(told.value(u"view"_s), u"no"_s);
    QCOMPARE(told.value(u"note"_s), why);
    QCOMPARE(told.value(u"textView"_s), u"本周资讯"_s);
}

QUILLMERE_GUI_TEST_MAIN(EngineLoadingTest)
#include "engine_loading_test.moc"
