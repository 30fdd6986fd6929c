#pragma once

#include "core/db/Database.h"
#include "platform/StringGrid.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

class QAction;
class QCheckBox;
class QComboBox;
class QEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QMouseEvent;
class QToolButton;
class QTreeView;
class QWidget;

// The IINDEX of each item of a database or report-file choice, in item order.
using TDataBaseArr = QVector<int>;

// The settings store of this workstation: REG.CFG, a small Firebird database
// beside the program. Keyed values (section, key, text), the geometry of the
// windows, their panels, grid and tree columns, fonts, the databases the
// workstation knows with a saved login each, and the report files. It also owns
// the pop-up menus every grid and picture of the program shares, and the
// Ctrl+C / Ctrl+V keys of the grids.
//
// Operations that connect REG.CFG close it again at their end, also after an
// error, unless it was already open (the start-up reads its settings on one
// open connection). Writes roll back and report nothing; reads and the window
// operations give their defaults on a database error and leave its text in
// LastError().
class TFDINI : public QObject
{
    Q_OBJECT
public:
    explicit TFDINI(QObject* parent = nullptr);
    ~TFDINI() override;

    TDatabase DBReg;

    // The shared grid menu and its items.
    QMenu* PopupMenu = nullptr;
    QAction* MenuCopy = nullptr;
    QAction* MenuPaste = nullptr;
    QAction* MenuAddup = nullptr;
    QAction* MenuChart = nullptr;
    QAction* MenuAutoWidth = nullptr;
    QAction* MenugoTop = nullptr;
    QAction* MenugoBottom = nullptr;
    QAction* MenuCustInfo = nullptr;
    QAction* MenuItemInfo = nullptr;
    // The shared picture menu and its items.
    QMenu* PopupImage = nullptr;
    QAction* MenuImageCopy = nullptr;
    QAction* MenuImagePaste = nullptr;
    QAction* MenuImageClear = nullptr;

    // The grid and the picture the menus were opened on last.
    QPointer<TStringGrid> GridPopup;
    QPointer<QLabel> ImagePopup;

    // ---- REG.CFG itself
    static QString RegCfgFileName();     // "REG.CFG"
    static QString LoginKeyFileName();   // "LOGIN.KEY": key of the saved login passwords
    // <program folder>/REG.CFG
    static QString RegCfgPath();
    // Points DBReg at <program folder>/REG.CFG with the database administrator's
    // login of this installation (My->secrets). Closes DBReg first.
    void SetRegCfgParams();
    // A new installation has no REG.CFG yet: creates the empty file, owned by
    // the database administrator. True when the file exists afterwards.
    bool CreateRegCfgWhenMissing(QString* error = nullptr);

    // The last database error of a read or window operation (empty after success).
    QString LastError() const { return m_lastError; }

    // ---- keyed values. ExeMode > 0 is appended to the section.
    QString ReadIniData(const QString& ifKey, const QString& ifValue, const QString& def,
                        bool NeedDBConnect = true, int ExeMode = 0);
    // True on commit; a failed write rolls back and shows nothing.
    bool WriteIniData(const QString& ifKey, const QString& ifValue, const QString& ifData,
                      bool NeedDBConnect = true, int ExeMode = 0);
    int ReadIniInteger(const QString& ifKey, const QString& ifValue, int def, bool NeedDBConnect = true,
                       int ExeMode = 0);
    bool WriteIniInteger(const QString& ifKey, const QString& ifValue, int value, bool NeedDBConnect = true,
                         int ExeMode = 0);
    double ReadIniFloat(const QString& ifKey, const QString& ifValue, double def, bool NeedDBConnect = true,
                        int ExeMode = 0);
    bool WriteIniFloat(const QString& ifKey, const QString& ifValue, double value, bool NeedDBConnect = true,
                       int ExeMode = 0);
    // Only the stored text "True" reads as true.
    bool ReadIniBool(const QString& ifKey, const QString& ifValue, bool def, bool NeedDBConnect = true,
                     int ExeMode = 0);
    bool WriteIniBool(const QString& ifKey, const QString& ifValue, bool value, bool NeedDBConnect = true,
                      int ExeMode = 0);
    // An empty key deletes every key of the section. Errors are swallowed.
    void DeleteIniKey(const QString& ifKey, const QString& ifValue, bool NeedDBConnect = true, int ExeMode = 0);

