/*
 * Shows a prepared report one page at a time and hands the whole report to printing, export, mail
 * or a file. The widget's state is the report, the current page (counted from 1, 0 for none), the
 * zoom and the search text; methods that change it call UpdatePage, which brings the page view and
 * the controls in line. The button handlers get a path or settings from a replaceable hook or a Qt
 * dialog, then call methods such as ExportTo, which do the work and report trouble through Fail.
 */
#include "platform/ReportPreview.h"

#include "platform/ReportExport.h"
#include "platform/ReportPainter.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

// The page on the screen.
class TReportPageView : public QWidget
{
public:
    // The attribute tells Qt not to clear the widget first, so paintEvent has to cover every pixel
    // itself; its first fillRect does that.
    explicit TReportPageView(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }
    // Points into the preview's own report and is not owned. It has to be set again through
    // UpdatePage whenever that report is replaced.
    const TPreparedPage* page = nullptr;
    QString highlight;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Dark));
        if (!page) return;
        // The 8 pixels on each side are the 16 that UpdatePage adds to the widget's size. The two
        // have to change together, or the page is drawn at the wrong scale.
        const QRectF paper = QRectF(rect()).adjusted(8, 8, -8, -8);
        p.fillRect(paper, Qt::white);
        p.setPen(Qt::gray);
        p.drawRect(paper);
        // The view knows no zoom: PaintPage fits the page into the paper rectangle, so the
        // widget's size alone sets the scale.
        TReportPainter::PaintPage(p, *page, paper, highlight);
    }
};

namespace {

// Pixels per millimetre at zoom 1: 96 dpi gives about 3.78.
double ScreenPxPerMM(const QWidget* w)
{
    const double dpi = w ? w->logicalDpiX() : 96.0;
    return dpi / 25.4;
}

QToolButton* Tool(QWidget* parent, QLayout* lay, const char* name, const QString& text)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setAutoRaise(true);
    lay->addWidget(b);
    return b;
}

} // namespace

TReportPreview::TReportPreview(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ReportPreview"));
    // The texts are looked up by the msg constants, so their order here has to match those
    // constants.
    msgs = QStringList{QStringLiteral("of %1"),
                       QStringLiteral("The text \"%1\" was not found."),
                       QStringLiteral("PDF file (*.pdf)"),
                       QStringLiteral("Excel workbook (*.xlsx)"),
                       QStringLiteral("CSV file (*.csv)"),
                       QStringLiteral("JPEG image (*.jpg)"),
                       QStringLiteral("Prepared report (*.fp3)"),
                       QStringLiteral("The report has no pages.")};
    BuildControls();
    // The hook finds the controls and texts already in place. UpdatePage follows it, so the page
    // count label is built from the texts as the hook leaves them.
    if (Prepare) Prepare(this);
    UpdatePage();
}

TReportPreview::~TReportPreview() = default;

