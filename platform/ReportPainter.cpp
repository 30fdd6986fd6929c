/*
 * Draws prepared pages, whose measures are millimetres, with any QPainter, and measures text
 * heights for laying pages out. PaintPage derives the scale from its target rectangle and paints
 * the items in list order, later ones over earlier ones; PageImage calls it on a bitmap. Measuring
 * and drawing share DeviceFont, TextFlags and the padding, so a change to one of these affects
 * both the heights and the picture.
 */
#include "platform/ReportPainter.h"

#include "platform/ReportBarcode.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextDocument>

namespace {

// Text is measured on an image of this resolution while preparing.
constexpr double kMeasureDpi = 720.0;

// Only the resolution of this tiny image matters, never its pixels. It is made on first use and
// kept: 720 dpi becomes 28346 dots per metre.
const QImage& MeasureDevice()
{
    static const QImage img = [] {
        QImage i(4, 4, QImage::Format_RGB32);
        i.setDotsPerMeterX(int(kMeasureDpi / 0.0254 + 0.5));
        i.setDotsPerMeterY(int(kMeasureDpi / 0.0254 + 0.5));
        return i;
    }();
    return img;
}

// Thin lines are held at half a pixel: at 96 dpi, 0.2 mm gives about 0.76 pixels, while 0.1 mm
// would give 0.38 and is raised to 0.5.
QPen PenOf(const QColor& color, double widthMM, double k)
{
    QPen pen(color.isValid() ? color : QColor(Qt::black));
    pen.setWidthF(qMax(0.5, widthMM * k));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void DrawRich(QPainter& p, const QString& html, const QRectF& r, double k)
{
    QTextDocument doc;
    doc.setDocumentMargin(0);
    doc.setHtml(html);
    // Laid out in mm-sized points, then scaled onto the device.
    const double unit = 72.0 / 25.4; // points per mm
    // Dividing by k turns device pixels back into millimetres, so lines break alike at every zoom:
    // a box 50.8 mm wide is always laid out 144 points wide.
    doc.setTextWidth(r.width() / k * unit);
    p.save();
    p.translate(r.topLeft());
    p.scale(k / unit, k / unit);
    // Set after translate and scale, so the rectangle is in document points, not device pixels.
    p.setClipRect(QRectF(0, 0, r.width() / k * unit, r.height() / k * unit));
    QAbstractTextDocumentLayout::PaintContext ctx;
    doc.documentLayout()->draw(&p, ctx);
    p.restore();
}

} // namespace

int TReportPainter::TextFlags(Qt::Alignment align, bool wordWrap)
{
    int flags = int(align & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask));
    if (wordWrap) flags |= Qt::TextWordWrap;
    return flags;
}

