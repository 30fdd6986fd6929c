/*
 * Turns a report template and its data sets into pages of positioned items. Prepare takes the
 * template pages one by one, sorts their bands by kind and hands them to a Pass, which keeps the
 * vertical position, breaks pages and copies each band's objects into prepared items. Bracketed
 * expressions go through Expand to Resolve, while data-bound rich text and pictures take the
 * unformatted route through FieldValue. The parts share the page number, the line number and each
 * data set's current record, so these have to be set before a band is placed. Total page counts
 * are left as marks and filled in at the very end.
 */
#include "platform/ReportPrepare.h"

#include "platform/ReportPainter.h"
#include "platform/RtfCodec.h"
#include "platform/StringGrid.h"

#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextDocument>

// ---- data sets -----------------------------------------------------------

int TTableDataSet::FieldIndex(const QString& field) const
{
    // When two fields have the same name, the first one wins.
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// An unknown field returns false and leaves value alone. A known field in a record outside the
// rows returns true with an empty QVariant, so it prints as nothing instead of as an unanswered
// expression.
bool TTableDataSet::Value(int record, const QString& field, QVariant* value) const
{
    const int col = FieldIndex(field);
    if (col < 0) return false;
    *value = (record >= 0 && record < rows.size()) ? rows.at(record).value(col) : QVariant();
    return true;
}

// The query must have been executed and still stand before its first row, since reading starts
// with next(). Old fields and rows are dropped first. After a failure the rows read so far remain.
bool TTableDataSet::ReadQuery(QSqlQuery& query, QString* error)
{
    fields.clear();
    rows.clear();
    const QSqlRecord rec = query.record();
    for (int i = 0; i < rec.count(); ++i) fields << rec.fieldName(i);
    while (query.next()) {
        QVariantList row;
        row.reserve(fields.size());
        for (int i = 0; i < fields.size(); ++i) row << query.value(i);
        rows << row;
    }
    // next() returns false both at the end of the data and on a fault, so only lastError tells the
    // two apart.
    if (query.lastError().isValid()) {
        if (error) *error = query.lastError().text();
        return false;
    }
    return true;
}

int TGridDataSet::RecordCount() const
{
    // The fixed rows are not records: a grid of 5 rows with 1 fixed row has 4. A missing grid
    // counts as empty.
    return m_grid ? qMax(0, m_grid->RowCount() - m_grid->FixedRows()) : 0;
}

bool TGridDataSet::Value(int record, const QString& field, QVariant* value) const
{
    if (!m_grid) return false;
    // With several fixed rows the lowest one holds the titles: with 2 of them the titles are in
    // row 1 and record 0 is row 2.
    const int titleRow = qMax(0, m_grid->FixedRows() - 1);
    for (int c = 0; c < m_grid->ColCount(); ++c)
        if (m_grid->Cells(c, titleRow).trimmed().compare(field, Qt::CaseInsensitive) == 0) {
            *value = m_grid->Cells(c, m_grid->FixedRows() + record);
            return true;
        }
    // "Col1", "Col2", ...: a column by its place, whatever its title says.
    if (field.startsWith(QLatin1String("Col"), Qt::CaseInsensitive)) {
        // Titles were tried first, so a column actually titled "Col2" wins over the second column.
        // "Col3" gives index 2, while a name such as "Color" fails the number conversion and
        // counts as unknown.
        bool ok = false;
        const int col = field.mid(3).toInt(&ok) - 1;
        if (ok && col >= 0 && col < m_grid->ColCount()) {
            *value = m_grid->Cells(col, m_grid->FixedRows() + record);
            return true;
        }
    }
    return false;
}

// ---- preparing -----------------------------------------------------------

namespace {

// Text that is not RTF comes back unchanged. RTF that cannot be read gives an empty string, so its
// markup does not reach the page.
QString PlainOfRich(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    if (!TRtfCodec::IsRtf(bytes)) return text;
    QTextDocument doc;
    if (!TRtfCodec::Read(bytes, doc)) return QString();
    return doc.toPlainText();
}

// Brings three kinds of source to HTML: RTF is converted, text that looks like HTML passes as it
// is, and plain text goes through a document so that characters such as "<" are escaped and line
// breaks survive.
QString HtmlOfRich(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    QTextDocument doc;
    if (TRtfCodec::IsRtf(bytes)) {
        if (!TRtfCodec::Read(bytes, doc)) return QString();
        return doc.toHtml();
    }
    if (Qt::mightBeRichText(text)) return text;
    doc.setPlainText(text);
    return doc.toHtml();
}

// Counts the run of 0 and # after the first dot: "#,##0.00" gives 2 and "0" gives 0. Both signs
// count alike, so with "0.0#" the value 1.5 prints as "1.50".
int CountDecimals(const QString& format)
{
    const int dot = format.indexOf(QLatin1Char('.'));
    if (dot < 0) return 0;
    int n = 0;
    for (int i = dot + 1; i < format.size() && (format[i] == QLatin1Char('0') || format[i] == QLatin1Char('#')); ++i)
        ++n;
    return n;
}

// Tells number formats from date formats, as one format string serves both: "#,##0" and "0.00" are
// numbers, "yyyy-MM-dd" is not.
bool IsNumberFormat(const QString& format)
{
    return !format.isEmpty() && (format.contains(QLatin1Char('#')) || format.startsWith(QLatin1Char('0')));
}

QString Unquote(QString s)
{
    // The size test keeps a lone quote character from being taken as both the opening and the
    // closing one.
    s = s.trimmed();
    if (s.size() >= 2 && s.startsWith(QLatin1Char('"')) && s.endsWith(QLatin1Char('"'))) s = s.mid(1, s.size() - 2);
    return s;
}

} // namespace

// Names are stored in lower case, which is what makes DataSet ignore case. A second set with the
// same name replaces the first. The pointer is kept, so the set must live as long as the engine
// uses it.
void TReportEngine::AddDataSet(TReportDataSet* dataSet)
{
    if (dataSet) m_dataSets.insert(dataSet->Name().toLower(), dataSet);
}

TReportDataSet* TReportEngine::DataSet(const QString& name) const
{
    return m_dataSets.value(name.trimmed().toLower(), nullptr);
}

QString TReportEngine::FormatValue(const QVariant& value, const QString& format)
{
    if (!value.isValid() || value.isNull()) return QString();
    const int type = value.typeId();
    if (IsNumberFormat(format)) {
        bool ok = false;
        const double v = type == QMetaType::QString ? value.toString().trimmed().toDouble(&ok) : value.toDouble(&ok);
        if (ok) {
            // A fixed English locale keeps the dot as decimal sign whatever the user's system
            // says. Group separators appear only when the format has a comma.
            QLocale loc(QLocale::English);
            if (!format.contains(QLatin1Char(','))) loc.setNumberOptions(QLocale::OmitGroupSeparator);
            return loc.toString(v, 'f', CountDecimals(format));
        }
    }
    if (type == QMetaType::QDate) return value.toDate().toString(format.isEmpty() ? QStringLiteral("yyyy-MM-dd") : format);
    if (type == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        if (!format.isEmpty()) return dt.toString(format);
        // A time of exactly midnight is taken as a plain date, so the time part is left off unless
        // a format asks for it.
        if (dt.time() == QTime(0, 0)) return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    // Fifteen digits hide binary rounding: 0.1 + 0.2 prints as 0.3.
    if (type == QMetaType::Double || type == QMetaType::Float) return QString::number(value.toDouble(), 'g', 15);
    if (type == QMetaType::QByteArray) return PlainOfRich(QString::fromUtf8(value.toByteArray()));
    return PlainOfRich(value.toString());
}

// The order of the tests decides who answers a name: built-in names, totals, a field of a named
// data set, OnGetValue, template variables, the band's own data set, and last any data set with
// such a field. On false, text is not set and Expand prints the expression as written.
bool TReportEngine::Resolve(const QString& exprIn, const TRptBand* band, QString* text, const QString& format)
{
    QString expr = exprIn.trimmed();
    if (expr.startsWith(QLatin1Char('<')) && expr.endsWith(QLatin1Char('>'))) expr = expr.mid(1, expr.size() - 2);
    if (expr.compare(QLatin1String("Page#"), Qt::CaseInsensitive) == 0) {
        *text = QString::number(m_pageNo);
        return true;
    }
    if (expr.compare(QLatin1String("TotalPages#"), Qt::CaseInsensitive) == 0) {
        *text = kTotalPagesMark;
        // The count is unknown while pages are still being made. The flag tells Place that this
        // text must be kept as a template for the later fill.
        m_sawTotal = true;
        return true;
    }
    if (expr.compare(QLatin1String("Line#"), Qt::CaseInsensitive) == 0) {
        *text = QString::number(m_line);
        return true;
    }
    if (expr.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0) {
        *text = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        return true;
    }
    if (expr.compare(QLatin1String("Time"), Qt::CaseInsensitive) == 0) {
        *text = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
        return true;
    }
    // Totals over a whole data set: SUM(DataSet."Field") and COUNT(DataSet).
    const bool isSum = expr.startsWith(QLatin1String("SUM("), Qt::CaseInsensitive);
    const bool isCount = expr.startsWith(QLatin1String("COUNT("), Qt::CaseInsensitive);
    if ((isSum || isCount) && expr.endsWith(QLatin1Char(')'))) {
        // The numbers cut off the function name and both parentheses: SUM(Orders."Amount") has 20
        // characters, and mid(4, 15) leaves Orders."Amount".
        QString inner = expr.mid(isSum ? 4 : 6, expr.size() - (isSum ? 5 : 7)).trimmed();
        if (inner.startsWith(QLatin1Char('<')) && inner.endsWith(QLatin1Char('>'))) inner = inner.mid(1, inner.size() - 2);
        const int dot = inner.indexOf(QLatin1Char('.'));
        TReportDataSet* ds = DataSet(dot < 0 ? inner : inner.left(dot));
        // Without a data set of that name the band's own one is used, so SUM(Amount) in a band
        // reading Orders adds up the Amount field of Orders.
        if (!ds && band) ds = DataSet(band->dataSet);
        if (ds) {
            const int n = ds->RecordCount();
            if (isCount) {
                *text = QString::number(n);
                return true;
            }
            const QString field = Unquote(dot < 0 ? inner : inner.mid(dot + 1));
            double sum = 0;
            QVariant v;
            for (int r = 0; r < n; ++r) {
                // An unknown field makes the whole expression unanswered. With no records this
                // test never runs and the sum is 0.
                if (!ds->Value(r, field, &v)) return false;
                // Nulls and text that is not a number add 0.
                sum += v.toDouble();
            }
            *text = FormatValue(sum, format);
            return true;
        }
        // A total that finds no data set ends here; OnGetValue and the variables are not asked for
        // it.
        return false;
    }
    QVariant value;
    const int dot = expr.indexOf(QLatin1Char('.'));
    // If the set or the field is not found, the search goes on below, so OnGetValue can still
    // answer a name that contains a dot.
    if (dot > 0) {
        if (TReportDataSet* ds = DataSet(expr.left(dot))) {
            // RecNo is -1 while no band is iterating the set. Clamping it to 0 makes titles,
            // headers and summaries read the first record.
            if (ds->Value(qMax(0, ds->RecNo()), Unquote(expr.mid(dot + 1)), &value)) {
                *text = FormatValue(value, format);
                return true;
            }
        }
    }
    if (OnGetValue && OnGetValue(expr, &value)) {
        *text = FormatValue(value, format);
        return true;
    }
    for (const TRptVariable& v : m_report->variables)
        if (v.name.compare(expr, Qt::CaseInsensitive) == 0) {
            *text = v.value;
            return true;
        }
    const QString field = Unquote(expr);
    if (band && !band->dataSet.isEmpty())
        if (TReportDataSet* ds = DataSet(band->dataSet))
            if (ds->Value(qMax(0, ds->RecNo()), field, &value)) {
                *text = FormatValue(value, format);
                return true;
            }
    // The sets are in a hash, so when several have the field, which one answers is not defined.
    // Naming the data set in the expression avoids this.
    for (TReportDataSet* ds : std::as_const(m_dataSets))
        if (ds->Value(qMax(0, ds->RecNo()), field, &value)) {
            *text = FormatValue(value, format);
            return true;
        }
    return false;
}

// Copies plain text through and replaces each bracketed part by what Resolve answers. In "Page
// [Page#] of 9" on page 3, the scan finds the bracket at index 5, resolves "Page#" and gives "Page
// 3 of 9".
QString TReportEngine::Expand(const TRptObject& object, const TRptBand* band)
{
    if (!object.allowExpressions) return object.text;
    const QString& s = object.text;
    QString out;
    out.reserve(s.size());
    int i = 0;
    while (i < s.size()) {
        const QChar c = s.at(i);
        if (c != QLatin1Char('[')) {
            out += c;
            ++i;
            continue;
        }
        // The matching bracket, skipping quoted names and nested brackets.
        int depth = 0;
        bool quoted = false;
        int j = i;
        for (; j < s.size(); ++j) {
            const QChar d = s.at(j);
            if (d == QLatin1Char('"')) quoted = !quoted;
            else if (!quoted && d == QLatin1Char('[')) ++depth;
            else if (!quoted && d == QLatin1Char(']') && --depth == 0) break;
        }
        if (j >= s.size()) { // no closing bracket: the rest as written
            out += s.mid(i);
            break;
        }
        const QString inner = s.mid(i + 1, j - i - 1);
        QString value;
        if (Resolve(inner, band, &value, object.format)) out += value;
        else out += s.mid(i, j - i + 1);
        // Scanning goes on behind the closing bracket in the source, so brackets inside an
        // inserted value are not expanded again.
        i = j + 1;
    }
    return out;
}

// One preparation of one template page.
struct TReportEngine::Pass
{
    // Prepare fills this struct by position, so the order of the fields has to match the list
    // there.
    TReportEngine* engine;
    TPreparedReport* out;
    const TRptPage* page;
    QList<const TRptBand*> pageHeaders, pageFooters;
    // Sum of the declared footer heights. It must be complete before the first band prints,
    // because BottomLimit depends on it.
    double footersHeight = 0;
    const TRptBand* repeatHeader = nullptr; // the header of the data band being printed
    double y = 0;
    double contentTop = 0; // below the page headers
    bool pageOpen = false;

    // The lowest y a body band may reach: on paper 297 high with a bottom margin of 10 and footers
    // of 15 it is 272.
    double BottomLimit() const { return page->paperHeight - page->bottomMargin - footersHeight; }

    // The reference points into the page list, so it must not be held across NewPage, which
    // appends to that list. At least one page must exist.
    TPreparedPage& Current() { return out->pages.last(); }

    // Footers are placed when the page is left, not when it is opened. The pageOpen test makes a
    // call without an open page harmless, as on the very first NewPage.
    void FinishPage()
    {
        if (!pageOpen) return;
        double fy = page->paperHeight - page->bottomMargin - footersHeight;
        for (const TRptBand* b : std::as_const(pageFooters)) fy += Place(*b, fy);
        pageOpen = false;
    }

    void NewPage()
    {
        // Must come before the new page is added and m_pageNo changes: Place writes to the last
        // page, and the footers should show the number of the page they close.
        FinishPage();
        TPreparedPage p;
        p.size = QSizeF(page->paperWidth, page->paperHeight);
        out->pages << p;
        pageOpen = true;
        engine->m_pageNo = out->pages.size();
        y = page->topMargin;
        for (const TRptBand* b : std::as_const(pageHeaders)) y += Place(*b, y);
        // Bands that continue on this page get their column header again.
        if (repeatHeader && repeatHeader->reprintOnNewPage) y += Place(*repeatHeader, y);
        // Taken after the repeated header as well, so that a page holding only headers still
        // counts as empty in Print.
        contentTop = y;
    }

    // The band's objects as they print now (after the owner's hook).
    QList<TRptObject> Objects(const TRptBand& band)
    {
        // The hook works on copies, so what it changes lasts for this one printing and the
        // template stays as it was.
        QList<TRptObject> list = band.objects;
        if (engine->OnBeforePrint)
            for (TRptObject& o : list) engine->OnBeforePrint(o);
        return list;
    }

    // Lays the band out at y; returns its height.
    double Place(const TRptBand& band, double top)
    {
        QList<TRptObject> objects = Objects(band);
        QList<TPreparedItem> items;
        double height = band.height;
        for (const TRptObject& o : std::as_const(objects)) {
            if (!o.visible) continue;
            TPreparedItem it;
            it.name = o.name;
            // Object positions in a template are relative to the band's corner; this makes them
            // relative to the page.
            it.rect = o.rect.translated(page->leftMargin, top);
            it.font = o.font;
            it.align = o.align;
            it.wordWrap = o.wordWrap;
            it.frame = o.frame;
            it.frameWidth = o.frameWidth;
            it.frameColor = o.frameColor;
            it.fill = o.fill;
            it.lineWidth = o.lineWidth;
            switch (o.kind) {
            case TRptObjectKind::Memo: {
                it.kind = TPreparedKind::Text;
                // Cleared for each memo, since the flag may still be set from another memo or from
                // Measure.
                engine->m_sawTotal = false;
                it.text = engine->Expand(o, &band);
                if (engine->m_sawTotal) it.totalTemplate = it.text;
                if (o.stretch) {
                    // The box only grows: text that needs less than the designed height keeps the
                    // designed height.
                    const double h = TReportPainter::TextHeight(it.text, it.font, it.rect.width(), it.wordWrap);
                    if (h > it.rect.height()) it.rect.setHeight(h);
                }
                break;
            }
            case TRptObjectKind::RichText: {
                it.kind = TPreparedKind::RichText;
                QString src = o.text;
                if (!o.dataField.isEmpty()) {
                    QString v;
                    // Uses the raw value because FormatValue would flatten RTF to plain text. A
                    // field nobody answers leaves the box empty.
                    src = engine->ResolveRaw(o.dataField, &band, &v) ? v : QString();
                } else if (o.allowExpressions && !TRtfCodec::IsRtf(src.toUtf8())) {
                    // RTF source does not come here, so brackets inside it stay as they are.
                    src = engine->Expand(o, &band);
                }
                it.text = HtmlOfRich(src);
                if (o.stretch) {
                    const double h = TReportPainter::RichHeight(it.text, it.rect.width());
                    if (h > it.rect.height()) it.rect.setHeight(h);
                }
                break;
            }
            case TRptObjectKind::Picture: {
                it.kind = TPreparedKind::Picture;
                it.keepAspect = o.keepAspect;
                it.center = o.center;
                it.image = o.picture;
                if (!o.dataField.isEmpty()) {
                    QVariant v;
                    it.image = engine->FieldValue(o.dataField, &band, &v) ? v.toByteArray() : QByteArray();
                }
                if (it.image.isEmpty()) it.kind = TPreparedKind::Rect; // an empty picture keeps its frame
                break;
            }
            case TRptObjectKind::Barcode:
                it.kind = TPreparedKind::Barcode;
                it.text = engine->Expand(o, &band).trimmed();
                it.barType = o.barType;
                it.showText = o.showText;
                // This continues the object loop, so an empty barcode adds neither an item nor
                // height.
                if (it.text.isEmpty()) continue;
                break;
            case TRptObjectKind::Line:
                it.kind = TPreparedKind::Line;
                it.frameColor = o.frameColor;
                break;
            case TRptObjectKind::Shape:
                it.kind = o.shape == QLatin1String("ellipse")     ? TPreparedKind::Ellipse
                          : o.shape == QLatin1String("roundrect") ? TPreparedKind::RoundRect
                                                                   : TPreparedKind::Rect;
                // A shape's outline is drawn as a frame, with the object's line width in place of
                // its frame width.
                it.frame = FrameAll;
                it.frameWidth = o.lineWidth;
                break;
            }
            // An empty picture without a frame has nothing to keep, and leaving it out here stops
            // it from making the band taller.
            if (it.kind == TPreparedKind::Rect && o.kind == TRptObjectKind::Picture && !it.frame) continue;
            // The band becomes as high as its lowest item: in a band 5 high, a memo at 2 that grew
            // to 11 makes it 13.
            height = qMax(height, it.rect.bottom() - top);
            items << it;
        }
        Current().items << items;
        return height;
    }

    // The band's height as it would print now (stretching memos measured).
    double Measure(const TRptBand& band)
    {
        double height = band.height;
        bool stretches = false;
        for (const TRptObject& o : band.objects) stretches |= o.stretch;
        // Bands of fixed height skip the costly expanding and measuring.
        if (!stretches) return height;
        for (const TRptObject& o : band.objects) {
            if (!o.visible || !o.stretch) continue;
            double h = o.rect.height();
            if (o.kind == TRptObjectKind::Memo)
                h = TReportPainter::TextHeight(engine->Expand(o, &band), o.font, o.rect.width(), o.wordWrap);
            height = qMax(height, o.rect.top() + h);
        }
        return height;
    }

    // Puts a band at the current position, or on a new page when it does not fit. The tolerance of
    // 0.01 absorbs rounding, so a band that fills the page exactly stays on it. A break needs
    // something below the headers already; without that condition a band taller than the page
    // would leave an empty page before it.
    void Print(const TRptBand& band)
    {
        if (!pageOpen) NewPage();
        if (band.startNewPage && y > contentTop + 0.01) NewPage();
        const double h = Measure(band);
        if (y + h > BottomLimit() + 0.01 && y > contentTop + 0.01) NewPage();
        y += Place(band, y);
    }
};

// Looks a value up without formatting it. Unlike Resolve, it knows no built-in names or variables,
// and once a named data set exists its answer is final, even when it lacks the field.
bool TReportEngine::FieldValue(const QString& fieldExpr, const TRptBand* band, QVariant* value)
{
    QString expr = fieldExpr.trimmed();
    if (expr.startsWith(QLatin1Char('[')) && expr.endsWith(QLatin1Char(']'))) expr = expr.mid(1, expr.size() - 2);
    const int dot = expr.indexOf(QLatin1Char('.'));
    if (dot > 0)
        if (TReportDataSet* ds = DataSet(expr.left(dot)))
            return ds->Value(qMax(0, ds->RecNo()), Unquote(expr.mid(dot + 1)), value);
    if (OnGetValue && OnGetValue(expr, value)) return true;
    if (band && !band->dataSet.isEmpty())
        if (TReportDataSet* ds = DataSet(band->dataSet))
            if (ds->Value(qMax(0, ds->RecNo()), Unquote(expr), value)) return true;
    for (TReportDataSet* ds : std::as_const(m_dataSets))
        if (ds->Value(qMax(0, ds->RecNo()), Unquote(expr), value)) return true;
    return false;
}

bool TReportEngine::ResolveRaw(const QString& fieldExpr, const TRptBand* band, QString* text)
{
    QVariant v;
    if (!FieldValue(fieldExpr, band, &v)) return false;
    *text = v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
    return true;
}

bool TReportEngine::Prepare(TPreparedReport* report, bool append, QString* error)
{
    if (!report) return false;
    if (!append) report->Clear();
    // An appended pass keeps the name the report already has.
    if (report->name.isEmpty() || !append) report->name = m_report->name;
    // Appended pages go on counting: after 3 existing pages the next one is number 4.
    m_pageNo = report->pages.size();
    for (const TRptPage& page : std::as_const(m_report->pages)) {
        Pass pass{this, report, &page, {}, {}, 0, nullptr, 0, 0, false};
        QList<const TRptBand*> titles, summaries, body;
        for (const TRptBand& b : page.bands) {
            switch (b.kind) {
            case TRptBandKind::ReportTitle: titles << &b; break;
            case TRptBandKind::PageHeader: pass.pageHeaders << &b; break;
            case TRptBandKind::PageFooter:
                pass.pageFooters << &b;
                pass.footersHeight += b.height;
                break;
            case TRptBandKind::ReportSummary: summaries << &b; break;
            default: body << &b; break;
            }
        }
        // The first page is opened after all bands are sorted, because it needs the page headers
        // and the footer height.
        pass.NewPage();
        // The title stands above the page header on the first page.
        if (!titles.isEmpty()) {
            // NewPage has already put the page headers at the top margin. They are set aside, the
            // titles take their place, and the headers return lower by the titles' height. With a
            // top margin of 10, headers of 15 and titles of 20, the headers move from 10 to 30 and
            // the body starts at 45.
            QList<TPreparedItem> headerItems = pass.Current().items;
            pass.Current().items.clear();
            pass.y = page.topMargin;
            for (const TRptBand* b : std::as_const(titles)) pass.y += pass.Place(*b, pass.y);
            const double shift = pass.y - page.topMargin;
            for (TPreparedItem& it : headerItems) it.rect.translate(0, shift);
            pass.Current().items << headerItems;
            pass.y = pass.contentTop + shift;
            // Moved along with y, otherwise the titled page would look as if it already held body
            // bands.
            pass.contentTop = pass.y;
        }
        for (int i = 0; i < body.size(); ++i) {
            const TRptBand& b = *body.at(i);
            if (b.kind == TRptBandKind::Header) {
                pass.Print(b);
                // The header belongs to the data band that follows it.
                if (i + 1 < body.size() && body.at(i + 1)->kind == TRptBandKind::MasterData) pass.repeatHeader = &b;
                continue;
            }
            if (b.kind == TRptBandKind::MasterData) {
                if (b.dataSet.isEmpty()) {
                    m_line = 1;
                    pass.Print(b);
                } else if (TReportDataSet* ds = DataSet(b.dataSet)) {
                    for (int rec = 0; rec < ds->RecordCount(); ++rec) {
                        if (report->pages.size() > TPreparedReport::MaxPages) {
                            if (error) *error = QStringLiteral("the report has too many pages");
                            return false;
                        }
                        // Set before Print because expressions read the current record. If Print
                        // breaks the page, the old page's footers and the new page's headers see
                        // this record too.
                        ds->SetRecNo(rec);
                        m_line = rec + 1;
                        pass.Print(b);
                    }
                    // Back to the state before the first record, so later lookups do not stay on
                    // the last one.
                    ds->SetRecNo(-1);
                }
                pass.repeatHeader = nullptr;
                continue;
            }
            // Any other band ends the header's reach, so a page break from here on does not repeat
            // it.
            pass.repeatHeader = nullptr;
            pass.Print(b);
        }
        for (const TRptBand* b : std::as_const(summaries)) pass.Print(*b);
        pass.FinishPage();
    }
    // Has to wait until all template pages are done, since only then is the number of pages final.
    report->FillTotalPages();
    return true;
}
