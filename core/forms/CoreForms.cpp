/*
 * Connects the service registry of the core to the dialogs that do the work. Each function here
 * prepares one dialog, runs it and hands back its outcome, and RegisterCoreForms stores them as
 * the handlers of TServices. Grid setup, options, code rule and login make a dialog per call,
 * while the rich-text editor and the picture viewer are kept and reused. The kept ones live until
 * FreeSharedEditors deletes them, and a later call makes them anew.
 */
#include "core/forms/CoreForms.h"

#include "core/Prompts.h"
#include "core/Services.h"
#include "core/forms/UnitInPutFee.h"
#include "core/forms/UnitMemoEditer.h"
#include "core/forms/UnitPassword.h"
#include "core/forms/UnitRichEditer.h"
#include "core/forms/UnitSetCode.h"
#include "core/forms/UnitViewImage.h"
#include "platform/Image.h"
#include "platform/RtfCodec.h"
#include "platform/StringGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTextEdit>

#include <memory>

namespace {

// The rich-text editor is made once and kept between openings.
QPointer<TFormRichEditer>& RichEditer()
{
    // The QPointer turns null by itself when the editor is deleted, which is how EditRichText
    // knows that it has to make a new one.
    static QPointer<TFormRichEditer> editor;
    return editor;
}

bool OpenGridSetup(const QString& formName, TStringGrid* grid, std::vector<TMyGridTitle>& fields,
                   const QStringList& tables, bool isEditForm, int fixRows)
{
    // The dialog has to outlive SetGridFieldLabel, because the result is its isChange flag, read
    // after that call.
    auto dialog = std::make_unique<TFormSetCode>(grid->window());
    dialog->setWindowTitle(TFormSetCode::GridSetupText(QStringLiteral("SetGrid"), QStringLiteral("Set Grid")));
    dialog->FormName = formName;
    dialog->SetGridFieldLabel(grid, fields, tables, isEditForm, fixRows);
    return dialog->isChange;
}

bool OpenWindowOptions(const QString& formName, const QList<QComboBox*>& combos, const QStringList& captions,
                       const QList<QCheckBox*>& checks, QLabel* location)
{
    // The first combo box lends its window as the owner; with an empty list or a null first entry
    // the dialog has no parent.
    QWidget* owner = !combos.isEmpty() && combos.first() ? combos.first()->window() : nullptr;
    auto dialog = std::make_unique<TFormSetCode>(owner);
    dialog->setWindowTitle(TFormSetCode::GridSetupText(QStringLiteral("SetOptions"), QStringLiteral("Set Options")));
    dialog->FormName = formName;
    dialog->SetWindowOption(formName, combos, captions, checks, location);
    return dialog->isChange;
}

bool OpenCodeRule(int codeType, bool fixCode, QWidget* parent)
{
    TFormSetCode form(parent);
    form.setWindowTitle(QStringLiteral("Set Code"));
    form.ShowOnlyPage(form.TabSheetSetCode);
    form.SelectCodeType(codeType);
    // With fixCode the code field is disabled, so the user can't edit it here.
    form.EditCode->setEnabled(!fixCode);
    return form.exec() == QDialog::Accepted;
}

void InputNumber(QLineEdit* edit)
{
    // Owns a keypad made just for this call and destroys it on return. It stays empty when the
    // shared FormInPutFee exists, which must not be deleted here.
    std::unique_ptr<TFormInPutFee> own;
    TFormInPutFee* keypad = FormInPutFee;
    if (!keypad) {
        own = std::make_unique<TFormInPutFee>(edit->window());
        keypad = own.get();
    }
    keypad->EditFee->setText(edit->text());
    // Any result other than mrOk leaves the caller's text as it was.
    if (keypad->exec() == mrOk) edit->setText(keypad->EditFee->text());
}

void EditRichText(QTextEdit* richText)
{
    QPointer<TFormRichEditer>& editor = RichEditer();
    if (!editor) editor = new TFormRichEditer;
    // A minimized editor is still in use from an earlier call. It is only brought back: loading
    // richText now would overwrite the text being edited there.
    if (editor->isMinimized()) {
        editor->showNormal();
        return;
    }
    // The text travels as RTF in both directions, so the editor works on a copy and a cancelled
    // edit leaves richText untouched.
    const QByteArray rtf = TRtfCodec::Write(*richText->document());
    editor->MemoContent->clear();
    TRtfCodec::Read(rtf, *editor->MemoContent->document());
    if (editor->exec() != mrOk) return;
    const QByteArray edited = TRtfCodec::Write(*editor->MemoContent->document());
    richText->clear();
    TRtfCodec::Read(edited, *richText->document());
}

void ViewImage(const QString& table, const QString& code, TImage* image)
{
    if (!FormViewImage) FormViewImage = new TFormViewImage;
    if (FormViewImage->isMinimized()) FormViewImage->showNormal();
    else FormViewImage->ViewImage(table, code);
    FormViewImage->orgImage = image;
}

void ViewOriginalImage(TImage* image)
{
    if (!FormViewImage) FormViewImage = new TFormViewImage;
    FormViewImage->ImageView->SetPicture(image->pixmap());
    // A viewer already on screen just gets the new picture; exec is called for a hidden one.
    if (!FormViewImage->isVisible()) FormViewImage->exec();
}

void FreeSharedEditors()
{
    // The rich-text editor is made without a parent, so no owner deletes it. Deleting a null
    // pointer does nothing, so this also works when the editor was never opened.
    delete RichEditer().data();
    TFormMemoEditer::FreeShared();
    delete FormViewImage;
    // A plain reset to null is needed here, since ViewImage and ViewOriginalImage make a new
    // viewer when they find the pointer null.
    FormViewImage = nullptr;
}

bool AskLogin(int dbIndex, const QString& user, const TServices::TLoginAccept& accept)
{
    TFormPassword dlg(QApplication::activeWindow());
    dlg.EditPassword->clear();
    // Asks again until accept agrees or the dialog returns something other than 1. The same dialog
    // serves each try and is passed to accept, which can use it as the parent of its messages.
    for (;;) {
        if (dlg.CheckIDPassword(dbIndex, user) != 1) return false;
        if (accept(dlg.EditName->text(), dlg.EditPassword->text(), &dlg)) return true;
    }
}

} // namespace

void RegisterCoreForms()
{
    // Replaces whatever handler was registered before, so a repeated call ends in the same state.
    TServices::OpenGridSetup = OpenGridSetup;
    TServices::OpenWindowOptions = OpenWindowOptions;
    TServices::OpenCodeRule = OpenCodeRule;
    TServices::InputNumber = InputNumber;
    TServices::EditMemo = [](QPlainTextEdit* memo) { TFormMemoEditer::EditMemo(memo); };
    TServices::EditRichText = EditRichText;
    TServices::ViewImage = ViewImage;
    TServices::ViewOriginalImage = ViewOriginalImage;
    TServices::FreeSharedEditors = FreeSharedEditors;
    TServices::AskLogin = AskLogin;
}
