/*
 * Runs the life of the main window: builds its pages, restores and saves its settings, shows
 * commands by the user's rights and opens the work windows. The constructor creates the controls,
 * connects their handlers and ends in FormCreate; the first show runs FormShow, and closing runs
 * FormClose, which stores the filter texts and window state for the next start. ApplyOption turns
 * program features and user rights into visible buttons, menu items and pages, so it runs again
 * after a change of user or of the preferences. The globals My, FDINI and DM may each be null, and
 * the code that needs one tests it first.
 */
#include "work/UnitMain.h"

#include "core/Messages.h"
#include "core/Services.h"
#include "core/forms/UnitAbout.h"
#include "core/forms/UnitChangePW.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/UnitMy.h"
#include "masterdata/UnitBasic.h"
#include "platform/Controls.h"
#include "platform/StringGrid.h"
#include "work/UnitReception.h"
#include "work/UnitWarehouse.h"
#include "work/UnitInstallInf.h"
#include "work/UnitChangeStatus.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>

// The destructor clears this only when it still points at the window being destroyed, so another
// instance's pointer is left alone.
TFormMain* FormMain = nullptr;

namespace {
// Columns per list grid whose stored widths are read when the window opens.
constexpr int kStoredWidthColumns = 64;

// The settings section for this window's own entries. FormShow must read from the same section
// FormClose writes to, so both take the name from here.
QString Section()
{
    return QStringLiteral("FormMain");
}

}

// ================================================================ drawing guard

TFormMain::TDrawing::TDrawing(TFormMain* form, bool waitCursor)
    : m_form(form), m_old(form->isDrawingState), m_cursor(waitCursor), m_settings(FDINI ? &FDINI->DBReg : nullptr)
{
    // The former flag was saved in m_old before this line. With nested draws the outer guard saves
    // false and the inner one saves true, so the end of the inner draw leaves the flag true and
    // only the outer end clears it.
    m_form->isDrawingState = true;
    if (m_cursor) QApplication::setOverrideCursor(Qt::WaitCursor);
}

// The override cursor is a stack in Qt, so a guard that pushed one must pop exactly one. The
// settings connection in m_settings is let go after this body, when the members are destroyed.
TFormMain::TDrawing::~TDrawing()
{
    m_form->isDrawingState = m_old;
    if (m_cursor) QApplication::restoreOverrideCursor();
}

// ================================================================ creation

TFormMain::TFormMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QApplication::applicationDisplayName());
    resize(1024, 700);
    // Below this the filter bar's fields and the bottom buttons would overlap.
    setMinimumSize(900, 600);

    CreateActions();
    CreateMenus();
    CreateToolBar();

    auto* central = new QWidget(this);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(CreateFilterBar());
    PageControl = new QTabWidget(central);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // The active page's tab reads in bold, as the tabs are drawn in the design.
    PageControl->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab:selected { font-weight: bold; }"));
    PageControl->addTab(CreateWarehousePage(), QStringLiteral("재고 목록"));
    PageControl->addTab(CreateInstallPage(), QStringLiteral("설치장비 목록"));
    PageControl->addTab(CreateCurASPage(), QStringLiteral("A/S 목록"));
    TabSheetHome = new QWidget;
    TabSheetHome->setObjectName(QStringLiteral("TabSheetHome"));
    auto* hv = new QVBoxLayout(TabSheetHome);
    hv->setContentsMargins(0, 0, 0, 0);
    WebBrowserBoard = new QTextBrowser(TabSheetHome);
    WebBrowserBoard->setObjectName(QStringLiteral("WebBrowserBoard"));
    WebBrowserBoard->setOpenExternalLinks(true);
    hv->addWidget(WebBrowserBoard);
    PageControl->addTab(TabSheetHome, QStringLiteral("Home"));
    PageControl->setCurrentWidget(TabSheetHome);
    v->addWidget(PageControl, 1);
    v->addWidget(CreateBottomPanel());
    setCentralWidget(central);
    CreateStatusBar();
    // Connected only now, when every page exists: the tab changes made while the pages were added
    // do not reach the handlers connected here. FormCreate comes last because it works on the
    // grids, check boxes and edits built above.
    ConnectHandlers();
    FormCreate();
}

TFormMain::~TFormMain()
{
    if (FormMain == this) FormMain = nullptr;
    // The settings store may be gone already: its connection went with it.
    if (FDINI) m_settingsHold.reset();
    else (void)m_settingsHold.release();
    // The browser opened from here lives as long as this window.
    delete FormBasic;
}

