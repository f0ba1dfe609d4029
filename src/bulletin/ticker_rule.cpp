/*
 * Rotates a caption left by one character, moving a leading surrogate pair whole; an empty caption
 * comes back unchanged.
 */
#include "bulletin/ticker_rule.h"

namespace bulletin {

QString turnedByOneCharacter(const QString& caption) {
    if (caption.isEmpty())
        return caption;
    const qsizetype first =
        caption.size() >= 2 && caption.at(0).isHighSurrogate() && caption.at(1).isLowSurrogate()
            ? 2
            : 1;
    return caption.mid(first) + caption.left(first);
}

} // namespace bulletin
