/*
 * Runs a modeless list window that reads A/S requests from the database page by page into a string
 * grid and starts commands on the current row. Filters, page tabs and refresh all end in
 * DrawGridReception, which counts if asked, fetches one page and fills the grid through FillGrid;
 * a non-empty key takes the one-row path through DrawGridOneLine instead. GridReceptionFields maps
 * field names to grid columns, and CellOf depends on it to find a value. isDrawingState is raised
 * while the grid is rebuilt, so that the tab and grid handlers ignore the events this causes.
 * RecCnt keeps the total for the counter label between counts.
 */
#include "work/UnitReception.h"

#include "core/Messages.h"
#include "core/MyGrid.h"
#include "core/MyTables.h"
#include "core/Services.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/UnitMy.h"
#include "core/forms/UnitViewImage.h"
#include "platform/Controls.h"
#include "platform/NamedControls.h"
#include "platform/StringGrid.h"
#include "work/UnitAddReception.h"
#include "work/UnitMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

// Set by ShowReception on first use and cleared again by the destructor, so null means that there
// is no window at the moment.
TFormReception* FormReception = nullptr;

namespace {
// CellOf looks up IINDEX, INSTALLCODE and ITEMCODE by exactly these names. If the list query lost
// one of them, the commands that need it would read an empty text.
const QStringList kKeyFields{QStringLiteral("IINDEX"), QStringLiteral("INSTALLCODE"), QStringLiteral("ITEMCODE"),
                             QStringLiteral("CUSTOMERCODE"), QStringLiteral("MAINTENANCECODE")};
const QStringList kLabelTables{QStringLiteral("RECEPT"), QStringLiteral("INSTALLINF"), QStringLiteral("MAINTENANCE"),
                               QStringLiteral("ITEM"), QStringLiteral("CUSTOMER")};

// Scope guard for a redraw: it raises isDrawingState and the wait cursor and puts both back on
// each way out, including the early returns after a database error. The flag goes back to its
// earlier value rather than to false, so a redraw that runs inside ApplyChangedGrid does not lower
// the flag for its caller.
class TDrawing
{
public:
    // The old flag is read in the initializer list, before the body overwrites it.
    explicit TDrawing(TFormReception* form) : m_form(form), m_was(form->isDrawingState)
    {
        m_form->isDrawingState = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~TDrawing()
    {
        // Qt keeps override cursors on a stack, so one restore must answer each set; a nested
        // guard then gives back the cursor of the outer one.
        QApplication::restoreOverrideCursor();
        m_form->isDrawingState = m_was;
    }

private:
    TFormReception* m_form;
    bool m_was;
};
}

// BuildControls has to run first, because the language, the field list and the stored form
// settings all work on the controls it creates. No requests are read here; showEvent does that.
TFormReception::TFormReception(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormReception"));
    setWindowTitle(QStringLiteral("A/S 접수관리"));
    BuildControls();
    msgs = {QStringLiteral("BaseDay"), QStringLiteral("DelTitle")};
    if (My) My->ApplyLocalLanguage(this, msgs);
    // One title per starting column gives the field list a size that fits the grid before the
    // first query. FillGrid later sizes it anew by the fields of the result.
    GridReceptionFields.assign(size_t(GridReception->ColCount()), TMyGridTitle());
    for (int i = 0; i < int(GridReceptionFields.size()); ++i) GridReceptionFields[size_t(i)].iSequence = i;
    if (FDINI) FDINI->GetForm(this, true);
}

// The global is cleared only if it points to this window, so destroying another instance would
// leave the shared one reachable.
TFormReception::~TFormReception()
{
    if (FormReception == this) FormReception = nullptr;
}

// Stores the installation before showing, because showEvent reads seInstallNo to choose the row. A
// minimized window is restored without a reload here. A visible one gets no new show event from
// being raised, so its list and row are set here. A new or hidden one is just shown, and showEvent
// does the rest.
TFormReception* TFormReception::ShowReception(const QString& installCode, const QString& callForm, QWidget* parent)
{
    // The parent matters only on the call that creates the window; later callers get the window
    // under its first parent.
    if (!FormReception) FormReception = new TFormReception(parent);
    FormReception->seInstallNo = installCode;
    FormReception->CallForm = callForm;
    if (FormReception->isMinimized()) {
        FormReception->showNormal();
    } else if (FormReception->isVisible()) {
        // Shown again: the list follows the installation chosen now.
        FormReception->DrawGridReception(true, QString());
        // Row 0 holds the titles, so the search starts at 1 and takes the first match. With no
        // match the row stays where the redraw left it.
        for (int r = 1; r < FormReception->GridReception->RowCount(); ++r)
            if (!installCode.isEmpty() && FormReception->CellOf(QStringLiteral("INSTALLCODE"), r) == installCode) {
                FormReception->GridReception->SetRow(r);
                break;
            }
        FormReception->raise();
        FormReception->activateWindow();
    } else {
        FormReception->show();
    }
    return FormReception;
}

void TFormReception::BuildControls()
{
    using namespace TNamedControls;
    auto label = [this](const char* name, const QString& text) { return NewLabel(this, name, text); };
    auto combo = [this](const char* name) {
        auto* c = NewCombo(this, name, true);
        // Without NoInsert, pressing Enter in an editable combo would add the typed filter text to
        // its list as a new entry.
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMinimumWidth(140);
        return c;
    };
    EditCoName = combo("EditCoName");
    EditEName = combo("EditEName");
    EditWorker = combo("EditWorker");
    EditFilter = Named(new QLineEdit(this), QStringLiteral("EditFilter"));
    EditFilter->setPlaceholderText(QStringLiteral("제목,일련번호,회사SN"));
    ChkStatusReception = Named(new QCheckBox(QStringLiteral("접수"), this), QStringLiteral("ChkStatusReception"));
    // With only this box checked, Filter returns the single status 0.
    ChkStatusReception->setChecked(true);
    ChkStatusMt = Named(new QCheckBox(QStringLiteral("작업지시"), this), QStringLiteral("ChkStatusMt"));
    ChkStatusMtEnd = Named(new QCheckBox(QStringLiteral("수리완료"), this), QStringLiteral("ChkStatusMtEnd"));
    ChkStatusEndDeposit = Named(new QCheckBox(QStringLiteral("입금완료"), this), QStringLiteral("ChkStatusEndDeposit"));
    EditSearch = Named(new QLineEdit(this), QStringLiteral("EditSearch"));
    BtnSearch = Named(new QToolButton(this), QStringLiteral("BtnSearch"));
    BtnSearch->setText(QStringLiteral("..."));
    BtnRefresh = Named(new QPushButton(QStringLiteral("새로고침"), this), QStringLiteral("BtnRefresh"));
    BtnClose = Named(new QPushButton(QStringLiteral("닫기(&X)"), this), QStringLiteral("BtnClose"));

    auto* filters = new QGridLayout;
    filters->addWidget(label("LblFilterComp", QStringLiteral("고객명")), 0, 0);
    filters->addWidget(label("LblFilteraCase", QStringLiteral("장비명")), 0, 1);
    filters->addWidget(label("LblWorker", QStringLiteral("작업자")), 0, 2);
    filters->addWidget(label("LblFilter", QStringLiteral("걸러보기")), 0, 3);
    filters->addWidget(label("LblSearch", QStringLiteral("검색(&F)")), 0, 5);
    filters->addWidget(EditCoName, 1, 0);
    filters->addWidget(EditEName, 1, 1);
    filters->addWidget(EditWorker, 1, 2);
    filters->addWidget(EditFilter, 1, 3);
    auto* boxes = new QHBoxLayout;
    for (QCheckBox* c : {ChkStatusReception, ChkStatusMt, ChkStatusMtEnd, ChkStatusEndDeposit}) boxes->addWidget(c);
    filters->addLayout(boxes, 1, 4);
    auto* search = new QHBoxLayout;
    search->addWidget(EditSearch, 1);
    search->addWidget(BtnSearch);
    filters->addLayout(search, 1, 5);
    filters->addWidget(BtnRefresh, 1, 6);
    filters->addWidget(BtnClose, 1, 7);
    filters->setColumnStretch(3, 1);

    GridReception = Named(new TStringGrid(this), QStringLiteral("GridReception"));
    GridReception->SetColCount(16);
    GridReception->SetRowCount(2);
    GridReception->SetFixedRows(1);
    GridReception->SetFixedCols(0);
    GridReception->SetDefaultRowHeight(20);
    GridReception->SetDefaultColWidth(90);
    GridReception->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect | goColSizing
                              | goRowSelect | goFixedRowClick);
    TabSetReception = Named(new QTabBar(this), QStringLiteral("TabSetReception"));
    TabSetReception->setShape(QTabBar::RoundedSouth);
    TabSetReception->setDrawBase(false);
    TabSetReception->hide();
    EditTabReception = Named(new QLineEdit(QString::number(DefaultPageSize), this), QStringLiteral("EditTabReception"));
    // The range admits 0, which PageSize later turns into the default. An empty text is not
    // acceptable to the validator, so Enter does nothing on it, but a redraw started elsewhere
    // still reads the box and PageSize replaces the text.
    EditTabReception->setValidator(new QIntValidator(0, 1000000, EditTabReception));
    EditTabReception->setMaximumWidth(70);
    LblDataCNT = label("LblDataCNT", QStringLiteral("1 / 1000"));

