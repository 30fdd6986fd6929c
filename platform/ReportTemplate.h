#pragma once

#include <QByteArray>
#include <QColor>
#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QPair>
#include <QRectF>
#include <QString>
#include <QStringList>

// A report template: pages of bands holding named objects, the data sets the
// bands read and the report's variables. Templates are UTF-8 XML files
// ("*.fr3"); sizes and positions are millimetres, object positions relative
// to their band. Names of bands and objects are unique in a template and are
// looked up without regard to letter case. Attributes and elements this
// version does not know are kept and written back on save, so a template made
// by a newer designer survives an edit here.

enum class TRptBandKind { ReportTitle, PageHeader, Header, MasterData, Footer, PageFooter, ReportSummary };
enum class TRptObjectKind { Memo, Picture, Barcode, Line, Shape, RichText };

struct TRptFont
{
    QString family = QStringLiteral("Arial");
    double size = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;
};

// Frame sides of an object.
enum TRptFrame { FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

struct TRptObject
{
    TRptObjectKind kind = TRptObjectKind::Memo;
    QString name;
    QRectF rect; // mm, relative to the band's top-left corner
    bool visible = true;
    // Memo: the text with [name] expressions; barcode: its data (an expression
    // too); rich text: RTF or HTML.
    QString text;
    // False: the text prints as it stands. Text that code gives to a memo is
    // always literal.
    bool allowExpressions = true;
    TRptFont font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap = true;
    // The object grows downwards to hold its text (and its band with it).
    bool stretch = false;
    // Number or date format of the values an expression gives ("#,##0",
    // "#,##0.00", "yyyy-MM-dd"); empty: as they come.
    QString format;
    int frame = 0; // TRptFrame sides
    double frameWidth = 0.2; // mm
    QColor frameColor = Qt::black;
    QColor fill; // invalid: none
    // Picture: encoded image bytes (PNG, JPEG) stored in the template, or the
    // data field whose value holds them; keep the aspect ratio, centre.
    QByteArray picture;
    QString dataField;
    bool keepAspect = true;
    bool center = true;
    // Barcode: the Zint symbology by name ("Code128", "Code128B", "EAN13",
    // "QRCode", ...) and whether the human-readable text shows.
    QString barType = QStringLiteral("Code128");
    bool showText = true;
    // Line: from the top-left to the bottom-right corner of rect (a horizontal
    // line has height 0); shape: "rect", "roundrect", "ellipse".
    QString shape = QStringLiteral("rect");
    double lineWidth = 0.2; // mm

    QDomElement source; // the element this object came from (unknown content kept)
};

struct TRptBand
{
    TRptBandKind kind = TRptBandKind::MasterData;
    QString name;
    double height = 10; // mm
    QString dataSet; // MasterData: the data set it iterates
    bool startNewPage = false;
    // Header: printed again at the top of every page its data band continues on.
    bool reprintOnNewPage = true;
    QList<TRptObject> objects;
    QDomElement source;
};

struct TRptPage
{
    QString name = QStringLiteral("Page1");
    double paperWidth = 210; // mm, as the page stands (landscape: the long side)
    double paperHeight = 297;
    bool landscape = false;
    double leftMargin = 10, topMargin = 10, rightMargin = 10, bottomMargin = 10;
    QList<TRptBand> bands;
    QDomElement source;
};

struct TRptVariable
{
    QString name;
    QString value;
};

class TReportTemplate
{
public:
    // The format number this version writes and the highest it reads.
    static constexpr int FormatVersion = 1;
    // A template file larger than this is refused.
    static constexpr qint64 MaxFileBytes = 32 * 1024 * 1024;

    QString name; // the report name
    QString fileName; // where it was loaded from
    QStringList dataSets; // names of the data sets the template reads
    QList<TRptVariable> variables;
    QList<TRptPage> pages;

    // Loading replaces this template only when the whole file reads; on any
    // fault the template stays as it was and error names the file and the fault.
    bool LoadFromFile(const QString& path, QString* error);
    bool LoadFromXml(const QByteArray& xml, QString* error);
    QByteArray ToXml() const;
    bool SaveToFile(const QString& path, QString* error) const;
    void Clear();

    // Look-ups by name without regard to letter case; nullptr when missing.
    TRptObject* FindObject(const QString& objectName);
    const TRptObject* FindObject(const QString& objectName) const;
    TRptBand* FindBand(const QString& bandName);
    const TRptBand* FindBand(const QString& bandName) const;
    bool HasObject(const QString& objectName) const { return FindObject(objectName) != nullptr; }
    // Every object of a kind (all when kind is not given).
    QList<TRptObject*> Objects();

    // Sets the text of the memo of that name; the text prints as it stands.
    // False when the template has no memo of that name.
    bool SetMemo(const QString& objectName, const QString& text);
    // Sets and shows the barcode of that name, or hides it for an empty text.
    bool SetBarcode(const QString& objectName, const QString& text);
    // Sets the picture (encoded image bytes; empty clears it).
    bool SetPicture(const QString& objectName, const QByteArray& bytes);
    QString Variable(const QString& variableName) const;
    void SetVariable(const QString& variableName, const QString& value);

    // A name that is not yet used by a band or object, from a prefix ("Memo" -> "Memo3").
    QString UniqueName(const QString& prefix) const;
    // The first name used twice (ignoring case), or empty.
    QString DuplicateName() const;

    static QString BandKindName(TRptBandKind kind);
    static bool BandKindFromName(const QString& text, TRptBandKind* kind);
    static QString ObjectKindName(TRptObjectKind kind);
    static bool ObjectKindFromName(const QString& text, TRptObjectKind* kind);

private:
    // The document read, kept alive for the elements the parts came from.
    QDomDocument m_doc;
    QDomElement m_source;
};
