#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The login dialog: user code or name and password, with the saved login of
// one database entry offered again.
class TFormPassword : public QDialog
{
    Q_OBJECT
public:
    explicit TFormPassword(QWidget* parent = nullptr);

    // Shows the dialog modally for database entry pDBIndex; a non-empty ID is
    // preset and locked (re-confirmation of the logged-in user). Returns the
    // modal result: 1 OK, 2 Cancel.
    int CheckIDPassword(int pDBIndex, const QString& ID);

    QLabel* LblHeader = nullptr;
    QLabel* LblName = nullptr;
    QLineEdit* EditName = nullptr;
    QCheckBox* ChkSaveName = nullptr;
    QLabel* LblPassword = nullptr;
    QLineEdit* EditPassword = nullptr;
    QCheckBox* ChkSavePassword = nullptr;
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnCancel = nullptr;

    // The TOVDATABASE entry whose saved login the dialog shows and stores.
    int DBIndex = 0;

    void BtnOkClick(QPushButton* sender);
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    // Set after the first showing: a later one follows a refused login.
    bool m_shownBefore = false;
};
