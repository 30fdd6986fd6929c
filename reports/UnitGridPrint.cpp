/*
 * Builds a two-page print dialog and sends the grid in sGrid either to the grid's own print
 * preview or through a report template. The constructor makes the built-in design and the controls
 * first, since setting the texts needs the controls to exist. The open tab decides the route when
 * a print button is pressed. frxReport1 is shared state: it starts as the built-in design, and
 * choosing, reloading or printing a file loads that file into it. When no file is chosen, the
 * designer gets a copy of it.
 */
#include "reports/UnitGridPrint.h"
#include "platform/ReportDesigner.h"

#include "core/Messages.h"
#include "core/Prompts.h"
#include "core/UnitMy.h"
#include "platform/Controls.h"
#include "platform/ReportPrepare.h"
#include "platform/StringGrid.h"
#include "reports/ReportData.h"
#include "reports/ReportShow.h"

#include <QApplication>
#include <QDir>
#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

TFormGridPrint::TFormGridPrint(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormGridPrint"));
    setWindowTitle(QStringLiteral("리스트 인쇄"));
    // The order must follow TMsg, because FormCreate picks the captions by msgPortrait (0) and
    // msgLandscape (1).
    msgs = QStringList{QStringLiteral("Portrait"), QStringLiteral("Landscape")};
    frxReport1 = StockListDesign();
    BuildControls();
    FormCreate();
}

TFormGridPrint::~TFormGridPrint() = default;

void TFormGridPrint::BuildControls()
{
    auto* lay = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    lay->addWidget(PageControl1);

    TabSheetPrintGrid = new QWidget;
    TabSheetPrintGrid->setObjectName(QStringLiteral("TabSheetPrintGrid"));
    auto* grid = new QGridLayout(TabSheetPrintGrid);
    const auto label = [this](QLabel*& l, const char* name, const QString& caption) {
        l = new QLabel(caption, TabSheetPrintGrid);
        l->setObjectName(QString::fromLatin1(name));
    };
    const auto edit = [this](QLineEdit*& e, const char* name) {
        e = new QLineEdit(TabSheetPrintGrid);
        e->setObjectName(QString::fromLatin1(name));
        e->setMinimumWidth(320);
    };
    label(LblTitle, "LblTitle", QStringLiteral("타이틀"));
    label(LblHeader, "LblHeader", QStringLiteral("상단내용"));
    label(LblFooter, "LblFooter", QStringLiteral("하단내용"));
    edit(EditTitle, "EditTitle");
    edit(EditHeader, "EditHeader");
    edit(EditFooter, "EditFooter");
    grid->addWidget(LblTitle, 0, 0);
    grid->addWidget(EditTitle, 0, 1);
    grid->addWidget(LblHeader, 1, 0);
    grid->addWidget(EditHeader, 1, 1);
    grid->addWidget(LblFooter, 2, 0);
    grid->addWidget(EditFooter, 2, 1);
    SelPrintScape = new QGroupBox(QStringLiteral(" 인 쇄 방 향 "), TabSheetPrintGrid);
    SelPrintScape->setObjectName(QStringLiteral("SelPrintScape"));
    auto* scape = new QHBoxLayout(SelPrintScape);
    auto* scapeGroup = new QButtonGroup(SelPrintScape);
    // The buttons get no caption here; FormCreate sets it from msgs. Creation order matters:
    // ScapeItem(0) is the first one made and stands for portrait, ScapeItem(1) for landscape.
    for (int i = 0; i < 2; ++i) {
        auto* item = new QRadioButton(SelPrintScape);
        scape->addWidget(item);
        scapeGroup->addButton(item, i);
    }
    grid->addWidget(SelPrintScape, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);
    PageControl1->addTab(TabSheetPrintGrid, QStringLiteral("Print Grid"));

    TabSheetUserDefine = new QWidget;
    TabSheetUserDefine->setObjectName(QStringLiteral("TabSheetUserDefine"));
    auto* user = new QGridLayout(TabSheetUserDefine);
    LblFilePath = new QLabel(QStringLiteral("File path"), TabSheetUserDefine);
    LblFilePath->setObjectName(QStringLiteral("LblFilePath"));
    EditFilePath = new QLineEdit(TabSheetUserDefine);
    EditFilePath->setObjectName(QStringLiteral("EditFilePath"));
    EditFilePath->setReadOnly(true);
    BtnOpenFile = new QToolButton(TabSheetUserDefine);
    BtnOpenFile->setObjectName(QStringLiteral("BtnOpenFile"));
    BtnOpenFile->setText(QStringLiteral("..."));
    BtnRptReload = new QPushButton(QStringLiteral("Reload"), TabSheetUserDefine);
    BtnRptReload->setObjectName(QStringLiteral("BtnRptReload"));
    user->addWidget(LblFilePath, 0, 0);
    user->addWidget(EditFilePath, 0, 1);
    user->addWidget(BtnOpenFile, 0, 2);
    user->addWidget(BtnRptReload, 1, 2);
    user->setRowStretch(2, 1);
    PageControl1->addTab(TabSheetUserDefine, QStringLiteral("Print User Define"));

    PanelBottom = new TPanel(this);
    PanelBottom->setObjectName(QStringLiteral("PanelBottom"));
    PanelBottom->SetAlign(TPanel::TAlign::Bottom);
    auto* bottom = new QHBoxLayout(PanelBottom);
    const auto button = [this, bottom](QPushButton*& b, const char* name, const QString& caption) {
        b = new QPushButton(caption, PanelBottom);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a QDialog are auto-default unless told otherwise, so without this Enter
        // in a line edit could press one of them.
        b->setAutoDefault(false);
        bottom->addWidget(b);
    };
    button(BtnNamingHelp, "BtnNamingHelp", QStringLiteral("?"));
    bottom->addStretch(1);
    button(BtnDesignReport, "BtnDesignReport", QStringLiteral("Design Report"));
    button(BtnPreview, "BtnPreview", QStringLiteral("Preview"));
    button(BtnReportPrint, "BtnReportPrint", QStringLiteral("Print"));
    button(BtnClose, "BtnClose", QStringLiteral("Close"));
    lay->addWidget(PanelBottom);

    // Print, Preview and Close share one slot, which tells Close apart by sender(). Print and
    // Preview take the same path, so both end in a preview.
    connect(BtnReportPrint, &QPushButton::clicked, this, &TFormGridPrint::BtnReportPrintClick);
    connect(BtnPreview, &QPushButton::clicked, this, &TFormGridPrint::BtnReportPrintClick);
    connect(BtnClose, &QPushButton::clicked, this, &TFormGridPrint::BtnReportPrintClick);
    connect(BtnOpenFile, &QToolButton::clicked, this, &TFormGridPrint::BtnOpenFileClick);
    connect(BtnRptReload, &QPushButton::clicked, this, &TFormGridPrint::BtnOpenFileClick);
    connect(BtnDesignReport, &QPushButton::clicked, this, &TFormGridPrint::BtnDesignReportClick);
}

