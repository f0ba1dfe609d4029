#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// How a backup entry is named: an optional custom name and the moment of the
// backup. Nothing parses these names again; they only have to be unique and
// readable.
namespace backup {

// year-month-day_hour_minute_second_millisecond, no leading zeros, all fields
// from the one reading given (the panel passes the local time), so a backup
// made just after midnight carries that night's date beside its hour.
QString BackupTimestamp(const QDateTime& moment);

// The timestamp alone, or the custom name, "_" and the timestamp.
QString entryName(const QString& customName, const QString& timestamp);

// The names the program gives its own entries: the saves a restore replaced,
// the automatic backups made before each launch, and the MODs an install
// replaced.
inline const QString kBeforeRestorePrefix = QStringLiteral("还原前");
inline const QString kAutomaticPrefix = QStringLiteral("自动");
inline const QString kBeforeInstallPrefix = QStringLiteral("安装前");

// A custom name that begins like one of the program's own entries: the player
// could no longer tell them apart in the list.
bool startsWithReservedWord(const QString& customName);

// A name Windows keeps for its devices (CON, PRN, AUX, NUL, COM0-9, LPT0-9,
// alone or before an extension, in any case) or one ending in a dot or a
// blank, which Windows drops. Refused on every system, so that a backup
// folder can always be taken to Windows.
bool isWindowsReservedName(const QString& name);

// The moment a timestamp written by BackupTimestamp stands for, as its seven
// numbers, so that entries can be put in the order they were made; nothing
// when the text is not such a timestamp.
std::optional<std::array<int, 7>> parseTimestamp(const QString& timestamp);

// Of the entry names, those made with the prefix ("自动_…" for "自动"), newest
// first; names whose rest is not a timestamp are left out.
QStringList entriesWithPrefixNewestFirst(const QStringList& names, const QString& prefix);

} // namespace backup
