/*
 * Builds the parts that record editor dialogs share, and runs the steps they have in common.
 * BeginEditorFrame and FinishEditorFrame bracket the building of the pages; TRecordEditor calls
 * the first in its constructor, and a subclass calls FinishRecordFrame once its inputs exist.
 * After that isbeEditMode decides whether the code is fixed and whether stored-row actions are
 * allowed, while m_loaded and InputType decide whether a showing reads the record again. Saves
 * report through TEditorFail plus an error text, which ShowEditorFail turns into one message.
 * TExtraFieldCells runs the value list over the extra-field grid and asks the editor for the
 * stored code through a callback.
 */
#include "masterdata/EditorCommon.h"

#include "core/Messages.h"
#include "core/MyCode.h"
#include "core/MyTables.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/UnitMy.h"
#include "core/Prompts.h"
#include "platform/StringGrid.h"
#include "platform/ToolPrograms.h"

#include "platform/Controls.h"
#include "platform/Image.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

// Returns false so that a save can leave with a single return statement. The kind is optional:
// with a null fail only the result is passed on.
bool EditorRefuse(TEditorFail* fail, TEditorFail kind)
{
    if (fail) *fail = kind;
    return false;
}

bool EditorDbFail(TEditorFail* fail, QString* error, const QString& text)
{
    if (fail) *fail = TEditorFail::Database;
    return TDatabase::Fail(error, text);
}

// Cuts before the value is made a parameter, so a longer text is shortened instead of reaching the
// column whole: with length 3, "ABCDE" is bound as "ABC". The length counts QString's UTF-16
// units, not bytes.
QVariant EditorText(const QString& s, int length)
{
    return TMyTables::TextParam(s.left(length));
}

// A table name cannot be a bound parameter, so it is put into the statement text and must be a
// fixed name from the code, not user input. The code is bound and compared as given, so the caller
// normalises it first. Test the result against 1 and -1 separately, because -1 also counts as
// true.
int EditorCodeTaken(TDatabase& db, const QString& table, const QString& code, QString* error)
{
    QString e;
    const QVariant n = db.Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CODE = :CODE").arg(table),
                                 {{QStringLiteral(":CODE"), code}}, &e);
    // The count alone cannot tell a failed query from an empty result, so the error text is looked
    // at first.
    if (!e.isEmpty()) {
        if (error) *error = e;
        return -1;
    }
    return TDatabase::Int(n) > 0 ? 1 : 0;
}

// An empty result means there is no shared message for this kind, and ShowEditorFail then turns to
// the database's text. It is also empty while My is null.
QString EditorFailText(TEditorFail fail)
{
    if (!My) return QString();
    switch (fail) {
    case TEditorFail::BlankCode:
        return My->msgs[TSharedMsg::InRequiredItem];
    case TEditorFail::DuplicateCode:
        return My->msgs[TSharedMsg::DuplicateCode];
    case TEditorFail::NotStored:
        return My->msgs[TSharedMsg::NeedSave];
    case TEditorFail::None:
    case TEditorFail::Database:
        break;
    }
    return QString();
}

// The shared message wins: error is shown only when the kind has no text of its own. With neither
// text, nothing appears, so None with an empty error is silent.
void ShowEditorFail(TEditorFail fail, const QString& error, QWidget* parent)
{
    const QString text = EditorFailText(fail);
    if (!text.isEmpty()) {
        TMessages::Show(text, TMsgKind::Warning, parent);
        return;
    }
    if (!error.isEmpty()) TMessages::ShowError(QStringLiteral("EDatabaseError"), error, parent);
}

namespace {
// A scheme alone is not enough: "mailto:" and "mailto:?subject=x" both have an empty path, so they
// name no recipient and are refused. Strict parsing rejects malformed text instead of repairing
// it.
bool IsMailLink(const QString& link)
{
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    return url.isValid() && url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0
           && !url.path().trimmed().isEmpty();
}
}

bool IsOpenableRecordLink(const QString& link)
{
    return IsMailLink(link) || TMyPicture::IsOpenableLink(link.trimmed());
}