    // ---- windows (section = the form's objectName)
    // Stores the window state and bounds, and the state of its grids (when
    // IncludeGrid), trees, buttoned edits and panels tagged 100.
    void SetForm(QWidget* form, bool IncludeGrid = true);
    // Restores what SetForm stored and hooks the shared menus and keys on the
    // grids (except leftOutGrid) and pictures; restoreChoices also restores
    // combo boxes and check boxes.
    void GetForm(QWidget* form, bool IncludeGrid = true, TStringGrid* leftOutGrid = nullptr,
                 bool restoreChoices = false);
    void SetFormSize(QWidget* form, bool NeedDBConnect = true, int ExeMode = 0);
    void GetFormSize(QWidget* form, bool NeedDBConnect = true, int ExeMode = 0);
    // which: 0 width, 1 height, 2 both.
    void SetPanelSize(QWidget* form, QWidget* panel, int ExeMode = 0, bool NeedDBConnect = true, int which = 0);
    void GetPanelSize(QWidget* form, QWidget* panel, int ExeMode = 0, bool NeedDBConnect = true, int which = 0);
    // which: 0 width, 1 height, 2 both, 3 neither; the column widths always.
    void SetGridSize(QWidget* form, TStringGrid* grid, int ExeMode = 0, bool NeedDBConnect = true, int which = 3);
    void GetGridSize(QWidget* form, TStringGrid* grid, int ExeMode = 0, bool NeedDBConnect = true, int which = 3);
    // Stores (store) or loads the non-fixed column widths under the grid's tag.
    void SetGetGridColSize(QWidget* form, TStringGrid* grid, bool store);
    // Switches a grid between width sets: stores under its tag, takes newTag, loads for it.
    void AppayGridColSize(QWidget* form, TStringGrid* grid, int newTag);
    void SetTreeViewSize(QWidget* form, QTreeView* tree, int ExeMode = 0, bool NeedDBConnect = true);
    void GetTreeViewSize(QWidget* form, QTreeView* tree, int ExeMode = 0, bool NeedDBConnect = true);
    // currentIndex is accepted and not used.
    void GetComboBox(QWidget* form, QComboBox* combo, int ExeMode = 0, bool NeedDBConnect = true,
                     int currentIndex = -1);
    void SetCheckBox(QWidget* form, QCheckBox* box, int ExeMode = 0, bool NeedDBConnect = true);
    // The box's current state is the default.
    void GetCheckBox(QWidget* form, QCheckBox* box, int ExeMode = 0, bool NeedDBConnect = true);
    void GetCheckBox(QWidget* form, QCheckBox* box, int ExeMode, bool NeedDBConnect, bool def);
    // A speed button is a checkable tool button; its checked state is kept.
    void SetSpeedButton(QWidget* form, QToolButton* button, int ExeMode = 0, bool NeedDBConnect = true);
    void GetSpeedButton(QWidget* form, QToolButton* button, int ExeMode = 0, bool NeedDBConnect = true);
    void GetSpeedButton(QWidget* form, QToolButton* button, int ExeMode, bool NeedDBConnect, bool def);
    // Restores the listed combo boxes and check boxes and the location's text (key LOCATIONCODE).
    void GetOptions(QWidget* form, const QList<QComboBox*>& combos, const QList<QCheckBox*>& boxes,
                    QLineEdit* location);

    // ---- fonts: keys Name, CharSet, Color, Size, Style (bold 1, italic 2, underline 4, strike-out 8)
    void SaveFont(const QString& section, const QFont& font, const QColor& color = QColor(Qt::black));
    void LoadFont(const QString& section, QFont& font);
    void LoadFont(const QString& section, QFont& font, QColor& color);

