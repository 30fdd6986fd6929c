/*
 * Lets the logged-in user replace his own password. Showing the window sets the visible parts and
 * the user's name; OK goes through BtnOkClick to SavePassword, which compares the two new entries
 * and leaves the check of the current password to TStaffData. The window closes with mrOk after a
 * successful change, and after a failure it stays open with the entries kept. Cancel, Escape and
 * the close box end in mrCancel.
 */
#include "core/forms/UnitChangePW.h"
#include "core/StaffData.h"
#include "core/Prompts.h"

#include "core/Messages.h"
#include "core/UnitDM.h"
#include "core/UnitMy.h"
#include "platform/Controls.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
// Makes a labelled field that masks what is typed; the three password fields share it so that none
// is left readable.
TLabeledEdit* PasswordEdit(QWidget* parent, const QString& name, const QString& caption)
{
    auto* e = new TLabeledEdit(parent);
    e->setObjectName(name);
    e->SetLabelCaption(caption);
    e->Edit()->setEchoMode(QLineEdit::Password);
    return e;
}
}

TFormChangePW::TFormChangePW(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormChangePW"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(QStringLiteral("Change password"));

    LblUser = new TPanel(this);
    LblUser->setObjectName(QStringLiteral("LblUser"));
    LblUser->setMinimumHeight(28);
    QFont f = LblUser->CaptionLabel()->font();
    f.setBold(true);
    LblUser->CaptionLabel()->setFont(f);
    PanelPW = new TPanel(this);
    PanelPW->setObjectName(QStringLiteral("PanelPW"));
    EditCurrentPW = PasswordEdit(PanelPW, QStringLiteral("EditCurrentPW"), QStringLiteral("Current Password"));
    EditNewPW = PasswordEdit(PanelPW, QStringLiteral("EditNewPW"), QStringLiteral("New Password"));
    EditConfirm = PasswordEdit(PanelPW, QStringLiteral("EditConfirm"), QStringLiteral("Confirm"));
    auto* pw = new QVBoxLayout(PanelPW);
    pw->addWidget(EditCurrentPW);
    pw->addWidget(EditNewPW);
    pw->addWidget(EditConfirm);
    EditStatus = new QComboBox(this);
    EditStatus->setObjectName(QStringLiteral("EditStatus"));
    BtnOk = new QPushButton(QStringLiteral("OK"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(LblUser);
    lay->addWidget(PanelPW);
    lay->addWidget(EditStatus);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);
    lay->addLayout(buttons);
    // The window takes the size of its layout, so it shrinks when showEvent hides EditStatus.
    lay->setSizeConstraint(QLayout::SetFixedSize);

    connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(BtnOk); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { BtnOkClick(BtnCancel); });

    // The keys double as default texts: ApplyLocalLanguage gets them to translate, and BtnOkClick
    // recognizes the second one when it is still untranslated.
    m_msgs[0] = QStringLiteral("notSameNewAndConfirm");
    m_msgs[1] = QStringLiteral("PWChanged");
    if (My) {
        My->ApplyLocalLanguage(this, m_msgs, 1);
        QString caption = QStringLiteral("Caption");
        My->ApplyLocalLanguage(this, &caption, 0);
        // The title is replaced only if a translation took the place of the key; otherwise the
        // English title set above remains.
        if (caption != QLatin1String("Caption")) setWindowTitle(caption);
    }
    CgPWMode = true;
}

void TFormChangePW::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show event, such as restoring the window, must not reset the view or move the
    // focus while the user is typing.
    if (event->spontaneous()) return;
    PanelPW->setVisible(true);
    EditStatus->setVisible(false);
    // The name is read at each showing, so a window kept across a new login shows the current
    // user.
    LblUser->SetCaption(My ? My->curUserID : QString());
    EditCurrentPW->setFocus();
}

void TFormChangePW::BtnOkClick(QPushButton* sender)
{
    // Any sender other than OK counts as Cancel, and nothing is stored.
    if (sender != BtnOk) {
        done(mrCancel);
        return;
    }
    // SavePassword has already told the user what went wrong, so this just keeps the window open.
    if (!SavePassword()) return;
    // A changed password is confirmed: the user knows it took.
    if (CgPWMode)
        TMessages::Show(m_msgs[1] == QLatin1String("PWChanged") ? QStringLiteral("The password was changed.") : m_msgs[1],
                        TMsgKind::Information, this);
    done(mrOk);
}

// Gives Escape and the close box the same result as the Cancel button, in place of QDialog's 0.
void TFormChangePW::reject()
{
    done(mrCancel);
}

bool TFormChangePW::SavePassword()
{
    // Compared first, so a mistyped confirmation never reaches the database. The comparison is
    // exact, including case and blanks.
    if (EditNewPW->text() != EditConfirm->text()) {
        TMessages::Show(m_msgs[0], TMsgKind::Warning, this);
        return false;
    }
    // The logged-in user's own row, found by its code: two users may share a name.
    QString error;
    // Separates the two kinds of failure: a wrong current password gets a plain warning, anything
    // else is reported as a database error with its text.
    bool wrongPassword = false;
    if (TStaffData::ChangePassword(DM->curUserCode, EditCurrentPW->text(), EditNewPW->text(), &wrongPassword, &error))
        return true;
    if (wrongPassword) TMessages::Show(My->msgs[TSharedMsg::InvalidPW], TMsgKind::Warning, this);
    else TMessages::ShowError(QStringLiteral("EDatabaseError"), error, this);
    return false;
}
