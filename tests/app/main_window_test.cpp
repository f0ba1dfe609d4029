/*
 * Tests the main window through the object names of its children. Each test builds a Harness,
 * which owns a temporary program folder, a FakeDesktopServices and one MainWindow made beside that
 * folder. The test then clicks and types into named controls and checks three things: what the
 * widgets show, what option.ini holds after the window closes, and which calls and questions the
 * fake services recorded. Harness::open also makes the panels behind the news panel, while
 * openAsMade leaves them unmade so their later creation can be watched. DrawnBefore uses paint
 * events to show that the panels and the web view are made only after the window has been drawn.
 */
#include "app/main_window.h"
#include "app/release_history_window.h"
#include "built_web_views.h"
#include "config/community_links.h"
#include "demo_site.h"
#include "fake_desktop_services.h"
#include "fixture_page.h"
#include "game/game_installation.h"
#include "gui_test_main.h"
#include "journal/journal.h"
#include "loopback_http_server.h"
#include "platform/files/paths.h"
#include "platform/text/codepage.h"
#include "test_files.h"
#include "web_view_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The second field of every Harness BulletinSource. firstRunShowsTheDesignStates expects it as the
// only entry of Combo1, and firstClosingCreatesTheSixKeysInOrder expects it written back as
// Server=.
const QString kProbeHost = u"127.0.0.1"_s;
// What Text4 and the label at WebBrowser1 hold when ShowNew is 0, before any page has arrived.
const QString kNewsLoading = u"资讯读取中..."_s;
// What the same two places hold when ShowNew is 1 or 2, so any non-zero value skips the news at
// start-up.
const QString kNewsSkipped = u"你已勾选启动程序时不加载资讯，你可以使用刷新按钮来读取资讯"_s;
// The expected stacking right after open(), with the news panel Frame10 in front. The layout rows
// give every one of these panels the same rectangle.
const QStringList kPanelsFrontToBack = {u"Frame10"_s, u"Frame22"_s, u"Frame23"_s,
                                        u"Frame11"_s, u"Frame2"_s,  u"Frame9"_s,
                                        u"Frame7"_s,  u"Frame8"_s,  u"Frame18"_s};

// option.ini as the Windows profile functions write it, in code page 936.
QByteArray optionFile(const QStringList& lines) {
    // Every line ends in CRLF, the last one included. For example, {"ShowNew=1"} gives
    // "[option]\r\nShowNew=1\r\n", which is then turned into code page 936 bytes.
    return codepage::toCp936(u"[option]\r\n"_s + lines.join(u"\r\n"_s) + u"\r\n"_s);
}

// One main window on a program folder of its own. Closing it ends no test:
// the application's event loop, which it would end, is not running.
class Harness {
public:
    // The default QByteArray is null, so no file is written and the window sees a first run. An
    // empty but non-null array would still write an empty option.ini.
    explicit Harness(const QByteArray& optionIni = QByteArray()) {
        if (!optionIni.isNull())
            writeFile(u"option.ini"_s, optionIni);
    }

    // Where the window reads the bulletin page; set before it is opened.
    void setBulletinAddress(const QString& address) {
        // Only takes effect on the next open or openAsMade, because the BulletinSource is copied
        // into the window's constructor there.
        m_bulletin = BulletinSource{address, kProbeHost};
    }
    // The window with all its panels, as it is once it has been drawn.
    MainWindow& open() {
        // Calls createPanelsBehind directly, instead of waiting for the first paint, so tests that
        // never show the window still find every panel.
        openAsMade();
        m_window->createPanelsBehind();
        return *m_window;
    }
    // The window as its constructor leaves it: the panels behind the front
    // one are not made yet.
    MainWindow& openAsMade() {
        // The window is made here rather than in the Harness constructor. That way a test can
        // first write option.ini or other files into the folder, and set the bulletin address,
        // before the window reads them.
        m_window = std::make_unique<MainWindow>(services, m_bulletin, m_webViews,
                                                places::ProgramPlaces::beside(folder.path()));
        return *m_window;
    }
    // Dereferences m_window, so it is only valid after open or openAsMade.
    MainWindow& window() { return *m_window; }
    // Keeps the first ticks of Timer2 and Timer3 from reading the bulletin
    // page, so what the start-up sequence left can be looked at.
    void holdBulletinTicks() {
        // Both timers are made by the window's constructor and fire after 100 ms. Stopping them
        // right after open, while the event loop has not yet run, means neither tick ever reaches
        // the bulletin page.
        child<QTimer>(u"Timer2"_s)->stop();
        child<QTimer>(u"Timer3"_s)->stop();
    }

    // Warns and returns null instead of failing the test, so each caller decides through its own
    // QVERIFY or dereference. With no type given it looks for any QWidget.
    template <typename T = QWidget> T* child(const QString& name) {
        T* found = m_window->findChild<T*>(name);
        if (!found)
            qWarning("no child %s", qPrintable(name));
        // findChild searches the whole tree under the window, so names need only be unique among
        // its descendants.
        return found;
    }

    // QVERIFY inside a void function returns from writeFile on failure and marks the test failed.
    // The caller goes on running, and the result of write is not checked.
    void writeFile(const QString& name, const QByteArray& content) const {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // The "<missing>" marker lets a test compare the absence of the file with QCOMPARE, as
    // firstRunShowsTheDesignStates does.
    QByteArray optionIni() const {
        QFile file(folder.filePath(u"option.ini"_s));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // The panels as they lie on top of each other, the front one first.
    QStringList panelsFrontToBack() const {
        // Stacking follows the order of the window's children, with the last child on top. The
        // list is therefore walked from the back, and only names in kPanelsFrontToBack are kept.
        QStringList order;
        const QObjectList children = m_window->children();
        for (auto child = children.crbegin(); child != children.crend(); ++child)
            if (kPanelsFrontToBack.contains((*child)->objectName()))
                order << (*child)->objectName();
        return order;
    }

    // Turns each menu button's y back into design units by multiplying by 15, in the fixed order
    // Command27 to Command34. For example, y 32 gives 480.
    QList<int> menuTopsInTwips() {
        QList<int> tops;
        for (const QString& name : {u"Command27"_s, u"Command1"_s, u"Command2"_s, u"Command38"_s,
                                    u"Command4"_s, u"Command20"_s, u"Command3"_s, u"Command33"_s,
                                    u"Command35"_s, u"Command29"_s, u"Command34"_s})
            tops << child(name)->y() * 15;
        return tops;
    }

    QTemporaryDir folder;
    FakeDesktopServices services;

private:
    // Used whenever setBulletinAddress is not called before the window is opened.
    BulletinSource m_bulletin{u"http://127.0.0.1:1/bulletin.html"_s, kProbeHost};
    // The web views module is loaded from the built module folder by every window this Harness
    // opens.
    webviews::ModuleLoader m_webViews{builtWebViewsFolder()};
    // Null until open or openAsMade is called. window(), child() and panelsFrontToBack all
    // dereference it.
    std::unique_ptr<MainWindow> m_window;
};

// Whether a widget was drawn while something (a web view, a panel) did not
// exist yet.
class DrawnBefore : public QObject {
public:
    // exists is asked on every paint of the watched widget. drawn turns true if any paint came
    // while exists returned false, and it never goes back to false.
    DrawnBefore(QWidget* watched, std::function<bool()> exists)
        : m_exists(std::move(exists)) {
        watched->installEventFilter(this);
    }
    bool drawn = false;

protected:
    // Returning false lets the paint go on, so watching does not change what is drawn.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_exists())
            drawn = true;
        return false;
    }

private:
    std::function<bool()> m_exists;
};

// Check boxes are QAbstractButtons, so the rows for Check1 and Check2 compare their captions too.
// Any other widget gives "<no text>", so a row that expects text for it fails visibly.
QString textOf(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return line->text();
    return u"<no text>"_s;
}

} // namespace

