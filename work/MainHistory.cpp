// The maintenance history of the selected installation, its detail, and the
// main window's reactions to selection, clicks and the mouse in its grids.
#include "work/UnitMain.h"

#include "core/UnitDM.h"
#include "core/UnitMy.h"
#include "core/forms/UnitViewImage.h"
#include "platform/RtfCodec.h"
#include "platform/StringGrid.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <QToolButton>

namespace {
// Reads the maintenance records of the selected installation into GridMaintenance and answers
// selection, clicks, double clicks and column setup in the main window's grids. A new row in
// GridInstallInf runs DrawGridMaintenance, which turns the filter boxes into a parameterised
// query, fills the history grid and passes the code found there to DispMaintenanceInfo for the
// detail fields. The filter boxes and the history grid's column setup come back in through
// DrawGridMaintenance as well. The selection handlers share isDrawingState: while it is set they
// start no queries. ApplyInstallStatus sets the command buttons from the selected row's status.
const TMainListDef& HistoryList()
{
    // Built by the lambda at the first call and kept for the program's life, so the returned
    // reference stays valid and later calls cost nothing.
    static const TMainListDef def = [] {
        TMainListDef d;
        // Each pair is the grid's field name and the SQL that feeds it. The two can differ:
        // MTSTATUS reads STATUS and USEMODULE reads ITEMCODE. SEL reads no table column; it is the
        // check column of the grid.
        const std::pair<const char*, const char*> cols[] = {
            {"SEL", "CAST('' AS VARCHAR(1))"}, {"MAINTENANCECODE", "CODE"}, {"MTSTATUS", "STATUS"},
            {"IMPTDEGREE", "IMPTDEGREE"},      {"JOBTYPE", "JOBTYPE"},      {"JOBTITLE", "JOBTITLE"},
            {"ERRORCODE", "ERRORCODE"},        {"OCCURDATE", "OCCURDATE"},  {"OCCURTIME", "OCCURTIME"},
            {"ENDDATE", "ENDDATE"},            {"ENDTIME", "ENDTIME"},      {"PRICE", "PRICE"},
            {"USEMODULE", "ITEMCODE"},         {"USERNAME", "USERNAME"},    {"WORKERNAME", "WORKERNAME"},
            {"CONFIRMNAME", "CONFIRMNAME"}};
        for (const auto& c : cols) d.columns.push_back({QString::fromLatin1(c.first), QString::fromLatin1(c.second)});
        // Indexes 2 and 3 are MTSTATUS and IMPTDEGREE, counted from SEL at 0. A column inserted
        // before them in the list above shifts both numbers.
        d.columns[2].names = TMainListColumn::MaintenanceType;
        d.columns[3].names = TMainListColumn::ImptDegree;
        d.base = QStringLiteral(" FROM MAINTENANCE");
        d.srcTables = QStringList{"MAINTENANCE"};
        d.hidden = QStringList{"MAINTENANCECODE", "MEMO"};
        d.keys = QStringList{"MAINTENANCECODE", "OCCURDATE", "OCCURTIME", "ENDDATE", "ENDTIME", "PRICE"};
        return d;
    }();
    return def;
}

// The column that tells the rows of a grid apart (the current row is found again by it after a sort).
QString KeyFieldOf(TFormMain* form, TStringGrid* grid)
{
    // GridCurAS and GridMaintenance both fall through to MAINTENANCECODE, so a further grid with
    // another key needs its own line here.
    if (grid == form->GridWarehouse) return QStringLiteral("SERIALNO");
    if (grid == form->GridInstallInf) return QStringLiteral("INSTALLCODE");
    return QStringLiteral("MAINTENANCECODE");
}
}

// ================================================================ history

