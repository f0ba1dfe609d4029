/*
 * Builds and reads back the names of backup entries: a timestamp of seven numbers taken from one
 * moment, optionally behind a custom name and an underscore. It also checks that a custom name
 * cannot be mistaken for one of the program's own prefixes or for a Windows device name.
 * parseTimestamp reads back the numbers BackupTimestamp writes, which lets
 * entriesWithPrefixNewestFirst sort the entries of one prefix by the moment they were made.
 */
#include "backup/backup_naming.h"

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace backup {

QString BackupTimestamp(const QDateTime& moment) {
    const QDate date = moment.date();
    const QTime time = moment.time();
    // The chained arg calls fill %1 to %7 in order, in decimal without padding, so hour 9 and
    // minute 5 give "_9_5_".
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

std::optional<std::array<int, 7>> parseTimestamp(const QString& timestamp) {
    // Splitting must give five pieces (date, hour, minute, second, millisecond) and the date three
    // on the dash, seven numbers from the most significant down; a rest with an extra underscore
    // never parses, and "05" fails the round trip against "5".
    const QStringList dateAndTime = timestamp.split(u'_');
    if (dateAndTime.size() != 5)
        return std::nullopt;
    const QStringList date = dateAndTime.first().split(u'-');
    if (date.size() != 3)
        return std::nullopt;
    const QStringList fields = date + dateAndTime.mid(1);
    std::array<int, 7> numbers{};
    for (int i = 0; i < 7; ++i) {
        bool ok = false;
        numbers[i] = fields[i].toInt(&ok);
        // Written without leading zeros or signs: anything else is another name.
        if (!ok || numbers[i] < 0 || QString::number(numbers[i]) != fields[i])
            return std::nullopt;
    }
    return numbers;
}

bool startsWithReservedWord(const QString& customName) {
    for (const QString& word : {kAutomaticPrefix, kBeforeRestorePrefix, kBeforeInstallPrefix})
        if (customName.startsWith(word))
            return true;
    return false;
}

bool isWindowsReservedName(const QString& name) {
    if (name.endsWith(u'.') || name.endsWith(u' '))
        return true;
    // "CON.txt" and "CON .txt" are the device as well.
    const QString device = name.section(u'.', 0, 0).trimmed().toUpper();
    static const QStringList kDevices{u"CON"_s, u"PRN"_s, u"AUX"_s, u"NUL"_s};
    if (kDevices.contains(device))
        return true;
    // COM and LPT count only with exactly one character after them: "com3.log" gives COM3 and is
    // refused, while "COM10" has five characters and passes.
    if (device.size() != 4 || !(device.startsWith(u"COM"_s) || device.startsWith(u"LPT"_s)))
        return false;
    // Windows takes the superscript digits for ports too.
    const QChar number = device.back();
    return (number >= u'0' && number <= u'9') || number == u'\u00b9' || number == u'\u00b2' ||
           number == u'\u00b3';
}

QStringList entriesWithPrefixNewestFirst(const QStringList& names, const QString& prefix) {
    const QString start = prefix + u'_';
    std::vector<std::pair<std::array<int, 7>, QString>> dated;
    for (const QString& name : names) {
        if (!name.startsWith(start))
            continue;
        if (const auto moment = parseTimestamp(name.mid(start.size())))
            dated.emplace_back(*moment, name);
    }
    // std::array compares field by field from the year down, so a later moment sorts first; equal
    // moments fall back to the name, greater first.
    std::sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second > b.second;
    });
    QStringList newestFirst;
    for (const auto& [moment, name] : dated)
        newestFirst << name;
    return newestFirst;
}

} // namespace backup