    BtnAppend = Named(new QPushButton(QStringLiteral("입력(&I)"), this), QStringLiteral("BtnAppend"));
    BtnEdit = Named(new QPushButton(QStringLiteral("수정(&E)"), this), QStringLiteral("BtnEdit"));
    BtnDelete = Named(new QPushButton(QStringLiteral("삭제(&D)"), this), QStringLiteral("BtnDelete"));
    BtnDeleteEquipment = Named(new QToolButton(this), QStringLiteral("BtnDeleteEquipment"));
    BtnDeleteEquipment->setText(QStringLiteral("X"));
    BtnToMaintenance = Named(new QPushButton(QStringLiteral("작업지시"), this), QStringLiteral("BtnToMaintenance"));
    BtnPrint = Named(new QPushButton(QStringLiteral("인쇄"), this), QStringLiteral("BtnPrint"));
    BtnToExcel = Named(new QPushButton(QStringLiteral("엑셀"), this), QStringLiteral("BtnToExcel"));
    BtnGridEquipmentConf = Named(new QPushButton(QStringLiteral("항목설정"), this), QStringLiteral("BtnGridEquipmentConf"));
    BtnViewResImage = Named(new QPushButton(QStringLiteral("사진"), this), QStringLiteral("BtnViewResImage"));