// Mail links go to the desktop's handler and everything else to OpenPictureLink. The text is
// trimmed once, so the check and the opening see the same link.
bool OpenRecordLink(const QString& link)
{
    const QString t = link.trimmed();
    if (IsMailLink(t)) return QDesktopServices::openUrl(QUrl(t, QUrl::StrictMode));
    return TMyPicture::OpenPictureLink(t);
}

QString CharMapProgram()
{
    return TToolPrograms::Program(TToolPrograms::TTool::CharacterMap);
}

bool StartCharMap()
{
    return TToolPrograms::Start(TToolPrograms::TTool::CharacterMap);
}

QPushButton* NewEditorButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in an input could
    // then press one of them.
    b->setAutoDefault(false);
    return b;
}

QLabel* NewEditorLabel(QWidget* parent, const char* name, const QString& caption)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QLineEdit* NewEditorEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QComboBox* NewEditorCombo(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    // Without this an editable combo adds the typed text to its list on Enter.
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

QPushButton* NewMemoLabel(QWidget* parent, const char* name)
{
    QPushButton* b = NewEditorButton(parent, name, QStringLiteral("Memo"));
    b->setFlat(true);
    return b;
}

QPlainTextEdit* NewMemo(QWidget* parent, const char* name)
{
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(QString::fromLatin1(name));
    // Tab leaves the memo like any other input, so it cannot be used to type a tab character.
    m->setTabChangesFocus(true);
    return m;
}

TImage* NewRecordImage(QWidget* parent, const char* name)
{
    auto* i = new TImage(parent);
    i->setObjectName(QString::fromLatin1(name));
    i->setMinimumSize(160, 120);
    i->setFrameShape(QFrame::StyledPanel);
    i->SetTag(-1);
    i->setCursor(Qt::PointingHandCursor);
    return i;
}

// The text is read before fill runs, because clearing or refilling the list can change it. This
// relies on an editable combo: a fixed list would only select an item that matches the text.
void RefillKeepingText(QComboBox* combo, const std::function<void()>& fill)
{
    const QString text = combo->currentText();
    fill();
    combo->setCurrentText(text);
}

std::tuple<QLabel*, QLineEdit*, QPushButton*> NewNumberInput(QWidget* parent, const char* name, const QString& caption)
{
    // The name "Qty" gives "LblQty", "EditQty" and "BtnQty". The joined byte arrays live until
    // each call ends, which is long enough because the object name is copied into a QString.
    const QByteArray n(name);
    QLabel* label = NewEditorLabel(parent, QByteArray("Lbl" + n).constData(), caption);
    QLineEdit* edit = NewEditorEdit(parent, QByteArray("Edit" + n).constData());
    edit->setAlignment(Qt::AlignRight);
    QPushButton* keypad = NewEditorButton(parent, QByteArray("Btn" + n).constData(), QStringLiteral("#"));
    keypad->setMaximumWidth(28);
    return {label, edit, keypad};
}

void NewExtraFieldControls(QWidget* parent, TStringGrid*& grid, QComboBox*& valueList, QPushButton*& more)
{
    grid = Named(new TStringGrid(parent), QStringLiteral("GridMore"));
    grid->SetColCount(4);
    grid->SetRowCount(1);
    grid->SetFixedRows(0);
    grid->SetFixedCols(0);
    grid->SetOptions(grid->Options() | goEditing);
    grid->horizontalHeader()->setStretchLastSection(true);
    // Stays hidden until a value cell is selected; TExtraFieldCells then has it filled, and hides
    // it again after storing the choice.
    valueList = NewEditorCombo(parent, "EditMoreValue");
    valueList->hide();
    more = NewEditorButton(parent, "BtnMore", QStringLiteral("More..."));
}

QVBoxLayout* NewPictureColumn(TImage* image, TStringGrid* extraGrid, QPushButton* more)
{
    auto* column = new QVBoxLayout;
    column->addWidget(image, 2);
    column->addWidget(extraGrid, 2);
    column->addWidget(more, 0, Qt::AlignRight);
    return column;
}

// q must already be executed and My must be set. IINDEX has to be among the query's columns, since
// it is passed on as the key of the rows.
void DrawRecordRows(QWidget* form, TStringGrid* grid, TMyGridTitles& fields, QSqlQuery& q, const QStringList& tables)
{
    QString e;
    // One title for each query column, made before the titles are initialised: the ten columns of
    // a contact list give ten entries.
    fields.assign(std::size_t(q.record().count()), {});
    My->GridFieldsInit(grid, fields);
    My->DrawGridNewTitle(form, grid, q, fields, tables, {QStringLiteral("IINDEX")}, {QStringLiteral("IINDEX")}, &e);
    My->ApplyGridData(grid, fields, q, true, false);
}

// Creates the panel and the pages without laying them out; that happens in FinishEditorFrame,
// which has to follow on the same frame.
TEditorFrame BeginEditorFrame(QDialog* dialog)
{
    TEditorFrame f;
    f.panelTop = new TPanel(dialog);
    f.panelTop->setObjectName(QStringLiteral("PanelTop"));
    f.panelTop->SetAlign(TPanel::TAlign::Top);
    f.panelTop->setMinimumHeight(30);
    f.panelTop->setFrameShape(QFrame::StyledPanel);
    QFont big = f.panelTop->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 2);
    f.panelTop->CaptionLabel()->setFont(big);
    f.pages = new QTabWidget(dialog);
    f.pages->setObjectName(QStringLiteral("PageControl1"));
    return f;
}

