#include "platform/GridExport.h"

#include <QBuffer>
#include <QHash>
#include <QIODevice>
#include <QLocale>
#include <QRegularExpression>
#include <QXmlStreamWriter>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <functional>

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
    // Spreadsheet programs read a CSV file without a byte-order mark in the
    // PC's own code page: the mark tells them it is UTF-8 (Korean text).
    const QByteArray bom("\xEF\xBB\xBF");
    const bool utf8 = QStringEncoder(m_encoding).encode(QStringView(u"\uAC00")) == QByteArray("\xEA\xB0\x80");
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
    for (int n = col + 1; n > 0; n = (n - 1) / 26) name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

bool TXlsxGridWriter::PlainNumber(const QString& text, double* value)
{
    if (text.isEmpty() || !(text.at(0).isDigit() || text.at(0) == QLatin1Char('-'))) return false;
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
const char* MainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* RelNs = "http://schemas.openxmlformats.org/package/2006/relationships";
const char* DocRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// XML 1.0 has no place for most control characters; a cell keeps the rest.
QString XmlSafe(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text)
        if (ch.unicode() >= 0x20 || ch == QLatin1Char('\t') || ch == QLatin1Char('\n') || ch == QLatin1Char('\r'))
            out += ch;
    return out;
}

bool AddEntry(QuaZip& zip, const QString& name, const QByteArray& bytes, QString* error)
{
    QuaZipFile file(&zip);
    // Fast compression: a long list's sheet is large, and speed matters more than a few bytes.
    if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, Z_DEFLATED, 1)
        || file.write(bytes) != bytes.size()) {
        if (error) *error = QStringLiteral("The workbook part %1 could not be written.").arg(name);
        return false;
    }
    file.close();
    if (file.getZipError() != 0) {
        if (error) *error = QStringLiteral("The workbook part %1 could not be written.").arg(name);
        return false;
    }
    return true;
}

QByteArray Xml(const std::function<void(QXmlStreamWriter&)>& body)
{
    QByteArray bytes;
    QXmlStreamWriter w(&bytes);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    body(w);
    w.writeEndDocument();
    return bytes;
}
}

