/*
 * Tests the check that decides, before the browser engine is tried, whether it can start, and
 * which line of text explains why it cannot. The table rows pair the root, sandbox-off and
 * helper-present flags with the expected reason. The sandbox tests build a QProcessEnvironment
 * from scratch, so the real process environment plays no part. The helper test shows that a path
 * named by QTWEBENGINEPROCESS_PATH is the only place searched, and that it counts as found only
 * once a file exists there.
 */
#include "ui/engine_start.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Whether the browser engine can start, decided before it is tried: where it
// cannot, trying ends the process.
class EngineStartTest : public QObject {
    Q_OBJECT

private slots:
    void decision_data();
    void decision();
    void sandboxAsTheEngineReadsIt_data();
    void sandboxAsTheEngineReadsIt();
    void helperNamedByTheEnvironmentIsTheOnlyPlace();
};

void EngineStartTest::decision_data() {
    QTest::addColumn<bool>("root");
    QTest::addColumn<bool>("sandboxOff");
    QTest::addColumn<bool>("helper");
    QTest::addColumn<QString>("why");
    const QString rootLine = u"以管理员（root）身份运行时无法启动内置浏览器，资讯以文字显示。"_s;
    const QString helperLine = u"找不到内置浏览器的组件 QtWebEngineProcess，资讯以文字显示。"_s;
    // A null QString means the engine can start; any other string is the line shown in place of
    // the browser.
    QTest::newRow("user") << false << false << true << QString();
    QTest::newRow("root, sandbox on") << true << false << true << rootLine;
    // Root alone does not block the engine: with the sandbox switched off, the root row gives no
    // reason.
    QTest::newRow("root, sandbox off") << true << true << true << QString();
    QTest::newRow("user, helper missing") << false << false << false << helperLine;
    // Root with the sandbox off passes the root rule, so the missing helper alone decides this
    // row's reason.
    QTest::newRow("root, sandbox off, helper missing") << true << true << false << helperLine;
}

void EngineStartTest::decision() {
    QFETCH(bool, root);
    QFETCH(bool, sandboxOff);
    QFETCH(bool, helper);
    QFETCH(QString, why);
    // The three flags go into the aggregate in column order: root, sandboxOff, helper.
    QCOMPARE(webviews::engineCannotStart({root, sandboxOff, helper}), why);
}

void EngineStartTest::sandboxAsTheEngineReadsIt_data() {
    QTest::addColumn<QString>("disable");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<bool>("off");
    // A null string: the variable is not set.
    QTest::newRow("nothing set") << QString() << QString() << false;
    QTest::newRow("disabled") << u"1"_s << QString() << true;
    // Set but empty still counts as off, unlike the null row above, so being set, not its value,
    // switches the sandbox off.
    QTest::newRow("set to nothing") << u""_s << QString() << true;
    // The two spaces between the flags check that an empty piece between separators does not hide
    // --no-sandbox.
    QTest::newRow("flag among others") << QString() << u"--disable-gpu  --no-sandbox"_s << true;
    // A flag must match whole: this one contains "sandbox" but is not --no-sandbox.
    QTest::newRow("only the GPU's sandbox") << QString() << u"--disable-gpu-sandbox"_s << false;
    QTest::newRow("other flags") << QString() << u"--disable-gpu"_s << false;
}

void EngineStartTest::sandboxAsTheEngineReadsIt() {
    QFETCH(QString, disable);
    QFETCH(QString, flags);
    QFETCH(bool, off);
    QProcessEnvironment environment;
    // isNull, not isEmpty, so the "set to nothing" row still inserts a variable with an empty
    // value.
    if (!disable.isNull())
        environment.insert(u"QTWEBENGINE_DISABLE_SANDBOX"_s, disable);
    if (!flags.isNull())
        environment.insert(u"QTWEBENGINE_CHROMIUM_FLAGS"_s, flags);
    QCOMPARE(webviews::sandboxSwitchedOff(environment), off);
}

void EngineStartTest::helperNamedByTheEnvironmentIsTheOnlyPlace() {
    // The folder starts empty, so the named helper does not exist until the file is written below.
    QTemporaryDir folder;
    const QString named = folder.filePath(webviews::helperFileName());
    QProcessEnvironment environment;
    environment.insert(u"QTWEBENGINEPROCESS_PATH"_s, named);
    // Qt's own place may well hold one; the engine does not look there then.
    QCOMPARE(webviews::helperPlaces(environment), QStringList{named});
    QVERIFY(!webviews::helperFound(environment));

    QFile helper(named);
    // An empty file is enough for helperFound to succeed.
    QVERIFY(helper.open(QIODevice::WriteOnly));
    helper.close();
    QVERIFY(webviews::helperFound(environment));
}

QTEST_MAIN(EngineStartTest)
#include "engine_start_test.moc"
