/*
 * Carries out the data upkeep commands (backup, restore, optimization) and passes grid printing,
 * export and search on to the services that do them. The three actions share one handler, which
 * picks the routine by comparing the sender. Each routine checks the backup right before anything
 * else, then asks the user, does the work and shows the outcome. DataOptimize does the database
 * part in one transaction and asks nothing itself, so a direct caller must see to the right and
 * the confirmation.
 */
#include "core/DMData.h"
#include "core/db/KeptTables.h"
#include "core/MyTables.h"

#include "core/Messages.h"
#include "core/Prompts.h"
#include "core/Services.h"
#include "core/UnitDM.h"
#include "platform/UnitMessage.h"
#include "core/UnitMy.h"

#include <QAction>
#include <QApplication>
#include <QDir>

#include <memory>

namespace {
// True means refused, and the user has already been told; the caller only has to return.
bool RefusedWithoutBackupRight()
{
    if (TMyData::HasBackupRight()) return false;
    TMessages::Show(My->curUserID + QStringLiteral(": ") + My->msgs[TSharedMsg::NoAuthorize], TMsgKind::Warning);
    return true;
}
}

void TDMData::CreateDataActions(QObject* owner)
{
    // ActionBackup is the first action set below, so it serves as the mark that all three exist. A
    // second call adds no duplicates.
    if (ActionBackup) return;
    auto make = [&](const char* name, const char* caption) {
        auto* a = new QAction(QString::fromLatin1(caption), owner);
        a->setObjectName(QString::fromLatin1(name));
        // The action is also the context of the connection, so the link ends with it. The lambda
        // holds this object's bare address, so the object must outlive the last trigger.
        QObject::connect(a, &QAction::triggered, a, [this, a]() { ActionDataMangerExecute(a); });
        return a;
    };
    ActionBackup = make("ActionBackup", "Backup");
    ActionRestore = make("ActionRestore", "Restore");
    ActionOptimization = make("ActionOptimization", "Optimization");
}

void TDMData::ActionDataMangerExecute(QAction* Sender)
{
    // The routines below read My without testing it, so nothing is started before it exists. A
    // sender that is none of the three actions is ignored.
    if (!Sender || !My) return;
    if (Sender == ActionOptimization) RunOptimization();
    else if (Sender == ActionBackup) RunBackup();
    else if (Sender == ActionRestore) RunRestore();
}

bool TDMData::DataOptimize(QString* error)
{
    TDatabase* main = TMyTables::MainDb(error);
    if (!main) return false;
    TDatabase& db = *main;
    TDatabase::TTransaction tx(db);
    // The transaction's own error text is preferred; the connection's last error fills in when
    // that is empty.
    if (!tx.Started()) return TDatabase::Fail(error, tx.Error().isEmpty() ? db.LastError() : tx.Error());
    // Charges whose document is gone go before the payments whose charge is
    // gone, so that no payment is left on a charge number a new charge reuses.
    static const char* statements[] = {
        "DELETE FROM ACCOUNT A WHERE A.PSTYPE = 102 AND NOT EXISTS (SELECT 1 FROM INSTALLINF I WHERE I.CODE = A.SOURCECODE)",
        "DELETE FROM ACCOUNT A WHERE A.PSTYPE = 103 AND NOT EXISTS (SELECT 1 FROM MAINTENANCE M WHERE M.CODE = A.SOURCECODE)",
        "DELETE FROM DEPOSIT D WHERE NOT EXISTS (SELECT 1 FROM ACCOUNT A WHERE A.IINDEX = D.ACCIINDEX)",
        "DELETE FROM CUSTOMER WHERE CODE = ''",
        "DELETE FROM ITEM WHERE CODE = ''",
    };
    // The statements run in list order and the first failure ends the routine before the commit.
    // If charge 7 of type 102 has lost its installation, the first statement deletes it, and the
    // third then finds its payments without a charge and deletes them too.
    for (const char* sql : statements) {
        QSqlQuery q = db.NewQuery();
        if (!db.Exec(q, QString::fromLatin1(sql), {}, error)) return false;
    }
    // The sums and search texts kept beside the records are made anew from them.
    if (!TKeptTables::Refill(db, TKeptTables::Tables(), error)) return false;
    // Committing last makes the deletions and the refilled tables take effect together.
    return tx.Commit(error);
}

