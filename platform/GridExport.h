#pragma once

#include <QList>
#include <QString>
#include <QStringConverter>
#include <QStringList>

class QIODevice;

// The block of a grid that an export writes: rows of cell texts, each row as
// long as the block is wide.
using TGridExportRows = QList<QStringList>;

// Writes an exported grid block into a device: a CSV text or an Excel workbook.
// Writers know nothing of grids or windows, so the same block can go to a file
// the user chose or, in tests, into a buffer.
class TGridExportWriter
{
public:
    virtual ~TGridExportWriter() = default;
    // Writes every row into out (opened for writing). False with the reason in error.
    virtual bool Write(const TGridExportRows& rows, QIODevice& out, QString* error) = 0;
    // The file name extension of what it writes, without the dot ("CSV", "xlsx").
    virtual QString Extension() const = 0;
};

// CSV as the program has always written it: every cell's text with its ","
// removed and followed by ",", each row ended by CR LF, in the system's
// encoding.
class TCsvGridWriter : public TGridExportWriter
{
public:
    explicit TCsvGridWriter(QStringConverter::Encoding encoding = QStringConverter::System) : m_encoding(encoding) {}
    bool Write(const TGridExportRows& rows, QIODevice& out, QString* error) override;
    QString Extension() const override { return QStringLiteral("CSV"); }
    // The bytes of one row, line end included.
    QByteArray RowBytes(const QStringList& row) const;

private:
    QStringConverter::Encoding m_encoding;
};

// An .xlsx workbook of one sheet (shared strings, as the import reads them): row n of the block in sheet row n from
// column A on, the columns widened to their longest text. With OnlyString
// every cell is a text; otherwise a cell that reads as a plain number (an
// optional "-", digits in groups of three separated by "," or none, an
// optional "." and decimals, no leading zero) is written as a number.
class TXlsxGridWriter : public TGridExportWriter
{
public:
    explicit TXlsxGridWriter(bool onlyString = true) : m_onlyString(onlyString) {}
    bool Write(const TGridExportRows& rows, QIODevice& out, QString* error) override;
    QString Extension() const override { return QStringLiteral("xlsx"); }

    // A1-style column name of a 0-based column: 0 "A", 25 "Z", 26 "AA".
    static QString ColumnName(int col);
    // The value of a text that is a plain number (see above); false when it is none.
    static bool PlainNumber(const QString& text, double* value);

private:
    bool m_onlyString;
};
