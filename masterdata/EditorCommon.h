#pragma once

#include <QObject>
#include <QString>

#include <functional>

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
class QTabWidget;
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