// Creates all controls before it connects them. It calls nothing that refreshes them, so the
// constructor has to run UpdatePage afterwards.
void TReportPreview::BuildControls()
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("PanelTools"));
    auto* tools = new QHBoxLayout(bar);
    tools->setContentsMargins(4, 2, 4, 2);
    BtnPrint = Tool(bar, tools, "BtnPrint", QStringLiteral("Print"));
    BtnExport = Tool(bar, tools, "BtnExport", QStringLiteral("Export"));
    // The button has no action of its own; a click opens the menu at once.
    BtnExport->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(BtnExport);
    menu->setObjectName(QStringLiteral("MenuExport"));
    // Adds a menu entry and ties its action to the preview as context, so the call cannot outlive
    // the widget.
    const auto item = [this, menu](const char* name, const QString& text, std::function<void()> run) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, run);
    };
    item("ActionExportPdf", QStringLiteral("PDF"), [this] { ExportClick(TExport::Pdf); });
    item("ActionExportXlsx", QStringLiteral("Excel"), [this] { ExportClick(TExport::Xlsx); });
    item("ActionExportCsv", QStringLiteral("CSV"), [this] { ExportClick(TExport::Csv); });
    item("ActionExportJpeg", QStringLiteral("JPEG"), [this] { ExportClick(TExport::Jpeg); });
    item("ActionExportMail", QStringLiteral("e-Mail"), [this] { MailClick(); });
    BtnExport->setMenu(menu);
    BtnSave = Tool(bar, tools, "BtnSave", QStringLiteral("Save"));
    BtnOpen = Tool(bar, tools, "BtnOpen", QStringLiteral("Open"));
    tools->addSpacing(12);
    BtnZoomOut = Tool(bar, tools, "BtnZoomOut", QStringLiteral("-"));
    BtnZoomIn = Tool(bar, tools, "BtnZoomIn", QStringLiteral("+"));
    BtnPageWidth = Tool(bar, tools, "BtnPageWidth", QStringLiteral("Page Width"));
    BtnWholePage = Tool(bar, tools, "BtnWholePage", QStringLiteral("Whole Page"));
    tools->addSpacing(12);
    EditFind = new QLineEdit(bar);
    EditFind->setObjectName(QStringLiteral("EditFind"));
    EditFind->setMinimumWidth(120);
    EditFind->setMaximumWidth(200);
    tools->addWidget(EditFind);
    BtnFind = Tool(bar, tools, "BtnFind", QStringLiteral("Find"));
    tools->addStretch(1);
    BtnFirst = Tool(bar, tools, "BtnFirst", QStringLiteral("|<"));
    BtnPrior = Tool(bar, tools, "BtnPrior", QStringLiteral("<"));
    EditPage = new QSpinBox(bar);
    EditPage->setObjectName(QStringLiteral("EditPage"));
    EditPage->setMinimum(1);
    tools->addWidget(EditPage);
    LblPageCount = new QLabel(bar);
    LblPageCount->setObjectName(QStringLiteral("LblPageCount"));
    tools->addWidget(LblPageCount);
    BtnNext = Tool(bar, tools, "BtnNext", QStringLiteral(">"));
    BtnLast = Tool(bar, tools, "BtnLast", QStringLiteral(">|"));
    lay->addWidget(bar);

    ScrollPage = new QScrollArea(this);
    ScrollPage->setObjectName(QStringLiteral("ScrollPage"));
    ScrollPage->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    ScrollPage->setBackgroundRole(QPalette::Dark);
    m_view = new TReportPageView(ScrollPage);
    m_view->setObjectName(QStringLiteral("PageView"));
    ScrollPage->setWidget(m_view);
    lay->addWidget(ScrollPage, 1);

    connect(BtnPrint, &QToolButton::clicked, this, &TReportPreview::PrintBtnClick);
    connect(BtnSave, &QToolButton::clicked, this, &TReportPreview::SaveBtnClick);
    connect(BtnOpen, &QToolButton::clicked, this, &TReportPreview::OpenBtnClick);
    // Zooming in and out use the same factor, so one step each way returns to the same zoom unless
    // SetZoom hit a limit: 1 goes to 1.25 and back to 1.
    connect(BtnZoomIn, &QToolButton::clicked, this, [this] { SetZoom(m_zoom * 1.25); });
    connect(BtnZoomOut, &QToolButton::clicked, this, [this] { SetZoom(m_zoom / 1.25); });
    connect(BtnPageWidth, &QToolButton::clicked, this, &TReportPreview::FitPageWidth);
    connect(BtnWholePage, &QToolButton::clicked, this, &TReportPreview::FitWholePage);
    connect(BtnFind, &QToolButton::clicked, this, &TReportPreview::FindBtnClick);
    connect(EditFind, &QLineEdit::returnPressed, this, &TReportPreview::FindBtnClick);
    connect(BtnFirst, &QToolButton::clicked, this, [this] { ShowPage(1); });
    // Page numbers past either end need no test here, because ShowPage ignores them.
    connect(BtnPrior, &QToolButton::clicked, this, [this] { ShowPage(m_page - 1); });
    connect(BtnNext, &QToolButton::clicked, this, [this] { ShowPage(m_page + 1); });
    connect(BtnLast, &QToolButton::clicked, this, [this] { ShowPage(m_report.PageCount()); });
    connect(EditPage, &QSpinBox::valueChanged, this, [this](int v) {
        // Only a number that differs from the current page asks for a change.
        if (v != m_page) ShowPage(v);
    });
}