// Call it once for a dialog, as it installs the dialog's layout. The Help and New buttons are only
// created here; the caller connects them.
void FinishEditorFrame(QDialog* dialog, TEditorFrame& f, const std::function<bool()>& save)
{
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(6, 6, 6, 6);
    f.help = NewEditorButton(dialog, "BtnHelp", QStringLiteral("Help"));
    f.charMap = NewEditorButton(dialog, "BtnCharMap", QStringLiteral("문자표 실행"));
    f.newCode = NewEditorButton(dialog, "BtnNewCode", QStringLiteral("New"));
    f.save = NewEditorButton(dialog, "BtnSave", QStringLiteral("Save"));
    f.saveClose = NewEditorButton(dialog, "BtnSaveClose", QStringLiteral("Save / Close"));
    f.close = NewEditorButton(dialog, "BtnClose", QStringLiteral("Close"));
    bottom->addWidget(f.help);
    bottom->addWidget(f.charMap);
    bottom->addStretch(1);
    for (QPushButton* b : {f.newCode, f.save, f.saveClose, f.close}) bottom->addWidget(b);
    // Only where a character map is installed.
    f.charMap->setVisible(!CharMapProgram().isEmpty());

    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(f.panelTop);
    layout->addWidget(f.pages, 1);
    layout->addLayout(bottom);

    QObject::connect(f.charMap, &QPushButton::clicked, dialog, [] { StartCharMap(); });
    // save is copied into the handlers, because the reference passed in need not outlive this
    // call.
    QObject::connect(f.save, &QPushButton::clicked, dialog, [save] { save(); });
    // A refused save leaves the dialog open with the input still in it.
    QObject::connect(f.saveClose, &QPushButton::clicked, dialog, [dialog, save] {
        if (save()) dialog->done(1);
    });
    // done is virtual, so a TRecordEditor closed from here still runs its own closing steps.
    QObject::connect(f.close, &QPushButton::clicked, dialog, [dialog] { dialog->done(2); });
}

// The object name also forms the help page's file name in BtnHelpClick, so renaming an editor
// changes the page it opens.
TRecordEditor::TRecordEditor(QWidget* parent, const QString& name, const QString& title) : QDialog(parent)
{
    setObjectName(name);
    setWindowTitle(title);
    resize(820, 620);
    if (QApplication::instance()) setFont(QApplication::font("QMenu"));
    m_frame = BeginEditorFrame(this);
    PanelTop = m_frame.panelTop;
    PageControl1 = m_frame.pages;
}

