#pragma once

#include <QByteArray>
#include <QLabel>
#include <QPixmap>
#include <QPoint>

// A picture control as the windows show records' pictures: a label that
// draws its picture fitted into its area keeping the proportions ("window
// size"), or unscaled at a position the user can drag it to ("original
// size"). It keeps the bytes the picture was loaded from, so that a stored
// picture is written back in its own file format; a picture put in any other
// way (pasted, drawn) is written as PNG. Tag carries the number of the
// picture's stored row (-1 or 0: none yet).
class TImage : public QLabel
{
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);

    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    // Shows the picture the bytes hold (the format is recognised from the
    // bytes). False, and the control empty, when they hold no picture.
    bool LoadFromBytes(const QByteArray& bytes);
    // Shows the picture of a file, keeping its bytes. False when it holds none.
    bool LoadFromFile(const QString& path);
    void SetPicture(const QPixmap& pixmap);
    void ClearPicture();
    bool HasGraphic() const;
    // The bytes to store: those it was loaded from while that picture is
    // shown, else the shown picture as PNG; empty when there is none.
    QByteArray GraphicBytes() const;

    // true: fitted into the area keeping proportions; false: unscaled at Offset().
    bool Proportional() const { return m_proportional; }
    void SetProportional(bool on);
    QPoint Offset() const { return m_offset; }
    void SetOffset(const QPoint& offset);

signals:
    // A left click on the picture (the windows open the picture viewer).
    void Clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_tag = 0;
    QByteArray m_bytes;
    qint64 m_bytesKey = 0;   // cache key of the pixmap the bytes belong to
    bool m_proportional = true;
    QPoint m_offset;
};
