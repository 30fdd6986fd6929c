/*
 * Runs a three-page setup dialog for locations with their assigned staff, for users, and for job
 * types. Opening it or changing the page loads the active page from the database into its grid;
 * the edits and the Add and Cancel buttons then change grid cells and side records in memory, and
 * a save collects these into record lists for the free save functions. The pages share state:
 * GridFields describes the grid loaded last, DeleteiIndexNo holds the removals still to be saved,
 * and ResultCode holds the row to select again and decides the result of Close. isDrawingState
 * must be set while code moves a grid's selection, or the select handlers would overwrite the
 * edits.
 */
#include "masterdata/UnitBasicSetup.h"

#include "core/Messages.h"
#include "core/MyTables.h"
#include "core/forms/UnitAuthority.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/forms/UnitGetCode.h"
#include "core/UnitMy.h"
#include "masterdata/BasicSetupData.h"
#include "platform/Controls.h"
#include "platform/StringGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlRecord>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Stands in the MARKPW cell of a user with a code, whatever his password is. AddUser also compares
// the typed password with it, so typing exactly this mask does not count as a new password.
const QString kMarkPW = QStringLiteral("********");
// The REGUSER cell holds either this mark or nothing. SaveStaffData reads the flag back by
// comparing the cell with it, so display and save must use the same text.
const QString kCheck = QStringLiteral("V");

// Holds the replaceable rights editor in a function-local static, which is created on first use
// and so does not depend on the order of static initialization. While it is empty,
// GridStaffCellClick opens TFormAuthority instead.
TFormBasicSetup::TRightsEditor& RightsEditor()
{
    static TFormBasicSetup::TRightsEditor editor;
    return editor;
}

// Push buttons inside a QDialog are auto-default unless told otherwise, so Enter could press one
// of them. Switching that off leaves Enter to eventFilter, which moves the focus or starts the
// action that belongs to the edit.
QPushButton* NewButton(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = Named(new QPushButton(caption, parent), name);
    b->setAutoDefault(false);
    return b;
}

QLineEdit* NewEdit(QWidget* parent, const QString& name)
{
    return Named(new QLineEdit(parent), name);
}

QLabel* NewLabel(QWidget* parent, const QString& name, const QString& caption)
{
    return Named(new QLabel(caption, parent), name);
}

// Starts with one header row and one blank data row, the smallest shape the other methods expect.
// LocateOrAppend relies on that blank row when it adds the first record to an empty grid.
TStringGrid* NewGrid(QWidget* parent, const QString& name)
{
    auto* g = Named(new TStringGrid(parent), name);
    g->SetFixedRows(1);
    g->SetFixedCols(0);
    g->SetColCount(2);
    g->SetRowCount(2);
    g->SetOptions(g->Options() | goRowSelect | goColSizing);
    return g;
}

// A shared message by its index.
QString Shared(int index)
{
    // Gives an empty text while My is null, so a caller can build its message without a check of
    // its own.
    return My ? My->msgs[size_t(index)] : QString();
}

} // namespace

void TFormBasicSetup::SetRightsEditor(TRightsEditor editor)
{
    RightsEditor() = std::move(editor);
}

// Returns exactly four texts, where the position is the stored type number. A list in My with at
// least four entries wins; otherwise the translated definition is split up. An entry that is blank
// or still reads as the untranslated key LocationType is replaced by the built-in text of the same
// position, so if entry 2 is blank it becomes "Outsourcing factory".
QStringList TFormBasicSetup::LocationTypeTexts(const QString& translated)
{
    static const QStringList builtIn = {QStringLiteral("Warehouse"), QStringLiteral("Factory"),
                                        QStringLiteral("Outsourcing factory"), QStringLiteral("Not in use")};
    QStringList texts = My ? My->LocationType : QStringList();
    if (texts.size() < 4) {
        std::array<QString, 4> t;
        TDM::ApplyTypeDefine(translated, t);
        texts = QStringList(t.begin(), t.end());
    }
    while (texts.size() < 4) texts << QString();
    // A longer list is cut to four, because builtIn has no entry to fall back on beyond index 3.
    texts = texts.mid(0, 4);
    for (int i = 0; i < 4; ++i)
        if (texts.at(i).trimmed().isEmpty() || texts.at(i) == QLatin1String("LocationType")) texts[i] = builtIn.at(i);
    return texts;
}

// Returns the five status texts in the order Administrator, Staff, Retired, On leave, Guest. When
// the parameter is still the bare key UserType there was no translation, so an empty definition is
// passed on and the blanks are filled from the built-in texts.
std::array<QString, 5> TFormBasicSetup::UserTypeTexts(const QString& translated)
{
    static const std::array<QString, 5> builtIn = {QStringLiteral("Administrator"), QStringLiteral("Staff"),
                                                   QStringLiteral("Retired"), QStringLiteral("On leave"),
                                                   QStringLiteral("Guest")};
    std::array<QString, 5> t;
    TDM::ApplyTypeDefine(translated == QLatin1String("UserType") ? QString() : translated, t);
    // Without the language file's texts the statuses could not be told apart.
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i].trimmed().isEmpty()) t[i] = builtIn[i];
    return t;
}

// Turns a status text back into its stored number. Positions 0 to 3 are the number itself, while
// position 4 stands for User_Guest; for example, the text at position 2 gives 2 and the one at
// position 4 gives User_Guest. An unknown text gives -1. If two statuses had the same text, the
// lower position would win.
int TFormBasicSetup::StatusOfText(const QString& text) const
{
    for (int i = 0; i < 5; ++i)
        if (UserType[size_t(i)] == text) return i == 4 ? User_Guest : i;
    return -1;
}

// The counterpart of StatusOfText. Both 4 and User_Guest give the guest text, so a stored 4 that
// passes through the text comes back as User_Guest. Any other number gives an empty text, which
// GridStaffSelect shows as no selection.
QString TFormBasicSetup::TextOfStatus(int status) const
{
    if (status >= 0 && status <= 4) return UserType[size_t(status)];
    if (status == User_Guest) return UserType[4];
    return QString();
}

// Builds the pages first, since the painters and the translation need their widgets, and loads no
// data; that waits for FormShow. The constructor copes with My and FDINI being null, but the
// methods that show and load the pages use My unchecked, so it must be set before the dialog is
// shown.
TFormBasicSetup::TFormBasicSetup(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormBasicSetup"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(QStringLiteral("Basic Setup"));
    resize(760, 560);

    PageControl = Named(new QTabWidget(this), QStringLiteral("PageControl"));
    TabSheetLocation = BuildLocationPage();
    TabSheetStaff = BuildStaffPage();
    TabSheetJobType = BuildJobTypePage();
    PageControl->addTab(TabSheetLocation, QStringLiteral("Locations"));
    PageControl->addTab(TabSheetStaff, QStringLiteral("User"));
    PageControl->addTab(TabSheetJobType, QStringLiteral("Job Type"));

    auto* bottom = new QHBoxLayout;
    BtnHelp = NewButton(this, QStringLiteral("BtnHelp"), QStringLiteral("Help"));
    BtnSave = NewButton(this, QStringLiteral("BtnSave"), QStringLiteral("&Save"));
    BtnSaveClose = NewButton(this, QStringLiteral("BtnSaveClose"), QStringLiteral("Save/Close"));
    BtnClose = NewButton(this, QStringLiteral("BtnClose"), QStringLiteral("&Close"));
    bottom->addWidget(BtnHelp);
    bottom->addStretch(1);
    bottom->addWidget(BtnSave);
    bottom->addWidget(BtnSaveClose);
    bottom->addWidget(BtnClose);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(PageControl, 1);
    lay->addLayout(bottom);

    // Each lambda captures its own button pointer by value, so one handler can tell Save,
    // Save/Close and Close apart.
    for (QPushButton* b : {BtnSave, BtnSaveClose, BtnClose})
        connect(b, &QPushButton::clicked, this, [this, b] { BtnSaveCloseClick(b); });
    connect(BtnHelp, &QPushButton::clicked, this, [this] {
        if (ActivePageNumber() != PageLocation || !My) return;
        QString page = My->HomePage;
        if (page.isEmpty()) return;
        if (!page.endsWith(QLatin1Char('/'))) page += QLatin1Char('/');
        My->ShowMsgHelp(page + QStringLiteral("help/FormBasicSetup.html"));
    });
    // The tab widget also reports a change while tabs are added, hidden or selected by code. Only
    // a change in the visible dialog outside FormShow reloads the page; otherwise building and
    // showing would run queries that the final DrawGrid of FormShow makes unnecessary.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        if (isVisible() && !m_showing) PageControlChange();
    });
    // Every grid paints with the shared painter, by its columns' kinds.
    const auto painter = [this](TStringGrid* grid, const TMyGridTitles* fields) {
        // The title list is captured by pointer and read at every paint, so the column kinds
        // follow the latest load without a new connection. Three grids share GridFields, which
        // therefore fits the grid of the page loaded last. A column not found in the list is
        // painted as kind 0.
        connect(grid, &TStringGrid::DrawCell, this, [grid, fields](int ACol, int ARow, const QRect& rect, TGridDrawState state) {
            int kind = 0;
            for (const TMyGridTitle& t : *fields)
                if (t.iSequence == ACol) kind = t.iDataType;
            TMyGrid::GridDrawCellEx(grid, ACol, ARow, rect, state, kind, false, false, false);
        });
    };
    painter(GridLocation, &GridFields);
    painter(GridLocationStaff, &GridSubFields);
    painter(GridStaff, &GridFields);
    painter(GridJobType, &GridFields);

    // Each entry starts as its own key. An entry that still equals its key after the translation
    // was not translated, and that is how the code below and the two text functions recognize when
    // to use a built-in text.
    msgs = {QStringLiteral("UserType"), QStringLiteral("SameNameExist"), QStringLiteral("LocationType")};
    if (My) My->ApplyLocalLanguage(this, msgs);
    if (My) {
        // The window's own title in the user's language; callers may name it after their menu item.
        QString caption = QStringLiteral("Caption");
        My->ApplyLocalLanguage(this, &caption, 0);
        if (caption != QLatin1String("Caption")) setWindowTitle(caption);
    }
    UserType = UserTypeTexts(msgs[0]);
    if (msgs[1] == QLatin1String("SameNameExist")) msgs[1] = QStringLiteral("The name is used by another user.");
    if (FDINI) FDINI->GetForm(this);
    isDrawingState = false;
    ResultCode.clear();
}