void TFormMain::FormCreate()
{
    // Without My the window keeps its built-in captions and title, and no settings are attached or
    // read.
    if (!My) return;
    // One attachment of the settings file serves the window from its creation to its close.
    if (FDINI) m_settingsHold = std::make_unique<TConnectionHold>(FDINI->DBReg);
    if (FDINI) {
        QFont f = font();
        FDINI->LoadFont(QStringLiteral("MYFONT"), f);
        setFont(f);
    }
    ApplyMenuFont();
    ApplyToolPrograms();
    // Each message starts as its own key, and the code reads them by position, so the order must
    // stay. ShowHomePage compares entry 4 with "NoHomePage" to see whether a text was supplied,
    // and uses an English sentence when none was.
    FormMsgs = {QStringLiteral("SelBackFolder"), QStringLiteral("DelTitle"), QStringLiteral("BaseDay"),
                QStringLiteral("FilterField"), QStringLiteral("NoHomePage"), QStringLiteral("DetailDateFormat"),
                QStringLiteral("DetailDays")};
    My->ApplyLocalLanguage(this, FormMsgs);
    // The version stored in the program file comes first; the application's version stands in when
    // the file yields none.
    QString version = TMyGrid::GetFileVersionStr(QCoreApplication::applicationFilePath());
    if (version.isEmpty()) version = QCoreApplication::applicationVersion();
    setWindowTitle(QApplication::applicationDisplayName() + QStringLiteral(" ver ") + version);

    if (FDINI) {
        // Raises isDrawingState while columns and widths are changed below, and holds one settings
        // connection for all the reads. No wait cursor is shown.
        TDrawing guard(this, false);
        // The list grids get their columns only from their first list; their
        // stored widths are read now and applied then.
        for (TStringGrid* g : {GridWarehouse, GridInstallInf, GridCurAS, GridMaintenance}) {
            // Gives each grid 64 columns of width 0 before GetForm runs, so there are columns to
            // receive stored widths. A column that GetForm does not touch is still 0 afterwards,
            // which tells it apart from one at the default width.
            g->SetColCount(kStoredWidthColumns);
            for (int c = 0; c < kStoredWidthColumns; ++c) g->SetColWidths(c, 0);
        }
        // A first start has no stored place: most of the screen, centred. A
        // stored place replaces it.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            // Nine tenths of the free screen area, raised to the window's minimum and then cut to
            // the area. A free area of 1920 by 1040 gives 1728 by 936; one of 960 by 600 gives 864
            // by 540, which the minimum raises to 900 by 600.
            const QRect area = screen->availableGeometry();
            const QSize size(std::max(minimumWidth(), area.width() * 9 / 10),
                             std::max(minimumHeight(), area.height() * 9 / 10));
            // The resize must come before the move, since the centring uses the new width and
            // height.
            resize(size.boundedTo(area.size()));
            move(area.center() - QPoint(width() / 2, height() / 2));
        }
        FDINI->GetForm(this, true, nullptr, true);
        // The edit's present text is passed as the default, so a first start keeps the page size
        // set by the layout.
        EditTabSet->setText(FDINI->ReadIniData(Section(), QStringLiteral("EditTabSet"), EditTabSet->text()));
        // Copies the widths into m_storedWidths first and only then puts the grid back to default
        // widths and two columns. The other way round, the default widths would be remembered
        // instead of the stored ones.
        for (TStringGrid* g : {GridWarehouse, GridInstallInf, GridCurAS, GridMaintenance}) {
            std::vector<int> widths;
            for (int c = 0; c < kStoredWidthColumns; ++c) widths.push_back(g->ColWidths(c));
            m_storedWidths[g] = widths;
            for (int c = 0; c < kStoredWidthColumns; ++c) g->SetColWidths(c, g->DefaultColWidth());
            g->SetColCount(2);
        }
    }

    // The position in each array is the status number, so the boxes must stay in the order of DM's
    // names: ChkFixing is 0, ChkNormal 1 and ChkReturn 5. An empty name leaves the box's present
    // caption. This follows ApplyLocalLanguage, so DM's names win over a translated caption.
    if (DM) {
        QCheckBox* equ[] = {ChkFixing, ChkNormal, ChkTrans, ChkPause, ChkExhaust, ChkReturn};
        for (int i = 0; i < 6; ++i)
            if (!DM->EquStatusType[size_t(i)].isEmpty()) equ[i]->setText(DM->EquStatusType[size_t(i)]);
        QCheckBox* wh[] = {ChkstPurchase, ChkstProduct, ChkstReturn};
        for (int i = 0; i < 3; ++i)
            if (!DM->WarehouseType[size_t(i)].isEmpty()) wh[i]->setText(DM->WarehouseType[size_t(i)]);
        QCheckBox* mt[] = {ChkUnderRepair, ChkRequestRepair, ChkCompleteRepair};
        for (int i = 0; i < 3; ++i)
            if (!DM->MaintenanceType[size_t(i)].isEmpty()) mt[i]->setText(DM->MaintenanceType[size_t(i)]);
    }
}

void TFormMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A window restored from the task bar is no new show.
    if (event->spontaneous() || m_shownOnce) return;
    // Set before FormShow runs, so a show event raised from within it cannot start it a second
    // time.
    m_shownOnce = true;
    // A window shown again after it was closed attaches the settings again.
    if (FDINI && !m_settingsHold) m_settingsHold = std::make_unique<TConnectionHold>(FDINI->DBReg);
    FormShow();
}

// Prepares the window for its first show. The order matters: ApplyOption settles which pages are
// visible, the drop-downs are filled before their stored choices are looked up, and DrawGrid comes
// after both, so the first list is drawn with the restored filters.
void TFormMain::FormShow()
{
    if (!My) return;
    // One connection to the settings serves the whole show.
    TConnectionHold settings(FDINI ? &FDINI->DBReg : nullptr);
    ShowWorker();
    StatusPanel1->setText(PageControl->tabText(PageControl->currentIndex()));
    ShowDataPath();
    ApplyOption();
    MenuTovRix->setTitle(QApplication::applicationDisplayName());
    QString error;
    if (TMyTables::MainDb(nullptr, false)) {
        My->SetDispFieldLabel({{QStringLiteral("GROUP1"), LblGroup1},
                               {QStringLiteral("GROUP2"), LblGroup2},
                               {QStringLiteral("CATEGORY"), LblCategory},
                               {QStringLiteral("CUSTOMER"), LblCustomer},
                               {QStringLiteral("EQUIPMENT"), LblEquipment},
                               {QStringLiteral("JOBTYPE"), LblASJobType},
                               {QStringLiteral("USERNAME"), LblASUserName}},
                              {QStringLiteral("TABLENAME"), QStringLiteral("CUSTOMER"), QStringLiteral("EQUIPMENT"),
                               QStringLiteral("MAINTENANCE"), QStringLiteral("REPORTNAME")},
                              &error);
        DispFormLabel();
    }
    if (DM) {
        QStringList names;
        for (const QString& n : DM->MaintenanceType) names << n;
        TDMTables::FillStatusBox(EditIsFixing, names, 0, My->msgs[TSharedMsg::All]);
    }
    FillComboBox();
    if (FDINI) {
        // The choices of the drop-downs filled by now come back as they were left.
        // A drop-down read when it opens is read now only to restore a choice
        // other than "All".
        FDINI->GetComboBox(this, EditIsFixing);
        // Choices are stored as texts and looked up by text. If the stored one is no longer among
        // the entries, findText gives -1 and the drop-down keeps its current entry. The same
        // happens to an "All" stored in another language, which the test below does not recognise.
        for (TLazyComboBox* c : {EditGroup1, EditGroup2, EditCategory}) {
            const QString stored = FDINI->ReadIniData(Section(), c->objectName(), QString());
            if (stored.isEmpty() || stored == My->msgs[TSharedMsg::All]) continue;
            c->EnsureFilled();
            const int i = c->findText(stored);
            if (i >= 0) c->setCurrentIndex(i);
        }
        // The home page and the forum are the user's settings, empty until
        // set; Korean users see the forum when no home page is given.
        const QString ourInfo = QStringLiteral("OurInfo");
        My->HomePage = FDINI->ReadIniData(ourInfo, QStringLiteral("HomePage"), QString());
        if (My->HomePage.trimmed().isEmpty() && My->useLanguage == 1)
            My->HomePage = FDINI->ReadIniData(ourInfo, QStringLiteral("ForumPage"), QString());
    }
    DrawGrid();
    AutoUpdateAtStart();
}

