// The main window's commands on the records of its lists: the status
// buttons, the deletions, the work actions that open the work windows,
// printing, export, pictures and the import.
#include "work/UnitMain.h"

#include "core/Messages.h"
#include "core/MyGrid.h"
#include "core/MyTables.h"
#include "core/Services.h"
#include "core/UnitDM.h"
#include "core/UnitMy.h"
#include "masterdata/UnitImportData.h"
#include "platform/StringGrid.h"
#include "reports/UnitNewPrint.h"
#include "work/MainCommandsData.h"
#include "work/UnitAddReception.h"
#include "work/UnitInstallInf.h"
#include "work/UnitReception.h"
#include "work/UnitWarehouse.h"

#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {
// Without My the text is empty, so callers can build their messages before the shared object
// exists. The index goes into msgs as it stands and must be a valid entry, such as the TSharedMsg
// constant used below.
QString Msg(int index) { return My ? My->msgs[size_t(index)] : QString(); }
}

// Call this once: Qt keeps a second connection to a lambda beside the first, so each click would
// then run its command twice. Handlers that serve two buttons get the button passed in, because
// they choose their grid by comparing that pointer.
void TFormMain::ConnectRecordCommands()
{
    // The numbers are the CURSTATUS values to be stored, not button positions; SetInstallStatus
    // turns them into columns of its rule table.
    connect(BtnNormal, &QPushButton::clicked, this, [this] { BtnStatusClick(1); });
    connect(BtnStop, &QPushButton::clicked, this, [this] { BtnStatusClick(3); });
    connect(BtnExhaust, &QPushButton::clicked, this, [this] { BtnStatusClick(4); });
    connect(BtnDelete, &QPushButton::clicked, this, [this] { BtnDeleteInstallInfClick(BtnDelete); });
    connect(BtnDeleteMaintenance, &QPushButton::clicked, this, [this] { BtnDeleteInstallInfClick(BtnDeleteMaintenance); });
    connect(BtnViewResImage, &QPushButton::clicked, this, [this] { BtnViewResImageClick(BtnViewResImage); });
    connect(BtnMaintenanceImage, &QPushButton::clicked, this, [this] { BtnViewResImageClick(BtnMaintenanceImage); });
    connect(BtnPrintGridInstallInf, &QPushButton::clicked, this, [this] { BtnPrintGridInstallInfClick(BtnPrintGridInstallInf); });
    connect(BtnPrintGridMaintenance, &QPushButton::clicked, this,
            [this] { BtnPrintGridInstallInfClick(BtnPrintGridMaintenance); });
    connect(BtnGridInstallInfToExcel, &QPushButton::clicked, this,
            [this] { BtnGridInstallInfToExcelClick(BtnGridInstallInfToExcel); });
    connect(BtnGridMaintenanceToExcel, &QPushButton::clicked, this,
            [this] { BtnGridInstallInfToExcelClick(BtnGridMaintenanceToExcel); });
    connect(BtnFromExcel, &QPushButton::clicked, this, &TFormMain::BtnFromExcelClick);
    connect(BtnReportPrint, &QPushButton::clicked, this, &TFormMain::BtnReportPrintClick);
    connect(ActionNew, &QAction::triggered, this, [this] { WorkActionExecute(ActionNew); });
    connect(ActionEdit, &QAction::triggered, this, [this] { WorkActionExecute(ActionEdit); });
    // The button triggers the action instead of calling the handler, so WorkActionExecute receives
    // ActionNew as its sender whichever of the two was used.
    connect(BtnNew, &QPushButton::clicked, ActionNew, &QAction::trigger);
    connect(BtnEdit, &QPushButton::clicked, ActionEdit, &QAction::trigger);
    connect(ActionMaintenance, &QAction::triggered, this, [this] { WorkActionExecute(ActionMaintenance); });
    connect(ActionEditMaintenance, &QAction::triggered, this, [this] { WorkActionExecute(ActionEditMaintenance); });
    connect(BtnEditMaintenance, &QPushButton::clicked, ActionEditMaintenance, &QAction::trigger);
    connect(BtnEditRecept, &QPushButton::clicked, this, [this] { WorkActionExecute(BtnEditRecept); });
    connect(ToolBtnMaintenance, &QToolButton::clicked, this, [this] { WorkActionExecute(ToolBtnMaintenance); });
    // The list is typed as QObject because it mixes actions with widgets. A command taken out of
    // m_notReady here needs its connection above, otherwise it would be enabled and do nothing.
    for (QObject* c : std::initializer_list<QObject*>{
             BtnDelete, BtnDeleteMaintenance, BtnViewResImage, BtnMaintenanceImage, BtnPrintGridInstallInf,
             BtnPrintGridMaintenance, BtnGridInstallInfToExcel, BtnGridMaintenanceToExcel, BtnFromExcel, BtnNew, BtnEdit,
             BtnReportPrint,
             ActionNew, ActionEdit, ActionMaintenance, ActionEditMaintenance, BtnEditMaintenance, BtnEditRecept,
             ToolBtnMaintenance}) {
        // QAction and QWidget share no setEnabled in their common base QObject, hence the two
        // casts after the entry is removed.
        m_notReady.remove(c);
        if (auto* a = qobject_cast<QAction*>(c)) a->setEnabled(true);
        else if (auto* w = qobject_cast<QWidget*>(c)) w->setEnabled(true);
    }
}

