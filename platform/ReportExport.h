#pragma once

#include "platform/ReportPrepare.h"

#include <QList>
#include <QString>
#include <QStringList>

class QPrinter;

// Output of a prepared report: printer, PDF, page images, and the texts of
// each page laid into cells by their position (CSV and .xlsx). Everything is
// drawn by the one page painter.
namespace TReportExport {

// The texts of every page in rows and columns: a column for every distinct
// left edge of a text over the whole report, a row for every distinct top
// edge on a page; pages follow one another. pageStarts gets the first row of
// each page.
QList<QStringList> Cells(const TPreparedReport& report, QList<int>* pageStarts = nullptr);

// Pages from..to (1-based; 0 for the ends) onto a printer that has been set up.
bool Print(const TPreparedReport& report, QPrinter& printer, QString* error, int from = 0, int to = 0);
// A PDF file with the fonts embedded; the file is replaced only when the whole
// file was written.
bool ToPdf(const TPreparedReport& report, const QString& path, QString* error);
// One JPEG file a page at dpi: path itself for a one-page report, otherwise
// the name with "_1", "_2", ... before the extension. written gets the files.
bool ToJpeg(const TPreparedReport& report, const QString& path, int dpi, QStringList* written, QString* error);
// The cells as CSV: "," between cells, a cell quoted only when it holds a
// comma, a quote or a line break, CR LF after each row, UTF-8.
QByteArray CsvBytes(const TPreparedReport& report);
bool ToCsv(const TPreparedReport& report, const QString& path, QString* error);
// The cells in one sheet of an .xlsx workbook, one page after another with a
// page break before every page but the first; plain numbers as numbers.
bool ToXlsx(const TPreparedReport& report, const QString& path, QString* error);

// The file names JPEG export writes for a report of pageCount pages.
QStringList JpegNames(const QString& path, int pageCount);
}
