#pragma once

#include "accounting/AccountData.h"
#include "accounting/AccountWidgets.h"
#include "core/MyGridConf.h"

#include <QString>
#include <QWidget>

#include <array>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class TStringGrid;

// The collections view: what the customers still owe over a period, per
// customer and kind (with the charges of the selected row below), or charge
// by charge and payment by payment for all customers. Settled charges are
// closed in one step; the receivables of a customer, the payment dialog and
// the source documents open from here.
//
// Kept between openings: the main window calls ShowAccount, which creates the
// window on first use and then shows or restores it. Closing only hides it.
class TFormAccount : public QWidget
{
    Q_OBJECT
public:
    explicit TFormAccount(QWidget* parent = nullptr);
    ~TFormAccount() override;

    // The main window's collections command: with the write right of the
    // payments cell (24) the one window is created on first use into
    // FormAccount, then restored when minimised, else shown and raised; it
    // is drawn afresh each time. Without the right the refusal message shows
    // and nullptr is returned.
    static TFormAccount* ShowAccount(QWidget* parent = nullptr);

    void DrawGrid();
    void DrawGridAccByComp();
    void DrawGridDetail(int ARow, int PSType, const QString& CustomerCode);
    void DrawGridAccList();
    // The kind of a row of the active page's grid; -1 for the totals row or an empty grid.
    int GetPSType(int ARow) const;
    // The filter as the controls set it.
    TAccountFilter Filter() const;
    // Sets the period unit (0 day, 1 week, 2 month, 3 year) around today.
    void BtnDayClick(int unit);
    void BtnDatePriorClick(int step);

    const TByCustomer& ByCustomer() const { return m_byCustomer; }
    const TDetailResult& Detail() const { return m_detail; }
    const std::vector<TListCharge>& ListCharges() const { return m_listCharges; }
    const std::vector<TListPayment>& ListPayments() const { return m_listPayments; }

    bool isDrawingState = false;
    int Col_CustomerCode = -1;
    TMyGridTitles GridMainFields, GridDetailFields;
    std::array<QString, 2> msgs;

    QTabWidget* PageControl = nullptr;
    QWidget* TabSheetComp = nullptr;
    QWidget* TabSheetList = nullptr;
    TStringGrid* GridAccByComp = nullptr;
    TStringGrid* GridDetail = nullptr;
    TStringGrid* GridAccList = nullptr;
    QDateEdit* EditStartDate = nullptr;
    QLabel* LblMBaseDay = nullptr;
    QDateEdit* EditEndDate = nullptr;
    QToolButton *BtnDay = nullptr, *BtnWeek = nullptr, *BtnMonth = nullptr, *BtnYear = nullptr;
    QToolButton *BtnDatePrior = nullptr, *BtnDateNext = nullptr;
    QCheckBox* ChkFilterPeriod = nullptr;
    QComboBox* EditStatus = nullptr;
    QComboBox* EditCustomerGroup = nullptr;
    QComboBox* EditGroup = nullptr;
    QLabel* LblCustomer = nullptr;
    QLineEdit* EditCustomer = nullptr;
    QPushButton* BtnSearchCustomer = nullptr;
    QLabel* LblSummaryCase = nullptr;
    QComboBox* EditSummaryType = nullptr;
    QLineEdit* EditSearch = nullptr;
    QPushButton* BtnSearch = nullptr;
    QCheckBox *ChkPurchase = nullptr, *ChkSales = nullptr, *ChkMaintenance = nullptr;
    QRadioButton *BtnByAccurDay = nullptr, *BtnByDepositDay = nullptr;
    QPushButton *BtnRefresh = nullptr, *BtnAccountDetail = nullptr, *BtnEdit = nullptr, *BtnApplyClosing = nullptr,
                *BtnReportPrint = nullptr, *BtnPrint = nullptr, *BtnToExcel = nullptr, *BtnPrintDetail = nullptr,
                *BtnToExcelDetail = nullptr, *BtnGridAccountConf = nullptr, *BtnGridDetailConf = nullptr,
                *BtnHelp = nullptr, *BtnClose = nullptr;
    QWidget* Panel4 = nullptr;
    QLineEdit *EditPrice = nullptr, *EditTax = nullptr, *EditTotalPrice = nullptr, *EditPayment = nullptr,
              *EditPaymentTax = nullptr, *EditTotalPayment = nullptr, *EditBalance = nullptr;
    QLabel *LblPrice = nullptr, *LblTax = nullptr, *LblTotalPrice = nullptr, *LblPayment = nullptr,
           *LblPaymentTax = nullptr, *LblTotalPaymnet = nullptr, *LblBalance = nullptr, *LblCurrency = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void BtnRefreshClick();
    void BtnAccountDetailClick(bool edit);
    void BtnApplyClosingClick();
    void BtnReportPrintClick();
    void BtnGridAccountConfClick(bool detail);
    void BtnByAccurDayClick();
    void BtnSearchClick();
    void BtnSearchCustomerClick();
    void EditCustomerGroupSelect();
    void PageControlChange();
    void GridFixedCellClick(TStringGrid* grid, int ACol, int ARow);
    void GridAccByCompSelectCell(int ACol, int ARow, bool& CanSelect);
    void GridAccByCompDblClick();
    void GridDetailDblClick();
    void FillAccByComp();
    void FillDetail();
    void FillAccList();
    void ShowSums(TMoney price, TMoney tax, TMoney paid, TMoney paidTax, bool chargesShown);
    void ListPaymentTotals();
    int PeriodUnit() const;
    TStringGrid* ActiveGrid() const;
    bool OnListPage() const;
    bool PaymentMode() const;

    TByCustomer m_byCustomer;
    TDetailResult m_detail;
    int m_detailKind = -1;
    int m_detailRow = -1;
    std::vector<TListCharge> m_listCharges;
    std::vector<TListPayment> m_listPayments;
    QButtonGroup* m_periodButtons = nullptr;
    TSumBoxes m_sumBoxes;
    int m_sortCol = -1;
    bool m_sortAsc = true;
};

// The one collections view, created on first use.
extern TFormAccount* FormAccount;
