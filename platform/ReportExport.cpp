/*
 * Sends a prepared report to a printer or writes it as PDF, JPEG, CSV or XLSX. Print, ToPdf and
 * ToJpeg have TReportPainter draw the pages and refuse a report without pages. CSV and XLSX use
 * Cells instead, which rebuilds a table from the positions of the texts. Failures come back as
 * false, with a message if the caller passed a string for it. Target files are written through
 * QSaveFile, so an existing file is replaced at commit and not before.
 */
#include "platform/ReportExport.h"

#include "platform/GridExport.h"
#include "platform/GridExportXlsx.h"
#include "platform/ReportPainter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include <cmath>
#include <vector>

namespace TReportExport {

namespace {

// Positions closer than this (mm) count as the same row or column.
constexpr double kCellStep = 1.0;

// Rounds a position to a whole step, so small differences vanish: 10.2 and 10.4 mm both give 10,
// while 10.5 gives 11.
long Key(double mm)
{
    return std::lround(mm / kCellStep);
}

// ExactMatch keeps the page's own measurements; a fuzzy match could swap them for a standard size
// that is merely close.
QPageSize PageSizeOf(const TPreparedPage& page)
{
    return QPageSize(page.size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

} // namespace

// Works in two passes. The first collects the left edges of the texts on all pages, so that
// columns line up across the report; the second fills the rows. Edges at 10 and 50 mm on one page
// and 30 mm on another give columns 0, 2 and 1, and each row has three cells.
QList<QStringList> Cells(const TPreparedReport& report, QList<int>* pageStarts)
{
    QMap<long, int> columns; // left edge -> column
    for (const TPreparedPage& p : report.pages)
        for (const TPreparedItem& it : p.items)
            if (it.kind == TPreparedKind::Text && !it.text.trimmed().isEmpty()) columns.insert(Key(it.rect.left()), 0);
    int n = 0;
    // QMap iterates in ascending key order, so numbering runs from left to right and replaces the
    // zeros put in above.
    for (auto i = columns.begin(); i != columns.end(); ++i) i.value() = n++;
    QList<QStringList> rows;
    for (const TPreparedPage& p : report.pages) {
        // The start is the number of rows so far. Pages with 3, 0 and 2 rows give 0, 3, 3.
        if (pageStarts) *pageStarts << rows.size();
        // A fresh map for each page keeps texts at the same height on different pages apart, and
        // its key order puts the rows from top to bottom.
        QMap<long, QStringList> pageRows;
        for (const TPreparedItem& it : p.items) {
            // Must stay the same filter as in the first pass; an edge not collected there would be
            // looked up as column 0.
            if (it.kind != TPreparedKind::Text || it.text.trimmed().isEmpty()) continue;
            QStringList& row = pageRows[Key(it.rect.top())];
            if (row.isEmpty()) row = QStringList(columns.size(), QString());
            QString& cell = row[columns.value(Key(it.rect.left()))];
            // Texts that share a cell are joined in item order: "Total" and "12" become "Total
            // 12".
            cell = cell.isEmpty() ? it.text : cell + QLatin1Char(' ') + it.text;
        }
        for (const QStringList& r : std::as_const(pageRows)) rows << r;
    }
    return rows;
}

// Page numbers count from 1 and include both ends. With five pages, 0 and 0 print 1 to 5, and 2
// and 9 print 2 to 5. The first page must exist, as its size is read before the loop.
bool Print(const TPreparedReport& report, QPrinter& printer, QString* error, int from, int to)
{
    if (report.pages.isEmpty()) {
        if (error) *error = QStringLiteral("The report has no pages.");
        return false;
    }
    const int first = from < 1 ? 1 : from;
    const int last = (to < 1 || to > report.PageCount()) ? report.PageCount() : to;
    // Moves the origin to the corner of the paper, since PaintPage is given the whole sheet.
    printer.setFullPage(true);
    printer.setPageOrientation(QPageLayout::Portrait);
    // The first size must be set before the painter begins, because begin() opens the first page.
    printer.setPageSize(PageSizeOf(report.pages.at(first - 1)));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    if (printer.docName().isEmpty()) printer.setDocName(report.name);
    QPainter p;
    if (!p.begin(&printer)) {
        if (error) *error = QStringLiteral("The printer could not be started.");
        return false;
    }
    for (int i = first; i <= last; ++i) {
        const TPreparedPage& page = report.pages.at(i - 1);
        if (i > first) {
            // A new size applies from the next page on, so it is set before newPage().
            printer.setPageSize(PageSizeOf(page));
            if (!printer.newPage()) {
                p.end();
                if (error) *error = QStringLiteral("The printer refused a new page.");
                return false;
            }
        }
        // Measured again for each page, because sizes may differ within a report.
        const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
        TReportPainter::PaintPage(p, page, QRectF(0, 0, paper.width(), paper.height()));
    }
    if (!p.end()) {
        if (error) *error = QStringLiteral("The printer did not finish the document.");
        return false;
    }
    return true;
}

bool ToPdf(const TPreparedReport& report, const QString& path, QString* error)
{
    if (report.pages.isEmpty()) {
        if (error) *error = QStringLiteral("The report has no pages.");
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    {
        // The block ends the life of the painter and the writer before commit(), as the writer
        // still refers to the file.
        QPdfWriter pdf(&file);
        // Sets the units of the drawing area: a page 254 mm wide is 6000 units wide.
        pdf.setResolution(600);
        pdf.setTitle(report.name);
        pdf.setCreator(QStringLiteral("Tov_Rix"));
        pdf.setPageSize(PageSizeOf(report.pages.first()));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        QPainter p;
        if (!p.begin(&pdf)) {
            // Discards what was written so far, leaving an existing file at the path as it was.
            file.cancelWriting();
            if (error) *error = QStringLiteral("%1: the PDF file could not be started").arg(path);
            return false;
        }
        for (int i = 0; i < report.pages.size(); ++i) {
            const TPreparedPage& page = report.pages.at(i);
            if (i > 0) {
                pdf.setPageSize(PageSizeOf(page));
                pdf.newPage();
            }
            TReportPainter::PaintPage(p, page, QRectF(0, 0, pdf.width(), pdf.height()));
        }
        p.end();
    }
    if (!file.commit()) {
        if (error) *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

// One page keeps the path as given. With more, "out/a.b.jpg" becomes "out/a.b_1.jpg",
// "out/a.b_2.jpg" and so on; without a suffix, "jpg" is added.
QStringList JpegNames(const QString& path, int pageCount)
{
    if (pageCount <= 1) return {path};
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("jpg") : info.suffix();
    const QString base = info.suffix().isEmpty() ? info.filePath() : info.path() + QLatin1Char('/') + info.completeBaseName();
    QStringList names;
    for (int i = 1; i <= pageCount; ++i) names << QStringLiteral("%1_%2.%3").arg(base).arg(i).arg(suffix);
    return names;
}

// Each page is its own file. If page 3 fails, pages 1 and 2 stay on disk, and written lists just
// those.
bool ToJpeg(const TPreparedReport& report, const QString& path, int dpi, QStringList* written, QString* error)
{
    if (report.pages.isEmpty()) {
        if (error) *error = QStringLiteral("The report has no pages.");
        return false;
    }
    const QStringList names = JpegNames(path, report.PageCount());
    for (int i = 0; i < report.pages.size(); ++i) {
        const QImage img = TReportPainter::PageImage(report.pages.at(i), dpi);
        QSaveFile file(names.at(i));
        if (!file.open(QIODevice::WriteOnly) || !img.save(&file, "JPEG", 90) || !file.commit()) {
            if (error) *error = QStringLiteral("%1: %2").arg(names.at(i), file.errorString());
            return false;
        }
        if (written) *written << names.at(i);
    }
    return true;
}

// Lines end in CRLF, the last one too, and no byte order mark is written.
QByteArray CsvBytes(const TPreparedReport& report)
{
    QString out;
    for (const QStringList& row : Cells(report)) {
        QStringList cells;
        for (QString cell : row) {
            // Such characters would break the row apart, so the cell is quoted and its inner
            // quotes doubled: a "b", c becomes "a ""b"", c".
            if (cell.contains(QLatin1Char(',')) || cell.contains(QLatin1Char('"')) || cell.contains(QLatin1Char('\n'))
                || cell.contains(QLatin1Char('\r')))
                cell = QLatin1Char('"') + cell.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
            cells << cell;
        }
        out += cells.join(QLatin1Char(',')) + QLatin1String("\r\n");
    }
    return out.toUtf8();
}

bool ToCsv(const TPreparedReport& report, const QString& path, QString* error)
{
    QSaveFile file(path);
    const QByteArray bytes = CsvBytes(report);
    // The order matters: open, write in full, then commit. A short write stops before the commit,
    // so the target stays unchanged.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error) *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

// Builds the workbook in a temporary file, then copies the finished bytes to the target.
bool ToXlsx(const TPreparedReport& report, const QString& path, QString* error)
{
    QList<int> starts;
    const QList<QStringList> rows = Cells(report, &starts);
    const TXlsxCells::TTempWorkbook workbook(QStringLiteral("report.xlsx"));
    lxw_workbook* book = workbook.book;
    if (!book) {
        if (error) *error = QStringLiteral("%1: the workbook could not be created").arg(path);
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Report");
    // Report cells are texts and numbers as the pages print them.
    TXlsxCells::TOptions cells;
    cells.maxWidth = 100;
    cells.keepCarriageReturn = false;
    // An error is kept, not returned at once, because workbook_close() must still run to release
    // the workbook.
    lxw_error failed = TXlsxCells::Write(sheet, rows, cells);
    // A page break before every page but the first (the sheet holds at most 1023).
    std::vector<lxw_row_t> breaks;
    // Page starts 0, 40, 85 give breaks 40 and 85. Zero is left out because it ends the list that
    // the library reads.
    for (int i = 1; i < starts.size() && breaks.size() < 1023; ++i)
        if (starts.at(i) > 0) breaks.push_back(lxw_row_t(starts.at(i)));
    breaks.push_back(0);
    if (failed == LXW_NO_ERROR && breaks.size() > 1) failed = worksheet_set_h_pagebreaks(sheet, breaks.data());
    // The file is complete only after this call, and book must not be used afterwards.
    const lxw_error closed = workbook_close(book);
    if (failed != LXW_NO_ERROR || closed != LXW_NO_ERROR) {
        if (error)
            *error = QStringLiteral("%1: the workbook could not be written (%2)")
                         .arg(path, QString::fromUtf8(lxw_strerror(failed != LXW_NO_ERROR ? failed : closed)));
        return false;
    }
    QFile in(QString::fromLocal8Bit(workbook.file));
    QSaveFile out(path);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) {
        if (error) *error = QStringLiteral("%1: %2").arg(path, out.errorString());
        return false;
    }
    const QByteArray bytes = in.readAll();
    if (out.write(bytes) != bytes.size() || !out.commit()) {
        if (error) *error = QStringLiteral("%1: %2").arg(path, out.errorString());
        return false;
    }
    return true;
}

} // namespace TReportExport