TFormBasicSetup::~TFormBasicSetup()
{
    if (FDINI) FDINI->SetForm(this);
}

// The page is created without a parent, and the addTab call in the constructor hands it to
// PageControl. Locations stand on the left and the staff of the selected location on the right, so
// a change of row in the left grid also reloads the right one.
QWidget* TFormBasicSetup::BuildLocationPage()
{
    auto* page = Named(new QWidget, QStringLiteral("TabSheetLocation"));
    LblLocationCode = NewLabel(page, QStringLiteral("LblLocationCode"), QStringLiteral("Code"));
    LblLocationType = NewLabel(page, QStringLiteral("LblLocationType"), QStringLiteral("Type"));
    LblLocationName = NewLabel(page, QStringLiteral("LblLocationName"), QStringLiteral("Name"));
    LblLocationRemark = NewLabel(page, QStringLiteral("LblLocationRemark"), QStringLiteral("Remark"));
    EditLocationCode = NewEdit(page, QStringLiteral("EditLocationCode"));
    EditLocationCode->setMaxLength(30);
    EditLocationType = Named(new QComboBox(page), QStringLiteral("EditLocationType"));
    EditLocationName = NewEdit(page, QStringLiteral("EditLocationName"));
    EditLocationName->setMaxLength(100);
    EditLocationRemark = NewEdit(page, QStringLiteral("EditLocationRemark"));
    EditLocationRemark->setMaxLength(100);
    BtnNewLocation = NewButton(page, QStringLiteral("BtnNewLocation"), QStringLiteral("New"));
    BtnAddLocation = NewButton(page, QStringLiteral("BtnAddLocation"), QStringLiteral("Add"));
    BtnRemoveLocation = NewButton(page, QStringLiteral("BtnRemoveLocation"), QStringLiteral("Cancel"));
    BtnPrintLocation = NewButton(page, QStringLiteral("BtnPrintLocation"), QStringLiteral("Print"));
    BtnToExcelLocation = NewButton(page, QStringLiteral("BtnToExcelLocation"), QStringLiteral("Export"));
    GridLocation = NewGrid(page, QStringLiteral("GridLocation"));
    LblLocationStaffCode = NewLabel(page, QStringLiteral("LblLocationStaffCode"), QString());
    EditLocationStaff = NewEdit(page, QStringLiteral("EditLocationStaff"));
    BtnSearchStaff = NewButton(page, QStringLiteral("BtnSearchStaff"), QStringLiteral("..."));
    BtnAddLocationStaff = NewButton(page, QStringLiteral("BtnAddLocationStaff"), QStringLiteral("Add"));
    BtnRemoveLocationStaff = NewButton(page, QStringLiteral("BtnRemoveLocationStaff"), QStringLiteral("Cancel"));
    GridLocationStaff = NewGrid(page, QStringLiteral("GridLocationStaff"));

    auto* edits = new QGridLayout;
    edits->addWidget(LblLocationCode, 0, 0);
    edits->addWidget(EditLocationCode, 0, 1);
    edits->addWidget(LblLocationType, 0, 2);
    edits->addWidget(EditLocationType, 0, 3);
    edits->addWidget(LblLocationName, 1, 0);
    edits->addWidget(EditLocationName, 1, 1, 1, 3);
    edits->addWidget(LblLocationRemark, 2, 0);
    edits->addWidget(EditLocationRemark, 2, 1, 1, 3);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BtnNewLocation, BtnAddLocation, BtnRemoveLocation}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(BtnPrintLocation);
    buttons->addWidget(BtnToExcelLocation);
    auto* staffRow = new QGridLayout;
    staffRow->addWidget(NewLabel(page, QStringLiteral("LblLocationStaff"), QStringLiteral("Staff")), 0, 0);
    staffRow->addWidget(EditLocationStaff, 0, 1, 1, 2);
    staffRow->addWidget(BtnSearchStaff, 0, 3);
    staffRow->addWidget(LblLocationStaffCode, 1, 1);
    staffRow->addWidget(BtnAddLocationStaff, 1, 2);
    staffRow->addWidget(BtnRemoveLocationStaff, 1, 3);
    staffRow->setColumnStretch(1, 1);
    auto* left = new QVBoxLayout;
    left->addLayout(edits);
    left->addLayout(buttons);
    left->addWidget(GridLocation, 1);
    auto* right = new QVBoxLayout;
    right->addLayout(staffRow);
    right->addWidget(GridLocationStaff, 1);
    auto* lay = new QHBoxLayout(page);
    lay->addLayout(left, 1);
    lay->addLayout(right, 1);

    for (QPushButton* b : {BtnAddLocation, BtnAddLocationStaff})
        connect(b, &QPushButton::clicked, this, [this, b] { BtnAddClick(b); });
    for (QPushButton* b : {BtnRemoveLocation, BtnRemoveLocationStaff})
        connect(b, &QPushButton::clicked, this, [this, b] { BtnSubtractClick(b); });
    connect(BtnNewLocation, &QPushButton::clicked, this, [this] { BtnNewLocationClick(BtnNewLocation); });
    connect(BtnPrintLocation, &QPushButton::clicked, this, [this] { BtnPrintLocationClick(BtnPrintLocation); });
    connect(BtnToExcelLocation, &QPushButton::clicked, this, [this] { BtnToExcelLocationClick(BtnToExcelLocation); });
    connect(BtnSearchStaff, &QPushButton::clicked, this, &TFormBasicSetup::BtnSearchStaffClick);
    // The handler is skipped while isDrawingState is set, because loading and adding rows move the
    // selection themselves and would otherwise replace what the user has typed with the row's old
    // values.
    connect(GridLocation, &TStringGrid::SelectCell, this, [this](int, int ARow, bool&) {
        if (!isDrawingState) GridLocationSelect(ARow);
    });
    // These edits send their key presses through eventFilter, which gives Enter its meaning for
    // each edit. An edit left out of this list would keep the plain Qt behaviour.
    for (QLineEdit* e : {EditLocationCode, EditLocationName, EditLocationRemark, EditLocationStaff}) e->installEventFilter(this);
    return page;
}

