/*
 * Asks the user for a line of text or a path and reports acceptance as a bool, with the answer
 * written through a reference. Each question first looks at its process-wide handler; a set
 * handler answers in place of the dialog and its result goes straight back to the caller. A
 * handler must therefore be set before the question it is to answer.
 */
#include "core/Prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QTimer>

namespace {
// Built on first use, so it exists whenever a handler is set. An empty std::function tests false,
// which leads to the dialog.
TPrompts::TTextHandler& TextHandler()
{
    static TPrompts::TTextHandler h;
    return h;
}

TPrompts::TFileHandler& FileHandler()
{
    static TPrompts::TFileHandler h;
    return h;
}

QWidget* Owner(QWidget* parent)
{
    return parent ? parent : QApplication::activeWindow();
}
}

namespace TPrompts {

bool AskText(const QString& title, const QString& label, QString& answer, QWidget* parent, int maxLength,
             const QString& objectName)
{
    if (TextHandler()) return TextHandler()(title, label, answer);
    QInputDialog input(Owner(parent));
    if (!objectName.isEmpty()) input.setObjectName(objectName);
    input.setWindowTitle(title.isEmpty() ? QApplication::applicationDisplayName() : title);
    input.setLabelText(label);
    input.setInputMode(QInputDialog::TextInput);
    input.setTextValue(answer);
    // The dialog makes its edit when shown.
    if (maxLength > 0) {
        // The zero timer fires once exec() runs the event loop, when the edit exists.
        QTimer::singleShot(0, &input, [&input, maxLength] {
            if (auto* edit = input.findChild<QLineEdit*>()) edit->setMaxLength(maxLength);
        });
    }
    if (input.exec() != QDialog::Accepted) return false;
    // The cut is repeated for text that was there before the edit got its limit: with maxLength 3,
    // "ABCD" comes back as "ABC".
    answer = maxLength > 0 ? input.textValue().left(maxLength) : input.textValue();
    return true;
}

bool ChooseFile(TFileChoice kind, const QString& title, const QString& folder, const QString& filter,
                QString& answer, QWidget* parent, bool confirmOverwrite)
{
    if (FileHandler()) {
        answer = folder;
        return FileHandler()(kind, title, folder, filter, answer);
    }
    QString chosen;
    switch (kind) {
    case TFileChoice::Folder:
        chosen = QFileDialog::getExistingDirectory(parent, title, folder, QFileDialog::ShowDirsOnly);
        break;
    case TFileChoice::OpenFile: chosen = QFileDialog::getOpenFileName(parent, title, folder, filter); break;
    case TFileChoice::SaveFile:
        chosen = QFileDialog::getSaveFileName(parent, title, folder, filter, nullptr,
                                              confirmOverwrite ? QFileDialog::Options()
                                                               : QFileDialog::DontConfirmOverwrite);
        break;
    }
    // The Qt dialogs return an empty path on cancel, and answer then keeps its value.
    if (chosen.isEmpty()) return false;
    answer = chosen;
    return true;
}

void SetTextHandler(TTextHandler handler)
{
    TextHandler() = std::move(handler);
}

void SetFileHandler(TFileHandler handler)
{
    FileHandler() = std::move(handler);
}

}
