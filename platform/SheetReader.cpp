/*
 * Loads a table from a CSV file, an .xlsx workbook or an .xls workbook into rows of text cells
 * behind one interface. TSheetReader::Open picks the reader, and its Load either fills the rows at
 * once (CSV) or only gathers what the sheets need (workbooks), so a workbook's cells exist only
 * after OpenSheet. Both workbook readers hand their raw rows to SetRows, which trims the empty
 * margin. Numbers from both go through the same shortest-form conversion, so equal values give
 * equal text. Failures return false or null and put a message in error when the caller passed one.
 */
#include "platform/SheetReader.h"

#include "platform/ZipArchive.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <freexl.h>
#include <iconv.h>

#include <cmath>

// Rows may be shorter than m_colCount. QStringList::value gives an empty string for a column
// outside the row, so a caller can ask for any position without checking first.
QString TSheetReader::Cell(int row, int col) const
{
    if (row < 0 || row >= int(m_rows.size())) return QString();
    return m_rows[size_t(row)].value(col);
}

// Keeps only the smallest rectangle that holds the non-blank cells, so positions are relative to
// that rectangle. With text only at (2,1) and (4,3), rows 2 to 4 and columns 1 to 3 remain, and
// Cell(0, 0) is the former (2,1). Blank rows and cells inside the rectangle stay. A sheet with
// nothing but blanks ends with no rows and no columns.
void TSheetReader::SetRows(std::vector<QStringList> rows)
{
    auto blank = [](const QString& s) { return s.trimmed().isEmpty(); };
    int first = -1, last = -1, firstCol = -1, lastCol = -1;
    for (int r = 0; r < int(rows.size()); ++r) {
        const QStringList& row = rows[size_t(r)];
        for (int c = 0; c < row.size(); ++c) {
            if (blank(row.at(c))) continue;
            if (first < 0) first = r;
            last = r;
            if (firstCol < 0 || c < firstCol) firstCol = c;
            if (c > lastCol) lastCol = c;
        }
    }
    m_rows.clear();
    m_colCount = 0;
    if (first < 0) return;
    m_colCount = lastCol - firstCol + 1;
    m_rows.reserve(size_t(last - first + 1));
    for (int r = first; r <= last; ++r) {
        QStringList& row = rows[size_t(r)];
        // A row that needs no cutting is moved rather than copied. For a row that ends before
        // firstCol, mid() gives an empty list, which Cell reads as blanks.
        m_rows.push_back(firstCol == 0 && row.size() <= m_colCount ? std::move(row) : row.mid(firstCol, m_colCount));
    }
}

// ---------------------------------------------------------------------------
// CSV

QByteArray TCsv::LegacyCodePage(int language)
{
    // These names go to iconv_open as they are, so they must be ones it knows. Decode asks for
    // them only when the bytes are not valid UTF-8.
    switch (language) {
    case 1: return QByteArrayLiteral("CP949");
    case 2: return QByteArrayLiteral("CP936");
    case 3: return QByteArrayLiteral("CP932");
    default: return QByteArrayLiteral("CP1252");
    }
}

namespace {

// The legacy code pages come from the C library's converter: Qt itself knows
// only the Unicode forms and Latin-1. A byte that does not convert becomes
// U+FFFD, so a stray byte never loses the rest of the line.
QString FromCodePage(const QByteArray& bytes, const QByteArray& codePage)
{
    iconv_t cd = iconv_open("UTF-8", codePage.constData());
    // Without a converter for the code page, Latin-1 still gives one character for each byte, so
    // the ASCII part of the text survives.
    if (cd == iconv_t(-1)) return QString::fromLatin1(bytes);
    QByteArray out;
    out.resize(bytes.size() * 3 + 16);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char* dst = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        // iconv moves in, inLeft, dst and outLeft past what it has converted, even when it stops
        // at an error. The loop can therefore skip one bad byte and go on from there: "A", a bad
        // byte and "B" become "A", U+FFFD and "B".
        if (iconv(cd, &in, &inLeft, &dst, &outLeft) != size_t(-1)) break;
        if (errno == E2BIG) break;   // cannot happen: three bytes out per byte in
        // EILSEQ or EINVAL: one byte that is no character of the code page.
        ++in;
        --inLeft;
        if (outLeft < 3) break;
        *dst++ = char(0xEF);
        *dst++ = char(0xBF);
        *dst++ = char(0xBD);
        outLeft -= 3;
    }
    iconv_close(cd);
    out.resize(int(dst - out.data()));
    return QString::fromUtf8(out);
}

} // namespace