// Each slot makes its own Harness, and with it a fresh temporary folder, so no settings or files
// carry over from one test to the next.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void windowHasItsFixedShape();
    void controlsStandWhereTheDesignPutsThem_data();
    void controlsStandWhereTheDesignPutsThem();
    void newsPanelIsInFrontAtStart();
    void panelsBehindComeOnceTheWindowIsDrawn();
    void menuButtonBeforeTheFirstDrawMakesThePanels();

    void firstRunShowsTheDesignStates();
    void firstClosingCreatesTheSixKeysInOrder();
    void showNewSkipsTheNewsAndIsWrittenBack_data();
    void showNewSkipsTheNewsAndIsWrittenBack();
    void newsViewComesOnceTheWindowIsDrawn_data();
    void newsViewComesOnceTheWindowIsDrawn();
    void checkDigitFromFile_data();
    void checkDigitFromFile();
    void emptyGamePathIsNotThePlaceholder();
    void closingWritesWhatTheControlsHoldAndKeepsTheReminderFlags();
    void chatToolButtonFollowsTheToolFile_data();
    void chatToolButtonFollowsTheToolFile();
    void timersTwoAndThreeTickOnce();

    void menuPagesByOneStep();
    void menuButtonsBringTheirPanelsToTheFront_data();
    void menuButtonsBringTheirPanelsToTheFront();
    void greyedBoxClickedGivesOnlyTickedOrClear();

    void lockedBoxesRefuseTyping_data();
    void lockedBoxesRefuseTyping();
    void linksOpenTheirAddresses_data();
    void linksOpenTheirAddresses();
    void releaseHistoryIsShownModally();
    void releaseHistoryText();

    void launchMinimizesTheWindowOnlyWithAFolder();
    void launchBacksTheSavesUpFirstWhenAsked();
    void anotherGameFolderReloadsTheListsInFront_data();
    void anotherGameFolderReloadsTheListsInFront();
    void downloadedModIsOfferedForInstall_data();
    void downloadedModIsOfferedForInstall();
    void anOperationCutOffEarlierIsFinishedOnceTheWindowIsUp();
};

// The minimum and maximum sizes are equal, so the window cannot be resized, and it offers a
// minimize button but no maximize button.
void MainWindowTest::windowHasItsFixedShape() {
    Harness harness;
    MainWindow& window = harness.open();
    QCOMPARE(window.objectName(), u"Form1"_s);
    QCOMPARE(window.windowTitle(), u"Quillmere"_s);
    QCOMPARE(window.minimumSize(), QSize(863, 543));
    QCOMPARE(window.maximumSize(), QSize(863, 543));
    QVERIFY(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!window.windowIcon().isNull());
}

// Each row's tag is the control's object name. The test slot looks the control up through
// QTest::currentDataTag.
void MainWindowTest::controlsStandWhereTheDesignPutsThem_data() {
    QTest::addColumn<QString>("parentName");
    // When the width is -1 only the position is compared, and the height of such rows is ignored.
    QTest::addColumn<QRect>("twipsPlace"); // width -1: sizes itself to its text
    QTest::addColumn<QString>("text");
    const auto row = [](const QString& name, const QString& parent, QRect place,
                        const QString& text = QString()) {
        QTest::newRow(qPrintable(name)) << parent << place << text;
    };
    // Regions of the window.
    row(u"Frame4"_s, u"Form1"_s, {0, -120, 12975, 615});
    row(u"Frame1"_s, u"Form1"_s, {0, 360, 2415, 6495});
    row(u"Frame3"_s, u"Form1"_s, {0, 6720, 12975, 975});
    row(u"Frame5"_s, u"Form1"_s, {0, 7560, 12975, 615});
    row(u"Text4"_s, u"Form1"_s, {0, 0, 1215, 975});
    // All nine panels share one rectangle, which is why their order, not their place, decides
    // which one is seen.
    for (const QString& panel : kPanelsFrontToBack)
        row(panel, u"Form1"_s, {2400, 360, 10575, 6495});
    // Top strip.
    row(u"Label3"_s, u"Frame4"_s, {0, 240, -1, 0}, u"公告："_s);
    row(u"Label2"_s, u"Frame4"_s, {480, 240, -1, 0}, u"公告获取中.."_s);
    // Menu column.
    row(u"Image1"_s, u"Frame1"_s, {0, 120, 2490, 900});
    row(u"Command36"_s, u"Frame1"_s, {0, 960, 2415, 375}, u"▲"_s);
    row(u"Frame21"_s, u"Frame1"_s, {0, 1320, 2415, 4815});
    row(u"Command37"_s, u"Frame1"_s, {0, 6120, 2415, 375}, u"▼"_s);
    row(u"Command27"_s, u"Frame21"_s, {0, 0, 2415, 495}, u"最 新 资 讯"_s);
    row(u"Command1"_s, u"Frame21"_s, {0, 480, 2415, 495}, u"M O D 下 载"_s);
    row(u"Command4"_s, u"Frame21"_s, {0, 1920, 2415, 495}, u"PAK文件拆封包"_s);
    row(u"Command33"_s, u"Frame21"_s, {0, 3360, 2415, 495}, u"坐标分享查询"_s);
    row(u"Command29"_s, u"Frame21"_s, {0, 4320, 2415, 495}, u"About && Thanks"_s);
    row(u"Command34"_s, u"Frame21"_s, {0, 4800, 2415, 495}, u"自定义按键修改"_s);
    // Bottom bar.
    row(u"Label1"_s, u"Frame3"_s, {120, 590, -1, 0}, u"服务器："_s);
    row(u"Combo1"_s, u"Frame3"_s, {960, 520, 1935, 300});
    row(u"Label7"_s, u"Frame3"_s, {3480, 285, -1, 0}, u"游戏路径："_s);
    row(u"Text1"_s, u"Frame3"_s, {4440, 240, 3135, 270}, game::kFolderPlaceholder);
    row(u"Command8"_s, u"Frame3"_s, {7680, 240, 615, 255}, u"..."_s);
    row(u"Check1"_s, u"Frame3"_s, {3480, 600, 2415, 180}, u"降低优先级保证系统运行"_s);
    row(u"Check2"_s, u"Frame3"_s, {6000, 600, 2655, 180}, u"使用OpenGL模式运行游戏"_s);
    row(u"Command6"_s, u"Frame3"_s, {8640, 300, 1335, 495}, u"打开游戏目录"_s);
    row(u"Command7"_s, u"Frame3"_s, {10080, 300, 1335, 495}, u"中文输入工具[!]"_s);
    row(u"Command5"_s, u"Frame3"_s, {11520, 300, 1335, 495}, u"启动游戏"_s);
    // Footer.
    row(u"Label4"_s, u"Frame5"_s, {120, 240, -1, 0},
        u"当前版本：　　　　　最新版本：版本获取中.."_s);
    row(u"Label30"_s, u"Frame5"_s, {1080, 240, -1, 0}, u"2.3.0.1"_s);
    row(u"Label31"_s, u"Frame5"_s, {4680, 240, -1, 0}, QString());
    row(u"Label8"_s, u"Frame5"_s, {7920, 240, -1, 0},
        u"综合交流QQ群："_s + community::kChatGroupNumber);
    row(u"Label5"_s, u"Frame5"_s, {10440, 240, -1, 0}, u"更新记录"_s);
    row(u"Label6"_s, u"Frame5"_s, {11640, 240, -1, 0}, u"Starbound贴吧"_s);
    // News panel.
    row(u"WebBrowser1"_s, u"Frame10"_s, {0, 120, 10575, 5895});
    row(u"Label45"_s, u"Frame10"_s, {120, 6120, -1, 0}, u"更多资讯请看Starbound官网"_s);
    row(u"Label48"_s, u"Frame10"_s, {3120, 6120, -1, 0}, u"请支持作者，购买正版游戏！"_s);
    row(u"Label44"_s, u"Frame10"_s, {5520, 6120, -1, 0}, u"Steam"_s);
    row(u"Command28"_s, u"Frame10"_s, {7080, 6120, 975, 255}, u"Refresh"_s);
    row(u"Check4"_s, u"Frame10"_s, {8280, 6120, 2295, 255}, u"下次启动时不读取资讯"_s);
    // The About panel.
    row(u"Image2"_s, u"Frame18"_s, {7680, 2880, 2415, 3015});
}

