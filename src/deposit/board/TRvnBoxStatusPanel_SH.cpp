/*
 * Draws one fixed-size status tile and reports mouse clicks on it. The setters store state and
 * call update(), and paintEvent draws from that state. setStatus turns a state number into a
 * picture index and a name colour. paintEvent fills the background, draws the corner brackets when
 * selected, covers the inner area with the chosen picture or the inner colour, and then writes the
 * name. The mouse handlers emit signals that carry the tile itself, so one board slot can serve
 * every tile.
 */
#include "deposit/board/TRvnBoxStatusPanel_SH.h"

#include <QMouseEvent>
#include <QPainter>

namespace dc::deposit {

TRvnBoxStatusPanel_SH::TRvnBoxStatusPanel_SH(QWidget *parent)
    : QWidget(parent)
{
    // The size never changes, so the bracket and inner-area arithmetic in paintEvent can use
    // kWidth and kHeight directly.
    setFixedSize(kWidth, kHeight);
    // paintEvent fills the whole rect first, so Qt does not need to erase the background before
    // each paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QFont f(QStringLiteral("SimSun"));
    // The fallback families let the name still render on systems without SimSun.
    f.setFamilies({QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
    f.setPointSize(14);
    f.setBold(true);
    setFont(f);
}

void TRvnBoxStatusPanel_SH::setShowLine(bool show)
{
    m_showLine = show;
    update();
}

void TRvnBoxStatusPanel_SH::setBoxName(const QString &name)
{
    m_boxName = name;
    // The name also becomes the accessible name, so screen readers and UI tests can find a tile by
    // its text.
    setAccessibleName(name);
    update();
}

void TRvnBoxStatusPanel_SH::setBackImages(const QList<QPixmap> &images)
{
    m_images = images;
    update();
}

void TRvnBoxStatusPanel_SH::setBackColor(const QColor &c)
{
    // The frame takes the colour at once, the picture area at the next Status.
    m_backColor = c;
    update();
}

void TRvnBoxStatusPanel_SH::setSelectColor(const QColor &c)
{
    m_selectColor = c;
    update();
}

void TRvnBoxStatusPanel_SH::setStatus(int status)
{
    m_status = status;
    // Each status change resets the inner fill to the current back colour, so a back colour set
    // earlier takes effect here.
    m_innerColor = m_backColor;
    const int indexes[] = {ImageIndexFree, ImageIndexDirt, ImageIndexOverDate, ImageIndexEndDate};
    const QColor colors[] = {FontColorFree, FontColorDirt, FontColorOverDate, FontColorEndDate};
    // Status 0 shows no picture and draws the name in the same colour as the fill, so the name
    // does not stand out.
    if (status == 0) {
        m_shownImage = -1;
        m_nameColor = m_backColor;
    } else if (status >= 1 && status <= 4) {
        const int index = indexes[status - 1];
        // A picture index of -1 (the default) or one past the list end falls back to the fill. For
        // example, status 3 with ImageIndexOverDate 5 and only 3 images gives -1.
        m_shownImage = index >= 0 && index < m_images.size() ? index : -1;
        m_nameColor = colors[status - 1];
    }
    update();
}

void TRvnBoxStatusPanel_SH::ResetStatus()
{
    // The status, the picture index and the name colour stay as they are, so the next paint shows
    // the picture without a name.
    m_boxName.clear();
    m_topLabel.clear();
    m_innerColor = m_backColor;
    update();
}

void TRvnBoxStatusPanel_SH::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_backColor);
    if (m_showLine) {
        // Four brackets; the picture area covers all but the frame of them.
        QPen pen(m_selectColor, 4);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // With 136 x 90 this gives brackets of 48 x 25 at x 0 and 88 and at y 0 and 65. Each is
        // inset by 2 and drawn with a 4-pixel pen, so its outer edge lies on the tile edge.
        const int w = kWidth / 2 - 20, h = kHeight / 2 - 20;
        const int right = kWidth - w, bottom = kHeight - h;
        for (const QPoint &at : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)})
            p.drawRect(QRect(at, QSize(w, h)).adjusted(2, 2, -2, -2));
    }
    const QRect inner(kMargin, kMargin, kWidth - 2 * kMargin, kHeight - 2 * kMargin);
    // The picture is scaled into the 128 x 82 inner rect and hides the bracket parts inside it.
    if (m_shownImage >= 0)
        p.drawPixmap(inner, m_images.at(m_shownImage));
    else
        p.fillRect(inner, m_innerColor);
    if (!m_boxName.isEmpty()) {
        p.setPen(m_nameColor);
        p.setFont(font());
        p.drawText(inner, Qt::AlignCenter, m_boxName);
    }
}

void TRvnBoxStatusPanel_SH::mousePressEvent(QMouseEvent *event)
{
    // Only a left press arms the click; any other button still emits OnMouseDown below, for
    // example for the tile menu.
    m_pressed = event->button() == Qt::LeftButton;
    Q_EMIT OnMouseDown(this, event->button());
}

void TRvnBoxStatusPanel_SH::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs a left press and a left release inside the tile, so dragging off the tile
    // before releasing cancels it.
    if (m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT OnClick(this);
    m_pressed = false;
}

void TRvnBoxStatusPanel_SH::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT OnDblClick(this);
}

} // namespace dc::deposit
