#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TPanel;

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

    // Captions that carry the rule's label, as translated (before formatting).
    std::vector<std::pair<QLabel*, QString>> m_ruleCaptions;
};
