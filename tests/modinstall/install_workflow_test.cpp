/*
 * Runs whole archive installs against a small game folder built in a temporary directory.
 * ScriptedFrontEnd plays the window: it answers questions from a queue, runs the waits in place
 * and stages the archive for real. FakeDesktopServices supplies the journal folder and the running
 * processes. Each test checks the returned MOD names, the exact sequence of questions and
 * messages, and the folder tree against the snapshot SetUp takes. It also checks that the journal
 * is left with no open record.
 */
#include "archive_writer.h"
#include "fake_desktop_services.h"
#include "game/game_folder.h"
#include "journal/journal.h"
#include "modinstall/install_workflow.h"
#include "test_files.h"
#include "todays_game.h"

#include <QDir>
#include <QMap>
#include <QTemporaryDir>
#include <atomic>
#include <deque>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace modinstall;

namespace {

// The real zip built outside the tests, which holds the single MOD CinderLamp.
const QString kFixture = QStringLiteral(QUILLMERE_ARCHIVE_FIXTURE);
// Returned by the keep-name callback in install(), so the replaced copy is expected under Backup/
// in a folder of this name.
const QString kKeepEntry = u"安装前_2026-12-15_2_0_0_0"_s;

// The window's side of an install, scripted: each question answered from the
// queue (then no), every question and message written down in order, the
// waits run in place, the unpacking real.
class ScriptedFrontEnd : public InstallFrontEnd {
public:
    // An empty queue answers no, so a question the test did not script refuses the install.
    bool ask(const QString& question) override {
        said << u"ask: "_s + question;
        const bool answer = !answers.empty() && answers.front();
        if (!answers.empty())
            answers.pop_front();
        return answer;
    }
    void tell(const QString& text, MessageStyle style) override {
        said << (style == MessageStyle::Warning ? u"warn: "_s : u"tell: "_s) + text;
    }
    // The waits run synchronously, so every effect of the install is visible as soon as install()
    // returns.
    void wait(const std::function<void()>& work) override { work(); }
    void waitForFiles(const std::function<void()>& work) override { work(); }
    // duringUnpack runs before staging begins, which lets a test inspect the journal or start the
    // game halfway through an install.
    StageOutcome unpack(const InstallPlan& plan) override {
        if (duringUnpack)
            duringUnpack();
        // The cancel flag is set before stage is called, so a scripted cancel is seen from the
        // very start of the staging.
        const std::atomic_bool cancel = cancelUnpack;
        return stage(plan, {{}, &cancel});
    }

    std::deque<bool> answers;
    bool cancelUnpack = false; // the player presses the dialog's cancel
    std::function<void()> duringUnpack;
    QStringList said;
};

class InstallWorkflow : public ::testing::Test {
protected:
    // Builds a minimal game root: the start file, a boot config naming only ../mods/, MOD Lamps
    // 1.0 and an empty modsbak. The snapshot is taken last, so every test compares against this
    // state.
    void SetUp() override {
        ASSERT_TRUE(testfiles::write(root(todaysgame::kStartFile), "game"));
        writeBootFile(u"\"../mods/\""_s);
        ASSERT_TRUE(testfiles::write(root(u"mods/Lamps/_metadata"_s),
                                     R"({"name": "Lamps", "version": "1.0"})"));
        ASSERT_TRUE(QDir().mkpath(root(u"modsbak"_s)));
        m_services.setJournalFolder(m_program.filePath(u"journal"_s));
        // No trash: its folder would lie below a file. Replaced MODs go to
        // the backup entry.
        m_dataHome = qgetenv("XDG_DATA_HOME");
        ASSERT_TRUE(testfiles::write(m_program.filePath(u"file"_s), "x"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_program.filePath(u"file/data"_s)));
        // The folder is set after the boot file is written, so it reads exactly one MOD folder;
        // the third test relies on that count.
        m_folder.setFolder(root());
        m_before = testfiles::tree(root());
    }
    // Puts XDG_DATA_HOME back so that later tests in the same process do not inherit the path
    // below a file.
    void TearDown() override { qputenv("XDG_DATA_HOME", m_dataHome); }

