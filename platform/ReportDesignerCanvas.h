#pragma once

#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <QWidget>

class TReportDesigner;
struct TRptBand;

// The page being designed: bands one below the other, each under a caption
// strip, and their objects. Mouse: click selects, a drag on empty space draws
// a rubber band, a drag moves the selection or, on a handle, resizes it; the
// lower edge of a band sizes the band. Fields dropped from the data tree
// become memos.
class TDesignCanvas : public QWidget
{
public:
    // Height of a band's caption strip, mm.
    static constexpr double CaptionMM = 5;

    explicit TDesignCanvas(TReportDesigner* designer);
    double PxPerMM() const;
    // The band area of a band on the canvas (mm from the page corner).
    QRectF BandRect(const TRptBand& band) const;
    // The band under a point (mm), or nullptr.
    TRptBand* BandAt(const QPointF& mm) const;
    // The object rect on the canvas (mm from the page corner).
    QRectF ObjectRect(const QString& objectName) const;
    QString ObjectAt(const QPointF& mm) const;
    void Relayout();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    enum class TDrag { None, Rubber, Move, Resize, Band };
    QPointF ToMM(const QPointF& px) const;
    // Handle index 0..7 of the single selected object under a point, or -1.
    int HandleAt(const QPointF& mm) const;
    double PageHeightMM() const;

    TReportDesigner* m_designer;
    TDrag m_drag = TDrag::None;
    QPointF m_start; // mm
    QPointF m_now; // mm
    int m_handle = -1;
    QString m_dragBand;
    QRectF m_startRect;
    double m_startHeight = 0;
    bool m_changed = false;
};

// A ruler along the top or the left of the canvas in millimetres; a click
// on the top ruler sets a guide there.
class TDesignRuler : public QWidget
{
public:
    TDesignRuler(TReportDesigner* designer, Qt::Orientation orientation);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    TReportDesigner* m_designer;
    Qt::Orientation m_orientation;
};
