/*
 * Draws the designer's current page to scale and turns mouse, key and drop input into edits of the
 * template. Geometry is kept in page millimetres: PxPerMM gives the one scale, and BandRect, which
 * stacks the bands under their captions, is the base for hit testing and drawing alike. The canvas
 * keeps no copy of the page but reads it from the designer each time. A press picks a drag mode
 * and opens a change, moves write straight into the template and refresh the views, and the
 * release closes the change or drops it. The rulers take their scale from the canvas, and the top
 * one adds guides.
 */
#include "platform/ReportDesignerCanvas.h"

#include "platform/ReportDesigner.h"
#include "platform/ReportPainter.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {
// Reach of a handle to each side of its point. Being in millimetres it grows with the zoom, about
// 5.7 pixels at 96 dpi and zoom 1, while the painted handle stays 6 pixels wide.
const double kHandleMM = 1.5;
// The data tree drags expressions under this type.
const char* const kFieldMime = "application/x-formwright-expression";

TPreparedKind PreparedKind(const TRptObject& o)
{
    switch (o.kind) {
    case TRptObjectKind::Memo: return TPreparedKind::Text;
    case TRptObjectKind::Picture: return TPreparedKind::Picture;
    case TRptObjectKind::Barcode: return TPreparedKind::Barcode;
    case TRptObjectKind::Line: return TPreparedKind::Line;
    case TRptObjectKind::RichText: return TPreparedKind::RichText;
    // Shapes are told apart by a case-sensitive name; a name other than these two is drawn as a
    // plain rectangle.
    case TRptObjectKind::Shape:
        if (o.shape == QLatin1String("ellipse")) return TPreparedKind::Ellipse;
        if (o.shape == QLatin1String("roundrect")) return TPreparedKind::RoundRect;
        return TPreparedKind::Rect;
    }
    return TPreparedKind::Text;
}
}

