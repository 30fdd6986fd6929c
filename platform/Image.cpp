/*
 * Shows a picture in a label and remembers the file bytes it came from. Loading stores the bytes
 * with the pixmap's cache key; GraphicBytes hands them back while that key still fits, and
 * otherwise encodes the shown pixmap as PNG. A new picture or a change of the fitting mode puts
 * the offset back to zero.
 */
#include "platform/Image.h"

#include <QMouseEvent>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>

TImage::TImage(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setMinimumSize(16, 16);
}

bool TImage::LoadFromBytes(const QByteArray& bytes)
{
    QImage image;
    if (bytes.isEmpty() || !image.loadFromData(bytes)) {
        ClearPicture();
        return false;
    }
    const QPixmap pixmap = QPixmap::fromImage(image);
    setPixmap(pixmap);
    m_bytes = bytes;
    // The key ties the bytes to this very pixmap. If other code calls setPixmap of the label
    // directly, the keys differ and GraphicBytes does not return the bytes of the old picture.
    m_bytesKey = pixmap.cacheKey();
    m_offset = QPoint();
    update();
    return true;
}

bool TImage::LoadFromFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ClearPicture();
        return false;
    }
    return LoadFromBytes(f.readAll());
}

void TImage::SetPicture(const QPixmap& pixmap)
{
    setPixmap(pixmap);
    m_bytes.clear();
    m_bytesKey = 0;
    m_offset = QPoint();
    update();
}

void TImage::ClearPicture()
{
    setPixmap(QPixmap());
    m_bytes.clear();
    m_bytesKey = 0;
    m_offset = QPoint();
    update();
}

bool TImage::HasGraphic() const
{
    return !pixmap().isNull();
}

QByteArray TImage::GraphicBytes() const
{
    const QPixmap shown = pixmap();
    if (shown.isNull()) return QByteArray();
    if (!m_bytes.isEmpty() && shown.cacheKey() == m_bytesKey) return m_bytes;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    shown.save(&buffer, "PNG");
    return png;
}

void TImage::SetProportional(bool on)
{
    m_proportional = on;
    m_offset = QPoint();
    update();
}

void TImage::SetOffset(const QPoint& offset)
{
    m_offset = offset;
    update();
}

void TImage::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // The release must be inside the control, so dragging out before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit Clicked();
}

void TImage::paintEvent(QPaintEvent* event)
{
    const QPixmap shown = pixmap();
    if (shown.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    const QRect area = contentsRect();
    if (m_proportional) {
        // The tighter side decides: a picture of 400 by 200 in an area of 100 by 100 is drawn 100
        // by 50. The offset plays no part in this mode.
        const QSize size = shown.size().scaled(area.size(), Qt::KeepAspectRatio);
        const QRect target(area.center() - QPoint(size.width() / 2, size.height() / 2), size);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(target, shown);
    } else {
        p.drawPixmap(area.topLeft() + m_offset, shown);
    }
}