void TFormMain::DrawGridMaintenance(const QString& InstallCode)
{
    m_laterHistory.Drop(0);
    if (My) {
        // The guard lives to the end of this block, so it is gone again before the detail is shown
        // below.
        TDrawing guard(this, false);
        TMainListQuery q;
        q.select = HistoryList().SelectText();
        q.from = HistoryList().base;
        q.params = {{QStringLiteral(":InstallCode"), TMyTables::TextParam(InstallCode)}};
        // The installation condition always stands; the filters below are joined to it with AND
        // and can only narrow the list. The values travel as parameters, so quotes in a job type
        // or error code do not disturb the SQL.
        TMyTables::SetQryWhere(q.where, QStringLiteral("INSTALLCODE = :InstallCode"), QStringLiteral(" AND "));
        // The boxes hold the translated word for "All", so the comparison uses the same shared
        // message. A box showing other text than this adds a condition on exactly that text.
        const QString all = My->msgs[TSharedMsg::All];
        if (EditJobType->currentText() != all) {
            TMyTables::SetQryWhere(q.where, QStringLiteral("JOBTYPE = :JobType"), QStringLiteral(" AND "));
            q.params.push_back({QStringLiteral(":JobType"), TMyTables::TextParam(EditJobType->currentText())});
        }
        if (EditErrorCode->currentText() != all) {
            TMyTables::SetQryWhere(q.where, QStringLiteral("ERRORCODE = :ErrorCode"), QStringLiteral(" AND "));
            q.params.push_back({QStringLiteral(":ErrorCode"), TMyTables::TextParam(EditErrorCode->currentText())});
        }
        // The drop-down holds "All" and then the three maintenance statuses in their order.
        if (EditIsFixing->currentIndex() > 0 && EditIsFixing->currentText() != all) {
            TMyTables::SetQryWhere(q.where, QStringLiteral("STATUS = :Status"), QStringLiteral(" AND "));
            // Index 0 is "All", so the status is one less than the index: entry 1 asks for status
            // 0 and entry 3 for status 2.
            q.params.push_back({QStringLiteral(":Status"), EditIsFixing->currentIndex() - 1});
        }
        QString error;
        TDatabase* db = TMyTables::MainDb(&error);
        QSqlQuery query = db ? db->NewQuery() : QSqlQuery();
        if (!db) ReportError(error);
        else if (!db->Exec(query, QStringLiteral("SELECT ") + q.select + q.from + q.where, q.params, &error))
            ReportError(error);
        else
            FillListGrid(GridMaintenance, GridMaintenanceFields, HistoryList(), query, QStringList());
    }
    // GridMaintenanceSelectCell leaves the detail alone while isDrawingState is set, so the detail
    // is brought up to date here, after the grid is filled. An empty code clears the fields. This
    // also runs when the query failed.
    DispMaintenanceInfo(CellOf(GridMaintenance, QStringLiteral("MAINTENANCECODE")));
    SetCommandEnabled(BtnEditMaintenance, TMyGrid::GridHasRowData(GridMaintenance) > 0);
}

// Work with status 2 or higher shows both dates and its length; work below that has no end to
// show, so it gets its first date and a status word.
QString TFormMain::OccurPeriodText(const QDate& occur, const QDate& end, int status) const
{
    // The dates and the length of the work in the user's language.
    const QString format = FormMsgs[5] == QLatin1String("DetailDateFormat") ? QStringLiteral("yyyy년 M월 d일") : FormMsgs[5];
    // An entry that still equals its own key has no translation, and the built-in text is used. A
    // translated text has to keep %1, where the number of days goes in.
    const QString daysText = FormMsgs[6] == QLatin1String("DetailDays") ? QStringLiteral("%1일간") : FormMsgs[6];
    if (status >= 2) {
        // Both the first and the last day count: from the 3rd to the 5th, daysTo gives 2 and the
        // result is 3, and work done within one day gives 1. A missing date gives 0.
        const qint64 days = occur.isValid() && end.isValid() ? occur.daysTo(end) + 1 : 0;
        return occur.toString(format) + QStringLiteral(" ~ ") + end.toString(format) + QStringLiteral(" (")
               + daysText.arg(days) + QLatin1Char(')');
    }
    // The word in brackets is entry 0 of the status names whatever the status below 2 is; without
    // DM the brackets stay empty.
    return occur.toString(format) + QStringLiteral(" (") + (DM ? DM->EquStatusType[0] : QString()) + QLatin1Char(')');
}

