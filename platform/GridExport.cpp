#include "platform/GridExport.h"

#include <QFile>
#include <QIODevice>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>

// ---------------------------------------------------------------- CSV

QByteArray TCsvGridWriter::RowBytes(const QStringList& row) const
{
    QString line;
    for (const QString& cell : row) {
        QString text = cell;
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
    for (int n = col + 1; n > 0; n = (n - 1) / 26) name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

bool TXlsxGridWriter::PlainNumber(const QString& text, double* value)
{
    static const QRegularExpression re(QStringLiteral("^-?(0|[1-9][0-9]{0,2}(,[0-9]{3})+|[1-9][0-9]*)(\\.[0-9]+)?$"));
    if (!re.match(text).hasMatch()) return false;
    QString plain = text;
    plain.remove(QLatin1Char(','));
    bool ok = false;
    const double v = plain.toDouble(&ok);
    if (ok && value) *value = v;
    return ok;
}

namespace {
// The library writes only to a path: the workbook is made in a private
// temporary folder and copied into the device.
struct TWorkbook
{
    lxw_workbook* book = nullptr;
    ~TWorkbook()
    {
        if (book) workbook_close(book);
    }
};

QString LxwText(lxw_error e)
{
    return QString::fromUtf8(lxw_strerror(e));
}
}

bool TXlsxGridWriter::Write(const TGridExportRows& rows, QIODevice& out, QString* error)
{
    QTemporaryDir dir;
    if (!dir.isValid()) {
        if (error) *error = dir.errorString();
        return false;
    }
    const QString path = dir.filePath(QStringLiteral("export.xlsx"));
    const QByteArray nativePath = QFile::encodeName(path);
    const QByteArray tmpDir = QFile::encodeName(dir.path());
    lxw_workbook_options options{};
    options.constant_memory = LXW_FALSE;
    options.tmpdir = const_cast<char*>(tmpDir.constData());
    TWorkbook wb;
    wb.book = workbook_new_opt(nativePath.constData(), &options);
    if (!wb.book) {
        if (error) *error = QStringLiteral("The workbook %1 could not be created.").arg(path);
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(wb.book, nullptr);
    if (!sheet) {
        if (error) *error = QStringLiteral("The worksheet could not be added.");
        return false;
    }

    std::vector<int> widths;
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList& row = rows.at(r);
        if (widths.size() < size_t(row.size())) widths.resize(size_t(row.size()), 0);
        for (int c = 0; c < row.size(); ++c) {
            const QString& text = row.at(c);
            if (text.isEmpty()) continue;
            lxw_error e = LXW_NO_ERROR;
            double number = 0;
            if (!m_onlyString && PlainNumber(text, &number)) {
                e = worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), number, nullptr);
            } else {
                const QByteArray utf8 = text.toUtf8();
                e = worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), utf8.constData(), nullptr);
            }
            if (e != LXW_NO_ERROR) {
                if (error) *error = QStringLiteral("Cell %1%2: %3").arg(ColumnName(c)).arg(r + 1).arg(LxwText(e));
                return false;
            }
            // Wide characters (Hangul, Hanja) take about two character widths.
            int w = 0;
            for (QChar ch : text) w += ch.unicode() >= 0x1100 ? 2 : 1;
            widths[size_t(c)] = std::max(widths[size_t(c)], w);
        }
    }
    // The columns fit their texts, as the program's exports always were.
    for (size_t c = 0; c < widths.size(); ++c) {
        if (widths[c] == 0) continue;
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::min(255.0, widths[c] + 2.0), nullptr);
    }
    const lxw_error closed = workbook_close(wb.book);
    wb.book = nullptr;
    if (closed != LXW_NO_ERROR) {
        if (error) *error = LxwText(closed);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (out.write(bytes) != bytes.size()) {
        if (error) *error = out.errorString();
        return false;
    }
    return true;
}
