#pragma once

#include "work/ReceptionData.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QToolButton;

// The A/S request dialog ("A/S 접수"): one request against an installed unit,
// or, in the emergency mode, against equipment not registered yet (the save
// then also writes its customer, contact, model and installation).
// The caller loads it (Load) before each showing.
class TFormAddReception : public QDialog
{
    Q_OBJECT
public:
    explicit TFormAddReception(QWidget* parent = nullptr);
    ~TFormAddReception() override;

    // What the dialog works on: a new request (editMode false) or the stored
    // request receptIndex (-1 when the caller has none).
    void Load(bool editMode, int receptIndex);

    bool isEditMode = false;
    int edReceptIndex = -1;
    QString edMaintenanceCode;
    bool isChange = false;
    // "Caption", "DelTitle".
    std::array<QString, 2> msgs;

    // Saves the request; false when nothing was saved (no installation, or an
    // error already shown).
    bool SaveRecepton();
    void DipInstallInf();
    void DisReceptionInfo();
    void ClearReceptionInfo();

    // ---- controls, named as the window's design names them
    QLineEdit *EditInstallCode = nullptr, *EditSerialNo = nullptr, *EditCustomer = nullptr, *EditcName = nullptr,
              *EditClientSN = nullptr, *EditcTel = nullptr, *EditceMail = nullptr, *EditcAddress = nullptr,
              *EditSetupLC = nullptr, *EditAccount = nullptr, *EditEquipment = nullptr, *EditeName = nullptr,
              *EditDescription = nullptr, *EditeMaker = nullptr, *EditeeType = nullptr, *EditrName = nullptr,
              *EditJobTitle = nullptr;
    QToolButton *BtnInstallCode = nullptr, *BtnOpenRichEditer = nullptr;
    QLabel *LblCustomerCode = nullptr, *LblEquipmentCode = nullptr, *LblNoDeposit = nullptr;
    QTextEdit *EditASMemo = nullptr, *EditMemo = nullptr;
    QDateEdit* EditrDate = nullptr;
    QComboBox* EditJobType = nullptr;
    QCheckBox *ChkFreeFee = nullptr, *ChkEmergencyRecept = nullptr;
    QPushButton *BtnOk = nullptr, *BtnApply = nullptr, *BtnCancel = nullptr, *BtnNew = nullptr, *BtnImage = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void BtnOkClick(QPushButton* sender);
    void BtnNewClick();
    void BtnImageClick();
    void BtnInstallCodeClick();
    void ChkEmergencyReceptClick();
    void EditrDateChange();
    void SetEmergencyEditable(bool on);
    void ShowInstall(const TReceptionData::TInstallView& v);
    TReceptionData::TTexts Texts() const;

    bool m_loading = false;
};
