/*
 * Records a print job page by page, shows it on screen, prints it and keeps it in preview files.
 * NewJob opens the first page; the drawing methods then record on the current page until
 * DonePrinting closes the canvases, and only after that can pages be shown, printed or saved.
 * Callers give positions in printer pixels from the sheet's corner, while the recording starts at
 * the corner of the printable area, so XOff and YOff are taken off on the way. PlayPage scales a
 * recorded page into a target for both screen and printer. Pages from a file must pass a trial run
 * before they replace the job.
 */
#include "platform/Printpreview.h"

#include "platform/StringGrid.h"

#include <QApplication>
#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPicture>
#include <QTransform>
#include <QTextItem>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <climits>
#include <cmath>

#include <cmath>

TPrintpreview* Printpreview = nullptr;

namespace {

// The surface the page is shown on; painting and clicks belong to the preview.
class TPaintBox : public QWidget
{
public:
    TPaintBox(TPrintpreview* owner, QWidget* parent) : QWidget(parent), m_owner(owner)
    {
        // PaintBox1Paint covers the whole widget with the white sheet, so a background filled in
        // beforehand would only be painted over.
        setAutoFillBackground(false);
        setCursor(Qt::CrossCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        m_owner->PaintBox1Paint(p);
    }
    void mousePressEvent(QMouseEvent* e) override { m_owner->PaintBox1MouseDown(e->button()); }

private:
    TPrintpreview* m_owner;
};

// Nearest integer, halves to the even neighbour, as page positions are rounded.
int Near(double x)
{
    // Relies on the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(x));
}

// A page of a preview file is its length followed by that many bytes of picture
// data; a file is refused unless every length agrees with what is really there.
constexpr quint32 kMaxPages = 100000;
// A recorded page is a few thousand commands; a file's page beyond these
// limits was not written by the preview and could keep drawing busy for ever.
constexpr quint32 kMaxPageBytes = 32u * 1024 * 1024;
// The viewer keeps a job's pages in memory: a file beyond any job is refused unread.
constexpr qint64 kMaxFileBytes = qint64(256) * 1024 * 1024;
// Counts drawing calls and state changes together, over one page; kMaxPoints limits the sum of the
// points those calls carry.
constexpr qint64 kMaxCommands = 200000;
constexpr qint64 kMaxPoints = 2000000;
constexpr double kMaxCoordinate = 200000;   // printer pixels, far beyond any paper
constexpr double kMaxScale = 1000;
constexpr double kMaxPenWidth = 10000;
constexpr double kMaxFontSize = 5000;
constexpr double kMaxPatternSteps = 100000;   // dashes of one patterned line
// Summed over the pictures of a page, so many medium ones count like one huge one.
constexpr qint64 kMaxImagePixels = 100000000;

// Plays a page without drawing anything and tells whether drawing it stays
// bounded: the number of commands, the size of what they cover, the pens,
// fonts, transformations and pictures they use.
class TPageCheckEngine : public QPaintEngine
{
public:
    // The painter emulates what an engine does not claim to support. With all features claimed,
    // pens and transformations arrive here as they were recorded and can be measured.
    TPageCheckEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    // Only ever turned to false: one command beyond a limit condemns the page, whatever follows.
    bool ok = true;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override
    {
        // A state change costs no points but counts as a command, so a page made of nothing but
        // state changes reaches the limit too.
        Command(0);
        const QPaintEngine::DirtyFlags dirty = state.state();
        // Only the changed parts of the state are valid in this call, so the transformation and
        // the pen are kept for the drawing commands that follow.
        if (dirty & QPaintEngine::DirtyTransform) m_transform = state.transform();
        if (dirty & QPaintEngine::DirtyPen) m_pen = state.pen();
        if (dirty & QPaintEngine::DirtyFont) {
            const QFont f = state.font();
            const double size = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF();
            // Written as a negated comparison so that NaN, which compares false with everything,
            // is refused as well.
            if (!(size <= kMaxFontSize)) ok = false;
        }
        const QTransform& t = m_transform;
        // Scale and shear are limited apart from the shift below: the first are plain factors, the
        // second is in printer pixels. A perspective transformation is refused whatever its
        // numbers are.
        for (double v : {t.m11(), t.m12(), t.m21(), t.m22()})
            if (!std::isfinite(v) || std::abs(v) > kMaxScale) ok = false;
        if (!std::isfinite(t.dx()) || !std::isfinite(t.dy()) || std::abs(t.dx()) > kMaxCoordinate
            || std::abs(t.dy()) > kMaxCoordinate || t.type() == QTransform::TxProject)
            ok = false;
        if (!(m_pen.widthF() <= kMaxPenWidth)) ok = false;
    }

    void drawRects(const QRectF* rects, int n) override
    {
        for (int i = 0; i < n; ++i) Covered(rects[i], 4);
    }
    void drawRects(const QRect* rects, int n) override
    {
        for (int i = 0; i < n; ++i) Covered(QRectF(rects[i]), 4);
    }
    void drawLines(const QLineF* lines, int n) override
    {
        for (int i = 0; i < n; ++i) Covered(QRectF(lines[i].p1(), lines[i].p2()).normalized(), 2);
    }
    void drawLines(const QLine* lines, int n) override
    {
        for (int i = 0; i < n; ++i) Covered(QRectF(QLineF(lines[i]).p1(), QLineF(lines[i]).p2()).normalized(), 2);
    }
    void drawEllipse(const QRectF& r) override { Covered(r, 16); }
    void drawEllipse(const QRect& r) override { Covered(QRectF(r), 16); }
    // The control points enclose the curves, so their rectangle is a cheap upper bound for what
    // the path covers.
    void drawPath(const QPainterPath& path) override { Covered(path.controlPointRect(), path.elementCount()); }
    void drawPoints(const QPointF* points, int n) override { Covered(Bounds(points, n), n); }
    void drawPoints(const QPoint* points, int n) override
    {
        QPolygonF poly;
        for (int i = 0; i < n; ++i) poly << QPointF(points[i]);
        Covered(poly.boundingRect(), n);
    }
    void drawPolygon(const QPointF* points, int n, PolygonDrawMode) override { Covered(Bounds(points, n), n); }
    void drawPolygon(const QPoint* points, int n, PolygonDrawMode) override
    {
        QPolygonF poly;
        for (int i = 0; i < n; ++i) poly << QPointF(points[i]);
        Covered(poly.boundingRect(), n);
    }
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF&) override
    {
        Picture(qint64(pm.width()) * pm.height());
        Covered(r, 4);
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF&, Qt::ImageConversionFlags) override
    {
        Picture(qint64(image.width()) * image.height());
        Covered(r, 4);
    }
    // An area of 1000 by 1000 with tiles of 10 by 10 adds 101 * 101 = 10201 points. The product is
    // capped at 1e12 so that it fits into a qint64; the cap is still far above kMaxPoints, so such
    // a page is refused.
    void drawTiledPixmap(const QRectF& r, const QPixmap& pm, const QPointF&) override
    {
        Picture(qint64(pm.width()) * pm.height());
        Covered(r, 4);
        // Every tile is drawn: their number counts as commands.
        if (pm.width() > 0 && pm.height() > 0 && std::isfinite(r.width()) && std::isfinite(r.height()))
            Command(qint64(std::min(1e12, (r.width() / pm.width() + 1) * (r.height() / pm.height() + 1))));
        else
            ok = false;
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        Covered(QRectF(p, QSizeF(item.width(), item.ascent() + item.descent())), item.text().size());
        const QFont f = item.font();
        const double size = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF();
        if (!(size <= kMaxFontSize)) ok = false;
    }

private:
    static QRectF Bounds(const QPointF* points, int n)
    {
        QPolygonF poly;
        poly.reserve(n);
        for (int i = 0; i < n; ++i) poly << points[i];
        return poly.boundingRect();
    }
    void Command(qint64 n)
    {
        // The order matters: n is compared with the limit by itself before it is added, so a huge
        // n cannot overflow the sum.
        if (++m_commands > kMaxCommands || n > kMaxPoints || (m_points += n) > kMaxPoints) ok = false;
    }
    void Picture(qint64 pixels)
    {
        if (pixels > kMaxImagePixels || (m_pixels += pixels) > kMaxImagePixels) ok = false;
    }
    // What a command covers, on the page: within reach of the paper, and a
    // patterned pen with a bounded number of dashes over it.
    void Covered(const QRectF& local, qint64 points)
    {
        Command(points);
        // Tested before the rectangle is mapped, because NaN would slip through the comparisons
        // with the coordinate limit further down.
        if (!std::isfinite(local.left()) || !std::isfinite(local.top()) || !std::isfinite(local.width())
            || !std::isfinite(local.height())) {
            ok = false;
            return;
        }
        const QRectF r = m_transform.mapRect(local);
        if (std::abs(r.left()) > kMaxCoordinate || std::abs(r.top()) > kMaxCoordinate
            || std::abs(r.right()) > kMaxCoordinate || std::abs(r.bottom()) > kMaxCoordinate) {
            ok = false;
            return;
        }
        // Dashes are generated one after another along a line, so a fine pattern over a long way
        // is costly. A dashed pen of width 1 round 60000 by 50000 pixels gives 110000 steps and is
        // refused; with width 2 it gives 55000 and passes.
        if (m_pen.style() != Qt::NoPen && m_pen.style() != Qt::SolidLine) {
            const double step = std::max(1.0, m_pen.widthF());
            if ((r.width() + r.height()) / step > kMaxPatternSteps) ok = false;
        }
    }

