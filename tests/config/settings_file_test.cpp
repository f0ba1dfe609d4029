/*
 * Tests the option.ini layer at two levels: the ini byte functions against the shared case tables,
 * and SavedSettings against a real file in a temporary folder. The file tests pin the on-disk
 * form: section option, CRLF lines, code page 936, and values cut to 255 bytes. They also cover
 * the GamePath and GamePathUtf8 pair that brings a path back whole after a restart. Other tests
 * cover writes over garbage, a folder, a read-only file, links, permission bits and a missing
 * folder. Each SettingsFile test starts from a fresh empty folder, so leftovers() shows any
 * temporary file a write leaves behind.
 */
#include "config/ini_profile.h"
#include "config/option_keys.h"
#include "config/saved_settings.h"
#include "ini_cases.h"
#include "platform/files/paths.h"
#include "platform/text/codepage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using inicases::ReadCase;
using inicases::WriteCase;

class IniRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniRead, FindsTheValueTheProfileFunctionsWould) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(ini::readValue(c.content, "option", c.key), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, IniRead, ::testing::ValuesIn(inicases::readCases()),
                         [](const auto& info) { return std::string(info.param.name); });

class IniWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(IniWrite, ChangesOnlyWhatItMust) {
    const WriteCase& c = GetParam();
    // writeValue returns the whole new file, so comparing it with after also checks every byte it
    // must leave untouched.
    EXPECT_EQ(ini::writeValue(c.before, "option", c.key, c.value), c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, IniWrite, ::testing::ValuesIn(inicases::writeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// cutToBytes keeps at most the given number of bytes. It steps back to a character boundary rather
// than split a two-byte character.
TEST(IniCut, NeverSplitsADoubleByteCharacter) {
    EXPECT_EQ(ini::cutToBytes(std::string(300, 'a'), 255).size(), 255u);
    // 254 ASCII bytes and one two-byte character: the character does not fit.
    const std::string mixed = std::string(254, 'a') + "\xd6\xd0" + "b";
    EXPECT_EQ(ini::cutToBytes(mixed, 255), std::string(254, 'a'));
    EXPECT_EQ(ini::cutToBytes("\xd6\xd0", 255), "\xd6\xd0");
}

// folder and everything in it are removed when the test object is destroyed. iniPath only names
// option.ini inside it and never creates the file.
class SettingsFile : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString iniPath() const { return folder.filePath(QStringLiteral("option.ini")); }
    // Returns empty bytes when the file cannot be opened, so a missing file and an empty one look
    // the same here.
    QByteArray bytesOnDisk() const {
        QFile file(iniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A failing ASSERT_TRUE here returns from this helper only, not from the calling test, which
    // then goes on with no file written.
    void writeBytes(const QByteArray& bytes) const {
        QFile file(iniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Hidden files are listed so that a temporary file left by a write shows up. Directories are
    // not listed.
    QStringList leftovers() const {
        return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

// While no file exists, reads give the default. The first write creates the file with the section
// header, and later keys are appended in call order. The Chinese text is stored as code page 936
// and read back under a lowercase key name.
TEST_F(SettingsFile, MissingFileGivesDefaultsAndFirstWriteCreatesIt) {
    SavedSettings settings(iniPath());
    EXPECT_EQ(settings.ReadSetting(QStringLiteral("Opengl"), QStringLiteral("1")), u"1");
    settings.WriteSetting(QStringLiteral("Server"), QStringLiteral("127.0.0.1"));
    settings.WriteSetting(QStringLiteral("GamePath"),
                          QStringLiteral("点击右侧按钮选择游戏安装目录"));
    settings.WriteSetting(QStringLiteral("ShowNew"), QStringLiteral("0"));
    EXPECT_EQ(bytesOnDisk(), QByteArray("[option]\r\nServer=127.0.0.1\r\nGamePath=") +
                                 codepage::toCp936(QStringLiteral("点击右侧按钮选择游戏安装目录")) +
                                 "\r\nShowNew=0\r\n");
    EXPECT_EQ(settings.ReadSetting(QStringLiteral("gamepath"), QString()),
              u"点击右侧按钮选择游戏安装目录");
    EXPECT_EQ(leftovers(), QStringList{QStringLiteral("option.ini")});
}

TEST_F(SettingsFile, StoredInCodePage936WithQuestionMarksForTheRest) {
    SavedSettings settings(iniPath());
    settings.WriteSetting(QStringLiteral("GamePath"), QStringLiteral("D:\\游戏\\Ünïcode€😀"));
    // € is in code page 936 (0x80); Ü and é-like letters with no GBK form and
    // the emoji become "?".
    EXPECT_TRUE(bytesOnDisk().contains(codepage::toCp936(QStringLiteral("D:\\游戏\\"))));
    EXPECT_TRUE(bytesOnDisk().contains("\x80"));
    const QString back = settings.ReadSetting(QStringLiteral("GamePath"), QString());
    EXPECT_NE(back, u"D:\\游戏\\Ünïcode€😀");
    EXPECT_TRUE(back.startsWith(u"D:\\游戏\\"));
    // The emoji is one character outside the code page and comes back as a single question mark
    // after €.
    EXPECT_TRUE(back.endsWith(u"€?"));
}

// 200 characters of two bytes each make 400 bytes. A cut at 255 would end inside the 128th
// character, so the value stops at 254 bytes, which is 127 characters.
TEST_F(SettingsFile, LongValuesAreCutTo255Bytes) {
    SavedSettings settings(iniPath());
    settings.WriteSetting(QStringLiteral("GamePath"), QString(200, u'中'));
    const QString back = settings.ReadSetting(QStringLiteral("GamePath"), QString());
    EXPECT_EQ(back, QString(127, u'中')); // 254 bytes; half a character is dropped
    EXPECT_EQ(codepage::toCp936(QString(200, u'中')).size(), 400);
}

// A path that code page 936 or the 255 bytes of a value cannot hold came back
// with "?" in it after a restart; GamePathUtf8 keeps it whole beside GamePath.
TEST_F(SettingsFile, PathsComeBackWholeAfterARestart) {
    // needsSecondKey is true where GamePath alone would not give the path back unchanged.
    const struct {
        const char* name;
        QString path;
        bool needsSecondKey;
    } cases[] = {
        {"german user", QStringLiteral("C:\\Users\\Jörg\\Spiele\\Starbound"), true},
        {"korean user", QStringLiteral("C:\\Users\\김민수\\Starbound"), true},
        {"japanese user", QStringLiteral("C:\\Users\\ゆうき\\ゲーム"), false},
        {"mixed", QStringLiteral("D:\\Spiele ö ñ 한국어\\Starbound"), true},
        {"emoji", QStringLiteral("D:\\Star😀bound"), true},
        {"blanks and quotes", QStringLiteral(" D:\\\"Star bound\" 한 "), true},
        {"chinese", QStringLiteral("D:\\游戏\\星界边境"), false},
        {"too long for 255 bytes", QStringLiteral("D:\\") + QString(200, u'中'), true},
        {"placeholder", QStringLiteral("点击右侧按钮选择游戏安装目录"), false},
    };
    // Each case starts with no file, writes through one SavedSettings and reads through a new one,
    // so nothing the writer kept in memory can supply the result.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(iniPath());
        SavedSettings(iniPath()).writePath(config::kGamePath, config::kGamePathUtf8, c.path);
        const SavedSettings restarted(iniPath());
        EXPECT_EQ(restarted.readPath(config::kGamePath, config::kGamePathUtf8), c.path);
        // GamePath stays what the other readers of option.ini know.
        EXPECT_TRUE(bytesOnDisk().startsWith("[option]\r\nGamePath=" + codepage::toCp936(c.path)));
        // The second key is there only when GamePath cannot hold the path.
        EXPECT_EQ(restarted.ReadSetting(QStringLiteral("GamePathUtf8"), QStringLiteral("-")) ==
                      u"-",
                  !c.needsSecondKey);
    }
}

TEST_F(SettingsFile, SecondPathKeyNeverWinsWithAStaleValue) {
    const QString jorg = QStringLiteral("C:\\Users\\Jörg\\Starbound");
    const QString chinese = QStringLiteral("D:\\游戏\\星界边境");
    SavedSettings settings(iniPath());

    // A path that fits GamePath again empties the second key.
    settings.writePath(config::kGamePath, config::kGamePathUtf8, jorg);
    settings.writePath(config::kGamePath, config::kGamePathUtf8, chinese);
    // The second key is kept but emptied, not removed, so ReadSetting returns empty text rather
    // than the default.
    EXPECT_EQ(settings.ReadSetting(QStringLiteral("GamePathUtf8"), QStringLiteral("-")), QString());
    EXPECT_EQ(settings.readPath(config::kGamePath, config::kGamePathUtf8), chinese);

    // Another program changed GamePath since: its path is taken.
    settings.writePath(config::kGamePath, config::kGamePathUtf8, jorg);
    // GamePathUtf8 still holds the first path, yet readPath must see that GamePath no longer
    // agrees with it and return GamePath.
    settings.WriteSetting(QStringLiteral("GamePath"), QStringLiteral("E:\\Starbound"));
    EXPECT_EQ(settings.readPath(config::kGamePath, config::kGamePathUtf8), u"E:\\Starbound");

    // A second key that is not percent-encoded UTF-8 is passed over.
    settings.WriteSetting(QStringLiteral("GamePath"), QStringLiteral("C:\\Users\\J?rg"));
    // %FF%FE decodes to bytes that are not valid UTF-8, so readPath returns GamePath as stored,
    // question mark included.
    settings.WriteSetting(QStringLiteral("GamePathUtf8"), QStringLiteral("C%3A%FF%FE"));
    EXPECT_EQ(settings.readPath(config::kGamePath, config::kGamePathUtf8), u"C:\\Users\\J?rg");

    // A path that fits never adds the second key to a file without it.
    QFile::remove(iniPath());
    // settings still names the same path after the file is deleted, so this write creates the file
    // afresh.
    settings.writePath(config::kGamePath, config::kGamePathUtf8, chinese);
    EXPECT_EQ(bytesOnDisk(), "[option]\r\nGamePath=" + codepage::toCp936(chinese) + "\r\n");
}

TEST_F(SettingsFile, GarbageFileIsKeptAndStillWritable) {
    QByteArray garbage;
    // Since 37 is odd, every 256 consecutive values of i give all 256 byte values, eight times
    // over. The file therefore holds no usable section, and the write must keep these bytes and
    // add the section after them.
    for (int i = 0; i < 2048; ++i)
        garbage.append(char((i * 37 + 11) % 256));
    garbage.replace('[', 'x'); // no accidental section header
    writeBytes(garbage);
    SavedSettings settings(iniPath());
    EXPECT_EQ(settings.ReadSetting(QStringLiteral("Web"), QStringLiteral("0")), u"0");
    settings.WriteSetting(QStringLiteral("Web"), QStringLiteral("1"));
    const QByteArray after = bytesOnDisk();
    EXPECT_TRUE(after.startsWith(garbage));
    EXPECT_EQ(settings.ReadSetting(QStringLiteral("Web"), QStringLiteral("0")), u"1");
}

// With a directory where the file should be, reads give the default and writes change nothing. The
// directory survives, and no temporary file is left beside it.
TEST_F(SettingsFile, FolderNamedOptionIniIsLeftAlone) {
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("option.ini")));
    SavedSettings settings(iniPath());
    EXPECT_EQ(settings.ReadSetting(QStringLiteral("Web"), QStringLiteral("0")), u"0");
    settings.WriteSetting(QStringLiteral("Web"), QStringLiteral("1"));
    EXPECT_TRUE(QFileInfo(iniPath()).isDir());
    EXPECT_EQ(leftovers(), QStringList());
}

// The write is refused rather than forced. The bytes on disk, later reads and the folder's
// contents all stay as they were.
TEST_F(SettingsFile, ReadOnlyFileIsNotChanged) {
    writeBytes("[option]\r\nWeb=0\r\n");
    QFile::setPermissions(iniPath(), QFile::ReadOwner | QFile::ReadUser);
    SavedSettings settings(iniPath());
    settings.WriteSetting(QStringLiteral("Web"), QStringLiteral("1"));
    EXPECT_EQ(bytesOnDisk(), QByteArray("[option]\r\nWeb=0\r\n"));
    EXPECT_EQ(settings.ReadSetting(QStringLiteral("Web"), QString()), u"0");
    EXPECT_EQ(leftovers(), QStringList{QStringLiteral("option.ini")});
}

// [Other] is not the option section, so its GamePath is not read, and the new section goes after
// it.
TEST_F(SettingsFile, FileWithoutTheSectionGetsItAppended) {
    writeBytes("[Other]\r\nGamePath=elsewhere\r\n");
    SavedSettings settings(iniPath());
    EXPECT_EQ(settings.ReadSetting(QStringLiteral("GamePath"), QStringLiteral("d")), u"d");
    settings.WriteSetting(QStringLiteral("GamePath"), QStringLiteral("here"));
    EXPECT_EQ(bytesOnDisk(),
              QByteArray("[Other]\r\nGamePath=elsewhere\r\n[option]\r\nGamePath=here\r\n"));
}

// A write puts a whole new file in place, but the user's option.ini keeps
// what made it theirs: a link stays a link, the file its permission bits.
// (Windows' links and attributes are tested with the Windows calls
// themselves, in windows/: replace_file_win_test.)
#ifndef Q_OS_WIN
class SettingsFileIdentity : public SettingsFile {
protected:
    // The temporary folder as a std::filesystem path, used for the link and permission calls.
    std::filesystem::path root() const { return files::toFsPath(folder.path()); }
    // Every entry, links whose target is missing included, sorted.
    static std::vector<std::string> namesIn(const std::filesystem::path& dir) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    using Names = std::vector<std::string>;
};

// The chain has two relative links, each resolved from its own folder. The write must land in
// deeper/option.ini with its 0600 bits kept, leave both links in place, and add no file to any of
// the three folders.
TEST_F(SettingsFileIdentity, LinkStaysALinkAndItsTargetIsWritten) {
    namespace fs = std::filesystem;
    const fs::path deeper = root() / "real" / "deeper";
    fs::create_directories(deeper);
    std::ofstream(deeper / "option.ini", std::ios::binary) << "[option]\r\nWeb=0\r\n";
    fs::permissions(deeper / "option.ini", fs::perms::owner_read | fs::perms::owner_write);
    // option.ini -> real/middle.ini -> deeper/option.ini, both relative.
    fs::create_symlink("deeper/option.ini", root() / "real" / "middle.ini");
    fs::create_symlink("real/middle.ini", root() / "option.ini");

    SavedSettings settings(iniPath());
    settings.WriteSetting(QStringLiteral("Web"), QStringLiteral("1"));
    EXPECT_TRUE(fs::is_symlink(root() / "option.ini"));
    EXPECT_TRUE(fs::is_symlink(root() / "real" / "middle.ini"));
    EXPECT_EQ(bytesOnDisk(), QByteArray("[option]\r\nWeb=1\r\n"));
    EXPECT_EQ(int(fs::status(deeper / "option.ini").permissions()), 0600);
    EXPECT_EQ(namesIn(root()), (Names{"option.ini", "real"}));
    EXPECT_EQ(namesIn(root() / "real"), (Names{"deeper", "middle.ini"}));
    EXPECT_EQ(namesIn(deeper), Names{"option.ini"});

    // A link whose file is not there yet: the write makes the file.
    fs::remove(deeper / "option.ini");
    settings.WriteSetting(QStringLiteral("Web"), QStringLiteral("2"));
    EXPECT_TRUE(fs::is_symlink(root() / "option.ini"));
    EXPECT_EQ(bytesOnDisk(), QByteArray("[option]\r\nWeb=2\r\n"));
    EXPECT_EQ(namesIn(deeper), Names{"option.ini"});
}

// Two links that point at each other never reach a file. The write must give up without replacing
// either link or leaving a file behind.
TEST_F(SettingsFileIdentity, LoopOfLinksIsLeftAlone) {
    namespace fs = std::filesystem;
    fs::create_symlink("other.ini", root() / "option.ini");
    fs::create_symlink("option.ini", root() / "other.ini");
    SavedSettings(iniPath()).WriteSetting(QStringLiteral("Web"), QStringLiteral("1"));
    EXPECT_TRUE(fs::is_symlink(root() / "option.ini"));
    EXPECT_TRUE(fs::is_symlink(root() / "other.ini"));
    EXPECT_EQ(namesIn(root()), (Names{"option.ini", "other.ini"}));
}

TEST_F(SettingsFileIdentity, PermissionBitsAreKept) {
    namespace fs = std::filesystem;
    using enum fs::perms;
    // Each differs from what a new file gets under the usual umask (0644 or 0664).
    for (const fs::perms mode :
         {owner_read | owner_write,                                                         // 0600
          owner_read | owner_write | group_read,                                            // 0640
          owner_read | owner_write | group_read | group_write | others_read | others_write, // 0666
          owner_all | group_read | group_exec}) {                                           // 0750
        // The mode is traced as a number so that a failing pass names its bits.
        SCOPED_TRACE(int(mode));
        writeBytes("[option]\r\nWeb=0\r\n");
        // fs::permissions replaces all the bits with mode. The write must then carry them over to
        // the file it puts in place.
        fs::permissions(root() / "option.ini", mode);
        SavedSettings(iniPath()).WriteSetting(QStringLiteral("Web"), QStringLiteral("1"));
        EXPECT_EQ(bytesOnDisk(), QByteArray("[option]\r\nWeb=1\r\n"));
        EXPECT_EQ(int(fs::status(root() / "option.ini").permissions()), int(mode));
        EXPECT_EQ(namesIn(root()), Names{"option.ini"});
    }
}

#endif

// None of the parent folders exist, and they are not created. The write fails without a sign, and
// reads keep giving the default.
TEST_F(SettingsFile, UnwritableFolderIsSilent) {
    const QString missing = folder.filePath(QStringLiteral("no/such/folder/option.ini"));
    SavedSettings settings(missing);
    settings.WriteSetting(QStringLiteral("Web"), QStringLiteral("1"));
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(settings.ReadSetting(QStringLiteral("Web"), QStringLiteral("0")), u"0");
}

} // namespace