    auto* pages = new QHBoxLayout;
    pages->addWidget(TabSetReception, 1);
    pages->addWidget(EditTabReception);
    pages->addWidget(LblDataCNT);
    auto* commands = new QHBoxLayout;
    // The element type is spelled out because push buttons and a tool button in one plain brace
    // list give the compiler no common type to deduce.
    for (QWidget* w : std::initializer_list<QWidget*>{BtnAppend, BtnEdit, BtnDelete, BtnDeleteEquipment, BtnToMaintenance})
        commands->addWidget(w);
    commands->addStretch(1);
    for (QWidget* w : std::initializer_list<QWidget*>{BtnViewResImage, BtnGridEquipmentConf, BtnPrint, BtnToExcel})
        commands->addWidget(w);

    auto* main = new QVBoxLayout(this);
    main->addLayout(filters);
    main->addWidget(GridReception, 1);
    main->addLayout(pages);
    main->addLayout(commands);
    setMinimumSize(800, 480);
    resize(1100, 640);

    // activated is sent for a choice by the user but not for setCurrentIndex, so FillFilters can
    // set the combos without starting a query for each.
    for (QComboBox* c : {EditCoName, EditEName, EditWorker})
        connect(c, &QComboBox::activated, this, [this] { DrawGridReception(true, QString()); });
    // clicked, unlike toggled, is not sent by setChecked, so boxes that are set from code start no
    // query.
    for (QCheckBox* c : {ChkStatusReception, ChkStatusMt, ChkStatusMtEnd, ChkStatusEndDeposit})
        connect(c, &QCheckBox::clicked, this, [this] { DrawGridReception(true, QString()); });
    connect(EditFilter, &QLineEdit::returnPressed, this, [this] { DrawGridReception(true, QString()); });
    connect(EditTabReception, &QLineEdit::returnPressed, this, [this] { DrawGridReception(true, QString()); });
    // Enter goes through the button, so both ways run the same search, and click() does nothing
    // while the button is disabled.
    connect(EditSearch, &QLineEdit::returnPressed, this, [this] { BtnSearch->click(); });
    connect(BtnSearch, &QToolButton::clicked, this, [this] {
        if (DM) DM->SearchToGrid(GridReception, EditSearch->text(), false);
    });
    connect(BtnRefresh, &QPushButton::clicked, this, [this] { DrawGridReception(true, QString()); });
    connect(BtnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(BtnAppend, &QPushButton::clicked, this, [this] { BtnAppendClick(BtnAppend); });
    connect(BtnEdit, &QPushButton::clicked, this, [this] { BtnAppendClick(BtnEdit); });
    connect(BtnDelete, &QPushButton::clicked, this, &TFormReception::BtnDeleteClick);
    connect(BtnDeleteEquipment, &QToolButton::clicked, this, &TFormReception::BtnDeleteClick);
    connect(BtnToMaintenance, &QPushButton::clicked, this, &TFormReception::BtnToMaintenanceClick);
    connect(BtnPrint, &QPushButton::clicked, this, [this] {
        if (!DM || !My->beAuthorizeOutput(45, true)) return;
        // The number of rows with data is passed as text: 12 filled rows give "12건".
        DM->ReportPrint(GridReception, QString(), QString::number(TMyGrid::GridHasRowData(GridReception)) + QStringLiteral("건"),
                        QString(), false);
    });
    connect(BtnToExcel, &QPushButton::clicked, this, [this] {
        if (!DM || !My->beAuthorizeOutput(45, true)) return;
        DM->ReportSendToExcel(GridReception, 0, GridReception->RowCount() - 1, 0, GridReception->ColCount(), true, QString(),
                              true);
    });
    connect(BtnGridEquipmentConf, &QPushButton::clicked, this, [this] {
        // A true result means the columns may differ now, so the list is read again from its first
        // page and the titles are rebuilt.
        if (My && My->OpenGridSet(objectName(), GridReception, GridReceptionFields,
                                  {QStringLiteral("RECEPT"), QStringLiteral("INSTALLINF"), QStringLiteral("ITEM"),
                                   QStringLiteral("CUSTOMER")},
                                  true, 1))
            DrawGridReception(true, QString());
    });
    connect(BtnViewResImage, &QPushButton::clicked, this, [this] {
        if (DM) DM->ViewImage(QStringLiteral("ITEM"), CellOf(QStringLiteral("ITEMCODE")), nullptr);
    });
    // Qt sends tabBarClicked before the bar switches its tab, and with -1 for a click beside the
    // tabs. The index is therefore set by hand first, since DrawGridReception takes the page from
    // currentIndex. NewQry is false, so the count and the tabs stay as they are.
    connect(TabSetReception, &QTabBar::tabBarClicked, this, [this](int index) {
        if (isDrawingState || index < 0) return;
        TabSetReception->setCurrentIndex(index);
        DrawGridReception(false, QString());
    });
    connect(GridReception, &TStringGrid::DrawCell, this, [this](int ACol, int ARow, const QRect& rect, TGridDrawState state) {
        if (ARow < GridReception->FixedRows()) return;
        TMyGrid::GridDrawCellEx(GridReception, ACol, ARow, rect, state,
                                TMyGridConf::GetFieldTypeAsGrid(GridReceptionFields, ACol), false, false, false);
    });
    // A click on a title sorts only the rows loaded in the grid. When another page is fetched,
    // OrderBy asks for the grid's sort field and puts it into the query.
    connect(GridReception, &TStringGrid::FixedCellClick, this, [this](int ACol, int ARow) {
        if (ARow != 0 || isDrawingState || GridReceptionFields.empty()) return;
        const int kind = TMyGridConf::GetFieldTypeAsGrid(GridReceptionFields, ACol);
        // A field that the grid lacks gives a negative column; column 0 then serves as the key
        // column.
        const int keyCol = std::max(0, TMyGridConf::GetSeqColOfGrid(GridReceptionFields, QStringLiteral("IINDEX")));
        TMyGrid::GridSortByColumn(GridReception, ACol, kind == 1 || kind == 2, keyCol);
    });
    // The handler works with ARow, the row being selected, and hands it to CellOf, which would
    // otherwise take the grid's current row.
    connect(GridReception, &TStringGrid::SelectCell, this, [this](int, int ARow, bool&) {
        if (isDrawingState) return;
        // Position in the whole list: with 1000 rows per page, the third tab (index 2) and row 5,
        // this shows 1000 * 2 + 5 = 2005. A bar without tabs has index -1, which counts as page 0.
        LblDataCNT->setText(QStringLiteral("%1 / %2").arg(PageSize() * std::max(0, TabSetReception->currentIndex()) + ARow).arg(RecCnt));
        if (FormViewImage && FormViewImage->isVisible() && DM)
            DM->ViewImage(QStringLiteral("ITEM"), CellOf(QStringLiteral("ITEMCODE"), ARow), nullptr);
    });
    connect(GridReception, &TStringGrid::DblClick, this, [this] {
        // The blank row of an empty list has no IINDEX, so a double click there opens nothing.
        if (!CellOf(QStringLiteral("IINDEX")).isEmpty()) BtnEdit->click();
    });
}

// Reloads filters and list when the program shows the window. Spontaneous events come from the
// window system, for example after restoring a minimized window, and return early so that the page
// and the chosen row survive. The filters are filled before the list because the query reads them.
void TFormReception::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!My || !DM) return;
    if (event->spontaneous()) return;
    const std::array<QCheckBox*, 4> boxes{ChkStatusReception, ChkStatusMt, ChkStatusMtEnd, ChkStatusEndDeposit};
    // Box i stands for status number i, the same pairing that Filter uses. An empty status name
    // leaves the caption from BuildControls.
    for (size_t i = 0; i < boxes.size(); ++i)
        if (!DM->RptStatusType[i].isEmpty()) boxes[i]->setText(DM->RptStatusType[i]);
    FillFilters();
    DrawGridReception(true, QString());
    // An installation with several requests gets its first row in the list. Only the first page is
    // loaded at this point, so a request on a later page is not found and the row stays.
    for (int r = 1; r < GridReception->RowCount(); ++r)
        if (!seInstallNo.isEmpty() && CellOf(QStringLiteral("INSTALLCODE"), r) == seInstallNo) {
            GridReception->SetRow(r);
            break;
        }
}