    QTransform m_transform;
    QPen m_pen;
    qint64 m_commands = 0;
    qint64 m_points = 0;
    qint64 m_pixels = 0;
};

class TPageCheckDevice : public QPaintDevice
{
public:
    QPaintEngine* paintEngine() const override { return &m_engine; }
    // Mutable because paintEngine is const but must hand out an engine the painter can change.
    mutable TPageCheckEngine m_engine;

protected:
    int metric(PaintDeviceMetric m) const override
    {
        // The values have to agree with each other: 600 dots per inch are about 24 per millimetre,
        // hence the division by 24 for the size in millimetres.
        switch (m) {
        case PdmWidth:
        case PdmHeight: return int(kMaxCoordinate);
        case PdmWidthMM:
        case PdmHeightMM: return int(kMaxCoordinate / 24);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 600;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }
};

// True when drawing the page is bounded (see TPageCheckEngine).
bool PageDrawingBounded(const QPicture& page)
{
    // The box the picture states for itself is tested first, before anything is played. The edges
    // are widened to qint64 because the absolute value of the smallest int does not fit into an
    // int.
    const QRect box = page.boundingRect();
    if (std::abs(qint64(box.left())) > kMaxCoordinate || std::abs(qint64(box.top())) > kMaxCoordinate
        || std::abs(qint64(box.right())) > kMaxCoordinate || std::abs(qint64(box.bottom())) > kMaxCoordinate)
        return false;
    TPageCheckDevice device;
    QPainter painter(&device);
    // Plays the recorded commands into the check engine. Device and engine are new for each page,
    // so the counts start from zero.
    painter.drawPicture(0, 0, page);
    painter.end();
    return device.m_engine.ok;
}

}

TPrintpreview::TPrintpreview(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Printpreview"));
    setWindowTitle(QStringLiteral("Preview"));
    setWindowState(windowState() | Qt::WindowMaximized);
    // The texts are looked up by position through msgPageOf, msgPrintingPage and the like, so a
    // replacement list must keep this order. In a text with two %d the first is the page and the
    // second the count.
    msgs = QStringList{QStringLiteral("Page %d of %d"),
                       QStringLiteral("Printing page %d of %d"),
                       QStringLiteral("The file is not a preview file:"),
                       QStringLiteral("The preview file is damaged or incomplete and was not loaded:"),
                       QStringLiteral("The preview file cannot be read:"),
                       QStringLiteral("The preview file cannot be written:"),
                       QStringLiteral("The printer cannot be started."),
                       QStringLiteral("Hide Grid")};

    // Pages are recorded at the printer's own resolution. Without any printer
    // (a fresh PC, a test) the job still needs a page to lay out on: a PDF
    // printer at 600 dpi gives it one.
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (QPrinterInfo::availablePrinters().isEmpty() || !m_printer->isValid()) {
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setResolution(600);
    }
    // Set before the geometry is read, because turning the sheet swaps its width and height and
    // moves the printable area.
    m_printer->setPageOrientation(FOrientation);
    ReadPrinterGeometry();
    m_frame = QSize(PrintSize().x(), PrintSize().y());

    BuildControls();
    FullPageBtnClick();
    // The hook runs last, so it finds the printer, the geometry and the controls ready to be
    // changed.
    if (Prepare) Prepare(this);
}

TPrintpreview::~TPrintpreview()
{
    FreePages();
}

void TPrintpreview::BuildControls()
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    Panel1 = new TPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->SetAlign(TPanel::TAlign::Top);
    auto* top = new QHBoxLayout(Panel1);
    auto button = [this, top](QPushButton*& b, const char* name, const QString& caption) {
        b = new QPushButton(caption, Panel1);
        b->setObjectName(QString::fromLatin1(name));
        // In a dialog push buttons take Enter by default; switched off, Enter does not start a
        // print or a save by accident.
        b->setAutoDefault(false);
        top->addWidget(b);
    };
    auto pageButton = [this, top](QToolButton*& b, const char* name, Qt::ArrowType arrow, const QString& hint) {
        b = new QToolButton(Panel1);
        b->setObjectName(QString::fromLatin1(name));
        b->setArrowType(arrow);
        b->setToolTip(hint);
        top->addWidget(b);
    };
    button(PrintBtn, "PrintBtn", QStringLiteral("Print"));
    button(SaveBtn, "SaveBtn", QStringLiteral("Save"));
    button(LoadBtn, "LoadBtn", QStringLiteral("Load"));
    button(PageWidthBtn, "PageWidthBtn", QStringLiteral("Page Width"));
    button(FullPageBtn, "FullPageBtn", QStringLiteral("Full Page"));
    button(ShowGridBtn, "ShowGridBtn", QStringLiteral("Show Grid"));
    pageButton(FirstBtn, "FirstBtn", Qt::UpArrow, QStringLiteral("First"));
    pageButton(PriorBtn, "PriorBtn", Qt::LeftArrow, QStringLiteral("Previous"));
    pageButton(NextBtn, "NextBtn", Qt::RightArrow, QStringLiteral("Next"));
    pageButton(LastBtn, "LastBtn", Qt::DownArrow, QStringLiteral("Last"));
    top->addStretch(1);
    button(BtnClose, "BtnClose", QStringLiteral("Close"));
    lay->addWidget(Panel1);

