/*
 * Paints a list of placed lines onto a card-shaped image. The first line's direction picks the
 * frame size, a text rotation and a final turn of the whole image. Machine units are doubled into
 * pixels, and each line is drawn at its own position before a grey border is added.
 */
#include "members/printers/CardFaceRenderer.h"

#include <QFont>
#include <QPainter>
#include <QTransform>

namespace dc::printers {

namespace {

constexpr int kScale = 2;

struct Frame {
    QSize size;
    int textRotation = 0;
    int turn = 0;
};

// Directions 0 and 2 give a 320x480 frame; 1 and kAbsLineDirection give 480x320. 2700 rotates the
// text by 90 and turns the face by -90, and any other value gets 305x460 with neither.
Frame frameFor(int direction)
{
    switch (direction) {
    case 0:
    case 2: return {{320, 480}, 0, 0};
    case 2700: return {{305, 460}, 90, -90};
    case 1:
    case kAbsLineDirection: return {{480, 320}, 0, 0};
    default: return {{305, 460}, 0, 0}; // Natec angle 0
    }
}

} // namespace

QImage renderCardFace(const QList<PlacedLine> &lines)
{
    // An empty list uses direction 1 and yields a blank 480x320 frame, drawn at 960x640 pixels.
    const Frame frame = frameFor(lines.isEmpty() ? 1 : lines.first().direction);
    QImage face(frame.size * kScale, QImage::Format_RGB32);
    face.fill(QColor(250, 250, 246));
    QPainter p(&face);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(QColor(20, 20, 60));
    QFont font(QStringLiteral("Noto Sans Mono CJK SC"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(16 * kScale);
    p.setFont(font);
    for (const PlacedLine &l : lines) {
        p.save();
        p.translate(l.x * kScale, l.y * kScale);
        p.rotate(frame.textRotation);
        // The baseline sits one font height below the point, so a line's y marks its top edge.
        p.drawText(QPointF(0, 16 * kScale), l.text);
        p.restore();
    }
    p.setPen(QColor(160, 160, 160));
    p.drawRect(face.rect().adjusted(0, 0, -1, -1));
    p.end();
    return frame.turn ? face.transformed(QTransform().rotate(frame.turn)) : face;
}

} // namespace dc::printers
