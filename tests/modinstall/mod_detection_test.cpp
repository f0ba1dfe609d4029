/*
 * Checks how the modinstall library finds MODs in an archive listing and how it judges whether a
 * listing may be unpacked at all. Each detection case turns a list of paths into entries and runs
 * findMods for a game layout and the archive name Download.zip. The result is rendered as strings
 * and compared with the case. A ModPlacer built from the found MODs must then place every path
 * exactly where placeInMod puts it. placeInMod and baseNameOf are also tested on their own. The
 * safety cases feed entries, the archive's size and the free space to findUnsafe, and expect no
 * refusal or one Refusal with its kind, entry and number.
 */
#include "modinstall/archive_safety.h"
#include "modinstall/mod_detection.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace modinstall;

namespace {

// One row of the detection table. The expected list holds the MODs in the order findMods returns
// them, followed by at most one clash marker.
struct DetectionCase {
    const char* what;
    game::Layout layout;
    QStringList files;    // a trailing '/' marks a folder entry
    QStringList expected; // "name@archivePath" per MOD, "!name" for a clash
};

// Builds a listing from plain paths. A path ending in '/' becomes a Folder entry of size 0, and
// any other path becomes a File entry of 10 bytes, so all files in a case have the same size.
QList<ArchiveEntry> entriesOf(const QStringList& files) {
    QList<ArchiveEntry> entries;
    for (const QString& path : files)
        entries.append(path.endsWith(u'/') ? ArchiveEntry{path, EntryKind::Folder, 0}
                                           : ArchiveEntry{path, EntryKind::File, 10});
    return entries;
}

// gtest calls this to print a parameter. Only the description is printed, so a failing case is
// shown by its sentence rather than by a dump of its lists.
void PrintTo(const DetectionCase& c, std::ostream* out) {
    *out << c.what;
}

class FindMods : public ::testing::TestWithParam<DetectionCase> {};

// Renders each found MOD as name@archivePath and appends the clash, if there is one, as !name. For
// the two-MODs-of-one-name case this gives Foo@A/Foo, foo@B/foo and !foo, in that order.
TEST_P(FindMods, FindsWhatTheGameWouldLoad) {
    const DetectionCase& c = GetParam();
    // The archive's name only matters when a MOD lies at the top of the archive. Such a MOD gets
    // an empty archive path and takes the name Download, as in the Download@ cases.
    const Detection detection = findMods(entriesOf(c.files), c.layout, u"Download.zip"_s);
    QStringList found;
    for (const FoundMod& mod : detection.mods)
        found << mod.name + u'@' + mod.archivePath;
    if (!detection.clashingName.isEmpty())
        found << u'!' + detection.clashingName;
    EXPECT_EQ(found, c.expected) << c.what;

    // The placer used for the unpack puts every entry where placeInMod puts
    // it for the one MOD that takes it.
    const ModPlacer placer(detection.mods);
    // Every listed path is checked, including those no MOD takes: for a readme or for anything
    // under __MACOSX, both sides must give nullopt.
    for (const QString& file : c.files) {
        std::optional<ModPlacer::Place> expected;
        // There is no break, so if two MODs accepted the same path, the later index would be the
        // expected one. The ModPlacer has to agree with that.
        for (qsizetype i = 0; i < detection.mods.size(); ++i)
            if (const auto inside = placeInMod(detection.mods[i], file))
                expected = ModPlacer::Place{i, *inside};
        EXPECT_EQ(placer.place(file), expected) << c.what << ": " << file.toStdString();
    }
}

// Short names that keep the table rows on few lines.
constexpr auto Today = game::Layout::Today;
constexpr auto Beta = game::Layout::Beta2014;

// The two layouts swap what counts as a MOD. Under Beta2014, a folder holding a .modinfo file and
// a loose .modpak are MODs, while New/_metadata and y.pak are not. Under Today it is the reverse.
// Backslash names are reported with '/', as in Foo@Wrap/Foo. Where a .pak is present, the Tweak
// folder of .PATCH files is not reported, but on its own it is. Without metadata, only one wrapper
// level is looked through: A/B/C/items yields nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindMods,
    ::testing::Values(
        DetectionCase{"one folder down, beside a readme",
                      Today,
                      {u"Foo/_metadata"_s, u"Foo/items/a.item"_s, u"readme.txt"_s},
                      {u"Foo@Foo"_s}},
        DetectionCase{"two folders down",
                      Today,
                      {u"Pack v1/"_s, u"Pack v1/Foo/.metadata"_s, u"Pack v1/Foo/x.png"_s},
                      {u"Foo@Pack v1/Foo"_s}},
        DetectionCase{
            "several MODs and .pak files; a .pak inside a MOD stays in it",
            Today,
            {u"A/_metadata"_s, u"A/inner.pak"_s, u"B/.metadata"_s, u"extra/c.pak"_s, u"d.pak"_s},
            {u"A@A"_s, u"B@B"_s, u"c.pak@extra/c.pak"_s, u"d.pak@d.pak"_s}},
        DetectionCase{"metadata nested in a MOD belongs to the outer one",
                      Today,
                      {u"Outer/_metadata"_s, u"Outer/sub/_metadata"_s},
                      {u"Outer@Outer"_s}},
        DetectionCase{"metadata at the top: the MOD takes the archive's name",
                      Today,
                      {u"_metadata"_s, u"items/a.item"_s},
                      {u"Download@"_s}},
        DetectionCase{"no metadata: the folder with asset folders, wrapper skipped",
                      Today,
                      {u"Wrapper/readme.txt"_s, u"Wrapper/MyMod/items/x.item"_s,
                       u"Wrapper/MyMod/species/y.species"_s, u"说明.txt"_s},
                      {u"MyMod@Wrapper/MyMod"_s}},
        DetectionCase{"no metadata: a folder of .patch files",
                      Today,
                      {u"Tweak/player.config.patch"_s},
                      {u"Tweak@Tweak"_s}},
        DetectionCase{"no metadata: asset folders at the top",
                      Today,
                      {u"objects/x.object"_s, u"readme.md"_s},
                      {u"Download@"_s}},
        DetectionCase{
            "no metadata and two wrappers: not looked into", Today, {u"A/B/C/items/x.item"_s}, {}},
        DetectionCase{"no metadata and two top folders: nothing",
                      Today,
                      {u"A/items/x.item"_s, u"B/items/y.item"_s},
                      {}},
        DetectionCase{
            "only loose files: nothing", Today, {u"readme.txt"_s, u"pic.png"_s, u"docs/"_s}, {}},
        DetectionCase{"macOS copies are not MODs",
                      Today,
                      {u"__MACOSX/Foo/._c.pak"_s, u"__MACOSX/Foo/_metadata"_s, u"Foo/_metadata"_s},
                      {u"Foo@Foo"_s}},
        DetectionCase{"names written with backslashes",
                      Today,
                      {u"Wrap\\Foo\\_metadata"_s, u"Wrap\\Foo\\items\\x.item"_s},
                      {u"Foo@Wrap/Foo"_s}},
        DetectionCase{"two MODs of one name",
                      Today,
                      {u"A/Foo/_metadata"_s, u"B/foo/_metadata"_s},
                      {u"Foo@A/Foo"_s, u"foo@B/foo"_s, u"!foo"_s}},
        DetectionCase{
            "Chinese names", Today, {u"汉化包/中文MOD/_metadata"_s}, {u"中文MOD@汉化包/中文MOD"_s}},
        DetectionCase{"2014: .modinfo folders and .modpak files",
                      Beta,
                      {u"Old/old.modinfo"_s, u"Old/assets/x"_s, u"x.modpak"_s, u"New/_metadata"_s,
                       u"y.pak"_s},
                      {u"Old@Old"_s, u"x.modpak@x.modpak"_s}},
        DetectionCase{"extensions in any case",
                      Today,
                      {u"Extra/Y.PAK"_s, u"Tweak/player.config.PATCH"_s},
                      {u"Y.PAK@Extra/Y.PAK"_s}},
        DetectionCase{"a folder of .PATCH files", Today, {u"Tweak/a.PATCH"_s}, {u"Tweak@Tweak"_s}},
        DetectionCase{"2014: .MODINFO and .MODPAK",
                      Beta,
                      {u"Old/OLD.MODINFO"_s, u"X.MODPAK"_s},
                      {u"Old@Old"_s, u"X.MODPAK@X.MODPAK"_s}},
        DetectionCase{"today: .modpak and .modinfo are not MODs",
                      Today,
                      {u"Old/old.modinfo"_s, u"x.modpak"_s},
                      {}}));