    sb = new QScrollArea(this);
    sb->setObjectName(QStringLiteral("sb"));
    // SetPageBoxGeometry sizes the content itself. If the scroll area resized it to the viewport,
    // a zoomed page could not be scrolled.
    sb->setWidgetResizable(false);
    sb->setBackgroundRole(QPalette::Dark);
    auto* content = new QWidget;
    // Placed by hand inside the content, without a layout, which would undo the geometry that
    // zooming sets.
    PaintBox1 = new TPaintBox(this, content);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    sb->setWidget(content);
    lay->addWidget(sb, 1);

    Panel2 = new TPanel(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->SetAlign(TPanel::TAlign::Bottom);
    Panel2->setMinimumHeight(24);
    Label1 = new QLabel(QStringLiteral("Left or right click image to zoom "), Panel2);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* bottom = new QHBoxLayout(Panel2);
    bottom->setContentsMargins(4, 0, 4, 0);
    bottom->addStretch(1);
    bottom->addWidget(Label1);
    lay->addWidget(Panel2);

    connect(PrintBtn, &QPushButton::clicked, this, &TPrintpreview::PrintBtnClick);
    connect(SaveBtn, &QPushButton::clicked, this, &TPrintpreview::SaveBtnClick);
    connect(LoadBtn, &QPushButton::clicked, this, &TPrintpreview::LoadBtnClick);
    connect(PageWidthBtn, &QPushButton::clicked, this, &TPrintpreview::PageWidthBtnClick);
    connect(FullPageBtn, &QPushButton::clicked, this, &TPrintpreview::FullPageBtnClick);
    connect(ShowGridBtn, &QPushButton::clicked, this, &TPrintpreview::ShwGrdBtnClick);
    connect(FirstBtn, &QToolButton::clicked, this, &TPrintpreview::FirstBtnClick);
    connect(PriorBtn, &QToolButton::clicked, this, &TPrintpreview::PriorBtnClick);
    connect(NextBtn, &QToolButton::clicked, this, &TPrintpreview::NextBtnClick);
    connect(LastBtn, &QToolButton::clicked, this, &TPrintpreview::LastBtnClick);
    connect(BtnClose, &QPushButton::clicked, this, &TPrintpreview::reject);
}

// ---------------------------------------------------------------- job and pages

void TPrintpreview::ReadPrinterGeometry()
{
    pXppi = m_printer->logicalDpiX();
    pYppi = m_printer->logicalDpiY();
    // The printable area within the sheet, in printer pixels. Its corner is the origin of a
    // recorded page: with XOff 100, the position 700 on the sheet is 600 on the canvas.
    const QRect paint = m_printer->pageLayout().paintRectPixels(m_printer->resolution());
    XOff = paint.x();
    YOff = paint.y();
}

void TPrintpreview::FreePages()
{
    // The painters go first: each one records into a picture of FMetafiles, and a picture must not
    // be deleted while a painter is active on it.
    for (QPainter* canvas : FCanvases) {
        if (!canvas) continue;
        if (canvas->isActive()) canvas->end();
        delete canvas;
    }
    FCanvases.clear();
    qDeleteAll(FMetafiles);
    FMetafiles.clear();
}

void TPrintpreview::NewJob()
{
    FreePages();
    FCurrentPage = 0;
    FDonePrinting = false;
    // Read again because the orientation or the printer's settings may have changed since the last
    // job; SetOrientation alone does not update the offsets or the frame.
    ReadPrinterGeometry();
    const QPoint print = PrintSize();
    // The size the pages are recorded in. PlayPage divides by it, so it has to belong to the same
    // geometry as the drawing.
    m_frame = QSize(print.x(), print.y());
    // The default margins. At 600 dpi with a printable area of 4760 by 6800, the edges are 600,
    // 600, 4160 and 6200.
    marginrect = EdgeRect(pXppi, pYppi, print.x() - pXppi, print.y() - pYppi);
    NewPage();
}

int TPrintpreview::NewPage()
{
    // A finished job takes no more pages; 0 is no valid page number and tells the caller so.
    if (FDonePrinting) return 0;
    auto* picture = new QPicture;
    auto* canvas = new QPainter(picture);
    // Each page starts with the same brush, pen and font. What was set on the page before does not
    // carry over, so callers set their font again after a page break.
    canvas->setBrush(Qt::NoBrush);
    canvas->setPen(QPen(Qt::black));
    canvas->setFont(PrinterFont(QFont(QStringLiteral("Arial"), 10)));
    FMetafiles.append(picture);
    // Appended together with the picture, so both lists have the same index for a page. The
    // earlier canvases stay open until DonePrinting, which is what lets PutPageNums write on them
    // afterwards.
    FCanvases.append(canvas);
    FCurrentPage = FCanvases.size();
    return FCurrentPage;
}

void TPrintpreview::DonePrinting()
{
    if (FDonePrinting) return;
    // A picture is complete only once its painter has ended. The entries stay in the list as null,
    // so the page numbers still fit, and the drawing methods find no canvas and do nothing.
    for (QPainter*& canvas : FCanvases) {
        if (canvas && canvas->isActive()) canvas->end();
        delete canvas;
        canvas = nullptr;
    }
    FDonePrinting = true;
}

void TPrintpreview::SetPixelMargins(int L, int T, int R, int b)
{
    const QPoint page = PageSize();
    // The margins count from the printable area, and the strip the printer leaves free is taken to
    // be equal on opposite sides. With a sheet 4960 wide, XOff 100 and margins of 300, the edges
    // are 400 and 4560.
    marginrect = EdgeRect(L + XOff, T + YOff, page.x() - XOff - R, page.y() - YOff - b);
}

void TPrintpreview::SetInchMargins(float L, float T, float R, float b)
{
    SetPixelMargins(XInch(L), YInch(T), XInch(R), YInch(b));
}

int TPrintpreview::XInch(float aSingle) const
{
    // Cut off, not rounded, and the float's own error counts: 0.7 is stored slightly below its
    // value, so at 600 dpi it gives 419 and not 420.
    return static_cast<int>(std::trunc(static_cast<double>(pXppi) * aSingle));
}

int TPrintpreview::YInch(float aSingle) const
{
    return static_cast<int>(std::trunc(static_cast<double>(pYppi) * aSingle));
}

QPoint TPrintpreview::PageSize() const
{
    const QRect full = m_printer->pageLayout().fullRectPixels(m_printer->resolution());
    return QPoint(full.width(), full.height());
}

QPoint TPrintpreview::PrintSize() const
{
    const QRect paint = m_printer->pageLayout().paintRectPixels(m_printer->resolution());
    return QPoint(paint.width(), paint.height());
}

void TPrintpreview::SetCurrentPage(int page)
{
    // A page that does not exist is ignored and drawing goes on where it was.
    if (page >= 1 && page <= PageCount()) FCurrentPage = page;
}

QPainter* TPrintpreview::Canvases(int i) const
{
    // Pages count from 1. The result is also null for an existing page once DonePrinting has
    // closed its canvas, so callers must test it.
    if (i < 1 || i > FCanvases.size()) return nullptr;
    return FCanvases.at(i - 1);
}

const QPicture* TPrintpreview::Metafiles(int i) const
{
    // Null while the job is still being recorded, because the pictures are complete only after
    // DonePrinting.
    if (!FDonePrinting || i < 1 || i > FMetafiles.size()) return nullptr;
    return FMetafiles.at(i - 1);
}

QFont TPrintpreview::PrinterFont(const QFont& font) const
{
    QFont f(font);
    // A picture has a resolution of its own, so a size in points would not come out in printer
    // pixels. Ten points at 600 dpi become 10 * 600 / 72 = 83 pixels. A font already sized in
    // pixels has no point size and passes unchanged.
    if (font.pointSizeF() > 0) f.setPixelSize(std::max(1, Near(font.pointSizeF() * pYppi / 72.0)));
    return f;
}

QFont TPrintpreview::Font() const
{
    QPainter* canvas = FDonePrinting ? nullptr : Canvases(FCurrentPage);
    return canvas ? canvas->font() : QFont();
}

void TPrintpreview::SetFont(const QFont& font)
{
    if (QPainter* canvas = FDonePrinting ? nullptr : Canvases(FCurrentPage)) canvas->setFont(PrinterFont(font));
}

QPen TPrintpreview::Pen() const
{
    QPainter* canvas = FDonePrinting ? nullptr : Canvases(FCurrentPage);
    return canvas ? canvas->pen() : QPen();
}

void TPrintpreview::SetPen(const QPen& pen)
{
    if (QPainter* canvas = FDonePrinting ? nullptr : Canvases(FCurrentPage)) canvas->setPen(pen);
}

void TPrintpreview::SetOrientation(QPageLayout::Orientation orientation)
{
    FOrientation = orientation;
    // Only the printer is turned here; the offsets, the frame and the margins follow with the next
    // NewJob. Called in the middle of a job, it would leave them out of step with the page size.
    m_printer->setPageOrientation(orientation);
}

// ---------------------------------------------------------------- drawing

QRect TPrintpreview::CanvasRect(const QRect& pageRect) const
{
    return pageRect.translated(-XOff, -YOff);
}

void TPrintpreview::TextOut(int X, int Y, const QString& Text)
{
    QPainter* canvas = FDonePrinting ? nullptr : Canvases(FCurrentPage);
    if (!canvas) return;
    const QFontMetrics fm(canvas->font(), m_printer.get());
    // Y is the top of the text, but drawText expects the baseline, so the ascent is added.
    canvas->drawText(QPoint(X - XOff, Y - YOff + fm.ascent()), Text);
}

void TPrintpreview::TextOutRight(int X, int Y, const QString& Text)
{
    TextOut(X - TextWidth(Text), Y, Text);
}

void TPrintpreview::TextOutCenter(int X, int Y, const QString& Text)
{
    // Measured with the font that is set on the current page, so the font has to be set before the
    // call, not after it.
    TextOut(X - TextWidth(Text) / 2, Y, Text);
}

void TPrintpreview::TextRect(const QRect& aRect, int X, int Y, const QString& Text)
{
    QPainter* canvas = FDonePrinting ? nullptr : Canvases(FCurrentPage);
    if (!canvas) return;
    // The clip would otherwise stay on the canvas and cut off whatever is drawn on this page
    // later.
    canvas->save();
    canvas->setClipRect(CanvasRect(aRect));
    TextOut(X, Y, Text);
    canvas->restore();
}

void TPrintpreview::ExtTextOut(int X, int Y, int Right, const QString& Text)
{
    // The clip is two text heights tall, so it is the right edge that cuts a long text, while
    // descenders remain whole.
    TextRect(EdgeRect(X, Y, Right, Y + 2 * TextHeight()), X, Y, Text);
}

void TPrintpreview::ExtTextOutRight(int X, int Y, int Left, const QString& Text)
{
    TextRect(EdgeRect(Left, Y, X, Y + 2 * TextHeight()), X - TextWidth(Text), Y, Text);
}

void TPrintpreview::ExtTextOutCenter(int X, int Y, int Left, int Right, const QString& Text)
{
    TextRect(EdgeRect(Left, Y, Right, Y + 2 * TextHeight()), X - TextWidth(Text) / 2, Y, Text);
}

int TPrintpreview::TextWidth(const QString& Text) const
{
    QPainter* canvas = FDonePrinting ? nullptr : Canvases(FCurrentPage);
    if (!canvas) return -1;
    return QFontMetrics(canvas->font(), m_printer.get()).horizontalAdvance(Text);
}

int TPrintpreview::TextHeight(const QString&) const
{
    QPainter* canvas = FDonePrinting ? nullptr : Canvases(FCurrentPage);
    if (!canvas) return -1;
    // Measured on fixed letters with an ascender and a descender, so lines have the same height
    // whatever they contain; the argument is not used.
    return QFontMetrics(canvas->font(), m_printer.get()).boundingRect(QStringLiteral("Xp")).height();
}

void TPrintpreview::Line(const QPoint& a, const QPoint& b)
{
    QPainter* canvas = FDonePrinting ? nullptr : Canvases(FCurrentPage);
    if (!canvas) return;
    canvas->drawLine(a - QPoint(XOff, YOff), b - QPoint(XOff, YOff));
}

void TPrintpreview::Rectangle(const QRect& aRect)
{
    QPainter* canvas = FDonePrinting ? nullptr : Canvases(FCurrentPage);
    if (!canvas) return;
    canvas->drawRect(CanvasRect(aRect));
}

// Lays a text out in a block given relative to the margins and draws the lines that fit whole.
// LastCharDisplayed counts characters of the lines joined with line feeds, and with
// Returnremainder memolines keeps what is left for the next block. If not even the first line
// fits, the height is 0 and the text comes back undiminished, so a caller looping over pages has
// to stop on that.
int TPrintpreview::MemoOut(const QRect& aRect, QStringList& memolines, const QFont& memofont,
                           int& LastCharDisplayed, bool Returnremainder)
{
    QPainter* canvas = FDonePrinting ? nullptr : Canvases(FCurrentPage);
    if (!canvas) return 0;
    // The block stays inside the margins; both edges are taken on the canvas.
    const int left = marginrect.x() + aRect.x() - XOff;
    const int right = std::min(left + aRect.width(), RightOf(marginrect) - XOff);
    const int top = marginrect.y() + aRect.y() - YOff;
    const int bottom = std::min(top + aRect.height(), BottomOf(marginrect) - YOff);
    const QRect box = EdgeRect(left, top, right, bottom);

    const QFont font = PrinterFont(memofont);
    canvas->setFont(font);
    // The font is sized in printer pixels already; laid out against the printer
    // device, tab stops would be scaled by its resolution a second time.
    const QFontMetricsF fm(font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Tab stops every eight average characters, following the font size.
    option.setTabStopDistance(8 * fm.averageCharWidth());

    const QString text = memolines.join(QLatin1Char('\n'));
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    canvas->save();
    canvas->setClipRect(box);
    qreal y = 0;
    int drawn = 0;
    bool full = false;
    for (int i = 0; i < paragraphs.size() && !full; ++i) {
        QTextLayout layout(paragraphs.at(i), font);
        layout.setTextOption(option);
        layout.beginLayout();
        int fitted = 0;
        int drawnHere = 0;
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(std::max(0, box.width()));
            // A line that does not fit whole is left for the next block.
            if (y + line.height() > box.height()) {
                full = true;
                break;
            }
            line.setPosition(QPointF(0, y));
            y += line.height();
            // Characters of this paragraph up to the end of the last line that fitted; the
            // remainder starts there, even in the middle of a paragraph.
            drawnHere = line.textStart() + line.textLength();
            ++fitted;
        }
        layout.endLayout();
        // Drawn only after endLayout, and only the fitted lines: the layout may hold one more
        // line, the one that was too low. The positions already include the paragraphs above.
        for (int k = 0; k < fitted; ++k) layout.lineAt(k).draw(canvas, QPointF(left, top));
        if (full) {
            drawn += drawnHere;
        } else {
            // The extra 1 is the line feed that joined this paragraph to the next. For "ab" and
            // "cd" with room for one line, 3 characters are done and the remainder starts at "cd".
            drawn += paragraphs.at(i).size() + (i + 1 < paragraphs.size() ? 1 : 0);
        }
    }
    canvas->restore();

    LastCharDisplayed = drawn;
    if (Returnremainder) {
        if (drawn < text.size())
            memolines = text.mid(drawn).split(QLatin1Char('\n'));
        else
            memolines.clear();
    }
    // Rounded up, so that what is placed under the block does not touch its last line.
    return static_cast<int>(std::ceil(y));
}

void TPrintpreview::PutPageNums(int X, int Y, Qt::Alignment Alignment)
{
    // Has to run after the last page is begun, so that the count is final, but before
    // DonePrinting, since it writes through the open canvases. Each number takes the font its page
    // has at that moment, and the current page is put back at the end.
    const int keep = FCurrentPage;
    for (int page = 1; page <= PageCount(); ++page) {
        FCurrentPage = page;
        const QString text = PageText(msgPageOf, page, PageCount());
        if (Alignment & Qt::AlignRight)
            TextOutRight(X, Y, text);
        else if (Alignment & Qt::AlignHCenter)
            TextOutCenter(X, Y, text);
        else
            TextOut(X, Y, text);
    }
    FCurrentPage = keep;
}

// ---------------------------------------------------------------- grids

namespace {

// The grid's line width: the grid draws one-pixel lines.
constexpr int kGridLineWidth = 1;

// Width and height a column or row takes with its line; hidden ones take none.
int ColSpan(const TStringGrid* grid, int col)
{
    const int w = grid->ColWidths(col);
    // A column 80 wide takes 81. StringGridOut derives its scale from these sums, so widths and
    // lines have to be counted the same way in both places.
    return w > 0 ? w + kGridLineWidth : 0;
}

int RowSpan(const TStringGrid* grid, int row)
{
    const int h = grid->RowHeights(row);
    return h > 0 ? h + kGridLineWidth : 0;
}

}

void TPrintpreview::ApplyGridStyle(QPainter* canvas, TStringGrid* grid, double scale) const
{
    QFont font = grid->font();
    // QFontInfo gives the size in pixels even when the grid's font is set in points. A font of 12
    // pixels at scale 6.25 becomes 75.
    const int pixels = QFontInfo(grid->font()).pixelSize();
    font.setPixelSize(std::max(1, static_cast<int>(std::trunc(pixels * scale))));
    canvas->setFont(font);
    canvas->setBrush(Qt::NoBrush);
    // Below scale 1 this comes to 0, which Qt would take as a hairline, so the pen gets at least
    // 1.
    const int penWidth = static_cast<int>(std::trunc(kGridLineWidth * scale));
    canvas->setPen(QPen(Qt::black, std::max(1, penWidth)));
}

// Draws rows a to b at a position on the canvas: the texts first, then the lines over them. The
// caller has set font and pen with ApplyGridStyle and has made sure the rows fit; there is no page
// break in here.
void TPrintpreview::OutputGridRows(TStringGrid* grid, QPainter* canvas, int a, int b, int x0, int y,
                                   int scaledpixelwidth, double scale, bool showgrid, bool showdata)
{
    if (a > b) return;
    const int d = static_cast<int>(std::trunc(2 * scale));
    const QFontMetrics fm(canvas->font());
    // The position is summed unrounded, and only each edge is rounded. Three columns of 33.33
    // pixels get edges at 33, 67 and 100, so the rounding errors do not add up and the lines below
    // meet the cells.
    double x = x0;
    for (int c = 0; c < grid->ColCount(); ++c) {
        const int cw = ColSpan(grid, c);
        if (cw == 0) continue;
        double yy = y;
        for (int r = a; r <= b; ++r) {
            const int rh = RowSpan(grid, r);
            if (rh == 0) continue;
            const QRect cell = EdgeRect(Near(x), Near(yy), Near(x + cw * scale), Near(yy + rh * scale));
            yy += rh * scale;
            if (!showdata) continue;
            const QString text = grid->Cells(c, r);
            if (text.isEmpty()) continue;
            // Saved and restored for each cell, so that a long text is cut at its own cell and the
            // clip is gone before the lines are drawn.
            canvas->save();
            canvas->setClipRect(cell);
            if (grid->DefaultDrawing()) {
                canvas->drawText(QPoint(cell.x() + d, cell.y() + d + fm.ascent()), text);
            } else {
                // A grid that paints its cells itself prints as its painter would on
                // paper: the text alone, aligned as its column (header cells centred).
                const bool fixed = r < grid->FixedRows() || c < grid->FixedCols();
                const Qt::Alignment align = fixed ? Qt::AlignHCenter : grid->ColAlignment(c);
                canvas->drawText(cell.adjusted(d, 0, -d, 0), int(align | Qt::AlignVCenter) | Qt::TextSingleLine,
                                 text);
            }
            canvas->restore();
        }
        x += cw * scale;
    }
    if (!showgrid) return;
    double height = 0;
    for (int r = a; r <= b; ++r) height += RowSpan(grid, r);
    const int top = y;
    // Ends at the same rounded place as the last horizontal line, because both round the same sum
    // of row heights.
    const int bottom = y + Near(height * scale);
    x = x0;
    canvas->drawLine(Near(x), top, Near(x), bottom);
    for (int c = 0; c < grid->ColCount(); ++c) {
        const int cw = ColSpan(grid, c);
        if (cw == 0) continue;
        x += cw * scale;
        canvas->drawLine(Near(x), top, Near(x), bottom);
    }
    double yy = y;
    // The horizontal lines run the full scaled width; the last column ends there as well, since
    // the scale is that width divided by the sum of the columns.
    canvas->drawLine(x0, Near(yy), x0 + scaledpixelwidth, Near(yy));
    for (int r = a; r <= b; ++r) {
        const int rh = RowSpan(grid, r);
        if (rh == 0) continue;
        yy += rh * scale;
        canvas->drawLine(x0, Near(yy), x0 + scaledpixelwidth, Near(yy));
    }
}

void TPrintpreview::StringGridOut(TStringGrid* Grid, int scaledpixelwidth, const QPoint& origin, bool showgrid,
                                  bool showdata, int& returnedheight)
{
    QPainter* first = FDonePrinting ? nullptr : Canvases(FCurrentPage);
    // Without an open page or a grid returnedheight keeps the caller's value; a grid with no
    // visible column sets it to 0.
    if (!first || !Grid) return;
    int W = 0;
    for (int c = 0; c < Grid->ColCount(); ++c) W += ColSpan(Grid, c);
    if (W <= 0 || scaledpixelwidth <= 0) {
        returnedheight = 0;
        return;
    }
    // Grid pixels to printer pixels: 4000 for a grid 500 wide gives 8. Row heights use the same
    // factor, so the proportions are kept.
    const double scale = static_cast<double>(scaledpixelwidth) / W;
    first->save();
    ApplyGridStyle(first, Grid, scale);

    int Hfix = 0;
    for (int r = 0; r < std::min(Grid->FixedRows(), Grid->RowCount()); ++r) Hfix += RowSpan(Grid, r);
    const int x0 = origin.x() + marginrect.x() - XOff;
    // Every edge is taken on the canvas, the bottom margin included.
    const int bottom = BottomOf(marginrect) - YOff;
    const int pageTop = marginrect.y() - YOff;
    int blockTop = origin.y() + marginrect.y() - YOff;
    bool firstBlock = true;
    // s is the first row not yet drawn and acc the unscaled height of the rows from s up to the
    // current one. Rows are only collected in the loop; they are drawn when the next one no longer
    // fits, or at the end.
    int s = 0;
    double acc = 0;
    for (int r = 0; r < Grid->RowCount(); ++r) {
        const int h = RowSpan(Grid, r);
        // The sum is scaled and rounded as a whole, the way OutputGridRows places the last line,
        // so the test and the drawing agree on where a block ends.
        if (blockTop + Near((acc + h) * scale) <= bottom) {
            acc += h;
            continue;
        }
        // A row taller than a whole page under the header goes on a page of its
        // own, cut at the margin, so that the layout always moves on.
        if (r == s && !firstBlock) {
            acc += h;
            continue;
        }
        // Draws the block collected so far. When not even its first row fitted under the starting
        // point, the range is empty and OutputGridRows returns at once.
        OutputGridRows(Grid, Canvases(FCurrentPage), s, r - 1, x0, blockTop, scaledpixelwidth, scale, showgrid,
                       showdata);
        s = r;
        NewPage();
        // The new page has its own canvas with default settings, so the grid's font and pen have
        // to be set again before the header is repeated.
        QPainter* canvas = Canvases(FCurrentPage);
        ApplyGridStyle(canvas, Grid, scale);
        if (Grid->FixedRows() > 0)
            OutputGridRows(Grid, canvas, 0, std::min(Grid->FixedRows(), Grid->RowCount()) - 1, x0, pageTop,
                           scaledpixelwidth, scale, showgrid, showdata);
        blockTop = pageTop + Near(Hfix * scale);
        firstBlock = false;
        acc = h;
        if (r < Grid->FixedRows()) {
            // The header did not fit under what stands above the grid: the new page
            // carries it whole, the data rows follow.
            s = Grid->FixedRows();
            // The loop's own step then leads to the first data row. With two fixed rows r becomes
            // 1 here and 2 at the next turn, and nothing but the header is on the page yet.
            r = s - 1;
            acc = 0;
        }
    }
    // The rows still collected at the end. NewPage may have moved the current page, so its canvas
    // is fetched anew instead of using the one from the start.
    OutputGridRows(Grid, Canvases(FCurrentPage), s, Grid->RowCount() - 1, x0, blockTop, scaledpixelwidth, scale,
                   showgrid, showdata);
    // On a later page the height counts from the top margin, the repeated header included.
    const double H = (firstBlock ? 0 : Hfix) + acc + Grid->DefaultRowHeight() + kGridLineWidth;
    // Counts one default row beyond the last one. With rows of 210 in all on the first page, a
    // default height of 20 and scale 8, that is (1 + 210 + 20 + 1) * 8 = 1856.
    returnedheight = Near((kGridLineWidth + H) * scale);
    // Only the page the grid began on gets its former font and pen back; a page opened on the way
    // keeps the grid's until the caller sets others.
    first->restore();
    PaintBox1->update();
}

int TPrintpreview::getgridHeight(TStringGrid* Grid, int newwidth) const
{
    if (!Grid || Grid->width() <= 0) return 0;
    // Scaled by the width of the control, not by the sum of its columns as in StringGridOut, and
    // rounded row by row. The two results can therefore differ; a row 20 high at factor 8 counts
    // 160 + 8 = 168.
    const double x = static_cast<double>(newwidth) / Grid->width();
    const int lw = Near(x * kGridLineWidth);
    int height = 0;
    for (int r = 0; r < Grid->RowCount(); ++r) {
        const int h = Grid->RowHeights(r);
        if (h <= 0) continue;
        height += Near(x * h) + (lw == 0 ? 1 : lw);
    }
    return height;
}

// ---------------------------------------------------------------- viewing

QString TPrintpreview::PageText(int textIndex, int page, int count) const
{
    // The texts come from the language file: only the two page numbers are put
    // in, never formatted through the text itself.
    QString text = msgs.value(textIndex);
    const int first = text.indexOf(QLatin1String("%d"));
    if (first >= 0) text.replace(first, 2, QString::number(page));
    // Searched again after the first replacement: a number contains no %d, so this finds the
    // second mark. A text with only one mark shows the page without the count.
    const int second = text.indexOf(QLatin1String("%d"));
    if (second >= 0) text.replace(second, 2, QString::number(count));
    return text;
}

void TPrintpreview::Preview()
{
    // Ends the recording, because an unfinished page is not painted. The caller cannot draw on
    // this job any more afterwards.
    DonePrinting();
    FullPageBtnClick();
    ShowPage(1);
}

void TPrintpreview::ShowPage(int Page)
{
    if (Page < 1 || Page > PageCount()) return;
    // The page on view, kept apart from FCurrentPage, the page being drawn on, so that leafing
    // through does not change where drawing goes.
    PageDisplaying = Page;
    Panel2->SetCaption(PageText(msgPageOf, Page, PageCount()));
    FirstBtn->setVisible(Page != 1);
    PriorBtn->setVisible(Page != 1);
    NextBtn->setVisible(Page < PageCount());
    LastBtn->setVisible(Page < PageCount());
    PaintBox1->update();
}

bool TPrintpreview::GridShown() const
{
    return m_gridShown;
}

void TPrintpreview::PlayPage(QPainter& painter, int page, const QRectF& target) const
{
    // An empty frame would make the scale below a division by zero.
    if (page < 1 || page > FMetafiles.size() || m_frame.isEmpty()) return;
    painter.save();
    painter.translate(target.topLeft());
    // Maps the recorded frame onto the target, each direction by itself: a frame 4760 wide on 476
    // pixels is drawn at 0.1. Printing and painting on screen both come through here.
    painter.scale(target.width() / m_frame.width(), target.height() / m_frame.height());
    painter.drawPicture(0, 0, *FMetafiles.at(page - 1));
    painter.restore();
}

void TPrintpreview::PaintBox1Paint(QPainter& painter)
{
    const int w = PaintBox1->width();
    const int h = PaintBox1->height();
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawRect(0, 0, w - 1, h - 1);
    const int page = PageDisplaying;
    const QPoint size = PageSize();
    // Until the job is finished only the white sheet is shown.
    if (page < 1 || page > PageCount() || !FDonePrinting || size.x() <= 0 || size.y() <= 0) return;
    const double scale = static_cast<double>(w) / size.x();
    const double scaleY = static_cast<double>(h) / size.y();

    if (GridShown()) {
        const auto t = [scale](double v) { return static_cast<int>(std::trunc(v * scale)); };
        painter.setPen(QPen(Qt::black, 0, Qt::DashLine));
        // One line per whole inch: a sheet 4960 wide at 600 dpi gets 8. The grid is drawn before
        // the page, so the page's contents lie on top of it.
        for (int i = 1; pXppi > 0 && i <= size.x() / pXppi; ++i)
            painter.drawLine(t(pXppi * i), 0, t(pXppi * i), t(size.y()));
        for (int i = 1; pYppi > 0 && i <= size.y() / pYppi; ++i)
            painter.drawLine(0, t(pYppi * i), t(size.x()), t(pYppi * i));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::red, 0));
        // Red marks the printable area and blue the margins. A pen of width 0 stays one pixel wide
        // at any zoom.
        painter.drawRect(QRect(QPoint(t(XOff), t(YOff)), QPoint(t(size.x() - XOff), t(size.y() - YOff))));
        painter.setPen(QPen(Qt::blue, 0));
        painter.drawRect(QRect(QPoint(t(marginrect.x()), t(marginrect.y())),
                               QPoint(t(RightOf(marginrect)), t(BottomOf(marginrect)))));
        painter.setPen(Qt::black);
        painter.setBrush(Qt::white);
    }
    // The page's printable area, in its place on the sheet.
    PlayPage(painter, page,
             QRectF(XOff * scale, YOff * scaleY, m_frame.width() * scale, m_frame.height() * scaleY));
}

