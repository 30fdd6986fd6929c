#pragma once

#include "platform/ReportTemplate.h"
#include "reports/ReportData.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;
class TPreparedReport;

// The report chooser: lists of installations and of A/S work by customer, by
// equipment or by job type over a period, through the templates of the
// program's Report folder, to the preview, the printer, PDF or CSV.
class TFormReport : public QWidget
{
    Q_OBJECT
public:
    explicit TFormReport(QWidget* parent = nullptr);
    ~TFormReport() override;

    // Kind buttons.
    QGroupBox* GrpKind = nullptr;
    QToolButton* BtnInstallInf = nullptr;
    QToolButton* BtnMaintenance = nullptr;
    QToolButton* BtnReception = nullptr;
    QToolButton* BtnAccount = nullptr;
    // View buttons.
    QGroupBox* GrpView = nullptr;
    QToolButton* BtnCaseClient = nullptr;
    QToolButton* BtnCaseEquipment = nullptr;
    QToolButton* BtnCaseJobType = nullptr;
    // Filters.
    QGroupBox* GrpFilter = nullptr;
    QLabel* LblPeriod = nullptr;
    QDateEdit* EditStartDate = nullptr;
    QLabel* LblStartDate = nullptr;
    QDateEdit* EditEndDate = nullptr;
    QLabel* LblEndDate = nullptr;
    QToolButton* BtnDay = nullptr;
    QToolButton* BtnWeek = nullptr;
    QToolButton* BtnMonth = nullptr;
    QToolButton* BtnYear = nullptr;
    QToolButton* BtnToDay = nullptr;
    QLabel* LbleName = nullptr;
    QComboBox* EditeName = nullptr;
    QLabel* LblCoName = nullptr;
    QComboBox* EditCoName = nullptr;
    QLabel* LbleType = nullptr;
    QComboBox* EditeType = nullptr;
    QLabel* LblJobType = nullptr;
    QComboBox* EditJobType = nullptr;
    QLabel* LbluserName = nullptr;
    QComboBox* EdituserName = nullptr;
    QGroupBox* GrpStatus = nullptr;
    QCheckBox* ChkNormal = nullptr;
    QCheckBox* ChkTrans = nullptr;
    QCheckBox* ChkPause = nullptr;
    QCheckBox* ChkExhaust = nullptr;
    QCheckBox* ChkReturn = nullptr;
    QCheckBox* ChkFixing = nullptr;
    // Bottom.
    QPushButton* BtnPreview = nullptr;
    QPushButton* BtnPrint = nullptr;
    QComboBox* CBSelPrintDevice = nullptr;
    QPushButton* BtnDesignReport = nullptr;
    QPushButton* BtnClose = nullptr;
    QLabel* LblFilePath = nullptr;

    QStringList msgs;
    enum TMsg { msgCaption, msgCount };

    // The loaded template and the statement of the current choices.
    TReportTemplate Report;
    TReportData::TStatement QryReport;
    bool ReportLoaded = false;
    QString ReportPath;

    // The choices as the filters show them.
    TReportData::TFilter CurrentFilter() const;
    void RebuildQry();
    // Prepares the report of the current choices; false (with a message shown) on failure.
    bool PrepareReport(TPreparedReport* out);

    // Handlers.
    void FormShow();
    void BtnASforJobTypeClick();
    void BtnDayClick(QAbstractButton* period);
    void BtnToDayClick();
    void BtnPrevewClick(bool preview);
    void BtnDesignReportClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void FormCreate();
    QString AllText() const;
    QButtonGroup* m_kinds = nullptr;
    QButtonGroup* m_views = nullptr;
    QButtonGroup* m_periods = nullptr;
    bool m_filling = false;
};

// The one report chooser, created on first use.
extern QPointer<TFormReport> FormReport;
// Shows the report chooser: created once, restored when minimised.
void ShowFormReport();
