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
// and the automatic backups made before each launch.
inline const QString kBeforeRestorePrefix = QStringLiteral("还原前");
inline const QString kAutomaticPrefix = QStringLiteral("自动");

// The moment a timestamp written by BackupTimestamp stands for, as its seven
// numbers, so that entries can be put in the order they were made; nothing
// when the text is not such a timestamp.
std::optional<std::array<int, 7>> parseTimestamp(const QString& timestamp);

// Of the entry names, those made with the prefix ("自动_…" for "自动"), newest
// first; names whose rest is not a timestamp are left out.
QStringList entriesWithPrefixNewestFirst(const QStringList& names, const QString& prefix);

} // namespace backup
