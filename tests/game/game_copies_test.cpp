/*
 * Checks how a game's storage is read for the backup panel: game::playerName and readPlayerName
 * take a character's name from its identity, and game::gameCopiesIn scans a player folder for each
 * character's live and numbered .player and .shipworld files and a universe folder for files set
 * aside with .fail. A Storage object makes a temporary folder with player and universe subfolders
 * and writes files with chosen modification times, counted in minutes from kBase, so every
 * expected order can be stated in minutes. The described helpers turn SaveFile lists into "name
 * #copy @minute" strings so a failed comparison shows which files differ.
 */
#include "game/game_copies.h"
#include "pak_writer.h"
#include "test_files.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

using namespace Qt::StringLiterals;

namespace {

using game::CharacterCopies;
using game::FailedFile;
using game::GameCopies;
using game::SaveFile;

// A fixed UTC time, so file times and expected minutes depend on neither the clock nor the time
// zone.
const QDateTime kBase(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);

// E.g. minute(90) is kBase plus 5400 seconds; the cast keeps the product in 64 bits.
QDateTime minute(int m) {
    return kBase.addSecs(qint64(m) * 60);
}

// A uuid of 32 times the one digit.
QString uuid(char digit) {
    // uuid('1') gives thirty-two '1' characters, the length of name gameCopiesIn takes as a
    // character's; 31 characters, 33, or a non-hex letter such as 'g' is not taken.
    return QString(32, QChar::fromLatin1(digit));
}

// The shape of a character's file, cut down to what the backup panel reads.
QJsonObject characterContent(const QString& name) {
    // Every character shares this uuid field, so the listing can only tell characters apart by
    // their file names.
    return QJsonObject{
        {u"uuid"_s, u"0123456789abcdef0123456789abcdef"_s},
        {u"identity"_s, QJsonObject{{u"name"_s, name}, {u"species"_s, u"human"_s}}},
        {u"inventory"_s, QJsonObject{{u"pixels"_s, 1250}}},
    };
}

QByteArray characterFile(const QString& name) {
    // The PlayerEntity identifier, here with version 30, is what readPlayerName accepts as a
    // character's file.
    return pakwriter::versionedJson(u"PlayerEntity"_s, 30u, characterContent(name));
}

// A storage folder with its player and universe folders, whose files are
// written with the modification time given.
class Storage {
public:
    // The subfolders are made at once so player() and universe() name existing folders; mkpath's
    // result is not checked.
    Storage() {
        QDir(m_root.path()).mkpath(u"player"_s);
        QDir(m_root.path()).mkpath(u"universe"_s);
    }
    QString player() const { return m_root.filePath(u"player"_s); }
    QString universe() const { return m_root.filePath(u"universe"_s); }

    // The time is set after writing, since writing would move the modification time; the file is
    // opened first because setFileTime works only on an open file.
    void put(const QString& folder, const QString& name, const QByteArray& content,
             const QDateTime& modified) {
        const QString path = folder + u'/' + name;
        // ADD_FAILURE records the failure and lets the test go on.
        if (!testfiles::write(path, content))
            ADD_FAILURE() << "cannot write " << path.toStdString();
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite) ||
            !file.setFileTime(modified, QFileDevice::FileModificationTime))
            ADD_FAILURE() << "cannot date " << path.toStdString();
    }
    // Writes into the player folder at minute(atMinute).
    void character(const QString& name, const QByteArray& content, int atMinute) {
        put(player(), name, content, minute(atMinute));
    }

private:
    // Deleted with all its files when the Storage is destroyed.
    QTemporaryDir m_root;
};

// "file name, copy number, minute" of each file, for messages that say which.
std::vector<std::string> described(const QList<SaveFile>& files) {
    // E.g. a copy numbered 1 written at minute 95 reads "<uuid>.player.bak1 #1 @95", minutes being
    // whole seconds from kBase divided by 60.
    std::vector<std::string> out;
    for (const SaveFile& file : files)
        out.push_back(QFileInfo(file.path).fileName().toStdString() + " #" +
                      std::to_string(file.copyNumber) + " @" +
                      std::to_string(kBase.secsTo(file.modified) / 60));
    return out;
}