// The order of the tests matters: a byte order mark settles the encoding, then strict UTF-8 is
// tried, and the code page comes last because it has no reliable sign of its own. Plain ASCII
// passes as UTF-8, so the language makes no difference to it. One invalid sequence sends the whole
// text to the code page.
QString TCsv::Decode(const QByteArray& bytes, int language)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder d(QStringConverter::Utf16LE);
        return d.decode(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder d(QStringConverter::Utf16BE);
        return d.decode(bytes.mid(2));
    }
    // Stateless makes a sequence cut off at the end of the bytes count as an error, since no later
    // call could complete it.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError()) return text;
    return FromCodePage(bytes, LegacyCodePage(language));
}

// Ends a line at CR, LF or the pair CR LF, which counts once. A break at the very end adds no
// empty line, while empty lines in between are kept: "a\r\n\r\nb\n" gives "a", "" and "b".
QStringList TCsv::Lines(const QString& text)
{
    QStringList lines;
    int start = 0;
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const QChar ch = text.at(i);
        if (ch != QLatin1Char('\r') && ch != QLatin1Char('\n')) continue;
        lines.append(text.mid(start, i - start));
        if (ch == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) ++i;
        start = i + 1;
    }
    if (start < n) lines.append(text.mid(start));
    return lines;
}

// Cuts fields off the front of rest until no comma is left. A quote before the next comma makes
// the closing quote end the field instead, so commas inside it survive: for "a,b",c the closing
// quote is at 4, the field is a,b and rest goes on at 6 with c. An empty line gives one empty
// field, and a comma at the end gives an empty last field.
QStringList TCsv::SplitLine(const QString& line)
{
    QStringList fields;
    QString rest = line;
    for (;;) {
        const int comma = rest.indexOf(QLatin1Char(','));
        if (comma < 0) {
            fields.append(rest);
            return fields;
        }
        const int quote = rest.indexOf(QLatin1Char('"'));
        if (quote >= 0 && quote < comma) {
            const int close = rest.indexOf(QLatin1Char('"'), quote + 1);
            if (close >= 0) {
                // The field runs from the second character to the closing
                // quote; the quote and the character after it are dropped.
                fields.append(rest.mid(1, close - 1));
                rest = close + 2 <= rest.size() ? rest.mid(close + 2) : QString();
                continue;
            }
        }
        fields.append(rest.left(comma));
        rest = rest.mid(comma + 1);
    }
}

namespace {

// Does its work in Load. It has no sheets, so SheetNames is empty and OpenSheet succeeds without
// doing anything, which lets a caller treat it like a workbook. The rows do not pass through
// SetRows, so blank rows and columns keep their positions.
class TCsvReader : public TSheetReader
{
public:
    bool Load(const QString& path, int language, QString* error)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            if (error) *error = QStringLiteral("%1: %2").arg(path, f.errorString());
            return false;
        }
        // Checked before readAll, so that an oversized file is turned down without being loaded
        // into memory.
        if (f.size() > MaxBytes) {
            if (error) *error = QStringLiteral("%1: the file is too large to import.").arg(path);
            return false;
        }
        const QStringList lines = TCsv::Lines(TCsv::Decode(f.readAll(), language));
        m_rows.clear();
        m_rows.reserve(size_t(lines.size()));
        for (const QString& line : lines) m_rows.push_back(TCsv::SplitLine(line));
        // The first line decides the columns; later lines may hold fewer.
        m_colCount = m_rows.empty() ? 0 : int(m_rows.front().size());
        return true;
    }
    QStringList SheetNames() const override { return {}; }
    bool OpenSheet(const QString&, QString*) override { return true; }
};