void TFormGridPrint::FormCreate()
{
    setFont(QApplication::font("QMenu"));
    if (My) My->ApplyLocalLanguage(this, msgs);
    // Read after ApplyLocalLanguage so that a translation of msgs reaches the buttons; without My
    // the English keys are shown as they are.
    ScapeItem(0)->setText(msgs.value(msgPortrait));
    ScapeItem(1)->setText(msgs.value(msgLandscape));
    ScapeItem(0)->setChecked(true);
    // Has to stay last: sizeHint depends on the font and on the length of the captions, and a
    // fixed size doesn't follow later changes.
    setFixedSize(sizeHint());
}

// Finds the button by its place among the radio buttons that are direct children of the group box,
// so another one created there before them would shift the indexes. An index out of range gives
// null, so callers keep to 0 and 1.
QRadioButton* TFormGridPrint::ScapeItem(int i) const
{
    return SelPrintScape->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly).value(i);
}

int TFormGridPrint::PrintOrientation() const
{
    return ScapeItem(1)->isChecked() ? 1 : 0;
}

void TFormGridPrint::BtnReportPrintClick()
{
    if (sender() == BtnClose) {
        close();
        return;
    }
    if (PageControl1->currentWidget() == TabSheetUserDefine)
        CustomerPrint();
    else
        GridPrint();
}

void TFormGridPrint::GridPrint()
{
    // The QPointer turns null when the grid is destroyed, and then nothing is printed.
    if (!sGrid) return;
    TMyGrid::GridPrintPreview(sGrid, PrintOrientation(), true, EditHeader->text(), EditFooter->text(),
                              EditTitle->text());
}

// Loads the file into frxReport1, offers the grid's rows as a data set, prepares the pages and
// previews them. A failed load or preparation ends the run before the preview.
void TFormGridPrint::CustomerPrint()
{
    // Print and Preview load the chosen file anew; a missing one is reported.
    if (!TReportShow::LoadTemplate(&frxReport1, EditFilePath->text(), this)) return;
    // Set after loading, so the report carries this name whatever the file held.
    frxReport1.name = ReportName();
    // The name must match the one the template's bands and fields refer to, as in StockListDesign.
    // The engine gets rows and frxReport1 by pointer, so both must outlive it; rows is declared
    // first and so destroyed after the engine.
    TGridDataSet rows(QStringLiteral("frxDBDataset1"), sGrid);
    TReportEngine engine(&frxReport1);
    engine.AddDataSet(&rows);
    // BarCode1 prints only for rows with a bar code: a barcode whose text comes
    // out empty is left off the page by the report itself.
    TPreparedReport report;
    QString error;
    if (!engine.Prepare(&report, false, &error)) {
        TMessages::Show(error, TMsgKind::Error, this);
        return;
    }
    TReportShow::Preview(report, this);
}

