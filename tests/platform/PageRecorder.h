/*
 * Turns a recorded preview page into plain data that a test can compare, without rendering pixels.
 * Play opens a QPainter on the recorder, the painter fetches the nested engine through
 * paintEngine, and the engine writes each drawing call into the owner's texts and lines. Nothing
 * clears these between calls, so playing two pages into one recorder adds them together.
 */
#pragma once

#include "platform/Printpreview.h"

#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPicture>
#include <QPointF>
#include <QStringList>
#include <QTransform>

#include <algorithm>

// Plays a page back and keeps what it draws: every text with its position on
// the page canvas, and the number of lines.
class TPageRecorder : public QPaintDevice
{
public:
    struct TText
    {
        QString text;
        QPointF pos;
    };
    QList<TText> texts;
    int lines = 0;

    TPageRecorder() : m_engine(this) {}
    // Qt declares this method const yet wants a writable engine, hence the cast on the member.
    QPaintEngine* paintEngine() const override { return const_cast<TEngine*>(&m_engine); }
    // The texts of the page from top to bottom, left to right.
    QStringList Texts() const
    {
        QList<TText> sorted = texts;
        // Texts whose heights differ by at most 0.5 count as one line and are ordered by x: (10,
        // 100.3) comes before (50, 100.0). The stable sort keeps drawing order for equal
        // positions.
        std::stable_sort(sorted.begin(), sorted.end(), [](const TText& a, const TText& b) {
            return a.pos.y() < b.pos.y() - 0.5 || (qAbs(a.pos.y() - b.pos.y()) <= 0.5 && a.pos.x() < b.pos.x());
        });
        QStringList out;
        for (const TText& t : sorted) out << t.text;
        return out;
    }
    void Play(const TPrintpreview& pp, int page)
    {
        QPainter p(this);
        p.drawPicture(0, 0, *pp.Metafiles(page));
    }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        // No pixel buffer stands behind this size, so the large area costs no memory.
        switch (m) {
        case PdmWidth: return 20000;
        case PdmHeight: return 20000;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return QPaintDevice::metric(m);
        }
    }

private:
    class TEngine : public QPaintEngine
    {
    public:
        // Claiming all features makes QPainter pass coordinates on untransformed, which is why the
        // engine tracks the transform itself.
        explicit TEngine(TPageRecorder* owner) : QPaintEngine(AllFeatures), m_owner(owner) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& state) override
        {
            // The transform is taken over only when flagged as changed; otherwise the last one
            // still applies.
            if (state.state() & DirtyTransform) m_transform = state.transform();
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawTextItem(const QPointF& p, const QTextItem& ti) override
        {
            // Mapped to the page canvas: with a shift of (100, 50), a text at (10, 20) is kept at
            // (110, 70).
            m_owner->texts.append({ti.text(), m_transform.map(p)});
        }
        // Each segment counts here, while a path or polygon adds one whatever its number of edges,
        // filled shapes included.
        void drawLines(const QLineF*, int n) override { m_owner->lines += n; }
        void drawLines(const QLine*, int n) override { m_owner->lines += n; }
        // Wide lines arrive stroked, as paths or polygons.
        void drawPath(const QPainterPath&) override { ++m_owner->lines; }
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override { ++m_owner->lines; }
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override { ++m_owner->lines; }
        Type type() const override { return User; }

    private:
        TPageRecorder* m_owner;
        QTransform m_transform;
    };
    TEngine m_engine;
};
