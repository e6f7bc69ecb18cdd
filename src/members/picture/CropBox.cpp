/*
 * Holds the picture editor's geometry: the fixed cut-type table, zoom and cut-out arithmetic, and
 * the crop box that the mouse and keys change. A handle drag runs beginResize, then resizeBy for
 * each mouse move, then endResize; resizeBy moves the remembered handle position along with the
 * box, so each offset counts from the handle's new place. With the lock on, each width change
 * recomputes the height from aspectRatio, and each height change recomputes the width.
 */
#include "members/picture/CropBox.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace dc::picture {

int nearest(double x)
{
    // The default rounding mode sends halves to the even neighbour.
    return int(std::nearbyint(x));
}

const std::array<CutType, kCutTypeCount> &cutTypes()
{
    static const std::array<CutType, kCutTypeCount> types = {{
        {QStringLiteral("大类图片"), {165, 130}, {165, 130}},
        {QStringLiteral("物品小图"), {210, 120}, {105, 60}},
        {QStringLiteral("物品大图"), {200, 270}, {100, 135}},
        {QStringLiteral("其它图"), {299, 162}, {150, 81}},
        {QStringLiteral("终端物品"), {341, 319}, {170, 160}},
        {QStringLiteral("包厢类别"), {1080, 533}, {108, 53}},
        {QStringLiteral("移动点单-物品小图"), {92, 92}, {92, 92}},
        {QStringLiteral("移动点单-物品中图"), {288, 288}, {144, 144}},
        {QStringLiteral("移动点单-物品大图"), {580, 580}, {145, 145}},
        {QStringLiteral("QB房型小图"), {170, 110}, {144, 144}},
        {QStringLiteral("QB房型大图"), {640, 317}, {145, 145}},
        {QStringLiteral("QB自助开房包厢图片"), {650, 520}, {145, 145}},
        {QStringLiteral("前台物品图片"), {354, 354}, {177, 177}},
    }};
    return types;
}

QSize zoomedSize(QSize picture, double ratePercent)
{
    // At 37.5% a 640×480 picture gives 240×180; at 25% a width of 642 gives 160.5, which goes to
    // 160.
    return {nearest(ratePercent * picture.width() / 100), nearest(ratePercent * picture.height() / 100)};
}

QImage cutOut(const QImage &display, QPoint displayPos, const QRect &box)
{
    if (box.isEmpty())
        return {};
    QImage cut(box.size(), QImage::Format_RGB32);
    cut.fill(Qt::white);
    QPainter p(&cut);
    // With displayPos (1,1) and a box at (20,30), the copy starts at (21,31) of the display
    // picture.
    const QPoint from(std::abs(displayPos.x()) + box.left(), std::abs(displayPos.y()) + box.top());
    p.drawImage(QPoint(0, 0), display, QRect(from, box.size()));
    return cut;
}

QImage previewPicture(const QImage &cut, int cutType, QSize previewSize)
{
    if (cutType != 0 || cut.isNull())
        return cut;
    return cut.scaled(previewSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void CropBox::takeAspectRatio()
{
    // A zero-height box keeps the old ratio; 299×162 gives 184.57, so 185.
    if (rect.height() > 0)
        aspectRatio = nearest(rect.width() * 100.0 / rect.height());
}

QPoint CropBox::handlePos(Handle h) const
{
    // Each handle starts 4 pixels above and left of its point, so the 7-pixel square sits about
    // centred on it.
    const int l = rect.left() - 4;
    const int r = rect.left() + rect.width() - 4;
    const int t = rect.top() - 4;
    const int b = rect.top() + rect.height() - 4;
    const int mx = (l + r) / 2;
    const int my = (t + b) / 2;
    switch (h) {
    case Handle::TopLeft: return {l, t};
    case Handle::Top: return {mx, t};
    case Handle::TopRight: return {r, t};
    case Handle::Right: return {r, my};
    case Handle::BottomRight: return {r, b};
    case Handle::Bottom: return {mx, b};
    case Handle::BottomLeft: return {l, b};
    case Handle::Left: return {l, my};
    }
    return {};
}

void CropBox::beginResize(Handle h)
{
    m_pressed = h;
    m_handle = handlePos(h);
}

void CropBox::resizeBy(int x, int y)
{
    const Handle h = m_pressed;
    const bool right = h == Handle::Right || h == Handle::TopRight || h == Handle::BottomRight;
    const bool left = h == Handle::Left || h == Handle::TopLeft || h == Handle::BottomLeft;
    const bool bottom = h == Handle::Bottom || h == Handle::BottomLeft || h == Handle::BottomRight;
    const bool top = h == Handle::Top || h == Handle::TopLeft || h == Handle::TopRight;
    // A side changes only while the box stays wider or taller than 10 pixels: a 12-wide box
    // dragged 3 in by its right handle would be 9, so nothing changes.
    if (right && rect.width() + x > 10) {
        m_handle.rx() += x;
        rect.setWidth(rect.width() + x);
        widthChanged();
    }
    if (left && rect.width() - x > 10) {
        // The right edge stays where it is.
        m_handle.rx() += x;
        rect.setLeft(rect.left() + x);
        widthChanged();
    }
    if (bottom && rect.height() + y > 10) {
        m_handle.ry() += y;
        rect.setHeight(rect.height() + y);
        heightChanged();
    }
    if (top && rect.height() - y > 10) {
        m_handle.ry() += y;
        rect.setTop(rect.top() + y);
        heightChanged();
    }
}

void CropBox::widthChanged()
{
    // Height is width × 100 / ratio, so width 370 at ratio 185 gives 200; a ratio of 0 or less
    // leaves the height alone.
    if (aspectLock && aspectRatio > 0)
        rect.setHeight(nearest(rect.width() * 100.0 / aspectRatio));
}

void CropBox::heightChanged()
{
    // Width is height × ratio / 100, so 162 at 185 gives 299.7, which goes to 300. Only the width
    // or height changes, so left and top stay put.
    if (aspectLock)
        rect.setWidth(nearest(rect.height() * aspectRatio / 100.0));
}

void CropBox::endResize(QSize panel)
{
    // A box past the left or top edge is put 10 pixels in; one past the right or bottom is cut to
    // end 10 pixels short, measured after the move.
    if (rect.left() < 0)
        rect.moveLeft(10);
    if (rect.top() < 0)
        rect.moveTop(10);
    if (rect.left() + rect.width() > panel.width())
        rect.setWidth(panel.width() - rect.left() - 10);
    if (rect.top() + rect.height() > panel.height())
        rect.setHeight(panel.height() - rect.top() - 10);
}

bool CropBox::keyStep(int key, Qt::KeyboardModifiers modifiers)
{
    // Shift is tested first, so with both held the arrows resize; shrinking stops at 1 pixel.
    if (modifiers & Qt::ShiftModifier) {
        switch (key) {
        case Qt::Key_Left: rect.setWidth(std::max(1, rect.width() - 1)); break;
        case Qt::Key_Right: rect.setWidth(rect.width() + 1); break;
        case Qt::Key_Up: rect.setHeight(std::max(1, rect.height() - 1)); break;
        case Qt::Key_Down: rect.setHeight(rect.height() + 1); break;
        default: break;
        }
        return true;
    }
    if (modifiers & Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_Left: rect.translate(-1, 0); break;
        case Qt::Key_Right: rect.translate(1, 0); break;
        case Qt::Key_Up: rect.translate(0, -1); break;
        case Qt::Key_Down: rect.translate(0, 1); break;
        default: break;
        }
        return true;
    }
    return false;
}

} // namespace dc::picture
