#pragma once

#include "core/MyGridConf.h"
#include "reports/StatisticsData.h"
#include "reports/StatisticsFilterBar.h"

#include <QStringList>
#include <QWidget>

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class TPanel;
class TStringGrid;

// The statistics window: a pivot table of installations, repairs, A/S
// requests or income, one row per customer, equipment item, item category or
// worker, one column per period step, a sub-total column and a total row;
// charted, printed and exported from the grid. Created once and kept.
class TFormStatistics : public QWidget, public TServiceFilterBar
{
    Q_OBJECT
public:
    explicit TFormStatistics(QWidget* parent = nullptr);
    ~TFormStatistics() override;

    // Created on first use and kept (TServiceFilterBar::ShowKept).
    static TFormStatistics* ShowStatistics(QWidget* parent = nullptr);

    // What the controls ask for.
    TStatisticsRequest Request() const;
    // The table last built.
    const TStatisticsTable& Table() const { return m_table; }

    // Controls.
    QToolButton* BtnStaInstall = nullptr;
    QToolButton* BtnStaMaintenance = nullptr;
    QToolButton* BtnStaReception = nullptr;
    QToolButton* BtnStaAccount = nullptr;
    QToolButton* BtnQryEA = nullptr;
    QToolButton* BtnQryCurr = nullptr;
    QToolButton* BtnQryTime = nullptr;
    QCheckBox* ChkWithTax = nullptr;
    QComboBox* EditSelectGroup = nullptr;
    QComboBox* EditViewType = nullptr;
    QComboBox* EditAccountRag = nullptr;
    QLabel* LblPayorFree = nullptr;
    QComboBox* SelPayOrFree = nullptr;
    // The period and filter controls come from TServiceFilterBar.
    QPushButton* BtnRefresh = nullptr;
    TStringGrid* GridSummary = nullptr;
    TPanel* PanelBottom = nullptr;
    QLabel* LblNoData = nullptr;
    QPushButton* BtnChart = nullptr;
    QPushButton* BtnPrint = nullptr;
    QPushButton* BtnToExcel = nullptr;
    QPushButton* BtnClose = nullptr;

    // The column descriptions of the grid.
    TMyGridTitles GridFields;
    // The window's texts (keys until translated); the first is the caption.
    enum TMsg {
        msgCaption, msgMonth, msgYear, msgSum, msgYearEstimate, msgMonthEstimate, msgDayEstimate, msgMonthSum,
        msgWeekSum, msgCustomerVsEqu, msgGraphTitle, msgBaseDay, msgTooWidth, msgTotal, msgNoData, msgCount
    };
    std::array<QString, msgCount> msgs;

    // Handlers.
    void BtnRefreshClick();
    void BtnDayClick();
    void BtnDatePriorClick(int step);
    void BtnChartClick();
    void BtnPrintClick();
    void BtnToExcelClick();
    void GridSummaryFixedCellClick(int ACol, int ARow);
    void GridSummaryMouseUp();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void ConnectHandlers();
    void FormCreate();
    void FormShow();
    void FormClose();
    void ApplySubject();
    void FillGrid();
    QString CellText(const TStaNumber& n) const;

    QButtonGroup* m_subjects = nullptr;
    QButtonGroup* m_values = nullptr;
    TStatisticsTable m_table;
    bool m_filling = false;
};

// The statistics window, created on first use.
extern TFormStatistics* FormStatistics;
