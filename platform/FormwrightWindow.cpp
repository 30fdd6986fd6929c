#include "platform/FormwrightWindow.h"

#include "platform/ReportDesigner.h"
#include "platform/ReportDesignerTexts.h"
#include "platform/ReportPreview.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QVBoxLayout>

using TDesignerTexts::Text;

TForm1::TForm1(const QString& workFileName, QWidget* parent) : QMainWindow(parent), WorkFileName(workFileName)
{
    setObjectName(QStringLiteral("Form1"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    DesignerSheet = new QWidget;
    DesignerSheet->setObjectName(QStringLiteral("DesignerSheet"));
    PreviewSheet = new QWidget;
    PreviewSheet->setObjectName(QStringLiteral("PreviewSheet"));
    PageControl1->addTab(DesignerSheet, Text("Designer"));
    PageControl1->addTab(PreviewSheet, Text("Preview"));
    auto* dl = new QVBoxLayout(DesignerSheet);
    dl->setContentsMargins(0, 0, 0, 0);
    frxDesigner1 = new TReportDesigner(DesignerSheet);
    frxDesigner1->setObjectName(QStringLiteral("frxDesigner1"));
    dl->addWidget(frxDesigner1);
    auto* pl = new QVBoxLayout(PreviewSheet);
    pl->setContentsMargins(0, 0, 0, 0);
    frxPreview1 = new TReportPreview(PreviewSheet);
    frxPreview1->setObjectName(QStringLiteral("frxPreview1"));
    pl->addWidget(frxPreview1);
    setCentralWidget(PageControl1);
    BuildMenu();
    connect(PageControl1, &QTabWidget::currentChanged, this, &TForm1::PageControl1Change);
    // The caption follows "Save as..." and "Open..." at once.
    connect(frxDesigner1, &TReportDesigner::FileNameChanged, this, [this] { ReDrawFileName(); });
    resize(854, 582);
}

void TForm1::BuildMenu()
{
    auto bind = [this](QMenu* menu, std::initializer_list<const char*> names) {
        for (const char* n : names) {
            if (!*n) {
                menu->addSeparator();
                continue;
            }
            if (QAction* a = frxDesigner1->ActionNamed(QString::fromLatin1(n))) menu->addAction(a);
        }
    };
    QMenu* file = menuBar()->addMenu(Text("File"));
    file->setObjectName(QStringLiteral("FileMI"));
    bind(file, {"NewItemCmd", "NewReportCmd", "NewPageCmd", "NewDialogCmd", "", "OpenCmd", "SaveCmd", "SaveAsCmd"});
    ReDrawFileName1 = file->addAction(Text("ReDrawFileName"));
    ReDrawFileName1->setObjectName(QStringLiteral("ReDrawFileName1"));
    connect(ReDrawFileName1, &QAction::triggered, this, &TForm1::ReDrawFileName);
    file->addSeparator();
    QAction* preview = frxDesigner1->ActionNamed(QStringLiteral("PreviewCmd"));
    connect(preview, &QAction::triggered, this, [this] { PageControl1->setCurrentWidget(PreviewSheet); });
    bind(file, {"PreviewCmd", "PageSettingsCmd", "", "EncryptCmd", "DotMatrixCmd", ""});
    ExitMI = file->addAction(Text("Exit"));
    ExitMI->setObjectName(QStringLiteral("ExitMI"));
    connect(ExitMI, &QAction::triggered, this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu(Text("Edit"));
    edit->setObjectName(QStringLiteral("EditMI"));
    bind(edit, {"UndoCmd", "RedoCmd", "", "CutCmd", "CopyCmd", "PasteCmd", "", "DeleteCmd", "DeletePageCmd", "SelectAllCmd",
                "GroupCmd", "UngroupCmd", "EditCmd", "", "FindCmd", "ReplaceCmd", "FindNextCmd", "", "BringToFrontCmd",
                "SendToBackCmd", "AlignLeftCmd", "AlignRightCmd", "AlignTopCmd", "AlignBottomCmd", "SameWidthCmd", "SameHeightCmd"});

    QMenu* insert = menuBar()->addMenu(Text("Insert"));
    insert->setObjectName(QStringLiteral("InsertMI"));
    bind(insert, {"InsertMemoCmd", "InsertPictureCmd", "InsertBarcodeCmd", "InsertLineCmd", "InsertRectCmd", "InsertEllipseCmd",
                  "InsertRichCmd", "", "InsertBandCmd", "DeleteBandCmd", "", "InsertOleCmd", "InsertCrossCmd", "InsertChartCmd",
                  "DatabaseCmd"});

    QMenu* report = menuBar()->addMenu(Text("Report"));
    report->setObjectName(QStringLiteral("ReportMI"));
    bind(report, {"ReportDataCmd", "VariablesCmd", "ReportStylesCmd", "ReportOptionsCmd"});

    QMenu* view = menuBar()->addMenu(Text("View"));
    view->setObjectName(QStringLiteral("ViewMI"));
    QMenu* bars = view->addMenu(Text("Toolbars"));
    bars->setObjectName(QStringLiteral("ToolbarsMI"));
    bind(bars, {"StandardTBCmd", "TextTBCmd", "FrameTBCmd", "AlignTBCmd", "InspectorTBCmd", "DataTreeTBCmd", "ReportTreeTBCmd"});
    view->addSeparator();
    bind(view, {"ShowRulersCmd", "ShowGuidesCmd", "DeleteGuidesCmd", "", "SnapGridCmd", "ZoomInCmd", "ZoomOutCmd", "OptionsCmd"});

    QMenu* help = menuBar()->addMenu(Text("Help"));
    help->setObjectName(QStringLiteral("HelpMI"));
    bind(help, {"HelpContentsCmd", "AboutCmd"});
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_shown) return;
    m_shown = true;
    if (!WorkFileName.isEmpty()) m_loaded = frxDesigner1->LoadFile(WorkFileName);
    frxDesigner1->SetInitialFolder(WorkFileName.isEmpty() ? QDir::currentPath() : QFileInfo(WorkFileName).absolutePath());
    setWindowTitle(m_loaded ? QDir::toNativeSeparators(WorkFileName) : QString());
}

void TForm1::ReDrawFileName()
{
    WorkFileName = frxDesigner1->FileName();
    setWindowTitle(QDir::toNativeSeparators(WorkFileName));
}

void TForm1::PageControl1Change(int index)
{
    if (PageControl1->widget(index) == DesignerSheet) {
        ReDrawFileName();
        return;
    }
    // Prepared anew every time, so the page shows the last edit.
    TPreparedReport report;
    if (frxDesigner1->PrepareSample(&report)) frxPreview1->SetReport(report);
    else frxPreview1->SetReport(TPreparedReport());
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (!frxDesigner1->ConfirmClose()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}
