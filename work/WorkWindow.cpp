/*
 * Holds the parts the work windows share: builders for their controls and rows, checks of rights
 * and record state, and the steps of a save. SaveWithPicture puts a window's save and its picture
 * into one transaction, and PaymentStep wraps the payment dialog as the callback that a charge's
 * save calls. TCustomerBoxes fills a window's customer fields, either whole or for one chosen
 * contact.
 */
#include "work/WorkWindow.h"

#include "accounting/DepositDialog.h"
#include "core/Messages.h"
#include "core/MyRights.h"
#include "core/MyTables.h"
#include "core/UnitDM.h"
#include "core/UnitMy.h"
#include "platform/Controls.h"
#include "platform/Image.h"
#include "platform/NamedControls.h"
#include "work/InstallInfData.h"
#include "work/WorkTax.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSize>
#include <QTextEdit>

#include <array>

namespace TWorkWindow {

QTextEdit* NewMemo(QWidget* parent, const char* name, bool readOnly)
{
    auto* m = Named(new QTextEdit(parent), QString::fromLatin1(name));
    m->setReadOnly(readOnly);
    m->setMaximumHeight(70);
    return m;
}

TImage* NewImage(QWidget* parent, const char* name, const QSize& minimum)
{
    auto* i = Named(new TImage(parent), QString::fromLatin1(name));
    i->setMinimumSize(minimum);
    i->setFrameShape(QFrame::StyledPanel);
    i->SetTag(-1);
    return i;
}

// The caption takes column 0 and the controls share column 1. Only the first control stretches, so
// in a row of an edit box and a button the box takes the spare width.
void Row(QGridLayout* grid, int row, QLabel* caption, std::initializer_list<QWidget*> controls)
{
    grid->addWidget(caption, row, 0);
    auto* h = new QHBoxLayout;
    bool first = true;
    for (QWidget* w : controls) {
        h->addWidget(w, first ? 1 : 0);
        first = false;
    }
    grid->addLayout(h, row, 1);
}

// Button ids and name suffixes are the positions in kinds: four kinds give ids 0 to 3, so the
// checked id can serve as the kind's value and the list's order matters. kinds needs at least one
// entry, because button 0 is checked at the end.
QGroupBox* NewKindChoice(QWidget* parent, const char* name, const QString& caption, const QStringList& kinds,
                         QButtonGroup** group)
{
    const QString base = QString::fromLatin1(name);
    auto* box = Named(new QGroupBox(caption, parent), base);
    *group = new QButtonGroup(parent);
    auto* line = new QHBoxLayout(box);
    for (int i = 0; i < kinds.size(); ++i) {
        auto* r = Named(new QRadioButton(kinds.at(i), box), base + QString::number(i));
        (*group)->addButton(r, i);
        line->addWidget(r);
    }
    (*group)->button(0)->setChecked(true);
    return box;
}

// Callers unpack the tuple by position, so its order must stay as it is. Continue starts checked,
// Deposit unchecked.
std::tuple<QCheckBox*, QCheckBox*, QPushButton*, QPushButton*, QPushButton*, QPushButton*> NewSaveControls(QWidget* parent)
{
    auto* deposit = Named(new QCheckBox(QStringLiteral("Deposit"), parent), QStringLiteral("ChkDeposit"));
    auto* keepOn = Named(new QCheckBox(QStringLiteral("Continue"), parent), QStringLiteral("ChkContinue"));
    keepOn->setChecked(true);
    using TNamedControls::NewButton;
    auto* btnNew = NewButton(parent, "BtnNew", QStringLiteral("&New"));
    auto* save = NewButton(parent, "BtnSave", QStringLiteral("Save"));
    auto* saveClose = NewButton(parent, "BtnSaveClose", QStringLiteral("Save / Close"));
    auto* close = NewButton(parent, "BtnClose", QStringLiteral("Close"));
    return {deposit, keepOn, btnNew, save, saveClose, close};
}

QHBoxLayout* BottomRow(std::initializer_list<QWidget*> left, std::initializer_list<QWidget*> buttons)
{
    auto* row = new QHBoxLayout;
    for (QWidget* w : left) row->addWidget(w);
    // The stretch keeps the first group at the left and pushes the buttons to the right.
    row->addStretch(1);
    for (QWidget* w : buttons) row->addWidget(w);
    return row;
}

void ApplyCaption(QWidget* window)
{
    // "Caption" serves as a marker: if it is unchanged after the language call, no text was
    // supplied and the window keeps its title.
    std::array<QString, 1> caption{QStringLiteral("Caption")};
    if (My) My->ApplyLocalLanguage(window, caption);
    if (caption[0] != QLatin1String("Caption")) window->setWindowTitle(caption[0]);
}

// Without My the answer is a silent false; with My a refusal also shows a warning, so callers need
// no message of their own.
bool MayRead(int cell)
{
    if (My && My->beAuthorizeRead(cell)) return true;
    if (My)
        TMessages::Show(My->curUserID + QStringLiteral(" : ") + TWorkTax::SharedMsg(TSharedMsg::NoAuthorize),
                        TMsgKind::Warning);
    return false;
}

TRecordState RecordState(const QString& table, const QString& code)
{
    TRecordState s;
    QString error;
    s.stored = My && My->isSameCode(table, code, QStringLiteral("CODE"), &error);
    // Ownership is asked only for a stored record and only when the general right is missing;
    // otherwise mayChange keeps its default.
    if (s.stored && !TMyRights::GetAuthorize(1, My->usesOption))
        s.mayChange = My->isMyData(table, code, false, true, false);
    return s;
}

// The texts are captured by value, but the dialog only as a pointer, so it must outlive the
// callback. Without a dialog the step succeeds, and any result other than Failed lets the save go
// on.
TWorkData::TPayment PaymentStep(IDepositDialog* dialog, const QString& pic, const QString& sumup)
{
    return [dialog, pic, sumup](int chargeIndex, QString* error) {
        if (!dialog) return true;
        return dialog->Deposit(chargeIndex, QStringLiteral("SL_"), pic, sumup, error) != IDepositDialog::TResult::Failed;
    };
}

bool SaveWithPicture(TDatabase& db, const std::function<bool(QString* code, QString* error)>& save, TImage* picture,
                     const QString& table, QString* code, QString* error)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The picture is written in the record's transaction, before the commit.
    bool ok = db.StartTransaction(error);
    // save may change *code, and the picture is then stored under that value, so the picture has
    // to come second. Once ok is false the later steps are skipped.
    ok = ok && save(code, error);
    if (ok && DM && picture->HasGraphic()) ok = DM->SaveBasicImage(picture, table, *code, error);
    if (ok) ok = db.Commit(error);
    else if (db.InTransaction()) db.Rollback();
    // Reached on success and failure alike; an early return above would leave the wait cursor on.
    QApplication::restoreOverrideCursor();
    return ok;
}

void TCustomerBoxes::Show(const TInstallInfData::TCustomerView& v) const
{
    code->setText(v.code);
    name->setText(v.name);
    contact->clear();
    contact->addItems(v.contacts);
    // Set after the list is filled, because adding items to an empty combo box selects the first
    // one and would replace the text.
    contact->setEditText(v.contact);
    jobPosition->setText(v.jobPosition);
    tel->setText(v.phone);
    mobile->setText(v.mobile);
    email->setText(v.email);
    address->setText(v.address);
}

// Fills only the four fields that belong to a contact. With no database, a failed query or an
// unknown name, the boxes keep what they show, so typed values for a new contact survive.
void TCustomerBoxes::ShowContact() const
{
    TDatabase* db = TMyTables::MainDb();
    TInstallInfData::TContactView v;
    QString error;
    if (!db || !TInstallInfData::LoadContact(*db, code->text(), contact->currentText(), &v, &error) || !v.found) return;
    jobPosition->setText(v.jobPosition);
    mobile->setText(v.mobile);
    tel->setText(v.phone);
    email->setText(v.email);
}
}