// Checks one control against one design row: its parent, its position, and its size and text where
// the row gives them.
void MainWindowTest::controlsStandWhereTheDesignPutsThem() {
    QFETCH(QString, parentName);
    QFETCH(QRect, twipsPlace);
    QFETCH(QString, text);
    Harness harness;
    harness.open();
    // The data tag is the object name, so a misspelt row tag shows up as a failed QVERIFY on the
    // next line.
    const QWidget* control = harness.child(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(control);
    QCOMPARE(control->parentWidget()->objectName(), parentName);
    // Integer division truncates. For Combo1, 520 / 15 = 34.67, which gives y 34.
    QCOMPARE(control->pos(), QPoint(twipsPlace.x() / 15, twipsPlace.y() / 15));
    if (twipsPlace.width() >= 0)
        QCOMPARE(control->size(), QSize(twipsPlace.width() / 15, twipsPlace.height() / 15));
    // Rows whose text is null skip this comparison.
    if (!text.isNull())
        QCOMPARE(textOf(control), text);
}

void MainWindowTest::newsPanelIsInFrontAtStart() {
    Harness harness;
    harness.open();
    // Right after open the stacking is exactly the design list, which also proves no menu action
    // has run.
    QCOMPARE(harness.panelsFrontToBack(), kPanelsFrontToBack);
    QVERIFY(!harness.child<QPushButton>(u"Command33"_s)->isEnabled());
    QVERIFY(!harness.child<QPushButton>(u"Command34"_s)->isEnabled());
}

// Watches the panels behind the news panel being made only after the first paint, not in the
// constructor.
void MainWindowTest::panelsBehindComeOnceTheWindowIsDrawn() {
    Harness harness;
    MainWindow& window = harness.openAsMade();
    harness.holdBulletinTicks();
    // The constructor leaves only the news panel and Frame2 among the panels, with Frame2 hidden
    // behind it.
    QCOMPARE(harness.panelsFrontToBack(), QStringList({u"Frame10"_s, u"Frame2"_s}));
    QVERIFY(window.findChild<QWidget*>(u"Frame2"_s)->isHidden());

    // The news panel is drawn while the panels behind it do not exist yet.
    DrawnBefore watch(harness.child(u"Frame10"_s),
                      [&window] { return window.findChild<QWidget*>(u"Frame7"_s); });

    // Showing the window starts the first paint, which is what leads the window to make the
    // missing panels.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // QTRY_COMPARE keeps the event loop running until all nine panels exist in design order, or
    // the default timeout passes.
    QTRY_COMPARE(harness.panelsFrontToBack(), kPanelsFrontToBack);
    // Proves Frame10 was painted at a moment when Frame7 did not yet exist.
    QVERIFY(watch.drawn);
    for (const QString& name : kPanelsFrontToBack) {
        const QWidget* panel = harness.child(name);
        QVERIFY2(panel->isVisible(), qPrintable(name));
        // 2400 / 15 = 160 and 360 / 15 = 24, the same place for every panel.
        QCOMPARE(panel->pos(), QPoint(2400 / 15, 360 / 15));
    }
}

// A menu click that arrives before any paint must not find its panel missing. The game folder is
// set because some panels only come to the front once one is chosen.
void MainWindowTest::menuButtonBeforeTheFirstDrawMakesThePanels() {
    Harness harness;
    harness.writeFile(
        u"option.ini"_s,
        optionFile({u"GamePath="_s + QDir::toNativeSeparators(harness.folder.path())}));
    harness.openAsMade();
    harness.holdBulletinTicks();
    harness.child<QPushButton>(u"Command2"_s)->click();
    QStringList expected = kPanelsFrontToBack;
    // The expected order is the design list with Frame7 moved to the front and the rest unchanged.
    expected.move(expected.indexOf(u"Frame7"_s), 0);
    QCOMPARE(harness.panelsFrontToBack(), expected);
    // A second request makes nothing twice.
    harness.window().createPanelsBehind();
    QCOMPARE(harness.window().findChildren<QWidget*>(u"Frame7"_s).size(), 1);
}

// With no option.ini, every control shows its design state.
void MainWindowTest::firstRunShowsTheDesignStates() {
    Harness harness;
    harness.open();
    harness.holdBulletinTicks();
    auto* server = harness.child<QComboBox>(u"Combo1"_s);
    QCOMPARE(server->currentText(), kProbeHost);
    QCOMPARE(server->count(), 1);
    QCOMPARE(server->itemText(0), kProbeHost);
    QCOMPARE(harness.child<QLineEdit>(u"Text1"_s)->text(), game::kFolderPlaceholder);
    QCOMPARE(harness.child<QCheckBox>(u"Check1"_s)->checkState(), Qt::Unchecked);
    // Check2 is ticked by design while the other boxes start clear.
    QCOMPARE(harness.child<QCheckBox>(u"Check2"_s)->checkState(), Qt::Checked);
    QCOMPARE(harness.child<QCheckBox>(u"Check3"_s)->checkState(), Qt::Unchecked);
    QCOMPARE(harness.child<QCheckBox>(u"Check4"_s)->checkState(), Qt::Unchecked);
    // The bulletin ticks were held, so the loading text stays in place.
    QCOMPARE(harness.child<QPlainTextEdit>(u"Text4"_s)->toPlainText(), kNewsLoading);
    // Before the window is shown the news view is not made: its place shows
    // the placeholder as plain text.
    QCOMPARE(harness.child<QLabel>(u"WebBrowser1"_s)->text(), kNewsLoading);
    // No QWebEngineView exists before the window is shown.
    QVERIFY(!harness.window().findChild<QWebEngineView*>());
    // Nothing is written before closing.
    QCOMPARE(harness.optionIni(), QByteArray("<missing>"));
}

// The first close creates option.ini with exactly six keys, in this order, each holding the design
// value of its control.
void MainWindowTest::firstClosingCreatesTheSixKeysInOrder() {
    Harness harness;
    QVERIFY(harness.open().close());
    QCOMPARE(harness.optionIni(),
             optionFile({u"Server=127.0.0.1"_s, u"GamePath="_s + game::kFolderPlaceholder,
                         u"ShowNew=0"_s, u"LowerPriority=0"_s, u"Opengl=1"_s, u"Web=0"_s}));
}

// The stored ShowNew digit maps straight to the three states of Check4.
void MainWindowTest::showNewSkipsTheNewsAndIsWrittenBack_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<Qt::CheckState>("state");
    QTest::addColumn<QString>("placeholder");
    QTest::newRow("0") << u"0"_s << Qt::Unchecked << kNewsLoading;
    QTest::newRow("1") << u"1"_s << Qt::Checked << kNewsSkipped;
    // The greyed state of value 2 still counts as skipping the news.
    QTest::newRow("2") << u"2"_s << Qt::PartiallyChecked << kNewsSkipped;
}

