/*
 * Shows the deleted records of one kind in a grid, where they can be restored or purged. OpenKind
 * stores the kind and loads the grid; the load also finds the mark and code columns, which the
 * click handlers and ChosenCodes rely on. Both actions take their codes from ChosenCodes and pass
 * its marked flag on to AfterAction, which brings the grid up to date. A refused or failed action
 * shows a message or simply returns, and the grid is not refreshed.
 */
#include "masterdata/UnitUndelete.h"

#include "core/Messages.h"
#include "core/MyGrid.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/UnitMy.h"
#include "masterdata/UndeleteData.h"
#include "platform/Controls.h"
#include "platform/StringGrid.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlRecord>
#include <QVBoxLayout>

// The constructor does not fill this pointer; the destructor clears it.
TFormUndelete* FormUndelete = nullptr;

TFormUndelete::TFormUndelete(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormUndelete"));
    setWindowTitle(QStringLiteral("Delete / Undelete"));
    setFont(QApplication::font("QMenu"));
    resize(560, 480);
    auto* top = new QHBoxLayout;
    EditSearch = Named(new QLineEdit(this), QStringLiteral("EditSearch"));
    BtnSearch = Named(new QPushButton(QStringLiteral("Search"), this), QStringLiteral("BtnSearch"));
    top->addWidget(EditSearch, 1);
    top->addWidget(BtnSearch);
    GridWork = Named(new TStringGrid(this), QStringLiteral("GridWork"));
    GridWork->SetFixedCols(0);
    auto* bottom = new QHBoxLayout;
    BtnUndelete = Named(new QPushButton(QStringLiteral("Undelete"), this), QStringLiteral("BtnUndelete"));
    BtnPermanently = Named(new QPushButton(QStringLiteral("Permanently"), this), QStringLiteral("BtnPermanently"));
    BtnClose = Named(new QPushButton(QStringLiteral("&Close"), this), QStringLiteral("BtnClose"));
    bottom->addWidget(BtnUndelete);
    bottom->addWidget(BtnPermanently);
    bottom->addStretch(1);
    bottom->addWidget(BtnClose);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(GridWork, 1);
    main->addLayout(bottom);

    connect(BtnUndelete, &QPushButton::clicked, this, &TFormUndelete::BtnUndeleteClick);
    connect(BtnPermanently, &QPushButton::clicked, this, &TFormUndelete::BtnPermanentlyClick);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnSearch, &QPushButton::clicked, this, &TFormUndelete::BtnSearchClick);
    connect(EditSearch, &QLineEdit::returnPressed, this, &TFormUndelete::BtnSearchClick);
    // The header cell of the mark column keeps the toggle state itself: if it holds "V", the next
    // click clears it and passes false to GridCheckAll, otherwise true. A click on another header
    // sorts by that column.
    connect(GridWork, &TStringGrid::FixedCellClick, this, [this](int col, int row) {
        if (col == Col_Select && row == 0) {
            const bool on = GridWork->Cells(Col_Select, 0) != QLatin1String("V");
            GridWork->SetCells(Col_Select, 0, on ? QStringLiteral("V") : QString());
            TMyGrid::GridCheckAll(GridWork, on, Col_Select);
        } else if (col == Col_Select) {
            TMyGrid::GridCheckCellClick(GridWork, col, row, Col_Select);
        } else if (row == 0) {
            TMyGrid::GridSortByColumn(GridWork, col, false, -1);
        }
    });
    // SelectCell and MouseUp work as a pair: a Ctrl release toggles marks only if a cell was
    // selected since the previous release. Every release clears the flag, so an old selection
    // cannot trigger a later toggle.
    connect(GridWork, &TStringGrid::SelectCell, this, [this](int, int, bool&) { m_afterSelect = true; });
    connect(GridWork, &TStringGrid::MouseUp, this, [this](Qt::MouseButton, Qt::KeyboardModifiers mods, const QPoint&) {
        if ((mods & Qt::ControlModifier) && m_afterSelect) TMyGrid::GridToggleCheckSel(GridWork, Col_Select);
        m_afterSelect = false;
    });
    connect(GridWork, &TStringGrid::DrawCell, this, [this](int ACol, int ARow, const QRect& rect, TGridDrawState state) {
        TMyGrid::GridDrawCellEx(GridWork, ACol, ARow, rect, state, TMyGridConf::GetFieldTypeAsGrid(GridWorkFields, ACol),
                                false, false, false);
    });

    // The array first holds the message keys. An entry that still equals its key after
    // ApplyLocalLanguage has no translation, so the English text replaces it, or, for the title,
    // the one set above stays.
    msgs = {QStringLiteral("Permanently"), QStringLiteral("UndeleteTitle"), QStringLiteral("FailDelete")};
    if (My) My->ApplyLocalLanguage(this, msgs);
    if (msgs[0] == QLatin1String("Permanently"))
        msgs[0] = QStringLiteral("The chosen records and everything under their codes are removed for good. Continue?");
    if (msgs[2] == QLatin1String("FailDelete")) msgs[2] = QStringLiteral("Fail delete!!!");
    if (msgs[1] != QLatin1String("UndeleteTitle")) setWindowTitle(msgs[1]);
    BtnPermanently->setEnabled(TMyRights::IsAdmin());
    if (FDINI) FDINI->GetForm(this);
}

