/*
 * Shows modal message boxes and hands back the pressed button, unless a process-wide handler is
 * set, which then answers in place of the box. The yes/no question and the error report go through
 * the general routine; the three-button question builds its own box and so asks the handler
 * itself.
 */
#include "core/Messages.h"

#include <QApplication>
#include <QMessageBox>

namespace {
// A function-local static is constructed on first use, so a handler can be set even from another
// static object's constructor.
TMessages::THandler& Handler()
{
    static TMessages::THandler h;
    return h;
}
}

namespace TMessages {

int Show(const QString& text, TMsgKind kind, QWidget* parent)
{
    if (Handler()) return Handler()(kind, text);
    const QString title = QApplication::applicationDisplayName().isEmpty() ? QStringLiteral("Tov Rix")
                                                                             : QApplication::applicationDisplayName();
    switch (kind) {
    case TMsgKind::Warning: return QMessageBox::warning(parent, title, text);
    case TMsgKind::Error: return QMessageBox::critical(parent, title, text);
    case TMsgKind::Question:
        return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    case TMsgKind::Information: break;
    }
    return QMessageBox::information(parent, title, text);
}

bool AskYesNo(const QString& text, QWidget* parent)
{
    // A handler must return the value of QMessageBox::Yes itself; a plain 1 counts as No.
    return Show(text, TMsgKind::Question, parent) == QMessageBox::Yes;
}

int AskYesNoCancel(const QString& text, QWidget* parent)
{
    if (Handler()) return Handler()(TMsgKind::Question, text);
    const QString title = QApplication::applicationDisplayName().isEmpty() ? QStringLiteral("Tov Rix")
                                                                             : QApplication::applicationDisplayName();
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    parent);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    const int answer = box.exec();
    // Anything but Yes or No is reported as Cancel. A handler's answer is returned earlier,
    // without this narrowing.
    return answer == QMessageBox::Yes || answer == QMessageBox::No ? answer : int(QMessageBox::Cancel);
}

void ShowError(const QString& className, const QString& text, QWidget* parent)
{
    Show(className + QStringLiteral(" error raised, with message : ") + text, TMsgKind::Error, parent);
}

void SetHandler(THandler handler)
{
    // An empty handler brings the real boxes back.
    Handler() = std::move(handler);
}

}
