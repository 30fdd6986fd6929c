#pragma once

#include <QMainWindow>

class QAction;
class QLabel;
class QMenu;

// The main window: the hub from which the program's windows open.
class TFormMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFormMain(QWidget* parent = nullptr);

    QMenu* MenuTovRix = nullptr;
    QAction* MenuSwitchuser = nullptr;
    QAction* MenuChangePW = nullptr;
    QAction* MenuClose = nullptr;
    QMenu* MenuConfig = nullptr;
    QAction* SubMenuPreferences = nullptr;
    QLabel* StatusPanel0 = nullptr;

    // The menu items of the program menu.
    void MenuChangePWClick(QAction* sender);
    void SubMenuPreferencesClick();
    // Shows the logged-in user in the status bar.
    void ShowWorker();

protected:
    void showEvent(QShowEvent* event) override;
};

// The main window, created by the program block after a good start.
extern TFormMain* FormMain;