// ---------------------------------------------------------------------------
// .xlsx: the workbook's parts read with minizip, the XML with Qt's reader.

QString XmlUnescapeOoxml(const QString& s)
{
    // Characters XML cannot hold (line breaks in some writers, control
    // characters) are written as _xHHHH_.
    if (!s.contains(QLatin1String("_x"))) return s;
    // Each escape is seven characters long and gives one UTF-16 unit: "_x000A_" becomes a line
    // feed, with i moved by 6 here and by 1 in the loop. An underscore that starts no valid escape
    // is copied as it is.
    QString out;
    out.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        if (s.at(i) == QLatin1Char('_') && i + 6 < s.size() && s.at(i + 1) == QLatin1Char('x')
            && s.at(i + 6) == QLatin1Char('_')) {
            bool ok = false;
            const uint code = s.mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out.append(QChar(char16_t(code)));
                i += 6;
                continue;
            }
        }
        out.append(s.at(i));
    }
    return out;
}

// The text of an <si> or <is> element: its <t> and the <t> of its runs,
// without the phonetic guides (<rPh>).
QString ReadRichText(QXmlStreamReader& x)
{
    const QStringView end = x.name();
    // The name is copied because the view points into the reader's own data, which the next read
    // may change. The reader must stand on the opening tag; on success it is left on the matching
    // end tag.
    const QString endName = end.toString();
    QString text;
    // Counts the open <rPh> elements; a <t> inside one is passed over.
    int phonetic = 0;
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::StartElement) {
            if (x.name() == QLatin1String("rPh")) ++phonetic;
            else if (x.name() == QLatin1String("t") && phonetic == 0)
                text += x.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (t == QXmlStreamReader::EndElement) {
            if (x.name() == QLatin1String("rPh")) --phonetic;
            else if (x.name() == endName) break;
        }
    }
    return XmlUnescapeOoxml(text);
}

// A column reference's letters and row digits ("B12" -> 1, 11); false when
// the reference is not one.
bool CellRef(QStringView ref, int* col, int* row)
{
    // Letters are digits of a base-26 number that starts at A = 1: "AA10" gives 1, then 1 * 26 + 1
    // = 27, so column 26 and row 9. The limits are the largest sheet of the format, and testing
    // them in the loop also keeps a long reference from overflowing. The outputs are written only
    // on success, so the caller's defaults survive a bad reference.
    int c = 0, r = 0, i = 0;
    while (i < ref.size() && ref.at(i).isLetter()) {
        c = c * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1);
        if (c > 16384) return false;
        ++i;
    }
    if (i == 0) return false;
    const int digits = i;
    while (i < ref.size() && ref.at(i).isDigit()) {
        r = r * 10 + (ref.at(i).unicode() - '0');
        if (r > 1048576) return false;
        ++i;
    }
    if (i == digits || i != ref.size()) return false;
    *col = c - 1;
    *row = r - 1;
    return true;
}

// How the number in a cell is to be shown. The file stores dates and times as plain numbers, and
// only the cell's format tells them apart.
enum class TNumStyle { Number, Date, Time, DateTime };