void TPrintpreview::SetPageBoxGeometry(const QRect& r)
{
    PaintBox1->hide();
    PaintBox1->setGeometry(r);
    QWidget* content = sb->widget();
    const QSize view = sb->viewport()->size();
    // At least as large as the viewport, and 15 pixels beyond the page box, so a page 800 wide at
    // 15 makes the content 830 wide when the window is narrower.
    content->resize(std::max(view.width(), r.x() + r.width() + 15), std::max(view.height(), r.y() + r.height() + 15));
    PaintBox1->show();
}

void TPrintpreview::FullPageBtnClick()
{
    const QPoint size = PageSize();
    if (size.x() <= 0 || size.y() <= 0) return;
    const QSize view = sb->viewport()->size();
    // Fits the height first, with 15 pixels above and below. A sheet of 4960 by 7016 in a view of
    // 1000 by 730 becomes 700 high and 494 wide, with 253 on its left. Only if that is too wide
    // does the width decide.
    int height = view.height() - 30;
    int width = size.x() * height / size.y();
    int left = 15;
    if (view.width() < width) {
        width = view.width() - 30;
        height = size.y() * width / size.x();
    } else {
        left = (view.width() - width) / 2;
    }
    // In a very small window the borders use up the room; the page box then keeps the geometry it
    // had.
    if (width <= 0 || height <= 0) return;
    SetPageBoxGeometry(QRect(left, 15, width, height));
}