// Hands the form's settings to FDINI while the controls still exist. This class sets no
// delete-on-close attribute, so closing hides the window and ShowReception can show the same
// instance again.
void TFormReception::closeEvent(QCloseEvent* event)
{
    if (FDINI) FDINI->SetForm(this, true);
    QWidget::closeEvent(event);
}

void TFormReception::ReportError(const QString& text)
{
    TMessages::ShowError(QStringLiteral("EDatabaseError"), text, this);
}

// Needs My and DM, which showEvent has checked. The three fills share one error text that is shown
// after the last of them, so trouble with one combo does not keep the others from being filled.
void TFormReception::FillFilters()
{
    const QString all = My->msgs[size_t(TSharedMsg::All)];
    QString error;
    DM->FillClientComboBox(EditCoName, QStringLiteral("NAME"), all, false, QString(), &error);
    My->FillComboBox(EditEName, QStringLiteral("ITEM"), QStringLiteral("NAME"), all, QString(), &error);
    My->FillComboBox(EditWorker, QStringLiteral("RECEPT"), QStringLiteral("WORKER"), all, QString(), &error);
    // Only a combo without a current entry is moved to its first one; an existing choice stays.
    for (QComboBox* c : {EditCoName, EditEName, EditWorker})
        if (c->currentIndex() < 0 && c->count() > 0) c->setCurrentIndex(0);
    if (!error.isEmpty()) ReportError(error);
}

