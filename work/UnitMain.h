#pragma once

#include "core/db/Database.h"
#include "core/db/KeptLists.h"
#include "core/MyGridConf.h"
#include "platform/LaterWork.h"

#include <QComboBox>
#include <QMainWindow>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTabBar;
class QTabWidget;
class QTextBrowser;
class QTextEdit;
class QToolBar;
class QToolButton;
class QWidget;
class TPanel;
class TStringGrid;

// One column of a main-window list: the name the grid knows it by, the SQL
// expression behind it, and the status names it shows in place of a number.
struct TMainListColumn
{
    enum TNames { None, InsStatus, WarehouseType, EquStatus, RptStatus, MaintenanceType, ImptDegree };
    QString alias;
    QString expr;
    TNames names = None;
};

// A table joined to a list's driving table: the rows a list shows are those
// of its driving table and its required joins; the others only look values up.
struct TMainListJoin
{
    QString alias;
    QString sql;             // " LEFT JOIN CUSTOMER C ON C.CODE = I.CUSTOMERCODE"
    bool required = false;   // an inner join that defines the rows
    QString dependsOn;       // the alias this join's condition reads
    // The joined table's key and the column it is matched with, so that a
    // search in its columns can find the keys first: the row of key K is the
    // one where source = sourcePrefix + K. Empty when the source column has
    // no index (the joined rows are then searched row by row).
    QString table;           // "CUSTOMER"
    QString key;             // "CODE"
    QString source;          // "I.CUSTOMERCODE"
    QString sourcePrefix;    // "WH_" for a receipt's serial links
};

// What one list of the main window selects, from where, and which of its
// columns the grid layer hides, always fills and leaves out of the search.
struct TMainListDef
{
    std::vector<TMainListColumn> columns;
    QString base;                    // " FROM INSTALLINF I"
    std::vector<TMainListJoin> joins;
    QString fixedOrder;
    // The fixed order turned round (a total order, so pages read from the end
    // are the same rows); empty when the list is read from its start only.
    QString reverseOrder;
    // The fixed order as the engine sorts it instead of walking its index: a
    // search that compares every row finds few of them, and walking the order
    // index would read every row of the table (and its joins) to find them.
    QString sortedOrder;
    QStringList srcTables, hidden, keys, excluded;
    // The columns (as their expressions) a search's first answer compares
    // with STARTING WITH: the driving table's indexed codes and serial
    // numbers, and the joined tables' codes and names (found in those tables
    // first). The complete answer compares every searched column.
    QStringList prefixColumns;
    // The list's search texts kept one row per listed record: a complete
    // search in every listed column reads the keys of its rows there.
    const TKeptListText* kept = nullptr;
    // The FROM clause with every join; inner: the aliases whose joins must
    // match (a condition on them can only hold for a row that has them).
    QString From(const QStringList& inner = {}) const;
    // The driving table with only the joins that the condition needs.
    QString CountFrom(const QString& where, const QStringList& inner) const;
    // The select list as SQL text ("EXPR ALIAS, ...").
    QString SelectText() const;
    // The column of that name (any case), or nullptr.
    const TMainListColumn* Find(const QString& alias) const;
    // 1-based position of the column in the select list, 0 when missing.
    int Position(const QString& alias) const;
};

// A list statement in its parts, its bound values beside it.
struct TMainListQuery
{
    QString select;   // "EXPR ALIAS, ..."
    QString from;     // " FROM ..."
    QString where;    // " WHERE (...) AND (...)", or empty
    TParams params;
    QString countFrom;
    QStringList inner;   // joins a condition turned into inner joins
    // The search found its rows as lists of the driving table's keys: the
    // statement should reach them by those keys' indexes, not by the others.
    bool keyed = false;
    // A search compares columns of every row (of the driving table and the
    // joins it names): the few rows found are sorted, not read in index order.
    bool perRow = false;
};

