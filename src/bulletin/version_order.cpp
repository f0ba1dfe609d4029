#include "bulletin/version_order.h"

namespace bulletin {

bool textOrderLess(const QString& left, const QString& right) {
    // QString's own order compares UTF-16 code units one by one, a prefix first.
    return QString::compare(left, right, Qt::CaseSensitive) < 0;
}

bool newerVersionOffered(const QString& current, const std::optional<QString>& latest) {
    return latest.has_value() && textOrderLess(current, *latest);
}

bool isForcedUpdate(const std::optional<QString>& forcedFlag) {
    return forcedFlag.has_value() && *forcedFlag == QStringLiteral("Yes");
}

} // namespace bulletin