// Builds the user page, whose grid is more than a list: a click on the REGUSER or PERMISSION cell
// acts at once, so the mouse signals are connected besides the selection.
QWidget* TFormBasicSetup::BuildStaffPage()
{
    auto* page = Named(new QWidget, QStringLiteral("TabSheetStaff"));
    LblStaffCode = NewLabel(page, QStringLiteral("LblStaffCode"), QStringLiteral("Code"));
    LblStaffName = NewLabel(page, QStringLiteral("LblStaffName"), QStringLiteral("Name"));
    LblPartName = NewLabel(page, QStringLiteral("LblPartName"), QStringLiteral("Department"));
    LblCompName = NewLabel(page, QStringLiteral("LblCompName"), QStringLiteral("Company"));
    LblStaffRemark = NewLabel(page, QStringLiteral("LblStaffRemark"), QStringLiteral("Remark"));
    LblStaffStatus = NewLabel(page, QStringLiteral("LblStaffStatus"), QStringLiteral("Status"));
    EditStaffCode = NewEdit(page, QStringLiteral("EditStaffCode"));
    EditStaffCode->setMaxLength(30);
    EditStaffName = NewEdit(page, QStringLiteral("EditStaffName"));
    EditStaffName->setMaxLength(40);
    EditStaffPassword = NewEdit(page, QStringLiteral("EditStaffPassword"));
    EditStaffPassword->setMaxLength(40);
    ChkPassword = Named(new QCheckBox(QStringLiteral("Password"), page), QStringLiteral("ChkPassword"));
    // A password being typed is not shown unless the user asks for it.
    ChkPassword->setChecked(true);
    EditStaffPassword->setEchoMode(QLineEdit::Password);
    EditPartName = NewEdit(page, QStringLiteral("EditPartName"));
    EditPartName->setMaxLength(100);
    EditStaffStatus = Named(new QComboBox(page), QStringLiteral("EditStaffStatus"));
    EditStaffRemark = NewEdit(page, QStringLiteral("EditStaffRemark"));
    EditStaffRemark->setMaxLength(100);
    ChkOurCompony = Named(new QCheckBox(QStringLiteral("Our Compony"), page), QStringLiteral("ChkOurCompony"));
    ChkOurCompony->setChecked(true);
    EditSearchVendor = NewEdit(page, QStringLiteral("EditSearchVendor"));
    BtnSearchVendor = NewButton(page, QStringLiteral("BtnSearchVendor"), QStringLiteral("..."));
    EditVendor = NewEdit(page, QStringLiteral("EditVendor"));
    EditVendor->setReadOnly(true);
    BtnNewStaff = NewButton(page, QStringLiteral("BtnNewStaff"), QStringLiteral("New"));
    BtnAddUser = NewButton(page, QStringLiteral("BtnAddUser"), QStringLiteral("Add"));
    BtnRemoveUser = NewButton(page, QStringLiteral("BtnRemoveUser"), QStringLiteral("Cancel"));
    BtnPrintUser = NewButton(page, QStringLiteral("BtnPrintUser"), QStringLiteral("Print"));
    BtnToExcelUser = NewButton(page, QStringLiteral("BtnToExcelUser"), QStringLiteral("Export"));
    GridStaff = NewGrid(page, QStringLiteral("GridStaff"));
    // Without mouse tracking Qt reports moves only while a button is held, and the hand cursor
    // over the clickable cells would not appear on a plain hover.
    GridStaff->setMouseTracking(true);

    auto* edits = new QGridLayout;
    edits->addWidget(LblStaffCode, 0, 0);
    edits->addWidget(EditStaffCode, 0, 1);
    edits->addWidget(LblStaffName, 0, 2);
    edits->addWidget(EditStaffName, 0, 3);
    edits->addWidget(ChkPassword, 0, 4);
    edits->addWidget(EditStaffPassword, 0, 5);
    edits->addWidget(LblPartName, 1, 0);
    edits->addWidget(EditPartName, 1, 1);
    edits->addWidget(LblStaffStatus, 1, 2);
    edits->addWidget(EditStaffStatus, 1, 3);
    edits->addWidget(ChkOurCompony, 1, 4);
    auto* vendor = new QHBoxLayout;
    vendor->addWidget(EditSearchVendor);
    vendor->addWidget(BtnSearchVendor);
    edits->addLayout(vendor, 1, 5);
    edits->addWidget(LblCompName, 2, 0);
    edits->addWidget(EditVendor, 2, 1);
    edits->addWidget(LblStaffRemark, 2, 2);
    edits->addWidget(EditStaffRemark, 2, 3, 1, 3);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BtnNewStaff, BtnAddUser, BtnRemoveUser}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(BtnPrintUser);
    buttons->addWidget(BtnToExcelUser);
    auto* lay = new QVBoxLayout(page);
    lay->addLayout(edits);
    lay->addLayout(buttons);
    lay->addWidget(GridStaff, 1);

    connect(BtnAddUser, &QPushButton::clicked, this, [this] { BtnAddClick(BtnAddUser); });
    connect(BtnRemoveUser, &QPushButton::clicked, this, [this] { BtnSubtractClick(BtnRemoveUser); });
    connect(BtnNewStaff, &QPushButton::clicked, this, [this] { BtnNewLocationClick(BtnNewStaff); });
    connect(BtnPrintUser, &QPushButton::clicked, this, [this] { BtnPrintLocationClick(BtnPrintUser); });
    connect(BtnToExcelUser, &QPushButton::clicked, this, [this] { BtnToExcelLocationClick(BtnToExcelUser); });
    connect(BtnSearchVendor, &QPushButton::clicked, this, &TFormBasicSetup::BtnSearchVendorClick);
    connect(ChkPassword, &QCheckBox::clicked, this, [this] { ChkPasswordClick(ChkPassword); });
    // The clicked signal is used rather than toggled, since Qt does not emit clicked for
    // setChecked. GridStaffSelect can therefore set this box from the row without SetOwnCompany
    // replacing the row's company.
    connect(ChkOurCompony, &QCheckBox::clicked, this, [this] { ChkPasswordClick(ChkOurCompony); });
    connect(GridStaff, &TStringGrid::SelectCell, this, [this](int, int ARow, bool&) {
        if (!isDrawingState) GridStaffSelect(ARow);
    });
    connect(GridStaff, &TStringGrid::MouseUp, this, [this](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint& pos) {
        int c = -1, r = -1;
        if (button == Qt::LeftButton && GridStaff->MouseToCell(pos, c, r)) GridStaffCellClick(c, r);
    });
    connect(GridStaff, &TStringGrid::MouseMove, this, [this](Qt::KeyboardModifiers, const QPoint& pos) {
        int c = -1, r = -1;
        // A position outside the cells is passed on as -1, -1, which GridStaffMouseMove treats as
        // not clickable, so the cursor goes back to the arrow.
        if (!GridStaff->MouseToCell(pos, c, r)) c = r = -1;
        GridStaffMouseMove(c, r);
    });
    for (QLineEdit* e : {EditStaffCode, EditStaffName, EditStaffPassword, EditPartName, EditStaffRemark, EditSearchVendor})
        e->installEventFilter(this);
    return page;
}

QWidget* TFormBasicSetup::BuildJobTypePage()
{
    auto* page = Named(new QWidget, QStringLiteral("TabSheetJobType"));
    EditJobType = NewEdit(page, QStringLiteral("EditJobType"));
    EditJobType->setMaxLength(100);
    BtnAddJobType = NewButton(page, QStringLiteral("BtnAddJobType"), QStringLiteral("Add"));
    BtnRemoveJobType = NewButton(page, QStringLiteral("BtnRemoveJobType"), QStringLiteral("Cancel"));
    GridJobType = NewGrid(page, QStringLiteral("GridJobType"));
    auto* row = new QHBoxLayout;
    row->addWidget(NewLabel(page, QStringLiteral("LblJobType"), QStringLiteral("Job type")));
    row->addWidget(EditJobType, 1);
    row->addWidget(BtnAddJobType);
    row->addWidget(BtnRemoveJobType);
    auto* lay = new QVBoxLayout(page);
    lay->addLayout(row);
    lay->addWidget(GridJobType, 1);
    connect(BtnAddJobType, &QPushButton::clicked, this, [this] { BtnAddClick(BtnAddJobType); });
    connect(BtnRemoveJobType, &QPushButton::clicked, this, [this] { BtnSubtractClick(BtnRemoveJobType); });
    return page;
}

QWidget* TFormBasicSetup::PageOfNumber(int number) const
{
    switch (number) {
    case PageLocation: return TabSheetLocation;
    case PageStaff: return TabSheetStaff;
    case PageJobType: return TabSheetJobType;
    default: return nullptr;
    }
}

// Compares page widgets instead of tab indexes, so the answer does not depend on the order of the
// tabs. The result is -1 when no known page is in front, and the callers that switch on it then do
// nothing.
int TFormBasicSetup::ActivePageNumber() const
{
    QWidget* w = PageControl->currentWidget();
    if (w == TabSheetLocation) return PageLocation;
    if (w == TabSheetStaff) return PageStaff;
    if (w == TabSheetJobType) return PageJobType;
    return -1;
}

// Limits the dialog to one page before it is shown. It returns false for an unknown page number,
// without a message, and for a missing right, with a warning. Job types need no right, users need
// the read right, and locations need their read right as well as the feature option.
bool TFormBasicSetup::PrepareBasicSetup(int WorkPage, int pWorkType)
{
    QWidget* page = PageOfNumber(WorkPage);
    if (!page) return false;
    // The page alone, when the user may see it at all.
    const bool allowed = WorkPage == PageJobType
                         || (WorkPage == PageStaff && My->beAuthorizeRead(4))
                         || (WorkPage == PageLocation && My->beAuthorizeRead(3)
                             && TMyRights::GetAuthorize(2, My->usesOption));
    if (!allowed) {
        TMessages::Show(My->curUserID + QStringLiteral(" : ") + Shared(TSharedMsg::NoAuthorize), TMsgKind::Warning, this);
        return false;
    }
    for (int i = 0; i < PageControl->count(); ++i) PageControl->setTabVisible(i, PageControl->widget(i) == page);
    PageControl->setCurrentWidget(page);
    setWindowTitle(PageControl->tabText(PageControl->indexOf(page)));
    // WorkType selects which job type list is read and saved, so it is taken over only for that
    // page and must be set before DrawGridJobType runs.
    if (WorkPage == PageJobType) WorkType = pWorkType;
    m_singlePage = true;
    return true;
}

// Returns 2 when the page cannot be opened, the same value that Close gives when ResultCode is
// empty. Otherwise the result is that of the dialog: 1 after Save/Close, or after Close with a
// ResultCode, and 0 when the dialog is rejected, for instance with Escape.
int TFormBasicSetup::ShowBasicSetup(int WorkPage, int pWorkType)
{
    if (!PrepareBasicSetup(WorkPage, pWorkType)) return 2;
    return exec();
}

