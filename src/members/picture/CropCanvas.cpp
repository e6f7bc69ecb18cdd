/*
 * Paints the display picture at kDisplayPos and the crop box with its handles, and turns
 * left-button drags into CropBox calls. A press on a handle starts a resize, and a press inside
 * the box starts a move; both hide the handles until release, which shows them again and emits
 * boxReleased, a resize first pulling the box back inside the widget.
 */
#include "members/picture/CropCanvas.h"

#include <QMouseEvent>
#include <QPainter>

namespace dc::picture {

namespace {

constexpr Handle kHandles[] = {Handle::TopLeft,    Handle::Top,    Handle::TopRight,   Handle::Right,
                               Handle::BottomRight, Handle::Bottom, Handle::BottomLeft, Handle::Left};

} // namespace

CropCanvas::CropCanvas(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
}

void CropCanvas::setDisplay(const QImage &display)
{
    m_display = display;
    // A 300×200 picture gives a minimum of 302×202: the 1-pixel offset plus one more.
    setMinimumSize(display.size() + QSize(kDisplayPos.x() + 1, kDisplayPos.y() + 1));
    update();
}

void CropCanvas::setBoxShown(bool shown)
{
    m_boxShown = shown;
    update();
}

void CropCanvas::setHandlesShown(bool shown)
{
    HandlesShown = shown;
    update();
}

void CropCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_display.isNull())
        p.drawImage(kDisplayPos, m_display);
    if (!m_boxShown)
        return;
    p.setPen(QPen(Qt::red, 1, Qt::DashDotLine));
    p.setBrush(Qt::NoBrush);
    // Shrunk by one because a rectangle drawn with a 1-pixel pen would end a pixel past the box.
    p.drawRect(box.rect.adjusted(0, 0, -1, -1));
    if (!HandlesShown)
        return;
    for (Handle h : kHandles)
        p.fillRect(box.handleRect(h), Qt::black);
}

std::optional<Handle> CropCanvas::handleAt(QPoint pos) const
{
    // Handles are hit only while drawn, so none is found during a drag.
    if (m_boxShown && HandlesShown)
        for (Handle h : kHandles)
            if (box.handleRect(h).contains(pos))
                return h;
    return std::nullopt;
}

void CropCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    if (const auto h = handleAt(pos)) {
        Resizing = true;
        setHandlesShown(false);
        box.beginResize(*h);
    } else if (m_boxShown && !Moving && box.rect.contains(pos)) {
        box.beginMove(pos - box.rect.topLeft());
        setHandlesShown(false);
        Moving = true;
    }
}

void CropCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (Resizing) {
        const QPoint within = pos - box.pressedHandlePos();
        box.resizeBy(within.x(), within.y());
        update();
    } else if (Moving) {
        // The box moves by the mouse's offset from its corner minus the offset taken at the press,
        // which keeps the grab point under the mouse.
        box.moveBy(pos - box.rect.topLeft());
        update();
    }
}

void CropCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (Resizing) {
        Resizing = false;
        setHandlesShown(true);
        box.endResize(size());
        update();
        Q_EMIT boxReleased();
    } else if (Moving) {
        Moving = false;
        setHandlesShown(true);
        Q_EMIT boxReleased();
    }
}

} // namespace dc::picture
