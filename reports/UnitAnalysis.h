#pragma once

#include "core/MyGridConf.h"
#include "reports/AnalysisData.h"
#include "reports/StatisticsFilterBar.h"

#include <QWidget>

#include <array>

class QLabel;
class QPushButton;
class QToolButton;
class TPanel;
class TStringGrid;

// The A/S history search: every repair record of a period with its
// installation, customer and item, under filters by category, job type,
// statuses and free text; totals of count, amount and hours; the record and
// its A/S request open from the list. Created once and kept.
class TFormAnalysis : public QWidget, public TServiceFilterBar
{
    Q_OBJECT
public:
    explicit TFormAnalysis(QWidget* parent = nullptr);
    ~TFormAnalysis() override;

    // Created on first use and kept (TServiceFilterBar::ShowKept).
    static TFormAnalysis* ShowAnalysis(QWidget* parent = nullptr);

    TAnalysisRequest Request() const;
    const TAnalysisTotals& Totals() const { return m_totals; }
    // The cell of a named column in a row of the list ("" when missing).
    QString CellOf(const QString& field, int row = -1) const;

    // Controls.
    // The period and filter controls come from TServiceFilterBar.
    QPushButton* BtnRefresh = nullptr;
    TStringGrid* GridMaintenance = nullptr;
    TPanel* PanelBottom = nullptr;
    QLabel* LblMaintenanceCNT = nullptr;
    QLabel* LblvalMaintenanceCNT = nullptr;
    QLabel* LblOutOrderTax = nullptr;
    QLabel* LblvalOutOrderTax = nullptr;
    QLabel* LblWorkingTimeCaption = nullptr;
    QLabel* LblWorkingTime = nullptr;
    QToolButton* BtnGridOrderConf = nullptr;
    QToolButton* BtnGridOrderImg = nullptr;
    QPushButton* BtnBasedOccurred = nullptr;
    QPushButton* BtnOpenReception = nullptr;
    QPushButton* BtnGridMaintenanceToExcel = nullptr;
    QPushButton* BtnPrintGridMaintenance = nullptr;
    QPushButton* BtnClose = nullptr;

    TMyGridTitles GridFields;
    bool isDrawingGrid = false;
    int RecCNT = 0;
    enum TMsg { msgCaption, msgBaseDay, msgCount };
    std::array<QString, msgCount> msgs;

    // Handlers.
    void DrawGrid();
    void BtnDayClick();
    void BtnDatePriorClick(int step);
    void BtnSearchClick();
    void BtnBasedOccurredClick();
    void BtnOpenReceptionClick();
    void BtnGridOrderConfClick();
    void BtnGridOrderImgClick();
    void BtnGridMaintenanceToExcelClick();
    void BtnPrintGridMaintenanceClick();
    void GridMaintenanceFixedCellClick(int ACol, int ARow);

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
    void ApplyRowCommands();

    TAnalysisTotals m_totals;
};

// The history search window, created on first use.
extern TFormAnalysis* FormAnalysis;