TFormUndelete::~TFormUndelete()
{
    // Runs here because the child controls still exist; the base class deletes them after this
    // body.
    if (FDINI) FDINI->SetForm(this);
    // Another window's pointer is left alone.
    if (FormUndelete == this) FormUndelete = nullptr;
}

void TFormUndelete::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
}

// The window is kept between openings, so the administrator right is read again here and not only
// at construction.
void TFormUndelete::OpenKind(int workType)
{
    WorkType = workType;
    BtnPermanently->setEnabled(TMyRights::IsAdmin());
    DrawGridWork();
}

void TFormUndelete::DrawGridWork()
{
    if (!My) return;
    QSqlQuery q;
    QString error;
    // The query runs before the grid is touched, so after an error the previous list stays.
    if (!SelectDeletedRows(q, WorkType, &error)) {
        TMessages::ShowError(QStringLiteral("EDatabaseError"), error, this);
        return;
    }
    // One blank title per result column, made anew because the kinds may differ in their fields.
    GridWorkFields.assign(size_t(q.record().count()), TMyGridTitle());
    My->GridFieldsInit(GridWork, GridWorkFields);
    My->DrawGridNewTitle(this, GridWork, q, GridWorkFields, {UndeleteLabelTable(WorkType)}, {}, {}, &error);
    My->ApplyGridData(GridWork, GridWorkFields, q, true, true);
    // Column positions belong to the list just loaded. A negative look-up result becomes 0, which
    // keeps the index usable in Cells.
    Col_Select = std::max(0, TMyGridConf::GetSeqColOfGrid(GridWorkFields, QStringLiteral("SEL")));
    Col_Code = std::max(0, TMyGridConf::GetSeqColOfGrid(GridWorkFields, UndeleteCodeField(WorkType)));
}

// Marks win over the cursor: with A and B marked and the cursor on C the result is A and B,
// without marks it is C. Blank codes are skipped, so the list can be empty although marked is
// true. The pointer may be null.
QStringList TFormUndelete::ChosenCodes(bool* marked) const
{
    QStringList codes;
    const int data = TMyGrid::GridHasRowData(GridWork);
    const bool any = TMyGrid::GridCountChecked(GridWork, Col_Select) > 0;
    if (marked) *marked = any;
    if (any) {
        // Starting below the fixed rows keeps the header's own "V" from counting as a record.
        for (int r = GridWork->FixedRows(); r < GridWork->RowCount(); ++r)
            if (GridWork->Cells(Col_Select, r) == QLatin1String("V") && !GridWork->Cells(Col_Code, r).trimmed().isEmpty())
                codes << GridWork->Cells(Col_Code, r);
    } else if (data > 0 && GridWork->Row() >= GridWork->FixedRows()) {
        const QString c = GridWork->Cells(Col_Code, GridWork->Row());
        if (!c.trimmed().isEmpty()) codes << c;
    }
    return codes;
}

// Marked rows may be many and scattered, so the list is loaded again. Otherwise only the current
// row goes, which must still be the one ChosenCodes read.
void TFormUndelete::AfterAction(bool marked)
{
    if (marked) DrawGridWork();
    else TMyGrid::GridDeleteRow(GridWork, GridWork->Row());
}

void TFormUndelete::BtnUndeleteClick()
{
    bool marked = false;
    const QStringList codes = ChosenCodes(&marked);
    if (codes.isEmpty()) {
        TMessages::Show(My ? My->msgs[TSharedMsg::NoSelect] : QString(), TMsgKind::Warning, this);
        return;
    }
    QString error;
    if (!RestoreDeleted(WorkType, codes, &error)) {
        TMessages::ShowError(QStringLiteral("EDatabaseError"), error, this);
        return;
    }
    // Only a restore sets this flag; a purge leaves it as it was.
    Changed = true;
    AfterAction(marked);
}

// The checks run in the order right, choice, question, password, and the first one that fails ends
// the action before PurgeDeleted is reached.
void TFormUndelete::BtnPermanentlyClick()
{
    // The button is disabled for others; the handler checks again.
    if (!(TMyRights::IsAdmin())) {
        TMessages::Show((My ? My->curUserID : QString()) + QStringLiteral(" : ")
                            + (My ? My->msgs[TSharedMsg::NoAuthDelete] : QString()),
                        TMsgKind::Warning, this);
        return;
    }
    bool marked = false;
    const QStringList codes = ChosenCodes(&marked);
    if (codes.isEmpty()) {
        TMessages::Show(My ? My->msgs[TSharedMsg::NoSelect] : QString(), TMsgKind::Warning, this);
        return;
    }
    if (!TMessages::AskYesNo(msgs[0], this)) return;
    // A set ConfirmPassword replaces the built-in check. Without it, a missing DM or My counts as
    // not confirmed.
    const bool confirmed = ConfirmPassword ? ConfirmPassword() : (DM && My && DM->CheckUserPW(My->curUserID));
    if (!confirmed) return;
    QString error;
    if (!PurgeDeleted(WorkType, codes, &error)) {
        TMessages::Show(error.isEmpty() ? msgs[2] : error, TMsgKind::Error, this);
        return;
    }
    AfterAction(marked);
}

// Reached from the Search button and from Return in the edit.
void TFormUndelete::BtnSearchClick()
{
    if (DM) DM->SearchToGrid(GridWork, EditSearch->text(), false);
}
