/*
 * Turns a block of cell texts into CSV or xlsx bytes on a device the caller has opened. The CSV
 * writer encodes and writes row by row, with a byte-order mark in front when the encoding proves
 * to be UTF-8. The xlsx writer fills a workbook in a temporary folder through TXlsxCells, closes
 * it, reads the file back and copies it to the device. Both stop at the first failure and put the
 * reason in error, if the caller gave one; what was written by then stays in the device.
 */
#include "platform/GridExport.h"

#include "platform/GridExportXlsx.h"

#include <QIODevice>
#include <QLocale>
#include <QRegularExpression>

#include <QFile>

#include <algorithm>
#include <vector>

// ---------------------------------------------------------------- CSV

QByteArray TCsvGridWriter::RowBytes(const QStringList& row) const
{
    QString line;
    for (const QString& cell : row) {
        QString text = cell;
        // The cells are not quoted, so a comma inside a text would start a new column. The row
        // "a", "1,234" becomes "a,1234," and a line end.
        text.remove(QLatin1Char(','));
        line += text;
        line += QLatin1Char(',');
    }
    line += QLatin1String("\r\n");
    QStringEncoder encoder(m_encoding);
    return encoder.encode(line);
}

bool TCsvGridWriter::Write(const TGridExportRows& rows, QIODevice& out, QString* error)
{
    // Spreadsheet programs read a CSV file without a byte-order mark in the
    // PC's own code page: the mark tells them it is UTF-8 (Korean text).
    const QByteArray bom("\xEF\xBB\xBF");
    // The System encoding does not say which one it stands for, so one Hangul syllable is encoded
    // as a probe: U+AC00 gives the bytes EA B0 80 in UTF-8.
    const bool utf8 = QStringEncoder(m_encoding).encode(QStringView(u"\uAC00")) == QByteArray("\xEA\xB0\x80");
    // The mark belongs at the very start only; a device already written to gets none in the middle
    // of its data.
    if (out.pos() == 0 && utf8 && out.write(bom) != bom.size()) {
        if (error) *error = out.errorString();
        return false;
    }
    for (const QStringList& row : rows) {
        const QByteArray bytes = RowBytes(row);
        if (out.write(bytes) != bytes.size()) {
            if (error) *error = out.errorString();
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------- xlsx

QString TXlsxGridWriter::ColumnName(int col)
{
    QString name;
    // Letters run from 1 to 26 with no zero, hence the n - 1. Column 27: n is 28, 27 % 26 gives
    // "B", then n is 1 and gives "A", so the name is "AB".
    for (int n = col + 1; n > 0; n = (n - 1) / 26) name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

bool TXlsxGridWriter::PlainNumber(const QString& text, double* value)
{
    if (text.isEmpty() || !(text.at(0).isDigit() || text.at(0) == QLatin1Char('-'))) return false;
    // "1,234.50" gives 1234.5 and "0.5" gives 0.5, while "007" and "12,34" stay texts, so codes
    // with leading zeros keep their digits.
    static const QRegularExpression re(QStringLiteral("^-?(0|[1-9][0-9]{0,2}(,[0-9]{3})+|[1-9][0-9]*)(\\.[0-9]+)?$"));
    if (!re.match(text).hasMatch()) return false;
    QString plain = text;
    plain.remove(QLatin1Char(','));
    bool ok = false;
    const double v = plain.toDouble(&ok);
    if (ok && value) *value = v;
    return ok;
}

TXlsxCells::TTempWorkbook::TTempWorkbook(const QString& fileName)
{
    // Without the folder book stays null, which callers must test. The struct does not close book:
    // whoever fills it calls workbook_close, also after a failed write.
    if (!dir.isValid()) return;
    file = QFile::encodeName(dir.filePath(fileName));
    tmp = QFile::encodeName(dir.path());
    lxw_workbook_options options{};
    options.tmpdir = const_cast<char*>(tmp.constData());
    book = workbook_new_opt(file.constData(), &options);
}

QString TXlsxCells::XmlSafe(const QString& text, bool keepCarriageReturn)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text)
        if (ch.unicode() >= 0x20 || ch == QLatin1Char('\t') || ch == QLatin1Char('\n')
            || (keepCarriageReturn && ch == QLatin1Char('\r')))
            out += ch;
    return out;
}

lxw_error TXlsxCells::Write(lxw_worksheet* sheet, const QList<QStringList>& rows, const TOptions& options)
{
    std::vector<int> widths;
    lxw_error failed = LXW_NO_ERROR;
    for (int r = 0; r < rows.size() && failed == LXW_NO_ERROR; ++r) {
        const QStringList& row = rows.at(r);
        if (widths.size() < size_t(row.size())) widths.resize(size_t(row.size()), 0);
        for (int c = 0; c < row.size() && failed == LXW_NO_ERROR; ++c) {
            const QString& text = row.at(c);
            if (text.isEmpty()) continue;
            // Wide characters (Hangul, Hanja) take about two character widths.
            int width = 0;
            for (QChar ch : text) width += ch.unicode() >= 0x1100 ? 2 : 1;
            // The widest text of each column so far; two more are added below and the sum is
            // capped. Ten Hangul syllables count 20 and give a width of 22.
            widths[size_t(c)] = std::max(widths[size_t(c)], width);
            double number = 0;
            if (options.numbers && TXlsxGridWriter::PlainNumber(text, &number)) {
                failed = worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), number, nullptr);
            } else {
                // The cut is made on the QString, before the conversion, so it counts UTF-16 units
                // and cannot split a UTF-8 sequence.
                const QByteArray utf8 = XmlSafe(text, options.keepCarriageReturn).left(32767).toUtf8();
                failed = worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), utf8.constData(), nullptr);
            }
        }
    }
    // The columns fit their texts, as the program's exports always did.
    for (size_t c = 0; c < widths.size() && failed == LXW_NO_ERROR; ++c)
        if (widths[c] > 0)
            failed = worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::min(options.maxWidth, widths[c] + 2),
                                          nullptr);
    return failed;
}

// The workbook goes through libxlsxwriter into a file of its own first
// (the library writes files only) and is then copied into the device.
bool TXlsxGridWriter::Write(const TGridExportRows& rows, QIODevice& out, QString* error)
{
    const TXlsxCells::TTempWorkbook workbook(QStringLiteral("export.xlsx"));
    lxw_workbook* book = workbook.book;
    if (!book) {
        if (error) *error = QStringLiteral("The workbook could not be created.");
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
    TXlsxCells::TOptions cells;
    cells.numbers = !m_onlyString;
    const lxw_error failed = TXlsxCells::Write(sheet, rows, cells);
    // Closed even when a cell failed, because closing is what writes the file and releases the
    // workbook. If both steps fail, the cell's error is the one reported.
    const lxw_error closed = workbook_close(book);
    if (failed != LXW_NO_ERROR || closed != LXW_NO_ERROR) {
        if (error)
            *error = QStringLiteral("The workbook could not be written (%1).")
                         .arg(QString::fromUtf8(lxw_strerror(failed != LXW_NO_ERROR ? failed : closed)));
        return false;
    }
    QFile in(QString::fromLocal8Bit(workbook.file));
    if (!in.open(QIODevice::ReadOnly)) {
        if (error) *error = in.errorString();
        return false;
    }
    const QByteArray bytes = in.readAll();
    if (out.write(bytes) != bytes.size()) {
        if (error) *error = out.errorString();
        return false;
    }
    return true;
}
