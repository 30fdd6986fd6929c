// The controls of the main window and the handlers they are bound to.
#include "work/UnitMain.h"

#include "accounting/UnitAccount.h"
#include "masterdata/MasterServices.h"
#include "reports/UnitAnalysis.h"
#include "reports/UnitStatistics.h"

#include "core/Messages.h"
#include "core/MyLanguage.h"
#include "core/MyRights.h"
#include "core/Services.h"
#include "core/UnitDM.h"
#include "core/UnitMy.h"
#include "masterdata/UnitBasic.h"
#include "platform/Controls.h"
#include "platform/StringGrid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Creates the main window's actions, menus, tool bar, pages, bottom panel and status bar, then
// binds them to their handlers. The order of calls matters: CreateActions comes first, since
// menus, tool buttons and several push buttons take their captions or state from the actions; the
// pages come before CreateBottomPanel, which also disables buttons on them; ConnectHandlers comes
// last and needs the widgets and the data module's actions that CreateMenus sets up. Commands that
// have no handler yet are disabled and collected in m_notReady. CreateInstallPage builds the
// history panel itself, and the four grids get their common behaviour from ConnectGrid.
QLabel* NewLabel(QWidget* parent, const QString& name, const QString& caption)
{
    return Named(new QLabel(caption, parent), name);
}

QCheckBox* NewCheck(QWidget* parent, const QString& name, const QString& caption, bool checked)
{
    auto* b = Named(new QCheckBox(caption, parent), name);
    b->setChecked(checked);
    return b;
}

QPushButton* NewButton(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = Named(new QPushButton(caption, parent), name);
    b->setAutoDefault(false);
    return b;
}

QComboBox* NewCombo(QWidget* parent, const QString& name)
{
    auto* c = Named(new QComboBox(parent), name);
    c->setMinimumWidth(110);
    return c;
}

// The page tabs under a list. They start hidden, so the code that splits a list into pages has to
// show them. The tabs keep their natural width instead of stretching, and scroll buttons appear
// when there are more pages than fit.
QTabBar* NewPageTabs(QWidget* parent, const QString& name)
{
    auto* t = Named(new QTabBar(parent), name);
    t->setShape(QTabBar::RoundedSouth);
    t->setExpanding(false);
    t->setUsesScrollButtons(true);
    t->setDrawBase(false);
    t->hide();
    return t;
}

// For the detail fields, which display a record that DispMaintenanceInfo has read; text can still
// be selected and copied.
QLineEdit* NewReadOnly(QWidget* parent, const QString& name)
{
    auto* e = Named(new QLineEdit(parent), name);
    e->setReadOnly(true);
    return e;
}
}

QAction* TFormMain::NewAction(const QString& name, const QString& caption)
{
    auto* a = Named(new QAction(caption, this), name);
    return a;
}

// Builds a menu item of its own instead of adding the linked action itself, so the item keeps its
// own object name and can be enabled separately. With a linked action the caption argument is
// ignored, and callers pass an empty one.
QAction* TFormMain::NewMenuItem(QMenu* menu, const QString& name, const QString& caption, QAction* linked)
{
    QAction* item = menu->addAction(linked ? linked->text() : caption);
    item->setObjectName(name);
    if (linked) {
        // A menu item linked to an action shows its caption and enabled state and runs it.
        auto sync = [item, linked] {
            item->setText(linked->text());
            item->setIcon(linked->icon());
            item->setEnabled(linked->isEnabled());
        };
        // The changed signal reports later changes only, so the present caption, icon and state
        // are copied once by hand.
        sync();
        // The item is the context object, so the connection ends when the item is destroyed.
        // Copying goes one way, from action to item, and cannot loop.
        connect(linked, &QAction::changed, item, sync);
        connect(item, &QAction::triggered, linked, [linked] { linked->trigger(); });
        // An item of a command without a handler counts as not ready too. This works only if
        // CreateActions has filled m_notReady before the menus are built.
        if (m_notReady.contains(linked)) m_notReady.insert(item);
    }
    return item;
}

// The button is created on ToolBar1, which must exist already; CreateToolBar later moves it to the
// strip.
QToolButton* TFormMain::NewToolButton(const QString& name, const QString& caption, QAction* linked)
{
    auto* b = Named(new QToolButton(ToolBar1), name);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setMinimumWidth(51);
    // A default action gives the button its text, icon and enabled state and is triggered by a
    // click, so the caption is needed only for buttons without one.
    if (linked) b->setDefaultAction(linked);
    else b->setText(caption);
    return b;
}

// The common form of the four grids: one title row and, until data arrives, a single row below it.
// fixedCols is 1 for GridMaintenance and GridCurAS and 0 for the other two.
TStringGrid* TFormMain::NewListGrid(const QString& name, int fixedCols)
{
    auto* g = Named(new TStringGrid(this), name);
    g->SetDefaultRowHeight(20);
    g->SetColCount(2);
    g->SetRowCount(2);
    g->SetFixedRows(1);
    g->SetFixedCols(fixedCols);
    // Rows are selected whole, and a range of them can be selected. The two fixed-click options
    // belong to the FixedCellClick binding in ConnectGrid, on which sorting by a title and ticking
    // the check column depend.
    g->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect | goColSizing
                  | goRowSelect | goFixedRowClick | goFixedColClick);
    g->SetDefaultDrawing(true);
    return g;
}

// The captions set here are copied by menus, tool buttons and push buttons built later. A linked
// menu item follows a later change of the text, but a push button that took text() at creation
// does not.
void TFormMain::CreateActions()
{
    ActionBasicSetup = NewAction(QStringLiteral("ActionBasicSetup"), QStringLiteral("기초등록"));
    ActionBasic = NewAction(QStringLiteral("ActionBasic"), QStringLiteral("기초자료"));
    ActionPreference = NewAction(QStringLiteral("ActionPreference"), QStringLiteral("환경설정"));
    ActionMaintenance = NewAction(QStringLiteral("ActionMaintenance"), QStringLiteral("이력입력"));
    ActionEditMaintenance = NewAction(QStringLiteral("ActionEditMaintenance"), QStringLiteral("이력수정"));
    ActionReception = NewAction(QStringLiteral("ActionReception"), QStringLiteral("A/S접수"));
    ActionMoveInstall = NewAction(QStringLiteral("ActionMoveInstall"), QStringLiteral("설치이전"));
    ActionReturn = NewAction(QStringLiteral("ActionReturn"), QStringLiteral("반품"));
    ActionNew = NewAction(QStringLiteral("ActionNew"), QStringLiteral("&New"));
    ActionEdit = NewAction(QStringLiteral("ActionEdit"), QStringLiteral("&Edit"));
    ActionReport = NewAction(QStringLiteral("ActionReport"), QStringLiteral("보고서"));
    ActionStatistics = NewAction(QStringLiteral("ActionStatistics"), QStringLiteral("통계"));
    ActionPrintEHC = NewAction(QStringLiteral("ActionPrintEHC"), QStringLiteral("이력카드"));
    ActionAnalysis = NewAction(QStringLiteral("ActionAnalysis"), QStringLiteral("이력조회"));
    ActionAccount = NewAction(QStringLiteral("ActionAccount"), QStringLiteral("수금관리"));
    ActionBackup = NewAction(QStringLiteral("ActionBackup"), QStringLiteral("자료백업"));
    ActionDataClear = NewAction(QStringLiteral("ActionDataClear"), QStringLiteral("자료정리"));
    ActionRestore = NewAction(QStringLiteral("ActionRestore"), QStringLiteral("자료복원"));
    ActionExeBarcode = NewAction(QStringLiteral("ActionExeBarcode"), QStringLiteral("바코드"));
    // The work actions are enabled once their handlers are connected
    // (ConnectRecordCommands); the report chooser and the history card once the
    // reports area registered them. The barcode command has nothing to run in
    // this program: it stays visible and disabled.
    for (QAction* a : {ActionMaintenance, ActionEditMaintenance, ActionNew, ActionEdit, ActionReport, ActionPrintEHC,
                       ActionExeBarcode}) {
        // A service registered before this call leaves its action enabled and out of m_notReady.
        // The reports area therefore has to register its functions before the window builds its
        // actions.
        if ((a == ActionReport && TServices::ShowReportChooser) || (a == ActionPrintEHC && TServices::PrintHistoryCard))
            continue;
        // The set and the disabled state are changed together, here and in the later methods, so
        // that the set tells which commands are off for want of a handler.
        m_notReady.insert(a);
        a->setEnabled(false);
    }
}