void TReportPreview::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The first time it shows, the page fills the width of the window.
    if (!m_fitted) {
        // Set once, so a zoom the user chose later survives hiding and showing the window again.
        m_fitted = true;
        // Put off until control returns to the event loop, because the viewport may not have its
        // final size while the show event is still being handled.
        QTimer::singleShot(0, this, &TReportPreview::FitPageWidth);
    }
}

// Keeps its own copy of the report and goes to its first page, or to page 0 when it has none. Zoom
// and search text stay as they were.
void TReportPreview::SetReport(const TPreparedReport& report)
{
    m_report = report;
    m_page = m_report.PageCount() > 0 ? 1 : 0;
    UpdatePage();
}

void TReportPreview::ShowPage(int page)
{
    if (page < 1 || page > m_report.PageCount()) return;
    m_page = page;
    UpdatePage();
}

void TReportPreview::SetZoom(double zoom)
{
    // The limits also catch what the fit methods work out: a tiny or even negative available width
    // ends at 0.1, and a step from 7 to 8.75 ends at 8.
    m_zoom = qBound(0.1, zoom, 8.0);
    UpdatePage();
}

// Divides the free width by the page's width at zoom 1. A page 210 mm wide takes about 794 pixels
// at 96 dpi, so a viewport of 827 pixels with a scroll bar of 17 gives a zoom of about 1.
void TReportPreview::FitPageWidth()
{
    if (m_page < 1) return;
    const QSizeF mm = m_report.pages.at(m_page - 1).size;
    // Room for the vertical scroll bar is kept even when it is not showing. Otherwise its
    // appearance would narrow the viewport and bring up a horizontal bar as well.
    const double avail = ScrollPage->viewport()->width() - 16 - ScrollPage->verticalScrollBar()->sizeHint().width();
    SetZoom(avail / (mm.width() * ScreenPxPerMM(this)));
}

void TReportPreview::FitWholePage()
{
    if (m_page < 1) return;
    const QSizeF mm = m_report.pages.at(m_page - 1).size;
    const double zw = (ScrollPage->viewport()->width() - 16) / (mm.width() * ScreenPxPerMM(this));
    const double zh = (ScrollPage->viewport()->height() - 16) / (mm.height() * ScreenPxPerMM(this));
    // The smaller factor is the one at which both width and height fit.
    SetZoom(qMin(zw, zh));
}

// Brings the view and the controls in line with the report, page, zoom and search text. Call it
// after changing any of these, above all after replacing the report, since the view holds a
// pointer into its pages.
void TReportPreview::UpdatePage()
{
    const int count = m_report.PageCount();
    const bool any = m_page >= 1 && m_page <= count;
    m_view->page = any ? &m_report.pages.at(m_page - 1) : nullptr;
    m_view->highlight = m_find;
    if (any) {
        const QSizeF mm = m_view->page->size;
        const double k = ScreenPxPerMM(this) * m_zoom;
        // A width of 210 mm at 96 dpi and zoom 1 gives 793 + 16 = 809 pixels.
        m_view->resize(int(mm.width() * k) + 16, int(mm.height() * k) + 16);
    } else {
        m_view->resize(200, 200);
    }
    {
        // Setting the box by code must not come back as a page change by the user.
        const QSignalBlocker block(EditPage);
        // The maximum goes first, because a spin box cuts a value to its current range: going from
        // a report of 2 pages to page 5 of another would otherwise show 2.
        EditPage->setMaximum(qMax(1, count));
        EditPage->setValue(qMax(1, m_page));
    }
    LblPageCount->setText(msgs.value(msgOfPages).arg(count));
    // Without pages both the page and the count are 0, so all four buttons are switched off by the
    // same comparisons.
    BtnFirst->setEnabled(m_page > 1);
    BtnPrior->setEnabled(m_page > 1);
    BtnNext->setEnabled(m_page < count);
    BtnLast->setEnabled(m_page < count);
    for (QToolButton* b : {BtnPrint, BtnExport, BtnSave}) b->setEnabled(count > 0);
    m_view->update();
}

