#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

// Barcodes of report pages, encoded with Zint and drawn as vectors (bars as
// filled rectangles), so they stay sharp on paper and in PDF files.
namespace TReportBarcode {
// The Zint symbology of a type name ("Code128", "Code128B", "Code39",
// "Code93", "EAN13", "UPCA", "ITF14", "I2of5", "QRCode", "DataMatrix",
// "PDF417"); 0 when unknown.
int Symbology(const QString& typeName);
// Draws the barcode into rect (device coordinates). False with the reason in
// error when the data cannot be encoded; nothing is drawn then.
bool Paint(QPainter& painter, const QRectF& rect, const QString& typeName, const QString& data, bool showText,
           const QFont& textFont, QString* error = nullptr);
}