// An empty text and the shared word for "all" both mean no filter and come back as an empty
// string. The word must be the same message entry that FillFilters puts into the combos, or it
// would be searched for as a name.
QString TFormReception::FilterText(const QComboBox* combo) const
{
    const QString text = combo->currentText().trimmed();
    if (text.isEmpty() || (My && text == My->msgs[size_t(TSharedMsg::All)])) return QString();
    return text;
}

// Turns the boxes into status numbers by their position: the first and third checked give {0, 2}.
// The order of the array is the mapping, so it has to stay the same as in showEvent.
TReceptionData::TListFilter TFormReception::Filter() const
{
    TReceptionData::TListFilter f;
    f.customerName = FilterText(EditCoName);
    f.equipmentName = FilterText(EditEName);
    f.worker = FilterText(EditWorker);
    f.text = EditFilter->text();
    const std::array<QCheckBox*, 4> boxes{ChkStatusReception, ChkStatusMt, ChkStatusMtEnd, ChkStatusEndDeposit};
    for (int i = 0; i < 4; ++i)
        if (boxes[size_t(i)]->isChecked()) f.statuses << i;
    return f;
}

// Reading the size can change the box: "500" returns 500, while "0" or an unreadable text returns
// 1000 and writes that into the box. setText does not send returnPressed, so the correction starts
// no second redraw.
int TFormReception::PageSize()
{
    const int size = TMyGrid::StrToIntLocal(EditTabReception->text().trimmed(), 0);
    if (size > 0) return size;
    // A page size that does not read as a positive number would page nothing;
    // the default takes its place, visibly.
    EditTabReception->setText(QString::number(DefaultPageSize));
    return DefaultPageSize;
}