// When pxPerMM matches the device's resolution the size stays as it is; at half that scale 10
// points become 5. Without a device 96 dpi is assumed.
QFont TReportPainter::DeviceFont(const TRptFont& f, double pxPerMM, const QPaintDevice* device)
{
    QFont font(f.family);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    const double dpi = device ? device->logicalDpiY() : 96.0;
    // pixels wanted = size/72 inch * 25.4 mm * pxPerMM; the device turns points into
    // pixels by dpi/72, so the point size to ask for is pixels * 72 / dpi.
    font.setPointSizeF(qMax(0.1, f.size / 72.0 * 25.4 * pxPerMM * 72.0 / dpi));
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

double TReportPainter::TextHeight(const QString& text, const TRptFont& font, double widthMM, bool wordWrap)
{
    const double k = kMeasureDpi / 25.4;
    const QFont f = DeviceFont(font, k, &MeasureDevice());
    const QFontMetricsF fm(f, &MeasureDevice());
    // PaintPage insets the text by the same padding. The minimum of 1 keeps a column narrower than
    // its padding from giving a negative width.
    const double w = qMax(1.0, (widthMM - 2 * TextPadH) * k);
    // The 1e7 height leaves the text room to grow. Empty text is measured as a space and so still
    // takes one line.
    const QRectF r = fm.boundingRect(QRectF(0, 0, w, 1e7), TextFlags(Qt::AlignLeft | Qt::AlignTop, wordWrap),
                                     text.isEmpty() ? QStringLiteral(" ") : text);
    return r.height() / k + 2 * TextPadV;
}

// Uses the zero margin and the point layout of DrawRich, and like it adds no padding.
double TReportPainter::RichHeight(const QString& html, double widthMM)
{
    QTextDocument doc;
    doc.setDocumentMargin(0);
    doc.setHtml(html);
    const double unit = 72.0 / 25.4;
    doc.setTextWidth(widthMM * unit);
    return doc.size().height() / unit;
}

// Horizontal and vertical scales are kept apart, so the page fills target even if its proportions
// differ; fonts, pens and rich text follow the horizontal one.
void TReportPainter::PaintPage(QPainter& p, const TPreparedPage& page, const QRectF& target, const QString& highlight)
{
    if (page.size.width() <= 0 || page.size.height() <= 0) return;
    const double k = target.width() / page.size.width(); // device pixels per mm
    const double ky = target.height() / page.size.height();
    const auto dev = [&](const QRectF& mm) {
        return QRectF(target.left() + mm.left() * k, target.top() + mm.top() * ky, mm.width() * k, mm.height() * ky);
    };
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.setClipRect(target);
    for (const TPreparedItem& it : page.items) {
        const QRectF r = dev(it.rect);
        if (it.fill.isValid() && it.kind != TPreparedKind::Line) p.fillRect(r, it.fill);
        switch (it.kind) {
        case TPreparedKind::Text: {
            if (!highlight.isEmpty() && it.text.contains(highlight, Qt::CaseInsensitive))
                p.fillRect(r, QColor(255, 240, 120));
            p.setPen(it.font.color.isValid() ? it.font.color : QColor(Qt::black));
            p.setFont(DeviceFont(it.font, k, p.device()));
            const QRectF inner = r.adjusted(TextPadH * k, TextPadV * ky, -TextPadH * k, -TextPadV * ky);
            p.save();
            // Intersecting keeps the page's clip in force; text too long for the item is cut at
            // its edge, not at the padding.
            p.setClipRect(r, Qt::IntersectClip);
            p.drawText(inner, TextFlags(it.align, it.wordWrap), it.text);
            p.restore();
            break;
        }
        case TPreparedKind::RichText:
            DrawRich(p, it.text, r, k);
            break;
        case TPreparedKind::Picture: {
            QImage img;
            // Unreadable image data only leaves the switch, so the frame below is still drawn.
            if (!img.loadFromData(it.image)) break;
            QRectF box = r;
            if (it.keepAspect && img.width() > 0 && img.height() > 0) {
                // The smaller ratio fits both ways: 200 x 100 pixels in a 100 x 100 box give 0.5,
                // so 100 x 50, with 25 free above and below when centred.
                const double s = qMin(r.width() / img.width(), r.height() / img.height());
                const QSizeF size(img.width() * s, img.height() * s);
                box = QRectF(r.topLeft(), size);
                if (it.center) box.moveCenter(r.center());
            }
            p.drawImage(box, img);
            break;
        }
        case TPreparedKind::Barcode: {
            QFont f = DeviceFont(it.font, k, p.device());
            TReportBarcode::Paint(p, r, it.barType, it.text, it.showText, f);
            break;
        }
        case TPreparedKind::Line:
            p.setPen(PenOf(it.frameColor, it.lineWidth, k));
            p.drawLine(r.topLeft(), r.bottomRight());
            break;
        case TPreparedKind::Rect:
        case TPreparedKind::RoundRect:
        case TPreparedKind::Ellipse:
            // Only a complete frame follows the round outline; with some sides missing, those
            // present are drawn as straight lines below.
            if (it.frame == FrameAll && it.kind != TPreparedKind::Rect) {
                p.setPen(PenOf(it.frameColor, it.frameWidth, k));
                p.setBrush(Qt::NoBrush);
                if (it.kind == TPreparedKind::Ellipse) p.drawEllipse(r);
                else p.drawRoundedRect(r, 2 * k, 2 * ky);
                // Goes on to the next item, skipping the straight frame lines.
                continue;
            }
            break;
        }
        if (it.frame) {
            p.setPen(PenOf(it.frameColor, it.frameWidth, k));
            if (it.frame & FrameLeft) p.drawLine(r.topLeft(), r.bottomLeft());
            if (it.frame & FrameTop) p.drawLine(r.topLeft(), r.topRight());
            if (it.frame & FrameRight) p.drawLine(r.topRight(), r.bottomRight());
            if (it.frame & FrameBottom) p.drawLine(r.bottomLeft(), r.bottomRight());
        }
    }
    p.restore();
}

QImage TReportPainter::PageImage(const TPreparedPage& page, int dpi)
{
    const double k = dpi / 25.4;
    // Rounded to whole pixels and at least 1: A4 at 96 dpi gives 794 x 1123.
    QImage img(qMax(1, int(page.size.width() * k + 0.5)), qMax(1, int(page.size.height() * k + 0.5)),
               QImage::Format_RGB32);
    img.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    img.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    // A new QImage has undefined pixels, so the paper has to be filled in first.
    img.fill(Qt::white);
    QPainter p(&img);
    PaintPage(p, page, QRectF(0, 0, img.width(), img.height()));
    p.end();
    return img;
}
