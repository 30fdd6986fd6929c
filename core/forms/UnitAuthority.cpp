/*
 * Edits one user's type and rights as tick boxes and stores them as a text with one hex digit per
 * rights cell. SettinStaffAuthority checks the caller and runs the dialog; showing it triggers
 * FormShow, which fills titles and types and lets LoadUser tick the boxes from the stored text.
 * While the window is open, ChkBoxClick keeps the rights of a row consistent and
 * EditUserTypeSelect applies the presets of a type. OK and Apply go through SaveUserAuthorize,
 * which turns the boxes back into text with PermissionText. RowCell links grid rows to cells and
 * must serve reading and writing alike.
 */
#include "core/forms/UnitAuthority.h"
#include "core/StaffData.h"
#include "core/Prompts.h"

#include "core/Messages.h"
#include "core/UnitDM.h"
#include "core/UnitMy.h"
#include "platform/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The object name matters as well as the caption: widgets are looked up by name, as GridBox does
// for the boxes in the grid.
QCheckBox* Box(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QCheckBox(caption, parent);
    b->setObjectName(name);
    return b;
}

// Items of a ";"-separated list; an untranslated key gives the design's words.
QStringList SplitItems(const QString& text, const QStringList& design)
{
    // A text without a semicolon is taken for a key that was not translated.
    if (!text.contains(QLatin1Char(';'))) return design;
    QStringList items = text.split(QLatin1Char(';'));
    // Fills a short translation up from the design: two items against a design of three get the
    // third design word, so callers can rely on at least the design's count.
    for (int i = items.size(); i < design.size(); ++i) items << design.at(i);
    return items;
}
}

