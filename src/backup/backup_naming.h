#pragma once

#include <QDateTime>
#include <QString>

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

} // namespace backup