void TFormBasicSetup::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show event comes from the window system, for example when a minimized window
    // is restored. Running FormShow then would reload the grid and drop the entries not yet saved.
    if (!event->spontaneous()) FormShow();
}

void TFormBasicSetup::closeEvent(QCloseEvent* event)
{
    DeleteiIndexNo.clear();
    DeleteSubiIndexNo.clear();
    QDialog::closeEvent(event);
}

// Prepares every showing in a fixed order: captions, tab visibility and button rights, combo
// boxes, a visible page in front, and last a single load. The rights are read anew each time, so a
// change of user takes effect at the next showing.
void TFormBasicSetup::FormShow()
{
    QString error;
    My->SetCommonLabelCaption(this, &error);
    const TLabelCaption labels = {{QStringLiteral("CODE"), LblLocationCode},
                                  {QStringLiteral("LOCATIONTYPE"), LblLocationType},
                                  {QStringLiteral("NAME"), LblLocationName},
                                  {QStringLiteral("REMARK"), LblLocationRemark}};
    My->SetDispFieldLabel(labels, {QStringLiteral("LOCATION")}, &error);
    My->SetDispFieldLabel({{QStringLiteral("CODE"), LblStaffCode},
                           {QStringLiteral("NAME"), LblStaffName},
                           {QStringLiteral("PASSWORD"), ChkPassword},
                           {QStringLiteral("REMARK"), LblStaffRemark},
                           {QStringLiteral("PARTNAME"), LblPartName},
                           {QStringLiteral("COMPNAME"), LblCompName}},
                          {QStringLiteral("STAFF")}, &error);
    PageControl->setTabText(PageControl->indexOf(TabSheetLocation),
                            My->GetDispFieldLabel(QStringLiteral("TABLENAME"), QStringLiteral("LOCATION")));
    PageControl->setTabText(PageControl->indexOf(TabSheetStaff),
                            My->GetDispFieldLabel(QStringLiteral("TABLENAME"), QStringLiteral("STAFF")));
    PageControl->setTabText(PageControl->indexOf(TabSheetJobType),
                            My->GetDispFieldLabel(QStringLiteral("TABLENAME"), QStringLiteral("FIELDITEMS")));
    if (m_singlePage) setWindowTitle(PageControl->tabText(PageControl->currentIndex()));
    // From here until the flag is reset, a change of the current tab does not reach
    // PageControlChange. The tab changes below would otherwise each load a grid before the combo
    // boxes and rights are ready.
    m_showing = true;

    // Locations need the feature and the right.
    const int locIndex = PageControl->indexOf(TabSheetLocation);
    // The present visibility is part of the condition, so this can hide a tab but never bring one
    // back. Tabs hidden by PrepareBasicSetup for a single page thus stay hidden.
    PageControl->setTabVisible(locIndex, PageControl->isTabVisible(locIndex) && TMyRights::GetAuthorize(2, My->usesOption)
                                             && My->beAuthorizeRead(3));
    const bool locWrite = My->beAuthorizeWrite(3, false);
    for (QPushButton* b : {BtnAddLocation, BtnRemoveLocation, BtnAddLocationStaff, BtnRemoveLocationStaff})
        b->setEnabled(locWrite);

    const int staffIndex = PageControl->indexOf(TabSheetStaff);
    PageControl->setTabVisible(staffIndex, PageControl->isTabVisible(staffIndex) && My->beAuthorizeRead(4));
    const bool staffWrite = My->beAuthorizeWrite(4, false);
    // The enabled state of this button also serves as the write right for the grid:
    // GridStaffCellClick and GridStaffMouseMove ask it before they treat a cell as clickable.
    BtnAddUser->setEnabled(staffWrite);
    BtnRemoveUser->setEnabled(staffWrite);
    // Passwords and statuses are the administrator's to set; a user changes
    // his own password through the password change.
    EditStaffPassword->setEnabled(My->isAdminUser);
    ChkPassword->setEnabled(My->isAdminUser);
    EditStaffStatus->setEnabled(My->isAdminUser);
    EditStaffStatus->clear();
    // The entries are added in the order of UserType, so their texts can be turned back into
    // numbers by StatusOfText. The list is cleared first because this runs at every showing.
    for (const QString& t : UserType) EditStaffStatus->addItem(t);
    EditStaffStatus->setCurrentIndex(0);
    if (ChkOurCompony->isChecked()) SetOwnCompany(true);

    const QString oldType = EditLocationType->currentText();
    EditLocationType->clear();
    EditLocationType->addItems(LocationTypeTexts(msgs[2]));
    TMyTables::Reselect(EditLocationType, oldType, 0);

    // The page in front may have been hidden just now.
    if (!PageControl->isTabVisible(PageControl->currentIndex())) {
        for (int i = 0; i < PageControl->count(); ++i)
            if (PageControl->isTabVisible(i)) {
                PageControl->setCurrentIndex(i);
                break;
            }
    }
    m_showing = false;
    DeleteiIndexNo.clear();
    DeleteSubiIndexNo.clear();
    DrawGrid();
}

void TFormBasicSetup::PageControlChange()
{
    // Removals recorded on the page left are not carried to another page's save.
    DeleteiIndexNo.clear();
    DeleteSubiIndexNo.clear();
    // The code belongs to the page just left. Kept, it could select an unrelated row with the same
    // code on the new page, and Close would report a result for it.
    ResultCode.clear();
    DrawGrid();
}

void TFormBasicSetup::DrawGrid()
{
    switch (ActivePageNumber()) {
    case PageLocation: DrawGridLocation(); break;
    case PageStaff: DrawGridStaff(); break;
    case PageJobType: DrawGridJobType(); break;
    default: break;
    }
}

// Saves the page in front and no other. A failed save shows a message only when it came with an
// error text; the return value tells BtnSaveCloseClick to keep the dialog open with the entries in
// place.
bool TFormBasicSetup::SaveData()
{
    QString error;
    bool ok = false;
    switch (ActivePageNumber()) {
    case PageLocation: ok = SaveLocationData(&error); break;
    case PageStaff: ok = SaveStaffData(&error); break;
    case PageJobType: ok = SaveFieldItems(&error); break;
    default: return false;
    }
    if (!ok && !error.isEmpty()) TMessages::ShowError(QStringLiteral("EDatabaseError"), error, this);
    return ok;
}

void TFormBasicSetup::ShowLoadError(const QString& className, const QString& message)
{
    TMessages::ShowError(className, message, this);
}

// Runs the query and fills both the grid and its column titles. If the connection or the query
// fails, it returns false before fields and grid are touched. The titles must exist before the
// data is applied, because Col, Cell and SetCell find their columns through them.
bool TFormBasicSetup::LoadGrid(TStringGrid* grid, TMyGridTitles& fields, const QString& sql, const TParams& params,
                               const QStringList& tables, const QStringList& hidden, const QStringList& keys)
{
    QString error;
    TDatabase* db = TMyTables::MainDb(&error);
    if (!db) {
        ShowLoadError(QStringLiteral("EDatabaseError"), error);
        return false;
    }
    QSqlQuery q = db->NewQuery();
    if (!db->Exec(q, sql, params, &error)) {
        ShowLoadError(QStringLiteral("EDatabaseError"), error);
        return false;
    }
    // One title per result column, all reset, so nothing of the previous query remains. This
    // matters for GridFields, which the location, user and job type grids use in turn.
    fields.assign(size_t(q.record().count()), TMyGridTitle());
    grid->SetRowCount(grid->FixedRows() + 1);
    My->GridFieldsInit(grid, fields);
    My->DrawGridNewTitle(this, grid, q, fields, tables, hidden, keys, &error);
    My->ApplyGridData(grid, fields, q, true, false);
    // The error text is checked after the rows are filled in, so a problem with the titles can be
    // reported although the grid already shows data.
    if (!error.isEmpty()) {
        ShowLoadError(QStringLiteral("EDatabaseError"), error);
        return false;
    }
    return true;
}

int TFormBasicSetup::Col(const TMyGridTitles& fields, const char* name) const
{
    return TMyGridConf::GetCol(fields, QString::fromLatin1(name));
}

// Returns an empty text for an unknown column or a row outside the grid, so callers may pass a row
// such as -1 without a check. The header row is inside the range and returns its caption, which is
// why loops start at FixedRows.
QString TFormBasicSetup::Cell(TStringGrid* grid, const TMyGridTitles& fields, const char* name, int row) const
{
    const int c = Col(fields, name);
    if (c < 0 || row < 0 || row >= grid->RowCount()) return QString();
    return grid->Cells(c, row);
}

// Ignores an unknown column or row silently. A query may thus leave out a column without breaking
// the code that writes to it.
void TFormBasicSetup::SetCell(TStringGrid* grid, const TMyGridTitles& fields, const char* name, int row,
                              const QString& text)
{
    const int c = Col(fields, name);
    if (c >= 0 && row >= 0 && row < grid->RowCount()) grid->SetCells(c, row, text);
}

int TFormBasicSetup::DataRowCount(TStringGrid* grid) const
{
    return TMyGrid::GridHasRowData(grid);
}

