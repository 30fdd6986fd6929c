#pragma once

#include "core/MyGridConf.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRect;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TDatabase;
class TPanel;
class TStringGrid;

// The setup dialog of code rules, list grids and a window's input options:
// one page a time (the tabs of the others are hidden). The opener sets it up,
// shows it modally and reads isChange afterwards.
class TFormSetCode : public QDialog
{
    Q_OBJECT
public:
    explicit TFormSetCode(QWidget* parent = nullptr);

    bool isDrawingState = false;   // the code page is loading its rule
    bool isCfMaster = false;       // read right of the settings (rights cell 6)
    bool isCfEditForm = false;     // the grid page was opened from a window
    bool isAuthConfig = false;     // read right of the grid setup (rights cell 8)
    QString strTag;
    QStringList LocationArr;       // the codes behind EditLocation1's items
    // Message keys, translated at creation: 0 Caption, 1 isVisibled, 2 notVisibled,
    // 3 InitCurSet, 4 ConfInit, 5 Sequence, 6 TitleName, 7 SetUnit, 8 TitleShow,
    // 9 NativeTitle, 10 UnitDefNone, 11 FinalValue.
    std::array<QString, 12> msgs;
    QString FormName;              // the window whose options are edited
    TStringGrid* objGrid = nullptr; // the grid whose setup is edited
    TMyGridTitles objMyGridTitle;  // a copy of that grid's column set
    bool isChange = false;         // something was saved

    QTabWidget* PageControl = nullptr;
    QWidget* TabSheetSetCode = nullptr;
    QWidget* TabSheetGridConf = nullptr;
    QWidget* TabSheetSetOption = nullptr;

    // ---- code page
    QLabel* lblTitle = nullptr;
    QLabel* LblCode = nullptr;
    QComboBox* EditCode = nullptr;
    QLabel* LblTitleSelAuto = nullptr;
    QLabel* LblTitleDescription = nullptr;
    QLabel* LblSeriesCode = nullptr;
    QLineEdit* EditSeriesCode = nullptr;
    QCheckBox* ChkUsersInputSeries = nullptr;
    QLabel* LblUserOption1 = nullptr;
    QLabel* LblOption1 = nullptr;
    QLabel* LblSetCodeLength = nullptr;
    QSpinBox* EditLength = nullptr;
    QLabel* LblTitleMaxLength = nullptr;
    QLabel* LblSubSeriesCode = nullptr;
    QLineEdit* EditSubSeriesCode = nullptr;
    QCheckBox* ChkUsersInputSub = nullptr;
    QLabel* LblUserOption2 = nullptr;
    QLabel* LblOption2 = nullptr;
    QLabel* LblSetOption = nullptr;
    QComboBox* EditAutogeneration = nullptr;
    QLabel* LblDescription = nullptr;
    TPanel* EditExample = nullptr;

    // ---- input-options page: a row X is the item panel X, the choice box X1
    // and the description panel X2; rows stay hidden until a window offers them.
    QLabel* LblTitleSelAuto1 = nullptr;
    QLabel* LblTitleDescription1 = nullptr;
    QComboBox* EditImportSource1 = nullptr;
    QComboBox* EditTaxRate1 = nullptr;
    QComboBox* EditCurrency1 = nullptr;
    QComboBox* EditSetConditions1 = nullptr;
    QComboBox* EditTransConditions1 = nullptr;
    QComboBox* ChkDetailImport1 = nullptr;
    QComboBox* ChkUseBarcode1 = nullptr;
    QComboBox* ChkAddNow1 = nullptr;
    QComboBox* ChkAsVendor1 = nullptr;
    QComboBox* ChkDeposit1 = nullptr;
    QComboBox* ChkContinue1 = nullptr;
    QComboBox* ChkSavePrice1 = nullptr;
    QComboBox* ChkIncludingTax1 = nullptr;
    QComboBox* ChkBOM1 = nullptr;
    QComboBox* EditLocation1 = nullptr;

    // ---- grid page: one row per column of the edited grid. Columns: 0 row
    // number as loaded, 1 numeric flag ("0" numbers), 2 source table, 3 field
    // name, 4 native title, 5 display title, 6 shown/hidden, 7 display unit.
    TStringGrid* GridSequince = nullptr;
    QComboBox* EditVisible = nullptr;
    QComboBox* EditSetUnit = nullptr;
    QToolButton* BtnTop = nullptr;
    QToolButton* BtnUp = nullptr;
    QToolButton* BtnDown = nullptr;
    QToolButton* BtnButtom = nullptr;
    QLabel* LblToTop = nullptr;
    QLabel* LblToUp = nullptr;
    QLabel* LblToDown = nullptr;
    QLabel* LblToBottom = nullptr;
    // Radio group: 0 this window only, 1 all (except the titles), 2 all windows.
    QGroupBox* SelInitRange = nullptr;
    QPushButton* BtnToInit = nullptr;
    QCheckBox* ChkFixedColWidth = nullptr;
    QLabel* LblHelp1 = nullptr;
    QLabel* LblHelp2 = nullptr;