// FormClose writes the window state while m_settingsHold still keeps the settings attached;
// dropping the hold first would make those writes attach them anew.
void TFormMain::closeEvent(QCloseEvent* event)
{
    FormClose();
    m_settingsHold.reset();
    QMainWindow::closeEvent(event);
}

void TFormMain::FormClose()
{
    if (FDINI) {
        // One connection to the settings for the whole window state.
        TConnectionHold settings(FDINI->DBReg);
        FDINI->SetForm(this);
        FDINI->WriteIniData(Section(), EditTabSet->objectName(), EditTabSet->text());
        // Covers every check box in the window, however deeply nested, so a box added to any page
        // is stored without a change here.
        for (QCheckBox* b : findChildren<QCheckBox*>()) FDINI->SetCheckBox(this, b);
        for (QComboBox* c : std::initializer_list<QComboBox*>{EditGroup1, EditGroup2, EditCategory, EditIsFixing, EditSelFilter, EditJobType,
                             EditErrorCode, EditASJobType, EditASUserName})
            FDINI->WriteIniData(Section(), c->objectName(), c->currentText());
    }
    // Runs after the window state is written, and also when there are no settings. The local
    // connection above has ended by now, but m_settingsHold lasts until closeEvent drops it.
    if (My) My->AutoBackupAtClose();
}

// ================================================================ commands

void TFormMain::SetCommandEnabled(QObject* command, bool on)
{
    // CommandReady overrules the caller: a command listed in m_notReady stays disabled even when
    // on is true. Actions and widgets share no base that has setEnabled, hence the two casts; an
    // object of another kind is ignored.
    const bool state = on && CommandReady(command);
    if (auto* a = qobject_cast<QAction*>(command)) a->setEnabled(state);
    else if (auto* w = qobject_cast<QWidget*>(command)) w->setEnabled(state);
}

bool TFormMain::MayOpenBasicSetup()
{
    return TMyRights::HasAnyRight(TAuthBit::Write, {TAuthCell::Locations, TAuthCell::Modules, TAuthCell::NewRecords,
                                                    TAuthCell::Users, TAuthCell::Collections});
}

// Works out one flag per work area and applies it to the tool button, the menu item and, where
// there is one, the page. A new area needs its flag in each of these groups, or one way into it
// stays visible while another is hidden. Most work areas need both a feature bit in usesOption and
// the user's read right.
void TFormMain::ApplyOption()
{
    if (!My) return;
    My->usesItemClass = false;
    const qint32 features = My->usesOption;
    auto feature = [features](int bit) { return TMyRights::GetAuthorize(bit, features); };
    const bool basicSetup = MayOpenBasicSetup();
    const bool baseData = My->beAuthorizeRead(TAuthCell::Customers) || My->beAuthorizeRead(TAuthCell::Equipment)
                          || My->beAuthorizeRead(TAuthCell::Items);
    const bool wHouse = feature(256) && My->beAuthorizeRead(TAuthCell::Receipts);
    const bool install = feature(512) && My->beAuthorizeRead(TAuthCell::Installations);
    const bool reception = feature(2048) && My->beAuthorizeRead(TAuthCell::Requests);
    const bool maintenance = feature(1024) && My->beAuthorizeRead(TAuthCell::Maintenance);
    // Uses the same read right as maintenance but no feature bit, so the history and analysis
    // commands stay visible when feature 1024 is off.
    const bool history = My->beAuthorizeRead(TAuthCell::Maintenance);
    // The collections view opens on the payments row of the rights editor: its button follows that row.
    const bool deposit = feature(64) && My->beAuthorizeRead(TAuthCell::Payments);
    const bool barcode = feature(128);

    ToolBtnBasicSetup->setVisible(basicSetup);
    ToolBtnBaseData->setVisible(baseData);
    ToolBtnWHouse->setVisible(wHouse);
    ToolBtnInstallInf->setVisible(install);
    ToolBtnReception->setVisible(reception);
    ToolBtnMaintenance->setVisible(maintenance);
    ToolBtnPrtEHC->setVisible(history);
    ToolBtnAnalysis->setVisible(history);
    ToolBtnDeposit->setVisible(deposit);

    PageControl->setTabVisible(PageControl->indexOf(TabSheetWarehouse), wHouse);
    PageControl->setTabVisible(PageControl->indexOf(TabSheetInstallInf), install);
    // This page serves two areas and shows when either is allowed. With maintenance allowed and
    // reception not, the page is there while the reception button and menu item are hidden.
    PageControl->setTabVisible(PageControl->indexOf(TabSheetCurAS), reception || maintenance);
    // Home is the fallback because it is the one page not hidden by the lines above.
    if (!PageControl->isTabVisible(PageControl->currentIndex())) PageControl->setCurrentWidget(TabSheetHome);

    SubMenuBasicSetup->setVisible(basicSetup);
    SubMenuBaseData->setVisible(baseData);
    SubMenuWhouse->setVisible(wHouse);
    SubMenuInstallInf->setVisible(install);
    SubMenuReception->setVisible(reception);
    SubMenuMaintenance->setVisible(maintenance);
    SubMenuPrtEHC->setVisible(history);
    SubMenuAnalysis->setVisible(history);
    SubMemuDeposit->setVisible(deposit);
    SubMenuBarcode->setVisible(barcode);
    // A menu is hidden through its menuAction. Its condition must name each flag used for its
    // items: with one left out, a user holding only that right could not reach the item.
    MenuBaseDataMng->menuAction()->setVisible(basicSetup || baseData);
    MenuWorkMng->menuAction()->setVisible(wHouse || install || reception || maintenance || barcode);

    // An empty path or a missing file leaves the present picture in place.
    if (FDINI) {
        const QString logo = FDINI->ReadIniData(QStringLiteral("OurInfo"), QStringLiteral("PrintLogo"), QString());
        if (!logo.isEmpty() && QFileInfo::exists(logo)) ImgLogo->setPixmap(QPixmap(logo));
    }
}