void TPrintpreview::PageWidthBtnClick()
{
    const QPoint size = PageSize();
    if (size.x() <= 0) return;
    // Takes 15 pixels off on the left and 30 on the right; the minimum of 1 keeps the box from
    // vanishing in a tiny window.
    const int width = std::max(1, sb->viewport()->width() - 45);
    SetPageBoxGeometry(QRect(15, 15, width, size.y() * width / size.x()));
}

void TPrintpreview::PaintBox1MouseDown(Qt::MouseButton button)
{
    QRect r = PaintBox1->geometry();
    if (button == Qt::LeftButton) {
        // Half of 35 percent is added: a width of 1000 grows by 175 to 1175 and the left edge
        // moves back by 87, so the page grows about its centre until it reaches the edge of the
        // content.
        const int d = static_cast<int>(std::trunc(r.width() * 0.35)) / 2;
        const int e = static_cast<int>(std::trunc(r.height() * 0.35)) / 2;
        int left = r.x() - d / 2;
        int top = r.y() - e / 2;
        if (left < 0) left = 1;
        if (top < 0) top = 1;
        r = QRect(left, top, r.width() + d, r.height() + e);
    } else if (button == Qt::RightButton) {
        // Shrinks by the same share of the present size, so 1000 becomes 825, but one click each
        // way does not return to the exact size. The upper left corner stays where it is.
        const int w = r.width() - static_cast<int>(std::trunc(r.width() * 0.35)) / 2;
        const int h = r.height() - static_cast<int>(std::trunc(r.height() * 0.35)) / 2;
        r.setSize(QSize(std::max(1, w), std::max(1, h)));
    } else {
        return;
    }
    SetPageBoxGeometry(r);
}

