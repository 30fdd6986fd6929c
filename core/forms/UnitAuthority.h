#pragma once

#include "core/MyRights.h"

#include <QDialog>
#include <QString>

#include <array>

class QCheckBox;
class QComboBox;
class QPushButton;
class QTableWidget;
class TPanel;

// The rights editor: the administrator sets a user's type and his read,
// write, delete and output rights per function.
class TFormAuthority : public QDialog
{
    Q_OBJECT
public:
    explicit TFormAuthority(QWidget* parent = nullptr);

    // Edits the rights of user pUserCode; Cancel (2) at once for an empty code
    // or when the logged-in user is not the administrator.
    int SettinStaffAuthority(const QString& pUserCode);

    TPanel* LblUserName = nullptr;
    QComboBox* EditUserType = nullptr;
    QCheckBox* ChkAuthConfig = nullptr;
    QCheckBox* ChkAuthBackup = nullptr;
    QCheckBox* ChkAuthViewCurr = nullptr;
    QCheckBox* ChkAuthPrtEHC = nullptr;
    QCheckBox* ChkAuthGridConfig = nullptr;
    TPanel* PanelGrid = nullptr;
    QTableWidget* GridAuthSetting = nullptr;
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnCancel = nullptr;
    QPushButton* BtnApply = nullptr;

    QString UserCode;
    bool isDrawingState = false;

    // The grid's box of a row (1..8) and kind column (1 read, 2 write, 3 delete, 4 output).
    QCheckBox* GridBox(int row, int col) const;
    // The rights cell each grid row edits (customers, equipment, items,
    // receipts, installations, maintenance, A/S requests, payments).
    static constexpr std::array<int, 9> RowCell = {0,
                                                   TAuthCell::Customers,
                                                   TAuthCell::Equipment,
                                                   TAuthCell::Items,
                                                   TAuthCell::Receipts,
                                                   TAuthCell::Installations,
                                                   TAuthCell::Maintenance,
                                                   TAuthCell::Requests,
                                                   TAuthCell::Payments};

    void EditUserTypeSelect(int index);
    void ChkBoxClick(QCheckBox* box);
    void BtnOkClick(QPushButton* sender);
    void reject() override;
    // Writes the rights and the user type; false (with the error shown) when nothing was stored.
    bool SaveUserAuthorize();
    // The PERMISSION text the window's boxes stand for.
    QString PermissionText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void LoadUser();
    // Message keys, translated at creation: 0 GridTitle, 1 EditItem.
    QString m_msgs[2];
};