void TDMData::RunOptimization()
{
    if (RefusedWithoutBackupRight()) return;
    // It deletes rows: only when the user says so.
    if (!TMessages::AskYesNo(TMyData::DataMsg(TMyData::dmOptimizeAsk))) return;
    auto wait = std::make_unique<TFormMessage>(nullptr);
    wait->setWindowTitle(TMyData::DataMsg(TMyData::dmOptimizeCaption));
    wait->LblMessage->setText(TMyData::DataMsg(TMyData::dmOptimizing));
    wait->LblMessage2->setText(TMyData::DataMsg(TMyData::dmReady));
    wait->show();
    wait->ProgressBar1->setMaximum(100);
    wait->repaint();
    // DataOptimize blocks this thread, so pending events are handled once now to get the wait
    // window drawn. User input is held back so that a click cannot start another command in
    // between.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    QString error;
    const bool ok = DataOptimize(&error);
    if (ok) {
        wait->LblMessage2->setText(TMyData::DataMsg(TMyData::dmFinishing));
        wait->ProgressBar1->setValue(90);
        // No event loop runs here, so the new text and the bar would not show without an immediate
        // repaint.
        wait->repaint();
    }
    wait->hide();
    // The wait window is gone before the result message opens, so the two are not on screen
    // together.
    wait.reset();
    if (ok) TMessages::Show(My->msgs[TSharedMsg::OptimizComplete]);
    else TMessages::Show(My->msgs[TSharedMsg::OptimizFail] + QStringLiteral("\n\n") + error, TMsgKind::Warning);
}

void TDMData::RunBackup()
{
    if (RefusedWithoutBackupRight()) return;
    QString folder = TMyData::BackupFolder();
    // Cancelling the folder choice ends the command without a message. The same variable carries
    // the proposed folder in and the chosen one out.
    if (!My->MySelectDirectory(My->msgs[TSharedMsg::SelBackFolder], folder)) return;
    // The name is built from the manual prefix and the day, without a time, so two manual backups
    // on one day into one folder get the same name.
    const QString file = QDir(folder).filePath(
        TMyData::BackupFileName(TMyData::ManualBackupPrefix(), TMyCode::Now().date()));
    QString error;
    if (My->DataBackup(file, &error))
        TMessages::Show(My->msgs[TSharedMsg::BackupComplete] + QStringLiteral("\n") + QDir::toNativeSeparators(file));
    else
        TMessages::Show(My->msgs[TSharedMsg::BackupFail] + QStringLiteral("\n\n") + error, TMsgKind::Warning);
}

void TDMData::RunRestore()
{
    if (RefusedWithoutBackupRight()) return;
    // Both kinds of backup are offered: those of the menu and those taken at closing.
    const QString filter = TMyData::DataMsg(TMyData::dmBackupFilter) + QStringLiteral(" (")
                           + TMyData::AutoBackupPrefix() + QStringLiteral(".* ") + TMyData::ManualBackupPrefix()
                           + QStringLiteral(".*)");
    QString file;
    // A cancelled dialog and an empty file name both end the command silently, before anything is
    // restored.
    if (!TPrompts::ChooseFile(TPrompts::TFileChoice::OpenFile, My->msgs[TSharedMsg::Restore], TMyData::BackupFolder(), filter, file)
        || file.isEmpty())
        return;
    QString restored, error;
    // DataRestore reports through its second argument the path that the success message shows.
    if (My->DataRestore(file, &restored, &error))
        TMessages::Show(TMyData::DataMsg(TMyData::dmRestoreDone).arg(QDir::toNativeSeparators(restored)));
    else
        TMessages::Show(TMyData::DataMsg(TMyData::dmRestoreFail) + QStringLiteral("\n\n") + error, TMsgKind::Warning);
}

void TDMData::ReportPrint(TStringGrid* srcGrid, const QString& srcHeader, const QString& srcFooter,
                          const QString& srcTitle, bool UserMode)
{
    // Printing goes through a hook that must be installed first. Without the hook or a grid
    // nothing is printed, and the caller gets no sign of it.
    if (srcGrid && TServices::GridPrint) TServices::GridPrint(srcGrid, srcHeader, srcFooter, srcTitle, UserMode, true);
}

// This and the two routines below hand their arguments to My unchanged and return its answer, so
// My must exist before they are called.
bool TDMData::ReportSendToExcel(TStringGrid* sGrid, int s_Row, int e_Row, int s_Col, int e_Col, bool OnlyString,
                                const QString& FileName, bool isSaveAs)
{
    return My->ReportSendToExcel(sGrid, s_Row, e_Row, s_Col, e_Col, OnlyString, FileName, isSaveAs);
}

bool TDMData::FBQueryToExcel(QSqlQuery& Qry, const QString& FileName, bool isSaveAs)
{
    return My->FBQueryToExcel(Qry, FileName, isSaveAs);
}

bool TDMData::SearchToGrid(TStringGrid* objGrid, const QString& SearchStr, bool noMsg)
{
    return My->SearchToGrid(objGrid, SearchStr, noMsg);
}
