#pragma once

#include "core/MyGridConf.h"
#include "work/WarehouseData.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <utility>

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

    // The payment dialog inside the save's transaction (charge key, person in
    // charge, summary); false with *error rolls the save back.
    static inline std::function<bool(int chargeIndex, const QString& pic, const QString& sumup, QString* error)> PaymentHook;
    // The item editor in equipment mode: the code of the model shown last.
    static inline std::function<QString(const QString& callForm, QWidget* parent)> NewEquipmentHook;
    // The customer editor on a vendor code (empty: new): code and name shown last.
    static inline std::function<std::pair<QString, QString>(const QString& callForm, const QString& code, QWidget* parent)>
        EditVendorHook;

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
};

extern TFormWarehouse* FormWarehouse;