// A folder MOD maps the entries below its archive path to paths relative to it, and it takes '\'
// separators as well. The folder's own path is not placed, and neither is a sibling that merely
// shares the prefix, such as Wrap/Foobar. A MOD at the top, with an empty archive path, takes any
// relative path except those under __MACOSX.
TEST(PlaceInMod, MapsEntriesBelowTheModAndNothingElse) {
    // FoundMod is built positionally here: name, archive path, a flag, and a string. The flag is
    // set only for the .pak MOD below.
    const FoundMod folder{u"Foo"_s, u"Wrap/Foo"_s, false, QString()};
    EXPECT_EQ(placeInMod(folder, u"Wrap/Foo/items/a.item"_s), u"items/a.item"_s);
    EXPECT_EQ(placeInMod(folder, u"Wrap\\Foo\\b"_s), u"b"_s);
    EXPECT_EQ(placeInMod(folder, u"Wrap/Foo"_s), std::nullopt);
    EXPECT_EQ(placeInMod(folder, u"Wrap/Foobar/x"_s), std::nullopt);
    EXPECT_EQ(placeInMod(folder, u"Wrap/readme.txt"_s), std::nullopt);
    const FoundMod top{u"Download"_s, QString(), false, QString()};
    EXPECT_EQ(placeInMod(top, u"items/a"_s), u"items/a"_s);
    EXPECT_EQ(placeInMod(top, u"__MACOSX/items/a"_s), std::nullopt);
    const FoundMod pak{u"c.pak"_s, u"extra/c.pak"_s, true, QString()};
    // For a packed MOD, only its own path is placed, and it maps to an empty string. That is
    // distinct from nullopt, so a caller can tell "the file is the MOD" apart from "not part of
    // this MOD".
    EXPECT_EQ(placeInMod(pak, u"extra/c.pak"_s), QString());
    EXPECT_EQ(placeInMod(pak, u"c.pak"_s), std::nullopt);
    // Whatever the safety check said before, a path that would leave the MOD
    // or be stored otherwise on Windows is placed nowhere.
    for (const QString& unsafe : {u"Wrap/Foo/../../../x"_s, u"Wrap\\Foo\\..\\..\\x"_s,
                                  u"Wrap/Foo/C:x"_s, u"Wrap/Foo/nul.txt"_s, u"Wrap/Foo/a./b"_s}) {
        // placeInMod and ModPlacer must each refuse these on their own, so placement stays inside
        // the MOD even for a listing that was never passed through findUnsafe. The paths cover
        // parent steps with either separator, a drive-relative component, a device name with an
        // extension, and a component ending in a dot.
        EXPECT_EQ(placeInMod(folder, unsafe), std::nullopt) << unsafe.toStdString();
        EXPECT_EQ(ModPlacer({folder}).place(unsafe), std::nullopt) << unsafe.toStdString();
    }
    // A top MOD refuses a path whose '..' steps climb past the archive's root, even though the
    // path begins with an ordinary folder.
    EXPECT_EQ(placeInMod(top, u"items/../../x"_s), std::nullopt);
}

