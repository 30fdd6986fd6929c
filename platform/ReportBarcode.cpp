/*
 * Turns a type name and a text into a bar code drawn with vector shapes on a QPainter. Paint looks
 * the name up through Symbology, has Zint encode the text and build a list of shapes, then scales
 * those shapes from Zint's units to the target rectangle. Encoding and layout are finished before
 * the painter is touched, so a failure leaves the page as it was. The Zint symbol belongs to one
 * call and is freed on each way out.
 */
#include "platform/ReportBarcode.h"

#include <QPainter>
#include <QPainterPath>

#include <zint.h>

#include <memory>

namespace TReportBarcode {

int Symbology(const QString& typeName)
{
    static const struct { const char* name; int id; } kTypes[] = {
        {"code128", BARCODE_CODE128}, {"code128b", BARCODE_CODE128B}, {"code39", BARCODE_CODE39},
        {"code93", BARCODE_CODE93},   {"ean13", BARCODE_EANX},        {"ean", BARCODE_EANX},
        {"upca", BARCODE_UPCA},       {"itf14", BARCODE_ITF14},       {"i2of5", BARCODE_C25INTER},
        {"qrcode", BARCODE_QRCODE},   {"qr", BARCODE_QRCODE},         {"datamatrix", BARCODE_DATAMATRIX},
        {"pdf417", BARCODE_PDF417},
    };
    // Spaces, hyphens and case do not count, so "EAN-13", "ean 13" and "EAN13" all become "ean13".
    // Table names must therefore be lower case without either character.
    const QString key = typeName.trimmed().toLower().remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
    for (const auto& t : kTypes)
        if (key == QLatin1String(t.name)) return t.id;
    return 0;
}

bool Paint(QPainter& painter, const QRectF& rect, const QString& typeName, const QString& data, bool showText,
           const QFont& textFont, QString* error)
{
    const int symbology = Symbology(typeName);
    if (!symbology) {
        if (error) *error = QStringLiteral("unknown barcode type \"%1\"").arg(typeName);
        return false;
    }
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> sym(ZBarcode_Create(), ZBarcode_Delete);
    if (!sym) return false;
    sym->symbology = symbology;
    sym->input_mode = UNICODE_MODE;
    sym->show_hrt = showText ? 1 : 0;
    const QByteArray bytes = data.toUtf8();
    int rc = ZBarcode_Encode(sym.get(), reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
    // Codes below ZINT_ERROR are success or warnings, and both go on to the layout step. Its
    // result replaces rc, so the next test covers both calls.
    if (rc < ZINT_ERROR) rc = ZBarcode_Buffer_Vector(sym.get(), 0);
    if (rc >= ZINT_ERROR || !sym->vector || sym->vector->width <= 0 || sym->vector->height <= 0) {
        if (error) *error = QString::fromLatin1(sym->errtxt);
        return false;
    }
    const zint_vector* v = sym->vector;
    double sx = rect.width() / v->width;
    double sy = rect.height() / v->height;
    QPointF origin = rect.topLeft();
    // Matrix codes must keep their proportions, so the smaller scale serves both directions and
    // the rest becomes an even border. A 50 by 50 symbol in a 100 by 60 rectangle has scales 2 and
    // 1.2; it is drawn 60 by 60, shifted 20 to the right.
    if (ZBarcode_Cap(symbology, ZINT_CAP_FIXED_RATIO)) {
        const double s = qMin(sx, sy);
        origin += QPointF((rect.width() - v->width * s) / 2, (rect.height() - v->height * s) / 2);
        sx = sy = s;
    }
    painter.save();
    // An outline would widen the bars and narrow the gaps a scanner measures.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const zint_vector_rect* r = v->rectangles; r; r = r->next) {
        painter.setBrush(r->colour == 8 ? Qt::white : Qt::black);
        painter.drawRect(QRectF(origin.x() + r->x * sx, origin.y() + r->y * sy, r->width * sx, r->height * sy));
    }
    painter.setBrush(Qt::black);
    for (const zint_vector_hexagon* h = v->hexagons; h; h = h->next) {
        const QPointF c(origin.x() + h->x * sx, origin.y() + h->y * sy);
        const double rad = h->diameter / 2 * qMin(sx, sy);
        QPainterPath path;
        for (int i = 0; i < 6; ++i) {
            const double a = (60.0 * i + 30.0 + h->rotation) * M_PI / 180.0;
            const QPointF p = c + QPointF(rad * std::cos(a), rad * std::sin(a));
            if (i == 0) path.moveTo(p);
            else path.lineTo(p);
        }
        path.closeSubpath();
        painter.drawPath(path);
    }
    for (const zint_vector_circle* c = v->circles; c; c = c->next) {
        painter.setBrush(c->colour ? Qt::white : Qt::black);
        const double d = c->diameter * qMin(sx, sy);
        painter.drawEllipse(QPointF(origin.x() + c->x * sx, origin.y() + c->y * sy), d / 2, d / 2);
    }
    painter.setPen(Qt::black);
    for (const zint_vector_string* s = v->strings; s; s = s->next) {
        QFont f = textFont;
        // With fsize 14 and sy 2 the font gets int(25.2) = 25 pixels, in a box that starts 28
        // above the baseline and is 33.6 high. The lower bound of 1 keeps tiny codes from asking
        // for a zero size.
        f.setPixelSize(qMax(1, int(s->fsize * sy * 0.9)));
        painter.setFont(f);
        const double w = (s->width > 0 ? s->width : v->width) * sx;
        const double x = origin.x() + s->x * sx;
        const double baseline = origin.y() + s->y * sy;
        const double h = s->fsize * sy * 1.2;
        QRectF box(x - w / 2, baseline - s->fsize * sy, w, h);
        int flags = Qt::AlignHCenter | Qt::AlignTop;
        if (s->halign == 1) {
            box.moveLeft(x);
            flags = Qt::AlignLeft | Qt::AlignTop;
        } else if (s->halign == 2) {
            box.moveRight(x);
            flags = Qt::AlignRight | Qt::AlignTop;
        }
        painter.drawText(box, flags, QString::fromUtf8(reinterpret_cast<const char*>(s->text), s->length));
    }
    painter.restore();
    return true;
}

} // namespace TReportBarcode