    QString root(const QString& relative = QString()) const {
        return relative.isEmpty() ? m_root.path() : m_root.filePath(relative);
    }
    // modFolders is inserted verbatim after "../assets/", so callers pass quoted JSON strings. For
    // example, "\"../mods/\", \"../more mods/\"" makes the array hold three entries.
    void writeBootFile(const QString& modFolders) const {
        ASSERT_TRUE(testfiles::write(root(todaysgame::inPlatformFolder(u"sbinit.config"_s)),
                                     (uR"({"assetDirectories": ["../assets/", )"_s + modFolders +
                                      uR"(], "storageDirectory": "../storage/"})"_s)
                                         .toUtf8()));
    }
    // A write failure is reported, but the path is still returned, so the install then meets a
    // missing file.
    QString archive(const QString& name, const QList<archivewriter::Entry>& entries) const {
        const QString path = m_downloads.filePath(name);
        QString error;
        EXPECT_TRUE(archivewriter::write(path, archivewriter::Format::Zip, entries, &error))
            << error.toStdString();
        return path;
    }
    // Each call builds a fresh ArchiveInstall. The keep-name callback counts its calls, so a test
    // can check that the name was asked for exactly once.
    QStringList install(const QString& file) {
        ArchiveInstall install(m_folder, m_services, m_services.journalFolder(), m_frontEnd,
                               [this] {
                                   ++m_keepNamesAsked;
                                   return kKeepEntry;
                               });
        return install.install(file);
    }
    // The journal is read from disk on every call, so it shows the records as they stand at that
    // moment, including in the middle of an unpack.
    QList<journal::Record> unfinished() const {
        return journal::Journal(m_services.journalFolder()).unfinished();
    }
    // Nothing of the install is left, and the journal holds nothing open.
    void expectNothingChanged() const {
        EXPECT_EQ(testfiles::tree(root()), m_before);
        EXPECT_TRUE(unfinished().isEmpty());
    }