// Finds the row whose key equals the text exactly, including case, or provides a blank one at the
// end, and makes it current. With three data rows RowCount is 4, so it grows to 5 and row 4 is
// returned. Without data RowCount stays 2 and the blank row 1 is used. A negative keyCol matches
// nothing and so leads to a new row.
int TFormBasicSetup::LocateOrAppend(TStringGrid* grid, int keyCol, const QString& key)
{
    for (int r = grid->FixedRows(); r < grid->RowCount(); ++r) {
        if (keyCol >= 0 && grid->Cells(keyCol, r) == key) {
            // Keeps the current column but never goes left of the first scrollable one, which
            // matters in the user grid with its fixed columns. The move can raise SelectCell, so
            // callers set isDrawingState beforehand.
            grid->SetCurrent(std::max(grid->FixedCols(), grid->Col()), r);
            return r;
        }
    }
    if (DataRowCount(grid) > 0) grid->SetRowCount(grid->RowCount() + 1);
    const int last = grid->RowCount() - 1;
    grid->ClearRow(last);
    grid->SetCurrent(std::max(grid->FixedCols(), grid->Col()), last);
    return last;
}

// ---------------------------------------------------------------- locations

void TFormBasicSetup::DrawGridLocation()
{
    // Blocks GridLocationSelect during the load. Since the handler does not run for the row
    // selected at the end, the staff list is loaded explicitly after the flag is reset.
    isDrawingState = true;
    TStringGrid::TWaitCursor wait;
    m_locationType.clear();
    const bool ok = LoadGrid(GridLocation, GridFields,
                             LocationListSql(),
                             {}, {QStringLiteral("LOCATION")}, {}, {QStringLiteral("CODE")});
    if (ok) {
        const QStringList types = LocationTypeTexts(msgs[2]);
        for (int r = GridLocation->FixedRows(); r < GridLocation->RowCount(); ++r) {
            const QString code = Cell(GridLocation, GridFields, "CODE", r);
            if (code.isEmpty()) continue;
            const int type = Cell(GridLocation, GridFields, "LOCATIONTYPE", r).toInt();
            // The number is remembered before the cell is overwritten with its text. A stored type
            // 7, for example, has no text and shows an empty cell, yet SaveLocationData can still
            // write 7 back from this map.
            m_locationType.insert(code, type);
            SetCell(GridLocation, GridFields, "LOCATIONTYPE", r, type >= 0 && type < types.size() ? types.at(type) : QString());
        }
    }
    int row = GridLocation->FixedRows();
    // After a save this brings back the row the user was on. If the code is no longer in the list,
    // the first data row stays selected.
    if (!ResultCode.isEmpty()) {
        const int c = Col(GridFields, "CODE");
        for (int r = GridLocation->FixedRows(); r < GridLocation->RowCount(); ++r)
            if (GridLocation->Cells(c, r) == ResultCode) row = r;
    }
    if (row < GridLocation->RowCount()) GridLocation->SetCurrent(0, row);
    isDrawingState = false;
    DrawGridLocationStaff(GridLocation->Row());
}

// Loads the staff of the location in the given row and remembers that row in m_staffOfRow, which
// adding and saving use to know the owner of the list. Recorded staff removals are cleared because
// they refer to the previous list; staff changes must therefore be saved before another location
// is selected.
void TFormBasicSetup::DrawGridLocationStaff(int ARow)
{
    const bool wasDrawing = isDrawingState;
    isDrawingState = true;
    m_staffOfRow = ARow;
    DeleteSubiIndexNo.clear();
    const QString code = Cell(GridLocation, GridFields, "CODE", ARow);
    LoadGrid(GridLocationStaff, GridSubFields,
             LocationStaffSql(),
             {{QStringLiteral(":CODE"), TMyTables::TextParam(code)}}, {QStringLiteral("LOCATION"), QStringLiteral("STAFF")},
             {QStringLiteral("IINDEX")}, {QStringLiteral("IINDEX")});
    // Restores the earlier value instead of false, since the method is called both from a
    // selection by the user and from code that may itself be drawing.
    isDrawingState = wasDrawing;
}

// Catches up on a change of row that the select handler skipped because isDrawingState was set.
// When the row is the one already shown, nothing is reloaded and unsaved staff entries stay.
void TFormBasicSetup::SelectedLocationChanged()
{
    if (GridLocation->Row() != m_staffOfRow) DrawGridLocationStaff(GridLocation->Row());
}

// Copies the row into the edits and loads its staff. It works with the row passed in rather than
// the grid's current one. ResultCode is set here too, so after selecting a location with a code,
// Close returns 1 even if nothing was changed.
void TFormBasicSetup::GridLocationSelect(int ARow)
{
    if (ARow < GridLocation->FixedRows() || ARow >= GridLocation->RowCount()) return;
    const QString code = Cell(GridLocation, GridFields, "CODE", ARow);
    EditLocationCode->setText(code);
    const int type = EditLocationType->findText(Cell(GridLocation, GridFields, "LOCATIONTYPE", ARow));
    if (type >= 0) EditLocationType->setCurrentIndex(type);
    EditLocationName->setText(Cell(GridLocation, GridFields, "NAME", ARow));
    EditLocationRemark->setText(Cell(GridLocation, GridFields, "REMARK", ARow));
    ResultCode = code;
    if (ARow != m_staffOfRow) DrawGridLocationStaff(ARow);
}

// Adds a location or changes the one with the same code; the code decides which. The change stays
// in the grid until the page is saved. Clearing the code afterwards while keeping the other edits
// lets the user enter a series of similar locations.
void TFormBasicSetup::AddLocation()
{
    const QString code = EditLocationCode->text().trimmed();
    if (code.isEmpty()) {
        TMessages::Show(Shared(TSharedMsg::InRequiredItem), TMsgKind::Warning, this);
        EditLocationCode->setFocus();
        return;
    }
    const int row = LocateOrAppend(GridLocation, Col(GridFields, "CODE"), code);
    SetCell(GridLocation, GridFields, "CODE", row, code);
    SetCell(GridLocation, GridFields, "LOCATIONTYPE", row, EditLocationType->currentText());
    SetCell(GridLocation, GridFields, "NAME", row, EditLocationName->text());
    SetCell(GridLocation, GridFields, "REMARK", row, EditLocationRemark->text());
    m_locationType.insert(code, EditLocationType->currentIndex());
    EditLocationCode->clear();
    EditLocationCode->setFocus();
}

void TFormBasicSetup::RemoveLocation()
{
    const int row = GridLocation->Row();
    const QString code = Cell(GridLocation, GridFields, "CODE", row);
    // The default location is refused before anything is recorded, so its code never gets into the
    // removal list from here.
    if (code.trimmed() == kDefaultLocation) {
        TMessages::Show(Shared(TSharedMsg::notDeleteable), TMsgKind::Warning, this);
        return;
    }
    if (row < GridLocation->FixedRows()) return;
    if (!code.isEmpty()) DeleteiIndexNo << code;
    TMyGrid::GridDeleteRow(GridLocation, row);
}

// Keeps the chosen code in the label and puts the name in the edit. If the search returns no code,
// the label becomes empty, and AddLocationStaff then refuses the entry although the edit may still
// hold a text.
void TFormBasicSetup::BtnSearchStaffClick()
{
    TFormGetCode dialog(this);
    const QString code = dialog.GetCode1(6, EditLocationStaff);
    LblLocationStaffCode->setText(code);
    if (!code.isEmpty())
        EditLocationStaff->setText(My->GetFieldValue(code, QStringLiteral("STAFF"), QStringLiteral("CODE"),
                                                     QStringLiteral("NAME"), false));
}

void TFormBasicSetup::AddLocationStaff()
{
    const QString code = LblLocationStaffCode->text().trimmed();
    if (EditLocationStaff->text().trimmed().isEmpty()) return;
    // A staff row needs its user and the location it belongs to.
    if (code.isEmpty() || Cell(GridLocation, GridFields, "CODE", m_staffOfRow).trimmed().isEmpty()) {
        TMessages::Show(Shared(TSharedMsg::InRequiredItem), TMsgKind::Warning, this);
        EditLocationStaff->setFocus();
        return;
    }
    const int row = LocateOrAppend(GridLocationStaff, Col(GridSubFields, "STAFFCODE"), code);
    // A key of -1 marks a row that has no database key yet. A staff member already in the list
    // keeps his key, so the save can tell a change from a new entry.
    if (Cell(GridLocationStaff, GridSubFields, "IINDEX", row).trimmed().isEmpty())
        SetCell(GridLocationStaff, GridSubFields, "IINDEX", row, QStringLiteral("-1"));
    SetCell(GridLocationStaff, GridSubFields, "STAFFCODE", row, code);
    SetCell(GridLocationStaff, GridSubFields, "STAFFNAME", row, EditLocationStaff->text());
    SetCell(GridLocationStaff, GridSubFields, "REMARK", row, QString(""));
}

void TFormBasicSetup::RemoveLocationStaff()
{
    const int row = GridLocationStaff->Row();
    if (row < GridLocationStaff->FixedRows()) return;
    const QString key = Cell(GridLocationStaff, GridSubFields, "IINDEX", row).trimmed();
    if (!key.isEmpty()) DeleteSubiIndexNo << key;
    TMyGrid::GridDeleteRow(GridLocationStaff, row);
}

