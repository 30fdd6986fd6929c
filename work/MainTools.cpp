// The main window's tools menu (calculator, file browser, character map),
// the update check, the online help and the menu font.
#include "work/UnitMain.h"

#include "core/Messages.h"
#include "core/UnitFDINI.h"
#include "core/UnitMy.h"
#include "platform/ToolPrograms.h"
#include "platform/UpdateCheck.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QTimer>

namespace {
QString Config()
{
    return QStringLiteral("Config");
}

// The texts of this part of the window, from its own language-file section.
QString Text(const char* key)
{
    // The key stands in for the text when My is not set, so a message still says something before
    // the language file is at hand.
    const QString k = QString::fromLatin1(key);
    return My ? My->SectionText(QStringLiteral("FormMainTools"), k) : k;
}

// Reads as empty when FDINI is not set, and a value of blanks alone is trimmed to empty too.
// Callers therefore need just one isEmpty test for "not configured".
QString Setting(const QString& key)
{
    return FDINI ? FDINI->ReadIniData(Config(), key, QString()).trimmed() : QString();
}

// calc is tested first, and the character map is what remains when both flags are false.
TToolPrograms::TTool ToolOf(bool calc, bool browser)
{
    if (calc) return TToolPrograms::TTool::Calculator;
    return browser ? TToolPrograms::TTool::FileBrowser : TToolPrograms::TTool::CharacterMap;
}
}

void TFormMain::ConnectTools()
{
    // The lambda is needed because triggered carries the action's checked state. Connected
    // directly, that bool would arrive as fromCommand, false for a plain menu entry, and the
    // user's own command would end without its messages.
    connect(SubmenuUpdate, &QAction::triggered, this, [this] { SubmenuUpdateClick(true); });
    connect(MenuOnlineHelp, &QAction::triggered, this, &TFormMain::MenuOnlineHelpClick);
}

// A tool without a program loses its menu entry, while the update entry stays visible and is only
// greyed when UpdateServer gives no usable address.
void TFormMain::ApplyToolPrograms()
{
    MenuCalc->setVisible(!TToolPrograms::Program(TToolPrograms::TTool::Calculator).isEmpty());
    MenuWindowExp->setVisible(!TToolPrograms::Program(TToolPrograms::TTool::FileBrowser).isEmpty());
    MenuCharectorMap->setVisible(!TToolPrograms::Program(TToolPrograms::TTool::CharacterMap).isEmpty());
    SubmenuUpdate->setEnabled(!TUpdateCheck::ControlFileUrl(Setting(QStringLiteral("UpdateServer"))).isEmpty());
}

void TFormMain::ApplyMenuFont()
{
    // Menus open as windows of their own and take no font from this one.
    menuBar()->setFont(font());
    // findChildren searches recursively, so submenus are reached as well. A menu added afterwards
    // keeps its own font until this runs again.
    for (QMenu* m : menuBar()->findChildren<QMenu*>()) m->setFont(font());
}

// Expects one of the three tool actions: whatever is neither MenuCalc nor MenuWindowExp starts the
// character map. In the failure message the mnemonic mark is taken out of the caption, so
// "&Calculator" reads "Calculator".
void TFormMain::StartTool(QAction* sender)
{
    const TToolPrograms::TTool tool = ToolOf(sender == MenuCalc, sender == MenuWindowExp);
    const QString folder = My ? My->currentDir : QDir::currentPath();
    if (!TToolPrograms::Start(tool, QDir::toNativeSeparators(folder)))
        TMessages::Show(Text("ToolNotStarted").arg(sender->text().remove(QLatin1Char('&'))), TMsgKind::Warning,
                        this);
}

QString TFormMain::UpdateFolder() const
{
    return QDir(My ? My->currentDir : QDir::currentPath()).filePath(QStringLiteral("Update"));
}

void TFormMain::AutoUpdateAtStart()
{
    // Only once the window stands: the questions belong to it, and an update
    // that runs closes it the ordinary way.
    if (!FDINI || !FDINI->ReadIniBool(Config(), QStringLiteral("usesAutoUpdate"), true)) return;
    if (Setting(QStringLiteral("UpdateServer")).isEmpty()) return;
    // A zero delay runs the check from the event loop, after the current start code has returned.
    // With this as context the call is dropped if the window is destroyed first.
    QTimer::singleShot(0, this, [this] { SubmenuUpdateClick(false); });
}

