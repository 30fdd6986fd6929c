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
    if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)) || file.write(bytes) != bytes.size()) {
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

    const QByteArray sheet = Xml([&](QXmlStreamWriter& w) {
        int cols = 0;
        for (const QStringList& row : rows) cols = std::max(cols, int(row.size()));
        widths.assign(size_t(cols), 0);
        for (const QStringList& row : rows)
            for (int c = 0; c < row.size(); ++c) {
                // Wide characters (Hangul, Hanja) take about two character widths.
                int width = 0;
                for (QChar ch : row.at(c)) width += ch.unicode() >= 0x1100 ? 2 : 1;
                widths[size_t(c)] = std::max(widths[size_t(c)], width);
            }
        w.writeStartElement(QLatin1String("worksheet"));
        w.writeDefaultNamespace(QLatin1String(MainNs));
        bool colsOpen = false;
        for (int c = 0; c < cols; ++c) {
            if (widths[size_t(c)] == 0) continue;
            if (!colsOpen) {
                w.writeStartElement(QLatin1String("cols"));
                colsOpen = true;
            }
            // The columns fit their texts, as the program's exports always did.
            w.writeEmptyElement(QLatin1String("col"));
            w.writeAttribute(QLatin1String("min"), QString::number(c + 1));
            w.writeAttribute(QLatin1String("max"), QString::number(c + 1));
            w.writeAttribute(QLatin1String("width"), QString::number(std::min(255, widths[size_t(c)] + 2)));
            w.writeAttribute(QLatin1String("customWidth"), QLatin1String("1"));
        }
        if (colsOpen) w.writeEndElement();
        w.writeStartElement(QLatin1String("sheetData"));
        for (int r = 0; r < rows.size(); ++r) {
            const QStringList& row = rows.at(r);
            w.writeStartElement(QLatin1String("row"));
            w.writeAttribute(QLatin1String("r"), QString::number(r + 1));
            for (int c = 0; c < row.size(); ++c) {
                const QString& text = row.at(c);
                if (text.isEmpty()) continue;
                w.writeStartElement(QLatin1String("c"));
                w.writeAttribute(QLatin1String("r"), ColumnName(c) + QString::number(r + 1));
                double number = 0;
                if (!m_onlyString && PlainNumber(text, &number)) {
                    w.writeTextElement(QLatin1String("v"), QString::number(number, 'g', QLocale::FloatingPointShortest));
                } else {
                    const QString safe = XmlSafe(text);
                    auto it = stringIndex.constFind(safe);
                    if (it == stringIndex.cend()) {
                        it = stringIndex.insert(safe, int(strings.size()));
                        strings << safe;
                    }
                    ++stringUses;
                    w.writeAttribute(QLatin1String("t"), QLatin1String("s"));
                    w.writeTextElement(QLatin1String("v"), QString::number(it.value()));
                }
                w.writeEndElement();
            }
            w.writeEndElement();
        }
        w.writeEndElement();
        w.writeEndElement();
    });

    const QByteArray shared = Xml([&](QXmlStreamWriter& w) {
        w.writeStartElement(QLatin1String("sst"));
        w.writeDefaultNamespace(QLatin1String(MainNs));
        w.writeAttribute(QLatin1String("count"), QString::number(stringUses));
        w.writeAttribute(QLatin1String("uniqueCount"), QString::number(strings.size()));
        for (const QString& s : std::as_const(strings)) {
            w.writeStartElement(QLatin1String("si"));
            w.writeStartElement(QLatin1String("t"));
            if (s != s.trimmed()) w.writeAttribute(QLatin1String("xml:space"), QLatin1String("preserve"));
            w.writeCharacters(s);
            w.writeEndElement();
            w.writeEndElement();
        }
        w.writeEndElement();
    });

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