// Scans the first section of a number format for date and time letters outside quotes and escapes.
// "yyyy-mm-dd" is Date and "yyyy-mm-dd hh:mm" is DateTime. "h:mm" sets both flags at first, but it
// has no y or d, so the m is taken as minutes and the result is Time. "[Red]0.00" stays Number,
// because the bracket is skipped.
TNumStyle FormatCodeStyle(const QString& code)
{
    bool date = false, time = false;
    bool quoted = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar ch = code.at(i);
        if (quoted) {
            if (ch == QLatin1Char('"')) quoted = false;
            continue;
        }
        if (ch == QLatin1Char('"')) {
            quoted = true;
        } else if (ch == QLatin1Char('\\') || ch == QLatin1Char('_') || ch == QLatin1Char('*')) {
            ++i;   // the next character is literal (or a fill / spacing character)
        } else if (ch == QLatin1Char('[')) {
            // [Red], [$-412], [>100] are no date parts; [h], [mm], [ss] are elapsed time.
            const int close = code.indexOf(QLatin1Char(']'), i);
            // Without a closing bracket the rest of the code is taken as the inner text, and the
            // scan ends below.
            const QString inner = code.mid(i + 1, close < 0 ? -1 : close - i - 1).toLower();
            if (!inner.isEmpty() && (inner.at(0) == QLatin1Char('h') || inner.at(0) == QLatin1Char('m')
                                     || inner.at(0) == QLatin1Char('s')))
                time = true;
            if (close < 0) break;
            i = close;
        } else if (ch == QLatin1Char(';')) {
            break;   // the first section decides
        } else {
            const QChar l = ch.toLower();
            if (l == QLatin1Char('y') || l == QLatin1Char('d') || l == QLatin1Char('m')) date = true;
            if (l == QLatin1Char('h') || l == QLatin1Char('s')) time = true;
        }
    }
    if (time) {
        // An "m" beside hours or seconds is minutes, not a month.
        bool realDate = false;
        for (const QChar ch : code.toLower())
            if (ch == QLatin1Char('y') || ch == QLatin1Char('d')) realDate = true;
        date = realDate;
    }
    if (date && time) return TNumStyle::DateTime;
    if (date) return TNumStyle::Date;
    if (time) return TNumStyle::Time;
    return TNumStyle::Number;
}

// Sorts the format ids that a workbook may use without spelling out their codes, for example 14 as
// Date and 22 as DateTime. LoadStyles asks here only when the workbook defines no format of its
// own under the id.
TNumStyle BuiltInStyle(int id)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 58))
        return TNumStyle::Date;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47) || id == 32 || id == 33) return TNumStyle::Time;
    if (id == 22) return TNumStyle::DateTime;
    return TNumStyle::Number;
}

// Load reads what the sheets share: their names and parts, the string table, the cell styles and
// the date system. OpenSheet then unpacks the chosen sheet from m_path, so the file must still be
// there at that time.
class TXlsxReader : public TSheetReader
{
public:
    bool Load(const QString& path, QString* error)
    {
        m_path = path;
        QString e;
        const QStringList names = TZip::EntryNames(path, &e);
        if (!e.isEmpty()) return Fail(error, e);
        // Kept so that the optional parts can be told from those that fail to read.
        m_entryNames = names;
        QByteArray workbook;
        if (!Part(QStringLiteral("xl/workbook.xml"), &workbook, error)) return false;
        QByteArray rels;
        if (!Part(QStringLiteral("xl/_rels/workbook.xml.rels"), &rels, error)) return false;
        QHash<QString, QString> targets;
        {
            QXmlStreamReader x(rels);
            while (!x.atEnd()) {
                if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("Relationship")) {
                    QString target = x.attributes().value(QLatin1String("Target")).toString();
                    // Targets are relative to the xl folder unless they start with a slash:
                    // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", and
                    // "/xl/worksheets/sheet1.xml" only loses its slash, as zip entry names have
                    // none in front.
                    target = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
                    targets.insert(x.attributes().value(QLatin1String("Id")).toString(), target);
                }
            }
            // atEnd() is also true after a parse error, so only this test tells broken XML from a
            // finished part.
            if (x.hasError()) return Fail(error, BrokenPart(QStringLiteral("xl/_rels/workbook.xml.rels"), x));
        }
        {
            QXmlStreamReader x(workbook);
            while (!x.atEnd()) {
                if (x.readNext() != QXmlStreamReader::StartElement) continue;
                if (x.name() == QLatin1String("workbookPr")) {
                    const QStringView v = x.attributes().value(QLatin1String("date1904"));
                    m_date1904 = v == QLatin1String("1") || v == QLatin1String("true");
                } else if (x.name() == QLatin1String("sheet")) {
                    QString id;
                    // The link is a namespaced attribute, usually written r:id. Comparing the
                    // local name finds it whatever prefix the workbook uses.
                    for (const auto& a : x.attributes())
                        if (a.name() == QLatin1String("id")) id = a.value().toString();
                    const QString target = targets.value(id);
                    if (target.isEmpty()) continue;   // a chart sheet or a broken link: nothing to read
                    // Both lists grow together, so the index of a name is also the index of its
                    // part.
                    m_sheetNames.append(x.attributes().value(QLatin1String("name")).toString());
                    m_sheetParts.append(target);
                }
            }
            if (x.hasError()) return Fail(error, BrokenPart(QStringLiteral("xl/workbook.xml"), x));
        }
        if (m_sheetNames.isEmpty()) return Fail(error, QStringLiteral("%1: the workbook holds no sheet.").arg(path));
        return LoadSharedStrings(error) && LoadStyles(error);
    }

    QStringList SheetNames() const override { return m_sheetNames; }

    // Rows are gathered in a local list and handed over only after the XML has been read without
    // error, so a failed call leaves the previously opened sheet in place. If two sheets share a
    // name, the first is taken.
    bool OpenSheet(const QString& name, QString* error) override
    {
        const int index = m_sheetNames.indexOf(name);
        if (index < 0) return Fail(error, QStringLiteral("%1: no sheet named \"%2\".").arg(m_path, name));
        QByteArray bytes;
        if (!Part(m_sheetParts.at(index), &bytes, error)) return false;
        std::vector<QStringList> rows;
        QXmlStreamReader x(bytes);
        int nextRow = 0;
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement) continue;
            if (x.name() == QLatin1String("row")) {
                bool ok = false;
                const int r = x.attributes().value(QLatin1String("r")).toInt(&ok);
                // The row number is optional. A row without a usable one follows the row before
                // it: after r="5" (index 4) comes index 5.
                nextRow = ok && r > 0 && r <= 1048576 ? r - 1 : nextRow;
                // ReadRow consumes the elements up to </row>, so this loop goes straight on to the
                // next row.
                ReadRow(x, nextRow, rows);
                ++nextRow;
            }
        }
        if (x.hasError()) return Fail(error, BrokenPart(m_sheetParts.at(index), x));
        SetRows(std::move(rows));
        return true;
    }

