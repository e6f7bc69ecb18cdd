#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>

namespace dc::picture {

// x taken to the nearest integer, halves going to the even neighbour.
int nearest(double x);

// A cut type: the crop box's size and the preview's size it gives.
struct CutType {
    QString caption;
    QSize box;
    QSize preview;
};
inline constexpr int kCutTypeCount = 13;
const std::array<CutType, kCutTypeCount> &cutTypes();
// The cut type member photos are taken with.
inline constexpr int kMemberPhotoCutType = 3;
// The cut type that puts the box at the top left corner.
inline constexpr int kCornerCutType = 12;

// The picture's size at `ratePercent`.
QSize zoomedSize(QSize picture, double ratePercent);

// The box's rectangle of the display picture, which stands at `displayPos`
// of the work area; the cut-out is taken from |display left| + left,
// |display top| + top of the picture.
QImage cutOut(const QImage &display, QPoint displayPos, const QRect &box);

// What the preview shows of a cut-out: cut type 0 draws it stretched to the
// preview's size, every other type shows the cut-out itself.
QImage previewPicture(const QImage &cut, int cutType, QSize previewSize);

// The eight handles around the box.
enum class Handle { TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left };
inline constexpr int kHandleSize = 7;

// The crop box in work-area coordinates, its handles, and what the mouse
// and the keys do to it.
class CropBox {
public:
    QRect rect;
    bool aspectLock = true;
    int aspectRatio = 100;   // nearest(width × 100 / height) when the lock was taken

    void takeAspectRatio();

    // Where a handle stands while the handles are placed around the box.
    QPoint handlePos(Handle h) const;
    QRect handleRect(Handle h) const { return {handlePos(h), QSize(kHandleSize, kHandleSize)}; }

    // Dragging a handle: `x`, `y` are the mouse's position within the
    // pressed handle; a side stops changing once the box would be narrower
    // or shorter than 11 pixels.
    void beginResize(Handle h);
    void resizeBy(int x, int y);
    QPoint pressedHandlePos() const { return m_handle; }
    // Releasing the handle brings the box back inside a work area of `panel`.
    void endResize(QSize panel);

    // Dragging the box: positions within the box.
    void beginMove(QPoint inBox) { m_moveStart = inBox; }
    void moveBy(QPoint inBox) { rect.translate(inBox - m_moveStart); }

    // Shift with an arrow resizes by a pixel, Ctrl with an arrow moves; true
    // when the key is consumed (any key with Shift or Ctrl held).
    bool keyStep(int key, Qt::KeyboardModifiers modifiers);

private:
    void widthChanged();
    void heightChanged();

    Handle m_pressed = Handle::BottomRight;
    QPoint m_handle;
    QPoint m_moveStart;
};

} // namespace dc::picture