void TPrintpreview::ShwGrdBtnClick()
{
    // The button's own (translated) caption comes back when the grid goes.
    if (m_gridShown) {
        ShowGridBtn->setText(m_showGridCaption);
    } else {
        m_showGridCaption = ShowGridBtn->text();
        ShowGridBtn->setText(msgs.value(msgHideGrid));
    }
    m_gridShown = !m_gridShown;
    PaintBox1->update();
}

// ---------------------------------------------------------------- printing

bool TPrintpreview::PaintTo(QPrinter& printer, int from, int to, bool intoMargins, QString* error)
{
    // Kept because the panel shows the progress meanwhile; it is put back after the last page. A
    // failed begin returns before the caption is touched.
    const QString before = Panel2->Caption();
    printer.setDocName(Title);
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error) *error = msgs.value(msgPrintFailed);
        return false;
    }
    const QRect paint = printer.pageLayout().paintRectPixels(printer.resolution());
    // Into the margins, the recorded frame is scaled to the margin rectangle; otherwise it fills
    // the printable area, which on an unchanged printer is its own size.
    const QRectF target = intoMargins ? QRectF(CanvasRect(marginrect)) : QRectF(0, 0, paint.width(), paint.height());
    for (int page = from; page <= to; ++page) {
        Panel2->SetCaption(PageText(msgPrintingPage, page, PageCount()));
        // Beginning the painter already opens the first sheet, so a new one is asked for only
        // between pages.
        if (page > from) printer.newPage();
        PlayPage(painter, page, target);
    }
    painter.end();
    Panel2->SetCaption(before);
    return true;
}