private:
    static bool Fail(QString* error, const QString& message)
    {
        if (error) *error = message;
        return false;
    }
    QString BrokenPart(const QString& part, const QXmlStreamReader& x) const
    {
        return QStringLiteral("%1: the part %2 of the workbook does not read (line %3: %4).")
            .arg(m_path, part)
            .arg(x.lineNumber())
            .arg(x.errorString());
    }
    bool Part(const QString& name, QByteArray* bytes, QString* error) const
    {
        QString e;
        if (!TZip::ReadEntry(m_path, name, bytes, &e, MaxBytes))
            return Fail(error, QStringLiteral("%1: this is no workbook that can be read (%2).").arg(m_path, e));
        return true;
    }

    bool LoadSharedStrings(QString* error)
    {
        const QString name = QStringLiteral("xl/sharedStrings.xml");
        // The part is optional, so a workbook without it loads normally.
        if (!m_entryNames.contains(name)) return true;
        QByteArray bytes;
        if (!Part(name, &bytes, error)) return false;
        QXmlStreamReader x(bytes);
        // Cells refer to these strings by position, so an empty <si> must be appended too, or the
        // later ones would shift.
        while (!x.atEnd()) {
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("si"))
                m_shared.append(ReadRichText(x));
        }
        if (x.hasError()) return Fail(error, BrokenPart(name, x));
        return true;
    }

    bool LoadStyles(QString* error)
    {
        const QString name = QStringLiteral("xl/styles.xml");
        if (!m_entryNames.contains(name)) return true;
        QByteArray bytes;
        if (!Part(name, &bytes, error)) return false;
        // Formats defined by the workbook, by id. The format's standard puts them before
        // <cellXfs>, so they are known when the cell styles are read.
        QHash<int, TNumStyle> custom;
        QXmlStreamReader x(bytes);
        // <xf> elements also stand in <cellStyleXfs>. A cell's style number counts only those in
        // <cellXfs>, so the others must not enter m_xfStyles.
        bool inCellXfs = false;
        while (!x.atEnd()) {
            const auto t = x.readNext();
            if (t == QXmlStreamReader::StartElement) {
                if (x.name() == QLatin1String("numFmt")) {
                    custom.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(),
                                  FormatCodeStyle(x.attributes().value(QLatin1String("formatCode")).toString()));
                } else if (x.name() == QLatin1String("cellXfs")) {
                    inCellXfs = true;
                } else if (inCellXfs && x.name() == QLatin1String("xf")) {
                    const int id = x.attributes().value(QLatin1String("numFmtId")).toInt();
                    m_xfStyles.append(custom.contains(id) ? custom.value(id) : BuiltInStyle(id));
                }
            } else if (t == QXmlStreamReader::EndElement && x.name() == QLatin1String("cellXfs")) {
                inCellXfs = false;
            }
        }
        if (x.hasError()) return Fail(error, BrokenPart(name, x));
        return true;
    }

    // Turns a stored number into text according to its style: 45292.75 is 2024-01-01 as Date,
    // 18:00:00 as Time, and both joined by a space as DateTime. A value that is no finite number
    // is returned unchanged, and an unknown style index counts as Number.
    QString NumberText(const QString& raw, int styleIndex) const
    {
        bool ok = false;
        const double v = raw.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v)) return raw;
        const TNumStyle style = styleIndex >= 0 && styleIndex < m_xfStyles.size() ? m_xfStyles.at(styleIndex)
                                                                                  : TNumStyle::Number;
        // Counted from 1900, day 2958465 is 9999-12-31. A negative or larger value is shown as a
        // plain number, even with a date style.
        if (style != TNumStyle::Number && v >= 0 && v < 2958466) {
            double day = std::floor(v);
            qint64 seconds = qint64(std::llround((v - day) * 86400.0));
            // Rounding can reach a full day: 1.999999 gives 86399.9 seconds, rounded to 86400.
            // Without the carry the time would wrap to midnight while the date stayed a day
            // behind.
            if (seconds >= 86400) {
                seconds -= 86400;
                day += 1;
            }
            const QTime time = QTime(0, 0).addSecs(int(seconds));
            // Days count from 1900-01-01 as day 1, with the 29th of February
            // 1900 that never was (day 60) kept for compatibility.
            QDate date;
            if (m_date1904) date = QDate(1904, 1, 1).addDays(qint64(day));
            else date = QDate(1899, 12, day < 61 ? 31 : 30).addDays(qint64(day));
            switch (style) {
            case TNumStyle::Date: return date.toString(QStringLiteral("yyyy-MM-dd"));
            case TNumStyle::Time: return time.toString(QStringLiteral("HH:mm:ss"));
            default: return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ')
                            + time.toString(QStringLiteral("HH:mm:ss"));
            }
        }
        return ShortestNumber(v);
    }

    // Expects the reader on the <row> start tag and stores the row's cells in rows, growing it as
    // needed. Only cells with text are stored, so the gaps between them are filled with empty
    // strings or empty rows.
    void ReadRow(QXmlStreamReader& x, int row, std::vector<QStringList>& rows) const
    {
        int nextCol = 0;
        while (!x.atEnd()) {
            const auto t = x.readNext();
            if (t == QXmlStreamReader::EndElement && x.name() == QLatin1String("row")) return;
            if (t != QXmlStreamReader::StartElement || x.name() != QLatin1String("c")) continue;
            int col = nextCol, r = row;
            const QStringView ref = x.attributes().value(QLatin1String("r"));
            // A cell's reference is optional. Without a usable one it takes the column after the
            // previous cell, in the row passed in: after C3 (column 2) comes column 3.
            if (!ref.isEmpty() && !CellRef(ref, &col, &r)) col = nextCol;
            const QString type = x.attributes().value(QLatin1String("t")).toString();
            const int style = x.attributes().hasAttribute(QLatin1String("s"))
                                  ? x.attributes().value(QLatin1String("s")).toInt()
                                  : -1;
            QString value;
            bool hasValue = false;
            // Reads to the cell's end tag and keeps the text of <v> or <is>. What it means depends
            // on the cell's type, which is applied afterwards.
            while (!x.atEnd()) {
                const auto ct = x.readNext();
                if (ct == QXmlStreamReader::EndElement && x.name() == QLatin1String("c")) break;
                if (ct != QXmlStreamReader::StartElement) continue;
                if (x.name() == QLatin1String("v")) {
                    value = x.readElementText();
                    hasValue = true;
                } else if (x.name() == QLatin1String("is")) {
                    value = ReadRichText(x);
                    hasValue = true;
                } else {
                    x.skipCurrentElement();   // <f>: the cached value in <v> is what counts
                }
            }
            nextCol = col + 1;
            // A cell with formatting but no value is dropped only after nextCol has moved on, so
            // the cells behind it keep their columns.
            if (!hasValue) continue;
            QString text;
            if (type == QLatin1String("s")) {
                bool ok = false;
                const int i = value.trimmed().toInt(&ok);
                // The value is an index into the shared strings. One outside the list gives an
                // empty text, and the cell is then skipped.
                text = ok ? m_shared.value(i) : QString();
            } else if (type == QLatin1String("b")) {
                text = value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            } else if (type == QLatin1String("str") || type == QLatin1String("inlineStr")
                       || type == QLatin1String("e") || type == QLatin1String("d")) {
                // Formula text, error texts such as #DIV/0! and ISO dates are taken as they are
                // written, without the number styles.
                text = XmlUnescapeOoxml(value);
            } else {
                text = NumberText(value, style);
            }
            if (text.isEmpty()) continue;
            // CellRef accepts "A0" and returns row -1 for it, which must not be used as an index.
            if (r < 0 || col < 0) continue;
            if (size_t(r) >= rows.size()) rows.resize(size_t(r) + 1);
            QStringList& cells = rows[size_t(r)];
            while (cells.size() <= col) cells.append(QString());
            cells[col] = text;
        }
    }

