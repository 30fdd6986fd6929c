#pragma once

#include "reports/StatisticsData.h"

#include <QCoreApplication>
#include <QString>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QEvent;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QObject;
class QToolButton;
class QVBoxLayout;
class QWidget;
class TPanel;
class TStringGrid;

// The period and filter controls that the statistics window and the A/S
// history search share: the period with its Day, Week, Month and Year buttons,
// the category, job type and status lists, the two text filters and the
// search box. A window that has them derives from this and lays them out
// where it wants them.
class TServiceFilterBar
{
public:
    TPanel* PanelTop = nullptr;
    QDateEdit* EditStartDate = nullptr;
    QLabel* LblMBaseDay = nullptr;
    QDateEdit* EditEndDate = nullptr;
    QToolButton* BtnDay = nullptr;
    QToolButton* BtnWeek = nullptr;
    QToolButton* BtnMonth = nullptr;
    QToolButton* BtnYear = nullptr;
    QToolButton* BtnDatePrior = nullptr;
    QToolButton* BtnDateNext = nullptr;
    QLabel* LblCategory = nullptr;
    QComboBox* EditCategory = nullptr;
    QLabel* LblJobType = nullptr;
    QComboBox* EditJobType = nullptr;
    QLabel* LblMStatus = nullptr;
    QComboBox* EditMStatus = nullptr;
    QLabel* LblInstallStatus = nullptr;
    QComboBox* EditInstallStatus = nullptr;
    QComboBox* EditSelFilter1 = nullptr;
    QLineEdit* EditFilter1 = nullptr;
    QComboBox* EditSelFilter2 = nullptr;
    QLineEdit* EditFilter2 = nullptr;
    QLabel* LblSearch = nullptr;
    QLineEdit* EditSearch = nullptr;
    QToolButton* BtnSearch = nullptr;

    // The shared "All" text that heads every filter list.
    static QString AllText();
    // A wheel turned with Shift over the grid scrolls it sideways; true when it did.
    static bool ShiftWheelScroll(TStringGrid* grid, QObject* watched, QEvent* event);

    // Both windows are created on first use into their global variable and
    // shown again later, restored when minimised; nothing is shown without
    // the write right of the statistics.
    template <class TForm>
    static TForm* ShowKept(TForm*& kept, QWidget* parent)
    {
        if (!MayOpen()) return nullptr;
        if (!kept) {
            kept = new TForm(parent);
            // The kept window goes with the program.
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, kept, [&kept] { delete kept; });
        }
        BringForward(kept);
        return kept;
    }

protected:
    // The window's layout with the top panel (its rows go into *panelRows).
    QVBoxLayout* BuildFormLayout(QWidget* form, QVBoxLayout** panelRows);
    // The dates, the period buttons (Month down) and the four filter lists with their labels.
    void BuildPeriodControls(QWidget* parent, QHBoxLayout* row);
    void BuildTextFilters(QWidget* parent, QHBoxLayout* row);
    void BuildSearchBox(QWidget* parent, QHBoxLayout* row);
    // The common labels and the filter labels from the columns' display labels.
    void ShowFilterLabels(QWidget* form);
    // The value lists from the database and the status lists, "All" first;
    // the status lists start on "All".
    void FillFilterLists(QWidget* form);
    // The end date and its "-" are hidden while the Day period is down.
    void ShowPeriodEnd();
    TReportPeriod::TKind PeriodKind() const;
    // The period of the chosen kind around today, or one step before or after the shown one.
    void SetPeriodAroundToday();
    void StepPeriod(int step);
    // The period and the filters as the controls give them. A disabled list does not filter.
    void ReadFilter(TServiceFilter* f) const;

    QButtonGroup* m_periods = nullptr;

private:
    static bool MayOpen();
    static void BringForward(QWidget* w);
};