bool TPrintpreview::PrintAll(QString* error)
{
    DonePrinting();
    // A job without pages counts as printed, not as an error.
    if (PageCount() < 1) return true;
    return PaintTo(*m_printer, 1, PageCount(), false, error);
}

bool TPrintpreview::PrintPage(int PageNum, QString* error)
{
    DonePrinting();
    if (PageNum < 1 || PageNum > PageCount()) return true;
    // Each call begins and ends a painter, so each page becomes a print document of its own.
    // PrintBtnClick works around this when the output goes to a file.
    return PaintTo(*m_printer, PageNum, PageNum, true, error);
}

void TPrintpreview::PrintBtnClick()
{
    if (PageCount() < 1) return;
    QPrintDialog dialog(m_printer.get(), this);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, PageCount());
    dialog.setFromTo(1, PageCount());
    if (dialog.exec() != QDialog::Accepted) return;
    QString error;
    bool ok = true;
    if (dialog.printRange() == QAbstractPrintDialog::AllPages) {
        ok = PrintAll(&error);
    } else if (dialog.printRange() == QAbstractPrintDialog::PageRange) {
        const int from = std::max(1, dialog.fromPage());
        // The range is held within the job, and an end of 0 means the last page: pages 3 to 99 of
        // a job of 5 print as 3 to 5.
        const int to = std::min(PageCount(), dialog.toPage() > 0 ? dialog.toPage() : PageCount());
        if (!m_printer->outputFileName().isEmpty()) {
            // Into a file every page would replace the one before: the range
            // goes into one document there.
            DonePrinting();
            ok = PaintTo(*m_printer, from, to, true, &error);
        } else {
            for (int page = from; page <= to && ok; ++page) ok = PrintPage(page, &error);
        }
        // The view moves to the last printed page only when the button was pressed, not when code
        // calls this method itself.
        if (ok && sender() == PrintBtn) ShowPage(to);
    }
    if (!ok) ReportError(error);
}