// Items given a linked action run it by themselves; the others, such as SubMenuWhouse and
// MenuCalc, do nothing until they are connected later.
void TFormMain::CreateMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // The first menu carries the application's display name, which therefore has to be set before
    // the window is built.
    MenuTovRix = Named(bar->addMenu(QApplication::applicationDisplayName()), QStringLiteral("MenuTovRix"));
    MenuCalc = NewMenuItem(MenuTovRix, QStringLiteral("MenuCalc"), QStringLiteral("Calculator"));
    MenuWindowExp = NewMenuItem(MenuTovRix, QStringLiteral("MenuWindowExp"), QStringLiteral("Windows Explorer"));
    MenuCharectorMap = NewMenuItem(MenuTovRix, QStringLiteral("MenuCharectorMap"), QStringLiteral("Character Map"));
    MenuTovRix->addSeparator();
    MenuSwitchuser = NewMenuItem(MenuTovRix, QStringLiteral("MenuSwitchuser"), QStringLiteral("Switch user"));
    MenuChangePW = NewMenuItem(MenuTovRix, QStringLiteral("MenuChangePW"), QStringLiteral("Change password"));
    MenuTovRix->addSeparator();
    MenuClose = NewMenuItem(MenuTovRix, QStringLiteral("MenuClose"), QStringLiteral("Close"));

    MenuBaseDataMng = Named(bar->addMenu(QStringLiteral("기초자료관리")), QStringLiteral("MenuBaseDataMng"));
    SubMenuBasicSetup = NewMenuItem(MenuBaseDataMng, QStringLiteral("SubMenuBasicSetup"), QString(), ActionBasicSetup);
    SubMenuBaseData = NewMenuItem(MenuBaseDataMng, QStringLiteral("SubMenuBaseData"), QString(), ActionBasic);

    MenuWorkMng = Named(bar->addMenu(QStringLiteral("작업 관리")), QStringLiteral("MenuWorkMng"));
    // The receipt and new installation items have no action behind them; ConnectHandlers binds
    // each directly, next to the tool button for the same work.
    SubMenuWhouse = NewMenuItem(MenuWorkMng, QStringLiteral("SubMenuWhouse"), QStringLiteral("입고"));
    SubMenuInstallInf = NewMenuItem(MenuWorkMng, QStringLiteral("SubMenuInstallInf"), QStringLiteral("신규설치"));
    SubMenuReception = NewMenuItem(MenuWorkMng, QStringLiteral("SubMenuReception"), QString(), ActionReception);
    SubMenuMaintenance = NewMenuItem(MenuWorkMng, QStringLiteral("SubMenuMaintenance"), QString(), ActionMaintenance);
    SubMenuBarcode = NewMenuItem(MenuWorkMng, QStringLiteral("SubMenuBarcode"), QString(), ActionExeBarcode);

    MenuAnalysis = Named(bar->addMenu(QStringLiteral("분석/보고서")), QStringLiteral("MenuAnalysis"));
    SubMenuPrtEHC = NewMenuItem(MenuAnalysis, QStringLiteral("SubMenuPrtEHC"), QString(), ActionPrintEHC);
    SubMenuAnalysis = NewMenuItem(MenuAnalysis, QStringLiteral("SubMenuAnalysis"), QString(), ActionAnalysis);
    MenuReport = NewMenuItem(MenuAnalysis, QStringLiteral("MenuReport"), QString(), ActionReport);
    SubMemuDeposit = NewMenuItem(MenuAnalysis, QStringLiteral("SubMemuDeposit"), QString(), ActionAccount);
    MenuStatistics = NewMenuItem(MenuAnalysis, QStringLiteral("MenuStatistics"), QString(), ActionStatistics);

    MenuDataManagement = Named(bar->addMenu(QStringLiteral("Data Management")), QStringLiteral("MenuDataManagement"));
    // Must run before the three pointers below are read, and before ConnectHandlers, which reads
    // them again for the window's own backup, clearing and restore actions.
    if (DM) DM->CreateDataActions(DM);
    QAction* optimize = DM ? DM->ActionOptimization : nullptr;
    QAction* backup = DM ? DM->ActionBackup : nullptr;
    QAction* restore = DM ? DM->ActionRestore : nullptr;
    // Without DM the pointers are null and these three become plain items. That is why they are
    // given real captions here, unlike the other linked items.
    SubMenuOptimization = NewMenuItem(MenuDataManagement, QStringLiteral("SubMenuOptimization"),
                                      QStringLiteral("Optimization"), optimize);
    SubMenuDataBackup = NewMenuItem(MenuDataManagement, QStringLiteral("SubMenuDataBackup"), QStringLiteral("Backup"),
                                    backup);
    SubMenuDataRestore = NewMenuItem(MenuDataManagement, QStringLiteral("SubMenuDataRestore"),
                                     QStringLiteral("Restore"), restore);

    MenuConfig = Named(bar->addMenu(QStringLiteral("사용환경설정")), QStringLiteral("MenuConfig"));
    SubmenuUpdate = NewMenuItem(MenuConfig, QStringLiteral("SubmenuUpdate"), QStringLiteral("Update"));
    SubMenuPreferences = NewMenuItem(MenuConfig, QStringLiteral("SubMenuPreferences"), QString(), ActionPreference);
    MenuOnlineHelp = NewMenuItem(MenuConfig, QStringLiteral("MenuOnlineHelp"), QStringLiteral("온라인 도움말"));
    about1 = NewMenuItem(MenuConfig, QStringLiteral("about1"), QStringLiteral("about..."));
}