// Collects the location rows, the staff rows of the one location shown and both removal lists, and
// hands them to the free function in one call. On failure it returns before the lists are cleared,
// so the user can correct the entry and save again.
bool TFormBasicSetup::SaveLocationData(QString* error)
{
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    TLocationSave save;
    save.removedCodes = DeleteiIndexNo;
    for (const QString& k : DeleteSubiIndexNo) {
        bool ok = false;
        const int key = k.toInt(&ok);
        // A key that cannot be read as a number is passed as -1, the same value that stands for a
        // row without a database key.
        save.removedStaff << (ok ? key : -1);
    }
    const QStringList types = LocationTypeTexts(msgs[2]);
    for (int r = GridLocation->FixedRows(); r < GridLocation->RowCount(); ++r) {
        TLocationRec rec;
        rec.code = Cell(GridLocation, GridFields, "CODE", r).trimmed();
        if (rec.code.isEmpty()) continue;
        rec.type = types.indexOf(Cell(GridLocation, GridFields, "LOCATIONTYPE", r));
        // A type the list has no text for stays as stored.
        if (rec.type < 0) rec.type = m_locationType.value(rec.code, 0);
        rec.name = Cell(GridLocation, GridFields, "NAME", r);
        rec.remark = Cell(GridLocation, GridFields, "REMARK", r);
        save.locations.push_back(rec);
    }
    save.staffLocation = Cell(GridLocation, GridFields, "CODE", m_staffOfRow).trimmed();
    // Remembers which grid row each record came from, since rows without a staff code are skipped.
    // If rows 1 and 3 are filled and row 2 is blank, it holds 1 and 3, and the second returned key
    // goes to row 3 rather than row 2.
    std::vector<int> staffRows;
    for (int r = GridLocationStaff->FixedRows(); r < GridLocationStaff->RowCount(); ++r) {
        TLocationStaffRec s;
        s.staffCode = Cell(GridLocationStaff, GridSubFields, "STAFFCODE", r).trimmed();
        if (s.staffCode.isEmpty()) continue;
        bool ok = false;
        s.iindex = Cell(GridLocationStaff, GridSubFields, "IINDEX", r).toInt(&ok);
        // A failed conversion leaves 0, which would look like a real key, so it is replaced by the
        // mark for a new row.
        if (!ok) s.iindex = -1;
        s.remark = Cell(GridLocationStaff, GridSubFields, "REMARK", r);
        save.staff.push_back(s);
        staffRows.push_back(r);
    }
    TLocationSaveResult result;
    // The leading :: is needed. Without it the name would mean this member function, whose
    // parameters do not match.
    if (!::SaveLocationData(*db, save, &result, error)) return false;
    // Writing the new keys into the cells turns added rows into stored ones, so another save
    // changes them instead of adding them again. The second bound covers a result with fewer keys
    // than rows.
    for (size_t i = 0; i < staffRows.size() && i < result.staffKeys.size(); ++i)
        SetCell(GridLocationStaff, GridSubFields, "IINDEX", staffRows[i], QString::number(result.staffKeys[i]));
    DeleteiIndexNo.clear();
    DeleteSubiIndexNo.clear();
    ResultCode = save.staffLocation;
    return true;
}

// ---------------------------------------------------------------- users

bool TFormBasicSetup::MayChangeUsers(bool showMessage) const
{
    // An administrator passes silently, anyone else is refused. showMessage decides whether he is
    // told; the const_cast is there because a const method needs a non-const parent for the
    // message box.
    if (My->isAdminUser) return true;
    if (showMessage)
        TMessages::Show(My->curUserID + QStringLiteral(" : ") + Shared(TSharedMsg::NoAuthorize), TMsgKind::Warning,
                        const_cast<TFormBasicSetup*>(this));
    return false;
}

void TFormBasicSetup::DrawGridStaff()
{
    // Loads the users and rebuilds m_staff, which holds per code what the grid cannot: the numeric
    // status, whether the user is new or changed, and a new password digest. Reloading therefore
    // drops entries that were not saved.
    isDrawingState = true;
    TStringGrid::TWaitCursor wait;
    m_staff.clear();
    // The stored password digest never enters the grid: it is neither shown,
    // printed, exported nor copied.
    const bool ok = LoadGrid(
        GridStaff, GridFields,
        StaffListSql(),
        {}, {QStringLiteral("STAFF"), QStringLiteral("CUSTOMER")}, {QStringLiteral("PASSWORD"), QStringLiteral("CUSTOMERCODE")},
        {QStringLiteral("NAME"), QStringLiteral("PASSWORD"), QStringLiteral("CUSTOMERCODE")});
    // Keeps the first two columns in place when scrolling sideways, but leaves at least one column
    // scrollable: with two columns in all, min(2, 1) fixes just one.
    GridStaff->SetFixedCols(std::min(2, GridStaff->ColCount() - 1));
    if (ok) {
        for (int r = GridStaff->FixedRows(); r < GridStaff->RowCount(); ++r) {
            const QString code = Cell(GridStaff, GridFields, "STAFFCODE", r);
            if (code.isEmpty()) continue;
            TStaffState st;
            // The number must be taken before the STATUS cell is overwritten with its text a few
            // lines below. Later code uses the number in m_staff and does not read it back from
            // the cell.
            st.status = Cell(GridStaff, GridFields, "STATUS", r).toInt();
            m_staff.insert(code, st);
            // User 0 counts as registered whatever is stored for him, in line with
            // GridStaffCellClick, which does not let his mark be toggled.
            const bool reg = Cell(GridStaff, GridFields, "REGUSER", r).toInt() == 1 || code == QLatin1String("0");
            SetCell(GridStaff, GridFields, "REGUSER", r, reg ? kCheck : QString());
            SetCell(GridStaff, GridFields, "PERMISSION", r, Shared(TSharedMsg::Permission));
            SetCell(GridStaff, GridFields, "MARKPW", r, kMarkPW);
            SetCell(GridStaff, GridFields, "STATUS", r, TextOfStatus(st.status));
        }
    }
    int row = GridStaff->FixedRows();
    if (!ResultCode.isEmpty())
        for (int r = GridStaff->FixedRows(); r < GridStaff->RowCount(); ++r)
            if (Cell(GridStaff, GridFields, "STAFFCODE", r) == ResultCode) row = r;
    if (row < GridStaff->RowCount()) GridStaff->SetCurrent(GridStaff->FixedCols(), row);
    isDrawingState = false;
}

// Customer 0 stands for the own company. Choosing it fills in the code and the name read from the
// CUSTOMER table and locks the search; leaving it empties both, so a vendor has to be looked up.
void TFormBasicSetup::SetOwnCompany(bool own)
{
    if (own) {
        EditSearchVendor->setText(QStringLiteral("0"));
        EditVendor->setText(
            My->GetFieldValue(QStringLiteral("0"), QStringLiteral("CUSTOMER"), QStringLiteral("CODE"), QStringLiteral("NAME"), false));
    } else {
        EditSearchVendor->clear();
        EditVendor->clear();
    }
    EditSearchVendor->setEnabled(!own);
    BtnSearchVendor->setEnabled(!own);
}

// Copies the row into the edits, the counterpart of AddUser. The status comes from m_staff rather
// than from the cell, and ResultCode takes the code, so Close then returns 1 for a row that has
// one.
void TFormBasicSetup::GridStaffSelect(int ARow)
{
    if (ARow < GridStaff->FixedRows() || ARow >= GridStaff->RowCount()) return;
    const QString code = Cell(GridStaff, GridFields, "STAFFCODE", ARow);
    EditStaffCode->setText(code);
    EditStaffName->setText(Cell(GridStaff, GridFields, "STAFFNAME", ARow));
    EditPartName->setText(Cell(GridStaff, GridFields, "PARTNAME", ARow));
    EditStaffRemark->setText(Cell(GridStaff, GridFields, "REMARK", ARow));
    // A status the list has no text for shows no entry and stays as stored.
    EditStaffStatus->setCurrentIndex(EditStaffStatus->findText(TextOfStatus(m_staff.value(code).status)));
    if (TextOfStatus(m_staff.value(code).status).isEmpty()) EditStaffStatus->setCurrentIndex(-1);
    // The password edit is left empty on purpose: AddUser takes an empty password as no change, so
    // editing a name or remark leaves the stored password alone.
    EditStaffPassword->clear();
    const QString company = Cell(GridStaff, GridFields, "CUSTOMERCODE", ARow).trimmed();
    EditSearchVendor->setText(company);
    EditVendor->setText(Cell(GridStaff, GridFields, "COMPNAME", ARow));
    // A user without a company code is treated like one of company 0, so the search stays locked
    // for him as well.
    const bool own = company.isEmpty() || company == QLatin1String("0");
    ChkOurCompony->setChecked(own);
    EditSearchVendor->setEnabled(!own);
    BtnSearchVendor->setEnabled(!own);
    ResultCode = code;
}

