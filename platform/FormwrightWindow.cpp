/*
 * Puts a report designer and a preview of its template into one window with two pages, and builds
 * the menu from the designer's actions. The first time the window shows it loads the start
 * template; after that the designer holds the current file name, and the caption and WorkFileName
 * are copied from it. Choosing the preview page, by its tab or by the menu, leads to
 * PageControl1Change, which prepares the report and hands it to the preview. Closing asks the
 * designer first.
 */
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
    // Connected only now: adding the first page to the tab widget already changes its current
    // page, and PageControl1Change would then reach for a designer that does not exist yet.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TForm1::PageControl1Change);
    // The caption follows "Save as..." and "Open..." at once.
    connect(frxDesigner1, &TReportDesigner::FileNameChanged, this, [this] { ReDrawFileName(); });
    resize(854, 582);
}

void TForm1::BuildMenu()
{
    QMenu* file = frxDesigner1->AddMenus(menuBar());
    QAction* preview = frxDesigner1->ActionNamed(QStringLiteral("PreviewCmd"));
    ReDrawFileName1 = new QAction(Text("ReDrawFileName"), this);
    ReDrawFileName1->setObjectName(QStringLiteral("ReDrawFileName1"));
    connect(ReDrawFileName1, &QAction::triggered, this, &TForm1::ReDrawFileName);
    // Both insertions go in front of the preview command, so the menu reads redraw, separator,
    // preview.
    file->insertAction(preview, ReDrawFileName1);
    file->insertSeparator(preview);
    connect(preview, &QAction::triggered, this, [this] { PageControl1->setCurrentWidget(PreviewSheet); });
    file->addSeparator();
    ExitMI = file->addAction(Text("Exit"));
    ExitMI->setObjectName(QStringLiteral("ExitMI"));
    connect(ExitMI, &QAction::triggered, this, &QWidget::close);
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A window gets a show event each time it is shown again; loading the template a second time
    // would replace the edits made since.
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
    // When preparing fails, an empty report takes the place of the previous one, so no earlier
    // result stays on the page.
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