// The value is read, shown through Check4 and the placeholder text, and written back unchanged
// when the window closes.
void MainWindowTest::showNewSkipsTheNewsAndIsWrittenBack() {
    QFETCH(QString, stored);
    QFETCH(Qt::CheckState, state);
    QFETCH(QString, placeholder);
    Harness harness(optionFile({u"ShowNew="_s + stored}));
    harness.open();
    harness.holdBulletinTicks();
    QCOMPARE(harness.child<QCheckBox>(u"Check4"_s)->checkState(), state);
    QCOMPARE(harness.child<QPlainTextEdit>(u"Text4"_s)->toPlainText(), placeholder);
    QCOMPARE(harness.child<QLabel>(u"WebBrowser1"_s)->text(), placeholder);
    harness.window().close();
    // A key that is already in the file keeps its place, and missing keys are added after it. That
    // is why the written file starts with the same ShowNew line.
    QVERIFY(harness.optionIni().startsWith(optionFile({u"ShowNew="_s + stored})));
}

// The web view is made at start-up only when the news is to be read there.
void MainWindowTest::newsViewComesOnceTheWindowIsDrawn_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<bool>("viewAtStartUp");
    QTest::newRow("news read at start-up") << u"0"_s << kNewsLoading << true;
    QTest::newRow("news skipped") << u"1"_s << kNewsSkipped << false;
    QTest::newRow("news skipped, greyed") << u"2"_s << kNewsSkipped << false;
}

// Checks when the web view appears and where it goes relative to the label that holds its place.
void MainWindowTest::newsViewComesOnceTheWindowIsDrawn() {
    QFETCH(QString, stored);
    QFETCH(QString, placeholder);
    QFETCH(bool, viewAtStartUp);
    Harness harness(optionFile({u"ShowNew="_s + stored}));
    MainWindow& window = harness.open();
    harness.holdBulletinTicks();
    auto* standIn = harness.child<QLabel>(u"WebBrowser1"_s);
    // The label's geometry is recorded so the view can be checked to land on the same rectangle.
    const QRect place = standIn->geometry();
    DrawnBefore watch(standIn, [&window] { return window.findChild<QWebEngineView*>(); });
    QVERIFY(!window.findChild<QWebEngineView*>());

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (!viewAtStartUp) {
        // Waits 1.5 s, well past the 100 ms start-up ticks, to show that no view comes when the
        // news was skipped.
        QTest::qWait(1500);
        QVERIFY(!window.findChild<QWebEngineView*>());
        QCOMPARE(harness.child<QLabel>(u"WebBrowser1"_s)->text(), placeholder);
        QVERIFY(standIn->isVisible());
        return;
    }
    // The view comes after the placeholder was drawn, in its place, and
    // starts with the placeholder as its document; the stand-in then goes.
    QTRY_VERIFY_WITH_TIMEOUT(window.findChild<QWebEngineView*>(u"WebBrowser1"_s), 15000);
    QVERIFY(watch.drawn);
    auto* view = window.findChild<QWebEngineView*>(u"WebBrowser1"_s);
    QCOMPARE(view->parentWidget()->objectName(), u"Frame10"_s);
    // The view takes over the label's parent and rectangle.
    QCOMPARE(view->geometry(), place);
    // The view's first document is the placeholder text.
    QTRY_COMPARE_WITH_TIMEOUT(documentText(view), placeholder, 15000);
    // The label goes away only after the view shows the placeholder.
    QTRY_VERIFY_WITH_TIMEOUT(!window.findChild<QLabel*>(u"WebBrowser1"_s), 15000);
    // In the end exactly one widget is named WebBrowser1, and it is the view.
    QCOMPARE(window.findChildren<QWidget*>(u"WebBrowser1"_s), QList<QWidget*>{view});
}

// Opengl values that cannot be read as 0, 1 or 2 leave Check2 in its design state, and the written
// value follows what the box holds.
void MainWindowTest::checkDigitFromFile_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<Qt::CheckState>("state");
    QTest::addColumn<QString>("writtenBack");
    // The design state (ticked) stays when the value cannot be applied.
    QTest::newRow("empty") << QString() << Qt::Checked << u"1"_s;
    QTest::newRow("abc") << u"abc"_s << Qt::Checked << u"1"_s;
    QTest::newRow("7") << u"7"_s << Qt::Checked << u"1"_s;
    // Fractions are rounded: 0.4 gives 0, while 1.5 and 2.5 both give 2, so halves go to the even
    // digit.
    QTest::newRow("0.4") << u"0.4"_s << Qt::Unchecked << u"0"_s;
    QTest::newRow("1.5") << u"1.5"_s << Qt::PartiallyChecked << u"2"_s;
    QTest::newRow("2.5") << u"2.5"_s << Qt::PartiallyChecked << u"2"_s;
}

void MainWindowTest::checkDigitFromFile() {
    QFETCH(QString, stored);
    QFETCH(Qt::CheckState, state);
    QFETCH(QString, writtenBack);
    Harness harness(optionFile({u"Opengl="_s + stored}));
    harness.open();
    QCOMPARE(harness.child<QCheckBox>(u"Check2"_s)->checkState(), state);
    harness.window().close();
    // The CRLF on both sides makes the match the whole Opengl line, not a prefix or suffix of
    // another value.
    QVERIFY(harness.optionIni().contains(
        codepage::toCp936(u"\r\nOpengl="_s + writtenBack + u"\r\n"_s)));
}

// An empty GamePath is kept empty instead of being replaced by the folder placeholder.
void MainWindowTest::emptyGamePathIsNotThePlaceholder() {
    Harness harness(optionFile({u"GamePath="_s}));
    harness.open();
    QCOMPARE(harness.child<QLineEdit>(u"Text1"_s)->text(), QString());
    harness.child<QPushButton>(u"Command6"_s)->click();
    // With an empty path, opening the game folder hands the fake services just the directory
    // separator.
    QCOMPARE(harness.services.openedFolders, QStringList{QDir::separator()});
    harness.window().close();
    QVERIFY(harness.optionIni().startsWith(optionFile({u"GamePath="_s})));
}

// Keys unknown to the window, here TTF and NMR, keep their values and places. The six keys the
// window owns are written after them, in its own order.
void MainWindowTest::closingWritesWhatTheControlsHoldAndKeepsTheReminderFlags() {
    Harness harness(optionFile({u"TTF=1"_s, u"NMR=1"_s, u"Server=10.1.2.3"_s}));
    MainWindow& window = harness.open();
    QCOMPARE(harness.child<QComboBox>(u"Combo1"_s)->currentText(), u"10.1.2.3"_s);
    // The stored server becomes the only entry of Combo1.
    QCOMPARE(harness.child<QComboBox>(u"Combo1"_s)->count(), 1);
    // The folder dialog returns this path, and the question that follows is answered yes.
    harness.services.nextFolders.push_back(u"D:\\游戏\\Star bound"_s);
    harness.services.questionAnswers.push_back(true); // taken without a game in it
    harness.child<QPushButton>(u"Command8"_s)->click();
    // Each click flips its box from its loaded state: Check1 goes 0→1, Check2 1→0, Check3 0→1 as
    // Web, and Check4 0→1 as ShowNew.
    harness.child<QCheckBox>(u"Check1"_s)->click();
    harness.child<QCheckBox>(u"Check2"_s)->click();
    harness.child<QCheckBox>(u"Check3"_s)->click();
    harness.child<QCheckBox>(u"Check4"_s)->click();
    QVERIFY(window.close());
    QCOMPARE(harness.optionIni(), optionFile({u"TTF=1"_s, u"NMR=1"_s, u"Server=10.1.2.3"_s,
                                              u"GamePath=D:\\游戏\\Star bound"_s, u"ShowNew=1"_s,
                                              u"LowerPriority=1"_s, u"Opengl=0"_s, u"Web=1"_s}));
}