// Serves two check boxes. A checked password box means the typed text is hidden, not that a
// password is set; the other box switches between the own company and a vendor.
void TFormBasicSetup::ChkPasswordClick(QCheckBox* sender)
{
    if (sender == ChkPassword) {
        EditStaffPassword->setEchoMode(ChkPassword->isChecked() ? QLineEdit::Password : QLineEdit::Normal);
    } else if (sender == ChkOurCompony) {
        SetOwnCompany(ChkOurCompony->isChecked());
    }
}

void TFormBasicSetup::BtnSearchVendorClick()
{
    TFormGetCode dialog(this);
    const QString code = dialog.GetCode1(1, EditSearchVendor);
    EditSearchVendor->setText(code);
    if (!code.isEmpty()) {
        EditVendor->setText(
            My->GetFieldValue(code, QStringLiteral("CUSTOMER"), QStringLiteral("CODE"), QStringLiteral("NAME"), false));
        // Once a company is found the focus goes to the remark, where Enter adds the user, so the
        // entry can be finished from the keyboard.
        EditStaffRemark->setFocus();
    } else {
        EditSearchVendor->setFocus();
    }
}

// Adds a user or changes the one with the same code. All checks come before the first change, so a
// refusal leaves grid, m_staff and edits as they were. The result stays in memory, marked dirty,
// until SaveStaffData writes it.
void TFormBasicSetup::AddUser()
{
    const QString code = EditStaffCode->text().trimmed();
    if (code.isEmpty()) {
        TMessages::Show(Shared(TSharedMsg::InRequiredItem), TMsgKind::Warning, this);
        EditStaffCode->setFocus();
        return;
    }
    const QString name = EditStaffName->text().trimmed();
    const int codeCol = Col(GridFields, "STAFFCODE");
    const int nameCol = Col(GridFields, "STAFFNAME");
    int existing = -1;
    // The loop does not stop at the user's own row but goes on, because a later row may already
    // use the name. With code 7 and the name Kim, a different row with the name Kim or the code
    // Kim stops the entry. An empty name is not compared.
    for (int r = GridStaff->FixedRows(); r < GridStaff->RowCount(); ++r) {
        const QString other = GridStaff->Cells(codeCol, r);
        if (other == code) {
            existing = r;
            continue;
        }
        if (other.isEmpty() || name.isEmpty()) continue;
        // The login takes a user's name or code: neither may name another user.
        if (GridStaff->Cells(nameCol, r).trimmed() == name || other.trimmed() == name) {
            TMessages::Show(msgs[1], TMsgKind::Warning, this);
            return;
        }
    }
    const QString typed = EditStaffPassword->text();
    const bool newPassword = !typed.isEmpty() && typed != kMarkPW;
    // True for a user known from the database, even when his row was removed from the grid and not
    // saved yet, because RemoveUser leaves his entry in m_staff.
    const bool stored = m_staff.contains(code) && !m_staff.value(code).isNew;
    // Creating users and setting passwords are the administrator's.
    if ((existing < 0 && !stored) || newPassword) {
        if (!MayChangeUsers(true)) return;
    }
    isDrawingState = true;
    const int row = LocateOrAppend(GridStaff, codeCol, code);
    // An unknown code gives a default state. For a known one the flags set earlier are kept, so a
    // password entered before the save is not lost when the same user is added again with another
    // remark.
    TStaffState st = m_staff.value(code);
    if (existing < 0) {
        if (!stored) st.isNew = true;
        // Removed and added again before the save: the stored row is kept and changed.
        DeleteiIndexNo.removeAll(code);
    }
    if (newPassword) {
        st.passwordChanged = true;
        // From here on the digest stands for the new password until the save; the typed text is
        // cleared from the edit at the end.
        st.passwordDigest = TMy::MD5String(typed);
    }
    // An administrator's choice is taken when an entry is selected. With no entry selected, a user
    // being created becomes ordinary staff, while an existing one keeps his stored number,
    // including a number that has no text.
    if (My->isAdminUser && EditStaffStatus->currentIndex() >= 0)
        st.status = StatusOfText(EditStaffStatus->currentText());
    else if (st.isNew && existing < 0)
        st.status = User_Staff;
    st.dirty = true;
    m_staff.insert(code, st);
    SetCell(GridStaff, GridFields, "STAFFCODE", row, code);
    SetCell(GridStaff, GridFields, "STAFFNAME", row, EditStaffName->text());
    SetCell(GridStaff, GridFields, "MARKPW", row, kMarkPW);
    SetCell(GridStaff, GridFields, "PERMISSION", row, Shared(TSharedMsg::Permission));
    SetCell(GridStaff, GridFields, "CUSTOMERCODE", row, EditSearchVendor->text().trimmed());
    SetCell(GridStaff, GridFields, "COMPNAME", row, EditVendor->text());
    SetCell(GridStaff, GridFields, "PARTNAME", row, EditPartName->text());
    SetCell(GridStaff, GridFields, "STATUS", row, TextOfStatus(st.status));
    SetCell(GridStaff, GridFields, "REMARK", row, EditStaffRemark->text());
    if (code == QLatin1String("0")) SetCell(GridStaff, GridFields, "REGUSER", row, kCheck);
    isDrawingState = false;
    EditStaffPassword->clear();
    EditStaffCode->clear();
    EditStaffCode->setFocus();
}

// A user who was never saved is simply forgotten, as the database has no row to delete. A stored
// one is recorded for deletion and stays in m_staff, which lets AddUser recognize him if he is
// added again. User 0 cannot be removed.
void TFormBasicSetup::RemoveUser()
{
    const int row = GridStaff->Row();
    if (row < GridStaff->FixedRows()) return;
    const QString code = Cell(GridStaff, GridFields, "STAFFCODE", row);
    if (code.trimmed() == QLatin1String("0")) {
        TMessages::Show(Shared(TSharedMsg::notDeleteable), TMsgKind::Warning, this);
        return;
    }
    if (!code.isEmpty()) {
        if (m_staff.value(code).isNew) m_staff.remove(code);
        else DeleteiIndexNo << code;
    }
    TMyGrid::GridDeleteRow(GridStaff, row);
}

// Handles a click on the two active columns. REGUSER toggles the mark in the grid and is written
// with the next save, whereas PERMISSION opens the rights editor at once. Both need the write
// right, seen from the Add button, and an administrator.
void TFormBasicSetup::GridStaffCellClick(int ACol, int ARow)
{
    if (!BtnAddUser->isEnabled() || ARow < GridStaff->FixedRows() || ARow >= GridStaff->RowCount()) return;
    const QString code = Cell(GridStaff, GridFields, "STAFFCODE", ARow);
    if (code.isEmpty()) return;
    if (ACol == Col(GridFields, "REGUSER")) {
        if (code == QLatin1String("0")) return;
        // Who may log in is the administrator's to decide.
        if (!MayChangeUsers(true)) return;
        const QString now = Cell(GridStaff, GridFields, "REGUSER", ARow) == kCheck ? QString() : kCheck;
        SetCell(GridStaff, GridFields, "REGUSER", ARow, now);
        // Without this flag SaveStaffData would skip the row and the toggled mark would be lost at
        // the next load.
        m_staff[code].dirty = true;
    } else if (ACol == Col(GridFields, "PERMISSION")
               && Cell(GridStaff, GridFields, "PERMISSION", ARow) == Shared(TSharedMsg::Permission)) {
        if (!MayChangeUsers(true)) return;
        // The rights editor works on the stored row.
        if (m_staff.value(code).isNew) {
            TMessages::Show(Shared(TSharedMsg::NeedSave), TMsgKind::Information, this);
            return;
        }
        if (RightsEditor()) {
            RightsEditor()(code, this);
        } else {
            TFormAuthority editor(this);
            editor.SettinStaffAuthority(code);
        }
    }
}