TDesignCanvas::TDesignCanvas(TReportDesigner* designer) : QWidget(designer), m_designer(designer)
{
    setObjectName(QStringLiteral("Canvas"));
    setAcceptDrops(true);
    // Without tracking, moves with no button down would not arrive and the cursor could not change
    // over a handle.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

// Pixels per millimetre: 96 dpi gives 3.78 at zoom 1 and 7.56 at zoom 2.
double TDesignCanvas::PxPerMM() const { return logicalDpiX() / 25.4 * m_designer->Zoom(); }

QPointF TDesignCanvas::ToMM(const QPointF& px) const { return px / PxPerMM(); }

// Finds the band by its address, so the argument must be an element of the current page's own
// list; a copy gives an empty rectangle. The result is the body without its caption: with a top
// margin of 10 and a first band 20 high, the second body starts at 30 plus two captions.
QRectF TDesignCanvas::BandRect(const TRptBand& band) const
{
    const TRptPage* page = const_cast<TReportDesigner*>(m_designer)->Page();
    if (!page) return {};
    double y = page->topMargin;
    const double width = page->paperWidth - page->leftMargin - page->rightMargin;
    for (const TRptBand& b : page->bands) {
        y += CaptionMM;
        if (&b == &band) return QRectF(page->leftMargin, y, width, b.height);
        y += b.height;
    }
    return {};
}

// The sheet grows past the paper height when captions and bands need more room, so this is a
// drawing height and not the printed one.
double TDesignCanvas::PageHeightMM() const
{
    const TRptPage* page = const_cast<TReportDesigner*>(m_designer)->Page();
    if (!page) return 297;
    double y = page->topMargin;
    for (const TRptBand& b : page->bands) y += CaptionMM + b.height;
    return std::max(page->paperHeight, y + page->bottomMargin);
}

// Goes by height alone, so a point in the side margins still hits a band. The caption counts as
// part of its band, and on a border shared by two bands the upper one wins.
TRptBand* TDesignCanvas::BandAt(const QPointF& mm) const
{
    TRptPage* page = m_designer->Page();
    if (!page) return nullptr;
    for (TRptBand& b : page->bands) {
        const QRectF r = BandRect(b);
        if (mm.y() >= r.top() - CaptionMM && mm.y() <= r.bottom()) return &b;
    }
    return nullptr;
}

// Turns the band-relative rectangle into page millimetres. It is not normalized, so a rectangle
// with negative width or height keeps its signs; a name not on the current page gives an empty
// one.
QRectF TDesignCanvas::ObjectRect(const QString& objectName) const
{
    TRptPage* page = m_designer->Page();
    if (!page) return {};
    for (const TRptBand& b : page->bands)
        for (const TRptObject& o : b.objects)
            if (o.name.compare(objectName, Qt::CaseInsensitive) == 0) return o.rect.translated(BandRect(b).topLeft());
    return {};
}

QString TDesignCanvas::ObjectAt(const QPointF& mm) const
{
    TRptPage* page = m_designer->Page();
    if (!page) return {};
    // The topmost (last drawn) object wins.
    for (int bi = page->bands.size() - 1; bi >= 0; --bi) {
        const TRptBand& b = page->bands[bi];
        const QPointF origin = BandRect(b).topLeft();
        for (int i = b.objects.size() - 1; i >= 0; --i) {
            // Normalized first, as padding a negative width would shrink it. The 0.7 mm of slack
            // lets a line of zero height be hit.
            const QRectF r = b.objects[i].rect.translated(origin).normalized().adjusted(-0.7, -0.7, 0.7, 0.7);
            if (r.contains(mm)) return b.objects[i].name;
        }
    }
    return {};
}

// Numbers the handles clockwise from the top left: 0, 2, 4 and 6 are corners, 1, 3, 5 and 7 edge
// middles. The cursor choice and the resize code rely on this order. With several objects selected
// there are no handles.
int TDesignCanvas::HandleAt(const QPointF& mm) const
{
    if (m_designer->Selection().size() != 1) return -1;
    const QRectF r = ObjectRect(m_designer->Selection().first());
    const QPointF pts[8] = {r.topLeft(), QPointF(r.center().x(), r.top()), r.topRight(), QPointF(r.right(), r.center().y()),
                            r.bottomRight(), QPointF(r.center().x(), r.bottom()), r.bottomLeft(), QPointF(r.left(), r.center().y())};
    for (int i = 0; i < 8; ++i)
        if (std::abs(mm.x() - pts[i].x()) <= kHandleMM && std::abs(mm.y() - pts[i].y()) <= kHandleMM) return i;
    return -1;
}

// Page size, band heights and zoom all enter the size, so this has to run after a change to one of
// them. At 96 dpi and zoom 1 a 210 mm page is 793.7 pixels, giving a width of 795.
void TDesignCanvas::Relayout()
{
    const TRptPage* page = m_designer->Page();
    const double w = page ? page->paperWidth : 210;
    // A fixed size, so that the scroll area scrolls instead of squeezing the page.
    setFixedSize(int(std::ceil(w * PxPerMM())) + 1, int(std::ceil(PageHeightMM() * PxPerMM())) + 1);
    update();
}

// Same sum as in Relayout; the two have to stay in step.
QSize TDesignCanvas::sizeHint() const
{
    const TRptPage* page = const_cast<TReportDesigner*>(m_designer)->Page();
    const double w = page ? page->paperWidth : 210;
    return QSize(int(std::ceil(w * PxPerMM())) + 1, int(std::ceil(PageHeightMM() * PxPerMM())) + 1);
}

// Paints from back to front: grid, margins, bands, objects, outlines, guides, then selection and
// rubber band, so the marks used for editing stay visible over the objects.
void TDesignCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    TRptPage* page = m_designer->Page();
    if (!page) return;
    const double k = PxPerMM();
    const QRectF pageMM(0, 0, page->paperWidth, PageHeightMM());
    // Snap grid dots.
    if (m_designer->GridMM() * k >= 4) {
        p.setPen(QColor(200, 200, 200));
        // Dots closer than 8 pixels are thinned to every fifth, and below 4 pixels none are drawn.
        // A 1 mm grid at 96 dpi shows nothing at zoom 1, a dot every 5 mm at zoom 2 (7.56 pixels)
        // and each step at zoom 3. The outer test also keeps a zero grid out of the loops, which
        // would never end.
        const double g = m_designer->GridMM() * (m_designer->GridMM() * k < 8 ? 5 : 1);
        for (double x = page->leftMargin; x < page->paperWidth - page->rightMargin; x += g)
            for (double y = page->topMargin; y < pageMM.height() - page->bottomMargin; y += g) p.drawPoint(QPointF(x * k, y * k));
    }
    // Margins.
    p.setPen(QPen(QColor(160, 160, 160), 1, Qt::DashLine));
    p.drawRect(QRectF(page->leftMargin * k, page->topMargin * k,
                      (page->paperWidth - page->leftMargin - page->rightMargin) * k,
                      (pageMM.height() - page->topMargin - page->bottomMargin) * k));
    // Bands and their captions.
    TPreparedPage design;
    // Uses the stretched height, so the design has the same proportions as the pixel rectangle
    // given to PaintPage below.
    design.size = pageMM.size();
    for (const TRptBand& b : page->bands) {
        const QRectF r = BandRect(b);
        const QRectF cap(r.left(), r.top() - CaptionMM, r.width(), CaptionMM);
        const bool current = b.name.compare(m_designer->SelectedBand(), Qt::CaseInsensitive) == 0;
        p.fillRect(QRectF(cap.topLeft() * k, cap.size() * k), current ? QColor(170, 200, 235) : QColor(225, 230, 240));
        p.setPen(QColor(60, 60, 90));
        QString caption = TReportTemplate::BandKindName(b.kind) + QStringLiteral(": ") + b.name;
        if (!b.dataSet.isEmpty()) caption += QStringLiteral(" (") + b.dataSet + QLatin1Char(')');
        p.drawText(QRectF(cap.topLeft() * k, cap.size() * k).adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, caption);
        p.setPen(QPen(QColor(150, 170, 200), 1));
        p.drawRect(QRectF(r.topLeft() * k, r.size() * k));
        for (const TRptObject& o : b.objects) {
            // Each object is copied field by field into a prepared item, so the report painter can
            // draw the design. A new visible property of an object has to be copied here too, or
            // the canvas will not show it.
            TPreparedItem it;
            it.kind = PreparedKind(o);
            it.name = o.name;
            it.rect = o.rect.translated(r.topLeft());
            it.text = o.text;
            it.font = o.font;
            it.align = o.align;
            it.wordWrap = o.wordWrap;
            it.frame = o.frame;
            it.frameWidth = o.frameWidth;
            it.frameColor = o.frameColor;
            it.fill = o.fill;
            it.lineWidth = o.lineWidth;
            it.image = o.picture;
            it.keepAspect = o.keepAspect;
            it.center = o.center;
            it.barType = o.barType;
            it.showText = o.showText;
            // A barcode text such as "[Code]" is shown as the bars of fixed sample digits; the
            // object's own text is left alone.
            if (o.kind == TRptObjectKind::Barcode && o.text.contains(QLatin1Char('['))) it.text = QStringLiteral("12345678");
            design.items << it;
        }
    }
    // The drawing after this relies on the painter's state as it is now, whatever PaintPage sets.
    p.save();
    TReportPainter::PaintPage(p, design, QRectF(0, 0, pageMM.width() * k, pageMM.height() * k));
    p.restore();
    // Outlines, so that empty memos and pictures can be seen and picked.
    p.setPen(QPen(QColor(190, 190, 190), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    for (const TPreparedItem& it : design.items)
        if (it.kind != TPreparedKind::Line) p.drawRect(QRectF(it.rect.topLeft() * k, it.rect.size() * k));
    // Guides.
    if (!m_designer->Guides().isEmpty()) {
        p.setPen(QPen(QColor(0, 160, 220), 1, Qt::DashDotLine));
        for (double x : m_designer->Guides()) p.drawLine(QPointF(x * k, 0), QPointF(x * k, height()));
    }
    // Selection and its handles.
    for (const QString& name : m_designer->Selection()) {
        const QRectF r = ObjectRect(name).normalized();
        p.setPen(QPen(QColor(0, 90, 220), 1));
        p.drawRect(QRectF(r.topLeft() * k, r.size() * k));
        if (m_designer->Selection().size() == 1) {
            p.setBrush(QColor(0, 90, 220));
            const QPointF pts[8] = {r.topLeft(), QPointF(r.center().x(), r.top()), r.topRight(), QPointF(r.right(), r.center().y()),
                                    r.bottomRight(), QPointF(r.center().x(), r.bottom()), r.bottomLeft(), QPointF(r.left(), r.center().y())};
            for (const QPointF& pt : pts) p.drawRect(QRectF(pt * k - QPointF(3, 3), QSizeF(6, 6)));
            // Handles are filled, but the rubber band drawn next must stay hollow.
            p.setBrush(Qt::NoBrush);
        }
    }
    if (m_drag == TDrag::Rubber) {
        p.setPen(QPen(QColor(0, 90, 220), 1, Qt::DashLine));
        p.drawRect(QRectF(m_start * k, m_now * k).normalized());
    }
}

// The order of the tests decides what a press means: handle, band edge, object, empty space.
// Handles come first because they reach outside their object, and a band's lower edge wins over an
// object lying across it. The three modes that edit the template call BeginChange, which
// mouseReleaseEvent has to settle.
void TDesignCanvas::mousePressEvent(QMouseEvent* event)
{
    setFocus();
    if (event->button() != Qt::LeftButton) return;
    const QPointF mm = ToMM(event->position());
    m_start = m_now = mm;
    m_changed = false;
    m_handle = HandleAt(mm);
    if (m_handle >= 0) {
        m_drag = TDrag::Resize;
        m_startRect = m_designer->Template().FindObject(m_designer->Selection().first())->rect;
        m_designer->BeginChange();
        return;
    }
    // The lower edge of a band sizes the band.
    if (TRptPage* page = m_designer->Page())
        for (const TRptBand& b : page->bands)
            if (std::abs(mm.y() - BandRect(b).bottom()) <= 0.8) {
                m_drag = TDrag::Band;
                // Kept by name, and looked up again on each move, rather than as a pointer into
                // the band list.
                m_dragBand = b.name;
                m_startHeight = b.height;
                m_designer->SelectBand(b.name);
                m_designer->BeginChange();
                return;
            }
    const QString name = ObjectAt(mm);
    if (name.isEmpty()) {
        if (TRptBand* b = BandAt(mm)) m_designer->SelectBand(b->name);
        // Clearing here makes a plain rubber band replace the selection, while with Shift the
        // release adds to what was selected.
        if (!(event->modifiers() & Qt::ShiftModifier)) m_designer->SetSelection({});
        m_drag = TDrag::Rubber;
        return;
    }
    QStringList sel = m_designer->Selection();
    if (event->modifiers() & Qt::ShiftModifier) {
        if (sel.contains(name, Qt::CaseInsensitive)) sel.removeAll(name);
        else sel << name;
        m_designer->SetSelection(sel);
        // A Shift click just toggles the object, so no drag starts and no change is opened.
        m_drag = TDrag::None;
        return;
    }
    // Pressing an object that is already selected keeps the whole selection, so several objects
    // can be dragged together.
    if (!sel.contains(name, Qt::CaseInsensitive)) m_designer->SetSelection({name});
    m_drag = TDrag::Move;
    // During a move the top left of this rectangle holds the offset applied so far, not an
    // object's position, so it starts at zero.
    m_startRect = QRectF();
    m_designer->BeginChange();
}

void TDesignCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF mm = ToMM(event->position());
    if (m_drag == TDrag::None) {
        int h = HandleAt(mm);
        if (h == 0 || h == 4) setCursor(Qt::SizeFDiagCursor);
        else if (h == 2 || h == 6) setCursor(Qt::SizeBDiagCursor);
        else if (h == 1 || h == 5) setCursor(Qt::SizeVerCursor);
        else if (h == 3 || h == 7) setCursor(Qt::SizeHorCursor);
        else unsetCursor();
        return;
    }
    const QPointF total = mm - m_start;
    m_now = mm;
    switch (m_drag) {
    case TDrag::Rubber: update(); break;
    case TDrag::Move: {
        // Moves by whole grid steps from where the drag began.
        const double dx = m_designer->Snap(total.x()), dy = m_designer->Snap(total.y());
        // Applies just the difference from the offset already made: when the snapped total goes
        // from 3 to 5, the objects move by 2 more. Their spacing is kept, and so is their distance
        // from the grid.
        const QPointF moved = QPointF(dx, dy) - m_startRect.topLeft();
        if (!moved.isNull()) {
            for (TRptObject* o : m_designer->SelectedObjects()) o->rect.translate(moved);
            m_startRect.moveTopLeft(QPointF(dx, dy));
            m_changed = true;
            m_designer->UpdateViews();
        }
        break;
    }
    case TDrag::Resize: {
        TRptObject* o = m_designer->Template().FindObject(m_designer->Selection().first());
        if (!o) break;
        // Each move starts again from the rectangle at the press, so steps do not add up and
        // dragging back restores the size. The distance is snapped, not the edge itself.
        QRectF r = m_startRect;
        const double dx = m_designer->Snap(total.x()), dy = m_designer->Snap(total.y());
        if (m_handle == 0 || m_handle == 6 || m_handle == 7) r.setLeft(r.left() + dx);
        if (m_handle == 2 || m_handle == 3 || m_handle == 4) r.setRight(r.right() + dx);
        if (m_handle == 0 || m_handle == 1 || m_handle == 2) r.setTop(r.top() + dy);
        if (m_handle == 4 || m_handle == 5 || m_handle == 6) r.setBottom(r.bottom() + dy);
        // An edge may be pulled past its opposite: with left 10 and right 30, a drag of -25 puts
        // right at 5, and normalizing gives 5 to 10. A line keeps the negative width, since the
        // signs hold its direction.
        if (o->kind != TRptObjectKind::Line) r = r.normalized();
        o->rect = r;
        m_changed = true;
        m_designer->UpdateViews();
        break;
    }
    case TDrag::Band: {
        TRptBand* b = m_designer->Template().FindBand(m_dragBand);
        if (!b) break;
        // Measured from the height at the press and stopped at zero: 20 with a drag of -25 gives
        // 0.
        b->height = std::max(0.0, m_startHeight + m_designer->Snap(total.y()));
        m_changed = true;
        m_designer->UpdateViews();
        break;
    }
    case TDrag::None: break;
    }
}

void TDesignCanvas::mouseReleaseEvent(QMouseEvent*)
{
    const TDrag drag = m_drag;
    // Reset before the selection changes, so the repaint that follows no longer draws the rubber
    // band.
    m_drag = TDrag::None;
    if (drag == TDrag::Rubber) {
        // Objects need only be touched, not enclosed. Their rectangles are padded by 0.1 mm
        // because an empty rectangle intersects nothing; for the same reason a click without a
        // drag has an empty area and adds no object.
        const QRectF area = QRectF(m_start, m_now).normalized();
        QStringList sel = m_designer->Selection();
        if (TRptPage* page = m_designer->Page())
            for (const TRptBand& b : page->bands)
                for (const TRptObject& o : b.objects)
                    if (area.intersects(o.rect.translated(BandRect(b).topLeft()).normalized().adjusted(-0.1, -0.1, 0.1, 0.1)) &&
                        !sel.contains(o.name, Qt::CaseInsensitive))
                        sel << o.name;
        m_designer->SetSelection(sel);
        update();
        return;
    }
    if (drag == TDrag::Move || drag == TDrag::Resize || drag == TDrag::Band) {
        // When nothing changed, the state kept by BeginChange is thrown away and the depth reset,
        // so a plain click on an object leaves no undo step.
        if (m_changed) m_designer->EndChange();
        else m_designer->m_changeDepth = 0, m_designer->m_pending.clear();
    }
}

// Qt sends this in place of the second press, so no drag or change is opened by it. The selection
// is cut to the one object before editing starts.
void TDesignCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QString name = ObjectAt(ToMM(event->position()));
    if (name.isEmpty()) return;
    m_designer->SetSelection({name});
    m_designer->EditClick();
}