// Fixed rows are refused, so a title text never comes back as a value, not even when the current
// row is 0. The result is trimmed, so callers can compare it with a code directly.
QString TFormReception::CellOf(const QString& field, int row) const
{
    const int col = TMyGridConf::GetSeqColOfGrid(GridReceptionFields, field);
    if (row < 0) row = GridReception->Row();
    if (col < 0 || row < GridReception->FixedRows() || row >= GridReception->RowCount()) return QString();
    return GridReception->Cells(col, row).trimmed();
}

// Splits the sort mark into field and direction: "WORKER DESC" becomes "WORKER" with desc true,
// where the five characters cut off are the blank and DESC. An empty mark passes an empty field,
// as a new query does.
QString TFormReception::OrderBy() const
{
    const QString mark = TMyGridConf::GetSetGridSortField(GridReception, GridReceptionFields, QString()).trimmed();
    const bool desc = mark.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive);
    return TReceptionData::ListOrder(desc ? mark.left(mark.size() - 5).trimmed() : mark, desc);
}

// Replaces status numbers with their names in the given rows, both ends included. A cell that is
// not a number, such as a name already set, or a number outside the list of names stays as it is.
void TFormReception::ShowStatusNames(int firstRow, int lastRow)
{
    const int col = TMyGridConf::GetSeqColOfGrid(GridReceptionFields, QStringLiteral("CURSTATUS"));
    if (col < 0 || !DM) return;
    for (int r = firstRow; r <= lastRow && r < GridReception->RowCount(); ++r) {
        bool ok = false;
        const int n = GridReception->Cells(col, r).trimmed().toInt(&ok);
        if (ok && n >= 0 && n < int(DM->RptStatusType.size())) GridReception->SetCells(col, r, DM->RptStatusType[size_t(n)]);
    }
}

// Expects a query that has been executed, because the field list is sized by its record. The
// titles must be set before ApplyGridData uses the field list, and the status names come last
// because they replace numbers that are already in the cells. False means the titles failed and
// the error has been shown.
bool TFormReception::FillGrid(QSqlQuery& query)
{
    GridReceptionFields.assign(size_t(query.record().count()), TMyGridTitle());
    My->GridFieldsInit(GridReception, GridReceptionFields);
    QString error;
    My->DrawGridNewTitle(this, GridReception, query, GridReceptionFields, kLabelTables, kKeyFields, kKeyFields, &error);
    if (!error.isEmpty()) {
        ReportError(error);
        return false;
    }
    // The status arrives as its number and shows as its name.
    for (TMyGridTitle& t : GridReceptionFields)
        if (t.sFieldName == QLatin1String("CURSTATUS")) t.iDataType = TMyGridConf::dkText;
    My->ApplyGridData(GridReception, GridReceptionFields, query, true, true);
    ShowStatusNames(GridReception->FixedRows(), GridReception->RowCount() - 1);
    return true;
}

// The SelectCell handler writes the same text but stays silent while isDrawingState is set, so
// each successful redraw calls this at its end.
void TFormReception::ShowCounter()
{
    const int row = std::max(0, GridReception->Row());
    const bool empty = TMyGrid::GridHasRowData(GridReception) == 0;
    LblDataCNT->setText(empty ? QStringLiteral("0 / 0")
                              : QStringLiteral("%1 / %2").arg(PageSize() * std::max(0, TabSetReception->currentIndex()) + row).arg(RecCnt));
}

