/*
 * Shows a reference grid of the names and texts to give to report labels so that they print
 * particular fields. NamingHelp2 fills the grid through FillHelp and then runs the dialog modally.
 * FillHelp adds a block per table with AddTable, which reads the printed columns from the database
 * and writes each kept one as a row through AddRow. A block opens with a title row marked by
 * "***", and the draw handler set up in the constructor looks for that mark to paint the row bold.
 */
#include "reports/UnitNaming4Rpt.h"

#include "core/db/Database.h"
#include "core/MyTables.h"
#include "core/UnitMy.h"
#include "platform/StringGrid.h"
#include "reports/NewPrintData.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kHelpUrl = QStringLiteral("https://help.tovrix.example/label-naming");

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    // Lets the long help sentences wrap instead of forcing the dialog wide.
    l->setWordWrap(true);
    return l;
}
QPushButton* NewButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}
}

TFormNaming4Rpt::TFormNaming4Rpt(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormNaming4Rpt"));
    setWindowTitle(QStringLiteral("Label naming convention"));
    auto* lay = new QVBoxLayout(this);
    LblHelp1 = NewLabel(this, "LblHelp1", QStringLiteral("| Set label names for Report"));
    lay->addWidget(LblHelp1);
    auto* bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::HLine);
    lay->addWidget(bevel);
    auto* legend = new QGridLayout;
    LblPaperType = NewLabel(this, "LblPaperType", QStringLiteral("양식지 종류"));
    LblDescription = NewLabel(this, "LblDescription", QStringLiteral("Description"));
    LblNomalPaper = NewLabel(this, "LblNomalPaper", QStringLiteral("일반 양식지"));
    LblNomalPaperDes = NewLabel(this, "LblNomalPaperDes",
                                QStringLiteral("리스트 라벨을 더블클릭한 후 memo 창 text 탭에  MemoText로 설정합니다."));
    Panel1 = NewLabel(this, "Panel1", QStringLiteral("절취 양식지 (2 in 1)"));
    Lbl2In1PaperDes = NewLabel(this, "Lbl2In1PaperDes", QStringLiteral("리스트 라벨의 속성창의  Name을  MemoName으로 설정합니다."));
    for (QLabel* l : {LblPaperType, LblDescription}) l->setStyleSheet(QStringLiteral("font-weight: bold;"));
    legend->addWidget(LblPaperType, 0, 0);
    legend->addWidget(LblDescription, 0, 1);
    legend->addWidget(LblNomalPaper, 1, 0);
    legend->addWidget(LblNomalPaperDes, 1, 1);
    legend->addWidget(Panel1, 2, 0);
    legend->addWidget(Lbl2In1PaperDes, 2, 1);
    legend->setColumnStretch(1, 1);
    lay->addLayout(legend);
    LblHelp2 = NewLabel(this, "LblHelp2",
                        QStringLiteral("☞ 바코드 인쇄는  양식지 종류에 관계없이 속성창의 Name을 BarcodeName으로 설정합니다."));
    LblHelp3 = NewLabel(this, "LblHelp3",
                        QStringLiteral("☞ 리스트영역(MasterData band)외 나머지 라벨은 모두 Name을 MemoName으로 설정합니다."));
    lay->addWidget(LblHelp2);
    lay->addWidget(LblHelp3);
    auto* search = new QHBoxLayout;
    LblSearch = NewLabel(this, "LblSearch", QStringLiteral("&Search"));
    EditSearch = new QLineEdit(this);
    EditSearch->setObjectName(QStringLiteral("EditSearch"));
    BtnSearch = NewButton(this, "BtnSearch", QStringLiteral("Search"));
    BtnToExcel = NewButton(this, "BtnToExcel", QStringLiteral("Excel"));
    BtnPrint = NewButton(this, "BtnPrint", QStringLiteral("Print"));
    search->addWidget(LblSearch);
    search->addWidget(EditSearch, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{BtnSearch, BtnToExcel, BtnPrint}) {
        w->hide(); // on the form without an action
        search->addWidget(w);
    }
    LblSearch->hide();
    EditSearch->hide();
    lay->addLayout(search);
    GridHelp = new TStringGrid(this);
    GridHelp->setObjectName(QStringLiteral("GridHelp"));
    GridHelp->SetFixedCols(0);
    GridHelp->SetDefaultRowHeight(20);
    lay->addWidget(GridHelp, 1);
    auto* bottom = new QHBoxLayout;
    BtnHelp = NewButton(this, "BtnHelp", QStringLiteral("?"));
    LblHelp4 = NewLabel(this, "LblHelp4", QStringLiteral("☜ 공통항목 및  상세 사용방법은 온라인 도움말을 참고하세요."));
    BtnClose = NewButton(this, "BtnClose", QStringLiteral("Close"));
    bottom->addWidget(BtnHelp);
    bottom->addWidget(LblHelp4, 1);
    bottom->addWidget(BtnClose);
    lay->addLayout(bottom);
    resize(820, 620);
    // The result 2 is neither QDialog::Rejected (0) nor QDialog::Accepted (1); NamingHelp2 ignores
    // it.
    connect(BtnClose, &QPushButton::clicked, this, [this] { done(2); });
    connect(BtnHelp, &QPushButton::clicked, this, [] {
        if (My) My->ShowMsgHelp(kHelpUrl);
    });
    // Table title rows in bold.
    connect(GridHelp, &TStringGrid::DrawCell, this, [this](int col, int row, const QRect& rect, TGridDrawState) {
        QPainter* p = GridHelp->Canvas();
        // Column 0 is tested whichever column is being drawn, so the whole title row turns bold
        // and not just the cell with the mark. Row 0 holds the column headings and is left alone.
        if (!p || row < 1 || !GridHelp->Cells(0, row).contains(QLatin1String("***"))) return;
        // Saving and restoring the painter keeps the bold font out of the cells drawn after this
        // one.
        p->save();
        p->fillRect(rect, GridHelp->Color());
        QFont f = p->font();
        f.setBold(true);
        p->setFont(f);
        p->drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, GridHelp->Cells(col, row));
        p->restore();
    });
    setFont(QApplication::font("QMenu"));
    // Comes after the controls are built and named, so that they are there to be translated.
    if (My) My->ApplyLocalLanguage(this);
}