// Sets the selected installation to the given status. The right, the selection and the user's
// answer are checked here; whether the change fits the present status is decided by
// SetInstallStatus inside its transaction.
void TFormMain::BtnStatusClick(int status)
{
    if (!My || !My->beAuthorizeWrite(43, true)) return;
    const QString code = CellOf(GridInstallInf, QStringLiteral("INSTALLCODE"));
    if (code.isEmpty()) return;
    // Whatever is neither 1 nor 3 gets the word for disposal, which fits because the buttons pass
    // only 1, 3 and 4. A further status button needs its own word here.
    const QString word = status == 1 ? QStringLiteral("정상") : status == 3 ? QStringLiteral("사용중지") : QStringLiteral("폐기");
    // Both values go in with one arg call, so a percent sign inside the word or the code is not
    // taken for another placeholder.
    const QString question = QStringLiteral("이 장비의 상태를 [%1]상태로 수정하시겠습니까?(%2)").arg(word, code);
    if (!TMessages::AskYesNo(question, this)) return;
    TDatabase* db = TMyTables::MainDb();
    if (!db) return;
    QString error;
    TMainCommands::TTexts texts;
    // A refused change, for example pausing an installation that was moved away, ends here with
    // the text from SetInstallStatus, and the list stays as it is.
    if (!TMainCommands::SetInstallStatus(*db, code, status, texts, &error)) {
        TMessages::Show(error, TMsgKind::Error, this);
        return;
    }
    DrawGridInstallInf(false, code);
}