// Buttons with an action follow it; the rest are connected one by one in ConnectHandlers. The
// buttons are all created first and then put into the strip in the order of the list below.
void TFormMain::CreateToolBar()
{
    ToolBar1 = Named(new QToolBar(this), QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    addToolBar(Qt::TopToolBarArea, ToolBar1);
    // The buttons sit in one strip so that each can be shown or hidden on its own.
    auto* strip = new QWidget(ToolBar1);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    ToolBtnBasicSetup = NewToolButton(QStringLiteral("ToolBtnBasicSetup"), QString(), ActionBasicSetup);
    ToolBtnBaseData = NewToolButton(QStringLiteral("ToolBtnBaseData"), QString(), ActionBasic);
    ToolBtnWHouse = NewToolButton(QStringLiteral("ToolBtnWHouse"), QStringLiteral("입고"));
    ToolBtnInstallInf = NewToolButton(QStringLiteral("ToolBtnInstallInf"), QStringLiteral("설치"));
    // Not linked to ActionReception, because the button and the action call ShowReceptionList with
    // different arguments.
    ToolBtnReception = NewToolButton(QStringLiteral("ToolBtnReception"), QStringLiteral("A/S접수"));
    // Takes only the text of ActionMaintenance. As it has no default action, ApplyInstallStatus
    // can enable it by the selected installation's status without touching the action.
    ToolBtnMaintenance = NewToolButton(QStringLiteral("ToolBtnMaintenance"), ActionMaintenance->text());
    ToolBtnDiary = NewToolButton(QStringLiteral("ToolBtnDiary"), QStringLiteral("Diary"));
    ToolBtnDiary->hide();
    ToolBtnPrtEHC = NewToolButton(QStringLiteral("ToolBtnPrtEHC"), QString(), ActionPrintEHC);
    ToolBtnAnalysis = NewToolButton(QStringLiteral("ToolBtnAnalysis"), QString(), ActionAnalysis);
    ToolBtnReport = NewToolButton(QStringLiteral("ToolBtnReport"), QString(), ActionReport);
    ToolBtnDeposit = NewToolButton(QStringLiteral("ToolBtnDeposit"), QString(), ActionAccount);
    ToolBtnStatistics = NewToolButton(QStringLiteral("ToolBtnStatistics"), QString(), ActionStatistics);
    ToolBtnPreferences = NewToolButton(QStringLiteral("ToolBtnPreferences"), QString(), ActionPreference);
    ToolBtnClose = NewToolButton(QStringLiteral("ToolBtnClose"), QStringLiteral("Close"));
    for (QToolButton* b : {ToolBtnBasicSetup, ToolBtnBaseData, ToolBtnWHouse, ToolBtnInstallInf, ToolBtnReception,
                           ToolBtnMaintenance, ToolBtnDiary, ToolBtnPrtEHC, ToolBtnAnalysis, ToolBtnReport,
                           ToolBtnDeposit, ToolBtnStatistics, ToolBtnPreferences, ToolBtnClose}) {
        // NewToolButton created the button on the tool bar itself; here it changes its parent. The
        // position in this list is the position on the screen from left to right.
        b->setParent(strip);
        row->addWidget(b);
    }
    // The stretch takes up the free width, so the buttons stay together at the left.
    row->addStretch(1);
    ToolBar1->addWidget(strip);
    for (QToolButton* b : {ToolBtnMaintenance}) {
        // This button has no default action to take the disabled state from, so it is entered in
        // m_notReady and disabled by itself.
        m_notReady.insert(b);
        b->setEnabled(false);
    }
}

// Builds the strip above the pages: the filters, which take the spare width, then the refresh and
// search box, then the logo. The method returns the widget, and the caller has to place it.
QWidget* TFormMain::CreateFilterBar()
{
    auto* top = new QWidget(this);
    auto* line = new QHBoxLayout(top);
    line->setContentsMargins(2, 2, 2, 2);
    Panel2 = Named(new TPanel(top), QStringLiteral("Panel2"));
    auto* grid = new QGridLayout(Panel2);
    grid->setObjectName(QStringLiteral("GridPanel2"));
    grid->setContentsMargins(2, 2, 2, 2);
    LblGroup1 = NewLabel(Panel2, QStringLiteral("LblGroup1"), QStringLiteral("Group1"));
    LblGroup2 = NewLabel(Panel2, QStringLiteral("LblGroup2"), QStringLiteral("Group2"));
    LblCategory = NewLabel(Panel2, QStringLiteral("LblCategory"), QStringLiteral("Category"));
    LblCustomer = NewLabel(Panel2, QStringLiteral("LblCustomer"), QStringLiteral("Customer"));
    LblEquipment = NewLabel(Panel2, QStringLiteral("LblEquipment"), QStringLiteral("Equipment"));
    // The three group and category boxes read their values when first opened, through
    // FillFilterValues, so building the window needs no query for them.
    EditGroup1 = NewLazyCombo(Panel2, QStringLiteral("EditGroup1"));
    EditGroup2 = NewLazyCombo(Panel2, QStringLiteral("EditGroup2"));
    EditCategory = NewLazyCombo(Panel2, QStringLiteral("EditCategory"));
    EditCustomer = Named(new QLineEdit(Panel2), QStringLiteral("EditCustomer"));
    BtnCustomer = Named(new QToolButton(Panel2), QStringLiteral("BtnCustomer"));
    BtnCustomer->setText(QStringLiteral("..."));
    EditEquipment = Named(new QLineEdit(Panel2), QStringLiteral("EditEquipment"));
    BtnEquipment = Named(new QToolButton(Panel2), QStringLiteral("BtnEquipment"));
    BtnEquipment->setText(QStringLiteral("..."));
    EditSelFilter = NewCombo(Panel2, QStringLiteral("EditSelFilter"));
    EditFilter = Named(new QLineEdit(Panel2), QStringLiteral("EditFilter"));
    // Puts an edit and its "..." button side by side into one grid cell. Both were created on
    // Panel2 and move to the new widget; the edit takes the free width and the button keeps its
    // own.
    auto withButton = [this](QLineEdit* edit, QToolButton* button) {
        auto* w = new QWidget(Panel2);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        edit->setParent(w);
        button->setParent(w);
        h->addWidget(edit, 1);
        h->addWidget(button);
        return w;
    };
    grid->addWidget(LblGroup1, 0, 0);
    grid->addWidget(LblGroup2, 0, 1);
    grid->addWidget(LblCategory, 0, 2);
    grid->addWidget(LblCustomer, 0, 3);
    grid->addWidget(LblEquipment, 0, 4);
    // The last column has a box where the others have a label: EditSelFilter sits above
    // EditFilter.
    grid->addWidget(EditSelFilter, 0, 5);
    grid->addWidget(EditGroup1, 1, 0);
    grid->addWidget(EditGroup2, 1, 1);
    grid->addWidget(EditCategory, 1, 2);
    grid->addWidget(withButton(EditCustomer, BtnCustomer), 1, 3);
    grid->addWidget(withButton(EditEquipment, BtnEquipment), 1, 4);
    grid->addWidget(EditFilter, 1, 5);
    line->addWidget(Panel2, 1);

    auto* searchBox = new QWidget(top);
    auto* sg = new QGridLayout(searchBox);
    sg->setContentsMargins(2, 2, 2, 2);
    BtnRefresh = NewButton(searchBox, QStringLiteral("BtnRefresh"), QStringLiteral("새로고침"));
    LblSearch = NewLabel(searchBox, QStringLiteral("LblSearch"), QStringLiteral("찾기(&F)"));
    EditSearch = Named(new QLineEdit(searchBox), QStringLiteral("EditSearch"));
    // The buddy makes the label's &F work: Alt+F puts the cursor into EditSearch.
    LblSearch->setBuddy(EditSearch);
    BtnSearch = Named(new QToolButton(searchBox), QStringLiteral("BtnSearch"));
    BtnSearch->setText(QStringLiteral("..."));
    sg->addWidget(BtnRefresh, 0, 0, 1, 2);
    sg->addWidget(LblSearch, 1, 0);
    // Created without a parent; addLayout hands it over to the search box's layout.
    auto* sr = new QHBoxLayout;
    sr->addWidget(EditSearch, 1);
    sr->addWidget(BtnSearch);
    sg->addLayout(sr, 1, 1);
    line->addWidget(searchBox);
    ImgLogo = NewLabel(top, QStringLiteral("ImgLogo"), QString());
    // The label is at most 160 by 60, and the picture is scaled to fill it, without regard to its
    // proportions.
    ImgLogo->setMaximumSize(160, 60);
    ImgLogo->setScaledContents(true);
    line->addWidget(ImgLogo);
    return top;
}

// The page is created without a parent, so it belongs to the caller until it is put into the tab
// widget. The other two pages are made the same way.
QWidget* TFormMain::CreateWarehousePage()
{
    TabSheetWarehouse = Named(new QWidget, QStringLiteral("TabSheetWarehouse"));
    auto* v = new QVBoxLayout(TabSheetWarehouse);
    v->setContentsMargins(2, 2, 2, 2);
    auto* top = new QHBoxLayout;
    // The three radio buttons share one parent, which makes them exclude one another without a
    // button group. Another radio button placed directly on this page would join them.
    BtnRdoStock = Named(new QRadioButton(QStringLiteral("현재보관"), TabSheetWarehouse), QStringLiteral("BtnRdoStock"));
    BtnRdoInstall = Named(new QRadioButton(QStringLiteral("작동중"), TabSheetWarehouse), QStringLiteral("BtnRdoInstall"));
    BtnRdoExhaust = Named(new QRadioButton(QStringLiteral("폐기"), TabSheetWarehouse), QStringLiteral("BtnRdoExhaust"));
    // One button is chosen from the start, so the list has a defined state at its first drawing.
    // Setting it in code does not emit clicked, so BtnRdoStockClick is not run by it.
    BtnRdoStock->setChecked(true);
    ChkstPurchase = NewCheck(TabSheetWarehouse, QStringLiteral("ChkstPurchase"), QStringLiteral("구매"), false);
    ChkstProduct = NewCheck(TabSheetWarehouse, QStringLiteral("ChkstProduct"), QStringLiteral("생산"), false);
    ChkstReturn = NewCheck(TabSheetWarehouse, QStringLiteral("ChkstReturn"), QStringLiteral("반품"), false);
    ChkstEtc = NewCheck(TabSheetWarehouse, QStringLiteral("ChkstEtc"), QStringLiteral("기타"), false);
    // The type of the list is written out because radio buttons and check boxes have different
    // pointer types, from which no common one can be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{BtnRdoStock, BtnRdoInstall, BtnRdoExhaust, ChkstPurchase,
                                                      ChkstProduct, ChkstReturn, ChkstEtc})
        top->addWidget(w);
    top->addStretch(1);
    v->addLayout(top);
    GridWarehouse = NewListGrid(QStringLiteral("GridWarehouse"), 0);
    v->addWidget(GridWarehouse, 1);
    TabSetStockList = NewPageTabs(TabSheetWarehouse, QStringLiteral("TabSetStockList"));
    v->addWidget(TabSetStockList);
    return TabSheetWarehouse;
}

