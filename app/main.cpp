// Tov_Rix: the program block. Creates the program-wide objects in their
// order, runs the database start and the login, and then the message loop.
#include "accounting/AccountingServices.h"
#include "core/forms/CoreForms.h"
#include "core/DMStart.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/forms/UnitGetCode.h"
#include "core/forms/UnitInPutFee.h"
#include "platform/UnitMessage.h"
#include "core/UnitMy.h"
#include "core/forms/UnitViewImage.h"
#include "masterdata/MasterServices.h"
#include "masterdata/MoreItemsServices.h"
#include "platform/CloseSignals.h"
#include "platform/Printpreview.h"
#include "reports/ReportServices.h"
#include "work/UnitMain.h"
#include "work/WorkServices.h"

#include <QApplication>
#include <QTimer>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <memory>

namespace {
// Only the program under its shipped name runs once per user: a copy under
// another name may run beside it, and so may another user's copy. The lock
// lives in the user's own runtime folder and is freed by the system when the
// process ends, however it ends.
std::unique_ptr<QLockFile> TakeSingleInstanceGuard(bool& otherRunning)
{
    otherRunning = false;
    const QString exeName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toUpper();
    if (exeName != QLatin1String("TOV_RIX")) return nullptr;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::homePath();
    auto guard = std::make_unique<QLockFile>(QDir(folder).filePath(QStringLiteral("Tov_RixExists.lock")));
    guard->setStaleLockTime(0);
    if (!guard->tryLock(0)) {
        otherRunning = true;
        return nullptr;
    }
    return guard;
}

// Set when the session asked the program to end (SIGTERM, SIGINT, SIGHUP).
bool closeRequested = false;

// The program closes as its Close command does: the main window saves its
// state and the message loop ends; before it, an open dialog is cancelled
// and the start ends.
void CloseOnSignal()
{
    closeRequested = true;
    // An open dialog is cancelled first, as its own Cancel would.
    for (int i = 0; i < 10; ++i) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->close()) break;
    }
    if (FormMain && FormMain->isVisible()) {
        FormMain->close();
        return;
    }
    QApplication::closeAllWindows();
}
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    bool otherRunning = false;
    const std::unique_ptr<QLockFile> guard = TakeSingleInstanceGuard(otherRunning);
    if (otherRunning) return 0;
    TCloseSignals::Install(CloseOnSignal);
    app.setApplicationDisplayName(QStringLiteral("Tov Rix"));
    app.setApplicationName(QStringLiteral("Tov_Rix"));
    app.setApplicationVersion(QStringLiteral(TOV_RIX_VERSION));

    My = new TMy;
    My->secrets = TDbSecrets::Load(My->currentDir);
    FDINI = new TFDINI;
    DM = new TDM;
    RegisterCoreForms();
    RegisterAccountingServices();
    RegisterMasterServices();
    RegisterMoreItemsServices();
    RegisterReportServices();
    RegisterWorkServices();

    DM->DataModuleCreate();
    // The database engine put its own handlers in place when it started.
    TCloseSignals::Install(nullptr);
    if (!isStartOK || closeRequested) {
        FreeSharedModules();
        // A start that could not use its files ends with a failure code.
        return isStartFailed && !closeRequested ? 1 : 0;
    }

    FormMain = new TFormMain;
    if (!LoginAtStart() || closeRequested) {
        delete FormMain;
        FormMain = nullptr;
        FreeSharedModules();
        return 0;
    }

    FormMain->show();
    // The shared windows that stay hidden until used, owned by the main
    // window: made once its first page is painted, not before it shows.
    QTimer::singleShot(0, FormMain, [] {
        if (!Printpreview) Printpreview = new TPrintpreview(FormMain);
        if (!FormViewImage) FormViewImage = new TFormViewImage(FormMain);
        if (!FormMessage) FormMessage = new TFormMessage(FormMain);
        if (!FormInPutFee) FormInPutFee = new TFormInPutFee(FormMain);
        if (!FormGetCode) FormGetCode = new TFormGetCode(FormMain);
    });
    const int rc = closeRequested ? 0 : app.exec();
    delete FormMain;
    FormMain = nullptr;
    Printpreview = nullptr;
    FormViewImage = nullptr;
    FormMessage = nullptr;
    FormInPutFee = nullptr;
    FormGetCode = nullptr;
    FreeSharedModules();
    return rc;
}