void TFormMain::ClearMaintenanceInfo()
{
    for (QLineEdit* e : {EditOccurDate, EditJobName, EditUserName, EditUseModule, EditJobTitle}) e->clear();
    EditMemo->clear();
}

void TFormMain::DispMaintenanceInfo(const QString& MaintenanceCode)
{
    // An empty code, a missing My and a failed connection all end in a null db, and so in the
    // cleared detail below.
    TDatabase* db = MaintenanceCode.isEmpty() || !My ? nullptr : TMyTables::MainDb();
    QSqlQuery q = db ? db->NewQuery() : QSqlQuery();
    QString error;
    // The order of the tests matters: with a null db neither Exec nor next is reached, and next
    // runs only after Exec succeeded.
    if (!db
        || !db->Exec(q,
                     QStringLiteral("SELECT CODE, STATUS, OCCURDATE, ENDDATE, JOBTYPE, USERNAME, ITEMCODE USEMODULE, "
                                    "JOBTITLE, MEMO FROM MAINTENANCE WHERE CODE = :MaintenanceCode"),
                     {{QStringLiteral(":MaintenanceCode"), MaintenanceCode}}, &error)
        || !q.next()) {
        // A record that is gone leaves an empty detail, not an error.
        ClearMaintenanceInfo();
        return;
    }
    // The numbers follow the SELECT list: 1 is STATUS, 2 OCCURDATE, 3 ENDDATE, up to 8 for MEMO. A
    // field added in the middle of the list moves the later ones.
    EditOccurDate->setText(OccurPeriodText(q.value(2).toDate(), q.value(3).toDate(), TDatabase::Int(q.value(1))));
    EditJobName->setText(TDatabase::Text(q.value(4)));
    EditUserName->setText(TDatabase::Text(q.value(5)));
    EditUseModule->setText(TDatabase::Text(q.value(6)));
    EditJobTitle->setText(TDatabase::Text(q.value(7)));
    // The memo is fetched as bytes because it may be RTF or plain UTF-8 text, and the format is
    // told from the content before anything is decoded.
    const QByteArray memo = q.value(8).toByteArray();
    if (TRtfCodec::IsRtf(memo)) TRtfCodec::Read(memo, *EditMemo->document());
    else EditMemo->setPlainText(QString::fromUtf8(memo));
}

void TFormMain::DispFormLabel()
{
    if (!My) return;
    const std::pair<QLabel*, const char*> labels[] = {{LblJobName, "JOBTYPE"},   {LblJobType, "JOBTYPE"},
                                                      {LblUserName, "USERNAME"}, {LblUseModule, "USEMODULE"},
                                                      {LblJobTitle, "JOBTITLE"}, {LblMainMemo, "MEMO"},
                                                      {LblErrorCode, "ERRORCODE"}};
    for (const auto& l : labels)
        l.first->setText(My->GetDispFieldLabel(QStringLiteral("MAINTENANCE"), QString::fromLatin1(l.second)));
}

// ================================================================ selection