// Starts on the page after the current one and wraps round, with the current page last, so
// repeated calls walk through all pages with a match. On page 3 of 4 the order is 4, 1, 2, 3. Rich
// text and barcodes are not searched.
bool TReportPreview::Find(const QString& text)
{
    // Stored even when nothing is found, because UpdatePage passes it on as the text to mark. An
    // empty text thus removes the marks.
    m_find = text;
    if (text.isEmpty() || m_report.PageCount() == 0) {
        UpdatePage();
        return false;
    }
    const int count = m_report.PageCount();
    for (int step = 1; step <= count; ++step) {
        const int page = (m_page - 1 + step) % count + 1;
        for (const TPreparedItem& it : m_report.pages.at(page - 1).items)
            if (it.kind == TPreparedKind::Text && it.text.contains(text, Qt::CaseInsensitive)) {
                m_page = page;
                UpdatePage();
                return true;
            }
    }
    UpdatePage();
    return false;
}

// Stores the text for a caller that wants it and also shows it to the user. Code that must run
// without a message box has to set ShowErrorMessage.
void TReportPreview::Fail(const QString& text, QString* error)
{
    if (error) *error = text;
    if (ShowErrorMessage) ShowErrorMessage(this, text);
    else QMessageBox::warning(this, QApplication::applicationDisplayName(), text);
}

QString TReportPreview::Suggested(const QString& extension) const
{
    QString base = m_report.name.isEmpty() ? QStringLiteral("report") : m_report.name;
    // These characters are not allowed in Windows file names, and a slash would be read as a
    // folder on other systems too: "A/B" becomes "A_B.pdf".
    for (const QChar c : QStringLiteral("/\\:*?\"<>|")) base.replace(c, QLatin1Char('_'));
    return base + QLatin1Char('.') + extension;
}

bool TReportPreview::PrintTo(QPrinter& printer, QString* error)
{
    QString why;
    // The page range is read from the printer, where the print dialog or the AskPrinter hook may
    // have put it. Qt returns 0 for both ends when none was set.
    if (!TReportExport::Print(m_report, printer, &why, printer.fromPage(), printer.toPage())) {
        Fail(why, error);
        return false;
    }
    return true;
}

// Refuses an empty report before any exporter runs, so path is not touched in that case.
bool TReportPreview::ExportTo(TExport kind, const QString& path, QString* error)
{
    if (m_report.PageCount() == 0) {
        Fail(msgs.value(msgNoPages), error);
        return false;
    }
    QString why;
    bool ok = false;
    switch (kind) {
    case TExport::Pdf: ok = TReportExport::ToPdf(m_report, path, &why); break;
    case TExport::Xlsx: ok = TReportExport::ToXlsx(m_report, path, &why); break;
    case TExport::Csv: ok = TReportExport::ToCsv(m_report, path, &why); break;
    case TExport::Jpeg: ok = TReportExport::ToJpeg(m_report, path, 150, nullptr, &why); break;
    }
    if (!ok) Fail(why, error);
    return ok;
}

bool TReportPreview::SaveTo(const QString& path, QString* error)
{
    QString why;
    if (!m_report.SaveToFile(path, &why)) {
        Fail(why, error);
        return false;
    }
    return true;
}

bool TReportPreview::OpenFrom(const QString& path, QString* error)
{
    // Reads into a local report, so a file that fails to load leaves the shown report and the
    // view's pointer into it untouched.
    TPreparedReport read;
    QString why;
    if (!read.LoadFromFile(path, &why)) {
        Fail(why, error);
        return false;
    }
    SetReport(read);
    return true;
}

bool TReportPreview::SendMail(const TMailSettings& settings, const TMailMessage& message, QString* error)
{
    QString why;
    if (!TReportMail::Send(settings, message, &why)) {
        Fail(why, error);
        return false;
    }
    return true;
}

void TReportPreview::PrintBtnClick()
{
    if (m_report.PageCount() == 0) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_report.name);
    bool go = false;
    if (AskPrinter) {
        go = AskPrinter(this, printer, m_report.PageCount());
    } else {
        QPrintDialog dialog(&printer, this);
        // Limits what can be entered to pages that exist. The chosen range ends up in the printer
        // object, from which PrintTo takes it.
        dialog.setMinMax(1, m_report.PageCount());
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        go = dialog.exec() == QDialog::Accepted;
    }
    if (go) PrintTo(printer);
}

