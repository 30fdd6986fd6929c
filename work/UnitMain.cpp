#include "work/UnitMain.h"

#include "core/Services.h"
#include "core/UnitChangePW.h"
#include "core/UnitDM.h"
#include "core/UnitMy.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>
#include <QStatusBar>

TFormMain* FormMain = nullptr;

namespace {
constexpr int MsgWorker = 3;
}

TFormMain::TFormMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QApplication::applicationDisplayName());
    resize(1024, 700);

    MenuTovRix = menuBar()->addMenu(QApplication::applicationDisplayName());
    MenuTovRix->setObjectName(QStringLiteral("MenuTovRix"));
    MenuSwitchuser = MenuTovRix->addAction(QStringLiteral("Switch user"));
    MenuSwitchuser->setObjectName(QStringLiteral("MenuSwitchuser"));
    MenuChangePW = MenuTovRix->addAction(QStringLiteral("Change password"));
    MenuChangePW->setObjectName(QStringLiteral("MenuChangePW"));
    MenuTovRix->addSeparator();
    MenuClose = MenuTovRix->addAction(QStringLiteral("Close"));
    MenuClose->setObjectName(QStringLiteral("MenuClose"));
    MenuConfig = menuBar()->addMenu(QStringLiteral("사용환경설정"));
    MenuConfig->setObjectName(QStringLiteral("MenuConfig"));
    SubMenuPreferences = MenuConfig->addAction(QStringLiteral("Prefer"));
    SubMenuPreferences->setObjectName(QStringLiteral("SubMenuPreferences"));

    StatusPanel0 = new QLabel(this);
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    statusBar()->addWidget(StatusPanel0);

    for (QAction* a : {MenuSwitchuser, MenuChangePW, MenuClose})
        connect(a, &QAction::triggered, this, [this, a] { MenuChangePWClick(a); });
    connect(SubMenuPreferences, &QAction::triggered, this, &TFormMain::SubMenuPreferencesClick);

    if (My) My->ApplyLocalLanguage(this);
}

void TFormMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    MenuTovRix->setTitle(QApplication::applicationDisplayName());
    ShowWorker();
}

void TFormMain::ShowWorker()
{
    StatusPanel0->setText(My->msgs[MsgWorker] + QStringLiteral(" : ") + My->curUserID);
}

void TFormMain::MenuChangePWClick(QAction* sender)
{
    if (sender == MenuSwitchuser) {
        if (DM->CheckUserIDPW(0)) ShowWorker();
    } else if (sender == MenuChangePW) {
        TFormChangePW dlg(this);
        dlg.setWindowTitle(MenuChangePW->text());
        dlg.exec();
    } else if (sender == MenuClose) {
        close();
    }
}

void TFormMain::SubMenuPreferencesClick()
{
    if (!TServices::ShowPreference) return;
    TServices::ShowPreference(TServices::TPreferenceCall::FromMain, SubMenuPreferences->text(), this);
    ShowWorker();
}