// Pieces of the lists' statements shared by the list and search units.
namespace TMainListSql {
// Above this many keys of a joined table, its condition is tested on every row instead.
constexpr int MaxLookupCodes = 3000;
// The words of one free-text search: each becomes a bound value in every
// searched column, and thousands of them overflow the engine while it
// prepares the statement. A longer search uses its first words only.
constexpr int MaxSearchWords = 100;
// "expr IN (...) OR expr IN (...)" over bound placeholders, at most 1500
// a chunk, each chunk with its own names; no codes give "1 = 0".
QString InCodesCondition(TParams& params, const QString& expr, const QStringList& codes, const QString& prefix);
// The keys of the rows of table that meet condition (bound with params);
// false on an error or when more than MaxLookupCodes rows meet it.
bool ReadKeys(const QString& table, const QString& key, const QString& condition, const TParams& params,
              QStringList* keys);
}

// A drop-down whose entries are read when it opens (and again after
// MarkStale), for lists whose values take long to gather.
class TLazyComboBox : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    std::function<void(TLazyComboBox*)> OnFill;
    void MarkStale() { m_filled = false; }
    // Reads the entries now unless they are current.
    void EnsureFilled()
    {
        if (m_filled || !OnFill) return;
        m_filled = true;
        OnFill(this);
    }
    void showPopup() override
    {
        EnsureFilled();
        QComboBox::showPopup();
    }

private:
    bool m_filled = false;
};

