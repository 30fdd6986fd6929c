#pragma once

#include "core/MyGridConf.h"
#include "accounting/DepositDialog.h"
#include "work/WarehouseData.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QToolButton;
class TImage;
class TStringGrid;

// The receipt window ("장비 입고"): equipment coming into stock with one
// serial number a unit, typed or generated from a prefix, a running number
// and a suffix; the purchase charge and, at once, the payment to the vendor.
// Created once and kept; every opening sets EditCode and calls InitScreen.
class TFormWarehouse : public QWidget
{
    Q_OBJECT
public:
    explicit TFormWarehouse(QWidget* parent = nullptr);
    ~TFormWarehouse() override;

    // The payment dialog the save opens inside its transaction (the window's
    // own one unless another is set, as tests do).
    void SetDepositDialog(IDepositDialog* dialog) { m_depositDialog = dialog; }

    // The window's one instance, loaded on a receipt (empty: a new one) and shown or restored.
    static TFormWarehouse* ShowWarehouse(const QString& code, const QString& callForm, QWidget* parent);

    bool isbeEditMode = false;
    bool isDrawingState = false;
    QStringList DeleteiIndexNo;
    TMyGridTitles GridWHFields;
    int Col_iIndex = 0, Col_SerialNo = 1, Col_CurStatus = 2, Col_InsType = 3, Col_Remark = 4, Col_New = 5;
    QString CallForm;

    void InitScreen();
    bool SaveData();
    void FillEdit(int = 0);
    void ClearEdit(int = 0);
    void DrawGridSerials(int = 0);
    void BtnNewClick();
    // The grid's rows as the save takes them.
    QList<TWarehouseData::TSerialRow> SerialRows() const;

    // ---- controls
    QGroupBox* ChkWHType = nullptr;
    QButtonGroup* m_typeGroup = nullptr;
    QLineEdit *EditCode = nullptr, *EditEquipment = nullptr, *EditDescription = nullptr, *EditMaker = nullptr,
              *EditCustomer = nullptr, *EditStaffName = nullptr, *EditPrice = nullptr, *EditTax = nullptr,
              *EditQty = nullptr, *EditSerialNo = nullptr, *EditPrefix = nullptr, *EditNextNumber = nullptr,
              *EditSuffix = nullptr;
    QToolButton *BtnChkDuplicte = nullptr, *BtnSetCode = nullptr, *BtnSearchEquipment = nullptr,
                *BtnSearchCustomer = nullptr, *BtnNewVendor = nullptr, *BtnSearchStaff = nullptr, *BtnPrice = nullptr,
                *BtnTax = nullptr, *BtnQty = nullptr, *BtnAddSerialNo = nullptr, *BtnSubtractSerialNo = nullptr,
                *BtnChkDuplicateCode = nullptr;
    QPushButton *BtnNewEquipment = nullptr, *BtnEditEquipment = nullptr, *BtnCalcTax = nullptr,
                *BtnAppendTax = nullptr, *BtnGetLastNo = nullptr, *BtnNew = nullptr, *BtnSave = nullptr,
                *BtnSaveClose = nullptr, *BtnClose = nullptr;
    QDateEdit *EditDDay = nullptr, *EditWHDate = nullptr;
    QLabel *LblEquipmentCode = nullptr, *LblCustomer = nullptr, *LblCustomerCode = nullptr, *LblLocation = nullptr,
           *LblLocationCode = nullptr, *LblSerialNoEx = nullptr, *LblPrice = nullptr, *LblTAX = nullptr;
    QComboBox* EditLocation = nullptr;
    QTextEdit* EditMemo = nullptr;
    TImage *ImageEquipment = nullptr, *ImageWarehouse = nullptr;
    QCheckBox *ChkAutoWrite = nullptr, *ChkDeposit = nullptr, *ChkContinue = nullptr;
    TStringGrid* GridSerials = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    int WHType() const;
    void SetWHType(int type);
    void ChkWHTypeClick();
    void BtnAddSerialNoClick();
    void BtnSubtractSerialNoClick();
    void EditQtyChange();
    void ChkAutoWriteClick();
    void EditPrefixChange();
    void BtnGetLastNoClick();
    void BtnChkDuplicteClick(QToolButton* sender);
    void BtnSearchClick(QObject* sender);
    void BtnNewEquipmentClick(QObject* sender);
    void BtnCalcTaxClick(QPushButton* sender);
    void BtnSaveCloseClick(QPushButton* sender);
    void SetSerialRow(int row, const TWarehouseData::TSerialRow& s);
    void ShowItem(const QString& code);
    void UpdateSubtract();
    bool CustomerShown() const;
    QString StatusName(int status) const;
    void ReportError(const QString& text);

    QStringList m_locations;
    IDepositDialog* m_depositDialog = nullptr;
    std::unique_ptr<IDepositDialog> m_ownDeposit;
};

extern TFormWarehouse* FormWarehouse;