// Shows the hand over cells that react to a click, using the same button check and columns as
// GridStaffCellClick, so the two methods should be changed together.
void TFormBasicSetup::GridStaffMouseMove(int ACol, int ARow)
{
    bool hand = false;
    if (BtnAddUser->isEnabled() && ARow >= GridStaff->FixedRows() && ARow < GridStaff->RowCount()) {
        hand = ACol == Col(GridFields, "REGUSER")
               || (ACol == Col(GridFields, "PERMISSION")
                   && Cell(GridStaff, GridFields, "PERMISSION", ARow) == Shared(TSharedMsg::Permission));
    }
    GridStaff->viewport()->setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// Sends only users marked dirty, plus the recorded removals. The text fields come from the grid,
// while status and password come from m_staff. On failure all flags stay set, so a second attempt
// sends the same changes.
bool TFormBasicSetup::SaveStaffData(QString* error)
{
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    std::vector<TStaffRec> rows;
    for (int r = GridStaff->FixedRows(); r < GridStaff->RowCount(); ++r) {
        const QString code = Cell(GridStaff, GridFields, "STAFFCODE", r).trimmed();
        if (code.isEmpty() || !m_staff.value(code).dirty) continue;
        const TStaffState st = m_staff.value(code);
        TStaffRec rec;
        rec.code = code;
        rec.name = Cell(GridStaff, GridFields, "STAFFNAME", r);
        rec.partName = Cell(GridStaff, GridFields, "PARTNAME", r);
        rec.customerCode = Cell(GridStaff, GridFields, "CUSTOMERCODE", r);
        rec.remark = Cell(GridStaff, GridFields, "REMARK", r);
        rec.status = st.status;
        rec.regUser = Cell(GridStaff, GridFields, "REGUSER", r) == kCheck;
        rec.isNew = st.isNew;
        rec.passwordChanged = st.passwordChanged;
        rec.passwordDigest = st.passwordDigest;
        rows.push_back(rec);
    }
    // Tells the save function who is acting, so that it can judge the changes by the user as well
    // as by the data. Without DM the user code is empty.
    TStaffActor actor;
    actor.isAdmin = My->isAdminUser;
    actor.userCode = DM ? DM->curUserCode : QString();
    if (!::SaveStaffData(*db, DeleteiIndexNo, rows, actor, error)) return false;
    DeleteiIndexNo.clear();
    // The saved users now count as stored and unchanged. Clearing isNew also opens the rights
    // editor for them, which refuses users that still need saving.
    for (auto it = m_staff.begin(); it != m_staff.end(); ++it) {
        it->dirty = false;
        it->isNew = false;
        it->passwordChanged = false;
        it->passwordDigest.clear();
    }
    ResultCode = Cell(GridStaff, GridFields, "STAFFCODE", GridStaff->Row());
    return true;
}

// ---------------------------------------------------------------- job types

void TFormBasicSetup::DrawGridJobType()
{
    // Reads the list chosen by WorkType. The key column IINDEX is hidden from the user but stays
    // readable through GridFields, because removing and saving depend on it.
    isDrawingState = true;
    LoadGrid(GridJobType, GridFields,
             JobTypeListSql(),
             {{QStringLiteral(":KIND"), WorkType}}, {QStringLiteral("FIELDITEMS")}, {QStringLiteral("IINDEX")},
             {QStringLiteral("IINDEX")});
    isDrawingState = false;
}

// The name is the key for finding the row, so a name already in the list gives no second row.
// Changing the spelling of an entry therefore means removing the old one and adding the new one.
void TFormBasicSetup::AddJobType()
{
    const QString name = EditJobType->text().trimmed();
    if (name.isEmpty()) {
        TMessages::Show(Shared(TSharedMsg::InRequiredItem), TMsgKind::Warning, this);
        EditJobType->setFocus();
        return;
    }
    const int row = LocateOrAppend(GridJobType, Col(GridFields, "TYPENAME"), name);
    // A new row gets the key -1; a row found by its name keeps the key it was loaded with.
    if (Cell(GridJobType, GridFields, "IINDEX", row).trimmed().isEmpty())
        SetCell(GridJobType, GridFields, "IINDEX", row, QStringLiteral("-1"));
    SetCell(GridJobType, GridFields, "TYPENAME", row, name);
    EditJobType->clear();
    EditJobType->setFocus();
}

void TFormBasicSetup::RemoveJobType()
{
    const int row = GridJobType->Row();
    if (row < GridJobType->FixedRows()) return;
    const QString key = Cell(GridJobType, GridFields, "IINDEX", row).trimmed();
    if (!key.isEmpty()) DeleteiIndexNo << key;
    TMyGrid::GridDeleteRow(GridJobType, row);
}

// Works like the staff part of SaveLocationData: rows without a name are skipped, and the keys
// returned are written back to the grid rows they belong to. Here a removal key that is not a
// number is left out altogether.
bool TFormBasicSetup::SaveFieldItems(QString* error)
{
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    QList<int> removed;
    for (const QString& k : DeleteiIndexNo) {
        bool ok = false;
        const int key = k.toInt(&ok);
        if (ok) removed << key;
    }
    std::vector<TJobTypeRec> rows;
    std::vector<int> gridRows;
    for (int r = GridJobType->FixedRows(); r < GridJobType->RowCount(); ++r) {
        TJobTypeRec rec;
        rec.typeName = Cell(GridJobType, GridFields, "TYPENAME", r).trimmed();
        if (rec.typeName.isEmpty()) continue;
        bool ok = false;
        rec.iindex = Cell(GridJobType, GridFields, "IINDEX", r).toInt(&ok);
        if (!ok) rec.iindex = -1;
        rows.push_back(rec);
        gridRows.push_back(r);
    }
    std::vector<int> keys;
    if (!::SaveFieldItems(*db, WorkType, removed, rows, &keys, error)) return false;
    for (size_t i = 0; i < gridRows.size() && i < keys.size(); ++i)
        SetCell(GridJobType, GridFields, "IINDEX", gridRows[i], QString::number(keys[i]));
    DeleteiIndexNo.clear();
    // The last name in the list becomes the result, which also makes a later Close return 1. With
    // an empty list the earlier value stays.
    if (!rows.empty()) ResultCode = rows.back().typeName;
    return true;
}

// ---------------------------------------------------------------- buttons

void TFormBasicSetup::BtnAddClick(QPushButton* sender)
{
    // The enabled state is checked here because eventFilter calls this directly when Enter is
    // pressed in an edit. A disabled button blocks the mouse by itself, but not that path, and a
    // user without the write right could otherwise add rows.
    if (!sender || !sender->isEnabled()) return;
    isDrawingState = true;
    if (sender == BtnAddLocation) AddLocation();
    else if (sender == BtnAddLocationStaff) AddLocationStaff();
    else if (sender == BtnAddUser) AddUser();
    else if (sender == BtnAddJobType) AddJobType();
    isDrawingState = false;
    // Adding may have moved the selection to another location while the select handler was
    // blocked. The staff list follows now, after the flag is reset.
    if (sender == BtnAddLocation) SelectedLocationChanged();
}

void TFormBasicSetup::BtnSubtractClick(QPushButton* sender)
{
    if (!sender || !sender->isEnabled()) return;
    isDrawingState = true;
    if (sender == BtnRemoveLocation) RemoveLocation();
    else if (sender == BtnRemoveLocationStaff) RemoveLocationStaff();
    else if (sender == BtnRemoveUser) RemoveUser();
    else if (sender == BtnRemoveJobType) RemoveJobType();
    isDrawingState = false;
    if (sender == BtnRemoveLocation) {
        // No grid row has the number -2, so the comparison in SelectedLocationChanged must fail
        // and the staff list is reloaded. This is needed because the row number may stay the same:
        // when row 3 is deleted, the former row 4 moves up and becomes row 3.
        m_staffOfRow = -2;
        SelectedLocationChanged();
    }
}

// Clears the fields that differ from record to record. Department, company and status, or the
// location type, stay as they are, so similar records can be entered one after another.
void TFormBasicSetup::BtnNewLocationClick(QPushButton* sender)
{
    if (sender == BtnNewStaff) {
        EditStaffCode->clear();
        EditStaffName->clear();
        EditStaffPassword->clear();
        EditStaffRemark->clear();
        EditStaffCode->setFocus();
        return;
    }
    EditLocationCode->clear();
    EditLocationName->clear();
    EditLocationRemark->clear();
    EditLocationCode->setFocus();
}

// Close ends the dialog without saving, with 1 if ResultCode is set and 2 if not. The two save
// buttons stop at a failed save and leave the dialog open. Plain Save then reads the page again,
// so the grid shows what is really stored.
void TFormBasicSetup::BtnSaveCloseClick(QPushButton* sender)
{
    if (sender == BtnClose) {
        done(ResultCode.isEmpty() ? 2 : 1);
        return;
    }
    if (!SaveData()) return;
    if (sender == BtnSaveClose) {
        done(1);
        return;
    }
    DrawGrid();
}

// Gives the grid that may be printed or exported, or null when the output right is missing or no
// page is active. Job types need no right, as in PrepareBasicSetup.
TStringGrid* TFormBasicSetup::OutputGrid(int page)
{
    switch (page) {
    case PageLocation: return My->beAuthorizeOutput(3, true) ? GridLocation : nullptr;
    case PageStaff: return My->beAuthorizeOutput(4, true) ? GridStaff : nullptr;
    case PageJobType: return GridJobType;
    default: return nullptr;
    }
}

void TFormBasicSetup::BtnPrintLocationClick(QPushButton*)
{
    TStringGrid* grid = OutputGrid(ActivePageNumber());
    if (!grid) return;
    My->ReportPrint(grid, QString(), QString(), PageControl->tabText(PageControl->currentIndex()), false);
}

void TFormBasicSetup::BtnToExcelLocationClick(QPushButton*)
{
    TStringGrid* grid = OutputGrid(ActivePageNumber());
    if (!grid) return;
    // Starts at row 0, so the header captions are exported together with the data.
    My->ReportSendToExcel(grid, 0, grid->RowCount() - 1, 0, grid->ColCount(), false, QString(), true);
}

// Enter in the last edit of an entry adds the record, in a search edit it opens the search, and
// elsewhere it moves to the next field, or to the previous one with Shift. Returning true consumes
// the key, so the dialog does not handle Enter a second time.
bool TFormBasicSetup::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == EditLocationRemark) BtnAddClick(BtnAddLocation);
            else if (watched == EditStaffRemark) BtnAddClick(BtnAddUser);
            else if (watched == EditSearchVendor) BtnSearchVendorClick();
            else if (watched == EditLocationStaff) BtnSearchStaffClick();
            else focusNextPrevChild(!(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