// Must run after the inputs are created, because the Enter handling is installed on the children
// found at that moment. The normalCode function and the control pointers in parts must be set, as
// they are used without a check.
void TRecordEditor::FinishRecordFrame(const TRecordParts& parts)
{
    m_parts = parts;
    FinishEditorFrame(this, m_frame, [this] { return SaveData(); });
    BtnHelp = m_frame.help;
    BtnCharMap = m_frame.charMap;
    BtnNewCode = m_frame.newCode;
    BtnSave = m_frame.save;
    BtnSaveClose = m_frame.saveClose;
    BtnClose = m_frame.close;

    connect(BtnNewCode, &QPushButton::clicked, this, &TRecordEditor::NewCode);
    connect(m_parts.codeRule, &QPushButton::clicked, this, &TRecordEditor::SetCodeByRule);
    connect(m_parts.checkCode, &QPushButton::clicked, this, &TRecordEditor::CheckDuplicate);
    connect(BtnHelp, &QPushButton::clicked, this, &TRecordEditor::BtnHelpClick);
    // Outside edit mode the callback gives an empty code, which makes "More..." refuse until the
    // record is stored.
    m_extra = new TExtraFieldCells(this, m_parts.extraGrid, m_parts.extraValue, m_parts.more, m_parts.workType, [this] {
        return isbeEditMode ? m_parts.normalCode(m_parts.code->text()) : QString();
    });

    // Enter moves on, Shift+Enter back, Enter in the code checks it.
    for (QWidget* w : findChildren<QWidget*>()) {
        // The extra-field value list answers its own keys.
        if (w != m_parts.extraValue && (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)))
            w->installEventFilter(this);
    }
    m_parts.image->installEventFilter(this);
}

// The mode is reset before ClearEdit and the new code is set after it, so the code stands whatever
// the subclass clears. If no code can be made, the error is shown and the empty row stays open for
// a typed code.
void TRecordEditor::NewCode()
{
    if (isbeEditMode) m_parts.code->clear();
    InputType = 0;
    isbeEditMode = false;
    ClearEdit();
    // A new row has no extra values yet, but shows the fields to fill.
    QString e;
    if (My) My->DrawGridMoreItem(m_parts.extraGrid, m_parts.workType, QString(), &e);
    QString code;
    if (My && !My->GetCodeString(CodeRule(), QString(), code, TMyCode::Now().date(), &e))
        ShowEditorFail(TEditorFail::Database, e, this);
    m_parts.code->setText(code);
    ApplyEditStatus();
    m_parts.firstEdit->setFocus();
}

// Skipped in edit mode, where the code is already stored and would be found as its own duplicate.
void TRecordEditor::CheckDuplicate()
{
    if (!My || isbeEditMode) return;
    My->CheckNewCode(CodeRule(), m_parts.table, m_parts.normalCode(m_parts.code->text()), m_parts.code,
                     m_parts.firstEdit, this);
}

// Changing isbeEditMode does not update the controls by itself; call this after each change.
void TRecordEditor::ApplyEditStatus()
{
    QLineEdit* code = m_parts.code;
    code->setReadOnly(isbeEditMode);
    QPalette pal = code->palette();
    // The colours come from the dialog's palette, because the edit's own Base colour may still be
    // the grey set by an earlier call.
    pal.setColor(QPalette::Base, isbeEditMode ? palette().color(QPalette::Button) : palette().color(QPalette::Base));
    code->setPalette(pal);
    m_parts.checkCode->setEnabled(!isbeEditMode);
    m_parts.codeRule->setEnabled(!isbeEditMode);
}

// m_loaded is used up by one showing, whereas InputType 100 lasts until the window closes or
// NewCode runs, so a copy being worked on is not read again.
void TRecordEditor::ShowLoadedRecord()
{
    if (m_loaded || InputType == 100) {
        m_loaded = false;
    } else {
        ReloadForShow();
        // Comes after the reload, which may have found the typed row and switched to edit mode;
        // only a blank, unstored code is replaced.
        NewCodeIfBlank();
    }
    if (PageControl1->currentWidget() == m_parts.recordPage)
        (isbeEditMode ? m_parts.nameEdit : m_parts.firstEdit)->setFocus();
}

void TRecordEditor::NewCodeIfBlank()
{
    if (PageControl1->currentWidget() == m_parts.recordPage && !isbeEditMode
        && m_parts.code->text().trimmed().isEmpty())
        NewCode();
}

