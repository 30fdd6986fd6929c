/*
 * Asks for a user and password and returns only which button closed the dialog; the caller reads
 * the two fields and judges them. CheckIDPassword sets the database entry and an optional locked
 * name, then showing the window runs FormShow, which loads the saved login for that entry. OK
 * stores the login again according to the two save boxes before closing. Whether EditName is
 * enabled serves as the flag for a re-confirmation, in which the saved login is neither read nor
 * written.
 */
#include "core/forms/UnitPassword.h"
#include "core/Prompts.h"

#include "core/UnitDM.h"
#include "core/UnitMy.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

TFormPassword::TFormPassword(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormPassword"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

    LblHeader = new QLabel(this);
    LblHeader->setObjectName(QStringLiteral("LblHeader"));
    QFont f = LblHeader->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    LblHeader->setFont(f);
    LblName = new QLabel(QStringLiteral("User Code or Name"), this);
    LblName->setObjectName(QStringLiteral("LblName"));
    EditName = new QLineEdit(this);
    EditName->setObjectName(QStringLiteral("EditName"));
    LblName->setBuddy(EditName);
    ChkSaveName = new QCheckBox(QStringLiteral("Save Name"), this);
    ChkSaveName->setObjectName(QStringLiteral("ChkSaveName"));
    LblPassword = new QLabel(QStringLiteral("Password"), this);
    LblPassword->setObjectName(QStringLiteral("LblPassword"));
    EditPassword = new QLineEdit(this);
    EditPassword->setObjectName(QStringLiteral("EditPassword"));
    EditPassword->setEchoMode(QLineEdit::Password);
    LblPassword->setBuddy(EditPassword);
    ChkSavePassword = new QCheckBox(QStringLiteral("Save Password"), this);
    ChkSavePassword->setObjectName(QStringLiteral("ChkSavePassword"));
    BtnOk = new QPushButton(QStringLiteral("OK"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(LblHeader, 0, 0, 1, 3);
    grid->addWidget(LblName, 1, 0);
    grid->addWidget(EditName, 1, 1);
    grid->addWidget(ChkSaveName, 1, 2);
    grid->addWidget(LblPassword, 2, 0);
    grid->addWidget(EditPassword, 2, 1);
    grid->addWidget(ChkSavePassword, 2, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);
    grid->addLayout(buttons, 3, 0, 1, 3);
    // The dialog keeps the size its layout asks for, so longer translated captions widen it and
    // the user can't resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // Tab runs user, password, OK; the save boxes come after the buttons.
    setTabOrder(EditName, EditPassword);
    setTabOrder(EditPassword, BtnOk);
    setTabOrder(BtnOk, BtnCancel);
    setTabOrder(BtnCancel, ChkSaveName);
    setTabOrder(ChkSaveName, ChkSavePassword);

    connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(BtnOk); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { BtnOkClick(BtnCancel); });

    if (My) My->ApplyLocalLanguage(this);
    // Set after ApplyLocalLanguage, so the application's display name is the title whatever
    // caption that call leaves. FormShow builds the header from it.
    setWindowTitle(QApplication::applicationDisplayName());
    DBIndex = 0;
}

int TFormPassword::CheckIDPassword(int pDBIndex, const QString& ID)
{
    // Must be set before exec, because FormShow reads the saved login of this entry while the
    // window is being shown.
    DBIndex = pDBIndex;
    if (!ID.isEmpty()) {
        EditName->setText(ID);
        EditName->setEnabled(false);
    }
    return exec();
}

void TFormPassword::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window. Running FormShow for them would clear a half-typed password.
    if (!event->spontaneous()) FormShow();
}

void TFormPassword::FormShow()
{
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    LblHeader->setText(windowTitle() + QStringLiteral(" Login"));
    // Shown again after a refused login: the user code stays, the password
    // is typed again.
    const bool again = m_shownBefore;
    m_shownBefore = true;
    // Returning here skips ReadSavedLogin, which would otherwise overwrite the locked or already
    // typed name.
    if (!EditName->isEnabled() || again) {
        if (again) EditPassword->clear();
        EditPassword->setFocus();
        return;
    }
    QString id, password;
    if (DM) DM->ReadSavedLogin(DBIndex, id, password);
    EditName->setText(id);
    EditPassword->setText(password);
    // The boxes mirror what was found, so pressing OK without changes writes the same login back.
    ChkSaveName->setChecked(!id.isEmpty());
    ChkSavePassword->setChecked(!password.isEmpty());
    EditName->setFocus();
}

void TFormPassword::BtnOkClick(QPushButton* sender)
{
    if (sender != BtnOk) {
        done(mrCancel);
        return;
    }
    // The re-confirmation of a locked user leaves the saved login alone: its
    // boxes were never loaded, so storing them would wipe the login.
    if (EditName->isEnabled() && DM) {
        // An unticked box passes an empty text, which replaces the stored value: with only Save
        // Name ticked, the typed name and an empty password are written.
        const QString name = ChkSaveName->isChecked() ? EditName->text() : QString();
        const QString password = ChkSavePassword->isChecked() ? EditPassword->text() : QString();
        DM->WriteSavedLogin(DBIndex, name, password);
    }
    done(mrOk);
}

void TFormPassword::reject()
{
    // Escape and the title bar's X arrive here. QDialog's own reject would return 0, and
    // CheckIDPassword promises 2 for a cancel.
    done(mrCancel);
}