// The chat tool button depends on what lies at Lanternchat.exe in the program folder.
void MainWindowTest::chatToolButtonFollowsTheToolFile_data() {
    QTest::addColumn<QString>("entry"); // what lies at Lanternchat.exe
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("caption");
    QTest::newRow("absent") << QString() << false << u"中文输入工具[!]"_s;
    QTest::newRow("file") << u"file"_s << true << u"中文输入工具"_s;
    QTest::newRow("folder") << u"folder"_s << false << u"中文输入工具[!]"_s;
}

// The button is enabled, and loses its "[!]" mark, only when Lanternchat.exe is a regular file. A
// folder of that name counts the same as nothing.
void MainWindowTest::chatToolButtonFollowsTheToolFile() {
    QFETCH(QString, entry);
    QFETCH(bool, enabled);
    QFETCH(QString, caption);
    Harness harness;
    if (entry == u"file"_s)
        harness.writeFile(u"Lanternchat.exe"_s, "tool");
    if (entry == u"folder"_s)
        QVERIFY(QDir(harness.folder.path()).mkdir(u"Lanternchat.exe"_s));
    harness.open();
    auto* button = harness.child<QPushButton>(u"Command7"_s);
    QCOMPARE(button->isEnabled(), enabled);
    QCOMPARE(button->text(), caption);
    // The first call the window makes through the services is this existence check, on the path
    // joined inside the program folder.
    QCOMPARE(harness.services.calls.first(),
             u"FileExists "_s + files::join(harness.folder.path(), u"Lanternchat.exe"_s));
}

// Timer1 keeps ticking every 300 ms. Timer2 and Timer3 fire once after 100 ms and then stop.
void MainWindowTest::timersTwoAndThreeTickOnce() {
    Harness harness;
    harness.open();
    auto* ticker = harness.child<QTimer>(u"Timer1"_s);
    auto* announcement = harness.child<QTimer>(u"Timer2"_s);
    auto* version = harness.child<QTimer>(u"Timer3"_s);
    QVERIFY(ticker->isActive());
    QCOMPARE(ticker->interval(), 300);
    QVERIFY(announcement->isActive());
    QVERIFY(version->isActive());
    QCOMPARE(announcement->interval(), 100);
    QCOMPARE(version->interval(), 100);
    QTRY_VERIFY(!announcement->isActive() && !version->isActive());
    QVERIFY(ticker->isActive());
}

// The menu pages by exactly one step of 480 design units in either direction.
void MainWindowTest::menuPagesByOneStep() {
    Harness harness;
    harness.open();
    // Button tops in design units: 480 apart, starting at 0.
    const QList<int> start = {0, 480, 960, 1440, 1920, 2400, 2880, 3360, 3840, 4320, 4800};
    QList<int> paged;
    for (int top : start)
        paged << top - 480;
    auto* up = harness.child<QPushButton>(u"Command36"_s);
    auto* down = harness.child<QPushButton>(u"Command37"_s);

    // Paging up at the top changes nothing.
    QTest::mouseClick(up, Qt::LeftButton);
    QCOMPARE(harness.menuTopsInTwips(), start);
    QTest::mouseClick(down, Qt::LeftButton);
    QCOMPARE(harness.menuTopsInTwips(), paged);
    // A second page down does nothing more, so the column moves by at most one step.
    QTest::mouseClick(down, Qt::LeftButton);
    QCOMPARE(harness.menuTopsInTwips(), paged);
    // Command34 stays disabled even once it has been paged into view.
    QVERIFY(!harness.child<QPushButton>(u"Command34"_s)->isEnabled());
    QTest::mouseClick(up, Qt::LeftButton);
    QCOMPARE(harness.menuTopsInTwips(), start);
}

// Which panel each menu button brings to the front.
void MainWindowTest::menuButtonsBringTheirPanelsToTheFront_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("panel");
    QTest::newRow("Command1") << u"Command1"_s << u"Frame2"_s;
    QTest::newRow("Command2") << u"Command2"_s << u"Frame7"_s;
    QTest::newRow("Command38") << u"Command38"_s << u"Frame23"_s;
    QTest::newRow("Command4") << u"Command4"_s << u"Frame9"_s;
    QTest::newRow("Command20") << u"Command20"_s << u"Frame11"_s;
    QTest::newRow("Command3") << u"Command3"_s << u"Frame8"_s;
    QTest::newRow("Command35") << u"Command35"_s << u"Frame22"_s;
    QTest::newRow("Command29") << u"Command29"_s << u"Frame18"_s;
}

void MainWindowTest::menuButtonsBringTheirPanelsToTheFront() {
    QFETCH(QString, button);
    QFETCH(QString, panel);
    Harness harness;
    // Some panels come to the front only once a game folder is chosen.
    harness.writeFile(
        u"option.ini"_s,
        optionFile({u"GamePath="_s + QDir::toNativeSeparators(harness.folder.path())}));
    // The window is shown, so panels are brought forward the same way as on screen.
    harness.open().show();
    harness.holdBulletinTicks();
    QVERIFY(QTest::qWaitForWindowExposed(&harness.window()));
    QTest::mouseClick(harness.child(button), Qt::LeftButton);
    QCOMPARE(harness.panelsFrontToBack().first(), panel);
    // Command27 brings the news panel back to the front.
    QTest::mouseClick(harness.child(u"Command27"_s), Qt::LeftButton);
    QCOMPARE(harness.panelsFrontToBack().first(), u"Frame10"_s);
    // A panel keeps its content while another is in front.
    QCOMPARE(harness.child<QPlainTextEdit>(u"Text4"_s)->toPlainText(), kNewsLoading);
}

// LowerPriority=2 loads Check1 greyed. Clicks after that only swap between ticked and clear, and
// never come back to greyed.
void MainWindowTest::greyedBoxClickedGivesOnlyTickedOrClear() {
    Harness harness(optionFile({u"LowerPriority=2"_s}));
    harness.open();
    auto* box = harness.child<QCheckBox>(u"Check1"_s);
    QCOMPARE(box->checkState(), Qt::PartiallyChecked);
    QList<Qt::CheckState> states;
    for (int click = 0; click < 4; ++click) {
        box->click();
        states << box->checkState();
    }
    QCOMPARE(states,
             (QList<Qt::CheckState>{Qt::Checked, Qt::Unchecked, Qt::Checked, Qt::Unchecked}));
}

// The game path box and the server box refuse every way of typing text into them.
void MainWindowTest::lockedBoxesRefuseTyping_data() {
    QTest::addColumn<QString>("box");
    QTest::newRow("Text1") << u"Text1"_s;
    QTest::newRow("Combo1") << u"Combo1"_s;
}

