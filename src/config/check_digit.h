#pragma once

#include <QString>
#include <QtCore/qnamespace.h>
#include <optional>

// A check box's state stored as one digit: "0" clear, "1" ticked, "2" greyed.
// Every option treats ticked and greyed alike as on.
namespace checkdigit {

// The state a stored text stands for. The text is read as a number and a
// fraction is rounded to the nearest whole number, halves to the even one;
// nothing when the text is empty, not a number, or not 0, 1 or 2, so that the
// box keeps its design state.
std::optional<Qt::CheckState> stateOf(const QString& text);

QString digitOf(Qt::CheckState state);

inline bool isOn(Qt::CheckState state) {
    return state != Qt::Unchecked;
}

} // namespace checkdigit
