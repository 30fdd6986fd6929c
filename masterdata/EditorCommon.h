#pragma once

#include "core/MyGridConf.h"

#include <QDialog>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <tuple>

class QComboBox;
class QVariant;
class TDatabase;
class QDialog;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QObject;
class QPlainTextEdit;
class QPushButton;
class QSqlQuery;
class QTabWidget;
class QVBoxLayout;
class QWidget;
class TImage;
class TPanel;
class TStringGrid;

// What the customer and item editors share: why a save refused, the rights
// cells of their records, the links stored in records and the character map.

// Why a save of an editor wrote nothing.
enum class TEditorFail {
    None,
    BlankCode,       // the code is empty
    DuplicateCode,   // a new row under a code that is stored already
    NotStored,       // contacts and parts lists belong to a stored record
    Database,        // the database refused; the error names the statement
};

// The rights cells the rights editor offers for master records: the browser
// and the work windows check them before they open an editor.
namespace TMasterRights {
constexpr int Customer = 11;
constexpr int Item = 13;
constexpr int Equipment = 41;
// Removing a record's contacts and modules.
constexpr int RemoveRows = 4;
}

// ---- pieces of the editors' save routines ----------------------------------
// A save refused for kind (always false).
bool EditorRefuse(TEditorFail* fail, TEditorFail kind);
// A save the database refused, text saying why (always false).
bool EditorDbFail(TEditorFail* fail, QString* error, const QString& text);
// A text value cut to its column's length (an empty text stays a text, not NULL).
QVariant EditorText(const QString& s, int length);
// 1 when the master table (CUSTOMER or ITEM) holds the code already, 0 when
// not, -1 with error when the database could not tell.
int EditorCodeTaken(TDatabase& db, const QString& table, const QString& code, QString* error);

// The shared message that tells the user why a save refused (empty for a
// database error, which is shown with its own text).
QString EditorFailText(TEditorFail fail);
// Tells the user why a save refused; a database error shows its text.
void ShowEditorFail(TEditorFail fail, const QString& error, QWidget* parent);

// A link stored in a record (anyone may have typed it) opens only as a web
// page (http, https), an e-mail address (mailto) or an existing local file
// that is no program. False when refused or nothing could open it.
bool IsOpenableRecordLink(const QString& link);
bool OpenRecordLink(const QString& link);

// The character-map program of this desktop, empty when none is installed.
QString CharMapProgram();
// Starts it; false when there is none or it did not start.
bool StartCharMap();

// ---- the controls and the frame both editors are built of ----------------
// Each control takes its design name as its object name.
QPushButton* NewEditorButton(QWidget* parent, const char* name, const QString& caption);
QLabel* NewEditorLabel(QWidget* parent, const char* name, const QString& caption);
QLineEdit* NewEditorEdit(QWidget* parent, const char* name);
// An editable list that adds nothing of its own to its items.
QComboBox* NewEditorCombo(QWidget* parent, const char* name);
// A caption that opens the memo editor, and the memo it opens.
QPushButton* NewMemoLabel(QWidget* parent, const char* name);
QPlainTextEdit* NewMemo(QWidget* parent, const char* name);
// A record's picture; its Tag keeps the picture's key (-1: none).
TImage* NewRecordImage(QWidget* parent, const char* name);
// A combo's list refilled without losing what the user typed or was loaded.
void RefillKeepingText(QComboBox* combo, const std::function<void()>& fill);
// A number input: its caption, its right-aligned edit and the keypad button
// beside it, named "Lbl", "Edit" and "Btn" followed by name.
std::tuple<QLabel*, QLineEdit*, QPushButton*> NewNumberInput(QWidget* parent, const char* name, const QString& caption);
// The extra-field grid of a record (key, field, kind, value), the list laid
// over its value cells (hidden) and its "More..." button.
void NewExtraFieldControls(QWidget* parent, TStringGrid*& grid, QComboBox*& valueList, QPushButton*& more);
// The column beside a record's inputs: its picture above its extra fields.
QVBoxLayout* NewPictureColumn(TImage* image, TStringGrid* extraGrid, QPushButton* more);
// A list of rows stored under a record (contacts, parts), keyed by IINDEX:
// laid out over the query's columns with the user's stored setup and filled.
void DrawRecordRows(QWidget* form, TStringGrid* grid, TMyGridTitles& fields, QSqlQuery& q, const QStringList& tables);

// The frame of an editor: the caption panel above its pages and the command
// buttons below them (help, character map, new code, save, save and close,
// close). The pages are added to pages before or after.
struct TEditorFrame
{
    TPanel* panelTop = nullptr;
    QTabWidget* pages = nullptr;
    QPushButton *help = nullptr, *charMap = nullptr, *newCode = nullptr;
    QPushButton *save = nullptr, *saveClose = nullptr, *close = nullptr;
};
// The caption panel and the page control, made first.
TEditorFrame BeginEditorFrame(QDialog* dialog);
// Once the pages are built: the command buttons and the dialog's layout, and
// what every editor does alike: the character map, save (save runs the
// editor's save), save and close (modal result 1 after a save that
// succeeded), close (2).
void FinishEditorFrame(QDialog* dialog, TEditorFrame& frame, const std::function<bool()>& save);

class TExtraFieldCells;

