#include "reports/ReportServices.h"

#include "core/Messages.h"
#include "core/Services.h"
#include "core/UnitMy.h"
#include "platform/Printpreview.h"
#include "reports/UnitChart.h"
#include "reports/ReportShow.h"
#include "reports/UnitGridPrint.h"
#include "reports/UnitReport.h"

#include <QApplication>

namespace {

// The chart window is created on first use and kept; a minimised one comes back.
void GridSelectionChart(TStringGrid* grid)
{
    if (!FormChart) {
        FormChart = new TFormChart;
        // An open chart window does not keep the program running once the main
        // window has closed.
        FormChart->setAttribute(Qt::WA_QuitOnClose, false);
    }
    if (FormChart->isMinimized())
        FormChart->showNormal();
    else
        FormChart->show();
    FormChart->DrawChart(grid);
}

// The grid-print window on a list grid, on its built-in page or on the
// user-template page.
void GridPrint(TStringGrid* grid, const QString& header, const QString& footer, const QString& title, bool userMode,
               bool hideOtherPage)
{
    TFormGridPrint form;
    form.sGrid = grid;
    form.EditTitle->setText(title);
    form.EditHeader->setText(header);
    form.EditFooter->setText(footer);
    QWidget* page = userMode ? form.TabSheetUserDefine : form.TabSheetPrintGrid;
    QWidget* other = userMode ? form.TabSheetPrintGrid : form.TabSheetUserDefine;
    form.PageControl1->setCurrentWidget(page);
    if (hideOtherPage) form.PageControl1->setTabVisible(form.PageControl1->indexOf(other), false);
    form.exec();
}

void FreeReportWindows()
{
    delete FormChart;
    FormChart = nullptr;
}

void PreparePrintpreview(TPrintpreview* preview)
{
    preview->setFont(QApplication::font("QMenu"));
    if (My) My->ApplyLocalLanguage(preview, preview->msgs);
}

void ShowPreviewError(QWidget* parent, const QString& text)
{
    TMessages::Show(text, TMsgKind::Warning, parent);
}

}

void RegisterReportServices()
{
    TServices::GridSelectionChart = GridSelectionChart;
    TServices::GridPrint = GridPrint;
    TServices::ShowReportChooser = ShowFormReport;
    TServices::PrintHistoryCard = [](const QString& installCode, QWidget* parent) {
        TReportShow::PrintHistoryCard(installCode, parent);
    };
    TReportShow::Register();
    TPrintpreview::Prepare = PreparePrintpreview;
    TPrintpreview::ShowErrorMessage = ShowPreviewError;
    static bool hooked = false;
    if (qApp && !hooked) {
        hooked = true;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, FreeReportWindows);
    }
}
