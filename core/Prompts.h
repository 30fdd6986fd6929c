#pragma once

#include <QString>

#include <functional>

class QWidget;

// The design's modal results of every dialog: 1 OK, 2 Cancel.
enum TModalResult : int { mrOk = 1, mrCancel = 2 };

// Every question for a line of text and every choice of a folder or a file
// goes through here, as every message goes through TMessages. Tests answer
// them through the handler seams instead of a dialog.
namespace TPrompts {
enum class TFileChoice { Folder, OpenFile, SaveFile };

// A line of text: false when the user cancelled; answer comes in as the
// proposed text. maxLength 0 is no limit; objectName names the dialog.
bool AskText(const QString& title, const QString& label, QString& answer, QWidget* parent = nullptr,
             int maxLength = 0, const QString& objectName = QString());
// A folder or a file: false when the user cancelled; answer holds the choice.
// A save does not ask about overwriting unless confirmOverwrite.
bool ChooseFile(TFileChoice kind, const QString& title, const QString& folder, const QString& filter,
                QString& answer, QWidget* parent = nullptr, bool confirmOverwrite = false);

// The test seams: when set, called instead of a dialog. A file handler gets
// answer preset to the starting folder.
using TTextHandler = std::function<bool(const QString& title, const QString& label, QString& answer)>;
using TFileHandler = std::function<bool(TFileChoice kind, const QString& title, const QString& folder,
                                        const QString& filter, QString& answer)>;
void SetTextHandler(TTextHandler handler);
void SetFileHandler(TFileHandler handler);
}