    // ---- bottom bar
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnCancel = nullptr;
    QPushButton* BtnApply = nullptr;
    QPushButton* BtnHelp = nullptr;

    // Shows page alone; the other tabs are hidden.
    void ShowOnlyPage(QWidget* page);
    // Selects the rule in EditCode (nothing when it is not offered).
    void SelectCodeType(int CodeType);
    // The rule number of EditCode's selected item, 0 when none.
    int SelectedCodeType() const;

    // Code page: stores the selected rule from the controls in one transaction.
    // False with *error when nothing was stored.
    bool SaveData(QString* error = nullptr);
    void EditSeriesCodeChange();
    void ChkUsersInputSeriesClick();

    // Input-options page: stores the shown option rows in the settings under
    // FormName. False (after its message) when a value could not be written.
    bool SaveCodeSet();
    // One option row: a hidden row leaves its setting alone; "FinalValue"
    // (item 0) or an empty text removes it.
    bool SaveOptionCombo(QComboBox* combo, bool yesNo);

    // ---- grid page
    // Sets the page up for Sender's columns and shows the dialog modally.
    void SetGridFieldLabel(TStringGrid* Sender, const TMyGridTitles& sGridField, const QStringList& sTable,
                           bool isEditForm, int FixRows);
    // Stores the page: order, visibility and units in REG.CFG, titles in the
    // main database. False with *error when the titles could not be stored.
    bool SaveConfig(QString* error = nullptr);
    void GridSequinceSelectCell(int ACol, int ARow, bool& CanSelect);
    void EditVisibleExit(QComboBox* sender);
    // The four move buttons.
    void BtnTopClick(QToolButton* sender);
    void BtnToInitClick();
    // The selected item of SelInitRange, -1 when none.
    int InitRangeIndex() const;
    void SetInitRangeIndex(int index);
    // A text of the grid setup from the language file's [GridSetup] section.
    static QString GridSetupText(const QString& key, const QString& def);

    // ---- input-options page
    // Shows the rows of the options the window offers and the dialog modally.
    void SetWindowOption(const QString& aFormName, const QList<QComboBox*>& ComboBoxs,
                         const QStringList& ComboCaption, const QList<QCheckBox*>& CheckBoxs, QLabel* sLblLocation);
    // A yes/no choice: "FinalValue", no, yes; the current item follows checked.
    void FillChoiceCombo(QComboBox* combo, bool checked);

    // Ok, Cancel and Apply.
    void BtnOkClick(QPushButton* sender);
    void BtnHelpClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* BuildCodePage();
    QWidget* BuildOptionPage();
    QComboBox* AddOptionRow(QWidget* page, const QString& name, bool editable, int row);
    void FillCodeKinds();
    // Reads the selected rule into the controls (their defaults when it has no row).
    void LoadCodeRule();
    void FormatRuleCaptions();
    void EditCodeChange();

    // Grid page.
    QWidget* BuildGridPage();
    void InitGridPage();
    bool GridPageOk(QPushButton* sender);
    void GridSequinceDrawCell(int ACol, int ARow, const QRect& Rect, int State);
    void PlaceChoice(QComboBox* combo, int ACol, int ARow);
    // asDefault: the columns in the order the list gives them, all shown but
    // its row key, in the default unit (the rows a reset leaves).
    void LoadTitleRows(QString* error, bool asDefault = false);
    std::vector<QStringList> SetupRows() const;
    bool ReadGridTitles(const QStringList& sTable, QString* error);
    QString FindSourceTable(const QString& fieldName, const QStringList& sTable) const;
    const TMyGridTitle* EntryOfColumn(int col) const;
    bool SaveGridConf(QString* error);
    bool SaveGridTitles(QString* error);
    bool ResetGridSetup(int range, QString* error);
    void ClearSetupGrid();
    // Input-options page.
    void HideOptionRows();
    TPanel* OptionPanel(const QString& name) const;
    void ShowOptionRow(const QString& name);

    // Captions that carry the rule's label, as translated (before formatting).
    std::vector<std::pair<QLabel*, QString>> m_ruleCaptions;
    // The grid page: the edited grid's source tables, the titles of SETFIELD
    // that belong to them ((table, field) -> native, display), the fields the
    // grid's saved setup links to a table, and the cell a choice box edits.
    QStringList m_sTable;
    std::vector<TGridTitleRow> m_titleRows;
    // The rows shown right after a reset: Ok without a change keeps the reset.
    std::vector<QStringList> m_resetRows;
    int m_fixRows = 1;
    std::vector<std::pair<QString, QString>> m_linkedFields;   // (field, table)
    int m_choiceCol = -1;
    int m_choiceRow = -1;
};