// What the customer and item editors are alike in: one instance kept between
// openings (a caller loads it explicitly before each showing), the frame of
// TEditorFrame, a code under a code rule that is fixed once the row is
// stored, a picture and extra fields stored under that code, and Enter that
// moves on (in the code: checks it).
class TRecordEditor : public QDialog
{
public:
    // The "New" action: an empty row under the next code of the editor's rule.
    virtual void NewCode();
    // Checks the typed code against the rule and the stored codes.
    void CheckDuplicate();
    // The code is fixed (and its buttons off) once the row is stored.
    void ApplyEditStatus();
    virtual void InitScreen() = 0;
    virtual void ClearEdit() = 0;
    virtual void FillEdit() = 0;
    // Stores the record; false (after telling the user why) when nothing was stored.
    virtual bool SaveData() = 0;

    bool isbeEditMode = false;
    int InputType = 0;
    QString CallForm;

    TPanel* PanelTop = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QPushButton* BtnHelp = nullptr;
    QPushButton* BtnCharMap = nullptr;
    QPushButton* BtnNewCode = nullptr;
    QPushButton* BtnSave = nullptr;
    QPushButton* BtnSaveClose = nullptr;
    QPushButton* BtnClose = nullptr;

protected:
    // The controls of the record the shared behaviour works on, named once
    // the pages are built.
    struct TRecordParts
    {
        QString table;  // CUSTOMER or ITEM: the code's table and the picture's kind
        int workType = 0; // of the extra fields
        std::function<QString(const QString&)> normalCode;
        QLineEdit* code = nullptr;
        QPushButton* checkCode = nullptr;
        QPushButton* codeRule = nullptr;
        QWidget* recordPage = nullptr; // the page that saves the record itself
        QWidget* nameEdit = nullptr;   // focused for a stored row
        QWidget* firstEdit = nullptr;  // focused for a new row
        TImage* image = nullptr;
        TStringGrid* extraGrid = nullptr;
        QComboBox* extraValue = nullptr;
        QPushButton* more = nullptr;
    };

    // The dialog, its caption panel and page control (the pages follow).
    TRecordEditor(QWidget* parent, const QString& name, const QString& title);
    // Once the pages are built: the command buttons, the extra-field cells
    // and Enter on every input but the extra-field list.
    void FinishRecordFrame(const TRecordParts& parts);

    virtual int CodeRule() const = 0;
    // Each showing the program starts (not one the desktop restores).
    virtual void FormShow() = 0;
    // What a showing that was not loaded explicitly reads again.
    virtual void ReloadForShow() { InitScreen(); }
    // The common part of a showing: a window loaded explicitly (or prepared
    // as a copy) shows what was loaded; any other reads the typed code again.
    // On the record page the focus goes to the name of a stored row, else to
    // the first input.
    void ShowLoadedRecord();
    // A new row on the record page gets the next code of its rule; a typed
    // code that names no row stays.
    void NewCodeIfBlank();
    // Shows, without blocking, a copy of the stored row code under a new code.
    void OpenCopy(const QString& code);
    // Reads the row of the typed code with load (a LoadCustomer or LoadItem);
    // false when there is none. A database error is shown.
    template <class TRecord, class TLoad>
    bool ReadTypedRow(TRecord& rec, TLoad load)
    {
        const QString code = TypedCode();
        bool found = false;
        QString e;
        if (!code.isEmpty() && !load(code, rec, found, &e)) ShowEditorFail(TEditorFail::Database, e, this);
        return found;
    }
    QString TypedCode() const;
    // The caption, picture and extra fields of no stored row, not in edit mode.
    void ClearStoredParts();
    // A stored row was filled in: its picture and caption, and edit mode.
    void ShowStoredRow(const QString& code, const QString& name);
    // The extra fields of code (empty: those of a new row) and the code's state.
    void ShowExtraFields(const QString& code);
    // Tells the user why a save refused; a blank or taken code gets the focus (always false).
    bool RefuseSave(TEditorFail fail, const QString& error);
    // The picture viewer for the stored row's picture.
    void ViewRecordImage();
    // A stored link opens only as a web page, an e-mail or a file that is no program.
    void OpenLink(const QString& link);
    void ChooseFileInto(QLineEdit* edit);
    // The code-rule setup; its code goes into the code.
    void SetCodeByRule();
    void BtnHelpClick();
    void EditMoreValueExit();

    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // True between an explicit load and the showing that follows it.
    bool m_loaded = false;
    TExtraFieldCells* m_extra = nullptr;

private:
    TEditorFrame m_frame;
    TRecordParts m_parts;
};

// The extra-field grid of an editor (its value in the last column): the value
// cell is chosen from a list laid over it, and leaving the list or Enter in it
// stores the choice in the cell. "More..." opens the extra-field setup for the
// stored record (storedCode: its code, empty while it is not stored) and shows
// its fields again.
class TExtraFieldCells : public QObject
{
public:
    TExtraFieldCells(QWidget* editor, TStringGrid* grid, QComboBox* valueList, QPushButton* more, int workType,
                     std::function<QString()> storedCode);
    // A cell of the grid became current.
    void SelectCell(int col, int row);
    // The list's choice goes into its cell, and the list is hidden.
    void StoreValue();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_editor;
    TStringGrid* m_grid;
    QComboBox* m_list;
    int m_workType;
    std::function<QString()> m_storedCode;
    int m_row = -1;
};