    QTemporaryDir m_root;
    QTemporaryDir m_downloads;
    QTemporaryDir m_program;
    QByteArray m_dataHome;
    FakeDesktopServices m_services;
    game::GameFolder m_folder;
    ScriptedFrontEnd m_frontEnd;
    QMap<QString, QByteArray> m_before;
    int m_keepNamesAsked = 0;
};

// The real archive a player downloads: one question naming its MOD, the
// unpacking recorded in the journal before anything is written, one message.
TEST_F(InstallWorkflow, InstallsTheArchiveAfterOneQuestion) {
    // A single yes, answering the one question that names the MOD.
    m_frontEnd.answers = {true};
    // Runs inside unpack: one open install record with an existing scratch folder must already be
    // in place, which shows the journal is written before any file.
    m_frontEnd.duringUnpack = [this] {
        const QList<journal::Record> records = unfinished();
        ASSERT_EQ(records.size(), 1);
        EXPECT_EQ(records[0].operation, u"install"_s);
        EXPECT_EQ(records[0].title, u"安装「cinder_lamp.zip」"_s);
        ASSERT_EQ(records[0].scratch.size(), 1);
        EXPECT_TRUE(QFileInfo(records[0].scratch[0]).isDir());
    };
    EXPECT_EQ(install(kFixture), QStringList{u"CinderLamp"_s});

    ASSERT_EQ(m_frontEnd.said.size(), 2);
    EXPECT_TRUE(m_frontEnd.said[0].startsWith(u"ask: "_s));
    EXPECT_TRUE(m_frontEnd.said[0].contains(u"CinderLamp"_s)) << qPrintable(m_frontEnd.said[0]);
    EXPECT_EQ(m_frontEnd.said[1], u"tell: 已从「cinder_lamp.zip」安装：CinderLamp"_s);
    EXPECT_EQ(testfiles::read(root(u"mods/CinderLamp/_metadata"_s)),
              R"({"name":"CinderLamp","friendlyName":"余烬灯","version":"1.0"})");
    EXPECT_TRUE(unfinished().isEmpty());
    // Only the new MOD came in: no staging left beside mods.
    auto after = testfiles::tree(root());
    for (const QString& path : after.keys())
        if (path.startsWith(u"mods/CinderLamp"_s))
            after.remove(path);
    EXPECT_EQ(after, m_before);
}

TEST_F(InstallWorkflow, EachWayOutBeforeTheSwitchLeavesTheModsAsTheyWere) {
    const QString lamps = archive(
        u"lamps.zip"_s,
        {archivewriter::file(u"Lamps/_metadata"_s, R"({"name": "Lamps", "version": "2.0"})")});
    const QString broken = m_downloads.filePath(u"broken.zip"_s);
    ASSERT_TRUE(testfiles::write(broken, "not an archive at all"));
    // Each case sets the answer, the cancel flag, whether the game starts while unpacking, and the
    // last line expected.
    const struct {
        const char* name;
        QString file;
        bool yes;
        bool cancel;
        bool gameStarts;
        QString last; // what the player is told last
    } cases[] = {
        {"answered no", lamps, false, false, false, QString()},
        {"cancelled", lamps, true, true, false,
         u"warn: 已取消安装「lamps.zip」，MOD文件夹没有任何改动。"_s},
        {"game started meanwhile", lamps, true, false, true, u"tell: "_s + game::kGameRunning},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_frontEnd.said.clear();
        m_frontEnd.answers = {c.yes};
        m_frontEnd.cancelUnpack = c.cancel;
        // c is captured by reference; this holds because the lambda only runs inside install()
        // within the same iteration.
        m_frontEnd.duringUnpack = [this, &c] {
            if (c.gameStarts)
                m_services.runningProcesses.insert(todaysgame::kGame);
        };
        EXPECT_EQ(install(c.file), QStringList());
        // Clears the started game so that the next case begins with it not running.
        m_services.runningProcesses.clear();
        ASSERT_FALSE(m_frontEnd.said.isEmpty());
        EXPECT_TRUE(m_frontEnd.said[0].startsWith(u"ask: 将从「lamps.zip」安装以下MOD："_s))
            << qPrintable(m_frontEnd.said[0]);
        // Answering no produces only the question; a cancel or a started game adds one closing
        // message.
        EXPECT_EQ(m_frontEnd.said.size(), c.last.isEmpty() ? 1 : 2);
        if (!c.last.isEmpty()) {
            EXPECT_EQ(m_frontEnd.said.last(), c.last);
        }
        expectNothingChanged();
    }

    // An archive that cannot be read is refused before any question.
    m_frontEnd.said.clear();
    // A yes is queued, yet the single line must be a warning, which shows no question was asked.
    m_frontEnd.answers = {true};
    EXPECT_EQ(install(broken), QStringList());
    ASSERT_EQ(m_frontEnd.said.size(), 1);
    EXPECT_TRUE(m_frontEnd.said[0].startsWith(u"warn: "_s)) << qPrintable(m_frontEnd.said[0]);
    expectNothingChanged();
}

// The replaced copy goes into the entry named at the switch, the game folder
// is read again, and a requirement the new MOD misses is said at once.
TEST_F(InstallWorkflow, ReplacedCopyIsKeptAndAMissingRequirementIsSaid) {
    // Version 2.0 of the MOD SetUp installed as 1.0, requiring Wires, which is not present.
    const QString lamps =
        archive(u"lamps.zip"_s, {archivewriter::file(u"Lamps/_metadata"_s,
                                                     R"({"name": "Lamps", "version": "2.0",
                                                 "requires": ["Wires"]})")});
    // Changed outside the program: seen once the install has read the folder again.
    writeBootFile(u"\"../mods/\", \"../more mods/\""_s);
    // The folder still holds the boot file it read in SetUp, so the second MOD folder is not yet
    // known.
    ASSERT_EQ(m_folder.installation()->modFolders().size(), 1);
    m_frontEnd.answers = {true};

    EXPECT_EQ(install(lamps), QStringList{u"Lamps"_s});
    EXPECT_EQ(m_keepNamesAsked, 1);
    ASSERT_EQ(m_frontEnd.said.size(), 2);
    // The question names both the installed version and the incoming one.
    EXPECT_TRUE(m_frontEnd.said[0].contains(u"1.0"_s) && m_frontEnd.said[0].contains(u"2.0"_s))
        << qPrintable(m_frontEnd.said[0]);
    const QStringList lines = m_frontEnd.said[1].split(u'\n');
    // The closing message has three lines: what was installed, where the replaced copy was kept,
    // and the missing requirement.
    ASSERT_EQ(lines.size(), 3) << qPrintable(m_frontEnd.said[1]);
    EXPECT_EQ(lines[0], u"tell: 已从「lamps.zip」安装：Lamps"_s);
    EXPECT_TRUE(lines[1].startsWith(u"被替换的MOD无法移到回收站，已保存到："_s))
        << qPrintable(lines[1]);
    EXPECT_TRUE(lines[1].contains(kKeepEntry)) << qPrintable(lines[1]);
    EXPECT_TRUE(lines[2].contains(u"“Wires”"_s)) << qPrintable(lines[2]);

    // The old 1.0 copy is kept unchanged under the backup entry, with its path inside the root
    // preserved.
    EXPECT_EQ(testfiles::read(root(u"Backup/"_s + kKeepEntry + u"/mods/Lamps/_metadata"_s)),
              R"({"name": "Lamps", "version": "1.0"})");
    EXPECT_TRUE(testfiles::read(root(u"mods/Lamps/_metadata"_s)).contains("2.0"));
    // Two MOD folders now show that the install read the edited boot file again.
    EXPECT_EQ(m_folder.installation()->modFolders().size(), 2);
    EXPECT_TRUE(unfinished().isEmpty());
}

} // namespace
