#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// Rows of a workbook sheet or of a CSV file, as the import reads them: the
// names of the sheets, one sheet opened at a time, and its cells as text.
// Rows and columns count from 0 at the sheet's first used row and column, so
// that a sheet whose table starts at B2 loses nothing and gains no blank row.
//
//   QString error;
//   auto reader = TSheetReader::Open(path, TSheetReader::TKind::Auto, 1, &error);
//   if (!reader || !reader->OpenSheet(reader->SheetNames().value(0), &error)) ...
//   for (int r = 0; r < reader->RowCount(); ++r) reader->Cell(r, 0);
class TSheetReader
{
public:
    enum class TKind { Auto, Csv, Xlsx, Xls };

    virtual ~TSheetReader() = default;

    // The sheets in workbook order; empty for a CSV file (its one table is open
    // from the start).
    virtual QStringList SheetNames() const = 0;
    // Reads the named sheet; false with the reason when it is missing or broken.
    virtual bool OpenSheet(const QString& name, QString* error) = 0;
    int RowCount() const { return int(m_rows.size()); }
    int ColCount() const { return m_colCount; }
    // The text of a cell of the open sheet; empty outside the used range.
    QString Cell(int row, int col) const;

    // Opens a file by its kind (Auto: by its name's extension, .csv, .xlsx or
    // .xls). language is the program's language (0 English, 1 Korean, 2
    // Chinese, 3 Japanese): a CSV file without a byte-order mark that is not
    // valid UTF-8 is read in that language's legacy code page. nullptr with
    // the reason when the file cannot be read.
    static std::unique_ptr<TSheetReader> Open(const QString& path, TKind kind, int language, QString* error);

    // The largest file or workbook part the reader takes in.
    static constexpr qint64 MaxBytes = qint64(512) * 1024 * 1024;

protected:
    // Takes a sheet's cells; rows may be ragged. Leading and trailing rows and
    // columns without any text are cut off.
    void SetRows(std::vector<QStringList> rows);
    std::vector<QStringList> m_rows;
    int m_colCount = 0;
};

// The CSV rules of the import: lines end at CR, LF or CR LF (a final line
// break makes no further line); fields are split on commas with double quotes
// as the only quoting (a quoted field cannot span lines, doubled quotes stay
// as they are).
namespace TCsv {
// Text of the file's bytes: a byte-order mark chooses UTF-8 or UTF-16; without
// one, valid UTF-8 is read as UTF-8 and anything else in the legacy code page
// of the language (CP949 for Korean, CP936 Chinese, CP932 Japanese, CP1252
// English).
QString Decode(const QByteArray& bytes, int language);
// The legacy code page of a language.
QByteArray LegacyCodePage(int language);
QStringList Lines(const QString& text);
// One line's fields, from the grid's column 1 on.
QStringList SplitLine(const QString& line);
}
