#pragma once

#include "accounting/DepositDialog.h"
#include "work/InstallInfData.h"
#include "work/WorkWindow.h"

#include <QMap>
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
class QTextEdit;
class QToolButton;
class TImage;
class TPreparedReport;

// The installation window ("설치"): one unit installed at a customer's site,
// taken from stock or recorded as new equipment, with its sale charge, the
// payment at once, and its delivery statement and sale-completion report.
// Created once and kept; every opening sets EditCode and calls InitScreen.
class TFormInstallInf : public QWidget
{
    Q_OBJECT
public:
    explicit TFormInstallInf(QWidget* parent = nullptr);
    ~TFormInstallInf() override;

    // The payment dialog the save opens inside its transaction (the window's
    // own one unless another is set, as tests do).
    void SetDepositDialog(IDepositDialog* dialog) { m_depositDialog = dialog; }
    // Prints a template of the Report folder filled with memo values, a rich
    // text and the payment rows of the sale-completion report.
    struct TPrintout
    {
        QString templateFile;
        QMap<QString, QString> memos;
        QByteArray richText;
        QString richName;
        QList<TInstallInfData::TPaymentLine> payments;
    };
    // Fills the printout's template from the Report folder into a prepared report.
    static bool PreparePrintout(const TPrintout& printout, TPreparedReport* report, QString* error);

    // The window's one instance on an installation (empty code: a new one;
    // inputType 1 with a serial in stock: a new installation of that unit).
    static TFormInstallInf* ShowInstallInf(const QString& code, int inputType, const QString& serialNo,
                                           const QString& callForm, QWidget* parent);

    bool isbeEditMode = false;
    int InputType = 0;
    int EditCase = 0;
    QString CallForm;

    void InitScreen(int inputType, const QString& serialNo);
    bool SaveData();
    void FillEdit();
    void ClearEdit();
    void FillCustomerEdit(const QString& customerCode);
    void ClearCustomerEdit();
    void FillEquipmentEdit(const QString& equipmentCode);
    void ClearEquipmentEdit();
    void FillComboBox();
    void BtnNewClick();
    // The two printed documents as they are filled for the shown installation.
    TPrintout InstallReport();
    TPrintout SaleCompleteReport();

    // ---- controls
    QLineEdit *EditCode = nullptr, *EditiSerialNo = nullptr, *EditiClientSN = nullptr, *EditSetupLC = nullptr,
              *EditSetupLC2 = nullptr, *EditEquipment = nullptr, *EditeeType = nullptr, *EditeBarCode = nullptr,
              *EditeName = nullptr, *EditeMaker = nullptr, *EditDescription = nullptr, *EditcCustomer = nullptr,
              *EditcJobPosition = nullptr, *EditcTel = nullptr, *EditMobile = nullptr, *EditcEMail = nullptr,
              *EditcAddress = nullptr, *EditPrice = nullptr, *EditTax = nullptr;
    QTextEdit *EditMemo = nullptr, *EditeMemo = nullptr, *EditcMemo = nullptr;
    QComboBox *EditCurStatus = nullptr, *EditiName = nullptr, *EditiType = nullptr, *EditcName = nullptr;
    QDateEdit *EditDDay = nullptr, *EditiSaleDate = nullptr;
    QCheckBox *ChkEnabledChange = nullptr, *ChkDeposit = nullptr, *ChkContinue = nullptr;
    QGroupBox* ChkWHType = nullptr;
    QButtonGroup* m_typeGroup = nullptr;
    QLabel *LblEquipmentCode = nullptr, *LblCustomerCode = nullptr;
    QToolButton *BtnSetInstallInfCode = nullptr, *BtnChkDuplicate = nullptr, *BtnSearchEquipment = nullptr,
                *BtnSearchCustomer = nullptr, *BtnPrice = nullptr, *BtnTax = nullptr;
    QPushButton *BtnNewEquipment = nullptr, *BtnEditEquipment = nullptr, *BtnNewCustomer = nullptr,
                *BtnEditCustomer = nullptr, *BtnCalcTax = nullptr, *BtnAppendTax = nullptr, *BtnInstallReport = nullptr,
                *BtnSaleCompleteRpt = nullptr, *BtnNew = nullptr, *BtnSave = nullptr, *BtnSaveClose = nullptr,
                *BtnClose = nullptr, *LblMemo = nullptr;
    QWidget* PanelAccount = nullptr;
    TImage *ImageInstallInfo = nullptr, *ImageEquipment = nullptr, *ImageCustomer = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    int WHType() const;
    void ChkWHTypeClick();
    void BtnSearchClick(QObject* sender);
    void BtnEditorClick(QObject* sender);
    TWorkWindow::TCustomerBoxes CustomerBoxes() const;
    void EditcNameSelect();
    void EditiSerialNoExit();
    void BtnCalcTaxClick(QPushButton* sender);
    void BtnSaveCloseClick(QPushButton* sender);
    void ApplyMode();
    void ReportError(const QString& text);
    void Print(const TPrintout& printout);

    IDepositDialog* m_depositDialog = nullptr;
    std::unique_ptr<IDepositDialog> m_ownDeposit;
};

extern TFormInstallInf* FormInstallInf;