// Reads one request again and refreshes its row, or gives it a row if the list does not show it
// yet. The filters are not applied here. A key the query does not find leaves the grid unchanged.
void TFormReception::DrawGridOneLine(const QString& KeyValue)
{
    const int keyCol = TMyGridConf::GetSeqColOfGrid(GridReceptionFields, QStringLiteral("IINDEX"));
    TDatabase* db = TMyTables::MainDb();
    if (!db) return;
    // Without an IINDEX column no row can be matched, so the whole list is drawn. The key passed
    // on is empty, which keeps DrawGridReception from coming straight back here.
    if (keyCol < 0) {
        DrawGridReception(true, QString());
        return;
    }
    QSqlQuery q = db->NewQuery();
    QString error;
    // The key is bound as a number but compared with the cells as text, so it must be in plain
    // form: "12" matches the cell "12", while "012" would find the record but not its row.
    if (!db->Exec(q, TReceptionData::OneRowSql(), {{QStringLiteral(":KEYVALUE"), KeyValue.toInt()}}, &error)) {
        ReportError(error);
        return;
    }
    while (q.next()) {
        int row = -1;
        for (int r = GridReception->FixedRows(); r < GridReception->RowCount(); ++r)
            if (GridReception->Cells(keyCol, r).trimmed() == KeyValue) {
                row = r;
                break;
            }
        if (row < 0) {
            // An empty list keeps one blank row: the new request takes it.
            const int last = GridReception->RowCount() - 1;
            if (TMyGrid::GridHasRowData(GridReception) == 0 && last >= GridReception->FixedRows()) row = last;
            else row = TMyGrid::GridInsertRow(GridReception, true, last);
        }
        My->GridAddRowData(GridReception, GridReceptionFields, q, row, true);
        ShowStatusNames(row, row);
        // The caller holds isDrawingState, so this move does not reach the counter through
        // SelectCell; ShowCounter runs afterwards instead.
        GridReception->SetRow(row);
    }
}

// A non-empty KeyValue redraws that one request and ignores NewQry. Otherwise true counts again,
// rebuilds the tabs and goes to the first page in the default order, while false keeps count and
// tabs and fetches the page of the current tab in the grid's order.
void TFormReception::DrawGridReception(bool NewQry, const QString& KeyValue)
{
    if (!My || !DM) return;
    TDrawing guard(this);
    if (!KeyValue.isEmpty()) {
        DrawGridOneLine(KeyValue);
        ShowCounter();
        return;
    }
    TDatabase* db = TMyTables::MainDb();
    if (!db) return;
    const int size = PageSize();
    // The count and the page are both made from lq, so within one call they use the same
    // conditions and bound values.
    const TReceptionData::TListQuery lq = TReceptionData::ListQuery(Filter());
    if (NewQry) {
        QString error;
        if (!TReceptionData::CountRequests(*db, lq, &RecCnt, &error)) {
            ReportError(error);
            return;
        }
        const int pages = TReceptionData::PageCount(RecCnt, size);
        // Tabs are added or removed at the end until their number fits: from 5 pages to 3, the
        // tabs 5 and 4 go and 1 to 3 keep their names. Signals are blocked because this moves the
        // current index, and the earlier block state is put back afterwards.
        const bool blocked = TabSetReception->blockSignals(true);
        while (TabSetReception->count() > pages) TabSetReception->removeTab(TabSetReception->count() - 1);
        while (TabSetReception->count() < pages) TabSetReception->addTab(QString::number(TabSetReception->count() + 1));
        TabSetReception->setCurrentIndex(0);
        TabSetReception->blockSignals(blocked);
        TabSetReception->setVisible(pages > 1);
    }
    // The third tab (index 2) with 1000 rows per page skips 2000 rows. One factor is widened
    // first, so the product is computed in 64 bits and a large page size cannot overflow an int.
    const qint64 skip = qint64(size) * std::max(0, TabSetReception->currentIndex());
    // OrderBy has to be asked here, while the titles of the old page still stand; FillGrid sets
    // them up anew.
    const QString sql = TReceptionData::PageSql(lq, size, skip, NewQry ? TReceptionData::ListOrder(QString(), false) : OrderBy());
    QSqlQuery q = db->NewQuery();
    QString error;
    if (!db->Exec(q, sql, lq.params, &error)) {
        ReportError(error);
        return;
    }
    // The old rows are cleared only after the query has succeeded, so a database error leaves the
    // previous list on the screen.
    TMyGrid::GridClearRows(GridReception, 1);
    if (!FillGrid(q)) return;
    // An empty page shows no highlighted blank row.
    if (TMyGrid::GridHasRowData(GridReception) == 0) GridReception->clearSelection();
    ShowCounter();
}