TEST(BaseName, TakesOffTheArchiveExtensions) {
    EXPECT_EQ(baseNameOf(u"/d/Frackin.tar.gz"_s), u"Frackin"_s);
    EXPECT_EQ(baseNameOf(u"a.b.zip"_s), u"a.b"_s);
    EXPECT_EQ(baseNameOf(u"x.7Z"_s), u"x"_s);
}

// One row of the safety table. The listing's entries and archiveBytes (the archive's size on disk)
// feed the size and ratio checks, and freeBytes is the space available to unpack into. An empty
// expected value means the listing passes.
struct SafetyCase {
    const char* what;
    QList<ArchiveEntry> entries;
    qint64 archiveBytes;
    qint64 freeBytes;
    std::optional<Refusal> expected;
};

void PrintTo(const SafetyCase& c, std::ostream* out) {
    *out << c.what;
}

class FindUnsafe : public ::testing::TestWithParam<SafetyCase> {};

// findUnsafe is expected to return a single Refusal for the whole listing. When one is expected,
// its text must contain the refused entry's path. For refusals about the whole archive, the entry
// is empty, and QString::contains of an empty string is true, so only the kind and number are
// checked there.
TEST_P(FindUnsafe, RefusesWholeAndNamesTheEntry) {
    const SafetyCase& c = GetParam();
    ArchiveListing listing;
    listing.entries = c.entries;
    listing.archiveBytes = c.archiveBytes;
    EXPECT_EQ(findUnsafe(listing, c.freeBytes), c.expected) << c.what;
    if (c.expected) {
        EXPECT_TRUE(refusalText(*c.expected).contains(c.expected->entry)) << c.what;
    }
}

