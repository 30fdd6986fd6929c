#pragma once

#include "accounting/BatchDepositData.h"
#include "core/MyGridConf.h"

#include <QDialog>
#include <QString>

#include <array>
#include <vector>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class TPanel;
class TStringGrid;

// One amount received from (or paid to) one customer, spread over that
// customer's open charges of one kind: automatically from the top row down,
// or typed per row. Each save writes one payment per ticked charge.
//
// The amounts live in m_rows (exact to 1/10000); the grid and the boxes only
// show them, so a user who sees "*" still stores the real amounts.
class TFormBatchDeposit : public QDialog
{
    Q_OBJECT
public:
    explicit TFormBatchDeposit(QWidget* parent = nullptr);
    ~TFormBatchDeposit() override;

    // Loads the customer's open charges of the kind (and project) and shows
    // the dialog modally: 1 when it was closed after at least one save
    // through "Close" or "Save / Close", 2 otherwise.
    int Deposit(int pPSType, const QString& pProjectCode, const QString& pCustomerCode);
    // Everything Deposit does before showing (tests drive the window from here).
    bool Load(int pPSType, const QString& pProjectCode, const QString& pCustomerCode);
    // Stores a payment row per ticked charge; true when rows were written.
    bool SaveData();
    // 1 spreads the payment total over the rows; 0 sums the ticked rows.
    void Recalculation(int DrawMode);
    // Refills the list and proposes the whole open balance.
    void DrawGridDeposit();

    // The payment total as typed (what the box shows, exactly).
    TMoney PaymentTotal() const { return m_depTotal; }
    void SetPaymentTotal(TMoney total);
    const std::vector<TBatchCharge>& Rows() const { return m_rows; }
    const TBatchTotals& Totals() const { return m_totals; }

    int PSType = 0;
    QString ProjectCode;
    QString CustomerCode;
    bool isDrawingState = false;
    bool isChanged = false;
    int Col_iIndex = -1, Col_Select = -1, Col_AccDate = -1, Col_SourceCode = -1, Col_Price = -1, Col_Tax = -1,
        Col_SubTotal = -1, Col_Deposit = -1, Col_Balance = -1, Col_Payment = -1, Col_Currency = -1;
    TMyGridTitles GridDepositFields;
    std::array<QString, 2> msgs;

    TPanel* PanelCustomer = nullptr;
    TStringGrid* GridDeposit = nullptr;
    QLabel* LblDate = nullptr;
    QDateEdit* EditDDay = nullptr;
    QLabel* LblPaymentKind = nullptr;
    QLineEdit* EditAccount = nullptr;
    QPushButton* BtnSearchAccount = nullptr;
    QLabel* LblPaymentType = nullptr;
    QLineEdit* EditContraAC = nullptr;
    QPushButton* BtnSearchContraAC = nullptr;
    QLabel* LblNextPayDate = nullptr;
    QDateEdit* EditNextPayDate = nullptr;
    QLabel* LblPayment = nullptr;
    QLineEdit* EditPayment = nullptr;
    QLabel* LblTax = nullptr;
    QLineEdit* EditDepTax = nullptr;
    QLabel* LblDepTotal = nullptr;
    QLineEdit* EditDepTotal = nullptr;
    QPushButton* BtnDepTotal = nullptr;
    QLabel* LblBalance = nullptr;
    QLineEdit* EditBalance = nullptr;
    QPushButton* BtnPrint = nullptr;
    QPushButton* BtnToExcel = nullptr;
    QPushButton* BtnGridDepositConf = nullptr;
    QPushButton* BtnSave = nullptr;
    QPushButton* BtnSaveClose = nullptr;
    QPushButton* BtnClose = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BtnSaveCloseClick(QPushButton* sender);
    void BtnSearchAccountClick(bool payAccount);
    void BtnDepTotalClick();
    void BtnGridDepositConfClick();
    void EditPaymentChange();
    void EditDepTotalExit();
    void GridDepositFixedCellClick(int ACol, int ARow);
    void GridDepositMouseUp(Qt::KeyboardModifiers shift);
    void GridDepositSelectCell(int ACol, int ARow, bool& CanSelect);
    void GridDepositSetEditText(int ACol, int ARow, const QString& Value);
    void ProposeAccounts();
    void FillGrid();
    void PutRow(int i);
    void PutTotals();
    void Finish();
    void ToggleRow(int i);
    void SortBy(int col);
    int RowOf(int gridRow) const;

    std::vector<TBatchCharge> m_rows;
    TBatchTotals m_totals;
    TMoney m_depTotal;
    int m_sortCol = -1;
    bool m_sortAscending = true;
};
