/*
 * A framed panel with a two-tone caption band across its top and a caption label placed at a fixed
 * spot over it. Each label setter stores the value and applies it to the label's font, palette or
 * position, doing nothing when the value is unchanged. paintEvent draws the frame itself, and the
 * contents margins keep child layouts clear of the band and the sides, widened by the client-area
 * offset.
 */
#include "core/controls/GroupBoxOther.h"

#include <QLabel>
#include <QPainter>

namespace dc {

namespace {

// With offset 0 the contents margins come out as 10 left, 30 top, 10 right and 10 bottom.
constexpr int kSide = 10;        // width of the left and right pieces, height of the bottom ones
constexpr int kBand = 30;        // height of the top pieces
const QColor kCaptionColor(0x15, 0x41, 0x8B);
const QColor kOutline(0x9A, 0xC3, 0xEF);
const QColor kBody(0xEC, 0xF5, 0xFF);
const QColor kBandUpper(0xCE, 0xE6, 0xFF);
const QColor kBandLower(0xC5, 0xDF, 0xFA);
const QColor kBandLine(0xA0, 0xC3, 0xF1);

} // namespace

TGroupBoxOther::TGroupBoxOther(QWidget *parent)
    : QFrame(parent)
    , m_caption(new QLabel(this))
{
    resize(400, 200);
    setMinimumSize(150, 40);
    setFont(QFont(QStringLiteral("宋体"), 10));
    QFont captionFont(m_labelFontName, m_labelFontSize, QFont::Bold);
    m_caption->setFont(captionFont);
    QPalette pal = m_caption->palette();
    pal.setColor(QPalette::WindowText, kCaptionColor);
    m_caption->setPalette(pal);
    m_caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The label keeps this 200 by 25 size; the left and top setters only move it.
    m_caption->setGeometry(5, m_labelTop, 200, 25);
    updateMargins();
}

void TGroupBoxOther::setLabelCaption(const QString &caption)
{
    if (caption == m_labelCaption)
        return;
    m_labelCaption = caption;
    m_caption->setText(caption);
}

void TGroupBoxOther::setLabelFontName(const QString &name)
{
    if (name == m_labelFontName)
        return;
    m_labelFontName = name;
    QFont f = m_caption->font();
    f.setFamily(name);
    m_caption->setFont(f);
}

void TGroupBoxOther::setLabelFontSize(int size)
{
    if (size == m_labelFontSize)
        return;
    m_labelFontSize = size;
    QFont f = m_caption->font();
    f.setPointSize(size);
    m_caption->setFont(f);
}

void TGroupBoxOther::setLabelFontColor(const QColor &color)
{
    if (color == m_labelFontColor)
        return;
    m_labelFontColor = color;
    QPalette pal = m_caption->palette();
    pal.setColor(QPalette::WindowText, color);
    m_caption->setPalette(pal);
}

void TGroupBoxOther::setLabelFontBold(bool bold)
{
    if (bold == m_labelFontBold)
        return;
    m_labelFontBold = bold;
    QFont f = m_caption->font();
    f.setBold(bold);
    m_caption->setFont(f);
}

void TGroupBoxOther::setLabelLeft(int left)
{
    if (left == m_labelLeft)
        return;
    m_labelLeft = left;
    // Only x changes; the label keeps its current y.
    m_caption->move(left, m_caption->y());
}

void TGroupBoxOther::setLabelTop(int top)
{
    if (top == m_labelTop)
        return;
    m_labelTop = top;
    m_caption->move(m_caption->x(), top);
}

void TGroupBoxOther::setClientAreaOffset(int offset)
{
    // There is no equality check, so the margins are always applied again: offset 5 gives 15, 35,
    // 15, 15.
    m_clientAreaOffset = offset;
    updateMargins();
}

void TGroupBoxOther::updateMargins()
{
    const int o = m_clientAreaOffset;
    setContentsMargins(kSide + o, kBand + o, kSide + o, kSide + o);
}

// Nine-piece geometry with corners kSide wide and the top row kBand high: at 400 by 200, TopCenter
// is 10,0,380,30 and LeftCenter 0,30,10,160. RightBottom leaves the switch and takes the final
// return.
QRect TGroupBoxOther::pieceRect(Piece piece) const
{
    const int w = width();
    const int h = height();
    switch (piece) {
    case LeftTop:
        return {0, 0, kSide, kBand};
    case TopCenter:
        return {kSide, 0, w - 2 * kSide, kBand};
    case RightTop:
        return {w - kSide, 0, kSide, kBand};
    case LeftCenter:
        return {0, kBand, kSide, h - kBand - kSide};
    case RightCenter:
        return {w - kSide, kBand, kSide, h - kBand - kSide};
    case LeftBottom:
        return {0, h - kSide, kSide, kSide};
    case BottomCenter:
        return {kSide, h - kSide, w - 2 * kSide, kSide};
    case RightBottom:
        break;
    }
    return {w - kSide, h - kSide, kSide, kSide};
}

void TGroupBoxOther::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // The band and the outline span the full size, so the whole frame is repainted.
    update();
}

void TGroupBoxOther::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect all = rect();
    p.fillRect(all, kBody);
    // The band splits into halves, 0 to 15 and 15 to 30 for kBand 30; kBand - kBand / 2 also
    // covers an odd height.
    p.fillRect(QRect(0, 0, width(), kBand / 2), kBandUpper);
    p.fillRect(QRect(0, kBand / 2, width(), kBand - kBand / 2), kBandLower);
    p.setPen(kBandLine);
    // The line sits at y 28, one pixel in from each side.
    p.drawLine(1, kBand - 2, width() - 2, kBand - 2);
    p.setPen(Qt::white);
    // A one-pixel pen draws one pixel past the rectangle's width, hence the -1 and -2 adjustments:
    // a white inner line one pixel inside the outline.
    p.drawRect(all.adjusted(1, 1, -2, -2));
    p.setPen(kOutline);
    p.drawRect(all.adjusted(0, 0, -1, -1));
}

} // namespace dc