void TFormMain::ShowWorker()
{
    if (!My) return;
    StatusPanel0->setText(My->msgs[TSharedMsg::Worker] + QStringLiteral(" : ") + My->curUserID);
}

void TFormMain::ShowDataPath()
{
    if (!My) return;
    // A server database reads as the server names it: host:path.
    const QString path = My->HostName.isEmpty() ? My->DBPath : My->HostName + QLatin1Char(':') + My->DBPath;
    StatusPanel3->setText(My->msgs[TSharedMsg::DBPath] + QStringLiteral(" : ") + path);
}

// One handler for several menu items, told apart by the action that sent the click; an unknown
// sender does nothing.
void TFormMain::MenuChangePWClick(QAction* sender)
{
    if (sender == MenuCalc || sender == MenuWindowExp || sender == MenuCharectorMap) {
        StartTool(sender);
    } else if (sender == MenuSwitchuser) {
        // Another user may have other rights, so the commands and the worker's name are refreshed,
        // but only after a successful login. A failed or cancelled one changes nothing.
        if (DM && DM->CheckUserIDPW(0)) {
            ApplyOption();
            ShowWorker();
        }
    } else if (sender == MenuChangePW) {
        TFormChangePW dlg(this);
        dlg.setWindowTitle(MenuChangePW->text());
        dlg.exec();
    } else if (sender == MenuClose) {
        close();
    } else if (sender == about1) {
        TFormAbout dlg(this);
        dlg.exec();
    }
}

void TFormMain::SubMenuPreferencesClick()
{
    if (TServices::ShowPreference)
        TServices::ShowPreference(TServices::TPreferenceCall::FromMain, SubMenuPreferences->text(), this);
    // These refreshes run whatever the dialog returned, and even when no preferences service is
    // registered.
    ShowWorker();
    ShowDataPath();
    ApplyOption();
}

// Shows the home page setting in one of four ways: an existing local file is loaded, a web address
// becomes a link, an empty setting gives a hint, and the rest clears the view. The link's two
// texts go through one arg call, because with chained calls a percent code in the encoded address
// could be taken for a place marker.
void TFormMain::ShowHomePage()
{
    if (PageControl->currentWidget() != TabSheetHome || !My) return;
    const QString address = My->HomePage.trimmed();
    // Relative file names are resolved against currentDir, and a bare host name becomes an http
    // address. Empty input gives an invalid URL with no scheme, so it passes the first two tests
    // and reaches the one for an empty address.
    const QUrl url = QUrl::fromUserInput(address, My->currentDir);
    if (url.isLocalFile() && QFileInfo::exists(url.toLocalFile())) {
        WebBrowserBoard->setSource(url);
    } else if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) {
        // Pages outside the program open in the user's own browser.
        WebBrowserBoard->setHtml(QStringLiteral("<p><a href=\"%1\">%2</a></p>")
                                     .arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(), address.toHtmlEscaped()));
    } else if (address.isEmpty()) {
        const QString text = FormMsgs[4] == QLatin1String("NoHomePage")
                                 ? QStringLiteral("No home page is set: enter one on the General page of the preferences.")
                                 : FormMsgs[4];
        WebBrowserBoard->setHtml(QStringLiteral("<p>%1</p>").arg(text.toHtmlEscaped()));
    } else {
        // Reached by a local file that does not exist and by schemes other than http and https.
        WebBrowserBoard->clear();
    }
}