TFormAuthority::TFormAuthority(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormAuthority"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(QStringLiteral("Authority"));

    LblUserName = new TPanel(this);
    LblUserName->setObjectName(QStringLiteral("LblUserName"));
    LblUserName->setFrameShape(QFrame::StyledPanel);
    LblUserName->setMinimumSize(160, 26);
    EditUserType = new QComboBox(this);
    EditUserType->setObjectName(QStringLiteral("EditUserType"));
    ChkAuthConfig = Box(this, QStringLiteral("ChkAuthConfig"), QStringLiteral("Set Config"));
    ChkAuthBackup = Box(this, QStringLiteral("ChkAuthBackup"), QStringLiteral("Data Backup"));
    ChkAuthViewCurr = Box(this, QStringLiteral("ChkAuthViewCurr"), QStringLiteral("View Currency"));
    ChkAuthPrtEHC = Box(this, QStringLiteral("ChkAuthPrtEHC"), QStringLiteral("Print EHC"));
    ChkAuthGridConfig = Box(this, QStringLiteral("ChkAuthGridConfig"), QStringLiteral("Set Grid config"));

    PanelGrid = new TPanel(this);
    PanelGrid->setObjectName(QStringLiteral("PanelGrid"));
    // Row 0 holds the titles and column 0 the function names, both filled by FormShow, because the
    // real headers are hidden. The boxes take rows 1 to 8 and columns 1 to 4.
    GridAuthSetting = new QTableWidget(9, 5, PanelGrid);
    GridAuthSetting->setObjectName(QStringLiteral("GridAuthSetting"));
    GridAuthSetting->horizontalHeader()->hide();
    GridAuthSetting->verticalHeader()->hide();
    GridAuthSetting->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridAuthSetting->setColumnWidth(0, 150);
    for (int c = 1; c <= 4; ++c) GridAuthSetting->setColumnWidth(c, 70);
    auto* gl = new QVBoxLayout(PanelGrid);
    gl->setContentsMargins(0, 0, 0, 0);
    gl->addWidget(GridAuthSetting);
    PanelGrid->setMinimumSize(440, 300);

    BtnOk = new QPushButton(QStringLiteral("OK"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnApply = new QPushButton(QStringLiteral("Apply"), this);
    BtnApply->setObjectName(QStringLiteral("BtnApply"));

    auto* top = new QGridLayout;
    top->addWidget(LblUserName, 0, 0);
    top->addWidget(EditUserType, 0, 1);
    top->addWidget(ChkAuthConfig, 1, 0);
    top->addWidget(ChkAuthBackup, 1, 1);
    top->addWidget(ChkAuthViewCurr, 2, 0);
    top->addWidget(ChkAuthPrtEHC, 2, 1);
    top->addWidget(ChkAuthGridConfig, 3, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);
    buttons->addWidget(BtnApply);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(PanelGrid);
    lay->addLayout(buttons);
    lay->setSizeConstraint(QLayout::SetFixedSize);

    // One box a grid cell; the grid keeps them in place when columns resize.
    for (int r = 1; r <= 8; ++r) {
        for (int c = 1; c <= 4; ++c) {
            auto* holder = new QWidget(GridAuthSetting);
            auto* hl = new QHBoxLayout(holder);
            hl->setContentsMargins(0, 2, 0, 0);
            auto* box = new QCheckBox(holder);
            // Numbers the boxes 1 to 32 row by row: row 1, column 1 gives 4 + 1 - 4 = 1, and row
            // 8, column 4 gives 32. GridBox repeats this formula and ChkBoxClick reverses it, so
            // the three must change together.
            const int tag = r * 4 + c - 4;
            box->setObjectName(QStringLiteral("ChkBox%1").arg(tag));
            SetTag(box, tag);
            hl->addWidget(box, 0, Qt::AlignHCenter);
            // The table takes ownership of the holder and, with it, of the box.
            GridAuthSetting->setCellWidget(r, c, holder);
            // Uses clicked and not toggled, since clicked is not emitted by setChecked. Ticks set
            // by the code therefore don't start ChkBoxClick.
            connect(box, &QCheckBox::clicked, this, [this, box] { ChkBoxClick(box); });
        }
    }

    // The activated signal comes from a choice by the user, so the setCurrentIndex calls in
    // FormShow and LoadUser don't apply a preset over the stored rights.
    connect(EditUserType, &QComboBox::activated, this, &TFormAuthority::EditUserTypeSelect);
    connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(BtnOk); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { BtnOkClick(BtnCancel); });
    connect(BtnApply, &QPushButton::clicked, this, [this] { BtnOkClick(BtnApply); });

    // These keys must be in place before ApplyLocalLanguage, which gets the array to translate.
    // FormShow later splits both texts at semicolons.
    m_msgs[0] = QStringLiteral("GridTitle");
    m_msgs[1] = QStringLiteral("EditItem");
    if (My) My->ApplyLocalLanguage(this, m_msgs, 1);
    isDrawingState = false;
}

// Returns the result of the dialog, or 2, the same as Cancel, when it doesn't open.
int TFormAuthority::SettinStaffAuthority(const QString& pUserCode)
{
    if (pUserCode.isEmpty()) return 2;
    // Rights are the administrator's to give.
    if (!TMyRights::IsAdmin()) {
        TMessages::Show(My->curUserID + QStringLiteral(" : ") + My->msgs[TSharedMsg::NoAuthorize], TMsgKind::Warning, this);
        return 2;
    }
    // Must be set before exec, because showing the window loads the user with this code.
    UserCode = pUserCode;
    return exec();
}

// Finds the box by the name given in the constructor: row 3, column 1 is ChkBox9. A row or column
// outside the grid can miss every box and give null, which the callers here don't test for, so
// they stay within 1..8 and 1..4.
QCheckBox* TFormAuthority::GridBox(int row, int col) const
{
    return findChild<QCheckBox*>(QStringLiteral("ChkBox%1").arg(row * 4 + col - 4));
}

void TFormAuthority::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimized window.
    // Reloading then would throw away ticks that are not saved yet.
    if (!event->spontaneous()) FormShow();
}

void TFormAuthority::FormShow()
{
    // Centres the window on the free area of its screen, leaving out task bars and the like.
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    // Makes both handlers return at once while the window is being filled.
    isDrawingState = true;
    const QStringList titles =
        SplitItems(m_msgs[0], {QStringLiteral("Function"), QStringLiteral("Read"), QStringLiteral("Write"),
                               QStringLiteral("Delete"), QStringLiteral("Output")});
    for (int c = 0; c < 5; ++c) {
        // The last title takes whatever remains of the list.
        const QString t = c < 4 ? titles.value(c) : QStringList(titles.mid(4)).join(QLatin1Char(';'));
        GridAuthSetting->setItem(0, c, new QTableWidgetItem(t));
    }
    // The window can be shown more than once, so the list is emptied first or the types would pile
    // up.
    EditUserType->clear();
    EditUserType->addItems(
        SplitItems(m_msgs[1], {QStringLiteral("Super User"), QStringLiteral("User"), QStringLiteral("Guest")}));
    EditUserType->setCurrentIndex(0);
    // The order must match RowCell, which decides the cell that each of these rows edits.
    static const char* const tables[] = {"CUSTOMER", "EQUIPMENT", "ITEM", "WAREHOUSE",
                                         "INSTALLINF", "MAINTENANCE", "RECEPT", "DEPOSIT"};
    for (int r = 1; r <= 8; ++r)
        GridAuthSetting->setItem(r, 0, new QTableWidgetItem(My->GetDispFieldLabel(QStringLiteral("TABLENAME"), QLatin1String(tables[r - 1]))));
    LoadUser();
    isDrawingState = false;
}

