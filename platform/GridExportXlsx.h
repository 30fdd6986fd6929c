#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <xlsxwriter.h>

// The cells of a worksheet as the grid and report exports write them.
namespace TXlsxCells {
// libxlsxwriter writes files only: a workbook goes into a temporary folder
// of its own first (book is null when it could not be created), and is read
// back from file once it is closed.
struct TTempWorkbook
{
    explicit TTempWorkbook(const QString& fileName);
    QTemporaryDir dir;
    QByteArray file;
    QByteArray tmp;
    lxw_workbook* book = nullptr;
};

struct TOptions
{
    // Plain numbers (see TXlsxGridWriter::PlainNumber) go in as numbers.
    bool numbers = true;
    // The widest a column grows to fit its texts.
    int maxWidth = 255;
    // Carriage returns stay in a cell's text.
    bool keepCarriageReturn = true;
};

// XML 1.0 has no place for most control characters; a cell keeps the rest.
QString XmlSafe(const QString& text, bool keepCarriageReturn);

// Writes the rows from the sheet's first cell, each column as wide as its
// widest text (wide characters count twice); a text is cut at the 32,767
// characters a cell holds. The first error of the library, if any.
lxw_error Write(lxw_worksheet* sheet, const QList<QStringList>& rows, const TOptions& options);
}