// Asks for a path and exports to it; an empty path means the user cancelled.
void TReportPreview::ExportClick(TExport kind)
{
    // Both arrays are indexed by the value of kind, so their order must follow TExport, and a new
    // export kind needs an entry in each.
    static const int filters[] = {msgPdfFilter, msgXlsxFilter, msgCsvFilter, msgJpegFilter};
    static const char* const exts[] = {"pdf", "xlsx", "csv", "jpg"};
    const QString filter = msgs.value(filters[int(kind)]);
    const QString suggested = Suggested(QString::fromLatin1(exts[int(kind)]));
    QString path = AskSaveFile ? AskSaveFile(this, filter, suggested)
                               : QFileDialog::getSaveFileName(this, QString(), suggested, filter);
    if (path.isEmpty()) return;
    // Only a name without any suffix is completed: "list" becomes "list.pdf", while "list.txt"
    // stays as typed.
    if (QFileInfo(path).suffix().isEmpty()) path += QLatin1Char('.') + QString::fromLatin1(exts[int(kind)]);
    ExportTo(kind, path);
}

void TReportPreview::MailClick()
{
    if (m_report.PageCount() == 0) return;
    TMailSettings settings;
    TMailMessage message;
    message.subject = m_report.name;
    message.attachmentName = Suggested(QStringLiteral("pdf"));
    // There is no built-in mail dialog, so without the hook the menu entry does nothing.
    if (!AskMail || !AskMail(this, &settings, &message)) return;
    // The attachment is the PDF of the same pages the preview shows.
    QTemporaryDir dir;
    // The temporary folder is deleted with everything in it when dir goes out of scope.
    const QString tmp = dir.filePath(QStringLiteral("report.pdf"));
    QString why;
    if (!dir.isValid() || !TReportExport::ToPdf(m_report, tmp, &why)) {
        Fail(why, nullptr);
        return;
    }
    QFile f(tmp);
    // The whole file is read into the message, so sending does not depend on the temporary file.
    if (f.open(QIODevice::ReadOnly)) message.attachment = f.readAll();
    SendMail(settings, message);
}

void TReportPreview::SaveBtnClick()
{
    if (m_report.PageCount() == 0) return;
    const QString filter = msgs.value(msgReportFilter);
    QString path = AskSaveFile ? AskSaveFile(this, filter, Suggested(QStringLiteral("fp3")))
                               : QFileDialog::getSaveFileName(this, QString(), Suggested(QStringLiteral("fp3")), filter);
    if (path.isEmpty()) return;
    // Stricter than the exports: any other suffix is kept and .fp3 is added, so "list.txt" becomes
    // "list.txt.fp3".
    if (!path.endsWith(QLatin1String(".fp3"), Qt::CaseInsensitive)) path += QLatin1String(".fp3");
    SaveTo(path);
}

void TReportPreview::OpenBtnClick()
{
    const QString filter = msgs.value(msgReportFilter);
    const QString path = AskOpenFile ? AskOpenFile(this, filter) : QFileDialog::getOpenFileName(this, QString(), QString(), filter);
    if (!path.isEmpty()) OpenFrom(path);
}

void TReportPreview::FindBtnClick()
{
    const QString text = EditFind->text();
    if (text.isEmpty()) return;
    // A miss is reported here and not in Find, so code that calls Find itself gets just the
    // result.
    if (!Find(text)) Fail(msgs.value(msgNotFound).arg(text), nullptr);
}

// Wraps the preview in a window with a Close button. The preview and the button are children of
// the dialog and are deleted with it.
TReportPreviewDialog::TReportPreviewDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormReportPreview"));
    setWindowTitle(QStringLiteral("Preview"));
    auto* lay = new QVBoxLayout(this);
    Preview = new TReportPreview(this);
    lay->addWidget(Preview, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    BtnClose = new QPushButton(QStringLiteral("Close"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    // In a dialog, Return presses an auto-default button. Without this line, pressing Return in
    // the search box could close the window.
    BtnClose->setAutoDefault(false);
    bottom->addWidget(BtnClose);
    lay->addLayout(bottom);
    // The result 2 differs from both Accepted (1) and Rejected (0), so a caller of exec can tell
    // this button from the other ways of closing.
    connect(BtnClose, &QPushButton::clicked, this, [this] { done(2); });
    // Takes four fifths of the usable screen in each direction, with a fixed size when no screen
    // is reported.
    if (const QScreen* s = QApplication::primaryScreen()) resize(s->availableSize() * 0.8);
    else resize(900, 700);
}
