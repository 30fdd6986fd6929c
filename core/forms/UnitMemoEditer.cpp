/*
 * Edits a copy of a memo's text in one dialog that is reused between calls. Both EditMemo
 * overloads pass the text to Edit, which loads it into the shared window, runs it modally and
 * hands the result back only on mrOk, so a cancelled edit leaves the source memo untouched. The
 * window size goes through FDINI on showing and on closing.
 */
#include "core/forms/UnitMemoEditer.h"
#include "core/Prompts.h"

#include "core/UnitFDINI.h"
#include "core/UnitMy.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
QPointer<TFormMemoEditer>& SharedEditor()
{
    // The QPointer turns null when the dialog is deleted, so after FreeShared the next Shared call
    // builds a new editor instead of returning a dangling pointer.
    static QPointer<TFormMemoEditer> editor;
    return editor;
}
}

TFormMemoEditer::TFormMemoEditer(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormMemoEditer"));
    setWindowTitle(QStringLiteral("Memo Editer"));
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    resize(480, 360);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    BtnOk = new QPushButton(QStringLiteral("Ok"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(Memo, 1);
    lay->addLayout(buttons);
    connect(BtnOk, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    if (My) My->ApplyLocalLanguage(this);
}

void TFormMemoEditer::showEvent(QShowEvent* event)
{
    if (FDINI) FDINI->GetFormSize(this);
    QDialog::showEvent(event);
    Memo->setFocus();
}

void TFormMemoEditer::done(int result)
{
    // Buttons and title bar both end here, so this one place stores the size.
    if (FDINI) FDINI->SetFormSize(this);
    // Closing with the title bar's X is Cancel.
    QDialog::done(result == QDialog::Rejected ? 2 : result);
}

TFormMemoEditer* TFormMemoEditer::Shared()
{
    if (!SharedEditor()) SharedEditor() = new TFormMemoEditer;
    return SharedEditor();
}

void TFormMemoEditer::FreeShared()
{
    delete SharedEditor().data();
}

bool TFormMemoEditer::Edit(const QString& text, QString& result)
{
    TFormMemoEditer* editor = Shared();
    // A minimised editor may still hold an edit in progress; loading the new text would overwrite
    // it.
    if (editor->isMinimized()) {
        editor->showNormal();
        return false;
    }
    editor->Memo->setPlainText(text);
    if (editor->exec() != mrOk) return false;
    result = editor->Memo->toPlainText();
    return true;
}

bool TFormMemoEditer::EditMemo(QPlainTextEdit* srcMemo)
{
    QString text;
    if (!srcMemo || !Edit(srcMemo->toPlainText(), text)) return false;
    srcMemo->setPlainText(text);
    return true;
}

bool TFormMemoEditer::EditMemo(QTextEdit* srcMemo)
{
    QString text;
    // Only plain text makes the round trip: after Ok the source loses its character formatting,
    // while Cancel keeps it.
    if (!srcMemo || !Edit(srcMemo->toPlainText(), text)) return false;
    srcMemo->setPlainText(text);
    return true;
}