void MainWindowTest::lockedBoxesRefuseTyping() {
    QFETCH(QString, box);
    // Both keys are set to "abc" so each box starts with known text.
    Harness harness(optionFile({u"GamePath=abc"_s, u"Server=abc"_s}));
    harness.open().show();
    QVERIFY(QTest::qWaitForWindowExposed(&harness.window()));
    QWidget* locked = harness.child(box);
    const auto text = [&] {
        if (auto* combo = qobject_cast<QComboBox*>(locked))
            return combo->currentText();
        return qobject_cast<QLineEdit*>(locked)->text();
    };
    locked->setFocus();
    // The caret is moved to the end so any typed character would be appended where it shows.
    QTest::keyClick(locked, Qt::Key_End);
    QTest::keyClicks(locked, u"xyz 1"_s);
    // A key event with key code 0 that carries only a character, the way a key with no Qt key code
    // types non-ASCII text.
    QKeyEvent chinese(QEvent::KeyPress, 0, Qt::NoModifier, u"中"_s);
    QCoreApplication::sendEvent(locked, &chinese);
    QTest::keyClick(locked, Qt::Key_Backspace);
    QTest::keyClick(locked, Qt::Key_Return);
    // Ctrl+V tries a paste from the clipboard.
    QTest::keyClick(locked, Qt::Key_V, Qt::ControlModifier);
    // An input method commit is a way to type that bypasses key events.
    QInputMethodEvent composed;
    composed.setCommitString(u"游戏"_s);
    QCoreApplication::sendEvent(locked, &composed);
    QCOMPARE(text(), u"abc"_s);
    // Keys that type nothing still work: the box is not read-only.
    QTest::keyClick(locked, Qt::Key_Home);
    // Home then Delete removes the first character, so "abc" becomes "bc". This shows the box is
    // editable, only closed to typing.
    QTest::keyClick(locked, Qt::Key_Delete);
    QCOMPARE(text(), u"bc"_s);
}

// Each link control and the address it must open through the fake services.
void MainWindowTest::linksOpenTheirAddresses_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<QString>("address");
    QTest::newRow("Label6") << u"Label6"_s << false << community::kChineseForum;
    QTest::newRow("Label45") << u"Label45"_s << false << community::kOfficialSite;
    QTest::newRow("Label44") << u"Label44"_s << false << community::kStorePage;
    QTest::newRow("Label56") << u"Label56"_s << false << community::kSourceCodeBoard;
    QTest::newRow("Image1") << u"Image1"_s << true << community::kOfficialSite;
    QTest::newRow("Image2") << u"Image2"_s << true << community::kCommunityWiki;
}

void MainWindowTest::linksOpenTheirAddresses() {
    QFETCH(QString, control);
    QFETCH(bool, doubleClick);
    QFETCH(QString, address);
    Harness harness;
    harness.open();
    QWidget* link = harness.child(control);
    // The two images open their address only on a double click. The single click before it must
    // open nothing.
    if (doubleClick) {
        QTest::mouseClick(link, Qt::LeftButton);
        QVERIFY(harness.services.openedAddresses.isEmpty());
        QTest::mouseDClick(link, Qt::LeftButton);
    } else {
        QTest::mouseClick(link, Qt::LeftButton);
    }
    QCOMPARE(harness.services.openedAddresses, QStringList{address});
    // Every address is also checked to use https.
    QVERIFY(address.startsWith(u"https://"_s));
}