// Serves both the "..." button and Reload. Reload skips the file choice and loads the path already
// in EditFilePath again, which picks up changes made to the file since.
void TFormGridPrint::BtnOpenFileClick()
{
    if (sender() != BtnRptReload) {
        const QString folder = TReportData::ReportFolder();
        // The choice starts where the current file lies: for "D:/forms/list.fr3" that is
        // "D:/forms", and with no file chosen yet it is the report folder.
        const QString start = EditFilePath->text().isEmpty() ? folder : QFileInfo(EditFilePath->text()).path();
        QString file;
        // A cancelled or empty choice leaves the path and the loaded template as they were.
        if (!TPrompts::ChooseFile(TPrompts::TFileChoice::OpenFile, QString(), start,
                                  QApplication::applicationDisplayName() + QStringLiteral(" Report File (*.fr3)"), file, this)
            || file.isEmpty())
            return;
        EditFilePath->setText(file);
    }
    // Opening and reloading say nothing when the file is missing.
    TReportShow::LoadTemplate(&frxReport1, EditFilePath->text(), this, true);
}

void TFormGridPrint::BtnDesignReportClick()
{
    if (!EditFilePath->text().isEmpty()) {
        TReportShow::Design(EditFilePath->text(), this, false);
        return;
    }
    // Without a file the designer starts on the built-in stock list; saving
    // asks for a file name, in the program's "Report" folder.
    if (TReportDesignerDialog* dlg = TReportShow::Design(QString(), this, false)) {
        TReportTemplate design = frxReport1;
        design.fileName.clear();
        dlg->Designer->Template() = design;
        // Selected after the template is replaced, so that the page shown belongs to the new
        // design.
        dlg->Designer->SetCurrentPage(0);
    }
}

// Puts one caption in the page header and one object in the data band for each column, both at the
// same x and width so that they line up.
TReportTemplate TFormGridPrint::StockListDesign()
{
    TReportTemplate t;
    t.name = ReportName();
    t.dataSets << QStringLiteral("frxDBDataset1");
    TRptPage page;
    TRptBand header;
    header.kind = TRptBandKind::PageHeader;
    header.name = QStringLiteral("PageHeader1");
    header.height = 8;
    TRptBand data;
    data.kind = TRptBandKind::MasterData;
    data.name = QStringLiteral("MasterData1");
    data.height = 16;
    data.dataSet = QStringLiteral("frxDBDataset1");
    struct TCol { const char* caption; const char* field; const char* object; double width; bool right; int kind; };
    // kind 0 memo, 1 picture, 2 barcode
    static const TCol cols[] = {
        {"구분", "aCase", "Memo11", 15, false, 0},          {"품번", "aPartNo", "MemoBarcode", 20, false, 0},
        {"주거래처", "aMainBuyComp", "Memo12", 22, false, 0}, {"이미지", "ResImage", "PicResImage", 18, false, 1},
        {"품명/칼라", "aName", "MemoaName", 35, false, 0},     {"단위", "aUnit", "Memo16", 10, true, 0},
        {"현재고", "nEA", "Memo13", 15, true, 0},             {"구입가", "CUNITCOST", "Memo14", 18, true, 0},
        {"판매가", "CDELICOST", "Memo15", 18, true, 0},       {"바코드", "barcode", "BarCode1", 19, false, 2},
    };
    // Running left edge, advanced by each column's width: the first three columns start at 0, 15
    // and 35, and the ten widths add up to 190. Changing one width moves every column to its
    // right.
    double x = 0;
    int n = 1;
    for (const TCol& c : cols) {
        TRptObject cap;
        cap.name = QStringLiteral("MemoHeader%1").arg(n++);
        cap.rect = QRectF(x, 0, c.width, 7);
        // The captions are Korean, so their bytes must be read as UTF-8; the Latin-1 conversion
        // used for the object and field names suits only plain ASCII.
        cap.text = QString::fromUtf8(c.caption);
        cap.font.bold = true;
        cap.font.size = 10; // 13 pixels at 96 dpi
        cap.align = Qt::AlignHCenter | Qt::AlignVCenter;
        cap.frame = FrameAll;
        header.objects << cap;
        TRptObject o;
        o.name = QString::fromLatin1(c.object);
        o.rect = QRectF(x, 0, c.width, 16);
        // Memos and barcodes take the field as a bracketed expression, such as
        // [frxDBDataset1."aName"], while the picture names it plainly in dataField, as
        // frxDBDataset1.ResImage.
        const QString field = QStringLiteral("[frxDBDataset1.\"%1\"]").arg(QString::fromLatin1(c.field));
        if (c.kind == 1) {
            o.kind = TRptObjectKind::Picture;
            o.dataField = QStringLiteral("frxDBDataset1.%1").arg(QString::fromLatin1(c.field));
        } else if (c.kind == 2) {
            o.kind = TRptObjectKind::Barcode;
            o.barType = QStringLiteral("Code128B");
            o.text = field;
            o.align = Qt::AlignHCenter | Qt::AlignVCenter;
        } else {
            o.text = field;
            // The parentheses are needed because | binds tighter than ?:; without them a
            // right-aligned column would lose its vertical centring.
            o.align = (c.right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        }
        data.objects << o;
        x += c.width;
    }
    // The bands are copied into the page and the page into the template, so each must be filled
    // before it is added.
    page.bands << header << data;
    t.pages << page;
    return t;
}