// ---------------------------------------------------------------- preview files

void TPrintpreview::ReportError(const QString& text)
{
    // A hook, if one is set, replaces the message box, which would wait for the user.
    if (ShowErrorMessage)
        ShowErrorMessage(this, text);
    else
        QMessageBox::warning(this, QApplication::applicationDisplayName(), text);
}

bool TPrintpreview::SaveToFile(const QString& filename, QString* error)
{
    // Only a finished job can be saved; this refusal puts no text in error.
    if (!FDonePrinting) return false;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // LoadFromFile sets the same order; fixed here, it does not depend on the stream's
        // default, which is big-endian.
        out.setByteOrder(QDataStream::LittleEndian);
        out << static_cast<qint32>(FMetafiles.size());
        for (const QPicture* page : FMetafiles) {
            const QByteArray data(page->data(), static_cast<int>(page->size()));
            // Each page is its length and then its raw bytes, after the count at the start. Two
            // pages of 1000 and 500 bytes make a file of 4 + 4 + 1000 + 4 + 500 = 1512 bytes.
            out << static_cast<quint32>(data.size());
            out.writeRawData(data.constData(), static_cast<int>(data.size()));
        }
    }
    // Written aside and put in place at the end, so that a failed save leaves an
    // older file of that name as it was.
    QSaveFile file(filename);
    // The steps run in this order and stop at the first failure, so commit, which replaces the
    // file of that name, is reached only when the last byte was accepted.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error) *error = msgs.value(msgCannotWrite) + QLatin1Char(' ') + QDir::toNativeSeparators(filename);
        return false;
    }
    return true;
}

bool TPrintpreview::LoadFromFile(const QString& filename, QString* error)
{
    if (!FDonePrinting) return false;
    const auto fail = [&](int textIndex) {
        if (error) *error = msgs.value(textIndex) + QLatin1Char(' ') + QDir::toNativeSeparators(filename);
        return false;
    };
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly)) return fail(msgCannotRead);
    const qint64 size = file.size();
    if (size > kMaxFileBytes) return fail(msgDamagedFile);

    // Read page by page, each checked before anything of the current job is given up.
    QDataStream in(&file);
    in.setByteOrder(QDataStream::LittleEndian);
    qint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok || count < 0) return fail(msgNotPreviewFile);
    // Each page needs at least its four length bytes, so a file of 12 bytes can announce 2 pages
    // but not 3. This is tested before any page is read, in 64 bits so that the product cannot
    // overflow.
    if (static_cast<quint64>(count) > kMaxPages || static_cast<qint64>(count) * 4 > size - 4)
        return fail(msgDamagedFile);
    // The pictures belong to this list until they are handed to FMetafiles, so each failure on the
    // way has to call drop first.
    QList<QPicture*> pages;
    const auto drop = [&pages] { qDeleteAll(pages); pages.clear(); };
    qint64 pos = 4;
    for (qint32 i = 0; i < count; ++i) {
        quint32 length = 0;
        in >> length;
        pos += 4;
        // The stream's status comes first: with fewer than four bytes left the read fails, and
        // size - pos would be negative and turn into a huge unsigned number. Past this test the
        // length is known to lie within the file, and only then is memory taken for it.
        if (in.status() != QDataStream::Ok || length == 0 || length > kMaxPageBytes
            || length > static_cast<quint64>(size - pos)) {
            drop();
            return fail(msgDamagedFile);
        }
        QByteArray data(static_cast<qsizetype>(length), Qt::Uninitialized);
        if (in.readRawData(data.data(), static_cast<int>(length)) != static_cast<int>(length)) {
            drop();
            return fail(file.error() != QFileDevice::NoError ? msgCannotRead : msgDamagedFile);
        }
        pos += length;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        auto* page = new QPicture;
        pages.append(page);
        if (!page->load(&buffer)) {
            drop();
            // If the very first page is no picture, the file is taken for something else; a later
            // one means a preview file gone bad.
            return fail(i == 0 ? msgNotPreviewFile : msgDamagedFile);
        }
        // Tried out here, before the page can reach the screen or the printer, since drawing it
        // there could take without end.
        if (!PageDrawingBounded(*page)) {
            drop();
            return fail(msgDamagedFile);
        }
    }
    // Bytes left over after the last page mean that the count and the contents disagree, so the
    // file is refused as damaged.
    if (pos != size || !file.atEnd()) {
        drop();
        return fail(msgDamagedFile);
    }

    // The old job is given up only here, after the whole file has passed. The file carries no page
    // size, so the pages are shown in the frame of the present printer.
    NewJob();
    if (!pages.isEmpty()) {
        // The pages of the file take the place of the job's blank first page.
        FreePages();
        for (QPicture* page : pages) {
            FMetafiles.append(page);
            // A null canvas, as DonePrinting leaves it, keeps both lists equally long; these pages
            // are finished and take no more drawing.
            FCanvases.append(nullptr);
        }
        FCurrentPage = FCanvases.size();
    }
    // Also closes the blank page that NewJob opened, which is what remains when the file holds no
    // pages.
    DonePrinting();
    ShowPage(1);
    return true;
}

void TPrintpreview::SaveBtnClick()
{
    if (!FDonePrinting) return;
    QFileDialog dialog(this, QStringLiteral("Save Preview images as file  "), QCoreApplication::applicationDirPath(),
                       QStringLiteral("Stream (*.stm);;All files (*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added when the user types a name without an extension, so that the file shows up under the
    // filter of the load dialog.
    dialog.setDefaultSuffix(QStringLiteral("stm"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    QString error;
    if (!SaveToFile(dialog.selectedFiles().constFirst(), &error)) ReportError(error);
}

void TPrintpreview::LoadBtnClick()
{
    QFileDialog dialog(this, QStringLiteral("Select Preview file to load"), QCoreApplication::applicationDirPath(),
                       QStringLiteral("Stream (*.stm);;All files (*)"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("stm"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    QString error;
    // A file that is refused changes nothing: the pages shown before stay on view behind the
    // message.
    if (!LoadFromFile(dialog.selectedFiles().constFirst(), &error)) ReportError(error);
}
