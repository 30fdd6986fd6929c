#pragma once

#include "platform/ReportPrepare.h"

#include <QFont>
#include <QImage>
#include <QRectF>

class QPainter;
class QPaintDevice;

// Draws prepared pages. The screen preview, the printer, PDF files and page
// images all go through PaintPage, so that they look the same. Text sizes are
// measured at one fixed resolution while a report is prepared.
class TReportPainter
{
public:
    // Inner space between an object's frame and its text, in mm.
    static constexpr double TextPadH = 0.5;
    static constexpr double TextPadV = 0.3;

    // Draws page so that its millimetres fill target (device coordinates of
    // painter). Texts holding highlight (ignoring case) get a marker behind them.
    static void PaintPage(QPainter& painter, const TPreparedPage& page, const QRectF& target,
                          const QString& highlight = QString());
    // The page as an image at dpi dots per inch (white background).
    static QImage PageImage(const TPreparedPage& page, int dpi);

    // Height in mm the text needs in a memo widthMM wide (padding included).
    static double TextHeight(const QString& text, const TRptFont& font, double widthMM, bool wordWrap);
    static double RichHeight(const QString& html, double widthMM);
    // The font of a report object for a device on which one mm is pxPerMM pixels.
    static QFont DeviceFont(const TRptFont& font, double pxPerMM, const QPaintDevice* device);
    static int TextFlags(Qt::Alignment align, bool wordWrap);
};