void TDesignCanvas::keyPressEvent(QKeyEvent* event)
{
    // Keys the designer does not use go to the base class, which lets them pass on to the parent
    // widget.
    if (!m_designer->HandleKey(event)) QWidget::keyPressEvent(event);
}

void TDesignCanvas::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(QString::fromLatin1(kFieldMime))) event->acceptProposedAction();
}

void TDesignCanvas::dropEvent(QDropEvent* event)
{
    const QString expr = QString::fromUtf8(event->mimeData()->data(QString::fromLatin1(kFieldMime)));
    const QPointF mm = ToMM(event->position());
    TRptBand* band = BandAt(mm);
    if (!band || expr.isEmpty()) return;
    const QPointF at = mm - BandRect(*band).topLeft();
    // Moves the drop point into band coordinates. A drop on the caption lies above the body, so a
    // height of -2 becomes 0 and the new 40 by 6 mm memo starts at the band's top.
    const QString name = m_designer->InsertObject(TRptObjectKind::Memo, band->name,
                                                  QRectF(m_designer->Snap(at.x()), m_designer->Snap(std::max(0.0, at.y())), 40, 6), expr);
    if (!name.isEmpty()) event->acceptProposedAction();
}

TDesignRuler::TDesignRuler(TReportDesigner* designer, Qt::Orientation orientation)
    : QWidget(designer), m_designer(designer), m_orientation(orientation)
{
    setObjectName(orientation == Qt::Horizontal ? QStringLiteral("RulerTop") : QStringLiteral("RulerLeft"));
    if (orientation == Qt::Horizontal) setFixedHeight(20);
    else setFixedWidth(24);
}

