#include "backup/backup_naming.h"

using namespace Qt::StringLiterals;

namespace backup {

QString BackupTimestamp(const QDateTime& moment) {
    const QDate date = moment.date();
    const QTime time = moment.time();
    return u"%1-%2-%3_%4_%5_%6_%7"_s.arg(date.year())
        .arg(date.month())
        .arg(date.day())
        .arg(time.hour())
        .arg(time.minute())
        .arg(time.second())
        .arg(time.msec());
}

QString entryName(const QString& customName, const QString& timestamp) {
    if (customName.isEmpty())
        return timestamp;
    return customName + u'_' + timestamp;
}

} // namespace backup