// The page holds the status filters and status buttons at the top and a splitter below, with the
// installation list in its upper part and the history in the lower one.
QWidget* TFormMain::CreateInstallPage()
{
    TabSheetInstallInf = Named(new QWidget, QStringLiteral("TabSheetInstallInf"));
    auto* v = new QVBoxLayout(TabSheetInstallInf);
    v->setContentsMargins(2, 2, 2, 2);
    PanelInstallTop = Named(new TPanel(TabSheetInstallInf), QStringLiteral("PanelInstallTop"));
    auto* top = new QHBoxLayout(PanelInstallTop);
    top->setContentsMargins(2, 2, 2, 2);
    // Normal operation and under repair start ticked and the other statuses unticked, so the first
    // list shows the installations in use.
    ChkNormal = NewCheck(PanelInstallTop, QStringLiteral("ChkNormal"), QStringLiteral("정상가동"), true);
    ChkTrans = NewCheck(PanelInstallTop, QStringLiteral("ChkTrans"), QStringLiteral("타사이전"), false);
    ChkPause = NewCheck(PanelInstallTop, QStringLiteral("ChkPause"), QStringLiteral("사용중지"), false);
    ChkExhaust = NewCheck(PanelInstallTop, QStringLiteral("ChkExhaust"), QStringLiteral("폐기"), false);
    ChkReturn = NewCheck(PanelInstallTop, QStringLiteral("ChkReturn"), QStringLiteral("반품"), false);
    ChkFixing = NewCheck(PanelInstallTop, QStringLiteral("ChkFixing"), QStringLiteral("수리중"), true);
    for (QWidget* w : std::initializer_list<QWidget*>{ChkNormal, ChkTrans, ChkPause, ChkExhaust, ChkReturn, ChkFixing})
        top->addWidget(w);
    top->addStretch(1);
    // These five start enabled; ApplyInstallStatus sets them each time a row of the list is
    // selected.
    BtnNormal = NewButton(PanelInstallTop, QStringLiteral("BtnNormal"), QStringLiteral("정상가동"));
    BtnMoveInstall = NewButton(PanelInstallTop, QStringLiteral("BtnMoveInstall"), ActionMoveInstall->text());
    BtnStop = NewButton(PanelInstallTop, QStringLiteral("BtnStop"), QStringLiteral("사용중지"));
    BtnExhaust = NewButton(PanelInstallTop, QStringLiteral("BtnExhaust"), QStringLiteral("폐기"));
    BtnReturn = NewButton(PanelInstallTop, QStringLiteral("BtnReturn"), QStringLiteral("반품"));
    for (QPushButton* b : {BtnNormal, BtnMoveInstall, BtnStop, BtnExhaust, BtnReturn}) top->addWidget(b);
    v->addWidget(PanelInstallTop);

    SplitterInstall = Named(new QSplitter(Qt::Vertical, TabSheetInstallInf), QStringLiteral("SplitterInstall"));
    // The grid and its page tabs share one box, so the splitter moves them as a single pane and
    // the tabs stay attached to the list.
    auto* listBox = new QWidget(SplitterInstall);
    auto* lv = new QVBoxLayout(listBox);
    lv->setContentsMargins(0, 0, 0, 0);
    GridInstallInf = NewListGrid(QStringLiteral("GridInstallInf"), 0);
    // Without tracking, Qt reports mouse moves only while a button is held down, and
    // GridInstallInfMouseMove could not offer the customer's name on hovering.
    GridInstallInf->setMouseTracking(true);
    lv->addWidget(GridInstallInf, 1);
    TabSetInstallInf = NewPageTabs(listBox, QStringLiteral("TabSetInstallInf"));
    lv->addWidget(TabSetInstallInf);
    SplitterInstall->addWidget(listBox);
    SplitterInstall->addWidget(CreateHistoryPanel());
    // With factors 3 and 2, additional height is shared in that proportion: of 100 more pixels the
    // list gets about 60 and the history about 40.
    SplitterInstall->setStretchFactor(0, 3);
    SplitterInstall->setStretchFactor(1, 2);
    v->addWidget(SplitterInstall, 1);
    return TabSheetInstallInf;
}

