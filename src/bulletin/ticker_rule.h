#pragma once

#include <QString>

// The announcement line turns like a marquee only when it is wider than the
// top strip leaves room for; a line that fits stands still.
namespace bulletin {

// The room for the line, in twips.
inline constexpr int kTickerRoomTwips = 12400;

// True when a line of this width (in twips) is too wide to stand still.
constexpr bool tickerTurns(int lineWidthTwips) {
    return lineWidthTwips > kTickerRoomTwips;
}

// The caption moved on by one character: its first character goes to the end,
// so the line wraps around without a gap. A character outside the basic plane
// moves as a whole, never as half a surrogate pair.
QString turnedByOneCharacter(const QString& caption);

} // namespace bulletin