// Loads the source as if its code had been typed, then cuts the ties to its stored rows. The order
// matters: FillEdit may switch edit mode on and set picture and extra-field keys, so these are
// reset only after it.
void TRecordEditor::OpenCopy(const QString& code)
{
    InputType = 100;
    m_parts.code->clear();
    InitScreen();
    m_parts.code->setText(code);
    FillEdit();
    // The copy shows the source's picture but takes over none of its stored
    // rows: its picture and extra values are stored as new rows under the new code.
    m_parts.image->SetTag(-1);
    TStringGrid* extra = m_parts.extraGrid;
    // Column 0 holds the key of the stored value; -1 marks a value that has no row yet.
    for (int r = 0; r < extra->RowCount(); ++r) extra->SetCells(0, r, QStringLiteral("-1"));
    isbeEditMode = false;
    QString newCode;
    if (My) My->GetCodeString(CodeRule(), QString(), newCode, TMyCode::Now().date());
    m_parts.code->setText(newCode);
    PanelTop->SetCaption(QString());
    ApplyEditStatus();
    // Set before the window is shown, since the showing would otherwise read the record again and
    // lose the copy.
    m_loaded = true;
    if (isMinimized()) showNormal();
    else show();
    raise();
}

QString TRecordEditor::TypedCode() const
{
    return m_parts.code->text().trimmed();
}

// Leaves the grid with one blank row. The code's read-only state is not touched here;
// ShowExtraFields or ApplyEditStatus brings it up to date.
void TRecordEditor::ClearStoredParts()
{
    PanelTop->SetCaption(QString());
    m_parts.image->ClearPicture();
    m_parts.image->SetTag(-1);
    m_parts.extraGrid->SetRowCount(1);
    m_parts.extraGrid->ClearRow(0);
    isbeEditMode = false;
}

// Call it only for a row that was found, because it switches edit mode on. The code edit is locked
// only when ApplyEditStatus runs, which ShowExtraFields does.
void TRecordEditor::ShowStoredRow(const QString& code, const QString& name)
{
    QString e;
    if (DM) DM->LoadBasicImage(m_parts.image, m_parts.table, code, &e);
    PanelTop->SetCaption(code + QStringLiteral(" - ") + name);
    isbeEditMode = true;
}

void TRecordEditor::ShowExtraFields(const QString& code)
{
    QString e;
    if (My && !My->DrawGridMoreItem(m_parts.extraGrid, m_parts.workType, code, &e))
        ShowEditorFail(TEditorFail::Database, e, this);
    // Runs even when the fields could not be read, so the code's state still matches the edit
    // mode.
    ApplyEditStatus();
}

bool TRecordEditor::RefuseSave(TEditorFail fail, const QString& error)
{
    ShowEditorFail(fail, error, this);
    // Only these two refusals are cured by another code; for the others the focus is not moved.
    if (fail == TEditorFail::BlankCode || fail == TEditorFail::DuplicateCode) m_parts.code->setFocus();
    return false;
}

// Pictures are looked up by the normalised code of a stored row, so an unsaved record gets the
// "not stored" message instead of a viewer.
void TRecordEditor::ViewRecordImage()
{
    const QString code = m_parts.normalCode(m_parts.code->text());
    if (!isbeEditMode || code.isEmpty()) ShowEditorFail(TEditorFail::NotStored, QString(), this);
    else if (DM) DM->ViewImage(m_parts.table, code, m_parts.image);
}

// A blank link is ignored without a message; one that is refused or fails to open gives a warning.
void TRecordEditor::OpenLink(const QString& link)
{
    if (link.trimmed().isEmpty()) return;
    if (!OpenRecordLink(link) && My) TMessages::Show(My->msgs[TSharedMsg::FailFileOpen], TMsgKind::Warning, this);
}

void TRecordEditor::ChooseFileInto(QLineEdit* edit)
{
    QString path;
    // If no file is chosen, the edit keeps its text.
    if (TPrompts::ChooseFile(TPrompts::TFileChoice::OpenFile, windowTitle(), QString(), QStringLiteral("*.*"), path, this))
        edit->setText(path);
}

void TRecordEditor::SetCodeByRule()
{
    QString code;
    if (My) My->OpenCodeSet(CodeRule(), true, code, this);
    m_parts.code->setText(code);
    m_parts.code->setFocus();
}