// The workbook is written here rather than by libxlsxwriter: that library's
// zip functions share their names with QuaZip's, which the import reads
// workbooks with, and in one program the wrong ones were called.
bool TXlsxGridWriter::Write(const TGridExportRows& rows, QIODevice& out, QString* error)
{
    QHash<QString, int> stringIndex;
    QStringList strings;
    int stringUses = 0;
    std::vector<int> widths;

    // The sheet and its strings are the bulk of a long list's workbook: they
    // are written as text directly, with the characters XML reserves escaped.
    auto escape = [](QString& out, const QString& text) {
        for (QChar ch : text) {
            switch (ch.unicode()) {
            case '&': out += QLatin1String("&amp;"); break;
            case '<': out += QLatin1String("&lt;"); break;
            case '>': out += QLatin1String("&gt;"); break;
            case '"': out += QLatin1String("&quot;"); break;
            default: out += ch;
            }
        }
    };
    int cols = 0;
    for (const QStringList& row : rows) cols = std::max(cols, int(row.size()));
    widths.assign(size_t(cols), 0);
    QStringList colNames;
    for (int c = 0; c < cols; ++c) colNames << ColumnName(c);

    QString xml;
    xml.reserve(int(std::min<qint64>(qint64(rows.size()) * cols * 24 + 1024, 1 << 28)));
    xml += QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"");
    xml += QLatin1String(MainNs);
    xml += QLatin1String("\">");
    const int colsAt = xml.size();
    xml += QLatin1String("<sheetData>");
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList& row = rows.at(r);
        const QString rowNo = QString::number(r + 1);
        xml += QLatin1String("<row r=\"");
        xml += rowNo;
        xml += QLatin1String("\">");
        for (int c = 0; c < row.size(); ++c) {
            const QString& text = row.at(c);
            if (text.isEmpty()) continue;
            // Wide characters (Hangul, Hanja) take about two character widths.
            int width = 0;
            for (QChar ch : text) width += ch.unicode() >= 0x1100 ? 2 : 1;
            widths[size_t(c)] = std::max(widths[size_t(c)], width);
            xml += QLatin1String("<c r=\"");
            xml += colNames.at(c);
            xml += rowNo;
            double number = 0;
            if (!m_onlyString && PlainNumber(text, &number)) {
                xml += QLatin1String("\"><v>");
                xml += QString::number(number, 'g', QLocale::FloatingPointShortest);
            } else {
                const QString safe = XmlSafe(text);
                auto it = stringIndex.constFind(safe);
                if (it == stringIndex.cend()) {
                    it = stringIndex.insert(safe, int(strings.size()));
                    strings << safe;
                }
                ++stringUses;
                xml += QLatin1String("\" t=\"s\"><v>");
                xml += QString::number(it.value());
            }
            xml += QLatin1String("</v></c>");
        }
        xml += QLatin1String("</row>");
    }
    xml += QLatin1String("</sheetData></worksheet>");
    // The columns fit their texts, as the program's exports always did.
    QString colsXml;
    for (int c = 0; c < cols; ++c) {
        if (widths[size_t(c)] == 0) continue;
        colsXml += QStringLiteral("<col min=\"%1\" max=\"%1\" width=\"%2\" customWidth=\"1\"/>")
                       .arg(c + 1)
                       .arg(std::min(255, widths[size_t(c)] + 2));
    }
    if (!colsXml.isEmpty()) xml.insert(colsAt, QLatin1String("<cols>") + colsXml + QLatin1String("</cols>"));
    const QByteArray sheet = xml.toUtf8();
    xml.clear();

    QString sst;
    sst += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<sst xmlns=\"%1\" count=\"%2\" uniqueCount=\"%3\">")
               .arg(QLatin1String(MainNs))
               .arg(stringUses)
               .arg(strings.size());
    for (const QString& str : std::as_const(strings)) {
        sst += str != str.trimmed() ? QLatin1String("<si><t xml:space=\"preserve\">") : QLatin1String("<si><t>");
        escape(sst, str);
        sst += QLatin1String("</t></si>");
    }
    sst += QLatin1String("</sst>");
    const QByteArray shared = sst.toUtf8();
    sst.clear();

    const QByteArray contentTypes = Xml([](QXmlStreamWriter& w) {
        w.writeStartElement(QLatin1String("Types"));
        w.writeDefaultNamespace(QLatin1String("http://schemas.openxmlformats.org/package/2006/content-types"));
        auto def = [&w](const char* ext, const char* type) {
            w.writeEmptyElement(QLatin1String("Default"));
            w.writeAttribute(QLatin1String("Extension"), QLatin1String(ext));
            w.writeAttribute(QLatin1String("ContentType"), QLatin1String(type));
        };
        auto part = [&w](const char* name, const char* type) {
            w.writeEmptyElement(QLatin1String("Override"));
            w.writeAttribute(QLatin1String("PartName"), QLatin1String(name));
            w.writeAttribute(QLatin1String("ContentType"), QLatin1String(type));
        };
        def("rels", "application/vnd.openxmlformats-package.relationships+xml");
        def("xml", "application/xml");
        part("/xl/workbook.xml", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
        part("/xl/worksheets/sheet1.xml", "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml");
        part("/xl/sharedStrings.xml",
             "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml");
        part("/xl/styles.xml", "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml");
        w.writeEndElement();
    });

    auto relations = [](const QList<std::array<const char*, 3>>& rels) {
        return Xml([&rels](QXmlStreamWriter& w) {
            w.writeStartElement(QLatin1String("Relationships"));
            w.writeDefaultNamespace(QLatin1String(RelNs));
            for (const auto& r : rels) {
                w.writeEmptyElement(QLatin1String("Relationship"));
                w.writeAttribute(QLatin1String("Id"), QLatin1String(r[0]));
                w.writeAttribute(QLatin1String("Type"), QLatin1String(DocRelNs) + QLatin1Char('/') + QLatin1String(r[1]));
                w.writeAttribute(QLatin1String("Target"), QLatin1String(r[2]));
            }
            w.writeEndElement();
        });
    };
    const QByteArray rootRels = relations({{"rId1", "officeDocument", "xl/workbook.xml"}});
    const QByteArray bookRels = relations({{"rId1", "worksheet", "worksheets/sheet1.xml"},
                                           {"rId2", "styles", "styles.xml"},
                                           {"rId3", "sharedStrings", "sharedStrings.xml"}});
    const QByteArray book = Xml([](QXmlStreamWriter& w) {
        w.writeStartElement(QLatin1String("workbook"));
        w.writeDefaultNamespace(QLatin1String(MainNs));
        w.writeNamespace(QLatin1String(DocRelNs), QLatin1String("r"));
        w.writeStartElement(QLatin1String("sheets"));
        w.writeEmptyElement(QLatin1String("sheet"));
        w.writeAttribute(QLatin1String("name"), QLatin1String("Sheet1"));
        w.writeAttribute(QLatin1String("sheetId"), QLatin1String("1"));
        w.writeAttribute(QLatin1String(DocRelNs), QLatin1String("id"), QLatin1String("rId1"));
        w.writeEndElement();
        w.writeEndElement();
    });
    const QByteArray styles = QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
        "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
        "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
        "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
        "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
        "</styleSheet>");

    QBuffer buffer;
    {
        QuaZip zip(&buffer);
        if (!zip.open(QuaZip::mdCreate)) {
            if (error) *error = QStringLiteral("The workbook could not be created.");
            return false;
        }
        if (!AddEntry(zip, QStringLiteral("[Content_Types].xml"), contentTypes, error)
            || !AddEntry(zip, QStringLiteral("_rels/.rels"), rootRels, error)
            || !AddEntry(zip, QStringLiteral("xl/workbook.xml"), book, error)
            || !AddEntry(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), bookRels, error)
            || !AddEntry(zip, QStringLiteral("xl/styles.xml"), styles, error)
            || !AddEntry(zip, QStringLiteral("xl/sharedStrings.xml"), shared, error)
            || !AddEntry(zip, QStringLiteral("xl/worksheets/sheet1.xml"), sheet, error))
            return false;
        zip.close();
        if (zip.getZipError() != 0) {
            if (error) *error = QStringLiteral("The workbook could not be completed.");
            return false;
        }
    }
    const QByteArray bytes = buffer.data();
    if (out.write(bytes) != bytes.size()) {
        if (error) *error = out.errorString();
        return false;
    }
    return true;
}
