// Prepared reports as files: the pages' XML and their pictures in one zip
// archive (".fp3").
#include "platform/ReportPrepare.h"

#include "platform/ZipArchive.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace {

// FromXml's input: LoadFromFile refuses an archive that has no entry of exactly this name.
const QString kPagesEntry = QStringLiteral("report.xml");
// The prefix stays part of the name everywhere: in the archive entry, in the "picture" attribute
// and in the hash that FromXml searches. Cutting it off in one place would break the lookup.
const QString kPicturePrefix = QStringLiteral("pictures/");

// The position in this table is the numeric value of TPreparedKind: ToXml indexes it with the kind
// and FromXml casts the found index back. The order must follow the enum, and a kind added there
// needs its name here, or ToXml reads past the end.
const char* const kKinds[] = {"Text", "Picture", "Barcode", "Line", "Rect", "RoundRect", "Ellipse", "RichText"};

QString Num(double v)
{
    return QString::number(v, 'g', 8);
}

// Stores the Qt flag values as one number, for instance right (2) with vertical centre (128) as
// "130". FromXml applies the same mask, so other flag bits neither leave nor enter a file.
QString AlignText(Qt::Alignment a)
{
    return QString::number(int(a & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask)));
}

} // namespace

// Writes attributes mostly when they differ from what FromXml assumes for an absent one, so a
// default changed on one side has to be changed on the other. The picture bytes are not in the
// XML: they are appended to pictures, and the items refer to them by name. With a null pictures
// the references are still written.
QByteArray TPreparedReport::ToXml(QList<QPair<QString, QByteArray>>* pictures) const
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(false);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("PreparedReport"));
    w.writeAttribute(QStringLiteral("format"), QString::number(FormatVersion));
    w.writeAttribute(QStringLiteral("name"), name);
    QHash<QByteArray, QString> pictureNames; // one part per distinct picture
    for (const TPreparedPage& page : pages) {
        w.writeStartElement(QStringLiteral("Page"));
        w.writeAttribute(QStringLiteral("width"), Num(page.size.width()));
        w.writeAttribute(QStringLiteral("height"), Num(page.size.height()));
        for (const TPreparedItem& it : page.items) {
            w.writeStartElement(QStringLiteral("Item"));
            w.writeAttribute(QStringLiteral("kind"), QString::fromLatin1(kKinds[int(it.kind)]));
            if (!it.name.isEmpty()) w.writeAttribute(QStringLiteral("name"), it.name);
            w.writeAttribute(QStringLiteral("x"), Num(it.rect.x()));
            w.writeAttribute(QStringLiteral("y"), Num(it.rect.y()));
            w.writeAttribute(QStringLiteral("w"), Num(it.rect.width()));
            w.writeAttribute(QStringLiteral("h"), Num(it.rect.height()));
            if (it.kind == TPreparedKind::Text || it.kind == TPreparedKind::Barcode) {
                w.writeAttribute(QStringLiteral("font"), it.font.family);
                w.writeAttribute(QStringLiteral("size"), Num(it.font.size));
                // One bit for each style: bold and underlined gives 1 + 4 = 5. A plain font writes
                // nothing, and FromXml reads the absent attribute as 0.
                int style = (it.font.bold ? 1 : 0) | (it.font.italic ? 2 : 0) | (it.font.underline ? 4 : 0);
                if (style) w.writeAttribute(QStringLiteral("style"), QString::number(style));
                // An absent colour leaves a new item's own default in place when loading, so
                // leaving out black relies on that default being black.
                if (it.font.color != QColor(Qt::black)) w.writeAttribute(QStringLiteral("color"), it.font.color.name());
                w.writeAttribute(QStringLiteral("align"), AlignText(it.align));
                if (!it.wordWrap) w.writeAttribute(QStringLiteral("wrap"), QStringLiteral("0"));
            }
            if (it.frame) {
                w.writeAttribute(QStringLiteral("frame"), QString::number(it.frame));
                // Written only along with a frame; an item without one gets 0.2 back when loaded,
                // whatever width it had.
                w.writeAttribute(QStringLiteral("frameWidth"), Num(it.frameWidth));
            }
            if (it.frameColor != QColor(Qt::black)) w.writeAttribute(QStringLiteral("frameColor"), it.frameColor.name());
            if (it.fill.isValid()) w.writeAttribute(QStringLiteral("fill"), it.fill.name());
            if (it.kind == TPreparedKind::Line) w.writeAttribute(QStringLiteral("lineWidth"), Num(it.lineWidth));
            if (it.kind == TPreparedKind::Barcode) {
                w.writeAttribute(QStringLiteral("barType"), it.barType);
                w.writeAttribute(QStringLiteral("showText"), it.showText ? QStringLiteral("1") : QStringLiteral("0"));
            }
            if (it.kind == TPreparedKind::Picture) {
                // Pictures are compared by the hash of their bytes, so a logo repeated on 40 pages
                // is stored once and referred to 40 times.
                const QByteArray key = QCryptographicHash::hash(it.image, QCryptographicHash::Sha1);
                QString part = pictureNames.value(key);
                if (part.isEmpty()) {
                    // The size is taken before the insert, so the first picture becomes
                    // "pictures/1" and the next different one "pictures/2".
                    part = kPicturePrefix + QString::number(pictureNames.size() + 1);
                    pictureNames.insert(key, part);
                    if (pictures) pictures->append({part, it.image});
                }
                w.writeAttribute(QStringLiteral("picture"), part);
                w.writeAttribute(QStringLiteral("keepAspect"), it.keepAspect ? QStringLiteral("1") : QStringLiteral("0"));
                w.writeAttribute(QStringLiteral("center"), it.center ? QStringLiteral("1") : QStringLiteral("0"));
            }
            // The writer escapes markup characters. Only the final text is stored, not
            // totalTemplate, so FillTotalPages has to run before saving.
            if (!it.text.isEmpty()) w.writeCharacters(it.text);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// Reads into a separate report and assigns it to this one only at the very end, so any failure
// leaves the current contents untouched. Pages and items are recognised by element name alone, and
// an item joins the page read last. Elements with other names are passed over.
bool TPreparedReport::FromXml(const QByteArray& xml, const QHash<QString, QByteArray>& pictures, QString* error)
{
    QXmlStreamReader r(xml);
    TPreparedReport read;
    QString fault;
    // An absent attribute gives def. A present one must be a finite number within lo..hi,
    // otherwise fault is set and def is returned just to let the current element finish. So a page
    // without "width" is 210 wide, while width="6000" makes the whole load fail.
    const auto num = [&fault](const QXmlStreamAttributes& a, const char* n, double def, double lo, double hi) {
        if (!a.hasAttribute(QLatin1String(n))) return def;
        bool ok = false;
        const double v = a.value(QLatin1String(n)).toDouble(&ok);
        if (!ok || !qIsFinite(v) || v < lo || v > hi) {
            fault = QStringLiteral("bad value of \"%1\"").arg(QLatin1String(n));
            return def;
        }
        return v;
    };
    bool rootSeen = false;
    // Faults set inside num are noticed here, after the current page or item was already added;
    // that does no harm because read is then thrown away.
    while (!r.atEnd() && fault.isEmpty()) {
        if (r.readNext() != QXmlStreamReader::StartElement) continue;
        const QXmlStreamAttributes a = r.attributes();
        if (!rootSeen) {
            if (r.name() != QLatin1String("PreparedReport")) {
                fault = QStringLiteral("not a prepared report");
                break;
            }
            bool ok = false;
            const int format = a.value(QStringLiteral("format")).toInt(&ok);
            // A missing or non-numeric format leaves ok false. Older formats from 1 upwards are
            // accepted, newer ones are refused rather than read in part.
            if (!ok || format < 1 || format > FormatVersion) {
                fault = QStringLiteral("unknown prepared-report format \"%1\"").arg(a.value(QStringLiteral("format")));
                break;
            }
            read.name = a.value(QStringLiteral("name")).toString();
            rootSeen = true;
            continue;
        }
        if (r.name() == QLatin1String("Page")) {
            // Checked before the page is added, so a report may hold exactly MaxPages pages.
            if (read.pages.size() >= MaxPages) {
                fault = QStringLiteral("too many pages");
                break;
            }
            TPreparedPage p;
            // The defaults are A4 in millimetres. The lower limit of 10 also keeps the page size,
            // by which the painter divides, away from zero.
            p.size = QSizeF(num(a, "width", 210, 10, 5000), num(a, "height", 297, 10, 5000));
            read.pages << p;
        } else if (r.name() == QLatin1String("Item")) {
            // Without this check, last() further down would be called on an empty page list.
            if (read.pages.isEmpty()) {
                fault = QStringLiteral("an item outside a page");
                break;
            }
            TPreparedItem it;
            const QString kind = a.value(QStringLiteral("kind")).toString();
            const auto* k = std::find_if(std::begin(kKinds), std::end(kKinds),
                                         [&kind](const char* n) { return kind == QLatin1String(n); });
            if (k == std::end(kKinds)) {
                fault = QStringLiteral("unknown item kind \"%1\"").arg(kind);
                break;
            }
            it.kind = static_cast<TPreparedKind>(k - std::begin(kKinds));
            it.name = a.value(QStringLiteral("name")).toString();
            it.rect = QRectF(num(a, "x", 0, -5000, 5000), num(a, "y", 0, -5000, 5000), num(a, "w", 0, 0, 5000),
                             num(a, "h", 0, 0, 5000));
            if (a.hasAttribute(QStringLiteral("font"))) it.font.family = a.value(QStringLiteral("font")).toString();
            it.font.size = num(a, "size", 10, 0.1, 500);
            const int style = a.value(QStringLiteral("style")).toInt();
            it.font.bold = style & 1;
            it.font.italic = style & 2;
            it.font.underline = style & 4;
            if (a.hasAttribute(QStringLiteral("color"))) it.font.color = QColor(a.value(QStringLiteral("color")));
            if (a.hasAttribute(QStringLiteral("align")))
                it.align = Qt::Alignment(a.value(QStringLiteral("align")).toInt()
                                         & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask));
            it.wordWrap = a.value(QStringLiteral("wrap")) != QLatin1String("0");
            // The mask drops bits that do not stand for a side of the frame; an absent attribute
            // gives 0, no frame.
            it.frame = a.value(QStringLiteral("frame")).toInt() & FrameAll;
            it.frameWidth = num(a, "frameWidth", 0.2, 0, 50);
            if (a.hasAttribute(QStringLiteral("frameColor")))
                it.frameColor = QColor(a.value(QStringLiteral("frameColor")));
            if (a.hasAttribute(QStringLiteral("fill"))) it.fill = QColor(a.value(QStringLiteral("fill")));
            it.lineWidth = num(a, "lineWidth", 0.2, 0, 50);
            it.barType = a.value(QStringLiteral("barType")).toString();
            it.showText = a.value(QStringLiteral("showText")) != QLatin1String("0");
            it.keepAspect = a.value(QStringLiteral("keepAspect")) != QLatin1String("0");
            it.center = a.value(QStringLiteral("center")) != QLatin1String("0");
            if (it.kind == TPreparedKind::Picture) {
                const QString part = a.value(QStringLiteral("picture")).toString();
                // A reference without its entry fails the load, so a damaged archive is reported
                // instead of showing an empty box.
                if (!pictures.contains(part)) {
                    fault = QStringLiteral("a picture is missing (\"%1\")").arg(part);
                    break;
                }
                it.image = pictures.value(part);
            }
            // Moves the reader on to the item's end tag, so it must come after everything that
            // needs the start element. Text inside nested elements is left out.
            it.text = r.readElementText(QXmlStreamReader::SkipChildElements);
            read.pages.last().items << it;
        }
    }
    // A fault found above takes precedence over the parser's message. Cut-off or malformed XML
    // ends the loop through atEnd with the error set, and is caught here.
    if (fault.isEmpty() && r.hasError()) fault = QStringLiteral("damaged page data (%1)").arg(r.errorString());
    if (fault.isEmpty() && !rootSeen) fault = QStringLiteral("not a prepared report");
    if (!fault.isEmpty()) {
        if (error) *error = fault;
        return false;
    }
    *this = read;
    return true;
}

bool TPreparedReport::SaveToFile(const QString& path, QString* error) const
{
    TZip::TEntries entries;
    QList<QPair<QString, QByteArray>> pictures;
    // ToXml fills pictures during this call, so they can be added to the archive only afterwards.
    entries.append({kPagesEntry, ToXml(&pictures)});
    entries.append(pictures);
    QString why;
    if (!TZip::WriteEntries(path, entries, &why)) {
        if (error) *error = QStringLiteral("%1: %2").arg(path, why);
        return false;
    }
    return true;
}

// Each check returns before FromXml, the one step that changes the report, so a failed load keeps
// the old contents.
bool TPreparedReport::LoadFromFile(const QString& path, QString* error)
{
    const QFileInfo info(path);
    // Messages show the bare file name; a path ending in a slash has none and is shown whole.
    const QString shown = info.fileName().isEmpty() ? path : info.fileName();
    if (!info.exists()) {
        if (error) *error = QStringLiteral("%1: the file does not exist").arg(path);
        return false;
    }
    // The size on disk is tested before the archive is opened; the same limit is then handed to
    // ReadEntries.
    if (info.size() > MaxFileBytes) {
        if (error) *error = QStringLiteral("%1: the file is too large for a prepared report").arg(shown);
        return false;
    }
    TZip::TEntries entries;
    QString why;
    if (!TZip::ReadEntries(path, &entries, &why, MaxFileBytes)) {
        if (error) *error = QStringLiteral("%1: %2").arg(shown, why);
        return false;
    }
    QByteArray xml;
    bool found = false;
    QHash<QString, QByteArray> pictures;
    for (const auto& e : std::as_const(entries)) {
        // Should a name occur twice, the later entry wins, for the page data as for a picture.
        // Entries with other names are ignored.
        if (e.first == kPagesEntry) {
            xml = e.second;
            found = true;
        } else if (e.first.startsWith(kPicturePrefix)) {
            pictures.insert(e.first, e.second);
        }
    }
    if (!found) {
        if (error) *error = QStringLiteral("%1: not a prepared report (no page data)").arg(shown);
        return false;
    }
    if (!FromXml(xml, pictures, &why)) {
        if (error) *error = QStringLiteral("%1: %2").arg(shown, why);
        return false;
    }
    return true;
}

// pageIndex counts from 0, and an index outside the report gives an empty list. Barcodes and rich
// text are left out, as are empty texts.
QStringList TPreparedReport::PageTexts(int pageIndex) const
{
    QStringList texts;
    if (pageIndex < 0 || pageIndex >= pages.size()) return texts;
    // Pointers into the page's own items avoid copying them with their image bytes; they hold
    // because the const report is not changed meanwhile.
    QList<const TPreparedItem*> items;
    for (const TPreparedItem& it : pages.at(pageIndex).items)
        if (it.kind == TPreparedKind::Text && !it.text.isEmpty()) items << &it;
    std::stable_sort(items.begin(), items.end(), [](const TPreparedItem* a, const TPreparedItem* b) {
        if (qAbs(a->rect.top() - b->rect.top()) > 0.25) return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    for (const TPreparedItem* it : items) texts << it->text;
    return texts;
}

// Can run only when the last page exists, since the count goes into the text of every page. Each
// run starts again from totalTemplate, which is kept, so after adding pages a second run gives the
// new count. In a 12-page report every mark in a template becomes "12".
void TPreparedReport::FillTotalPages()
{
    const QString total = QString::number(pages.size());
    for (TPreparedPage& p : pages)
        for (TPreparedItem& it : p.items)
            if (!it.totalTemplate.isEmpty()) {
                it.text = it.totalTemplate;
                it.text.replace(kTotalPagesMark, total);
            }
}