// The history window runs its own modal loop, so the click below does not return until that window
// is closed. The checks are queued with singleShot(0) so they run inside that loop.
void MainWindowTest::releaseHistoryIsShownModally() {
    Harness harness;
    harness.open().show();
    QVERIFY(QTest::qWaitForWindowExposed(&harness.window()));
    QString seen;
    QTimer::singleShot(0, this, [&] {
        QWidget* shown = QApplication::activeModalWidget();
        QVERIFY(shown);
        QCOMPARE(shown->objectName(), u"Form3"_s);
        QCOMPARE(shown->windowTitle(), u"更新记录"_s);
        QCOMPARE(shown->size(), QSize(353, 209));
        QVERIFY(!shown->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!shown->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        auto* box = shown->findChild<QPlainTextEdit*>(u"Text1"_s);
        QVERIFY(box);
        QVERIFY(box->isReadOnly());
        QCOMPARE(box->geometry(), QRect(0, 0, 353, 209));
        // Typing and Return go to a read-only box, so the text stays as shown.
        QTest::keyClicks(box, u"typed"_s);
        QTest::keyClick(box, Qt::Key_Return);
        seen = box->toPlainText();
        shown->close();
    });
    QTest::mouseClick(harness.child(u"Label5"_s), Qt::LeftButton);
    QString expected = ReleaseHistoryWindow::releaseHistoryText();
    // QPlainTextEdit hands back line breaks as \n, so the CRLF text is changed to match before
    // comparing.
    expected.replace(u"\r\n"_s, u"\n"_s);
    QCOMPARE(seen, expected);
    // Created when shown, discarded when closed.
    QVERIFY(!harness.window().findChild<QWidget*>(u"Form3"_s));
}

// The history text is every line joined by CRLF, with a CRLF after the last one. Blank entries
// separate the versions.
void MainWindowTest::releaseHistoryText() {
    const QStringList lines = {
        u"V2.3.0.1 测试 试行 推广"_s,
        u"└PAK文件拆封包代码调整(兼容Win8系统)"_s,
        QString(),
        u"V2.3.0.0 测试 试行 推广"_s,
        u"├局部界面调整"_s,
        u"├增加本地档备份管理"_s,
        u"├增加常见问题解答"_s,
        u"├增加MOD制作"_s,
        u"├其他细节调整"_s,
        u"└其他代码优化"_s,
        QString(),
        u"V2.2.0.0 测试 试行 推广"_s,
        u"├增加最新资讯"_s,
        u"├增加PAK文件拆封包"_s,
        u"├增加关于和感谢"_s,
        u"├其他细节调整"_s,
        u"└其他代码优化"_s,
        QString(),
        u"V2.1.0.1 测试 试行 内部"_s,
        u"└增加可选使用内置浏览器"_s,
        QString(),
        u"V2.1.0.0 测试 试行 推广"_s,
        u"├重置(修正)版本号"_s,
        u"├增加MOD管理(启用、停用、删除MOD)"_s,
        u"└增加打开安装目录"_s,
        QString(),
        u"V2.0.0.0 测试 试行 推广"_s,
        u"├整体框架调整"_s,
        u"├删除测试服务器"_s,
        u"└增加MOD版本选择列表"_s,
        QString(),
        u"V1.2.0.2 测试 试行 内部"_s,
        u"└优化部分代码"_s,
        QString(),
        u"V1.2.0.1 测试 试行 推广"_s,
        u"├增加公告栏"_s,
        u"├增加降低游戏优先级设置"_s,
        u"└修改部分说明"_s,
        QString(),
        u"V1.2.0.0 测试 试行 推广"_s,
        u"├优化程序代码"_s,
        u"├调整启动游戏和保存设置"_s,
        u"├集成中文输入工具"_s,
        u"├修改部分说明"_s,
        u"└预留未来版本功能按钮"_s,
        QString(),
        u"V1.1.0.0 测试 试行 推广"_s,
        u"├增加设置界面"_s,
        u"│├增加服务器选择功能"_s,
        u"│└增加游戏路径选择功能"_s,
        u"├增加MOD多版本下载（仅限测试服务器）"_s,
        u"├增加一键下载安装功能（仅限测试服务器）"_s,
        u"├增加下载进度显示功能（仅限测试服务器）"_s,
        u"├增加更新记录界面"_s,
        u"├增加游戏启动功能"_s,
        u"└增加贴吧链接"_s,
        QString(),
        u"V1.0.0.0 初版 测试 试行"_s,
        u"└提供MOD下载服务（外链网盘）"_s,
    };
    QCOMPARE(ReleaseHistoryWindow::releaseHistoryText(), lines.join(u"\r\n"_s) + u"\r\n"_s);
}

// Launch refuses without a game folder. With one it starts the game exactly once and minimizes the
// window.
void MainWindowTest::launchMinimizesTheWindowOnlyWithAFolder() {
    Harness harness;
    MainWindow& window = harness.open();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* launch = harness.child<QPushButton>(u"Command5"_s);
    QTest::mouseClick(launch, Qt::LeftButton);
    // The message goes through the fake services, and the window stays as it was.
    QCOMPARE(harness.services.messageTexts(), QStringList{game::kChooseFolderFirst});
    QVERIFY(!window.isMinimized());

    const QString gameFolder = harness.folder.filePath(u"Star bound"_s);
    // The executable is placed where gameExecutablePath points for this folder, and the start is
    // later expected at that same path.
    QVERIFY(testfiles::write(game::gameExecutablePath(gameFolder, true), "game"));
    harness.services.nextFolders.push_back(gameFolder);
    harness.services.questionAnswers.push_back(true); // taken without a game in it
    QTest::mouseClick(harness.child(u"Command8"_s), Qt::LeftButton);
    QCOMPARE(window.gameFolder(), gameFolder);
    QTest::mouseClick(launch, Qt::LeftButton);
    // The window minimizes after the start, so the check waits for it.
    QTRY_VERIFY(window.isMinimized());
    QCOMPARE(harness.services.startedPrograms.size(), 1);
    QCOMPARE(harness.services.startedPrograms[0].program,
             game::gameExecutablePath(gameFolder, true));
}

// The box of the backup panel reaches the launch of the bottom bar through
// option.ini: ticked, the saves are in an automatic entry before the game
// starts.
void MainWindowTest::launchBacksTheSavesUpFirstWhenAsked() {
    // Only the game executable and one save file are created, so the backup has exactly one file
    // to copy.
    Harness harness;
    MainWindow& window = harness.open();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QDir game(harness.folder.filePath(u"game"_s));
    QVERIFY(testfiles::write(game.filePath(u"win32/starbound_opengl.exe"_s), "game"));
    QVERIFY(testfiles::write(game.filePath(u"player/a1b2.player"_s), "hero"));
    harness.services.nextFolders.push_back(game.path());
    QTest::mouseClick(harness.child(u"Command8"_s), Qt::LeftButton);
    auto* autoBackup = harness.child<QCheckBox>(u"Check25"_s);
    // The click lands 6 pixels in from the left edge and halfway down, where the box's indicator
    // is, instead of in the centre of its caption.
    QTest::mouseClick(autoBackup, Qt::LeftButton, {}, QPoint(6, autoBackup->height() / 2));
    QVERIFY(autoBackup->isChecked());

    QTest::mouseClick(harness.child(u"Command5"_s), Qt::LeftButton);
    QTRY_VERIFY(window.isMinimized());
    QCOMPARE(harness.services.startedPrograms.size(), 1);
    // Automatic entries are folders under Backup whose names start with the prefix matched here.
    // Exactly one is expected.
    const QStringList entries =
        QDir(game.filePath(u"Backup"_s)).entryList({u"自动_*"_s}, QDir::Dirs);
    QCOMPARE(entries.size(), 1);
    QCOMPARE(
        testfiles::read(game.filePath(u"Backup/"_s + entries.first() + u"/player/a1b2.player"_s)),
        "hero");
    // The copy came before the start.
    const QStringList calls = harness.services.calls;
    // Finds the first CopyTree call and the first RunProgram call in the order the fake services
    // recorded them.
    const auto copied = std::find_if(calls.begin(), calls.end(), [](const QString& call) {
        return call.startsWith(u"CopyTree"_s);
    });
    const auto started = std::find_if(calls.begin(), calls.end(), [](const QString& call) {
        return call.startsWith(u"RunProgram"_s);
    });
    QVERIFY(copied != calls.end());
    // The copy must come earlier in the log than the start. The earlier size check makes sure the
    // start is there at all.
    QVERIFY(copied < started);
}

// For each list: the menu button that shows it, and the action whose effect on the second folder
// is checked. testfiles::read gives "<missing>" once the MOD has been deleted.
void MainWindowTest::anotherGameFolderReloadsTheListsInFront_data() {
    QTest::addColumn<QString>("menuButton");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QByteArray>("secondAlphaAfter");
    QTest::newRow("MOD manager, delete")
        << u"Command2"_s << u"List4"_s << u"Command19"_s << QByteArray("<missing>");
    QTest::newRow("backups, restore")
        << u"Command20"_s << u"List6"_s << u"Command31"_s << QByteArray("backup of second");
}

// Two game folders hold a MOD and a backup entry of the same names, which
// come first in their lists and so are selected.
void MainWindowTest::anotherGameFolderReloadsTheListsInFront() {
    QFETCH(QString, menuButton);
    QFETCH(QString, list);
    QFETCH(QString, action);
    QFETCH(QByteArray, secondAlphaAfter);
    Harness harness;
    // A native path inside the temporary folder. A relative path left empty gives the game folder
    // itself with a trailing separator.
    const auto gamePath = [&harness](const QString& game, const QString& relative = QString()) {
        return QDir::toNativeSeparators(harness.folder.filePath(game + u'/' + relative));
    };
    // Each folder holds the MOD Alpha with its own contents, a Zeta MOD and a backup named after
    // the game, a manual backup of Alpha and the game executable.
    for (const QString& game : {u"first"_s, u"second"_s}) {
        QVERIFY(testfiles::write(gamePath(game, u"mods/Alpha/alpha.modinfo"_s), game.toUtf8()));
        QVERIFY(QDir().mkpath(gamePath(game, u"mods/Zeta-"_s + game)));
        QVERIFY(testfiles::write(gamePath(game, u"Backup/manual/mods/Alpha/alpha.modinfo"_s),
                                 "backup of " + game.toUtf8()));
        QVERIFY(QDir().mkpath(gamePath(game, u"Backup/Zeta-"_s + game)));
        QVERIFY(testfiles::write(gamePath(game, u"win32/starbound_opengl.exe"_s), "game"));
    }
    const QString first = QDir::toNativeSeparators(harness.folder.filePath(u"first"_s));
    const QString second = QDir::toNativeSeparators(harness.folder.filePath(u"second"_s));
    harness.writeFile(u"option.ini"_s, optionFile({u"GamePath="_s + first}));
    harness.open().show();
    harness.holdBulletinTicks();
    QVERIFY(QTest::qWaitForWindowExposed(&harness.window()));
    // Formats a list as "name, name | selected: name" so both its content and its selection are
    // compared in one go.
    const auto shown = [&harness, &list] {
        QStringList names;
        const auto* entries = harness.child<QListWidget>(list);
        for (int row = 0; row < entries->count(); ++row)
            names << entries->item(row)->text();
        const QList<QListWidgetItem*> selected = entries->selectedItems();
        return names.join(u", "_s) + u" | selected: "_s +
               (selected.isEmpty() ? QString() : selected.first()->text());
    };

    QTest::mouseClick(harness.child(menuButton), Qt::LeftButton);
    // The MOD list starts with Alpha and the backup list with manual. Each is sorted before the
    // Zeta entry and selected on opening.
    const QString firstEntry = list == u"List4"_s ? u"Alpha"_s : u"manual"_s;
    QCOMPARE(shown(), firstEntry + u", Zeta-first | selected: "_s + firstEntry);

    // Choosing the second folder through Command8 must reload the list in front, keep its panel in
    // front and select its first entry again.
    harness.services.nextFolders.push_back(second);
    QTest::mouseClick(harness.child(u"Command8"_s), Qt::LeftButton);
    QCOMPARE(harness.window().gameFolder(), second);
    QCOMPARE(harness.panelsFrontToBack().first(), list == u"List4"_s ? u"Frame7"_s : u"Frame11"_s);
    QCOMPARE(shown(), firstEntry + u", Zeta-second | selected: "_s + firstEntry);

    // The action reaches the entry that was listed, in the folder it came from.
    QTest::mouseClick(harness.child(action), Qt::LeftButton);
    QCOMPARE(testfiles::read(gamePath(u"second"_s, u"mods/Alpha/alpha.modinfo"_s)),
             secondAlphaAfter);
    QCOMPARE(testfiles::read(gamePath(u"first"_s, u"mods/Alpha/alpha.modinfo"_s)),
             QByteArray("first"));
    // Neither action may report anything to the player.
    QCOMPARE(harness.services.messageTexts(), QStringList());
}

// Whether the player accepts the install offer after the download.
void MainWindowTest::downloadedModIsOfferedForInstall_data() {
    QTest::addColumn<bool>("install");
    QTest::newRow("yes installs") << true;
    QTest::newRow("no keeps only the download") << false;
}

// The way a player takes from the catalogue to the game: the built-in
// browser opens the MOD's download page on the demo server, the zip it links
// to is saved, and the MOD manager offers to install it into today's game.
void MainWindowTest::downloadedModIsOfferedForInstall() {
    QFETCH(bool, install);
    LoopbackHttpServer server;
    QVERIFY(server.listen());
    const QString page =
        fixture::bulletinPageText().replace(u"http://127.0.0.1:18936"_s, server.url(QString()));
    server.serve(u"/bulletin.html"_s, fixture::asServedPage(page));
    // Every address the page links to is served, including the download page and its zip.
    demosite::serveLinkedAddresses(server, page);

    Harness harness;
    harness.setBulletinAddress(server.url(u"/bulletin.html"_s));
    const QString game = harness.folder.filePath(u"游戏"_s);
    // The game layout with linux/starbound and an sbinit.config whose asset folders include
    // ../mods/, where the MOD is to go.
    QVERIFY(testfiles::write(game + u"/linux/starbound"_s, "game"));
    QVERIFY(testfiles::write(game + u"/linux/sbinit.config"_s,
                             R"({"assetDirectories": ["../assets/", "../mods/"],
                                 "storageDirectory": "../storage/"})"));
    QVERIFY(QDir().mkpath(game + u"/mods"_s));
    harness.writeFile(u"option.ini"_s,
                      optionFile({u"GamePath="_s + QDir::toNativeSeparators(game)}));
    const QString saved =
        QDir::toNativeSeparators(harness.folder.filePath(u"下载/cinder-rail-carts-1.0.zip"_s));
    QVERIFY(QDir().mkpath(QFileInfo(saved).path()));
    // The save dialog returns this path for the download.
    harness.services.nextSaveFiles.push_back(saved);
    // The first answer is for the install offer. The second confirms the list of MODs found in the
    // zip, and is only asked when the first was yes.
    harness.services.questionAnswers = {install, true};
    harness.open().show();
    harness.holdBulletinTicks();
    QVERIFY(QTest::qWaitForWindowExposed(&harness.window()));

    QTest::mouseClick(harness.child(u"Command1"_s), Qt::LeftButton);
    // Check3 is the box written as Web=. Ticked, the download link opens in Form2 with the
    // in-program view.
    harness.child<QCheckBox>(u"Check3"_s)->setCheckState(Qt::Checked);
    for (const auto& [list, entry] :
         {std::pair{u"List1"_s, u"Cinder Rail Carts"_s}, std::pair{u"List2"_s, u"1.0"_s}}) {
        auto* entries = harness.child<QListWidget>(list);
        QTRY_VERIFY(!entries->findItems(entry, Qt::MatchExactly).isEmpty());
        QListWidgetItem* item = entries->findItems(entry, Qt::MatchExactly).first();
        // Clicks go to the list's viewport, at the centre of the item's rectangle, so the
        // selection changes as a real click would change it.
        QTest::mouseClick(entries->viewport(), Qt::LeftButton, {},
                          entries->visualItemRect(item).center());
    }
    // The version's links are there once its page has been read.
    QTRY_VERIFY(harness.child(u"Command10"_s)->isEnabled());
    QTest::mouseClick(harness.child(u"Command10"_s), Qt::LeftButton);
    // Form2 shows at once; its view comes once the engine has started.
    QWebEngineView* view = nullptr;
    const auto findView = [&view] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == u"Form2"_s)
                view = window->findChild<QWebEngineView*>(u"WebBrowser1"_s);
        return view != nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(findView(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(documentText(view).contains(u"下载 cinder-rail-carts-1.0.zip"_s),
                             15000);
    // Clicks the first link on the page from inside the view, which starts the zip download.
    view->page()->runJavaScript(u"document.querySelector('a').click()"_s);

    // Two questions when the install is accepted, one when it is declined.
    QTRY_COMPARE_WITH_TIMEOUT(harness.services.questions.size(), install ? 2 : 1, 15000);
    // The offer takes the place of the browser's own "finished" message.
    QCOMPARE(harness.services.questions.first(), u"下载完成，是否安装到游戏？\n"_s + saved);
    QCOMPARE(testfiles::read(saved), demosite::modArchive());
    const QStringList modsAfter =
        QDir(game + u"/mods"_s).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (!install) {
        QCOMPARE(modsAfter, QStringList());
        QCOMPARE(harness.services.messageTexts(), QStringList());
        return;
    }
    QCOMPARE(harness.services.questions.last(),
             u"将从「cinder-rail-carts-1.0.zip」安装以下MOD：\n"
             u"· CinderRailCarts（Cinder Rail Carts，版本1.0）\n\n是否安装？"_s);
    // Only the MOD, without the wrapper and its readme.
    QCOMPARE(modsAfter, QStringList{u"CinderRailCarts"_s});
    QVERIFY(QFileInfo::exists(
        game + u"/mods/CinderRailCarts/objects/cinderrailcart/cinderrailcart.object"_s));
    QCOMPARE(harness.services.messageTexts(),
             QStringList{u"已从「cinder-rail-carts-1.0.zip」安装：CinderRailCarts"_s});
    // The MOD manager's list is read again with the new MOD selected.
    const QList<QListWidgetItem*> selected =
        harness.child<QListWidget>(u"List4"_s)->selectedItems();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first()->text(), u"CinderRailCarts"_s);
}

// A restore killed in the middle left its record and its half-made copy: the
// next start finishes it before the player can touch the saves, and says so.
void MainWindowTest::anOperationCutOffEarlierIsFinishedOnceTheWindowIsUp() {
    // The journal record is written before the window is opened, as it would be left by a restore
    // that was cut off.
    Harness harness;
    QTemporaryDir game;
    const QString live = game.filePath(u"storage/player/a.player"_s);
    // The half-made copy sits in a staging folder beside player, holding different bytes from the
    // live save.
    const QString staging = game.filePath(u"storage/.player.quillmere-restore"_s);
    QVERIFY(testfiles::write(live, "live"));
    QVERIFY(testfiles::write(staging + u"/a.player"_s, "half a copy"));
    // The journal lives in the folder the fake services name, the same one the window reads.
    journal::Journal journal(harness.services.journalFolder());
    journal::Record record;
    record.operation = u"restore"_s;
    record.gameRoot = game.path();
    record.title = u"还原"_s;
    record.scratch = {staging};
    // The commit pairs the live player folder with its staging copy, and the scratch list names
    // what to remove.
    record.commit = {{game.filePath(u"storage/player"_s), staging}};
    // begin must succeed so the record is left unfinished for the window to find.
    QVERIFY(journal.begin(record).ok);

    MainWindow& window = harness.open();
    harness.holdBulletinTicks();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Once the window is up the record is finished, without the test touching anything.
    QTRY_VERIFY(journal.unfinished().isEmpty());
    QVERIFY(!QFileInfo::exists(staging));
    // The operation was undone, not completed: the staging copy is gone and the live save still
    // holds its old bytes.
    QCOMPARE(testfiles::read(live), "live");
    QTRY_COMPARE(harness.services.messageTexts(),
                 QStringList{u"上次还原在完成前被中断，已撤销，没有任何改动。"_s});
}

// Builds the test executable's main around MainWindowTest.
QUILLMERE_GUI_TEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