// The position in the list is the work type number handed to ExtraFieldNames, so the order must
// not change. Case is ignored but the whole name must match: "item" gives 1, "Stock" gives 9, and
// "STOCKBYBOM", like any other name not listed, gives -1.
int TFormNaming4Rpt::TableToWorkType(const QString& table)
{
    static const QStringList types{"CUSTOMER", "ITEM", "PURCHASEREQUEST", "PURCHASEORDER", "PURCHASE", "QUOTATION",
                                   "SALESORDER", "SALES", "LOCATETRAN", "STOCK", "WORKORDER", "WORK", "PROJECT"};
    return int(types.indexOf(table.toUpper()));
}

// Fills the blank row that FillHelp leaves under the headings before it appends. With 2 rows and
// row 1 empty the cells go into row 1; the next call finds row 1 taken, grows the grid to 3 rows
// and writes row 2.
void TFormNaming4Rpt::AddRow(const QStringList& cells)
{
    const int row = GridHelp->RowCount();
    const bool firstEmpty = row == 2 && GridHelp->Cells(0, 1).isEmpty() && GridHelp->Cells(1, 1).isEmpty();
    const int at = firstEmpty ? 1 : row;
    if (!firstEmpty) GridHelp->SetRowCount(row + 1);
    GridHelp->SetRows(at, cells);
}