public:
    // Writes a number without needless digits: 3.0 gives "3", 0.1 gives "0.1" and 1e20 gives
    // "1e+20". Whole numbers below 1e15 fit a qint64 and are exact in a double. Very small and
    // very large values use the exponent form, to avoid long runs of zeros. Public because
    // TXlsReader uses it too.
    static QString ShortestNumber(double v)
    {
        if (v == 0) return QStringLiteral("0");
        if (std::fabs(v) < 1e15 && v == std::floor(v)) return QString::number(qint64(v));
        const double a = std::fabs(v);
        if (a >= 1e-5 && a < 1e15) return QString::number(v, 'f', QLocale::FloatingPointShortest);
        return QString::number(v, 'g', QLocale::FloatingPointShortest);
    }

private:
    QString m_path;
    QStringList m_entryNames;
    QStringList m_sheetNames;
    QStringList m_sheetParts;
    QStringList m_shared;
    // Indexed by the s attribute of a cell, in the order of the <xf> elements in <cellXfs>.
    QList<TNumStyle> m_xfStyles;
    bool m_date1904 = false;
};

// ---------------------------------------------------------------------------
// .xls (the binary workbook of older spreadsheet programs) read with FreeXL.

class TXlsReader : public TSheetReader
{
public:
    // The handle stays open between Load and the destructor, because OpenSheet reads the cells
    // through it.
    ~TXlsReader() override
    {
        if (m_handle) freexl_close(m_handle);
    }
    bool Load(const QString& path, QString* error)
    {
        m_path = path;
        const QByteArray native = QFile::encodeName(path);
        if (freexl_open(native.constData(), &m_handle) != FREEXL_OK) {
            // Keeps the destructor from closing a handle that was never opened properly.
            m_handle = nullptr;
            return Fail(error, QStringLiteral("%1: this is no workbook that can be read.").arg(path));
        }
        unsigned int count = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
            return Fail(error, QStringLiteral("%1: the workbook's sheets cannot be read.").arg(path));
        // FreeXL takes the sheet index as an unsigned short, hence the upper bound.
        for (unsigned int i = 0; i < count && i < 65535; ++i) {
            const char* name = nullptr;
            if (freexl_get_worksheet_name(m_handle, static_cast<unsigned short>(i), &name) != FREEXL_OK) continue;
            m_sheetNames.append(QString::fromUtf8(name));
            // Sheets whose name cannot be read are left out, so a position in m_sheetNames may
            // differ from FreeXL's index. If sheet 1 of 3 fails, the indexes kept are 0 and 2.
            m_sheetIndex.append(int(i));
        }
        if (m_sheetNames.isEmpty()) return Fail(error, QStringLiteral("%1: the workbook holds no sheet.").arg(path));
        return true;
    }
    QStringList SheetNames() const override { return m_sheetNames; }
    bool OpenSheet(const QString& name, QString* error) override
    {
        const int index = m_sheetNames.indexOf(name);
        if (index < 0) return Fail(error, QStringLiteral("%1: no sheet named \"%2\".").arg(m_path, name));
        if (freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(m_sheetIndex.at(index))) != FREEXL_OK)
            return Fail(error, QStringLiteral("%1: the sheet \"%2\" cannot be read.").arg(m_path, name));
        unsigned int rowCount = 0;
        unsigned short colCount = 0;
        if (freexl_worksheet_dimensions(m_handle, &rowCount, &colCount) != FREEXL_OK)
            return Fail(error, QStringLiteral("%1: the sheet \"%2\" cannot be read.").arg(m_path, name));
        std::vector<QStringList> rows(rowCount);
        for (unsigned int r = 0; r < rowCount; ++r) {
            QStringList& cells = rows[r];
            for (unsigned short c = 0; c < colCount; ++c) {
                FreeXL_CellValue v;
                QString text;
                // A cell that cannot be read stays empty but is still appended below, so the cells
                // after it keep their columns.
                if (freexl_get_cell_value(m_handle, r, c, &v) == FREEXL_OK) {
                    switch (v.type) {
                    case FREEXL_CELL_INT: text = QString::number(v.value.int_value); break;
                    case FREEXL_CELL_DOUBLE: text = TXlsxReader::ShortestNumber(v.value.double_value); break;
                    case FREEXL_CELL_TEXT:
                    case FREEXL_CELL_SST_TEXT:
                    // FreeXL delivers dates and times as finished text, so no style has to be
                    // applied here.
                    case FREEXL_CELL_DATE:
                    case FREEXL_CELL_DATETIME:
                    case FREEXL_CELL_TIME: text = QString::fromUtf8(v.value.text_value); break;
                    default: break;
                    }
                }
                cells.append(text);
            }
        }
        SetRows(std::move(rows));
        return true;
    }

