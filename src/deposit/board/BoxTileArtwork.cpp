/*
 * Paints the cabinet tile pictures in code instead of loading them. lookOf maps a state to a
 * gradient top, a gradient bottom and an edge colour. picture draws a rounded door with an inner
 * panel, a handle and a small state sign on a transparent pixmap. BoxStateColor averages the same
 * two gradient ends for the legend. States 1 to 3 each have their own look, and every other value
 * gets the look of state 4.
 */
#include "deposit/board/BoxTileArtwork.h"

#include "deposit/board/TRvnBoxStatusPanel_SH.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace dc::deposit {

namespace {

// The colours of one state: the top and bottom of the gradient, plus the edge colour used for the
// outline, the handle and the sign ink.
struct Look {
    QColor top, bottom, edge;
};

Look lookOf(int state)
{
    switch (state) {
    case 1: return {QColor(0xDD, 0xF4, 0xDF), QColor(0x9F, 0xD9, 0xA8), QColor(0x3F, 0x9A, 0x55)};
    case 2: return {QColor(0xD6, 0xEB, 0xFD), QColor(0x8D, 0xC3, 0xF0), QColor(0x2F, 0x78, 0xC0)};
    case 3: return {QColor(0xD8, 0x3B, 0xAE), QColor(0x9A, 0x0C, 0x78), QColor(0x6A, 0x05, 0x52)};
    // Every value other than 1 to 3 lands here, including 4, so an unknown state is drawn like
    // state 4.
    default: return {QColor(0xF7, 0x7E, 0x3A), QColor(0xD2, 0x4A, 0x0A), QColor(0x93, 0x2F, 0x02)};
    }
}

// A small sign in the top left corner telling the state without colour.
void drawSign(QPainter &p, int state, const QColor &ink)
{
    // save and restore leave the caller's pen, brush and render hints as they were before the sign
    // was drawn.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(ink, 1.6);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // A 14 x 14 box centred on (15, 14); the clock hands and the warning mark are drawn from that
    // point.
    const QRectF box(8, 7, 14, 14);
    switch (state) {
    case 1: // an open door
        p.drawRect(box);
        // The slanted line runs from the top left to 5 right of and 3 above the bottom left, so
        // the door looks ajar.
        p.drawLine(box.topLeft(), box.bottomLeft() + QPointF(5, -3));
        break;
    case 2: { // a bottle
        QPainterPath bottle;
        bottle.moveTo(13.5, 6); bottle.lineTo(16.5, 6); bottle.lineTo(16.5, 11);
        bottle.quadTo(20, 12.5, 20, 16); bottle.lineTo(20, 22); bottle.lineTo(10, 22); bottle.lineTo(10, 16);
        bottle.quadTo(10, 12.5, 13.5, 11); bottle.closeSubpath();
        p.setBrush(ink);
        p.drawPath(bottle);
        break;
    }
    case 3: // a warning mark
        p.drawEllipse(box);
        p.drawLine(QPointF(15, 10), QPointF(15, 15.5));
        p.drawPoint(QPointF(15, 18));
        break;
    default: // a clock
        p.drawEllipse(box);
        p.drawLine(QPointF(15, 14), QPointF(15, 9.5));
        p.drawLine(QPointF(15, 14), QPointF(18.5, 14));
        break;
    }
    p.restore();
}

QPixmap picture(int state)
{
    // The tile size less a margin on each side, so the picture fits inside its tile.
    const int w = TRvnBoxStatusPanel_SH::kWidth - 2 * TRvnBoxStatusPanel_SH::kMargin;
    const int h = TRvnBoxStatusPanel_SH::kHeight - 2 * TRvnBoxStatusPanel_SH::kMargin;
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const Look look = lookOf(state);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, look.top);
    g.setColorAt(1, look.bottom);
    p.setPen(QPen(look.edge, 2));
    p.setBrush(g);
    // Inset by 1 and shrunk by 2 so that the 2-pixel outline, centred on the rectangle, is not
    // clipped at the pixmap's edges.
    p.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), 6, 6);
    // The door's inner panel and its handle.
    QColor inset = look.edge;
    // An alpha of 90 out of 255 makes the inner panel a faint line in the edge colour.
    inset.setAlpha(90);
    p.setPen(QPen(inset, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(5, 5, w - 10, h - 10), 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(look.edge);
    // A 4 x 18 handle 13 pixels in from the right edge; h / 2.0 - 9 puts its middle at half the
    // height.
    p.drawRoundedRect(QRectF(w - 13, h / 2.0 - 9, 4, 18), 2, 2);
    // States 3 and 4 have dark gradients, so their sign is drawn in nearly opaque white for
    // contrast; the lighter looks use the edge colour.
    const bool darkPicture = state == 3 || state == 4;
    drawSign(p, state, darkPicture ? QColor(255, 255, 255, 220) : look.edge);
    return pm;
}

} // namespace

QList<QPixmap> BoxTilePictures()
{
    // The list order follows the states, so state s is found at index s - 1.
    return {picture(1), picture(2), picture(3), picture(4)};
}

QColor BoxStateColor(int state)
{
    const Look look = lookOf(state);
    // The mean of the gradient's two ends, channel by channel; for state 1 the red channel is
    // (0xDD + 0x9F) / 2 = 0xBE.
    return QColor((look.top.red() + look.bottom.red()) / 2, (look.top.green() + look.bottom.green()) / 2,
                  (look.top.blue() + look.bottom.blue()) / 2);
}

} // namespace dc::deposit
