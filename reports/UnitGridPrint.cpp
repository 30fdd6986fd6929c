#include "reports/UnitGridPrint.h"

#include "core/Messages.h"
#include "core/Prompts.h"
#include "core/UnitMy.h"
#include "platform/Controls.h"
#include "platform/StringGrid.h"

#include <QApplication>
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
    msgs = QStringList{QStringLiteral("Portrait"), QStringLiteral("Landscape"), QStringLiteral("NoReportTemplates")};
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
    ScapeItem(0)->setText(msgs.value(msgPortrait));
    ScapeItem(1)->setText(msgs.value(msgLandscape));
    ScapeItem(0)->setChecked(true);
    setFixedSize(sizeHint());
}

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
    if (!sGrid) return;
    TMyGrid::GridPrintPreview(sGrid, PrintOrientation(), true, EditHeader->text(), EditFooter->text(),
                              EditTitle->text());
}

void TFormGridPrint::CustomerPrint()
{
    // Report templates come with the report layer; until then say so instead of
    // pretending to print.
    TMessages::Show(msgs.value(msgNoReportTemplates), TMsgKind::Warning, this);
}

void TFormGridPrint::BtnOpenFileClick()
{
    if (sender() == BtnRptReload) return;
    const QString folder = My ? My->currentDir : QString();
    const QString start = EditFilePath->text().isEmpty() ? folder : QFileInfo(EditFilePath->text()).path();
    QString file;
    if (TPrompts::ChooseFile(TPrompts::TFileChoice::OpenFile, QString(), start,
                             QApplication::applicationDisplayName() + QStringLiteral(" Report File (*.fr3)"), file, this)
        && !file.isEmpty())
        EditFilePath->setText(file);
}

void TFormGridPrint::BtnDesignReportClick()
{
    TMessages::Show(msgs.value(msgNoReportTemplates), TMsgKind::Warning, this);
}