// Deletes the current record of a grid. The grid decides three things that must agree: the right
// that is checked, the columns the key is read from, and the delete function that gets this key. A
// new list therefore needs a branch in each of the three places.
void TFormMain::BtnDeleteInstallInfClick(QPushButton* sender)
{
    if (!My) return;
    TStringGrid* grid = sender == BtnDeleteMaintenance ? GridMaintenance : ActiveGrid();
    if (!grid) return;
    // The history button uses 44 and the stock list 42, the installation list 43, and any other
    // active grid 45. GridCurAS thus asks for 45 here although its rows are deleted as repair
    // records.
    const int cell = sender == BtnDeleteMaintenance ? 44
                     : grid == GridWarehouse        ? 42
                     : grid == GridInstallInf       ? 43
                                                    : 45;
    if (!My->beAuthorizeDelete(cell, true)) return;
    TDatabase* db = TMyTables::MainDb();
    if (!db) return;
    QString key, shown, receipt;
    // Rows of both grids stand for MAINTENANCE records. Deleting from GridCurAS removes the
    // repair; the RECEPT row stays and only loses its link to it.
    if (grid == GridMaintenance || grid == GridCurAS) {
        key = CellOf(grid, QStringLiteral("MAINTENANCECODE"));
        shown = grid == GridMaintenance ? CellOf(grid, QStringLiteral("JOBTITLE")) : key;
    } else if (grid == GridWarehouse) {
        // A stock row is one serial number of a receipt, and one receipt can have several such
        // rows, so the delete needs both values.
        key = CellOf(grid, QStringLiteral("SERIALNO"));
        receipt = CellOf(grid, QStringLiteral("WAREHOUSECODE"));
        shown = key;
    } else {
        key = CellOf(grid, QStringLiteral("INSTALLCODE"));
        shown = CellOf(grid, QStringLiteral("SERIALNO"));
    }
    // A row without a key cannot be matched to a stored record, so it is removed from the grid
    // alone, with no question and no database call.
    if (key.isEmpty()) {
        if (TMyGrid::GridHasRowData(grid) > 0) TMyGrid::GridDeleteRow(grid);
        return;
    }
    if (!TMessages::AskYesNo(Msg(TSharedMsg::AskDelete) + QStringLiteral("(") + shown + QStringLiteral(")"), this)) return;
    TMainCommands::TTexts texts;
    QString error;
    bool ok = false;
    // The tests repeat those used for reading the key above; if they drift apart, a key of one
    // table would reach the delete function of another.
    if (grid == GridMaintenance || grid == GridCurAS) ok = TMainCommands::DeleteMaintenance(*db, key, texts, &error);
    else if (grid == GridWarehouse) ok = TMainCommands::DeleteStockSerial(*db, receipt, key, texts, &error);
    else ok = TMainCommands::DeleteInstallation(*db, key, texts, &error);
    // On failure the row stays visible, since the function returned before a successful commit.
    if (!ok) {
        TMessages::Show(error, TMsgKind::Warning, this);
        return;
    }
    // The row leaves the grid only after the transaction was committed, so the list does not run
    // ahead of the database.
    TMyGrid::GridDeleteRow(grid);
    // A repair deleted from the history changes its installation's status.
    if (grid == GridMaintenance) DrawGridInstallInf(false, CellOf(GridInstallInf, QStringLiteral("INSTALLCODE")));
}

// Opens the pictures of the current record. The table name and code passed on are the pair under
// which pictures are filed; for installations, receipts and repairs the delete functions use the
// same table names.
void TFormMain::BtnViewResImageClick(QPushButton* sender)
{
    if (!DM) return;
    if (sender == BtnMaintenanceImage) {
        DM->ViewImage(QStringLiteral("MAINTENANCE"), CellOf(GridMaintenance, QStringLiteral("MAINTENANCECODE")), nullptr);
        return;
    }
    TStringGrid* grid = ActiveGrid();
    // GridCurAS shows the pictures of the reception, by IINDEX in RECEPT, and not those of the
    // repair record in the same row. A grid that matches none of the three opens nothing.
    if (grid == GridInstallInf) DM->ViewImage(QStringLiteral("INSTALLINF"), CellOf(grid, QStringLiteral("INSTALLCODE")), nullptr);
    else if (grid == GridWarehouse) DM->ViewImage(QStringLiteral("WAREHOUSE"), CellOf(grid, QStringLiteral("WAREHOUSECODE")), nullptr);
    else if (grid == GridCurAS) DM->ViewImage(QStringLiteral("RECEPT"), CellOf(grid, QStringLiteral("IINDEX")), nullptr);
}

void TFormMain::BtnPrintGridInstallInfClick(QPushButton* sender)
{
    if (!DM || !My) return;
    if (sender == BtnPrintGridMaintenance) {
        // The history belongs to the installation selected in the other grid, so the heading is
        // taken from there: code A12 with equipment Pump gives "A12 (Pump)".
        const QString header = CellOf(GridInstallInf, QStringLiteral("INSTALLCODE")) + QStringLiteral(" (")
                               + CellOf(GridInstallInf, QStringLiteral("EQUIPMENTNAME")) + QStringLiteral(")");
        DM->ReportPrint(GridMaintenance, header, QString(), LblGridMaintenanceTitle->text(), false);
        return;
    }
    TStringGrid* grid = ActiveGrid();
    if (!grid) return;
    // Qt marks a tab's shortcut letter with an ampersand; it is removed so that "&Stock" is
    // printed as "Stock".
    DM->ReportPrint(grid, QString(), QString(), PageControl->tabText(PageControl->currentIndex()).remove(QLatin1Char('&')),
                    false);
}