// Has a head line with filters and commands and, below it, a splitter with the history grid and
// the detail of one record. The panel is created on the window and moves into the splitter of
// CreateInstallPage.
QWidget* TFormMain::CreateHistoryPanel()
{
    PanelMaintenance = Named(new TPanel(this), QStringLiteral("PanelMaintenance"));
    PanelMaintenance->SetAlign(TPanel::TAlign::Bottom);
    auto* v = new QVBoxLayout(PanelMaintenance);
    v->setContentsMargins(0, 2, 0, 0);
    auto* head = new QHBoxLayout;
    LblGridMaintenanceTitle = NewLabel(PanelMaintenance, QStringLiteral("LblGridMaintenanceTitle"), QStringLiteral("A/S 이력"));
    LblJobType = NewLabel(PanelMaintenance, QStringLiteral("LblJobType"), QStringLiteral("JobType"));
    EditJobType = NewLazyCombo(PanelMaintenance, QStringLiteral("EditJobType"));
    LblErrorCode = NewLabel(PanelMaintenance, QStringLiteral("LblErrorCode"), QStringLiteral("ErrorCode"));
    EditErrorCode = NewLazyCombo(PanelMaintenance, QStringLiteral("EditErrorCode"));
    // A plain box, not a lazy one: DrawGridMaintenance works out the status from the index, so the
    // entries need a fixed order, "All" first and the statuses after it.
    EditIsFixing = NewCombo(PanelMaintenance, QStringLiteral("EditIsFixing"));
    BtnGridMaintenanceConf = NewButton(PanelMaintenance, QStringLiteral("BtnGridMaintenanceConf"), QStringLiteral("..."));
    BtnDeleteMaintenance = NewButton(PanelMaintenance, QStringLiteral("BtnDeleteMaintenance"), QStringLiteral("&Delete"));
    BtnMaintenanceImage = NewButton(PanelMaintenance, QStringLiteral("BtnMaintenanceImage"), QStringLiteral("Image"));
    BtnPrintGridMaintenance = NewButton(PanelMaintenance, QStringLiteral("BtnPrintGridMaintenance"), QStringLiteral("Print"));
    BtnGridMaintenanceToExcel = NewButton(PanelMaintenance, QStringLiteral("BtnGridMaintenanceToExcel"), QStringLiteral("Excel"));
    for (QWidget* w : std::initializer_list<QWidget*>{LblGridMaintenanceTitle, LblJobType, EditJobType, LblErrorCode,
                                                      EditErrorCode, EditIsFixing})
        head->addWidget(w);
    head->addStretch(1);
    for (QPushButton* b : {BtnGridMaintenanceConf, BtnDeleteMaintenance, BtnMaintenanceImage, BtnPrintGridMaintenance,
                           BtnGridMaintenanceToExcel})
        head->addWidget(b);
    v->addLayout(head);

    SplitterMaintenance = Named(new QSplitter(Qt::Horizontal, PanelMaintenance), QStringLiteral("SplitterMaintenance"));
    // The one fixed column is meant for SEL, the first column of the history list;
    // GridInstallInfFixedCellClick ticks rows through it.
    GridMaintenance = NewListGrid(QStringLiteral("GridMaintenance"), 1);
    // NewListGrid makes each grid a child of the window; this one is moved to its splitter at
    // once.
    GridMaintenance->setParent(SplitterMaintenance);
    SplitterMaintenance->addWidget(GridMaintenance);

    PanelMatenanceDetail = Named(new TPanel(SplitterMaintenance), QStringLiteral("PanelMatenanceDetail"));
    PanelMatenanceDetail->SetAlign(TPanel::TAlign::Right);
    auto* form = new QGridLayout(PanelMatenanceDetail);
    form->setContentsMargins(4, 2, 2, 2);
    LblOccurDate = NewLabel(PanelMatenanceDetail, QStringLiteral("LblOccurDate"), QStringLiteral("OccurDate"));
    LblJobName = NewLabel(PanelMatenanceDetail, QStringLiteral("LblJobName"), QStringLiteral("JobType"));
    LblUserName = NewLabel(PanelMatenanceDetail, QStringLiteral("LblUserName"), QStringLiteral("UserName"));
    LblUseModule = NewLabel(PanelMatenanceDetail, QStringLiteral("LblUseModule"), QStringLiteral("UseModule"));
    LblJobTitle = NewLabel(PanelMatenanceDetail, QStringLiteral("LblJobTitle"), QStringLiteral("JobTitle"));
    LblMainMemo = NewLabel(PanelMatenanceDetail, QStringLiteral("LblMainMemo"), QStringLiteral("Memo"));
    EditOccurDate = NewReadOnly(PanelMatenanceDetail, QStringLiteral("EditOccurDate"));
    EditJobName = NewReadOnly(PanelMatenanceDetail, QStringLiteral("EditJobName"));
    EditUserName = NewReadOnly(PanelMatenanceDetail, QStringLiteral("EditUserName"));
    EditUseModule = NewReadOnly(PanelMatenanceDetail, QStringLiteral("EditUseModule"));
    EditJobTitle = NewReadOnly(PanelMatenanceDetail, QStringLiteral("EditJobTitle"));
    EditMemo = Named(new QTextEdit(PanelMatenanceDetail), QStringLiteral("EditMemo"));
    EditMemo->setReadOnly(true);
    BtnEditMaintenance = NewButton(PanelMatenanceDetail, QStringLiteral("BtnEditMaintenance"), ActionEditMaintenance->text());
    // The order of the pairs is the order of the rows, with the memo last. The row stretch below
    // relies on that.
    const std::pair<QLabel*, QWidget*> rows[] = {{LblOccurDate, EditOccurDate}, {LblJobName, EditJobName},
                                                 {LblUserName, EditUserName},   {LblUseModule, EditUseModule},
                                                 {LblJobTitle, EditJobTitle},   {LblMainMemo, EditMemo}};
    int r = 0;
    for (const auto& p : rows) {
        // Aligned to the top so that the memo's label stands at its first line and not halfway
        // down the tall edit.
        form->addWidget(p.first, r, 0, Qt::AlignTop);
        form->addWidget(p.second, r, 1);
        ++r;
    }
    // After six pairs r is 6, so row 5, the memo, takes the spare height, and the edit button goes
    // below it into row 6. A pair added after the memo would take the stretch from it.
    form->setRowStretch(r - 1, 1);
    form->addWidget(BtnEditMaintenance, r, 1, Qt::AlignRight);
    SplitterMaintenance->addWidget(PanelMatenanceDetail);
    // Additional width goes to the grid and the detail in the proportion 3 to 1.
    SplitterMaintenance->setStretchFactor(0, 3);
    SplitterMaintenance->setStretchFactor(1, 1);
    v->addWidget(SplitterMaintenance, 1);
    return PanelMaintenance;
}