void TFormAuthority::LoadUser()
{
    TMyRights::TAuthCells cells;
    cells.fill(15);
    QString error;
    TStaffRow user;
    bool found = false;
    // The row has to be both read without error and found before any of its fields are used.
    if (TStaffData::Load(UserCode, user, &found, &error) && found) {
        LblUserName->SetCaption(user.name);
        const int status = user.status;
        // A customer code other than "0" makes the user a guest, whatever the status says.
        // Otherwise status 0, 1 and 10 select entries 0, 1 and 2, the reverse of statusOfType in
        // SaveUserAuthorize.
        if (user.customerCode != QLatin1String("0")) EditUserType->setCurrentIndex(2);
        else if (status == 0) EditUserType->setCurrentIndex(0);
        else if (status == 1) EditUserType->setCurrentIndex(1);
        else if (status == 10) EditUserType->setCurrentIndex(2);
        // Only the cells the window offers matter; the rest are rewritten as F.
        TMyRights::ReadPermission(user.permission.left(49), cells);
    }
    if (!error.isEmpty()) TMessages::ShowError(QStringLiteral("EDatabaseError"), error, this);
    for (int r = 1; r <= 8; ++r) {
        // Each cell is a sum of bits: 1 read, 2 write, 4 delete, 8 output. A value of 11 is 1 + 2
        // + 8 and ticks everything but delete.
        const int v = cells[RowCell[r]];
        GridBox(r, 1)->setChecked(v & 1);
        GridBox(r, 2)->setChecked(v & 2);
        GridBox(r, 3)->setChecked(v & 4);
        GridBox(r, 4)->setChecked(v & 8);
    }
    // These five are single boxes that look at the lowest bit of their cell, so both 1 and F show
    // as ticked.
    ChkAuthConfig->setChecked(cells[TAuthCell::SetConfig] & 1);
    ChkAuthBackup->setChecked(cells[TAuthCell::Backup] & 1);
    ChkAuthViewCurr->setChecked(cells[TAuthCell::ViewAmounts] & 1);
    ChkAuthPrtEHC->setChecked(cells[TAuthCell::HistoryCard] & 1);
    ChkAuthGridConfig->setChecked(cells[TAuthCell::GridConfig] & 1);
}

// Keeps the rights of a row in step: write needs read, and delete needs both. Clearing a right
// also clears those that depend on it.
void TFormAuthority::ChkBoxClick(QCheckBox* box)
{
    if (isDrawingState) return;
    isDrawingState = true;
    const int tag = Tag(box);
    // Undoes the numbering of the constructor: tag 6 gives row (6 - 1) / 4 + 1 = 2 and kind 6 % 4
    // = 2, the write box of row 2. The output column is kind 0, since its tags are multiples of 4.
    const int row = (tag - 1) / 4 + 1;
    const int kind = tag % 4;
    const bool on = box->isChecked();
    // Without read nothing else in the row makes sense, so write, delete and output go too.
    if (kind == 1 && !on) {
        GridBox(row, 2)->setChecked(false);
        GridBox(row, 3)->setChecked(false);
        GridBox(row, 4)->setChecked(false);
    } else if (kind == 2 && !on) {
        GridBox(row, 3)->setChecked(false);
    } else if (kind == 2 && on) {
        GridBox(row, 1)->setChecked(true);
    } else if (kind == 3 && on) {
        GridBox(row, 2)->setChecked(true);
        GridBox(row, 1)->setChecked(true);
    }
    isDrawingState = false;
}