// The main window: the hub from which the program's windows open. Its pages
// list the serial numbers received (stock), the installed equipment with the
// maintenance history of the selected installation, and the maintenance
// records with or without their A/S request. Every list is paged on the
// server: a count for a new query, then one page of at most the page size.
class TFormMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFormMain(QWidget* parent = nullptr);
    ~TFormMain() override;

    static constexpr int DefaultPageSize = 1000;

    // ---- the state the lists keep
    int RecCNT = 0;
    bool isDrawingState = false;
    // Each list grid has a column set of its own; the history grid too.
    TMyGridTitles GridWarehouseFields;
    TMyGridTitles GridInstallInfFields;
    TMyGridTitles GridCurASFields;
    TMyGridTitles GridMaintenanceFields;
    // The column set of the list grid of the active page.
    TMyGridTitles& GridMainFields();
    // The column set of a grid of this window (nullptr for another grid).
    TMyGridTitles* FieldsOf(TStringGrid* grid);
    // The form messages: SelBackFolder, DelTitle, BaseDay, FilterField.
    std::array<QString, 7> FormMsgs;

    // ---- lists (paging and filters)
    void DrawGrid();
    void DrawGridWarehouse(bool NewQry, const QString& KeyValue = QString());
    void DrawGridInstallInf(bool NewQry, const QString& KeyValue = QString());
    void DrawGridCurAS(bool NewQry, const QString& KeyValue = QString());
    // Refreshes the rows of one record after another window saved it:
    // WorkType 1 an installation (installation page active), 0 a receipt's
    // serial numbers (stock page), 3 a maintenance record (A/S page).
    void ApplyChangedGrid(const QString& KeyValue, int WorkType);
    // Installation status number (0..5) of a row of GridInstallInf; 1 when the text is unknown.
    int GetIsStatus(int Line);
    void FillComboBox();
    // The page size in EditTabSet; an empty, zero or unreadable text is
    // replaced by the default, which is written back into the box.
    int PageSize();
    // True while the count of a list's newest query is still to arrive: its
    // first page shows before the count, which runs once the page is painted.
    // Without a grid: any list's count, or the history of the selected
    // installation, is still to come.
    bool CountPending(TStringGrid* grid = nullptr) const;
    // Runs the counts still to arrive now (the event loop runs them otherwise),
    // and the history of the selected installation still to draw.
    void FinishCounts();
    // The statement of a search's first answer, through the indexes only
    // (build is one of the three list statements); *any is false when none of
    // the searched columns can answer so (the complete search then runs alone).
    TMainListQuery FirstAnswerQuery(TMainListQuery (TFormMain::*build)(), bool* any);
    // The cell of a named column in a row of one of the window's grids ("" when missing).
    QString CellOf(TStringGrid* grid, const QString& field, int row = -1);

    // A search that compares every row finds its rows' keys first (see
    // KeysFirst); off, the statement compares every row itself, as the tests
    // and the benchmark use it to compare the two.
    bool SearchByKeys = true;
    // A complete search in every listed column reads its rows' keys from the
    // list's kept search texts; off, it compares the columns themselves (as
    // the tests and the benchmark use it to compare the two).
    bool SearchByKept = true;
    // The statements of the three lists for the current filters (without paging).
    TMainListQuery WarehouseQuery();
    TMainListQuery InstallInfQuery();
    TMainListQuery CurASQuery();
    static const TMainListDef& WarehouseList();
    static const TMainListDef& InstallInfList();
    static const TMainListDef& CurASList();

    // ---- history of the selected installation
    void DrawGridMaintenance(const QString& InstallCode);
    void DispMaintenanceInfo(const QString& MaintenanceCode);
    void ClearMaintenanceInfo();
    void DispFormLabel();
    // "2024년 3월 1일 ~ 2024년 3월 3일 (3일간)" or "2024년 3월 1일 (수리중)".
    QString OccurPeriodText(const QDate& occur, const QDate& end, int status) const;

    // ---- commands
    // The basic setup is offered to a user who may write locations, modules,
    // new records, users or collections; its pages check their own rights.
    static bool MayOpenBasicSetup();
    void ApplyOption();
    void ShowWorker();
    void ShowDataPath();
    void MenuChangePWClick(QAction* sender);
    void SubMenuPreferencesClick();
    // The A/S request list; from the menu it selects the current installation's request.
    void ShowReceptionList(bool withInstallation);
    // The receipt window on a new receipt (a window already open keeps its receipt).
    void ShowReceipt();
    // The installation window on a new installation; from the tool button on
    // the stock page it installs the selected serial number.
    void ShowInstallation(bool fromToolButton);
    // Moves (0) or returns (1) the selected installation.
    void ChangeInstallStatus(int mode);
    // ---- tools, update and help (MainTools.cpp)
    // The update check: from the menu every outcome is told; at start only a
    // newer version speaks. Nothing is downloaded or run without the user's yes.
    void SubmenuUpdateClick(bool fromCommand = true);
    void MenuOnlineHelpClick();
    // The tools menu offers only the tools installed here; the update
    // command needs an update server address.
    void ApplyToolPrograms();
    // Where a downloaded update is kept until it is run.
    QString UpdateFolder() const;
    // ---- commands on the records of the lists
    void ConnectRecordCommands();
    // Normal (1), out of use (3) or disposed (4) for the selected installation.
    void BtnStatusClick(int status);
    void BtnDeleteInstallInfClick(QPushButton* sender);
    void BtnViewResImageClick(QPushButton* sender);
    void BtnPrintGridInstallInfClick(QPushButton* sender);
    void BtnGridInstallInfToExcelClick(QPushButton* sender);
    void BtnFromExcelClick();
    // The document print of the marked repair records of the history.
    void BtnReportPrintClick();
    // New and edit by page, new and edited repair records, the request of an A/S row.
    void WorkActionExecute(QObject* sender);

    // ---- controls (each control's name is its objectName)
    QMenu* MenuTovRix = nullptr;
    QAction *MenuCalc = nullptr, *MenuWindowExp = nullptr, *MenuCharectorMap = nullptr, *MenuSwitchuser = nullptr,
            *MenuChangePW = nullptr, *MenuClose = nullptr;
    QMenu* MenuBaseDataMng = nullptr;
    QAction *SubMenuBasicSetup = nullptr, *SubMenuBaseData = nullptr;
    QMenu* MenuWorkMng = nullptr;
    QAction *SubMenuWhouse = nullptr, *SubMenuInstallInf = nullptr, *SubMenuReception = nullptr,
            *SubMenuMaintenance = nullptr, *SubMenuBarcode = nullptr;
    QMenu* MenuAnalysis = nullptr;
    QAction *SubMenuPrtEHC = nullptr, *SubMenuAnalysis = nullptr, *MenuReport = nullptr, *SubMemuDeposit = nullptr,
            *MenuStatistics = nullptr;
    QMenu* MenuDataManagement = nullptr;
    QAction *SubMenuOptimization = nullptr, *SubMenuDataBackup = nullptr, *SubMenuDataRestore = nullptr;
    QMenu* MenuConfig = nullptr;
    QAction *SubmenuUpdate = nullptr, *SubMenuPreferences = nullptr, *MenuOnlineHelp = nullptr, *about1 = nullptr;

    QAction *ActionBasicSetup = nullptr, *ActionBasic = nullptr, *ActionPreference = nullptr,
            *ActionMaintenance = nullptr, *ActionEditMaintenance = nullptr, *ActionReception = nullptr,
            *ActionMoveInstall = nullptr, *ActionReturn = nullptr, *ActionNew = nullptr, *ActionEdit = nullptr,
            *ActionReport = nullptr, *ActionStatistics = nullptr, *ActionPrintEHC = nullptr,
            *ActionAnalysis = nullptr, *ActionAccount = nullptr, *ActionBackup = nullptr,
            *ActionDataClear = nullptr, *ActionRestore = nullptr, *ActionExeBarcode = nullptr;

    QToolBar* ToolBar1 = nullptr;
    QToolButton *ToolBtnBasicSetup = nullptr, *ToolBtnBaseData = nullptr, *ToolBtnWHouse = nullptr,
                *ToolBtnInstallInf = nullptr, *ToolBtnReception = nullptr, *ToolBtnMaintenance = nullptr,
                *ToolBtnDiary = nullptr, *ToolBtnPrtEHC = nullptr, *ToolBtnAnalysis = nullptr,
                *ToolBtnReport = nullptr, *ToolBtnDeposit = nullptr, *ToolBtnStatistics = nullptr,
                *ToolBtnPreferences = nullptr, *ToolBtnClose = nullptr;

    TPanel* Panel2 = nullptr;
    QLabel *LblGroup1 = nullptr, *LblGroup2 = nullptr, *LblCategory = nullptr, *LblCustomer = nullptr,
           *LblEquipment = nullptr, *LblSearch = nullptr, *ImgLogo = nullptr;
    TLazyComboBox *EditGroup1 = nullptr, *EditGroup2 = nullptr, *EditCategory = nullptr;
    QComboBox* EditSelFilter = nullptr;
    QLineEdit *EditCustomer = nullptr, *EditEquipment = nullptr, *EditFilter = nullptr, *EditSearch = nullptr;
    QToolButton *BtnCustomer = nullptr, *BtnEquipment = nullptr, *BtnSearch = nullptr;
    QPushButton* BtnRefresh = nullptr;

    QTabWidget* PageControl = nullptr;
    QWidget *TabSheetWarehouse = nullptr, *TabSheetInstallInf = nullptr, *TabSheetCurAS = nullptr,
            *TabSheetHome = nullptr;

    TStringGrid* GridWarehouse = nullptr;
    QRadioButton *BtnRdoStock = nullptr, *BtnRdoInstall = nullptr, *BtnRdoExhaust = nullptr;
    QCheckBox *ChkstPurchase = nullptr, *ChkstProduct = nullptr, *ChkstReturn = nullptr, *ChkstEtc = nullptr;
    QTabBar* TabSetStockList = nullptr;

    TPanel* PanelInstallTop = nullptr;
    TStringGrid* GridInstallInf = nullptr;
    QCheckBox *ChkNormal = nullptr, *ChkTrans = nullptr, *ChkPause = nullptr, *ChkExhaust = nullptr,
              *ChkReturn = nullptr, *ChkFixing = nullptr;
    QPushButton *BtnNormal = nullptr, *BtnMoveInstall = nullptr, *BtnStop = nullptr, *BtnExhaust = nullptr,
                *BtnReturn = nullptr;
    QTabBar* TabSetInstallInf = nullptr;
    QSplitter* SplitterInstall = nullptr;
    TPanel* PanelMaintenance = nullptr;
    QLabel *LblGridMaintenanceTitle = nullptr, *LblJobType = nullptr, *LblErrorCode = nullptr;
    TStringGrid* GridMaintenance = nullptr;
    TLazyComboBox *EditJobType = nullptr, *EditErrorCode = nullptr;
    QComboBox* EditIsFixing = nullptr;
    QPushButton *BtnGridMaintenanceConf = nullptr, *BtnDeleteMaintenance = nullptr, *BtnMaintenanceImage = nullptr,
                *BtnPrintGridMaintenance = nullptr, *BtnGridMaintenanceToExcel = nullptr;
    QSplitter* SplitterMaintenance = nullptr;
    TPanel* PanelMatenanceDetail = nullptr;
    QLineEdit *EditOccurDate = nullptr, *EditJobName = nullptr, *EditUserName = nullptr, *EditUseModule = nullptr,
              *EditJobTitle = nullptr;
    QTextEdit* EditMemo = nullptr;
    QLabel *LblOccurDate = nullptr, *LblJobName = nullptr, *LblUserName = nullptr, *LblUseModule = nullptr,
           *LblJobTitle = nullptr, *LblMainMemo = nullptr;
    QPushButton* BtnEditMaintenance = nullptr;

    TStringGrid* GridCurAS = nullptr;
    QCheckBox *ChkUnderRepair = nullptr, *ChkRequestRepair = nullptr, *ChkCompleteRepair = nullptr;
    TLazyComboBox *EditASJobType = nullptr, *EditASUserName = nullptr;
    QLabel *LblASJobType = nullptr, *LblASUserName = nullptr;
    QPushButton* BtnEditRecept = nullptr;
    QTabBar* TabSetCurAS = nullptr;

    QTextBrowser* WebBrowserBoard = nullptr;

    TPanel* PanelBottom = nullptr;
    QLineEdit* EditTabSet = nullptr;
    QPushButton *BtnNew = nullptr, *BtnEdit = nullptr, *BtnBarcode = nullptr, *BtnGridInstallInfConf = nullptr,
                *BtnDelete = nullptr, *BtnReportPrint = nullptr, *BtnFromExcel = nullptr, *BtnViewResImage = nullptr,
                *BtnPrintGridInstallInf = nullptr, *BtnGridInstallInfToExcel = nullptr, *BtnCodeTrans = nullptr;

    QLabel *StatusPanel0 = nullptr, *StatusPanel1 = nullptr, *StatusPanel2 = nullptr, *StatusPanel3 = nullptr;

    // ---- handlers
    void BtnRefreshClick();
    void BtnRdoStockClick();
    void BtnFilterClick(QToolButton* sender);
    // Enter in a filter edit: the look-up of a customer or equipment edit, then a redraw.
    void EditFilterEnter(QLineEdit* sender);
    void BtnSearchClick();
    void PageControlChange();
    void TabSetStockListClick(QTabBar* sender);
    void GridInstallInfSelectCell(TStringGrid* sender, int ACol, int ARow);
    void GridMaintenanceSelectCell(int ACol, int ARow);
    void GridInstallInfFixedCellClick(TStringGrid* sender, int ACol, int ARow);
    void GridInstallInfDblClick(TStringGrid* sender);
    void GridInstallInfMouseMove(const QPoint& pos);
    void EditJobTypeSelect();
    void ChkIsFixingClick();
    void BtnGridInstallInfConfClick(QPushButton* sender);
    // Panel [2]: the position of the current row of the active list.
    void ShowPosition(TStringGrid* grid, int row);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Sets isDrawingState and the wait cursor for its lifetime; a nested draw
    // leaves the outer one's state as it found it.
    class TDrawing
    {
    public:
        explicit TDrawing(TFormMain* form, bool waitCursor = true);
        ~TDrawing();
        TDrawing(const TDrawing&) = delete;
        TDrawing& operator=(const TDrawing&) = delete;

    private:
        TFormMain* m_form;
        bool m_old;
        bool m_cursor;
        // One connection to the settings serves every grid the draw fills.
        TConnectionHold m_settings;
    };

    // layout (MainLayout.cpp)
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    QWidget* CreateFilterBar();
    QWidget* CreateWarehousePage();
    QWidget* CreateInstallPage();
    QWidget* CreateHistoryPanel();
    QWidget* CreateCurASPage();
    QWidget* CreateBottomPanel();
    void CreateStatusBar();
    void ConnectHandlers();
    void ConnectGrid(TStringGrid* grid);
    TStringGrid* NewListGrid(const QString& name, int fixedCols);
    TLazyComboBox* NewLazyCombo(QWidget* parent, const QString& name);
    QAction* NewAction(const QString& name, const QString& caption);
    QAction* NewMenuItem(QMenu* menu, const QString& name, const QString& caption, QAction* linked = nullptr);
    QToolButton* NewToolButton(const QString& name, const QString& caption, QAction* linked = nullptr);

    // window life (UnitMain.cpp)
    void FormCreate();
    void FormShow();
    void FormClose();
    // A command whose window is not part of this program yet stays disabled.
    void SetCommandEnabled(QObject* command, bool on);
    bool CommandReady(QObject* command) const { return !m_notReady.contains(command); }
    void ShowHomePage();
    void StartTool(QAction* sender);
    void ConnectTools();
    void ApplyMenuFont();
    void AutoUpdateAtStart();

    // lists (MainLists.cpp)
    void AddGroupFilters(TMainListQuery& q, const QString& categoryExpr);
    // True when the rows are found through the codes of the matching customers or items.
    bool AddCodeOrNameFilter(TMainListQuery& q, const QString& text, const QString& codeExpr,
                             const QString& nameExpr, const QString& prefix, QStringList* found = nullptr);
    // The codes a customer or equipment field names; false when too many names match.
    static bool MatchingCodes(const QString& text, const QString& prefix, QStringList* codes);
    static void Finish(TMainListQuery& q, const TMainListDef& def);
    // A search that compares every row: its rows found first as keys of the
    // driving table (when at most a few thousand), the statement then by them.
    void KeysFirst(TMainListQuery& q, const QString& key) const;
    // A filter drop-down is read again when it next opens; "All" is always
    // there, and a choice other than "All" is checked against the new values now.
    void PrepareFilterValues(TLazyComboBox* combo);
    // The values of one filter drop-down, for the active page.
    void FillFilterValues(TLazyComboBox* combo);
    // search (MainSearch.cpp)
    void AddFreeTextFilter(TMainListQuery& q, const TMainListDef& def);
    // The keys of a complete search in every listed column, read from the
    // list's kept texts: false when those cannot answer it (the columns
    // themselves are then compared).
    bool AddKeptTextFilter(TMainListQuery& q, const TMainListDef& def, const QStringList& exprs,
                           const QStringList& words);
    // The A/S list's checked status boxes with their numbers.
    std::vector<std::pair<QCheckBox*, int>> ASStatusBoxes() const;
    // The search text last reported as cut to its first words (said once per text).
    QString m_cutSearchText;
    void AddCheckedIn(TMainListQuery& q, const QString& expr, const std::vector<std::pair<QCheckBox*, int>>& boxes);
    // Count, page tabs, page query and grid fill of one list; false on an error (already shown).
    // Without count the page is a search's first answer: the complete one follows.
    bool DrawList(TStringGrid* grid, QTabBar* tabs, TMyGridTitles& fields, const TMainListDef& def,
                  const TMainListQuery& q, bool NewQry, bool withCount = true);
    // A new query of a list with a search: the first answer through the
    // indexes, the complete answer after the paint; otherwise DrawList.
    bool DrawSearchedList(TStringGrid* grid, QTabBar* tabs, TMyGridTitles& fields, const TMainListDef& def,
                          TMainListQuery (TFormMain::*build)(), bool NewQry);
    // The complete answer of the search whose first answer list shows, unless a newer query came.
    void RunFullSearch(TStringGrid* grid, const QString& searchText);
    // While a first answer is built only the indexed columns are searched.
    bool m_firstAnswer = false;
    bool m_firstAnswerAny = false;
    // The complete answer is being drawn: no first answer before it.
    bool m_fullSearchNow = false;
    // The complete answers still to come after their lists' first answers.
    TLaterWork m_laterSearches;
    QString m_searchText;
    bool m_searchTextSet = false;
    // RecCNT and the page tabs after the first page of a new query was filled:
    // at once when that page holds the whole list, after the paint otherwise.
    bool CountList(TStringGrid* grid, QTabBar* tabs, const TMainListQuery& q, qint64 size);
    // The count of a list's query (run after the paint, unless a newer query of the list came).
    void RunCount(TStringGrid* grid, QTabBar* tabs, const TMainListQuery& q, qint64 size);
    // firstRows > 0 fills that many rows only; *more then says whether the
    // query holds more, which FillRestOfPage adds.
    bool FillListGrid(TStringGrid* grid, TMyGridTitles& fields, const TMainListDef& def, QSqlQuery& query,
                      const QStringList& excludedFromSearch, int firstRows = -1, bool* more = nullptr);
    void FillRestOfPage(TStringGrid* grid, const TMyGridTitles& fields, const TMainListDef& def, QSqlQuery& query);
    // Rows of one record refreshed in place: every row whose keyCol cell equals
    // the result's keyCol (a row is added when none does). The list's filters
    // and paging do not apply.
    bool DrawGridOneLine(TStringGrid* sGrid, const TMainListDef& def, const QString& KeyCol, const QString& KeyField,
                         const QString& KeyFieldValue, const QString& QryGroup = QString());
    // Status numbers of a list row shown as their names.
    void ShowStatusNames(TStringGrid* grid, const TMyGridTitles& fields, const TMainListDef& def, int firstRow,
                         int lastRow);
    QString OrderBy(TStringGrid* grid, const TMyGridTitles& fields, const TMainListDef& def, bool NewQry);
    void RebuildTabs(QTabBar* tabs, int pageCount);
    void RestoreGridWidths(TStringGrid* grid);
    void ReportError(const QString& text);
    TStringGrid* ActiveGrid() const;
    QTabBar* TabSetOf(TStringGrid* grid) const;

    // history and events (MainHistory.cpp)
    void ApplyInstallStatus(int row);
    // The history of the installation list's current row, drawn after the
    // list's page was painted (a selection that draws it first drops the job).
    void RunPendingHistory();
    TLaterWork m_laterHistory;

    QSet<QObject*> m_notReady;
    // Column widths stored for each list grid, applied once its columns exist.
    std::map<TStringGrid*, std::vector<int>> m_storedWidths;
    // The count of each list's last new query (RecCNT is that of the list drawn last).
    std::map<TStringGrid*, int> m_listCount;
    // The counts still to come after their lists' first pages.
    TLaterWork m_laterCounts;
    // The settings store stays open while one drawing runs.
    // Where the mouse last went down on each grid (a double click acts on that cell).
    std::map<TStringGrid*, QPoint> m_mouseDown;
    bool m_shownOnce = false;
    // The settings file stays attached while the window shows: every list,
    // page turn and selection reads it, and attaching it costs each of them.
    std::unique_ptr<TConnectionHold> m_settingsHold;
    int m_lastInstallRow = -1;
};

// The main window, created by the program block after a good start.
extern TFormMain* FormMain;
