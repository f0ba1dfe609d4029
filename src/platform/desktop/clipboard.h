#pragma once

#include <QString>

// The system's clipboard.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // True when the clipboard afterwards holds exactly text.
    virtual bool CopyToClipboard(const QString& text) = 0;
};