void TFormMain::BtnGridInstallInfToExcelClick(QPushButton* sender)
{
    if (!DM) return;
    TStringGrid* grid = sender == BtnGridMaintenanceToExcel ? GridMaintenance : ActiveGrid();
    if (!grid) return;
    // Rows count from 0 and include the heading: with one fixed row and 20 records RowCount is 21,
    // and rows 0 to 20 are passed.
    DM->ReportSendToExcel(grid, 0, grid->RowCount() - 1, 0, grid->ColCount(), true, QString(), true);
}

// Starts the import for the active list. The grid selects the right and the three column lists
// together, and a grid that is neither stock nor installations imports repair records.
void TFormMain::BtnFromExcelClick()
{
    TStringGrid* grid = ActiveGrid();
    if (!grid || !My) return;
    // The fallback is 44, not the 45 used for deleting from GridCurAS, because the rows go into
    // MAINTENANCE.
    const int cell = grid == GridWarehouse ? 42 : grid == GridInstallInf ? 43 : 44;
    if (!My->beAuthorizeWrite(cell, true)) return;
    QStringList table, required, excluded;
    if (grid == GridWarehouse) {
        table = {QStringLiteral("WAREHOUSE"), QStringLiteral("SERIALINFO")};
        required = {QStringLiteral("CODE"), QStringLiteral("SERIALNO"), QStringLiteral("CUSTOMERCODE"), QStringLiteral("ITEMCODE")};
        excluded = {QStringLiteral("WRDATE"), QStringLiteral("WRITER"), QStringLiteral("MEMO")};
    } else if (grid == GridInstallInf) {
        table = {QStringLiteral("INSTALLINF"), QStringLiteral("SERIALINFO")};
        required = {QStringLiteral("CODE"), QStringLiteral("SERIALNO"), QStringLiteral("CUSTOMERCODE"), QStringLiteral("ITEMCODE")};
        // The two status columns are on this list only for installations; the other two imports
        // exclude just the date, the writer and the memo.
        excluded = {QStringLiteral("CURSTATUS"), QStringLiteral("INSSTATUS"), QStringLiteral("WRDATE"), QStringLiteral("WRITER"),
                    QStringLiteral("MEMO")};
    } else {
        table = {QStringLiteral("MAINTENANCE"), QStringLiteral("SERIALINFO")};
        required = {QStringLiteral("CODE"), QStringLiteral("INSTALLCODE")};
        excluded = {QStringLiteral("WRDATE"), QStringLiteral("WRITER"), QStringLiteral("MEMO")};
    }
    bool imported = false;
    {
        // The inner block ends the dialog's life before the list is drawn again, so its result has
        // to be copied out first.
        TFormImportData dialog(this);
        dialog.RixWarehouseImport(table, required, excluded, QString(), false);
        imported = dialog.isInsertData;
    }
    // Imported receipts are units in stock: the stock list shows them.
    if (imported && grid == GridWarehouse) DrawGridWarehouse(true);
}