void TFormMain::ApplyInstallStatus(int row)
{
    // Which status changes an installation allows, by its status 0..5.
    static const bool allowed[6][6] = {
        // BtnNormal, BtnMoveInstall, BtnStop, BtnExhaust, BtnReturn, ToolBtnMaintenance
        {true, true, true, true, true, true},       // under repair
        {false, true, true, true, true, true},      // normal operation
        {false, false, false, false, false, false}, // moved to another site
        {true, true, false, true, true, false},     // out of use
        {false, true, false, false, true, false},   // disposed
        {false, false, false, false, false, false}, // returned
    };
    // The clamp keeps the index inside the table: a value below 0 uses row 0 and one above 5 uses
    // row 5, which allows nothing.
    const int status = std::clamp(GetIsStatus(row), 0, 5);
    // This order must match the table's columns, which is also the button order 0..5 given for
    // TMainCommands::StatusChangeAllowed. Status 3, for example, leaves normal, move, dispose and
    // return enabled, and pause and maintenance disabled.
    QObject* commands[] = {BtnNormal, BtnMoveInstall, BtnStop, BtnExhaust, BtnReturn, ToolBtnMaintenance};
    for (int i = 0; i < 6; ++i) SetCommandEnabled(commands[i], allowed[status][i]);
    SetCommandEnabled(SubMenuMaintenance, allowed[status][5]);
}

void TFormMain::GridInstallInfSelectCell(TStringGrid* sender, int ACol, int ARow)
{
    Q_UNUSED(ACol);
    // Filling a grid can move its selection; returning here keeps such moves from running a
    // history query each.
    if (isDrawingState) return;
    if (sender == GridInstallInf) {
        // Moving within the row changes nothing of the installation shown.
        if (ARow != m_lastInstallRow) {
            m_lastInstallRow = ARow;
            DrawGridMaintenance(CellOf(GridInstallInf, QStringLiteral("INSTALLCODE"), ARow));
        }
        // Outside the row check on purpose of effect: the buttons follow the status even when the
        // selection moves within the same row.
        ApplyInstallStatus(ARow);
    } else if (sender == GridCurAS) {
        bool ok = false;
        // The reception can be edited only where IINDEX holds a whole number from 0 up; an empty
        // cell fails the conversion and disables the button.
        const int index = CellOf(GridCurAS, QStringLiteral("IINDEX"), ARow).toInt(&ok);
        SetCommandEnabled(BtnEditRecept, ok && index >= 0);
    }
    // An open picture viewer shows the pictures of the selected row's equipment.
    if (FormViewImage && FormViewImage->isVisible() && DM)
        DM->ViewImage(QStringLiteral("ITEM"), CellOf(sender, QStringLiteral("EQUIPMENTCODE"), ARow), nullptr);
    ShowPosition(sender, ARow);
}

void TFormMain::GridMaintenanceSelectCell(int ACol, int ARow)
{
    Q_UNUSED(ACol);
    if (!isDrawingState) DispMaintenanceInfo(CellOf(GridMaintenance, QStringLiteral("MAINTENANCECODE"), ARow));
    // The row's place in the whole list: with 100 rows a page, the third tab (index 2) and row 5
    // it is 205. A tab bar without tabs reports -1, hence the max. The product is taken in 64 bits
    // because the page size may have nine digits.
    const qint64 position = qint64(PageSize()) * std::max(0, TabSetInstallInf->currentIndex()) + GridInstallInf->Row();
    StatusPanel2->setText(QStringLiteral("%1 / %2, %3 / %4")
                              .arg(position)
                              .arg(RecCNT)
                              .arg(ARow)
                              .arg(TMyGrid::GridHasRowData(GridMaintenance)));
}

// ================================================================ grid events

void TFormMain::GridInstallInfFixedCellClick(TStringGrid* sender, int ACol, int ARow)
{
    if (isDrawingState) return;
    TMyGridTitles* fields = FieldsOf(sender);
    if (!fields || fields->empty()) return;
    // Tested before the title-row check below, because the check column answers clicks in its data
    // rows too. Its title is handled here as well and does not sort.
    if (sender == GridMaintenance && ACol == TMyGridConf::GetSeqColOfGrid(*fields, QStringLiteral("SEL"))) {
        TMyGrid::GridCheckCellClick(sender, ACol, ARow, ACol);
        return;
    }
    if (ARow != 0) return;
    const int kind = TMyGridConf::GetFieldTypeAsGrid(*fields, ACol);
    // If the key field is not among the grid's columns, column 0 serves as the key.
    const int keyCol = std::max(0, TMyGridConf::GetSeqColOfGrid(*fields, KeyFieldOf(this, sender)));
    TMyGrid::GridSortByColumn(sender, ACol, kind == 1 || kind == 2, keyCol);
}

