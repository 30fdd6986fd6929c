#pragma once

#include <QString>

class QWidget;
class TPreparedReport;
class TReportTemplate;
class TReportDesignerDialog;

// How the program's windows print through the report layer: templates loaded
// with the program's message, prepared reports shown in the preview window,
// sent to the chosen output, and the equipment history card.
namespace TReportShow {
// Shows the shared please-wait window (when the program has one) while it lives.
class TPleaseWait
{
public:
    TPleaseWait();
    ~TPleaseWait();
    TPleaseWait(const TPleaseWait&) = delete;
    TPleaseWait& operator=(const TPleaseWait&) = delete;

private:
    bool m_shown = false;
};

// Loads a template file; a missing or unreadable file is reported with the
// shared "FailFileOpen" message and the file's name, and t stays as it was.
bool LoadTemplate(TReportTemplate* t, const QString& path, QWidget* parent, bool quiet = false);
// The prepared report in the preview window, modal.
void Preview(const TPreparedReport& report, QWidget* parent);
// Sends a prepared report to an output: 0 printer, 1 PDF file, 2 CSV file,
// 3 Excel workbook, 4 JPEG images, 5 e-mail of its PDF; files and addresses
// are asked for. False when it failed or was cancelled.
bool Output(const TPreparedReport& report, int device, QWidget* parent);
// Opens the report designer in a window on a template (empty: a new report),
// its file dialogs starting in the template's folder (or the "Report"
// folder). Modal: returns when the designer is closed (nullptr); otherwise
// the window stays open beside the caller and is returned.
TReportDesignerDialog* Design(const QString& templatePath, QWidget* parent, bool modal = true);
// The history card of one installation, previewed.
bool PrintHistoryCard(const QString& installCode, QWidget* parent);
// Points the report preview's messages, translations, dialogs and mail
// settings at the program's own.
void Register();
}
