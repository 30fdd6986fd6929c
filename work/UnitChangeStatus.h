#pragma once

#include "work/WorkWindow.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QToolButton;

// The move and return dialog: a move ("타사이전") ends an installation and
// installs the same unit at another customer; a return ("반품") ends it and
// takes the unit back into stock by a return receipt.
class TFormChangeStatus : public QDialog
{
    Q_OBJECT
public:
    explicit TFormChangeStatus(QWidget* parent = nullptr);

    // 0 move, 1 return, for one installation; shows the dialog modally and returns its result.
    int EquipmentChange(int pChgMode, const QString& InstallCode);
    // Loads the dialog for a mode and an installation without showing it.
    void Load(int pChgMode, const QString& InstallCode);

    int ChgMode = 0;
    bool isbeEditMode = false;

    bool SaveData();
    void FillInstallInf();
    void ClearInstallInf();
    void FillCustomerEdit(const QString& customerCode);
    void ClearCustomerEdit();

    QLineEdit *EditCode = nullptr, *EditBeforeInstallCode = nullptr, *EditBeforeiType = nullptr,
              *EditBeforeInstallDate = nullptr, *EditBeforeCustomer = nullptr, *EditBeferecName = nullptr,
              *EditSetupLC = nullptr, *EditiClientSN = nullptr, *EditiSerialNo = nullptr, *EditEquipment = nullptr,
              *EditMaker = nullptr, *EditDescription = nullptr, *EditcCustomer = nullptr, *EditcJobPosition = nullptr,
              *EditcTel = nullptr, *EditcEmail = nullptr, *EditMobile = nullptr, *EditcAddress = nullptr,
              *EditPrice = nullptr, *EditTax = nullptr, *EditReturnPrice = nullptr, *EditReturnTax = nullptr,
              *EditStaffName = nullptr;
    QLabel *LblBeforeCustomerCode = nullptr, *LblEquipmentCode = nullptr, *LblCustomerCode = nullptr,
           *LblLocationCode = nullptr, *LblInstallCode = nullptr, *LbliInstallDate = nullptr;
    QDateEdit *EditDDay = nullptr, *EditiSaleDate = nullptr;
    QComboBox *EditCurStatus = nullptr, *EditcName = nullptr, *EditiType = nullptr, *EditiName = nullptr,
              *EditLocation = nullptr;
    QTextEdit *EditBeforeMemo = nullptr, *EditMemo = nullptr, *RichEdit3 = nullptr;
    QToolButton* BtnSearchCustomer = nullptr;
    QTabWidget* PageControl = nullptr;
    QWidget *TabSheetMove = nullptr, *TabSheetReturn = nullptr;
    QPushButton *BtnSave = nullptr, *BtnSaveClose = nullptr, *BtnClose = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void BtnSearchCustomerClick();
    TWorkWindow::TCustomerBoxes CustomerBoxes() const;
    void EditcNameSelect();
    void BtnSaveCloseClick(QPushButton* sender);
};