private:
    static bool Fail(QString* error, const QString& message)
    {
        if (error) *error = message;
        return false;
    }
    QString m_path;
    const void* m_handle = nullptr;
    QStringList m_sheetNames;
    QList<int> m_sheetIndex;
};

} // namespace

// Returns a loaded reader, or null when the file does not exist or does not load. Auto goes by the
// suffix in any letter case: "list.CSV" is read as CSV and "book.xls" as the binary workbook,
// while other suffixes are tried as .xlsx. The language matters only for CSV. For a workbook the
// caller must still call OpenSheet with one of SheetNames before it reads cells.
std::unique_ptr<TSheetReader> TSheetReader::Open(const QString& path, TKind kind, int language, QString* error)
{
    if (!QFileInfo(path).isFile()) {
        if (error) *error = QStringLiteral("%1: the file does not exist.").arg(path);
        return nullptr;
    }
    if (kind == TKind::Auto) {
        const QString suffix = QFileInfo(path).suffix().toLower();
        kind = suffix == QLatin1String("csv") ? TKind::Csv : suffix == QLatin1String("xls") ? TKind::Xls : TKind::Xlsx;
    }
    switch (kind) {
    case TKind::Csv: {
        auto r = std::make_unique<TCsvReader>();
        if (!r->Load(path, language, error)) return nullptr;
        return r;
    }
    case TKind::Xls: {
        auto r = std::make_unique<TXlsReader>();
        if (!r->Load(path, error)) return nullptr;
        return r;
    }
    default: {
        auto r = std::make_unique<TXlsxReader>();
        if (!r->Load(path, error)) return nullptr;
        return r;
    }
    }
}