// Ticks a preset for the chosen type. This changes the boxes alone; nothing is stored until OK or
// Apply.
void TFormAuthority::EditUserTypeSelect(int index)
{
    if (isDrawingState) return;
    const auto setGrid = [this](bool on) {
        for (int r = 1; r <= 8; ++r)
            for (int c = 1; c <= 4; ++c) GridBox(r, c)->setChecked(on);
    };
    if (index == 0) {
        for (QCheckBox* b : {ChkAuthConfig, ChkAuthBackup, ChkAuthViewCurr, ChkAuthPrtEHC, ChkAuthGridConfig})
            b->setChecked(true);
        setGrid(true);
    } else if (index == 1) {
        // An ordinary user gets new values for the five single boxes, while the grid keeps its
        // present ticks.
        ChkAuthConfig->setChecked(false);
        ChkAuthBackup->setChecked(false);
        ChkAuthViewCurr->setChecked(true);
        ChkAuthPrtEHC->setChecked(true);
        ChkAuthGridConfig->setChecked(true);
    } else if (index == 2) {
        for (QCheckBox* b : {ChkAuthConfig, ChkAuthBackup, ChkAuthViewCurr, ChkAuthPrtEHC, ChkAuthGridConfig})
            b->setChecked(false);
        setGrid(false);
        // A guest keeps one right, reading the items in row 3. It must come after setGrid, which
        // would clear it again.
        GridBox(3, 1)->setChecked(true);
    }
}

QString TFormAuthority::PermissionText() const
{
    // Starts with F in every cell, so cells without a box are stored with all rights, whatever the
    // loaded text held there.
    QString perm(TMyRights::AuthCellCount, QLatin1Char('F'));
    for (int r = 1; r <= 8; ++r) {
        // Adds the same bits LoadUser takes apart. The sum is at most 15 and so fits one hex
        // digit: read, write and output give 11, stored as B.
        const int v = (GridBox(r, 1)->isChecked() ? 1 : 0) + (GridBox(r, 2)->isChecked() ? 2 : 0)
                      + (GridBox(r, 3)->isChecked() ? 4 : 0) + (GridBox(r, 4)->isChecked() ? 8 : 0);
        // Cells are counted from 1 and characters from 0, hence the - 1 here and below.
        perm[RowCell[r] - 1] = QString::number(v, 16).toUpper().at(0);
    }
    // Writes a plain 1 or 0, which matches the lowest bit LoadUser tests for these boxes.
    const auto bit = [](QCheckBox* b) { return b->isChecked() ? QLatin1Char('1') : QLatin1Char('0'); };
    perm[TAuthCell::SetConfig - 1] = bit(ChkAuthConfig);
    perm[TAuthCell::Backup - 1] = bit(ChkAuthBackup);
    perm[TAuthCell::ViewAmounts - 1] = bit(ChkAuthViewCurr);
    perm[TAuthCell::GridConfig - 1] = bit(ChkAuthGridConfig);
    // The history-card print asks the write right of cell 46: an unticked box
    // must take it away, a ticked one gives every right of the cell.
    perm[TAuthCell::HistoryCard - 1] = ChkAuthPrtEHC->isChecked() ? QLatin1Char('F') : QLatin1Char('0');
    return perm;
}

bool TFormAuthority::SaveUserAuthorize()
{
    // Indexed by the position in EditUserType: super user 0, user 1, guest 10. The bound below
    // keeps the index inside this table.
    static const int statusOfType[] = {0, 1, 10};
    const int type = qBound(0, EditUserType->currentIndex(), 2);
    QString error;
    // Rights and status go to the store in one call. A failure is shown here, so callers only need
    // the result.
    if (!TStaffData::SaveRights(UserCode, PermissionText(), statusOfType[type], &error)) {
        TMessages::ShowError(QStringLiteral("EDatabaseError"), error, this);
        return false;
    }
    return true;
}

void TFormAuthority::BtnOkClick(QPushButton* sender)
{
    if (sender == BtnCancel) {
        done(mrCancel);
        return;
    }
    // After a failed save the window stays open with its ticks, and the user can try again or
    // cancel.
    if (!SaveUserAuthorize()) return;
    // Apply ends here with the window still open.
    if (sender == BtnOk) done(mrOk);
}

// Escape and the close box arrive here. QDialog's own reject would end with 0, while callers of
// SettinStaffAuthority get mrCancel for every way of cancelling.
void TFormAuthority::reject()
{
    done(mrCancel);
}