// Lists repairs across installations, with status checks and two lazy boxes as filters. A change
// of a filter reaches BtnRefreshClick through ConnectHandlers.
QWidget* TFormMain::CreateCurASPage()
{
    TabSheetCurAS = Named(new QWidget, QStringLiteral("TabSheetCurAS"));
    auto* v = new QVBoxLayout(TabSheetCurAS);
    v->setContentsMargins(2, 2, 2, 2);
    auto* top = new QHBoxLayout;
    // Repairs under way and requested repairs start ticked, completed ones do not, so the page
    // opens on the work still to be done.
    ChkUnderRepair = NewCheck(TabSheetCurAS, QStringLiteral("ChkUnderRepair"), QStringLiteral("수리중"), true);
    ChkRequestRepair = NewCheck(TabSheetCurAS, QStringLiteral("ChkRequestRepair"), QStringLiteral("수리의뢰"), true);
    ChkCompleteRepair = NewCheck(TabSheetCurAS, QStringLiteral("ChkCompleteRepair"), QStringLiteral("수리완료"), false);
    LblASJobType = NewLabel(TabSheetCurAS, QStringLiteral("LblASJobType"), QStringLiteral("JobType"));
    EditASJobType = NewLazyCombo(TabSheetCurAS, QStringLiteral("EditASJobType"));
    LblASUserName = NewLabel(TabSheetCurAS, QStringLiteral("LblASUserName"), QStringLiteral("UserName"));
    EditASUserName = NewLazyCombo(TabSheetCurAS, QStringLiteral("EditASUserName"));
    // Disabled at first by CreateBottomPanel; later GridInstallInfSelectCell enables it for rows
    // whose IINDEX is 0 or more.
    BtnEditRecept = NewButton(TabSheetCurAS, QStringLiteral("BtnEditRecept"), QStringLiteral("접수수정"));
    for (QWidget* w : std::initializer_list<QWidget*>{ChkUnderRepair, ChkRequestRepair, ChkCompleteRepair,
                                                      LblASJobType, EditASJobType, LblASUserName, EditASUserName})
        top->addWidget(w);
    top->addStretch(1);
    top->addWidget(BtnEditRecept);
    v->addLayout(top);
    GridCurAS = NewListGrid(QStringLiteral("GridCurAS"), 1);
    v->addWidget(GridCurAS, 1);
    TabSetCurAS = NewPageTabs(TabSheetCurAS, QStringLiteral("TabSetCurAS"));
    v->addWidget(TabSetCurAS);
    return TabSheetCurAS;
}

// Builds the row of commands below the pages. It must run after CreateInstallPage and
// CreateCurASPage, because the loop at its end also disables three buttons that those create.
QWidget* TFormMain::CreateBottomPanel()
{
    PanelBottom = Named(new TPanel(this), QStringLiteral("PanelBottom"));
    PanelBottom->SetAlign(TPanel::TAlign::Bottom);
    auto* h = new QHBoxLayout(PanelBottom);
    h->setContentsMargins(2, 2, 2, 2);
    // The number of rows a page holds, starting from DefaultPageSize. The new value is applied
    // with Enter, which is bound to BtnRefreshClick.
    EditTabSet = Named(new QLineEdit(QString::number(DefaultPageSize), PanelBottom), QStringLiteral("EditTabSet"));
    EditTabSet->setAlignment(Qt::AlignRight);
    // Nine digits are the limit, so the value always fits an int. With a validator set, Qt emits
    // returnPressed only for acceptable text, so Enter in an empty box redraws nothing. Zero is
    // accepted and has to be handled where the size is read.
    EditTabSet->setValidator(new QIntValidator(0, 999999999, EditTabSet));
    EditTabSet->setMaximumWidth(70);
    h->addWidget(EditTabSet);
    // The captions are copied from the actions at this moment, which is another reason for
    // CreateActions to come first.
    BtnNew = NewButton(PanelBottom, QStringLiteral("BtnNew"), ActionNew->text());
    BtnEdit = NewButton(PanelBottom, QStringLiteral("BtnEdit"), ActionEdit->text());
    BtnBarcode = NewButton(PanelBottom, QStringLiteral("BtnBarcode"), QStringLiteral("Barcode"));
    BtnBarcode->hide();
    BtnDelete = NewButton(PanelBottom, QStringLiteral("BtnDelete"), QStringLiteral("&Delete"));
    BtnReportPrint = NewButton(PanelBottom, QStringLiteral("BtnReportPrint"), QStringLiteral("Print"));
    BtnReportPrint->setToolTip(QStringLiteral("Select: Ctrl+Click, Ctrl+Drag"));
    BtnFromExcel = NewButton(PanelBottom, QStringLiteral("BtnFromExcel"), QStringLiteral("엑셀 가져오기"));
    BtnViewResImage = NewButton(PanelBottom, QStringLiteral("BtnViewResImage"), QStringLiteral("Image"));
    BtnPrintGridInstallInf = NewButton(PanelBottom, QStringLiteral("BtnPrintGridInstallInf"), QStringLiteral("Grid Print"));
    BtnGridInstallInfToExcel = NewButton(PanelBottom, QStringLiteral("BtnGridInstallInfToExcel"), QStringLiteral("Excel"));
    BtnCodeTrans = NewButton(PanelBottom, QStringLiteral("BtnCodeTrans"), QStringLiteral("Code Transfomation"));
    BtnCodeTrans->hide();
    BtnGridInstallInfConf = NewButton(PanelBottom, QStringLiteral("BtnGridInstallInfConf"), QStringLiteral("..."));
    for (QPushButton* b : {BtnNew, BtnEdit, BtnBarcode, BtnDelete, BtnReportPrint, BtnFromExcel, BtnViewResImage,
                           BtnPrintGridInstallInf, BtnGridInstallInfToExcel, BtnCodeTrans})
        h->addWidget(b);
    h->addStretch(1);
    // Placed after the stretch, so the column setup button stands alone at the right edge.
    h->addWidget(BtnGridInstallInfConf);
    // Enabled once ConnectRecordCommands has connected them; the hidden barcode
    // and code-change buttons have nothing to run and stay disabled.
    for (QPushButton* b : {BtnNew, BtnEdit, BtnBarcode, BtnDelete, BtnReportPrint, BtnFromExcel, BtnCodeTrans,
                           BtnDeleteMaintenance, BtnEditMaintenance, BtnEditRecept}) {
        // The last three in the list belong to the history panel and the repair page. The image,
        // grid print, Excel and column setup buttons are not in it and stay enabled from the
        // start.
        m_notReady.insert(b);
        b->setEnabled(false);
    }
    return PanelBottom;
}