// With fromCommand false the check stays silent until a newer version is found; from then on both
// callers see the same questions and errors. Each step returns on failure, so close() is reached
// only after the update program has started.
void TFormMain::SubmenuUpdateClick(bool fromCommand)
{
    const QUrl control = TUpdateCheck::ControlFileUrl(Setting(QStringLiteral("UpdateServer")));
    if (control.isEmpty()) {
        if (fromCommand) TMessages::Show(Text("NoUpdateAddress"), TMsgKind::Information, this);
        return;
    }
    TUpdateInfo info;
    QString detail;
    TUpdateCheck::TFail fail;
    {
        // Override cursors are stacked, so this one must be restored before any message or return,
        // or the wait cursor would stay on.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        fail = TUpdateCheck::ReadControl(control, info, &detail);
        QApplication::restoreOverrideCursor();
    }
    if (fail != TUpdateCheck::TFail::None) {
        // At start an unreachable server does not stand in the user's way.
        if (!fromCommand) return;
        TMessages::Show((fail == TUpdateCheck::TFail::BadControl ? Text("UpdateBadControl") : Text("UpdateUnreachable"))
                            .arg(detail),
                        TMsgKind::Warning, this);
        return;
    }
    const QString current = QCoreApplication::applicationVersion();
    if (TUpdateCheck::CompareVersions(info.version, current) <= 0) {
        if (fromCommand) TMessages::Show(Text("LatestVersion"), TMsgKind::Information, this);
        return;
    }
    if (!TMessages::AskYesNo(Text("NewVersion").arg(info.version, current), this)) return;

    // The empty button text leaves out a cancel button, and the range 0 to 0 shows a busy bar
    // until the download reports a total.
    QProgressDialog progress(Text("Downloading"), QString(), 0, 0, this);
    progress.setObjectName(QStringLiteral("UpdateProgress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    QString path;
    fail = TUpdateCheck::Download(info, UpdateFolder(), path, &detail, [&progress](qint64 received, qint64 total) {
        if (total > 0) {
            // The bar counts in int, so larger byte counts are capped: a total of 3000000000
            // becomes 2147483647. Without a known total the bar stays in its busy state.
            progress.setMaximum(int(std::min<qint64>(total, INT_MAX)));
            progress.setValue(int(std::min<qint64>(received, INT_MAX)));
        }
        return true;
    });
    progress.close();
    switch (fail) {
    case TUpdateCheck::TFail::None:
        break;
    case TUpdateCheck::TFail::BadChecksum:
        TMessages::Show(Text("UpdateBadChecksum"), TMsgKind::Error, this);
        return;
    case TUpdateCheck::TFail::CannotWrite:
        TMessages::Show(Text("UpdateCannotWrite").arg(detail), TMsgKind::Warning, this);
        return;
    default:
        TMessages::Show(Text("UpdateUnreachable").arg(detail), TMsgKind::Warning, this);
        return;
    }
    // Downloading and running are asked separately. Answering no here ends the command, with the
    // downloaded file left in the update folder.
    if (!TMessages::AskYesNo(Text("RunUpdate").arg(info.version, QDir::toNativeSeparators(path)), this)) return;
    // The checked file is the update program itself; it runs in the program
    // folder once this program has closed its database.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ReadOwner);
    const QString folder = My ? My->currentDir : QDir::currentPath();
    if (!TToolPrograms::StartProgram(path, {}, folder)) {
        TMessages::Show(Text("UpdateNotStarted").arg(QDir::toNativeSeparators(path)), TMsgKind::Warning, this);
        return;
    }
    close();
}

void TFormMain::MenuOnlineHelpClick()
{
    const QString address = Setting(QStringLiteral("HelpURL"));
    if (address.isEmpty()) {
        TMessages::Show(Text("NoHelpAddress"), TMsgKind::Information, this);
        return;
    }
    // A missing My and a help page that did not open end in the same warning, which names the
    // address so the user can open it by hand.
    if (!My || !My->ShowMsgHelp(address))
        TMessages::Show(Text("HelpNotOpened").arg(address), TMsgKind::Warning, this);
}