void TRecordEditor::BtnHelpClick()
{
    if (!My) return;
    QString page = My->HomePage;
    if (page.isEmpty()) return;
    // Adds the slash only when it is absent, so both ways of writing HomePage give the same
    // address.
    if (!page.endsWith(QLatin1Char('/'))) page += QLatin1Char('/');
    My->ShowMsgHelp(page + QStringLiteral("help/") + objectName() + QStringLiteral(".html"));
}

void TRecordEditor::EditMoreValueExit()
{
    m_extra->StoreValue();
}

void TRecordEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored. Reading the record again then would discard unsaved input.
    if (!event->spontaneous()) FormShow();
}

// The buttons, Escape and the title bar's close all end here, since QDialog's reject also calls
// done. Resetting InputType keeps the next showing from being taken for a copy.
void TRecordEditor::done(int result)
{
    if (FDINI) FDINI->SetForm(this);
    InputType = 0;
    QDialog::done(result);
}

bool TRecordEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return QDialog::eventFilter(watched, event);
        // Shift is tested first, so Shift+Enter moves back from the code as well instead of
        // checking it.
        if (k->modifiers() & Qt::ShiftModifier) focusNextPrevChild(false);
        else if (watched == m_parts.code) CheckDuplicate();
        else focusNextPrevChild(true);
        // The key is used up here, so neither the input nor the dialog acts on the same Enter
        // again.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The editor is the parent and so owns this object. The controls are only referenced and must live
// as long as it does.
TExtraFieldCells::TExtraFieldCells(QWidget* editor, TStringGrid* grid, QComboBox* valueList, QPushButton* more,
                                   int workType, std::function<QString()> storedCode)
    : QObject(editor), m_editor(editor), m_grid(grid), m_list(valueList), m_workType(workType),
      m_storedCode(std::move(storedCode))
{
    m_list->installEventFilter(this);
    // The third argument could refuse the selection; it is left alone, so cells are selected as
    // usual.
    connect(m_grid, &TStringGrid::SelectCell, this, [this](int ACol, int ARow, bool&) { SelectCell(ACol, ARow); });
    connect(more, &QPushButton::clicked, this, [this] {
        if (!My) return;
        // Extra values belong to a stored record.
        const QString code = m_storedCode();
        if (code.isEmpty()) {
            ShowEditorFail(TEditorFail::NotStored, QString(), m_editor);
            return;
        }
        My->MoreItems(m_workType, code);
        QString e;
        // The setup may have changed the fields or their values, so the grid is drawn again from
        // the stored data.
        if (!My->DrawGridMoreItem(m_grid, m_workType, code, &e)) ShowEditorFail(TEditorFail::Database, e, m_editor);
    });
}

void TExtraFieldCells::SelectCell(int col, int row)
{
    // Only the last column holds values: with four columns, a click in columns 0 to 2 leaves the
    // list alone.
    if (!My || col != m_grid->ColCount() - 1) return;
    // Remembers which row the list belongs to, so StoreValue does not depend on the grid's current
    // cell at the time it runs.
    m_row = row;
    // After the grid has made the cell current.
    QTimer::singleShot(0, this, [this, row] {
        QString e;
        // The row is captured by value, so this call fills the list for the cell that started it
        // even if m_row has changed since.
        My->FillMoreItems(m_grid, m_list, m_workType, row, &e);
    });
}

// The range check covers -1, before any value cell was selected, and a grid redrawn with fewer
// rows. Hiding a focused list sends it a FocusOut, so one choice can be stored twice; the second
// time writes the same text.
void TExtraFieldCells::StoreValue()
{
    if (m_row >= 0 && m_row < m_grid->RowCount()) m_grid->SetCells(m_grid->ColCount() - 1, m_row, m_list->currentText());
    m_list->hide();
}

bool TExtraFieldCells::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::FocusOut) {
        StoreValue();
        // Not used up: the combo needs its own FocusOut handling too.
        return false;
    }
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            StoreValue();
            // The list has just been hidden, so the grid takes the focus and the keyboard stays in
            // the extra fields.
            m_grid->setFocus();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