// ================================================================ grid wheel

bool TFormMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel) {
        // Wheel events arrive at a grid's inner viewport, so the grid is the parent of the watched
        // object. FieldsOf then limits the handling to this window's own grids.
        auto* grid = qobject_cast<TStringGrid*>(watched->parent());
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (grid && FieldsOf(grid) && wheel->modifiers() == Qt::ShiftModifier) {
            // Some systems report a wheel turned with Shift held as horizontal movement. With y at
            // 0 and x at 120 the delta is 120 and the scroll direction is true; with y at -120 it
            // is false.
            const QPoint d = wheel->angleDelta();
            const int delta = d.y() != 0 ? d.y() : d.x();
            if (delta != 0) {
                TMyGrid::GridWheelScroll(grid, delta > 0);
                // Marks the event as handled, so the grid does not also scroll in its usual way.
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFormMain::ShowReceptionList(bool withInstallation)
{
    // Requests are written from the list: it opens with the request cell's write right.
    if (!My || !My->beAuthorizeWrite(45, true)) return;
    const QString install = withInstallation ? CellOf(GridInstallInf, QStringLiteral("INSTALLCODE")) : QString();
    TFormReception* list = TFormReception::ShowReception(install, objectName(), nullptr);
    if (list && !list->isVisible()) list->show();
    if (list && SubMenuReception) list->setWindowTitle(SubMenuReception->text().remove(QLatin1Char('&')));
}

void TFormMain::ShowReceipt()
{
    if (!My || !My->beAuthorizeWrite(42, true)) return;
    if (FormWarehouse && FormWarehouse->isVisible()) {
        // A minimized window still counts as visible in Qt, and raising it does not restore it, so
        // it is shown normally first.
        if (FormWarehouse->isMinimized()) FormWarehouse->showNormal();
        FormWarehouse->raise();
        FormWarehouse->activateWindow();
        return;
    }
    TFormWarehouse* form = TFormWarehouse::ShowWarehouse(QString(), objectName(), nullptr);
    if (form && SubMenuWhouse) form->setWindowTitle(SubMenuWhouse->text().remove(QLatin1Char('&')));
}

void TFormMain::ShowInstallation(bool fromToolButton)
{
    if (!My || !My->beAuthorizeWrite(43, true)) return;
    // The serial number is taken only for a click on the tool button while the stock page is open.
    // From the menu, or on another page, the installation starts empty.
    const bool stockPage = fromToolButton && PageControl && PageControl->currentWidget() == TabSheetWarehouse;
    const QString serial = stockPage ? CellOf(GridWarehouse, QStringLiteral("SERIALNO")) : QString();
    // Input type 1 goes with a serial number and 0 without one. An empty cell on the stock page
    // therefore opens the same blank installation as the menu does.
    TFormInstallInf* form = TFormInstallInf::ShowInstallInf(QString(), serial.isEmpty() ? 0 : 1, serial, objectName(), nullptr);
    if (!form) return;
    form->EditCase = 1;
    // The caption comes from the menu item, so both read alike in every language. The ampersand
    // that marks the shortcut key is removed from a copy; the menu keeps its own.
    if (SubMenuInstallInf) form->setWindowTitle(SubMenuInstallInf->text().remove(QLatin1Char('&')));
}

void TFormMain::ChangeInstallStatus(int mode)
{
    if (!My || !My->beAuthorizeWrite(43, true)) return;
    const QString code = CellOf(GridInstallInf, QStringLiteral("INSTALLCODE"));
    // With no installation in the current row there is nothing to move or return, and no dialog
    // opens.
    if (code.isEmpty()) return;
    TFormChangeStatus dialog(this);
    // Mode 0 takes the caption of the move button and any other value that of the return button,
    // while EquipmentChange receives the mode unchanged.
    QPushButton* pressed = mode == 0 ? BtnMoveInstall : BtnReturn;
    dialog.setWindowTitle(pressed->text().remove(QLatin1Char('&')));
    dialog.EquipmentChange(mode, code);
}
