/*
 * Holds a report template as pages of bands of objects and converts it to and from XML. Loading
 * checks the text into a separate template and replaces the current one only when everything has
 * passed, so a failed load changes nothing. Each page, band and object keeps the XML element it
 * was read from; saving starts from a copy of that element and sets the known values over it,
 * which carries unknown attributes and child elements through. The lookups and setters work on the
 * loaded lists and match names without regard to case.
 */
#include "platform/ReportTemplate.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QXmlStreamWriter>

#include <algorithm>

namespace {

// Indexed by the integer value of TRptBandKind, so the order here must follow the enumerators. A
// new kind also needs the loop limit in BandKindFromName raised.
const char* const kBandKinds[] = {"ReportTitle", "PageHeader", "Header", "MasterData",
                                  "Footer", "PageFooter", "ReportSummary"};
// Indexed by the value of TRptObjectKind in the same way. These are also the XML tag names of the
// objects, and ToXml builds its set of known band children from them.
const char* const kObjectKinds[] = {"Memo", "Picture", "Barcode", "Line", "Shape", "RichText"};

// Ten significant digits hide binary rounding noise: 0.1 + 0.2 is written as 0.3, and 12.5 stays
// 12.5 without trailing zeros.
QString Num(double v)
{
    return QString::number(v, 'g', 10);
}

// A missing attribute gives the default and is no fault. A present one that is empty, not a
// number, not finite or beyond 100000 either way clears ok. The flag is never set to true here, so
// a caller starts it as true, reads many values and tests it once.
double ReadNum(const QDomElement& e, const char* attr, double def, bool* ok)
{
    if (!e.hasAttribute(QLatin1String(attr))) return def;
    bool good = false;
    const double v = e.attribute(QLatin1String(attr)).toDouble(&good);
    if (!good || !qIsFinite(v) || v < -100000 || v > 100000) {
        *ok = false;
        return def;
    }
    return v;
}

// The default applies only when the attribute is absent. A present value other than 1, true or yes
// counts as false, so visible="on" hides an object although the default is true.
bool ReadBool(const QDomElement& e, const char* attr, bool def)
{
    if (!e.hasAttribute(QLatin1String(attr))) return def;
    const QString v = e.attribute(QLatin1String(attr)).trimmed().toLower();
    return v == QLatin1String("1") || v == QLatin1String("true") || v == QLatin1String("yes");
}

// Gives the horizontal part only; flags other than right and horizontal centre, justified among
// them, come out as "left". VAlignText writes the vertical part.
QString AlignText(Qt::Alignment a)
{
    QString h = (a & Qt::AlignRight) ? QStringLiteral("right") : (a & Qt::AlignHCenter) ? QStringLiteral("center")
                                                                                       : QStringLiteral("left");
    return h;
}

// Vertical counterpart of AlignText. With neither top nor bottom set the answer is "center", the
// same default that ReadAlign uses.
QString VAlignText(Qt::Alignment a)
{
    return (a & Qt::AlignTop) ? QStringLiteral("top") : (a & Qt::AlignBottom) ? QStringLiteral("bottom")
                                                                              : QStringLiteral("center");
}

// Joins the two attributes into one flag value with exactly one horizontal and one vertical flag.
// Missing or unknown words fall back to left and vertical centre.
Qt::Alignment ReadAlign(const QDomElement& e)
{
    Qt::Alignment a;
    const QString h = e.attribute(QStringLiteral("align"), QStringLiteral("left")).toLower();
    a |= h == QLatin1String("right") ? Qt::AlignRight : h == QLatin1String("center") ? Qt::AlignHCenter : Qt::AlignLeft;
    const QString v = e.attribute(QStringLiteral("valign"), QStringLiteral("center")).toLower();
    a |= v == QLatin1String("top") ? Qt::AlignTop : v == QLatin1String("bottom") ? Qt::AlignBottom : Qt::AlignVCenter;
    return a;
}

// A new element that carries every attribute of its source first, so that
// attributes this version does not know survive; the known ones are set after.
QDomElement Renew(QDomDocument& doc, const QString& tag, const QDomElement& source)
{
    QDomElement e = doc.createElement(tag);
    // Pages, bands and objects that were not read from XML have a null source and start with no
    // attributes.
    if (!source.isNull()) {
        const QDomNamedNodeMap attrs = source.attributes();
        for (int i = 0; i < attrs.count(); ++i) {
            const QDomAttr a = attrs.item(i).toAttr();
            e.setAttribute(a.name(), a.value());
        }
    }
    return e;
}

// Child elements of source whose tag is not one of the known ones, copied into e.
void KeepUnknown(QDomDocument& doc, QDomElement& e, const QDomElement& source, const QSet<QString>& known)
{
    if (source.isNull()) return;
    // The source belongs to another document, so importNode makes a deep copy owned by doc and
    // leaves the source untouched for the next save. Copies are appended, so they follow the
    // children that are already in e.
    for (QDomElement c = source.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        if (!known.contains(c.tagName())) e.appendChild(doc.importNode(c, true));
}

// Children that WriteObject creates itself. If one were absent from this set, KeepUnknown would
// add the old element beside the new one.
const QSet<QString>& ObjectChildTags()
{
    static const QSet<QString> tags{QStringLiteral("Text"), QStringLiteral("Data")};
    return tags;
}

// Reads the same set of attributes for every kind, with defaults for those absent. On a bad number
// it still runs to the end, then reports one fault with the object's name; o is filled by then,
// and the caller must drop it.
bool ReadObject(const QDomElement& e, TRptObjectKind kind, TRptObject* o, QString* fault)
{
    bool ok = true;
    o->kind = kind;
    // WriteObject later takes unknown attributes and children from this element.
    o->source = e;
    o->name = e.attribute(QStringLiteral("name")).trimmed();
    o->rect = QRectF(ReadNum(e, "left", 0, &ok), ReadNum(e, "top", 0, &ok), ReadNum(e, "width", 20, &ok),
                     ReadNum(e, "height", 5, &ok));
    o->visible = ReadBool(e, "visible", true);
    const QDomElement text = e.firstChildElement(QStringLiteral("Text"));
    o->text = text.isNull() ? QString() : text.text();
    o->allowExpressions = ReadBool(e, "allowExpressions", true);
    o->font.family = e.attribute(QStringLiteral("font"), QStringLiteral("Arial"));
    o->font.size = ReadNum(e, "fontSize", 10, &ok);
    // ReadNum's range is far too wide for a font, so the size has its own limit: above 0 and up to
    // 500. It shares the flag and so the same message.
    if (o->font.size <= 0 || o->font.size > 500) ok = false;
    o->font.bold = ReadBool(e, "bold", false);
    o->font.italic = ReadBool(e, "italic", false);
    o->font.underline = ReadBool(e, "underline", false);
    o->font.color = QColor(e.attribute(QStringLiteral("color"), QStringLiteral("#000000")));
    // An unreadable colour is not a fault, unlike a bad number; it becomes black.
    if (!o->font.color.isValid()) o->font.color = Qt::black;
    o->align = ReadAlign(e);
    o->wordWrap = ReadBool(e, "wordWrap", true);
    o->stretch = ReadBool(e, "stretch", false);
    o->format = e.attribute(QStringLiteral("format"));
    // The mask drops bits that are not frame sides. Text that is no integer gives 0, which means
    // no frame.
    o->frame = e.attribute(QStringLiteral("frame"), QStringLiteral("0")).toInt() & FrameAll;
    o->frameWidth = ReadNum(e, "frameWidth", 0.2, &ok);
    o->frameColor = QColor(e.attribute(QStringLiteral("frameColor"), QStringLiteral("#000000")));
    if (!o->frameColor.isValid()) o->frameColor = Qt::black;
    // An invalid colour stands for "no fill"; WriteObject tests isValid before writing the
    // attribute.
    o->fill = e.hasAttribute(QStringLiteral("fill")) ? QColor(e.attribute(QStringLiteral("fill"))) : QColor();
    const QDomElement data = e.firstChildElement(QStringLiteral("Data"));
    if (!data.isNull()) o->picture = QByteArray::fromBase64(data.text().toLatin1());
    o->dataField = e.attribute(QStringLiteral("field"));
    o->keepAspect = ReadBool(e, "keepAspect", true);
    o->center = ReadBool(e, "center", true);
    o->barType = e.attribute(QStringLiteral("barType"), QStringLiteral("Code128"));
    o->showText = ReadBool(e, "showText", true);
    o->shape = e.attribute(QStringLiteral("shape"), QStringLiteral("rect"));
    o->lineWidth = ReadNum(e, "lineWidth", 0.2, &ok);
    if (!ok) *fault = QStringLiteral("bad number in object \"%1\"").arg(o->name);
    return ok;
}

// Builds the element from the source copy, then sets the values that matter to the object's kind.
// Attributes of other kinds are not set here.
QDomElement WriteObject(QDomDocument& doc, const TRptObject& o)
{
    // Renew brings back the old attribute values, so the optional ones have to be removed before
    // they are set again. Without that, a format cleared since loading would return from the
    // source on saving.
    QDomElement e = Renew(doc, TReportTemplate::ObjectKindName(o.kind), o.source);
    // Optional attributes are written only when they hold something.
    for (const char* a : {"field", "format", "fill", "visible"}) e.removeAttribute(QLatin1String(a));
    e.setAttribute(QStringLiteral("name"), o.name);
    e.setAttribute(QStringLiteral("left"), Num(o.rect.left()));
    e.setAttribute(QStringLiteral("top"), Num(o.rect.top()));
    e.setAttribute(QStringLiteral("width"), Num(o.rect.width()));
    e.setAttribute(QStringLiteral("height"), Num(o.rect.height()));
    // Visible is the default in ReadObject, so only a hidden object needs the attribute.
    if (!o.visible) e.setAttribute(QStringLiteral("visible"), QStringLiteral("0"));
    switch (o.kind) {
    case TRptObjectKind::Memo:
    case TRptObjectKind::RichText:
    case TRptObjectKind::Barcode:
        e.setAttribute(QStringLiteral("font"), o.font.family);
        e.setAttribute(QStringLiteral("fontSize"), Num(o.font.size));
        e.setAttribute(QStringLiteral("bold"), o.font.bold ? 1 : 0);
        e.setAttribute(QStringLiteral("italic"), o.font.italic ? 1 : 0);
        e.setAttribute(QStringLiteral("underline"), o.font.underline ? 1 : 0);
        e.setAttribute(QStringLiteral("color"), o.font.color.name());
        e.setAttribute(QStringLiteral("align"), AlignText(o.align));
        e.setAttribute(QStringLiteral("valign"), VAlignText(o.align));
        e.setAttribute(QStringLiteral("wordWrap"), o.wordWrap ? 1 : 0);
        e.setAttribute(QStringLiteral("stretch"), o.stretch ? 1 : 0);
        e.setAttribute(QStringLiteral("allowExpressions"), o.allowExpressions ? 1 : 0);
        if (!o.format.isEmpty()) e.setAttribute(QStringLiteral("format"), o.format);
        if (o.kind == TRptObjectKind::Barcode) {
            e.setAttribute(QStringLiteral("barType"), o.barType);
            e.setAttribute(QStringLiteral("showText"), o.showText ? 1 : 0);
        }
        break;
    case TRptObjectKind::Picture:
        if (!o.dataField.isEmpty()) e.setAttribute(QStringLiteral("field"), o.dataField);
        e.setAttribute(QStringLiteral("keepAspect"), o.keepAspect ? 1 : 0);
        e.setAttribute(QStringLiteral("center"), o.center ? 1 : 0);
        break;
    case TRptObjectKind::Line:
    case TRptObjectKind::Shape:
        e.setAttribute(QStringLiteral("lineWidth"), Num(o.lineWidth));
        e.setAttribute(QStringLiteral("frameColor"), o.frameColor.name());
        if (o.kind == TRptObjectKind::Shape) e.setAttribute(QStringLiteral("shape"), o.shape);
        break;
    }
    // Lines and shapes have already written frameColor together with lineWidth. For the other
    // kinds the width and colour of the frame are set only when at least one side is drawn.
    if (o.kind != TRptObjectKind::Line && o.kind != TRptObjectKind::Shape) {
        e.setAttribute(QStringLiteral("frame"), o.frame);
        if (o.frame) {
            e.setAttribute(QStringLiteral("frameWidth"), Num(o.frameWidth));
            e.setAttribute(QStringLiteral("frameColor"), o.frameColor.name());
        }
    }
    if (o.fill.isValid()) e.setAttribute(QStringLiteral("fill"), o.fill.name());
    // An empty text gets no element; ReadObject turns the missing element back into an empty
    // string.
    if (!o.text.isEmpty()) {
        QDomElement t = doc.createElement(QStringLiteral("Text"));
        t.appendChild(doc.createTextNode(o.text));
        e.appendChild(t);
    }
    // Picture bytes travel as base64 text, since raw bytes cannot stand in XML. ReadObject decodes
    // them.
    if (!o.picture.isEmpty()) {
        QDomElement d = doc.createElement(QStringLiteral("Data"));
        d.appendChild(doc.createTextNode(QString::fromLatin1(o.picture.toBase64())));
        e.appendChild(d);
    }
    // Runs last, so the kept children come after Text and Data.
    KeepUnknown(doc, e, o.source, ObjectChildTags());
    return e;
}

} // namespace

// The kind is used as an index without a range check, so it must be a real enumerator.
QString TReportTemplate::BandKindName(TRptBandKind kind)
{
    return QString::fromLatin1(kBandKinds[static_cast<int>(kind)]);
}

// Ignores case, because the kind is an attribute value. On false, kind is left as it was.
bool TReportTemplate::BandKindFromName(const QString& text, TRptBandKind* kind)
{
    for (int i = 0; i < 7; ++i)
        if (text.compare(QLatin1String(kBandKinds[i]), Qt::CaseInsensitive) == 0) {
            *kind = static_cast<TRptBandKind>(i);
            return true;
        }
    return false;
}

QString TReportTemplate::ObjectKindName(TRptObjectKind kind)
{
    return QString::fromLatin1(kObjectKinds[static_cast<int>(kind)]);
}

// Compares with case, unlike the band kinds, because the text is an XML tag name. The set of known
// tags in ToXml is case-sensitive too, and the two must agree: "memo" is not read as an object and
// is therefore kept as an unknown element. With different rules it could be written twice or lost.
bool TReportTemplate::ObjectKindFromName(const QString& text, TRptObjectKind* kind)
{
    for (int i = 0; i < 6; ++i)
        if (text == QLatin1String(kObjectKinds[i])) {
            *kind = static_cast<TRptObjectKind>(i);
            return true;
        }
    return false;
}

// Resets the file name and the kept XML source along with the contents.
void TReportTemplate::Clear()
{
    *this = TReportTemplate();
}

// Parses into a local template and assigns it at the end, so any failure leaves this one as it
// was. The error pointer may be null.
bool TReportTemplate::LoadFromFile(const QString& path, QString* error)
{
    // Messages use the bare file name. A path that ends in a slash has none, so the whole path is
    // shown instead.
    const QString shown = QFileInfo(path).fileName().isEmpty() ? path : QFileInfo(path).fileName();
    QFile f(path);
    if (!f.exists()) {
        if (error) *error = QStringLiteral("%1: the file does not exist").arg(path);
        return false;
    }
    // Tested before the file is opened, so an oversized file is refused without reading it.
    if (f.size() > MaxFileBytes) {
        if (error) *error = QStringLiteral("%1: the file is too large for a report template").arg(shown);
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("%1: %2").arg(shown, f.errorString());
        return false;
    }
    // The read has its own limit, as a file can grow after its size was checked.
    const QByteArray bytes = f.read(MaxFileBytes + 1);
    QString fault;
    TReportTemplate read;
    if (!read.LoadFromXml(bytes, &fault)) {
        if (error) *error = QStringLiteral("%1: %2").arg(shown, fault);
        return false;
    }
    // Has to follow LoadFromXml, which leaves the file name alone, and come before the copy that
    // carries it into this object.
    read.fileName = QFileInfo(path).absoluteFilePath();
    *this = read;
    return true;
}

// Checks from the outside in: XML syntax, root tag, format number, then pages, bands and objects,
// and finally duplicate names. The first fault ends the load with a message. All values go into a
// local template until the end.
bool TReportTemplate::LoadFromXml(const QByteArray& xml, QString* error)
{
    QDomDocument doc;
    QString msg;
    int line = 0, col = 0;
    // Namespace processing is off, so a prefixed tag keeps its prefix as part of its plain name.
    if (!doc.setContent(xml, false, &msg, &line, &col)) {
        if (error) *error = QStringLiteral("not a report template (line %1: %2)").arg(line).arg(msg);
        return false;
    }
    const QDomElement root = doc.documentElement();
    if (root.tagName() != QLatin1String("Report")) {
        if (error) *error = QStringLiteral("not a report template");
        return false;
    }
    bool numOk = false;
    const int format = root.attribute(QStringLiteral("format")).toInt(&numOk);
    // A missing format attribute fails the conversion and is refused like a number from 0 down or
    // one above FormatVersion.
    if (!numOk || format < 1 || format > FormatVersion) {
        if (error)
            *error = QStringLiteral("unknown template format \"%1\"").arg(root.attribute(QStringLiteral("format")));
        return false;
    }
    TReportTemplate t;
    // The document is stored along with the source elements, which are handles into its tree and
    // not copies.
    t.m_doc = doc;
    t.m_source = root;
    t.name = root.attribute(QStringLiteral("name"));
    // Asking a null element for a child gives another null element, so a template without DataSets
    // simply yields an empty list. The variables below rely on the same.
    for (QDomElement d = root.firstChildElement(QStringLiteral("DataSets")).firstChildElement(QStringLiteral("DataSet"));
         !d.isNull(); d = d.nextSiblingElement(QStringLiteral("DataSet")))
        t.dataSets << d.attribute(QStringLiteral("name"));
    for (QDomElement v =
             root.firstChildElement(QStringLiteral("Variables")).firstChildElement(QStringLiteral("Variable"));
         !v.isNull(); v = v.nextSiblingElement(QStringLiteral("Variable")))
        t.variables << TRptVariable{v.attribute(QStringLiteral("name")), v.attribute(QStringLiteral("value"))};
    QString fault;
    for (QDomElement p = root.firstChildElement(QStringLiteral("Page")); !p.isNull();
         p = p.nextSiblingElement(QStringLiteral("Page"))) {
        TRptPage page;
        page.source = p;
        bool ok = true;
        page.name = p.attribute(QStringLiteral("name"), QStringLiteral("Page1"));
        page.paperWidth = ReadNum(p, "paperWidth", 210, &ok);
        page.paperHeight = ReadNum(p, "paperHeight", 297, &ok);
        page.landscape = p.attribute(QStringLiteral("orientation")).toLower() == QLatin1String("landscape");
        page.leftMargin = ReadNum(p, "leftMargin", 10, &ok);
        page.topMargin = ReadNum(p, "topMargin", 10, &ok);
        page.rightMargin = ReadNum(p, "rightMargin", 10, &ok);
        page.bottomMargin = ReadNum(p, "bottomMargin", 10, &ok);
        // Margins must leave some room: on paper 210 wide, 10 and 10 leave 190, while 105 and 105
        // add up to 210 and are refused. The check takes width and height as stored, whatever the
        // orientation.
        if (!ok || page.paperWidth < 10 || page.paperHeight < 10 || page.paperWidth > 5000 || page.paperHeight > 5000
            || page.leftMargin < 0 || page.topMargin < 0 || page.rightMargin < 0 || page.bottomMargin < 0
            || page.leftMargin + page.rightMargin >= page.paperWidth
            || page.topMargin + page.bottomMargin >= page.paperHeight) {
            if (error) *error = QStringLiteral("bad paper size or margins on page \"%1\"").arg(page.name);
            return false;
        }
        for (QDomElement b = p.firstChildElement(QStringLiteral("Band")); !b.isNull();
             b = b.nextSiblingElement(QStringLiteral("Band"))) {
            TRptBand band;
            band.source = b;
            // A band must have a known kind, so a missing attribute is a fault. An unknown object
            // tag, by contrast, is skipped further down.
            if (!BandKindFromName(b.attribute(QStringLiteral("kind")), &band.kind)) {
                if (error) *error = QStringLiteral("unknown band kind \"%1\"").arg(b.attribute(QStringLiteral("kind")));
                return false;
            }
            band.name = b.attribute(QStringLiteral("name")).trimmed();
            band.height = ReadNum(b, "height", 10, &ok);
            // A height of 0 is allowed. The flag is still true when a band is reached, because a
            // bad page number has already ended the load.
            if (!ok || band.height < 0 || band.height > page.paperHeight) {
                if (error) *error = QStringLiteral("bad height of band \"%1\"").arg(band.name);
                return false;
            }
            band.dataSet = b.attribute(QStringLiteral("dataSet"));
            band.startNewPage = ReadBool(b, "startNewPage", false);
            band.reprintOnNewPage = ReadBool(b, "reprintOnNewPage", true);
            // Walks all child elements and not one tag at a time, so objects of different kinds
            // keep their order in the file.
            for (QDomElement o = b.firstChildElement(); !o.isNull(); o = o.nextSiblingElement()) {
                TRptObjectKind kind;
                if (!ObjectKindFromName(o.tagName(), &kind)) continue; // kept through the band's source
                TRptObject obj;
                if (!ReadObject(o, kind, &obj, &fault)) {
                    if (error) *error = fault;
                    return false;
                }
                band.objects << obj;
            }
            page.bands << band;
        }
        t.pages << page;
    }
    // Can only run once all pages are read, since a name must be unique across the whole template.
    const QString dup = t.DuplicateName();
    if (!dup.isEmpty()) {
        if (error) *error = QStringLiteral("the name \"%1\" is used twice").arg(dup);
        return false;
    }
    // The assignment would replace the file name with the empty one of t. Loading from bytes says
    // nothing about a file, so the old name is put back.
    const QString keptFile = fileName;
    *this = t;
    fileName = keptFile;
    return true;
}

// Writes a node and its children with every element's attributes in the order of their
// names. The document model keeps attributes in a hash, so its own output could order the
// same attributes differently from one save to the next; a template saved twice without a
// change must come out the same.
static void WriteSorted(QXmlStreamWriter& w, const QDomNode& n)
{
    if (n.isElement()) {
        const QDomElement e = n.toElement();
        w.writeStartElement(e.tagName());
        const QDomNamedNodeMap attrs = e.attributes();
        QList<QPair<QString, QString>> sorted;
        sorted.reserve(attrs.count());
        for (int i = 0; i < attrs.count(); ++i) {
            const QDomAttr a = attrs.item(i).toAttr();
            sorted.append({a.name(), a.value()});
        }
        // Pairs compare by name first. An element cannot hold the same attribute name twice, so
        // the values never decide the order.
        std::sort(sorted.begin(), sorted.end());
        for (const auto& a : sorted) w.writeAttribute(a.first, a.second);
        for (QDomNode c = n.firstChild(); !c.isNull(); c = c.nextSibling()) WriteSorted(w, c);
        w.writeEndElement();
    } else if (n.isCDATASection()) {
        // Comes before the plain text branch because Qt's CDATA nodes also count as text and would
        // otherwise be written as escaped characters.
        w.writeCDATA(n.toCDATASection().data());
    } else if (n.isText()) {
        w.writeCharacters(n.toText().data());
    } else if (n.isComment()) {
        w.writeComment(n.toComment().data());
    }
}

// Builds a new document on each call, so the kept source elements stay unchanged and repeated
// saves give the same bytes. The order is fixed: data sets, variables, pages, then unknown
// elements.
QByteArray TReportTemplate::ToXml() const
{
    QDomDocument doc;
    QDomElement root = Renew(doc, QStringLiteral("Report"), m_source);
    // Overwrites the number copied from the source, so a template read in an older format is saved
    // under the current one.
    root.setAttribute(QStringLiteral("format"), FormatVersion);
    root.setAttribute(QStringLiteral("name"), name);
    doc.appendChild(root);
    QDomElement ds = doc.createElement(QStringLiteral("DataSets"));
    for (const QString& d : dataSets) {
        QDomElement e = doc.createElement(QStringLiteral("DataSet"));
        e.setAttribute(QStringLiteral("name"), d);
        ds.appendChild(e);
    }
    root.appendChild(ds);
    QDomElement vars = doc.createElement(QStringLiteral("Variables"));
    for (const TRptVariable& v : variables) {
        QDomElement e = doc.createElement(QStringLiteral("Variable"));
        e.setAttribute(QStringLiteral("name"), v.name);
        e.setAttribute(QStringLiteral("value"), v.value);
        vars.appendChild(e);
    }
    root.appendChild(vars);
    // Built once, on the first call. It holds the tags that WriteObject writes, so KeepUnknown
    // copies only the rest.
    static const QSet<QString> bandChildren = [] {
        QSet<QString> s;
        for (const char* k : kObjectKinds) s << QString::fromLatin1(k);
        return s;
    }();
    for (const TRptPage& page : pages) {
        QDomElement p = Renew(doc, QStringLiteral("Page"), page.source);
        p.setAttribute(QStringLiteral("name"), page.name);
        p.setAttribute(QStringLiteral("paperWidth"), Num(page.paperWidth));
        p.setAttribute(QStringLiteral("paperHeight"), Num(page.paperHeight));
        p.setAttribute(QStringLiteral("orientation"), page.landscape ? QStringLiteral("landscape")
                                                                      : QStringLiteral("portrait"));
        p.setAttribute(QStringLiteral("leftMargin"), Num(page.leftMargin));
        p.setAttribute(QStringLiteral("topMargin"), Num(page.topMargin));
        p.setAttribute(QStringLiteral("rightMargin"), Num(page.rightMargin));
        p.setAttribute(QStringLiteral("bottomMargin"), Num(page.bottomMargin));
        for (const TRptBand& band : page.bands) {
            QDomElement b = Renew(doc, QStringLiteral("Band"), band.source);
            b.setAttribute(QStringLiteral("kind"), BandKindName(band.kind));
            b.setAttribute(QStringLiteral("name"), band.name);
            b.setAttribute(QStringLiteral("height"), Num(band.height));
            // The attribute has to be removed when the band has no data set, or the value copied
            // from the source would tie it to the old one again.
            if (!band.dataSet.isEmpty()) b.setAttribute(QStringLiteral("dataSet"), band.dataSet);
            else b.removeAttribute(QStringLiteral("dataSet"));
            b.setAttribute(QStringLiteral("startNewPage"), band.startNewPage ? 1 : 0);
            // Set for Header bands only; on other kinds the attribute stays as the source had it,
            // or absent.
            if (band.kind == TRptBandKind::Header)
                b.setAttribute(QStringLiteral("reprintOnNewPage"), band.reprintOnNewPage ? 1 : 0);
            for (const TRptObject& o : band.objects) b.appendChild(WriteObject(doc, o));
            KeepUnknown(doc, b, band.source, bandChildren);
            p.appendChild(b);
        }
        // Bands were written just above, so all other child elements of the page are taken over
        // from the source.
        KeepUnknown(doc, p, page.source, {QStringLiteral("Band")});
        root.appendChild(p);
    }
    // Leaves out the three tags rebuilt above; copying them as well would double their contents on
    // the next load.
    KeepUnknown(doc, root, m_source, {QStringLiteral("DataSets"), QStringLiteral("Variables"), QStringLiteral("Page")});
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    WriteSorted(w, root);
    w.writeEndDocument();
    return out;
}

// Writes to the path but does not change fileName. The error pointer may be null.
bool TReportTemplate::SaveToFile(const QString& path, QString* error) const
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error) *error = QStringLiteral("%1: %2").arg(path, f.errorString());
        return false;
    }
    const QByteArray xml = ToXml();
    // Written bytes may still sit in the file's buffer, so the flush is part of the test: a full
    // disk may show up only there.
    if (f.write(xml) != xml.size() || !f.flush()) {
        if (error) *error = QStringLiteral("%1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

// Returns the first match in page, band and object order. The pointer leads into the template's
// own lists, so it must not be used after objects are added or removed or another template is
// loaded. An empty name matches the first unnamed object.
TRptObject* TReportTemplate::FindObject(const QString& objectName)
{
    for (TRptPage& p : pages)
        for (TRptBand& b : p.bands)
            for (TRptObject& o : b.objects)
                if (o.name.compare(objectName, Qt::CaseInsensitive) == 0) return &o;
    return nullptr;
}

// The cast lets both overloads share one search; the search alters no object, and the result is
// const again.
const TRptObject* TReportTemplate::FindObject(const QString& objectName) const
{
    return const_cast<TReportTemplate*>(this)->FindObject(objectName);
}

// Same search and same limits on the pointer as FindObject, for bands.
TRptBand* TReportTemplate::FindBand(const QString& bandName)
{
    for (TRptPage& p : pages)
        for (TRptBand& b : p.bands)
            if (b.name.compare(bandName, Qt::CaseInsensitive) == 0) return &b;
    return nullptr;
}

const TRptBand* TReportTemplate::FindBand(const QString& bandName) const
{
    return const_cast<TReportTemplate*>(this)->FindBand(bandName);
}

// Pointers in document order for changing objects in place. They go stale when the lists change,
// so collect them again after such a change.
QList<TRptObject*> TReportTemplate::Objects()
{
    QList<TRptObject*> all;
    for (TRptPage& p : pages)
        for (TRptBand& b : p.bands)
            for (TRptObject& o : b.objects) all << &o;
    return all;
}

// False when the name is unknown or belongs to another kind; nothing is changed then.
bool TReportTemplate::SetMemo(const QString& objectName, const QString& text)
{
    TRptObject* o = FindObject(objectName);
    if (!o || (o->kind != TRptObjectKind::Memo && o->kind != TRptObjectKind::RichText)) return false;
    o->text = text;
    // Turned off so that the given text is not marked as holding expressions. WriteObject saves
    // the flag, so it lasts through a save and load.
    o->allowExpressions = false;
    return true;
}

// Works like SetMemo for barcodes, but also sets the visibility.
bool TReportTemplate::SetBarcode(const QString& objectName, const QString& text)
{
    TRptObject* o = FindObject(objectName);
    if (!o || o->kind != TRptObjectKind::Barcode) return false;
    o->text = text;
    o->allowExpressions = false;
    // An empty text hides the barcode and a later non-empty one shows it again, even if the
    // template had it hidden.
    o->visible = !text.isEmpty();
    return true;
}

// Empty bytes take the picture away, and WriteObject then writes no Data element.
bool TReportTemplate::SetPicture(const QString& objectName, const QByteArray& bytes)
{
    TRptObject* o = FindObject(objectName);
    if (!o || o->kind != TRptObjectKind::Picture) return false;
    o->picture = bytes;
    // The object now has its own picture, so the link to a field is dropped and no longer saved.
    o->dataField.clear();
    return true;
}

// An unknown name gives a null string, which isEmpty cannot tell from a variable whose value is
// empty. If a loaded template repeats a name, the first one counts.
QString TReportTemplate::Variable(const QString& variableName) const
{
    for (const TRptVariable& v : variables)
        if (v.name.compare(variableName, Qt::CaseInsensitive) == 0) return v.value;
    return QString();
}

// Replaces the value of the first match or appends a new variable. The stored spelling stays:
// setting "TOTAL" when "Total" exists changes the value of "Total".
void TReportTemplate::SetVariable(const QString& variableName, const QString& value)
{
    for (TRptVariable& v : variables)
        if (v.name.compare(variableName, Qt::CaseInsensitive) == 0) {
            v.value = value;
            return;
        }
    variables << TRptVariable{variableName, value};
}

// Tries 1, 2, 3 and so on: with Memo1 and Memo3 taken, the prefix "Memo" gives Memo2. Bands are
// tested as well because DuplicateName counts bands and objects together, and a clash would make
// the saved template fail to load.
QString TReportTemplate::UniqueName(const QString& prefix) const
{
    for (int i = 1;; ++i) {
        const QString n = prefix + QString::number(i);
        if (!HasObject(n) && !FindBand(n)) return n;
    }
}

// Returns the second use of a name in its own spelling, so "Memo1" followed by "memo1" gives
// "memo1". Page names are not looked at.
QString TReportTemplate::DuplicateName() const
{
    QSet<QString> seen;
    const auto check = [&seen](const QString& n) {
        // Unnamed bands and objects may occur many times. As they are never reported, an empty
        // result always means that there is no duplicate.
        if (n.isEmpty()) return false;
        // Lower case makes the set agree with the lookups, which could reach only the first of two
        // names that differ in case.
        const QString k = n.toLower();
        if (seen.contains(k)) return true;
        seen.insert(k);
        return false;
    };
    for (const TRptPage& p : pages)
        for (const TRptBand& b : p.bands) {
            if (check(b.name)) return b.name;
            for (const TRptObject& o : b.objects)
                if (check(o.name)) return o.name;
        }
    return QString();
}