// Shorthand for a File entry; 10 bytes unless a size is given.
ArchiveEntry f(const QString& path, qint64 size = 10) {
    return {path, EntryKind::File, size};
}

// 2^30 = 1073741824 bytes.
constexpr qint64 kGiB = qint64(1) << 30;

// The number in a Refusal depends on its kind. For TooLarge it is the total unpacked size: 5 + 4 =
// 9 GiB, which is over the 8 GiB limit. For Bomb it is the unpacked size against archiveBytes:
// 1000001 / 1000 is over 1000, while exactly 1000000 passes. An entry of kUnknownSize counts as 8
// GiB, so 1 + 8 GiB is refused, naming b. NoSpace compares 600 + 500 = 1100 with 1000 free.
// Single-dot steps pass, and so do CONSOLE, com10 and nul_x, while COM with a superscript digit is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindUnsafe,
    ::testing::Values(
        SafetyCase{
            "plain MOD", {f(u"Foo/_metadata"_s), f(u"Foo/a/./b"_s)}, 100, 1000, std::nullopt},
        SafetyCase{"absolute",
                   {f(u"Foo/x"_s), f(u"/etc/cron.d/x"_s)},
                   100,
                   1000,
                   Refusal{Unsafe::AbsolutePath, u"/etc/cron.d/x"_s, 0}},
        SafetyCase{"UNC",
                   {f(u"\\\\server\\share\\x"_s)},
                   100,
                   1000,
                   Refusal{Unsafe::AbsolutePath, u"\\\\server\\share\\x"_s, 0}},
        SafetyCase{"parent step",
                   {f(u"Foo/../../x"_s)},
                   100,
                   1000,
                   Refusal{Unsafe::ParentStep, u"Foo/../../x"_s, 0}},
        SafetyCase{"parent step with backslashes",
                   {f(u"Foo\\..\\..\\x.dll"_s)},
                   100,
                   1000,
                   Refusal{Unsafe::ParentStep, u"Foo\\..\\..\\x.dll"_s, 0}},
        SafetyCase{"drive letter",
                   {f(u"C:Windows/x"_s)},
                   100,
                   1000,
                   Refusal{Unsafe::DriveOrStream, u"C:Windows/x"_s, 0}},
        SafetyCase{"alternate stream",
                   {f(u"Foo/_metadata:hidden"_s)},
                   100,
                   1000,
                   Refusal{Unsafe::DriveOrStream, u"Foo/_metadata:hidden"_s, 0}},
        SafetyCase{"Windows device names, with an extension, in any case, with a space",
                   {f(u"Foo/_metadata"_s), f(u"Foo/CONSOLE/com10"_s), f(u"Foo/nul_x/.metadata"_s)},
                   100,
                   1000,
                   std::nullopt},
        SafetyCase{"CON", {f(u"CON/x"_s)}, 100, 1000, Refusal{Unsafe::ReservedName, u"CON/x"_s, 0}},
        SafetyCase{"nul.txt",
                   {f(u"Foo/nul.txt"_s)},
                   100,
                   1000,
                   Refusal{Unsafe::ReservedName, u"Foo/nul.txt"_s, 0}},
        SafetyCase{"aux .tar.gz",
                   {f(u"Foo/aux .tar.gz"_s)},
                   100,
                   1000,
                   Refusal{Unsafe::ReservedName, u"Foo/aux .tar.gz"_s, 0}},
        SafetyCase{
            "Prn", {f(u"Foo\\Prn"_s)}, 100, 1000, Refusal{Unsafe::ReservedName, u"Foo\\Prn"_s, 0}},
        SafetyCase{"com1 to com9",
                   {f(u"Foo/com9.json"_s)},
                   100,
                   1000,
                   Refusal{Unsafe::ReservedName, u"Foo/com9.json"_s, 0}},
        SafetyCase{
            "LPT1", {f(u"Foo/LPT1"_s)}, 100, 1000, Refusal{Unsafe::ReservedName, u"Foo/LPT1"_s, 0}},
        SafetyCase{"COM with a superscript",
                   {f(u"Foo/COM\u00B2.png"_s)},
                   100,
                   1000,
                   Refusal{Unsafe::ReservedName, u"Foo/COM\u00B2.png"_s, 0}},
        SafetyCase{"a trailing dot",
                   {f(u"Foo./x"_s)},
                   100,
                   1000,
                   Refusal{Unsafe::ReservedName, u"Foo./x"_s, 0}},
        SafetyCase{"a trailing space",
                   {f(u"Foo/x "_s)},
                   100,
                   1000,
                   Refusal{Unsafe::ReservedName, u"Foo/x "_s, 0}},
        SafetyCase{"three dots",
                   {f(u"Foo/.../x"_s)},
                   100,
                   1000,
                   Refusal{Unsafe::ReservedName, u"Foo/.../x"_s, 0}},
        SafetyCase{"symbolic link",
                   {{u"Foo/l"_s, EntryKind::SymbolicLink, 0}},
                   100,
                   1000,
                   Refusal{Unsafe::Link, u"Foo/l"_s, 0}},
        SafetyCase{"hard link",
                   {{u"Foo/h"_s, EntryKind::HardLink, 0}},
                   100,
                   1000,
                   Refusal{Unsafe::HardLink, u"Foo/h"_s, 0}},
        SafetyCase{"device",
                   {{u"Foo/d"_s, EntryKind::Device, 0}},
                   100,
                   1000,
                   Refusal{Unsafe::Device, u"Foo/d"_s, 0}},
        SafetyCase{"over 8 GiB",
                   {f(u"a"_s, 5 * kGiB), f(u"b"_s, 4 * kGiB)},
                   1 * kGiB,
                   100 * kGiB,
                   Refusal{Unsafe::TooLarge, QString(), 9 * kGiB}},
        SafetyCase{"ratio over 1000",
                   {f(u"a"_s, 1000001)},
                   1000,
                   100 * kGiB,
                   Refusal{Unsafe::Bomb, QString(), 1000001}},
        SafetyCase{"ratio of exactly 1000", {f(u"a"_s, 1000000)}, 1000, 100 * kGiB, std::nullopt},
        SafetyCase{"an unknown size counts at the limit",
                   {f(u"a"_s, 1), f(u"b"_s, kUnknownSize)},
                   100 * kGiB,
                   100 * kGiB,
                   Refusal{Unsafe::TooLarge, u"b"_s, 8 * kGiB + 1}},
        SafetyCase{"over the free space",
                   {f(u"a"_s, 600), f(u"b"_s, 500)},
                   1000,
                   1000,
                   Refusal{Unsafe::NoSpace, QString(), 1100}}));

// Exactly kMaxEntries entries pass and one more is refused, with the count kMaxEntries + 1 as its
// number. Each entry is 1 byte, so the total stays far below the 1 MiB archive size and the 1 GiB
// free space, and only the count check can fire.
TEST(FindUnsafe, MoreThanAHundredThousandEntries) {
    ArchiveListing listing;
    // 1 << 20 = 1048576 bytes. Against entries of one byte each, this keeps the unpack ratio below
    // 1.
    listing.archiveBytes = 1 << 20;
    for (int i = 0; i < kMaxEntries; ++i)
        listing.entries.append(f(u"Foo/"_s + QString::number(i), 1));
    EXPECT_EQ(findUnsafe(listing, kGiB), std::nullopt);
    listing.entries.append(f(u"Foo/last"_s, 1));
    EXPECT_EQ(findUnsafe(listing, kGiB),
              (Refusal{Unsafe::TooManyEntries, QString(), kMaxEntries + 1}));
}

} // namespace
