#pragma once

#include <QString>

#include <functional>

class QWidget;

enum class TMsgKind { Information, Warning, Error, Question };

// Every message box of the program goes through here, titled with the
// application title. Tests answer the boxes through the handler seam.
namespace TMessages {
// Shows a message; returns the QMessageBox::StandardButton pressed.
int Show(const QString& text, TMsgKind kind = TMsgKind::Information, QWidget* parent = nullptr);
// Yes/No question; true on Yes.
bool AskYesNo(const QString& text, QWidget* parent = nullptr);
// Yes/No question that Escape (or Cancel) answers with QMessageBox::Cancel:
// for a repeated question that the user may end. Returns the button pressed.
int AskYesNoCancel(const QString& text, QWidget* parent = nullptr);
// An error as the program reports exceptions: class name, " error raised, with message : ", text.
void ShowError(const QString& className, const QString& text, QWidget* parent = nullptr);

// The test seam: when set, it is called instead of a message box and its
// return value is the button pressed.
using THandler = std::function<int(TMsgKind kind, const QString& text)>;
void SetHandler(THandler handler);
}