    // ---- the databases of this workstation (TovDataBase) and report files (TovFilePath)
    // MAX(IINDEX) + 1 of TovDataBase or TovFilePath, 1 when empty (0 for another table).
    int GetMaxDBIndex(const QString& tableName);
    // Inserts or replaces entry index; a changed entry loses its saved login.
    bool UpdateTovDataBase(const QString& name, const QString& host, const QString& folder, int index);
    // Host and folder of entry index; entry 0 is created from the given values when missing.
    void ReadTovDataBase(QString& host, QString& folder, const QString& name, int index);
    // Deletes entry index of TovDataBase or TovFilePath.
    bool DeleteDatabase(int index, const QString& tableName);
    void FillKeyDataBase(QComboBox* combo, TDataBaseArr& arr, const QString& defaultName);
    // The saved login of database entry index; the password is kept sealed with
    // the key LOGIN.KEY and reads as empty when it does not open with that key.
    void ReadIDPassword(QString& id, QString& password, int index);
    bool WriteIDPassword(const QString& id, const QString& password, int index);
    bool UpdateTovFilePath(int fileType, const QString& dispName, const QString& fileName, int index);
    void ReadTovFilePath(int fileType, QString& dispName, QString& fileName, int index);
    QString GetDispName(int fileType, const QString& filePath);
    void FillKeyFilePath(int fileType, QComboBox* combo, const QString& defaultName, TDataBaseArr& arr);

    // ---- the shared menus and keys of grids and pictures
    // Ctrl+C copies the grid's selection, Ctrl+V pastes the clipboard; true when handled.
    bool SetCopyAndPaste(TStringGrid* grid, QKeyEvent* event);
    void SetGridOnClick(TStringGrid* grid);
    // Right button: opens the grid menu on the grid.
    void SetGridMouseDown(TStringGrid* grid, QMouseEvent* event);
    // Right button: opens the picture menu on the picture.
    void SetImageMouseDown(QLabel* image, QMouseEvent* event);
    void MenuCopyClick(QAction* sender);
    void MenuImageClick(QAction* sender);
    void GridSelectionChart(TStringGrid* grid);

    // Hooks the shared keys (and, with menus, the grid menu and click) on a grid;
    // GetForm does it for every grid of a window.
    void HookGrid(TStringGrid* grid, bool menus = true);
    // Hooks the picture menu on a picture; GetForm does it for every picture of a window.
    void HookImage(QLabel* image);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A damaged LOGIN.KEY was replaced: the saved passwords are forgotten, and the user is told.
    static void TellLoginKeyReplaced();
    void CreateMenus();
    QString Section(const QString& ifKey, int ExeMode) const;
    // Called once by every operation on its hold of REG.CFG: false (with the
    // error kept) when the settings do not open.
    bool Held(const TConnectionHold& c);
    bool PutValue(const QString& section, const QString& key, const QString& data, QString* error);
    void SetError(const QString& error) { m_lastError = error; }
    bool IsImage(const QObject* o) const;
    static TStringGrid* AsGrid(QObject* o);
    bool StoreGridColumns(const QString& section, TStringGrid* grid, const QString& keyPrefix, int firstCol);
    void LoadGridColumns(const QString& section, TStringGrid* grid, const QString& keyPrefix);
    // The code of the current row in the first code column found (by a field's
    // name or its label in table); without one the user is told (by the first
    // field's label) and the result is empty.
    QString ShowInfoColumn(TStringGrid* grid, const QString& table, const QStringList& fields);
    void ApplyWindowBounds(QWidget* form, const QString& section, bool clampToOne);
    void StoreWindowBounds(QWidget* form, const QString& section);

    QString m_lastError;
};

// The settings store, created by the program block after My and before DM.
extern TFDINI* FDINI;