// P goes between "Memo" or "Barcode" and the field name, so that the same column of two tables
// gets different label names. An empty table name or a missing database adds nothing, not even the
// title row.
void TFormNaming4Rpt::AddTable(const QString& table, const QString& P)
{
    if (table.isEmpty()) return;
    QString label;
    // Without My the key itself serves as the label.
    const auto disp = [](const QString& t, const QString& f) { return My ? My->GetDispFieldLabel(t, f) : f; };
    const QString up = table.toUpper();
    // CUSTOMER and STAFF match anywhere in the name, STOCKBYBOM only as a whole, and the first
    // match wins. The "Detail list" ending is added afterwards, whichever branch gave the label.
    if (up.contains(QLatin1String("CUSTOMER"))) label = disp(QStringLiteral("TABLENAME"), QStringLiteral("CUSTOMER"));
    else if (up.contains(QLatin1String("STAFF"))) label = disp(QStringLiteral("TABLENAME"), QStringLiteral("STAFF"));
    else if (up == QLatin1String("STOCKBYBOM")) label = disp(QStringLiteral("TABLENAME"), QStringLiteral("MATERIALS"));
    else label = disp(QStringLiteral("TABLENAME"), up);
    if (up.contains(QLatin1String("DETAIL"))) label += QStringLiteral(" Detail list");
    TDatabase* db = TMyTables::MainDb(nullptr);
    if (!db) return;
    const QStringList columns = TNewPrintData::PrintedColumns(*db, up);
    // The "***" must stay in column 0, where the draw handler looks for it. The row is written
    // even when no columns follow.
    AddRow({QStringLiteral("*** ") + P + QLatin1Char(' ') + label + QStringLiteral("***"), QString(), QString(), QString()});
    static const QStringList skipped{"IINDEX", "COMPTYPE", "USELANGUAGE", "TRANSTYPE", "TRANSINDEX", "TRANSCODE", "TYPE"};
    for (const QString& F : columns) {
        if (skipped.contains(F)) continue;
        // What a repair takes from its installation is labelled as the installation labels it.
        QString itemLabel = disp(up, F);
        // A label equal to the field name counts as no label found, which sends MAINTENANCE to the
        // second lookup.
        if (itemLabel == F && up == QLatin1String("MAINTENANCE")) itemLabel = disp(QStringLiteral("INSTALLINF"), F);
        // With P "Our" and F "NAME" the row offers "MemoOurNAME / MemoOurCpNAME", "[NAME]" and
        // "BarcodeOurNAME / BarCodeOurCpNAME". The text form in brackets carries no prefix.
        AddRow({itemLabel, QStringLiteral("Memo") + P + F + QStringLiteral(" / Memo") + P + QStringLiteral("Cp") + F,
                QLatin1Char('[') + F + QLatin1Char(']'),
                QStringLiteral("Barcode") + P + F + QStringLiteral(" / BarCode") + P + QStringLiteral("Cp") + F});
    }
    // Only tables with a work type get rows for extra fields. These leave P out: a second value of
    // "3" gives "MemoMore3 / MemoMoreCp3" and "[More3]", with the first value as the label.
    const int wt = TableToWorkType(up);
    if (wt >= 0) {
        QList<QPair<QString, QString>> fields;
        if (TNewPrintData::ExtraFieldNames(*db, wt, &fields, nullptr))
            for (const auto& f : fields) {
                const QString& s = f.first;
                const QString& n = f.second;
                AddRow({s, QStringLiteral("MemoMore") + n + QStringLiteral(" / MemoMoreCp") + n,
                        QStringLiteral("[More") + n + QLatin1Char(']'),
                        QStringLiteral("BarcodeMore") + n + QStringLiteral(" / BarCodeMoreCp") + n});
            }
    }
}

void TFormNaming4Rpt::FillHelp(const QStringList& PrintTables)
{
    GridHelp->BeginUpdate();
    GridHelp->SetColCount(4);
    // Together with ClearRow this brings the grid back to the headings and one blank row, the
    // state AddRow looks for, so a second fill doesn't pile up on the first.
    GridHelp->SetRowCount(2);
    GridHelp->SetFixedRows(1);
    GridHelp->ClearRow(1);
    GridHelp->SetRows(0, {QStringLiteral("Label Item"), QStringLiteral("MemoName"), QStringLiteral("MemoText"),
                          QStringLiteral("BarcodeName")});
    // These two blocks come first whatever PrintTables holds. If it also lists CUSTOMER, that
    // table appears twice, once with the prefix "Our" and once with none.
    AddTable(QStringLiteral("CUSTOMER"), QStringLiteral("Our"));
    AddTable(QStringLiteral("STAFF"), QStringLiteral("OurPIC"));
    for (const QString& t : PrintTables) {
        const QString up = t.toUpper();
        AddTable(up, up == QLatin1String("STOCKBYBOM") ? QStringLiteral("Sub")
                                                       : (up == QLatin1String("STAFF") ? QStringLiteral("PIC") : QString()));
    }
    // Runs once the rows are in, so that their texts can count for the widths. At the size set in
    // the constructor the width passed is 820 - 40 = 780.
    TMyGrid::GridAutoColWidths(GridHelp, {}, width() - 40);
    GridHelp->SetCurrent(0, 1);
    GridHelp->EndUpdate();
}

void TFormNaming4Rpt::NamingHelp2(const QStringList& PrintTables)
{
    // Must come before exec, which doesn't return until the dialog is closed.
    FillHelp(PrintTables);
    exec();
}