void TFormMain::GridInstallInfDblClick(TStringGrid* sender)
{
    int col = -1, row = -1;
    // The double-click signal carries no position, so the cell is found from the point ConnectGrid
    // stored at the last mouse press.
    if (!sender->MouseToCell(m_mouseDown[sender], col, row)) return;
    if (col < sender->FixedCols() || row < sender->FixedRows()) return;
    if (sender == GridInstallInf) {
        // A row without an installation code opens a new installation through the tool button
        // instead of an edit.
        if (!CellOf(sender, QStringLiteral("INSTALLCODE"), row).isEmpty()) ActionEdit->trigger();
        else ToolBtnInstallInf->click();
    } else if (sender == GridMaintenance) {
        if (!CellOf(sender, QStringLiteral("MAINTENANCECODE"), row).isEmpty()) ActionEditMaintenance->trigger();
        else ToolBtnInstallInf->click();
    } else {
        ActionEdit->trigger();
    }
}

void TFormMain::GridInstallInfMouseMove(const QPoint& pos)
{
    int col = -1, row = -1;
    // Outside the cells nothing is looked up and the tip keeps its last text.
    if (!GridInstallInf->MouseToCell(pos, col, row)) return;
    // The customer's full name, which the column may cut off.
    if (col == TMyGridConf::GetSeqColOfGrid(GridInstallInfFields, QStringLiteral("CUSTOMERNAME")))
        GridInstallInf->setToolTip(GridInstallInf->Cells(col, row));
}

// Shared by the job type and error code boxes. The selected installation stays; only its history
// is read again with the new filter.
void TFormMain::EditJobTypeSelect()
{
    DrawGridMaintenance(CellOf(GridInstallInf, QStringLiteral("INSTALLCODE")));
}

void TFormMain::ChkIsFixingClick()
{
    DrawGridMaintenance(CellOf(GridInstallInf, QStringLiteral("INSTALLCODE")));
}

void TFormMain::BtnGridInstallInfConfClick(QPushButton* sender)
{
    if (!My) return;
    if (sender == BtnGridMaintenanceConf) {
        // The history is read again only when OpenGridSet reports a change; the return below keeps
        // the main list from being handled too.
        if (My->OpenGridSet(objectName(), GridMaintenance, GridMaintenanceFields, {QStringLiteral("MAINTENANCE")}, true, 1))
            DrawGridMaintenance(CellOf(GridInstallInf, QStringLiteral("INSTALLCODE")));
        return;
    }
    // One button serves the three lists, so the visible page decides which grid and which source
    // tables the setup dialog gets.
    QWidget* page = PageControl->currentWidget();
    bool changed = false;
    if (page == TabSheetWarehouse)
        changed = My->OpenGridSet(objectName(), GridWarehouse, GridWarehouseFields,
                                  {QStringLiteral("WAREHOUSE"), QStringLiteral("SERIALINFO"), QStringLiteral("ITEM")},
                                  true, 1);
    else if (page == TabSheetInstallInf)
        changed = My->OpenGridSet(objectName(), GridInstallInf, GridInstallInfFields,
                                  {QStringLiteral("INSTALLINF"), QStringLiteral("EQUIPMENT"), QStringLiteral("CUSTOMER")},
                                  true, 1);
    else if (page == TabSheetCurAS)
        changed = My->OpenGridSet(objectName(), GridCurAS, GridCurASFields,
                                  {QStringLiteral("MAINTENANCE"), QStringLiteral("RECEPT"), QStringLiteral("ITEM"),
                                   QStringLiteral("CUSTOMER")},
                                  true, 2);
    if (changed) DrawGrid();
}
