#pragma once

#include "core/MyGridConf.h"
#include "masterdata/EditorCommon.h"

#include <QDialog>
#include <QString>

#include <array>
#include <functional>

class QCheckBox;

// The customer editor: one CUSTOMER row (a customer, a maintenance vendor or
// the own company "0") with its groups, business data, memo, picture, extra
// fields and contact persons. One instance (FormCustomer) serves every
// caller; a caller loads it with OpenCustomer before each showing, and reads
// EditCode and EditName (and EditStaffName) back when it closes.
class TFormCustomer : public TRecordEditor
{
    Q_OBJECT
public:
    explicit TFormCustomer(QWidget* parent = nullptr);
    ~TFormCustomer() override;

    // The one load before a showing: the caller's form name, the code (empty
    // for a new row, "0" the own company), the kind edited (customer or
    // vendor) and the page to open on (or none: the page stays).
    void OpenCustomer(const QString& callForm, const QString& code, bool customerKind, QWidget* page = nullptr);

    void InitScreen() override;
    void ClearEdit() override;
    void FillEdit() override;
    void DrawActivePage();
    void DrawGridStaff();
    void FillStaffEdit(int aRow);
    // Stores the company page; false (after telling the user why) when nothing was stored.
    bool SaveData() override;
    // Opens, without blocking, a copy of customer Code under a new code.
    void asCopy(const QString& Code);

    // The browser redraws its row of a code saved while it opened the editor.
    inline static std::function<void(const QString& code)> ApplyChangedGrid;
    // The browser's form name.
    static QString BrowserFormName() { return QStringLiteral("FormBasic"); }

    TMyGridTitles GridFields;
    std::array<QString, 1> msgs;
    bool isCustomer = true;

    QWidget* TabSheetCustomer = nullptr;
    QWidget* TabSheetStaff = nullptr;
    QWidget* TabSheetInstPosition = nullptr;

    QLabel* LblCode = nullptr;
    QLineEdit* EditCode = nullptr;
    QPushButton* BtnChkDuplicate = nullptr;
    QPushButton* BtnSetCustomerCode = nullptr;
    QLabel* LblGroup1 = nullptr;
    QComboBox* EditGroup1 = nullptr;
    QLabel* LblGroup2 = nullptr;
    QComboBox* EditGroup2 = nullptr;
    QLabel* LblName = nullptr;
    QLineEdit* EditName = nullptr;
    QLabel* LblCEO = nullptr;
    QLineEdit* EditCEO = nullptr;
    QLabel* LblBusinessNo = nullptr;
    QLineEdit* EditBusinessNo = nullptr;
    QLabel* LblSubBusinessNo = nullptr;
    QLineEdit* EditSubBusinessNo = nullptr;
    QLabel* LblBusinessType = nullptr;
    QLineEdit* EditBusinessType = nullptr;
    QLabel* LblBusinessItem = nullptr;
    QLineEdit* EditBusinessItem = nullptr;
    QLabel* LblPhone = nullptr;
    QLineEdit* EditPhone = nullptr;
    QLabel* LblFax = nullptr;
    QLineEdit* EditFax = nullptr;
    QLabel* LblMobile = nullptr;
    QLineEdit* EditMobile = nullptr;
    QLabel* LblE_Mail = nullptr;
    QLineEdit* EditE_Mail = nullptr;
    QLabel* LblAddress = nullptr;
    QLineEdit* EditAddress = nullptr;
    QLabel* LblHiperlink = nullptr;
    QLineEdit* EditHiperlink = nullptr;
    QPushButton* BtnGoLink = nullptr;
    QPushButton* BtnOpenFile = nullptr;
    QLabel* LblKeyword = nullptr;
    QLineEdit* EditKeyword = nullptr;
    QPushButton* LblMemo = nullptr;
    QPlainTextEdit* EditMemo = nullptr;
    TImage* ImageCustomer = nullptr;
    TStringGrid* GridMore = nullptr;
    QComboBox* EditMoreValue = nullptr;
    QPushButton* BtnMore = nullptr;

    QLabel* LblStaffName = nullptr;
    QLineEdit* EditStaffName = nullptr;
    QLabel* LblStaffJobPosition = nullptr;
    QComboBox* EditStaffJobPosition = nullptr;
    QLabel* LblStaffPartName = nullptr;
    QLineEdit* EditStaffPartName = nullptr;
    QLabel* LblStaffPhone = nullptr;
    QLineEdit* EditStaffPhone = nullptr;
    QLabel* LblStaffFax = nullptr;
    QLineEdit* EditStaffFAx = nullptr;
    QLabel* LblStaffMobile = nullptr;
    QLineEdit* EditStaffMobile = nullptr;
    QLabel* LblStaffEMail = nullptr;
    QLineEdit* EditStaffEMail = nullptr;
    QLabel* LblStaffKeyword = nullptr;
    QLineEdit* EditStaffKeyword = nullptr;
    QPushButton* LblStaffMemo = nullptr;
    QPlainTextEdit* EditStaffMemo = nullptr;
    QLabel* LbliIndex = nullptr;
    QCheckBox* ChkStaffChange = nullptr;
    TImage* ImageCustomerStaff = nullptr;
    TStringGrid* GridStaff = nullptr;
    QPushButton* BtnNewStaff = nullptr;
    QPushButton* BtnAppend = nullptr;
    QPushButton* BtnSubtract = nullptr;

    QLabel* LblPosGroup1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit7 = nullptr;
    QPushButton* LblPosMemo = nullptr;
    QPlainTextEdit* EditPosMemo = nullptr;
    TStringGrid* StringGrid1 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QCheckBox* CheckBox1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildCompanyPage();
    void BuildStaffPage();
    void BuildPositionPage();
    void FormShow() override;
    void ApplyLabels();
    void UpdatePageButtons();
    void PageControl1Change();
    void BtnAppendClick();
    void BtnSubtractClick();
    void BtnNewStaffClick();
    void EditNameExit();
    void FillJobPositions();
    int CodeRule() const override;
    int StaffGridIndex() const;
};

// The one customer editor, created by its first caller.
extern TFormCustomer* FormCustomer;
