#include "config/ini_profile.h"
#include "config/saved_settings.h"
#include "ini_cases.h"
#include "platform/codepage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
    EXPECT_EQ(ini::writeValue(c.before, "option", c.key, c.value), c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, IniWrite, ::testing::ValuesIn(inicases::writeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IniCut, NeverSplitsADoubleByteCharacter) {
    EXPECT_EQ(ini::cutToBytes(std::string(300, 'a'), 255).size(), 255u);
    // 254 ASCII bytes and one two-byte character: the character does not fit.
    const std::string mixed = std::string(254, 'a') + "\xd6\xd0" + "b";
    EXPECT_EQ(ini::cutToBytes(mixed, 255), std::string(254, 'a'));
    EXPECT_EQ(ini::cutToBytes("\xd6\xd0", 255), "\xd6\xd0");
}

class SettingsFile : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString iniPath() const { return folder.filePath(QStringLiteral("option.ini")); }
    QByteArray bytesOnDisk() const {
        QFile file(iniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void writeBytes(const QByteArray& bytes) const {
        QFile file(iniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QStringList leftovers() const {
        return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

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
    EXPECT_TRUE(back.endsWith(u"€?"));
}

TEST_F(SettingsFile, LongValuesAreCutTo255Bytes) {
    SavedSettings settings(iniPath());
    settings.WriteSetting(QStringLiteral("GamePath"), QString(200, u'中'));
    const QString back = settings.ReadSetting(QStringLiteral("GamePath"), QString());
    EXPECT_EQ(back, QString(127, u'中')); // 254 bytes; half a character is dropped
    EXPECT_EQ(codepage::toCp936(QString(200, u'中')).size(), 400);
}

TEST_F(SettingsFile, GarbageFileIsKeptAndStillWritable) {
    QByteArray garbage;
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

TEST_F(SettingsFile, FolderNamedOptionIniIsLeftAlone) {
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("option.ini")));
    SavedSettings settings(iniPath());
    EXPECT_EQ(settings.ReadSetting(QStringLiteral("Web"), QStringLiteral("0")), u"0");
    settings.WriteSetting(QStringLiteral("Web"), QStringLiteral("1"));
    EXPECT_TRUE(QFileInfo(iniPath()).isDir());
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(SettingsFile, ReadOnlyFileIsNotChanged) {
    writeBytes("[option]\r\nWeb=0\r\n");
    QFile::setPermissions(iniPath(), QFile::ReadOwner | QFile::ReadUser);
    SavedSettings settings(iniPath());
    settings.WriteSetting(QStringLiteral("Web"), QStringLiteral("1"));
    EXPECT_EQ(bytesOnDisk(), QByteArray("[option]\r\nWeb=0\r\n"));
    EXPECT_EQ(settings.ReadSetting(QStringLiteral("Web"), QString()), u"0");
    EXPECT_EQ(leftovers(), QStringList{QStringLiteral("option.ini")});
}

TEST_F(SettingsFile, FileWithoutTheSectionGetsItAppended) {
    writeBytes("[Other]\r\nGamePath=elsewhere\r\n");
    SavedSettings settings(iniPath());
    EXPECT_EQ(settings.ReadSetting(QStringLiteral("GamePath"), QStringLiteral("d")), u"d");
    settings.WriteSetting(QStringLiteral("GamePath"), QStringLiteral("here"));
    EXPECT_EQ(bytesOnDisk(),
              QByteArray("[Other]\r\nGamePath=elsewhere\r\n[option]\r\nGamePath=here\r\n"));
}

TEST_F(SettingsFile, UnwritableFolderIsSilent) {
    const QString missing = folder.filePath(QStringLiteral("no/such/folder/option.ini"));
    SavedSettings settings(missing);
    settings.WriteSetting(QStringLiteral("Web"), QStringLiteral("1"));
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(settings.ReadSetting(QStringLiteral("Web"), QStringLiteral("0")), u"0");
}

} // namespace