// An absent file gives an empty list, so "no live file" compares with {}.
std::vector<std::string> described(const std::optional<SaveFile>& file) {
    return file ? described(QList<SaveFile>{*file}) : std::vector<std::string>{};
}

std::string nameOf(const CharacterCopies& character) {
    return character.name ? character.name->toStdString() : "<none>";
}

// ---------------------------------------------------------------------------
// The character's name.

TEST(PlayerName, IsTheNameOfTheIdentity) {
    // The name must come from identity.name and be a non-empty string; anything else, at any
    // level, must give no name.
    struct Case {
        const char* name;
        QJsonValue content;
        std::optional<QString> expected;
    };
    const QJsonObject identityWithout{{u"species"_s, u"apex"_s}};
    const auto withName = [](const QJsonValue& name) {
        return QJsonObject{{u"identity"_s, QJsonObject{{u"name"_s, name}}}};
    };
    // Colour codes and surrounding spaces are expected back as written, not trimmed.
    const Case cases[] = {
        {"Present", characterContent(u"Ann"_s), u"Ann"_s},
        {"Chinese", characterContent(u"星际旅人"_s), u"星际旅人"_s},
        {"KeptAsWritten", withName(u" ^red;Ann^reset; "_s), u" ^red;Ann^reset; "_s},
        {"Empty", withName(u""_s), std::nullopt},
        {"NameIsANumber", withName(7), std::nullopt},
        {"NameIsNull", withName(QJsonValue::Null), std::nullopt},
        {"NameIsAnObject", withName(QJsonObject{{u"name"_s, u"Ann"_s}}), std::nullopt},
        {"NoName", QJsonObject{{u"identity"_s, identityWithout}}, std::nullopt},
        {"IdentityIsAString", QJsonObject{{u"identity"_s, u"Ann"_s}}, std::nullopt},
        {"IdentityIsAnArray", QJsonObject{{u"identity"_s, QJsonArray{u"Ann"_s}}}, std::nullopt},
        {"NameAtTheTop", QJsonObject{{u"name"_s, u"Ann"_s}}, std::nullopt},
        {"NoIdentity", QJsonObject{{u"uuid"_s, u"0123"_s}}, std::nullopt},
        {"ContentIsAnArray", QJsonArray{characterContent(u"Ann"_s)}, std::nullopt},
        {"ContentIsNull", QJsonValue(QJsonValue::Null), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::playerName(c.content), c.expected) << c.name;
}

// Beyond the name, the file must be versioned JSON of a PlayerEntity (with or without a version)
// and whole: one byte cut off already gives nothing.
TEST(PlayerName, IsReadOnlyFromACharactersFile) {
    QTemporaryDir folder;
    struct Case {
        const char* name;
        QByteArray bytes;
        std::optional<QString> expected;
    };
    const QByteArray good =
        pakwriter::versionedJson(u"PlayerEntity"_s, 30u, characterContent(u"Ann"_s));
    const Case cases[] = {
        {"Character", good, u"Ann"_s},
        {"Unversioned", pakwriter::versionedJson(u"PlayerEntity"_s, {}, characterContent(u"Bo"_s)),
         u"Bo"_s},
        // The game refuses another entity's file in place of a character's.
        {"OtherIdentifier",
         pakwriter::versionedJson(u"NpcEntity"_s, 30u, characterContent(u"Ann"_s)), std::nullopt},
        {"Cut", good.first(good.size() - 1), std::nullopt},
        {"NotVersionedJson", "not a save", std::nullopt},
        {"NoName", pakwriter::versionedJson(u"PlayerEntity"_s, 30u, QJsonObject{}), std::nullopt},
    };
    for (const Case& c : cases) {
        // Each case gets its own file named after it, so no case overwrites another.
        const QString path = folder.filePath(QString::fromLatin1(c.name) + u".player"_s);
        ASSERT_TRUE(testfiles::write(path, c.bytes));
        EXPECT_EQ(game::readPlayerName(path), c.expected) << c.name;
    }
    // A missing file gives no name rather than an error.
    EXPECT_EQ(game::readPlayerName(folder.filePath(u"absent.player"_s)), std::nullopt);
}

// ---------------------------------------------------------------------------

TEST(GameCopies, ListsEachCharacterByNameWithItsCopiesNewestFirst) {
    // Expected order: named characters sorted without regard to letter case (Alice, bob, Zed,
    // where a plain code order would put Zed before bob), then the unnamed ones, zeros before e's.
    Storage storage;
    const QString zed = uuid('1'), alice = uuid('d'), bob = uuid('f');
    const QString shipOnly = uuid('0'), unreadable = uuid('e');

    // Zed: everything but the second player copy; the live file names him.
    storage.character(zed + u".player"_s, characterFile(u"Zed"_s), 100);
    storage.character(zed + u".shipworld"_s, "ship", 100);
    // Older copies carrying other names must not override the name in the live file.
    storage.character(zed + u".player.bak1"_s, characterFile(u"Old Zed"_s), 90);
    storage.character(zed + u".player.bak3"_s, characterFile(u"Older Zed"_s), 70);
    storage.character(zed + u".shipworld.bak1"_s, "ship", 90);
    storage.character(zed + u".shipworld.bak2"_s, "ship", 80);
    storage.character(zed + u".shipworld.bak3"_s, "ship", 70);
    // Alice: the live file and the newest copy are damaged, the next copy
    // names her; no ship at all.
    storage.character(alice + u".player"_s, "damaged", 100);
    // One byte short, so this copy fails to read and the name falls to bak2's "Alice", not bak3's
    // "Alicia".
    storage.character(alice + u".player.bak1"_s, characterFile(u"Alice"_s).chopped(1), 95);
    storage.character(alice + u".player.bak2"_s, characterFile(u"Alice"_s), 85);
    storage.character(alice + u".player.bak3"_s, characterFile(u"Alicia"_s), 75);
    // bob: a live file and one ship copy; the lower case sorts him between.
    storage.character(bob + u".player"_s, characterFile(u"bob"_s), 100);
    storage.character(bob + u".shipworld.bak1"_s, "ship", 60);
    // Two without a name: only a ship, and only a damaged copy.
    storage.character(shipOnly + u".shipworld"_s, "ship", 40);
    storage.character(shipOnly + u".shipworld.bak1"_s, "ship", 30);
    // A character with only a damaged copy still gets an entry, without a name.
    storage.character(unreadable + u".player.bak1"_s, "damaged", 20);

    const GameCopies copies = game::gameCopiesIn(storage.player(), storage.universe());
    // Five: characters without a name still count; no failed files, as the universe folder is
    // empty.
    ASSERT_EQ(copies.characters.size(), 5);
    EXPECT_TRUE(copies.failedFiles.isEmpty());

    std::vector<std::string> order;
    for (const CharacterCopies& character : copies.characters)
        order.push_back(character.uuid.toStdString() + " " + nameOf(character));
    EXPECT_EQ(order, (std::vector<std::string>{
                         alice.toStdString() + " Alice", bob.toStdString() + " bob",
                         zed.toStdString() + " Zed", shipOnly.toStdString() + " <none>",
                         unreadable.toStdString() + " <none>"}));

    // The live file counts as copy 0 and is not repeated among the numbered copies.
    const CharacterCopies& a = copies.characters[0];
    EXPECT_EQ(described(a.player),
              (std::vector<std::string>{alice.toStdString() + ".player #0 @100"}));
    EXPECT_EQ(described(a.shipworld), std::vector<std::string>{});
    EXPECT_EQ(described(a.playerCopies),
              (std::vector<std::string>{alice.toStdString() + ".player.bak1 #1 @95",
                                        alice.toStdString() + ".player.bak2 #2 @85",
                                        alice.toStdString() + ".player.bak3 #3 @75"}));
    EXPECT_TRUE(a.shipworldCopies.isEmpty());

    const CharacterCopies& b = copies.characters[1];
    // bob has a ship copy without a live ship file; each slot is filled independently.
    EXPECT_TRUE(b.playerCopies.isEmpty());
    EXPECT_FALSE(b.shipworld.has_value());
    EXPECT_EQ(described(b.shipworldCopies),
              (std::vector<std::string>{bob.toStdString() + ".shipworld.bak1 #1 @60"}));

    const CharacterCopies& z = copies.characters[2];
    EXPECT_EQ(described(z.player),
              (std::vector<std::string>{zed.toStdString() + ".player #0 @100"}));
    EXPECT_EQ(described(z.shipworld),
              (std::vector<std::string>{zed.toStdString() + ".shipworld #0 @100"}));
    // The missing bak2 leaves a gap: copies keep their own numbers 1 and 3 rather than being
    // renumbered.
    EXPECT_EQ(described(z.playerCopies),
              (std::vector<std::string>{zed.toStdString() + ".player.bak1 #1 @90",
                                        zed.toStdString() + ".player.bak3 #3 @70"}));
    EXPECT_EQ(described(z.shipworldCopies),
              (std::vector<std::string>{zed.toStdString() + ".shipworld.bak1 #1 @90",
                                        zed.toStdString() + ".shipworld.bak2 #2 @80",
                                        zed.toStdString() + ".shipworld.bak3 #3 @70"}));

    // A character with only ship files has no player file or copies but is still listed.
    const CharacterCopies& s = copies.characters[3];
    EXPECT_FALSE(s.player.has_value());
    EXPECT_TRUE(s.playerCopies.isEmpty());
    EXPECT_EQ(described(s.shipworld),
              (std::vector<std::string>{shipOnly.toStdString() + ".shipworld #0 @40"}));
    EXPECT_EQ(described(s.shipworldCopies),
              (std::vector<std::string>{shipOnly.toStdString() + ".shipworld.bak1 #1 @30"}));

    // Paths are the folder's, whole.
    EXPECT_EQ(QDir::fromNativeSeparators(z.player->path),
              storage.player() + u'/' + zed + u".player"_s);
}

// Copies are expected newest first by modification time, a tie going to the lower number; the name
// comes from the live file if it holds one, else from the first copy in that order that does.
TEST(GameCopies, TakesTheNameFromTheNewestCopyThatHoldsOne) {
    struct Case {
        const char* name;
        // Minutes of bak1, bak2, bak3 (bak2 named "Two"; bak1 "One"; bak3 "Three").
        int one, two, three;
        bool liveNamed;
        const char* expected;
        std::vector<int> order; // copy numbers, newest first
    };
    // E.g. OutOfTurn: bak2 at minute 30 is newer than bak1 at 20, so the order is 2, 1, 3 and the
    // name is "Two".
    const Case cases[] = {
        {"LiveFirst", 30, 20, 10, true, "Live", {1, 2, 3}},
        {"NewestCopy", 30, 20, 10, false, "One", {1, 2, 3}},
        // A copy put back by hand may be newer than one of a lower number.
        {"OutOfTurn", 20, 30, 10, false, "Two", {2, 1, 3}},
        // Of two copies of one time, the lower number is taken as the newer.
        {"SameTime", 20, 20, 20, false, "One", {1, 2, 3}},
    };
    for (const Case& c : cases) {
        Storage storage;
        const QString id = uuid('a');
        // The live file is at minute 40, newer than every copy; made damaged, it forces the name
        // to come from the copies.
        storage.character(id + u".player"_s,
                          c.liveNamed ? characterFile(u"Live"_s) : QByteArray("damaged"), 40);
        storage.character(id + u".player.bak1"_s, characterFile(u"One"_s), c.one);
        storage.character(id + u".player.bak2"_s, characterFile(u"Two"_s), c.two);
        storage.character(id + u".player.bak3"_s, characterFile(u"Three"_s), c.three);

        const GameCopies copies = game::gameCopiesIn(storage.player(), storage.universe());
        ASSERT_EQ(copies.characters.size(), 1) << c.name;
        EXPECT_EQ(nameOf(copies.characters[0]), c.expected) << c.name;
        std::vector<int> order;
        for (const SaveFile& copy : copies.characters[0].playerCopies)
            order.push_back(copy.copyNumber);
        EXPECT_EQ(order, c.order) << c.name;
    }
}

// The cases expect 32 hex digits in either case, then exactly ".player" or ".shipworld",
// optionally ".bak" and a positive number without leading zeros (bak12 yes, bak0 and bak01 no),
// and nothing after.
TEST(GameCopies, TakesOnlyTheFilesOfCharacters) {
    const QString id = uuid('b');
    const QString other = uuid('c');
    struct Case {
        QString fileName;
        // "player 0", "shipworld 2"...; empty when the file is not a character's.
        const char* expected;
    };
    const Case cases[] = {
        {id + u".player"_s, "player 0"},
        {id + u".shipworld"_s, "shipworld 0"},
        {id + u".player.bak1"_s, "player 1"},
        {id + u".shipworld.bak3"_s, "shipworld 3"},
        // More copies when the game's playerBackupFileCount asks for them.
        {id + u".player.bak12"_s, "player 12"},
        {uuid('A') + u".player"_s, "player 0"},
        {u"metadata"_s, ""},
        {u"statistics"_s, ""},
        {id + u".metadata"_s, ""},
        {id + u".player.new"_s, ""},
        {id + u".player.bak0"_s, ""},
        {id + u".player.bak01"_s, ""},
        {id + u".player.bak"_s, ""},
        {id + u".player.bakx"_s, ""},
        {id + u".player.bak1.tmp"_s, ""},
        {id + u".Player"_s, ""},
        {id + u".player.1700000000000.fail"_s, ""},
        {id.first(31) + u".player"_s, ""},
        {id + u"b.player"_s, ""},
        {QString(32, u'g') + u".player"_s, ""},
        {u"Ann.player"_s, ""},
    };
    Storage storage;
    std::set<std::string> expected;
    for (const Case& c : cases) {
        storage.character(c.fileName, characterFile(u"Ann"_s), 10);
        // A non-empty expected text adds "<part before the first dot> <kind> <number>" to the set
        // to be listed.
        if (*c.expected)
            expected.insert(c.fileName.section(u'.', 0, 0).toStdString() + " " + c.expected);
    }
    // A folder that carries a character file's name is not one.
    QDir(storage.player()).mkpath(other + u".player"_s);

    std::set<std::string> listed;
    for (const CharacterCopies& character :
         game::gameCopiesIn(storage.player(), u""_s).characters) {
        const std::string owner = character.uuid.toStdString() + " ";
        // Both copy lists are flattened into "uuid kind number"; the live files are added below as
        // number 0.
        for (const auto& [kind, files] : {std::pair{"player ", character.playerCopies},
                                          std::pair{"shipworld ", character.shipworldCopies}})
            for (const SaveFile& file : files)
                listed.insert(owner + kind + std::to_string(file.copyNumber));
        if (character.player)
            listed.insert(owner + "player 0");
        if (character.shipworld)
            listed.insert(owner + "shipworld 0");
    }
    // Comparing sets ignores order and asks only that exactly the expected files were taken.
    EXPECT_EQ(listed, expected);
}

// The cases expect a name ending in exactly ".fail"; if a dotted name and a number stand before
// it, the number gives the time in milliseconds and is dropped from originalName, otherwise
// originalName is everything before ".fail" and the time is the file's.
TEST(GameCopies, ListsTheFilesTheGameSetAsideNewestFirst) {
    struct Case {
        QString fileName;
        const char* originalName;
        // The milliseconds in the name, or 0 when the file's time stands.
        qint64 milliseconds;
        int minute; // the file's modification time
    };
    // Newest first: the ones dated by their file (2024) are newer than the
    // ones dated by name (2020-2023).
    const Case cases[] = {
        {u"tempworlds.index.fail"_s, "tempworlds.index", 0, 30},
        {u"x.world.99999999999999999999.fail"_s, "x.world", 0, 20},
        {u"x.world.abc.fail"_s, "x.world.abc", 0, 15},
        {u"1700000000000.fail"_s, "1700000000000", 0, 10},
        {u"unique-foo.world.1700000000500.fail"_s, "unique-foo.world", 1700000000500, 0},
        {u"12_34_-5_6.world.1700000000000.fail"_s, "12_34_-5_6.world", 1700000000000, 0},
        {u"-1_2_3.system.1690000000000.fail"_s, "-1_2_3.system", 1690000000000, 0},
        {u"0123456789abcdef0123456789abcdef.clientcontext.1650000000000.fail"_s,
         "0123456789abcdef0123456789abcdef.clientcontext", 1650000000000, 0},
        {u"universe.dat.1600000000000.fail"_s, "universe.dat", 1600000000000, 0},
    };
    Storage storage;
    for (const Case& c : cases)
        storage.put(storage.universe(), c.fileName, "old", minute(c.minute));
    // Same names without .fail, .failed, .fail.bak and upper-case .FAIL must not be listed; dated
    // at minute 40, any that were would come first and shift every index.
    for (const QString& unrelated : {u"universe.dat"_s, u"12_34_-5_6.world"_s, u"foo.failed"_s,
                                     u"foo.fail.bak"_s, u"foo.FAIL"_s, u"tempworlds.index"_s})
        storage.put(storage.universe(), unrelated, "new", minute(40));
    // A folder with a .fail name is not a set-aside file.
    QDir(storage.universe()).mkpath(u"d.world.1700000000000.fail"_s);
    // .fail files beside the characters are not the universe's.
    storage.character(u"a.world.1700000000000.fail"_s, "old", 0);

    const QList<FailedFile> failed =
        game::gameCopiesIn(storage.player(), storage.universe()).failedFiles;
    // The exact count makes any extra or missing entry fail before the loop.
    ASSERT_EQ(failed.size(), qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < failed.size(); ++i) {
        const Case& c = cases[i];
        const std::string name = c.fileName.toStdString();
        // Checked by index, so this also checks the newest-first order.
        EXPECT_EQ(QDir::fromNativeSeparators(failed[i].path),
                  storage.universe() + u'/' + c.fileName)
            << "at " << i;
        EXPECT_EQ(failed[i].originalName.toStdString(), c.originalName) << name;
        EXPECT_EQ(failed[i].timeFromName, c.milliseconds != 0) << name;
        // A time from the name is its milliseconds; otherwise the file's modification time.
        const qint64 expected =
            c.milliseconds != 0 ? c.milliseconds : minute(c.minute).toMSecsSinceEpoch();
        EXPECT_EQ(failed[i].failedAt.toMSecsSinceEpoch(), expected) << name;
    }
}

// A relative "." reaches the current folder, but an empty path must not be taken as it.
TEST(GameCopies, MissingOrEmptyFoldersGiveNothing) {
    // The working folder holds a character and a set-aside file, which an
    // empty path must not reach.
    Storage storage;
    storage.character(uuid('a') + u".player"_s, characterFile(u"Ann"_s), 10);
    // Written beside the character, so a scan that wrongly read the current folder as the universe
    // would list it.
    storage.character(u"universe.dat.1700000000000.fail"_s, "old", 10);
    const QString working = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(storage.player()));
    // Restores the working folder when the test leaves, including through a failing ASSERT.
    const auto restore = qScopeGuard([&] { QDir::setCurrent(working); });
    ASSERT_EQ(game::gameCopiesIn(u"."_s, u"."_s).characters.size(), 1);

    // A folder that does not exist, an existing but empty folder, and the empty string each must
    // give neither characters nor failed files.
    for (const QString& folder : {storage.player() + u"/absent"_s, storage.universe(), u""_s}) {
        const GameCopies copies = game::gameCopiesIn(folder, folder);
        EXPECT_TRUE(copies.characters.isEmpty()) << folder.toStdString();
        EXPECT_TRUE(copies.failedFiles.isEmpty()) << folder.toStdString();
    }
}

} // namespace