QSize TDesignRuler::sizeHint() const { return m_orientation == Qt::Horizontal ? QSize(100, 20) : QSize(24, 100); }

void TDesignRuler::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(245, 245, 245));
    // Read at each paint, so the ticks follow the zoom; the designer's Canvas must be set before a
    // ruler is first painted.
    const double k = m_designer->Canvas->PxPerMM();
    const int length = m_orientation == Qt::Horizontal ? width() : height();
    p.setPen(QColor(90, 90, 90));
    QFont f = font();
    f.setPointSizeF(6.5);
    p.setFont(f);
    for (int mm = 0; mm * k < length; ++mm) {
        const double at = mm * k;
        // Ticks are 8 pixels long at each centimetre, 5 at each half and 2 at the other
        // millimetres. The short ones are left out below 2.5 pixels per millimetre, at 96 dpi a
        // zoom under about 0.66. Labels are in centimetres, so 120 mm reads 12.
        const int len = mm % 10 == 0 ? 8 : (mm % 5 == 0 ? 5 : 2);
        if (len == 2 && k < 2.5) continue;
        if (m_orientation == Qt::Horizontal) {
            p.drawLine(QPointF(at, height()), QPointF(at, height() - len));
            if (mm % 10 == 0) p.drawText(QPointF(at + 2, 9), QString::number(mm / 10));
        } else {
            p.drawLine(QPointF(width(), at), QPointF(width() - len, at));
            if (mm % 10 == 0) p.drawText(QPointF(2, at + 9), QString::number(mm / 10));
        }
    }
}

void TDesignRuler::mousePressEvent(QMouseEvent* event)
{
    // Guides are vertical lines held as a page x in millimetres, so a click on the left ruler does
    // nothing.
    if (m_orientation == Qt::Horizontal) m_designer->AddGuide(m_designer->Snap(event->position().x() / m_designer->Canvas->PxPerMM()));
}
