#include "reports/ReportServices.h"

#include "core/Messages.h"
#include "core/Services.h"
#include "core/UnitMy.h"
#include "platform/Printpreview.h"
#include "reports/UnitChart.h"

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
    TPrintpreview::Prepare = PreparePrintpreview;
    TPrintpreview::ShowErrorMessage = ShowPreviewError;
    static bool hooked = false;
    if (qApp && !hooked) {
        hooked = true;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, FreeReportWindows);
    }
}
