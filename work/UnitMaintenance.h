#pragma once

#include "core/db/Money.h"
#include "core/MyGridConf.h"
#include "work/MaintenanceData.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QTimeEdit;
class QToolButton;
class TImage;
class TPanel;
class TStringGrid;

// The maintenance window: one repair job on an installed unit. The left side
// shows the equipment and the customer, the right side the installation and
// the record: code, dates, status, importance, job type, staff, subject,
// description, price and tax, a picture and the parts used.
//
// Created once and shown again for each record. Every caller loads it with
// Load(installation, code, mode, request) before showing it, modal or not.
class TFormMaintenance : public QDialog
{
    Q_OBJECT
public:
    explicit TFormMaintenance(QWidget* parent = nullptr);
    ~TFormMaintenance() override;

    // The one load entry: the installation, the record's code (the record to
    // edit, or a proposed code for a new one), 0 edit / 1 new, and the A/S
    // request it answers (-1 none; a stored record keeps its own request).
    void Load(const QString& installCode, const QString& code, int editMode, int pReceptionNo);
    // Gathers the record and saves it; true when saved. A refusal or a
    // failure is shown and the window keeps its contents.
    bool SaveData();

    void FillInstallInf(const QString& InstallCode);
    void ClearInstallInf();
    void FillMainteanceInfo(const QString& MainteanceCode);
    void ClearMainteanceInfo();
    void DrawGridMTUsesModule();
    // The record as the window holds it.
    TMaintenanceRecord GatherRecord() const;

    // The payment dialog a new record's save opens (the window's own by default).
    void SetDepositDialog(IDepositDialog* dialog) { m_depositDialog = dialog; }

    // ---- state
    int isEditMode = 1;
    int receptionNo = -1;
    QString CallForm;
    QList<int> DeleteiIndexNo;
    TMyGridTitles GridFields;
    int Col_iIndex = -1, Col_ItemCode = -1, Col_ItemName = -1, Col_SubClass = -1, Col_Qty = -1, Col_Unit = -1;
    // Message keys: Caption, DelTitle, NoCode, NoInstall, FeeKind ("paid;free of charge").
    std::array<QString, 5> msgs;

    // ---- controls: equipment and customer
    TImage *ImageEquipment = nullptr, *ImageCustomer = nullptr, *ImageInstallInfo = nullptr, *ImageMaintenance = nullptr;
    QLabel *LblEquipmentCode = nullptr, *LbleeName = nullptr, *LbleeType = nullptr, *LbleeSpec = nullptr,
           *LbleName = nullptr, *LbleMaker = nullptr, *LbleMemo = nullptr;
    QLineEdit *EditeeName = nullptr, *EditeeType = nullptr, *EditeeSpec = nullptr, *EditeName = nullptr,
              *EditeMaker = nullptr, *EditeMemo = nullptr;
    QLabel *LblCustomerCode = nullptr, *LblcCoName = nullptr, *LblcName = nullptr, *LblcTel = nullptr,
           *LblceMail = nullptr, *LblcAddress = nullptr, *LblcMemo = nullptr;
    QLineEdit *EditcCoName = nullptr, *EditcName = nullptr, *EditcTel = nullptr, *EditceMail = nullptr,
              *EditcAddress = nullptr, *EditcMemo = nullptr;
    // ---- the installation
    QLabel *LblInstallCode = nullptr, *LblInstallDate = nullptr, *LbliType = nullptr, *LbliSerialNo = nullptr,
           *LbliClientSN = nullptr, *LbliSetupLC = nullptr;
    QLineEdit *EditInstallCode = nullptr, *EditInstallDate = nullptr, *EditiType = nullptr, *EditiSerialNo = nullptr,
              *EditiClientSN = nullptr, *EditSetupLC = nullptr, *EditSetupLC2 = nullptr;
    // ---- the record
    QLabel *LblCode = nullptr, *LblJobType = nullptr, *LblIsFixing = nullptr, *LblImptDegree = nullptr,
           *LblOccurDate = nullptr, *LblEndDate = nullptr, *LblUserName = nullptr, *LblWorkerName = nullptr,
           *LblConfirmName = nullptr, *LblErrorCode = nullptr, *LblJobTitle = nullptr, *LblMemo = nullptr,
           *LblPrice = nullptr, *LblTax = nullptr, *LblUseModule = nullptr;
    QLineEdit* EditCode = nullptr;
    QToolButton *BtnChkDuplicate = nullptr, *BtnSetMatenanceCode = nullptr, *BtnSetJobType = nullptr;
    QComboBox *EditJobType = nullptr, *EditIsFixing = nullptr, *EditImptDegree = nullptr;
    QDateEdit *EditOccurDate = nullptr, *EditEndDate = nullptr;
    QTimeEdit *EditOccurTime = nullptr, *EditEndTime = nullptr;
    QLineEdit *EditUserName = nullptr, *EditWorkerName = nullptr, *EditConfirmName = nullptr, *EditErrorCode = nullptr,
              *EditJobTitle = nullptr;
    QTextEdit* EditMemo = nullptr;
    QToolButton* BtnOpenRichEditer = nullptr;
    TPanel* PanelAccount = nullptr;
    QLineEdit *EditPrice = nullptr, *EditTax = nullptr;
    QToolButton *BtnPrice = nullptr, *BtnTax = nullptr;
    QPushButton *BtnCalcTax = nullptr, *BtnAppendTax = nullptr;
    QLineEdit* EditUseModule = nullptr;
    QCheckBox* ChkUseBarcode = nullptr;
    QToolButton *BtnSearchEquipment = nullptr, *BtnRemove = nullptr;
    TStringGrid* GridMTUsesModule = nullptr;
    QCheckBox* ChkDeposit = nullptr;
    QPushButton *BtnNew = nullptr, *BtnSave = nullptr, *BtnSaveClose = nullptr, *BtnClose = nullptr;

    // ---- actions, as the buttons run them
    void BtnSetMatenanceCodeClick(QToolButton* sender);
    void BtnSetJobTypeClick();
    void BtnPriceClick(QToolButton* sender);
    void BtnCalcTaxClick(QPushButton* sender);
    void BtnSearchEquipmentClick(QToolButton* sender);
    void ChkIsFixingClick();
    void BtnNewClick();
    void BtnSaveCloseClick(QPushButton* sender);
    // Fills name, quantity 1 and unit of a part row from its item.
    void SetUsesModuleItem(int row);

public slots:
    void done(int r) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void FormShow();
    void FormClose();
    void FillJobTypes();
    void CopyInRequest();
    void ShowMoney(QLineEdit* edit, TMoney value, bool isTax);
    TMoney ReadMoney(QLineEdit* edit, TMoney held) const;
    void GridSelectCell(int ACol, int ARow, bool& CanSelect);
    void ImageClick(TImage* image);
    void ShowError(const QString& text);

    QString m_customerCode;
    QString m_itemCode;
    // The amounts behind the price boxes (a user without the right to see
    // amounts sees "*", which must not be saved as 0).
    TMoney m_price, m_tax;
    IDepositDialog* m_depositDialog = nullptr;
    std::unique_ptr<IDepositDialog> m_ownDeposit;
};

// The maintenance window, created on first use and kept.
extern TFormMaintenance* FormMaintenance;
