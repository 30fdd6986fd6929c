#pragma once

#include "accounting/AccountDetailData.h"
#include "accounting/AccountWidgets.h"
#include "core/MyGridConf.h"

#include <QDialog>
#include <QString>

#include <array>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class TPanel;
class TStringGrid;

// The receivables of one customer and one kind of charge: the charges with
// what has been paid on each and what is still owed, and below them the
// payments of the selected charge. From here a payment is recorded, edited or
// deleted, one amount is spread over the open charges, and the document that
// raised a charge is opened.
class TFormAccountDetail : public QDialog
{
    Q_OBJECT
public:
    explicit TFormAccountDetail(QWidget* parent = nullptr);
    ~TFormAccountDetail() override;

    // Loads the customer's charges and shows the window modally; returns at
    // once, showing nothing, when there is no such customer.
    void AccountDetail(int pPSType, const QString& pProjectCode, const QString& pCustomerCode, int isClosing);
    // Everything AccountDetail does before showing; false when there is no such customer.
    bool Load(int pPSType, const QString& pProjectCode, const QString& pCustomerCode, int isClosing);
    void DrawGridAccount();
    void DrawGridPayment(int aRow);

    const std::vector<TDetailCharge>& Charges() const { return m_charges; }
    const std::vector<TDetailPayment>& Payments() const { return m_payments; }

    int PSType = 0;
    QString ProjectCode;
    QString CustomerCode;
    int StatusClosing = 0;
    bool isDrawingState = false;
    TMyGridTitles GridAccountFields, GridPaymentFields;
    std::array<QString, 1> msgs;

    TPanel* LblAccountType = nullptr;
    QLabel* LblvarCustomerCode = nullptr;
    QLabel* LblvarCustomerName = nullptr;
    QLabel* LblvarPhone = nullptr;
    QLabel* LblvarAddress = nullptr;
    TStringGrid* GridAccount = nullptr;
    TStringGrid* GridPayment = nullptr;
    QLineEdit *EditPrice = nullptr, *EditTax = nullptr, *EditTotalPrice = nullptr, *EditPayment = nullptr,
              *EditPaymentTax = nullptr, *EditTotalPayment = nullptr, *EditBalance = nullptr;
    QLineEdit *EditdPrice = nullptr, *EditdTax = nullptr, *EditdTotalPrice = nullptr, *EditdPayment = nullptr,
              *EditdPaymentTax = nullptr, *EditdTotalPayment = nullptr, *EditdBalance = nullptr;
    QLabel *LblPrice = nullptr, *LblTax = nullptr, *LblTotalPrice = nullptr, *LblPayment = nullptr,
           *LblPaymentTax = nullptr, *LblTotalPayment = nullptr, *LblBalance = nullptr;
    QLabel *LbldPrice = nullptr, *LbldTax = nullptr, *LbldTotalPrice = nullptr, *LbldPayment = nullptr,
           *LbldPaymentTax = nullptr, *LbldTotalPayment = nullptr, *LbldBalance = nullptr;
    QPushButton* BtnPayment = nullptr;
    QPushButton* BtnEdit = nullptr;
    QPushButton* BtnDelete = nullptr;
    QPushButton* BtnBatchPayment = nullptr;
    QPushButton* BtnOpenConnection = nullptr;
    QPushButton* BtnRefresh = nullptr;
    QPushButton* BtnClose = nullptr;
    QPushButton* BtnPrint = nullptr;
    QPushButton* BtnToExcel = nullptr;
    QPushButton* BtnPrintPayment = nullptr;
    QPushButton* BtnToExcelPayment = nullptr;
    QPushButton* BtnGridAccountConf = nullptr;
    QPushButton* BtnGridPaymentConf = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BtnPaymentClick(bool edit);
    void BtnBatchPaymentClick();
    void BtnOpenConnectionClick();
    void BtnDeleteClick();
    void BtnGridAccountConfClick(bool accountGrid);
    void GridAccountFixedCellClick(TStringGrid* grid, int ACol, int ARow);
    void GridAccountSelectCell(int ACol, int ARow, bool& CanSelect);
    void LayoutAccount();
    void LayoutPayment();
    void FillAccount();
    void FillPayment();
    int CurrentCharge() const;
    int CurrentPayment() const;

    std::vector<TDetailCharge> m_charges;
    std::vector<TDetailPayment> m_payments;
    TSumBoxes m_sums, m_dSums;
    int m_sortCol[2] = {-1, -1};
    bool m_sortAsc[2] = {true, true};
};