// Tells the commands apart by the sender's pointer. The repair and reception commands come first
// and work whichever tab is active; New and Edit come last and depend on the active grid. If that
// grid matches none of the lists, they do nothing.
void TFormMain::WorkActionExecute(QObject* sender)
{
    if (!My) return;
    TStringGrid* grid = ActiveGrid();
    if (sender == ActionMaintenance || sender == ToolBtnMaintenance) {
        // A new repair record of the selected installation.
        if (!My->beAuthorizeWrite(44, true)) return;
        const QString install = CellOf(GridInstallInf, QStringLiteral("INSTALLCODE"));
        // OpenMaintenance is a replaceable hook that may be unset, so it is tested as a value
        // before it is called, here and in both edit paths.
        if (install.isEmpty() || !TServices::OpenMaintenance) return;
        QString code, error;
        My->GetCodeString(TMyCode::Code_Maintenance, QString(), code, TMyCode::Now().date(), &error);
        // The third argument is 1 for a new record and 0 in the edit calls below. The sixth is the
        // only difference between the action and the tool button: true for ActionMaintenance,
        // false for ToolBtnMaintenance.
        TServices::OpenMaintenance(code.trimmed(), install, 1, -1, objectName(), sender == ActionMaintenance, this);
        return;
    }
    if (sender == ActionEditMaintenance) {
        if (!My->beAuthorizeWrite(44, true) || !TServices::OpenMaintenance) return;
        const QString code = CellOf(GridMaintenance, QStringLiteral("MAINTENANCECODE"));
        if (code.isEmpty()) return;
        // The installation comes from the installation list, because the history shows the repairs
        // of the one selected there. GridCurAS rows carry their own INSTALLCODE, which the last
        // branch uses.
        TServices::OpenMaintenance(code, CellOf(GridInstallInf, QStringLiteral("INSTALLCODE")), 0, -1, objectName(), true, this);
        return;
    }
    if (sender == BtnEditRecept) {
        if (!My->beAuthorizeWrite(45, true)) return;
        bool ok = false;
        // An empty or non-numeric cell leaves ok false, and the dialog is then loaded with -1
        // instead of the 0 that toInt returns.
        const int index = CellOf(GridCurAS, QStringLiteral("IINDEX")).toInt(&ok);
        TFormAddReception dialog(this);
        dialog.Load(true, ok ? index : -1);
        dialog.exec();
        // The list is drawn again however the dialog was closed; its result is not examined.
        DrawGridCurAS(false, CellOf(GridCurAS, QStringLiteral("MAINTENANCECODE")));
        return;
    }
    // Any sender not handled above and other than ActionNew counts as an edit, so a new command
    // must return before this point.
    const bool isNew = sender == ActionNew;
    if (grid == GridWarehouse) {
        if (!My->beAuthorizeWrite(42, true)) return;
        TFormWarehouse::ShowWarehouse(isNew ? QString() : CellOf(grid, QStringLiteral("WAREHOUSECODE")), objectName(), nullptr);
    } else if (grid == GridInstallInf) {
        if (!My->beAuthorizeWrite(43, true)) return;
        TFormInstallInf::ShowInstallInf(isNew ? QString() : CellOf(grid, QStringLiteral("INSTALLCODE")), 0, QString(),
                                        objectName(), nullptr);
    } else if (grid == GridCurAS) {
        // New in this list leads to the reception list; only Edit opens the repair window
        // directly.
        if (isNew) {
            ShowReceptionList(false);
            return;
        }
        if (!My->beAuthorizeWrite(44, true) || !TServices::OpenMaintenance) return;
        TServices::OpenMaintenance(CellOf(grid, QStringLiteral("MAINTENANCECODE")), CellOf(grid, QStringLiteral("INSTALLCODE")),
                                   0, -1, objectName(), true, this);
    }
}

void TFormMain::BtnReportPrintClick()
{
    if (!My || !My->beAuthorizeOutput(44, true)) return;
    // The marked repair records of the history, else its current one.
    QStringList codes;
    // A negative result means the grid has no SEL column. The loop is then skipped and the current
    // record is printed.
    const int sel = TMyGridConf::GetSeqColOfGrid(GridMaintenanceFields, QStringLiteral("SEL"));
    // Counting starts after the fixed rows, so a heading is never read as a mark. Marked rows
    // without a code are left out.
    for (int r = GridMaintenance->FixedRows(); sel >= 0 && r < GridMaintenance->RowCount(); ++r)
        if (GridMaintenance->Cells(sel, r) == QLatin1String("V")) {
            const QString code = CellOf(GridMaintenance, QStringLiteral("MAINTENANCECODE"), r);
            if (!code.isEmpty()) codes << code;
        }
    if (codes.isEmpty()) {
        const QString code = CellOf(GridMaintenance, QStringLiteral("MAINTENANCECODE"));
        if (!code.isEmpty()) codes << code;
    }
    TFormNewPrint print(this);
    print.ReadyForPrints(33, codes);
}