void TFormMain::CreateStatusBar()
{
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    const int widths[] = {150, 150, 150, 200};
    // Pointers to the members, so that the loop can both create each label and store it in its own
    // field. The two arrays must keep the same length and order.
    QLabel** panels[] = {&StatusPanel0, &StatusPanel1, &StatusPanel2, &StatusPanel3};
    for (int i = 0; i < 4; ++i) {
        *panels[i] = NewLabel(statusBar(), QStringLiteral("StatusPanel%1").arg(i), QString());
        (*panels[i])->setMinimumWidth(widths[i]);
        // Only the last panel has a stretch factor and grows with the window; the first three keep
        // to the width their text and minimum need.
        statusBar()->addWidget(*panels[i], i == 3 ? 1 : 0);
    }
}

// Gives a grid its drawing, sorting, double click, paging and selection. It is called once for
// each of the four grids; a second call would run every handler twice. FieldsOf may return null,
// and the drawing allows for it.
void TFormMain::ConnectGrid(TStringGrid* grid)
{
    connect(grid, &TStringGrid::DrawCell, this, [this, grid](int ACol, int ARow, const QRect& rect, TGridDrawState state) {
        // The title rows are left to the grid's default drawing; only the data rows are painted by
        // field type.
        if (ARow < grid->FixedRows()) return;
        // Looked up at each drawing and not captured, so a change of the grid's columns shows at
        // the next repaint.
        const TMyGridTitles* fields = FieldsOf(grid);
        TMyGrid::GridDrawCellEx(grid, ACol, ARow, rect, state,
                                fields ? TMyGridConf::GetFieldTypeAsGrid(*fields, ACol) : 3, false, false, false);
    });
    connect(grid, &TStringGrid::FixedCellClick, this,
            [this, grid](int ACol, int ARow) { GridInstallInfFixedCellClick(grid, ACol, ARow); });
    connect(grid, &TStringGrid::DblClick, this, [this, grid] { GridInstallInfDblClick(grid); });
    // Shift with the wheel pages through the list (the event filter sees the
    // wheel's modifiers); a double click remembers where the mouse went down.
    grid->viewport()->installEventFilter(this);
    // Stored per grid, so that a press in one grid does not change the cell a double click finds
    // in another.
    connect(grid, &TStringGrid::MouseDown, this,
            [this, grid](Qt::MouseButton, Qt::KeyboardModifiers, const QPoint& pos) { m_mouseDown[grid] = pos; });
    // The history grid has its own selection handler, since a row there changes the detail and not
    // the history. The flag by which a handler could refuse the selection is left alone in both
    // cases.
    if (grid == GridMaintenance) {
        connect(grid, &TStringGrid::SelectCell, this,
                [this](int ACol, int ARow, bool&) { GridMaintenanceSelectCell(ACol, ARow); });
    } else {
        connect(grid, &TStringGrid::SelectCell, this,
                [this, grid](int ACol, int ARow, bool&) { GridInstallInfSelectCell(grid, ACol, ARow); });
    }
}

// The one way to make a filter box that loads its values late. FillFilterValues serves all of
// these boxes and tells them apart by the pointer it is given, so a new box also needs a case
// there.
TLazyComboBox* TFormMain::NewLazyCombo(QWidget* parent, const QString& name)
{
    auto* c = Named(new TLazyComboBox(parent), name);
    c->setMinimumWidth(110);
    // The values are read when the list first opens, not at every show.
    c->OnFill = [this](TLazyComboBox* combo) { FillFilterValues(combo); };
    return c;
}

