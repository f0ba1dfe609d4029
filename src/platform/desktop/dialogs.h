#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Message box styles the program uses: plain OK, or OK with a warning icon.
enum class MessageStyle { Plain = 0, Warning = 48 };

// One entry of a file picker's list: what the user reads and the pattern.
struct FileFilter {
    QString description;
    QString pattern;
};

// What the user is told and asked: message boxes, questions, and the file
// and folder pickers. Each call waits for the user's answer.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual void ShowMessage(const QString& text, MessageStyle style = MessageStyle::Plain) = 0;
    // A question with the buttons yes and no, no preselected; true for yes.
    virtual bool AskYesNo(const QString& text) = 0;

    // A folder path, or nothing when the user cancelled. A drive root keeps its
    // trailing separator. The dialog opens at startFolder when one is given.
    virtual std::optional<QString> PickFolder(const QString& title,
                                              const QString& startFolder = QString()) = 0;
    // A file path, or nothing when cancelled; the first filter is preselected
    // and the dialog opens in the program folder.
    virtual std::optional<QString> PickFile(const QList<FileFilter>& filters,
                                            const QString& title) = 0;
    // Several files picked at once, as the picker lists them; empty when
    // cancelled. Opens like PickFile.
    virtual QStringList PickFiles(const QList<FileFilter>& filters, const QString& title) = 0;
    // Where to save a file: a full path, or nothing when cancelled. The dialog
    // opens on suggestedPath and asks before an existing file is replaced.
    virtual std::optional<QString> PickSaveFile(const QString& title,
                                                const QString& suggestedPath) = 0;
};
