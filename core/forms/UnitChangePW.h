#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QPushButton;
class TLabeledEdit;
class TPanel;

// The logged-in user changes his own password.
class TFormChangePW : public QDialog
{
    Q_OBJECT
public:
    explicit TFormChangePW(QWidget* parent = nullptr);

    TPanel* LblUser = nullptr;
    TPanel* PanelPW = nullptr;
    TLabeledEdit* EditCurrentPW = nullptr;
    TLabeledEdit* EditNewPW = nullptr;
    TLabeledEdit* EditConfirm = nullptr;
    QComboBox* EditStatus = nullptr;
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnCancel = nullptr;

    // True: the password mode (the only mode this program opens).
    bool CgPWMode = true;

    void BtnOkClick(QPushButton* sender);
    void reject() override;

    // Checks the current password and stores the new one on the logged-in
    // user's row; false (with its message) when nothing was changed.
    bool SavePassword();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Message keys, translated at creation: 0 notSameNewAndConfirm.
    // notSameNewAndConfirm, PWChanged.
    QString m_msgs[2];
};