// To be called once, after everything is created: the pointers are used here without a test, and a
// second call would connect the handlers twice.
void TFormMain::ConnectHandlers()
{
    connect(BtnRefresh, &QPushButton::clicked, this, &TFormMain::BtnRefreshClick);
    // Bound to clicked and not to a state signal, so a tick set by code does not redraw the list;
    // the code has to do that itself if wanted.
    for (QCheckBox* b : {ChkstPurchase, ChkstProduct, ChkstReturn, ChkstEtc, ChkNormal, ChkTrans, ChkPause, ChkExhaust,
                         ChkReturn, ChkFixing, ChkUnderRepair, ChkRequestRepair, ChkCompleteRepair})
        connect(b, &QCheckBox::clicked, this, &TFormMain::BtnRefreshClick);
    // activated comes from a choice by the user, even of the same entry again, and not from code
    // that fills the box or sets its index.
    for (QComboBox* c : std::initializer_list<QComboBox*>{EditASJobType, EditASUserName})
        connect(c, qOverload<int>(&QComboBox::activated), this, [this](int) { BtnRefreshClick(); });
    for (QRadioButton* r : {BtnRdoStock, BtnRdoInstall, BtnRdoExhaust})
        connect(r, &QRadioButton::clicked, this, &TFormMain::BtnRdoStockClick);
    // The loop variable is captured by value, so each connection keeps its own button. Capturing
    // it by reference would leave a dangling reference after the loop.
    for (QToolButton* b : {BtnCustomer, BtnEquipment})
        connect(b, &QToolButton::clicked, this, [this, b] { BtnFilterClick(b); });
    for (QLineEdit* e : {EditCustomer, EditEquipment, EditFilter})
        connect(e, &QLineEdit::returnPressed, this, [this, e] { EditFilterEnter(e); });
    connect(BtnSearch, &QToolButton::clicked, this, &TFormMain::BtnSearchClick);
    connect(EditSearch, &QLineEdit::returnPressed, this, &TFormMain::BtnSearchClick);
    // Enter in the page-size box draws the list in pages of the new size.
    connect(EditTabSet, &QLineEdit::returnPressed, this, &TFormMain::BtnRefreshClick);
    // currentChanged also comes when code changes the page, so PageControlChange runs in that case
    // as well.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int) { PageControlChange(); });
    for (QTabBar* t : {TabSetStockList, TabSetInstallInf, TabSetCurAS}) {
        // A tab bar emits this too when code sets the index or adds the first tab, which moves the
        // index from -1 to 0. TabSetStockListClick is therefore not run by clicks alone.
        connect(t, &QTabBar::currentChanged, this, [this, t](int) { TabSetStockListClick(t); });
        t->setCursor(Qt::PointingHandCursor);
    }
    PageControl->tabBar()->setCursor(Qt::PointingHandCursor);
    for (TStringGrid* g : {GridWarehouse, GridInstallInf, GridCurAS, GridMaintenance}) ConnectGrid(g);
    connect(GridInstallInf, &TStringGrid::MouseMove, this,
            [this](Qt::KeyboardModifiers, const QPoint& pos) { GridInstallInfMouseMove(pos); });
    for (QComboBox* c : std::initializer_list<QComboBox*>{EditJobType, EditErrorCode})
        connect(c, qOverload<int>(&QComboBox::activated), this, [this](int) { EditJobTypeSelect(); });
    connect(EditIsFixing, qOverload<int>(&QComboBox::activated), this, [this](int) { ChkIsFixingClick(); });
    for (QPushButton* b : {BtnGridInstallInfConf, BtnGridMaintenanceConf})
        connect(b, &QPushButton::clicked, this, [this, b] { BtnGridInstallInfConfClick(b); });
    // One handler serves these seven items and receives the item itself, which is how it tells
    // them apart.
    for (QAction* a : {MenuCalc, MenuWindowExp, MenuCharectorMap, MenuSwitchuser, MenuChangePW, MenuClose, about1})
        connect(a, &QAction::triggered, this, [this, a] { MenuChangePWClick(a); });
    // Passes MenuClose, so the tool button closes the program on the same path as the menu.
    connect(ToolBtnClose, &QToolButton::clicked, this, [this] { MenuChangePWClick(MenuClose); });
    connect(ActionPreference, &QAction::triggered, this, &TFormMain::SubMenuPreferencesClick);
    // The master-data browser: one window, created on first use and shown again.
    connect(ActionBasic, &QAction::triggered, this, [] {
        // Opens for a reader of customers, equipment or items; refuses silently otherwise.
        if (!TMyRights::HasAnyRight(TAuthBit::Read, {TAuthCell::Customers, TAuthCell::Equipment, TAuthCell::Items}))
            return;
        // Created without a parent, so it is a window of its own, and the global pointer is what
        // lets the next call find it again.
        if (!FormBasic) FormBasic = new TFormBasic;
        // The minimized case comes first because Qt counts a minimized window as visible: in the
        // other order it would be raised but not restored.
        if (FormBasic->isMinimized()) {
            FormBasic->showNormal();
        } else if (FormBasic->isVisible()) {
            FormBasic->raise();
            FormBasic->activateWindow();
            // A window already open is brought to the front and its list read again, so it shows
            // the present data.
            FormBasic->DrawGrid();
        } else {
            FormBasic->show();
        }
    });
    // The action, and with it the menu item, passes true, while the tool button passes false, so
    // the two must stay separate connections.
    connect(ActionReception, &QAction::triggered, this, [this] { ShowReceptionList(true); });
    connect(ToolBtnReception, &QToolButton::clicked, this, [this] { ShowReceptionList(false); });
    connect(ToolBtnWHouse, &QToolButton::clicked, this, [this] { ShowReceipt(); });
    connect(SubMenuWhouse, &QAction::triggered, this, [this] { ShowReceipt(); });
    // The button passes true and the menu item false. A double click on an empty row clicks this
    // button and so takes the path with true.
    connect(ToolBtnInstallInf, &QToolButton::clicked, this, [this] { ShowInstallation(true); });
    connect(SubMenuInstallInf, &QAction::triggered, this, [this] { ShowInstallation(false); });
    // The argument names the change and is not a status: 0 is the move to another site and 1 the
    // return.
    connect(BtnMoveInstall, &QPushButton::clicked, this, [this] { ChangeInstallStatus(0); });
    connect(BtnReturn, &QPushButton::clicked, this, [this] { ChangeInstallStatus(1); });
    // The move and return actions run their buttons (which follow the selected installation's status).
    connect(ActionMoveInstall, &QAction::triggered, this, [this] {
        // ApplyInstallStatus disables the button but not the action, so the action has to ask the
        // button before it starts a change.
        if (BtnMoveInstall->isEnabled()) ChangeInstallStatus(0);
    });
    connect(ActionReturn, &QAction::triggered, this, [this] {
        if (BtnReturn->isEnabled()) ChangeInstallStatus(1);
    });
    // The data-management actions run the data module's (rights are checked there).
    for (const auto& pair : {std::make_pair(ActionBackup, DM ? DM->ActionBackup : nullptr),
                             std::make_pair(ActionDataClear, DM ? DM->ActionOptimization : nullptr),
                             std::make_pair(ActionRestore, DM ? DM->ActionRestore : nullptr)}) {
        // A named copy, so that the lines below test and connect the same pointer; it is null
        // without DM.
        QAction* target = pair.second;
        // Without a target the action is disabled, so it does not look available with nothing
        // behind it. ActionDataClear runs the data module's optimization.
        pair.first->setEnabled(target != nullptr);
        if (target) connect(pair.first, &QAction::triggered, target, &QAction::trigger);
    }
    ConnectRecordCommands();
    ConnectTools();
    connect(ActionBasicSetup, &QAction::triggered, this, [this] {
        // Offered as its tool button is; each page checks its own rights (the
        // users' passwords, rights and logins stay the administrator's there).
        if (!My || !MayOpenBasicSetup()) {
            // Without My there is neither a user id nor a message text to show, so the command
            // then ends without a word; otherwise the refusal names the user.
            if (My) TMessages::Show(My->curUserID + QStringLiteral(" : ") + My->msgs[TSharedMsg::NoAuthorize], TMsgKind::Warning, this);
            return;
        }
        // The window gets the menu item's present caption as its title text, so it follows the
        // caption of the linked action.
        ShowBasicSetupFromMain(SubMenuBasicSetup ? SubMenuBasicSetup->text() : QString(), this);
    });
    // Output windows: the write right of their cell, and on refusal the user id with "NoAuthorize".
    const auto mayOutput = [this](int cell) {
        // The lambdas below hold copies of this check, so it still works after ConnectHandlers has
        // returned. It shows the refusal itself, and a caller has only to stop on false.
        if (My->beAuthorizeWrite(cell, true)) return true;
        TMessages::Show(My->curUserID + QStringLiteral(":") + My->msgs[TSharedMsg::NoAuthorize], TMsgKind::Warning,
                        this);
        return false;
    };
    // The collections view opens on the payments row of the rights editor.
    connect(ActionAccount, &QAction::triggered, this, [mayOutput] {
        // The right is asked at each trigger and not when the handlers are bound, so a change of
        // user takes effect without connecting again.
        if (mayOutput(TAuthCell::Payments)) TFormAccount::ShowAccount(nullptr);
    });
    connect(ActionStatistics, &QAction::triggered, this, [mayOutput] {
        if (mayOutput(TAuthCell::Statistics)) TFormStatistics::ShowStatistics(nullptr);
    });
    connect(ActionAnalysis, &QAction::triggered, this, [mayOutput] {
        // The analysis asks the same cell as the statistics, so one right opens or closes both
        // windows.
        if (mayOutput(TAuthCell::Statistics)) TFormAnalysis::ShowAnalysis(nullptr);
    });
    connect(ActionReport, &QAction::triggered, this, [mayOutput] {
        // The service is tested first, so without a registered chooser nothing happens and no
        // refusal is shown. The pointer is read at the time of the click.
        if (TServices::ShowReportChooser && mayOutput(47)) TServices::ShowReportChooser();
    });
    connect(ActionPrintEHC, &QAction::triggered, this, [this, mayOutput] {
        const QString code = CellOf(GridInstallInf, QStringLiteral("INSTALLCODE"));
        // The cheap tests come before the right: with no installation selected or no service
        // registered the command ends silently, and a refusal appears only when there is a card to
        // print.
        if (code.isEmpty() || !TServices::PrintHistoryCard || !mayOutput(46)) return;
        TServices::PrintHistoryCard(code, this);
    });
}