// The TDrawing guard inside finds the flag already raised and leaves it so; it goes back to its
// earlier value only here, after the redraw.
void TFormReception::ApplyChangedGrid(const QString& KeyValue)
{
    const bool was = isDrawingState;
    isDrawingState = true;
    DrawGridReception(true, KeyValue);
    isDrawingState = was;
}

// Serves both new and edit, told apart by the sender. The dialog gets -1 when there is no request
// to load: for a new one, and for an edit on a row without a readable IINDEX. The rights checks of
// this window pass the same number 45.
void TFormReception::BtnAppendClick(QPushButton* sender)
{
    if (!My || !My->beAuthorizeWrite(45, true)) return;
    TFormAddReception dialog(this);
    bool ok = false;
    const int index = CellOf(QStringLiteral("IINDEX")).toInt(&ok);
    dialog.Load(sender == BtnEdit, sender == BtnEdit ? (ok ? index : -1) : -1);
    dialog.exec();
}

// Deletes in the database first and touches the grid and the counter only after that has worked,
// so a refused deletion leaves the row visible.
void TFormReception::BtnDeleteClick()
{
    if (!My || !My->beAuthorizeDelete(45, true)) return;
    const QString key = CellOf(QStringLiteral("IINDEX"));
    if (key.isEmpty()) {
        // A row without IINDEX names no stored request, so it is only taken out of the grid, with
        // no question and no database call.
        if (TMyGrid::GridHasRowData(GridReception) > 0) TMyGrid::GridDeleteRow(GridReception);
        return;
    }
    const QString question = My->msgs[size_t(TSharedMsg::AskDelete)] + QStringLiteral("(")
                             + CellOf(QStringLiteral("EQUIPMENTNAME")) + QStringLiteral(")");
    if (!TMessages::AskYesNo(question, this)) return;
    TDatabase* db = TMyTables::MainDb();
    if (!db) return;
    QString error;
    if (!TReceptionData::DeleteRequest(*db, key.toInt(), &error)) {
        ReportError(error);
        return;
    }
    TMyGrid::GridDeleteRow(GridReception);
    // Lowers the total without a new count and stops at 0; the page tabs stay until the next full
    // query.
    if (RecCnt > 0) --RecCnt;
    ShowCounter();
}

// Needs the write rights 45 and 44, and both are checked before anything is read or written.
void TFormReception::BtnToMaintenanceClick()
{
    // Handing over writes the request and opens the maintenance record.
    if (!My || !My->beAuthorizeWrite(45, true) || !My->beAuthorizeWrite(44, true)) return;
    TDatabase* db = TMyTables::MainDb();
    if (!db) return;
    const QString installCode = CellOf(QStringLiteral("INSTALLCODE"));
    // The main window shows the installation the work is done on.
    if (FormMain && FormMain->GridInstallInf && !installCode.isEmpty()) {
        // This grid belongs to the main window and has its own columns, so its cells are read
        // through FormMain's CellOf and not through the one of this class.
        TStringGrid* g = FormMain->GridInstallInf;
        for (int r = g->FixedRows(); r < g->RowCount(); ++r)
            if (FormMain->CellOf(g, QStringLiteral("INSTALLCODE"), r) == installCode) {
                g->SetRow(r);
                break;
            }
    }
    bool ok = false;
    const int index = CellOf(QStringLiteral("IINDEX")).toInt(&ok);
    // Filled by PrepareHandOver, which gets -1 for a row without a readable IINDEX. When nothing
    // is found the method ends without a message.
    TReceptionData::THandOver h;
    QString error;
    if (!TReceptionData::PrepareHandOver(*db, ok ? index : -1, TMyCode::Now(), &h, &error)) {
        ReportError(error);
        return;
    }
    if (!h.found) return;
    // The hook goes before the service and gets the whole hand-over, while the service gets its
    // single values. If neither is set, no window opens.
    if (OpenMaintenanceHook) {
        OpenMaintenanceHook(h, this);
    } else if (TServices::OpenMaintenance) {
        TServices::OpenMaintenance(h.maintenanceCode, h.installCode, h.editMode, h.receptionNo, objectName(), true, this);
    }
}
