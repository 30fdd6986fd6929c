#pragma once

#include "platform/ReportTemplate.h"

#include <QHash>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class QSqlQuery;
class TStringGrid;

// ---- Data sets a template's bands read ------------------------------------

// Records a band iterates. The record count is asked again before every
// record, so a data set whose owner changes its count while the report is
// prepared (a second band reading the same data set) is followed.
class TReportDataSet
{
public:
    explicit TReportDataSet(const QString& name) : m_name(name) {}
    virtual ~TReportDataSet() = default;
    QString Name() const { return m_name; }
    virtual int RecordCount() const = 0;
    // The value of a field (name without regard to case) in a record; false
    // when the data set has no such field.
    virtual bool Value(int record, const QString& field, QVariant* value) const = 0;
    // The record the band is printing (-1 before the first).
    int RecNo() const { return m_recNo; }
    void SetRecNo(int recNo) { m_recNo = recNo; }

private:
    QString m_name;
    int m_recNo = -1;
};

// Rows held in memory: a query's result read once, or rows a caller builds.
class TTableDataSet : public TReportDataSet
{
public:
    explicit TTableDataSet(const QString& name) : TReportDataSet(name) {}
    QStringList fields;
    QList<QVariantList> rows;
    int RecordCount() const override { return rows.size(); }
    bool Value(int record, const QString& field, QVariant* value) const override;
    // Reads every row of an executed query (its fields by their names). False
    // with the driver's error when reading fails.
    bool ReadQuery(QSqlQuery& query, QString* error);
    int FieldIndex(const QString& field) const;
};

// A data set whose owner answers the count and the values through callbacks
// (the count may change while the report is prepared).
class TUserDataSet : public TReportDataSet
{
public:
    explicit TUserDataSet(const QString& name) : TReportDataSet(name) {}
    std::function<int()> OnCount;
    std::function<bool(int record, const QString& field, QVariant* value)> OnValue;
    int RecordCount() const override { return OnCount ? OnCount() : 0; }
    bool Value(int record, const QString& field, QVariant* value) const override
    {
        return OnValue ? OnValue(record, field, value) : false;
    }
};

// The rows of a string grid: its fixed row holds the field names (the column
// titles; "Col1", "Col2", ... name the columns by place), every row below one
// record.
class TGridDataSet : public TReportDataSet
{
public:
    TGridDataSet(const QString& name, const TStringGrid* grid) : TReportDataSet(name), m_grid(grid) {}
    int RecordCount() const override;
    bool Value(int record, const QString& field, QVariant* value) const override;

private:
    const TStringGrid* m_grid;
};

// ---- The prepared report -------------------------------------------------

enum class TPreparedKind { Text, Picture, Barcode, Line, Rect, RoundRect, Ellipse, RichText };

// One drawn thing of a prepared page, in millimetres from the page corner.
struct TPreparedItem
{
    TPreparedKind kind = TPreparedKind::Text;
    QString name; // the template object it came from
    QRectF rect;
    QString text; // text; barcode data; rich text (HTML)
    TRptFont font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap = true;
    int frame = 0;
    double frameWidth = 0.2;
    QColor frameColor = Qt::black;
    QColor fill;
    double lineWidth = 0.2;
    QByteArray image; // encoded picture bytes
    bool keepAspect = true;
    bool center = true;
    QString barType;
    bool showText = true;
    // The text holds the total page count placeholder: it is filled once the
    // count is known.
    QString totalTemplate;
};

struct TPreparedPage
{
    QSizeF size{210, 297}; // mm
    QList<TPreparedItem> items;
};

// The pages a preparation produced. It can be saved as a prepared-report
// file (".fp3": a zip of the pages' XML and their pictures) and read back.
class TPreparedReport
{
public:
    static constexpr int FormatVersion = 1;
    // An archive or a page file larger than this is refused.
    static constexpr qint64 MaxFileBytes = 256 * 1024 * 1024;
    static constexpr int MaxPages = 100000;

    QString name;
    QList<TPreparedPage> pages;

    int PageCount() const { return pages.size(); }
    void Clear() { pages.clear(); }
    // The pages' XML with the pictures named as separate parts (name -> bytes).
    QByteArray ToXml(QList<QPair<QString, QByteArray>>* pictures) const;
    bool FromXml(const QByteArray& xml, const QHash<QString, QByteArray>& pictures, QString* error);
    bool SaveToFile(const QString& path, QString* error) const;
    // On any fault the report stays as it was.
    bool LoadFromFile(const QString& path, QString* error);
    // Every text of a page, top to bottom and left to right.
    QStringList PageTexts(int pageIndex) const;
    // Fills the total page count into the texts that ask for it.
    void FillTotalPages();
};

// ---- Preparing -----------------------------------------------------------

// Fills a template from its data sets into prepared pages.
//
// Memo texts hold expressions in square brackets: [DataSet."Field"] or
// [DataSet.Field], a plain [Field] of the band's data set, a report variable,
// [Page#], [TotalPages#], [Line#], [Date], [Time], and any name the owner
// answers through OnGetValue. An expression nobody answers prints as written,
// brackets and all. Text given to a memo by code prints as it stands.
class TReportEngine
{
public:
    explicit TReportEngine(TReportTemplate* report) : m_report(report) {}

    // Data sets by name (case does not matter); not owned.
    void AddDataSet(TReportDataSet* dataSet);
    void ClearDataSets() { m_dataSets.clear(); }
    TReportDataSet* DataSet(const QString& name) const;

    // Asked for every expression that is not a data-set field of a named set
    // or a built-in name; true when it answered.
    std::function<bool(const QString& name, QVariant* value)> OnGetValue;
    // Called with a copy of every object before it prints; the owner may change
    // its text, picture or visibility.
    std::function<void(TRptObject& object)> OnBeforePrint;

    // Prepares the template into report. With append, the pages go after those
    // already in report (a second pass of the same report); otherwise report is
    // emptied first. False with the reason in error.
    bool Prepare(TPreparedReport* report, bool append = false, QString* error = nullptr);

    // The page number being prepared (1-based).
    int PageNo() const { return m_pageNo; }
    // The text of a memo after its expressions are filled (used by tests too).
    QString Expand(const TRptObject& object, const TRptBand* band);
    static QString FormatValue(const QVariant& value, const QString& format);

private:
    struct Pass;
    // The raw value of a field expression ("DataSet.Field", "Field", a name the owner answers).
    bool FieldValue(const QString& fieldExpr, const TRptBand* band, QVariant* value);
    bool ResolveRaw(const QString& fieldExpr, const TRptBand* band, QString* text);
    bool Resolve(const QString& expr, const TRptBand* band, QString* text, const QString& format);
    TReportTemplate* m_report;
    QHash<QString, TReportDataSet*> m_dataSets;
    int m_pageNo = 0;
    int m_line = 0;
    bool m_sawTotal = false;
};

// The placeholder of the total page count inside prepared texts.
inline const QString kTotalPagesMark = QStringLiteral("\x01TotalPages\x01");
