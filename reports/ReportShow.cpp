/*
 * Carries a report from template to screen, paper, file or mail, and ties the report layer's hooks
 * to the program's own messages, translations and mail dialog. PrintHistoryCard shows the whole
 * path: load the template, run the statement into rows, let the engine prepare the pages, then
 * preview them. Output takes pages that are already prepared and sends them to one device.
 * Register has to run before the hooks are needed, since mailing in Output goes through the
 * AskMail hook it sets. The global objects My, FDINI and FormMessage are checked for null before
 * use, so a missing one costs translation, stored settings or the wait window, but not the report.
 */
#include "reports/ReportShow.h"

#include "core/Messages.h"
#include "core/MyLanguage.h"
#include "core/UnitFDINI.h"
#include "platform/UnitMessage.h"
#include "core/UnitMy.h"
#include "platform/ReportDesigner.h"
#include "platform/ReportDesignerTexts.h"
#include "platform/ReportExport.h"
#include "platform/ReportPreview.h"
#include "platform/ReportTemplate.h"
#include "platform/SecretBox.h"
#include "reports/ReportData.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>

namespace TReportShow {

namespace {

// Reading and writing share this section name; with another name, settings already stored would no
// longer be found.
const QString kMailSection = QStringLiteral("ReportMail");

// Takes the translated text from My->msgs and falls back to the given Latin-1 text when My is
// null, the index is out of range or the entry is empty, so a message is not left blank for want
// of a translation.
QString SharedText(int index, const char* fallback)
{
    if (My && index >= 0 && index < int(My->msgs.size()) && !My->msgs[size_t(index)].isEmpty())
        return My->msgs[size_t(index)];
    return QString::fromLatin1(fallback);
}

// The key file is looked for in the folder of the RegCfg file. Sealing and opening both get their
// box here, so a password is opened with the same key file it was sealed with.
TSecretBox MailBox()
{
    return TSecretBox(QDir(QFileInfo(TFDINI::RegCfgPath()).path()).filePath(TFDINI::LoginKeyFileName()));
}

// Without FDINI the result is a default TMailSettings. With it, missing entries become port 25,
// security "none" and empty texts.
TMailSettings ReadMailSettings()
{
    TMailSettings s;
    if (!FDINI) return s;
    s.host = FDINI->ReadIniData(kMailSection, QStringLiteral("Host"), QString());
    s.port = FDINI->ReadIniInteger(kMailSection, QStringLiteral("Port"), 25);
    s.security = FDINI->ReadIniData(kMailSection, QStringLiteral("Security"), QStringLiteral("none"));
    s.user = FDINI->ReadIniData(kMailSection, QStringLiteral("User"), QString());
    // The password is kept sealed, never in the clear.
    s.password = MailBox().Open(FDINI->ReadIniData(kMailSection, QStringLiteral("Password"), QString()));
    s.from = FDINI->ReadIniData(kMailSection, QStringLiteral("From"), QString());
    return s;
}

// Writes the same entries ReadMailSettings reads; a field added to one must be added to the other.
// Does nothing without FDINI.
void WriteMailSettings(const TMailSettings& s)
{
    if (!FDINI) return;
    FDINI->WriteIniData(kMailSection, QStringLiteral("Host"), s.host);
    FDINI->WriteIniInteger(kMailSection, QStringLiteral("Port"), s.port);
    FDINI->WriteIniData(kMailSection, QStringLiteral("Security"), s.security);
    FDINI->WriteIniData(kMailSection, QStringLiteral("User"), s.user);
    FDINI->WriteIniData(kMailSection, QStringLiteral("Password"), MailBox().Seal(s.password));
    FDINI->WriteIniData(kMailSection, QStringLiteral("From"), s.from);
}

// The addresses and the subject, with the server and account (kept in the settings).
bool AskMail(QWidget* parent, TMailSettings* settings, TMailMessage* message)
{
    *settings = ReadMailSettings();
    QDialog d(parent);
    d.setObjectName(QStringLiteral("FormReportMail"));
    d.setWindowTitle(QStringLiteral("e-Mail"));
    auto* form = new QFormLayout(&d);
    const auto edit = [&d](const char* name, const QString& text) {
        auto* e = new QLineEdit(text, &d);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    QLineEdit* to = edit("EditMailTo", QString());
    QLineEdit* subject = edit("EditMailSubject", message->subject);
    QLineEdit* host = edit("EditMailHost", settings->host);
    auto* port = new QSpinBox(&d);
    port->setObjectName(QStringLiteral("EditMailPort"));
    port->setRange(1, 65535);
    // The spin box clamps to its range, so a stored port of 0 appears as 1.
    port->setValue(settings->port);
    auto* security = new QComboBox(&d);
    security->setObjectName(QStringLiteral("CBMailSecurity"));
    security->addItems({QStringLiteral("none"), QStringLiteral("starttls"), QStringLiteral("ssl")});
    // The list is not editable: a stored value that is not among the three leaves the first,
    // "none", selected.
    security->setCurrentText(settings->security);
    QLineEdit* user = edit("EditMailUser", settings->user);
    QLineEdit* password = edit("EditMailPassword", settings->password);
    password->setEchoMode(QLineEdit::Password);
    QLineEdit* from = edit("EditMailFrom", settings->from);
    form->addRow(QStringLiteral("To"), to);
    form->addRow(QStringLiteral("Subject"), subject);
    form->addRow(QStringLiteral("SMTP server"), host);
    form->addRow(QStringLiteral("Port"), port);
    form->addRow(QStringLiteral("Security"), security);
    form->addRow(QStringLiteral("User"), user);
    form->addRow(QStringLiteral("Password"), password);
    form->addRow(QStringLiteral("From"), from);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    buttons->setObjectName(QStringLiteral("MailButtons"));
    form->addRow(buttons);
    // Only result 1 counts as consent below. Cancel gives 2 and closing the window gives 0, and
    // both leave the stored settings as they were.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, [&d] { d.done(1); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, [&d] { d.done(2); });
    if (My) My->ApplyLocalLanguage(&d);
    if (d.exec() != 1) return false;
    settings->host = host->text().trimmed();
    settings->port = port->value();
    settings->security = security->currentText();
    settings->user = user->text().trimmed();
    settings->password = password->text();
    settings->from = from->text().trimmed();
    message->to.clear();
    // A run of commas, semicolons and white space is one separator: "ann; bob,,eve" gives three
    // entries. An empty field gives an empty list.
    for (const QString& a : to->text().split(QRegularExpression(QStringLiteral("[,;\\s]+")), Qt::SkipEmptyParts))
        message->to << a;
    message->subject = subject->text();
    // Saved as soon as the dialog is accepted, before anything is sent, so a failed sending does
    // not lose what was typed.
    WriteMailSettings(*settings);
    return true;
}

// A set AskSaveFile hook replaces the standard dialog. An empty result means cancelled, and the
// callers stop on it.
QString AskFile(QWidget* parent, const QString& filter, const QString& suggested)
{
    if (TReportPreview::AskSaveFile) return TReportPreview::AskSaveFile(parent, filter, suggested);
    return QFileDialog::getSaveFileName(parent, QString(), suggested, filter);
}

// Characters that file systems reserve become underscores: a report named "A/S: May" with "pdf"
// gives "A_S_ May.pdf".
QString SuggestedName(const TPreparedReport& report, const char* ext)
{
    QString base = report.name.isEmpty() ? QStringLiteral("report") : report.name;
    for (const QChar c : QStringLiteral("/\\:*?\"<>|")) base.replace(c, QLatin1Char('_'));
    return base + QLatin1Char('.') + QLatin1String(ext);
}

} // namespace

// Only the instance that made the window visible sets m_shown. One created while the window is
// already up changes nothing, and its destructor leaves the window to the outer one.
TPleaseWait::TPleaseWait()
{
    if (!FormMessage || FormMessage->isVisible()) return;
    FormMessage->LblMessage->setText(SharedText(TSharedMsg::DataLoading, "DataLoading"));
    FormMessage->LblMessage2->clear();
    FormMessage->show();
    // The work that follows blocks the event loop, so the window is painted now. User input is
    // held back, so no click can start another action in the middle of this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_shown = true;
}

TPleaseWait::~TPleaseWait()
{
    if (m_shown && FormMessage) FormMessage->hide();
}

// With quiet set, the false result is the only sign of failure and the caller has to handle it.
bool LoadTemplate(TReportTemplate* t, const QString& path, QWidget* parent, bool quiet)
{
    QString error;
    if (t->LoadFromFile(path, &error)) return true;
    if (!quiet)
        TMessages::Show(SharedText(TSharedMsg::FailFileOpen, "FailFileOpen") + QStringLiteral("\n") + error,
                        TMsgKind::Warning, parent);
    return false;
}

// Blocks until the window is closed, so the caller's report outlives the dialog that shows it.
void Preview(const TPreparedReport& report, QWidget* parent)
{
    TReportPreviewDialog dialog(parent);
    dialog.setWindowTitle(report.name.isEmpty() ? QStringLiteral("Preview") : report.name);
    dialog.Preview->SetReport(report);
    if (My) My->ApplyLocalLanguage(&dialog);
    dialog.exec();
}

// A cancelled dialog or an unknown device returns false at once without a message; a failed output
// leaves the switch and has its error shown at the end. The caller gets false for both.
bool Output(const TPreparedReport& report, int device, QWidget* parent)
{
    QString error;
    bool ok = false;
    switch (device) {
    case 0: {
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(report.name);
        bool go = false;
        if (TReportPreview::AskPrinter) {
            go = TReportPreview::AskPrinter(parent, printer, report.PageCount());
        } else {
            QPrintDialog dialog(&printer, parent);
            dialog.setMinMax(1, report.PageCount());
            go = dialog.exec() == QDialog::Accepted;
        }
        if (!go) return false;
        // Both page numbers are 0 when the user chose no range, which is Qt's way of saying the
        // whole document.
        ok = TReportExport::Print(report, printer, &error, printer.fromPage(), printer.toPage());
        break;
    }
    case 1: {
        const QString path = AskFile(parent, QStringLiteral("PDF (*.pdf)"), SuggestedName(report, "pdf"));
        if (path.isEmpty()) return false;
        // Created after the file dialog has closed, so the two are not on screen together, and
        // gone at the end of the case, before an error is shown.
        TPleaseWait wait;
        ok = TReportExport::ToPdf(report, path, &error);
        break;
    }
    case 2: {
        const QString path = AskFile(parent, QStringLiteral("CSV (*.csv)"), SuggestedName(report, "csv"));
        if (path.isEmpty()) return false;
        ok = TReportExport::ToCsv(report, path, &error);
        break;
    }
    case 3: {
        const QString path = AskFile(parent, QStringLiteral("Excel (*.xlsx)"), SuggestedName(report, "xlsx"));
        if (path.isEmpty()) return false;
        ok = TReportExport::ToXlsx(report, path, &error);
        break;
    }
    case 4: {
        const QString path = AskFile(parent, QStringLiteral("JPEG (*.jpg)"), SuggestedName(report, "jpg"));
        if (path.isEmpty()) return false;
        TPleaseWait wait;
        ok = TReportExport::ToJpeg(report, path, 150, nullptr, &error);
        break;
    }
    case 5: {
        // The PDF of the same pages, sent to the addresses the mail dialog asks for.
        TMailSettings settings;
        TMailMessage message;
        message.subject = report.name;
        message.attachmentName = SuggestedName(report, "pdf");
        // Without the AskMail hook this ends like a cancelled dialog.
        if (!TReportPreview::AskMail || !TReportPreview::AskMail(parent, &settings, &message)) return false;
        // The folder and its PDF are removed when the case ends. The file is read into the message
        // first, and f is closed before dir is destroyed.
        QTemporaryDir dir;
        const QString tmp = dir.filePath(QStringLiteral("report.pdf"));
        ok = dir.isValid() && TReportExport::ToPdf(report, tmp, &error);
        if (ok) {
            QFile f(tmp);
            ok = f.open(QIODevice::ReadOnly);
            message.attachment = f.readAll();
            ok = ok && TReportMail::Send(settings, message, &error);
        }
        break;
    }
    default: return false;
    }
    if (!ok) TMessages::Show(error, TMsgKind::Warning, parent);
    return ok;
}

// The dialog deletes itself on closing. That is why the modal path returns nullptr, and why the
// pointer from the other path is valid only while the window is open. A language number outside 0
// to 3 leaves the designer's language unchanged.
TReportDesignerDialog* Design(const QString& templatePath, QWidget* parent, bool modal)
{
    // The designer speaks the program's language.
    if (My && My->useLanguage >= 0 && My->useLanguage <= 3)
        TDesignerTexts::SetLanguage(static_cast<TDesignerTexts::TLang>(My->useLanguage));
    auto* dlg = new TReportDesignerDialog(parent);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    const QString folder = templatePath.isEmpty() ? TReportData::ReportFolder() : QFileInfo(templatePath).absolutePath();
    dlg->Designer->SetInitialFolder(folder);
    // A missing or broken file is reported by the designer, which then starts on a new report.
    if (!templatePath.isEmpty()) dlg->Designer->LoadFile(templatePath);
    if (modal) {
        dlg->exec();
        return nullptr;
    }
    dlg->show();
    return dlg;
}

bool PrintHistoryCard(const QString& installCode, QWidget* parent)
{
    const TReportData::TStatement s = TReportData::HistoryCard(installCode);
    TReportTemplate t;
    // Loaded before the query, so a missing template is reported without going to the database.
    if (!LoadTemplate(&t, QDir(TReportData::ReportFolder()).filePath(s.templateName), parent)) return false;
    TTableDataSet rows(QStringLiteral("DSQryReport"));
    QString error;
    TPreparedReport report;
    bool ok = false;
    {
        // The inner block ends the wait window before the error message or the modal preview
        // opens.
        TPleaseWait wait;
        ok = TReportData::Run(s, &rows, &error);
        TReportEngine engine(&t);
        engine.AddDataSet(&rows);
        // Prepare is skipped when the query failed, so error still holds the query's text.
        ok = ok && engine.Prepare(&report, false, &error);
    }
    if (!ok) {
        TMessages::Show(error, TMsgKind::Error, parent);
        return false;
    }
    Preview(report, parent);
    return true;
}

// The lambdas read My when they are called, not here, so Register may run before My exists.
void Register()
{
    TReportPreview::ShowErrorMessage = [](QWidget* parent, const QString& text) {
        TMessages::Show(text, TMsgKind::Warning, parent);
    };
    TReportPreview::Prepare = [](TReportPreview* preview) {
        if (My) My->ApplyLocalLanguage(preview, preview->msgs);
    };
    TReportPreview::AskMail = AskMail;
    TReportDesigner::ShowErrorMessage = [](QWidget* parent, const QString& text) {
        TMessages::Show(text, TMsgKind::Warning, parent);
    };
}

}
