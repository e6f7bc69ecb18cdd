/*
 * Paints one room tile: a frame in the back colour, selection brackets in its corners when
 * selected, and an inner panel with a state picture, mark pictures and text labels. The
 * constructor lays positions out for the base size and also keeps each one as a fraction of the
 * panel, so DoAdapt can recompute them for any size, while DoScale multiplies the present
 * rectangles and fonts by one ratio. setStatus picks the picture and label colours from the state
 * number through the public ImageIndex and FontColor fields, so those fields must be set before it
 * is called. Label colours are adjusted at paint time against what lies behind them, and presses,
 * releases and double clicks are reported as signals.
 */
#include "rooms/board/TRvnRoomStatusPanel_sh.h"

#include "rooms/board/TextContrast.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace dc::rooms {

namespace {

constexpr int kFrame = 4;

// Rounds halves to the even neighbour (the default rounding mode).
int roundEven(double v)
{
    // In the default mode 10.5 gives 10 and 11.5 gives 12.
    return static_cast<int>(std::nearbyint(v));
}

QFont tileFont(const QString &family, int pt, bool bold)
{
    QFont f(family);
    if (family == QLatin1String("SimSun"))
        f.setFamilies({family, QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
    f.setPointSize(pt);
    f.setBold(bold);
    return f;
}

int lineHeight(const QFont &f)
{
    return QFontMetrics(f).height();
}

} // namespace

QStringList TRvnRoomStatusPanel_sh::markPictureNames(Mark m)
{
    // Entry 0 of each list is an empty name, meaning no picture; a mark value selects an entry by
    // position, so CallMark 3 is "TimeOutRoomCall".
    switch (m) {
    case WineMark: return {QString(), QStringLiteral("WineCheckout")};
    case MemberMark: return {QString(), QStringLiteral("Member"), QStringLiteral("Birthday")};
    case CallMark:
        return {QString(), QStringLiteral("Call"), QStringLiteral("Sell"), QStringLiteral("TimeOutRoomCall"),
                QStringLiteral("Present"), QStringLiteral("ResponseTimeOut")};
    case AwokeMark: return {QString(), QStringLiteral("Awoke"), QStringLiteral("HandAwoke")};
    case CheckOutModeMark: return {QString(), QStringLiteral("Lowness")};
    case BuyOutMark: return {QString(), QStringLiteral("BuyOut"), QStringLiteral("QBRoom")};
    case LockMark: return {QString(), QStringLiteral("PrintLock")};
    case FlagMark: return {QString(), QStringLiteral("RoomFlag")};
    case MarkCount: break;
    }
    return {};
}

TRvnRoomStatusPanel_sh::TRvnRoomStatusPanel_sh(QWidget *parent)
    : QWidget(parent)
{
    // paintEvent fills the whole rectangle first, so Qt need not clear the background beforehand.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(kBaseWidth, kBaseHeight);
    // The inner panel is the tile less a 4-pixel frame on each side; label and mark rectangles are
    // relative to it.
    m_inner = QRect(kFrame, kFrame, kBaseWidth - 2 * kFrame, kBaseHeight - 2 * kFrame);
    const QString song = QStringLiteral("SimSun");
    const QString arial = QStringLiteral("Arial");
    const int innerW = m_inner.width();
    // A top of -1 centres the large label vertically. The name labels take RoomNameTop as it is
    // now, and setStatus later moves the name label to whatever RoomNameTop holds then.
    placeLabel(LargeLabel, 0, -1, innerW, song, 45, true, Qt::AlignCenter, Qt::white, false);
    placeLabel(IdLabel, 0, RoomNameTop, innerW, song, 11, false, Qt::AlignCenter, Qt::black, false);
    placeLabel(RoomIDLabel, 0, RoomNameTop, innerW, song, 14, true, Qt::AlignCenter, Qt::white, true);
    placeLabel(SecRowLeft, 4, 27, 117, song, 9, false, Qt::AlignLeft | Qt::AlignVCenter, Qt::black, true);
    placeLabel(SecRowRight, 4, 27, 117, song, 9, false, Qt::AlignRight | Qt::AlignVCenter, Qt::black, true);
    placeLabel(ThirdRowLeft, 4, 42, 117, arial, 9, false, Qt::AlignLeft | Qt::AlignVCenter, Qt::black, true);
    placeLabel(ThirdRowMid, 4, 42, 117, arial, 9, false, Qt::AlignCenter, Qt::black, true);
    placeLabel(ThirdRowRight, 4, 42, 117, arial, 9, false, Qt::AlignRight | Qt::AlignVCenter, Qt::black, true);
    placeLabel(FourRowLeft, 4, 55, 117, arial, 9, false, Qt::AlignLeft | Qt::AlignVCenter, Qt::black, true);
    // A width of -1 makes the grade label a square of its line height.
    placeLabel(MemberGradeLabel, 107, RoomNameTop, -1, song, 9, true, Qt::AlignCenter, Qt::black, true);

    // The corner brackets: half the tile less 20 each way.
    m_cornerSize = QSize(kBaseWidth / 2 - 20, kBaseHeight / 2 - 20);
    // This fraction is of the whole tile, not of the inner panel, because DoAdapt recomputes the
    // corners from width() and height().
    m_cornerFraction = QSizeF(double(m_cornerSize.width()) / kBaseWidth, double(m_cornerSize.height()) / kBaseHeight);

    // One rectangle per mark, indexed by the Mark value.
    const QRect marks[MarkCount] = {QRect(104, 55, 20, 24), QRect(84, 0, 20, 24), QRect(4, 0, 33, 26),
                                    QRect(24, 55, 20, 24),  QRect(44, 55, 20, 24), QRect(64, 55, 20, 24),
                                    QRect(84, 55, 20, 24),  QRect(4, 55, 20, 24)};
    for (int m = 0; m < MarkCount; ++m) {
        m_markRects[m] = marks[m];
        // Mark fractions are of the inner panel, like the label fractions.
        m_markFractions[m] = QRectF(double(marks[m].x()) / m_inner.width(), double(marks[m].y()) / m_inner.height(),
                                    double(marks[m].width()) / m_inner.width(), double(marks[m].height()) / m_inner.height());
    }
}

void TRvnRoomStatusPanel_sh::placeLabel(Label l, int left, int top, int width, const QString &family, int pt, bool bold,
                                        Qt::Alignment align, QColor color, bool visible)
{
    // A label's height is always its font's line height; only left, top and width are given.
    LabelItem &item = m_labels[l];
    item.font = tileFont(family, pt, bold);
    item.registeredPt = pt;
    item.align = align;
    item.color = color;
    item.visible = visible;
    const int h = lineHeight(item.font);
    if (top < 0) // the large label sits in the middle
        top = (m_inner.height() - h) / 2;
    if (width < 0) // the grade label is square
        width = h;
    item.rect = QRect(left, top, width, h);
    const double iw = m_inner.width(), ih = m_inner.height();
    // DoAdapt rebuilds the layout from this fraction; DoScale leaves it unchanged.
    item.fraction = QRectF(left / iw, top / ih, width / iw, h / ih);
}

void TRvnRoomStatusPanel_sh::setText(Label l, const QString &text)
{
    m_text[l] = text;
    update();
}

void TRvnRoomStatusPanel_sh::setRoomID(const QString &id)
{
    // The id fills both the small name label and the large label that setCallRoomModal switches
    // to, and it also serves as the accessible name.
    m_text[RoomIDLabel] = id;
    m_text[LargeLabel] = id;
    setAccessibleName(id);
    update();
}

void TRvnRoomStatusPanel_sh::setStatus(int status)
{
    m_status = status;
    // Every status change first undoes what the last one set: the inner colour, the name's
    // position and the fourth row.
    m_innerColor = m_backColor;
    m_labels[RoomIDLabel].rect.moveTop(RoomNameTop);
    m_labels[FourRowLeft].visible = false;
    // With 0 the name stays white; with 1 it takes the state colour below; any other value keeps
    // its present colour.
    if (RoomNameFontColor == 0)
        m_labels[RoomIDLabel].color = Qt::white;
    const Label values[] = {IdLabel, SecRowLeft, SecRowRight, ThirdRowLeft, ThirdRowMid, ThirdRowRight, FourRowLeft,
                            MemberGradeLabel};
    // Status 0 is an empty slot: no picture, all text white, and every mark cleared.
    if (status == 0) {
        m_shownImage = -1;
        m_labels[RoomIDLabel].color = Qt::white;
        for (Label l : values)
            m_labels[l].color = Qt::white;
        for (int m = 0; m < MarkCount; ++m)
            setMark(Mark(m), 0);
        update();
        return;
    }
    int index = -1;
    QColor color;
    switch (status) {
    case 1: index = ImageIndexIdel; color = FontColorIdel; break;
    // Several states share a picture and colour: 2 with 7, and 4 with 14.
    case 2: case 7: index = ImageIndexCashed; color = FontColorCashed; break;
    // Reserved is the only state that shows the fourth row.
    case 3: index = ImageIndexReserved; color = FontColorReserved; m_labels[FourRowLeft].visible = true; break;
    case 4: case 14: index = ImageIndexLocked; color = FontColorLocked; break;
    case 5: index = ImageIndexOccupying; color = FontColorOccupying; break;
    case 10: index = ImageIndexGuest; color = FontColorGuest; break;
    case 12: index = ImageIndexTrouble; color = FontColorTrouble; break;
    case 13: index = ImageIndexCall; color = FontColorCall; break;
    case 15: index = ImageIndexCallCheckOut; color = FontColorCallCheckOut; break;
    case 16: index = ImageIndexSellHour; color = FontColorSellHour; break;
    case 17: index = ImageIndexClean; color = FontColorClean; break;
    case 18: index = ImageIndexCallServer; color = FontColorCallServer; break;
    case 19: index = ImageIndexCallDJ; color = FontColorCallDJ; break;
    case 20: index = ImageIndexCallGuard; color = FontColorCallGuard; break;
    case 21: index = ImageIndexCallPA; color = FontColorCallPA; break;
    case 22: index = ImageIndexTest; color = FontColorTest; break;
    // The resets above have already been applied; only the picture and the label colours stay as
    // they were.
    default: // an unknown state keeps the previous look
        update();
        return;
    }
    // An index the picture list does not have shows no picture.
    m_shownImage = index >= 0 && index < m_images.size() ? index : -1;
    if (RoomNameFontColor == 1)
        m_labels[RoomIDLabel].color = color;
    // IdLabel is not recoloured here, unlike under status 0.
    for (Label l : {SecRowLeft, SecRowRight, ThirdRowLeft, ThirdRowMid, ThirdRowRight, FourRowLeft, MemberGradeLabel})
        m_labels[l].color = color;
    update();
}

void TRvnRoomStatusPanel_sh::setMark(Mark m, int value)
{
    const QStringList names = markPictureNames(m);
    // A value outside the mark's list falls back to 0, which means no picture.
    if (value < 0 || value >= names.size())
        value = 0;
    // An unchanged value skips reloading the picture.
    if (m_marks[m] == value)
        return;
    m_marks[m] = value;
    const QString name = names.at(value).trimmed();
    // CallMark 1 loads ":/png/CALL"; a resource that is not there gives a null pixmap, and
    // paintEvent skips null pixmaps.
    m_markPictures[m] = name.isEmpty() ? QPixmap() : QPixmap(QStringLiteral(":/png/") + name.toUpper());
    update();
}

void TRvnRoomStatusPanel_sh::setCallRoomModal(bool on)
{
    if (m_callRoomModal == on)
        return;
    m_callRoomModal = on;
    // The modal mode shows the large centred id in place of the small name.
    m_labels[LargeLabel].visible = on;
    m_labels[RoomIDLabel].visible = !on;
    update();
}

void TRvnRoomStatusPanel_sh::setLineWidth(int width)
{
    // Only the threshold counts: a width of 2 or more means selected, which draws the brackets.
    // The width itself is not kept.
    m_selected = width >= 2;
    update();
}

void TRvnRoomStatusPanel_sh::setBackImages(const QList<QPixmap> &images)
{
    m_images = images;
    // A shown index that the new list lacks is dropped, so backdrop never reads past the list.
    if (m_shownImage >= m_images.size())
        m_shownImage = -1;
    update();
}

void TRvnRoomStatusPanel_sh::setBackColor(const QColor &c)
{
    // The frame takes the colour at once, the inner panel at the next Status.
    m_backColor = c;
    update();
}

void TRvnRoomStatusPanel_sh::setSelectColor(const QColor &c)
{
    m_selectColor = c;
    update();
}

void TRvnRoomStatusPanel_sh::resizeOuter(int w, int h)
{
    // The tile never shrinks below the frame plus one pixel: 2 × 4 + 1 = 9.
    setFixedSize(qMax(w, 2 * kFrame + 1), qMax(h, 2 * kFrame + 1));
}

void TRvnRoomStatusPanel_sh::setWidthEx(int w)
{
    resizeOuter(w, height());
    // m_widthEx keeps the width asked for, which can be below the size actually set.
    m_widthEx = w;
    if (m_autoAdapt)
        DoAdapt();
}

void TRvnRoomStatusPanel_sh::setHeightEx(int h)
{
    resizeOuter(width(), h);
    m_heightEx = h;
    if (m_autoAdapt)
        DoAdapt();
}

void TRvnRoomStatusPanel_sh::setAutoAdapt(bool on)
{
    m_autoAdapt = on;
    // Turning adapting off also turns font adaptation off; turning it on leaves font adaptation as
    // it was.
    if (!on)
        AutoAdaptFontSize = false;
}

void TRvnRoomStatusPanel_sh::DoAdapt()
{
    // The factor is the square root of the area ratio, so doubling both width and height gives 2,
    // and a 12-point label becomes 24 points.
    const double factor = std::sqrt(double(height()) * width() / kBaseArea);
    m_inner = QRect(kFrame, kFrame, width() - 2 * kFrame, height() - 2 * kFrame);
    const double iw = m_inner.width(), ih = m_inner.height();
    for (int l = 0; l < LabelCount; ++l) {
        LabelItem &item = m_labels[l];
        if (AutoAdaptFontSize)
            item.font.setPointSize(qMax(1, roundEven(item.registeredPt * factor)));
        else if (l == RoomIDLabel)
            item.font.setPointSize(11);
        // The height comes from the font rather than from the fraction, so each label stays one
        // line of its font.
        item.rect = QRect(roundEven(iw * item.fraction.x()), roundEven(ih * item.fraction.y()),
                          roundEven(iw * item.fraction.width()), lineHeight(item.font));
    }
    m_cornerSize = QSize(roundEven(width() * m_cornerFraction.width()), roundEven(height() * m_cornerFraction.height()));
    for (int m = 0; m < MarkCount; ++m) {
        const QRectF &f = m_markFractions[m];
        m_markRects[m] = QRect(roundEven(iw * f.x()), roundEven(ih * f.y()), roundEven(iw * f.width()),
                               roundEven(ih * f.height()));
    }
    update();
}

void TRvnRoomStatusPanel_sh::DoScale()
{
    // The ratio is cut to two decimals: twice the base area gives a square root of 1.414…, which
    // becomes 1.41.
    const double ratio = std::trunc(std::sqrt(double(m_area) / kBaseArea) * 100) / 100;
    // An area below one ten-thousandth of the base truncates to 0 and leaves the tile as it is.
    if (ratio <= 0)
        return;
    auto scaled = [ratio](const QRect &r) {
        return QRect(roundEven(r.x() * ratio), roundEven(r.y() * ratio), roundEven(r.width() * ratio),
                     roundEven(r.height() * ratio));
    };
    // Scaling multiplies the present geometry, so repeated calls compound; the fractions stay
    // untouched, so a later DoAdapt returns to the proportional layout.
    resizeOuter(roundEven(width() * ratio), roundEven(height() * ratio));
    m_inner = QRect(kFrame, kFrame, width() - 2 * kFrame, height() - 2 * kFrame);
    for (LabelItem &item : m_labels) {
        item.rect = scaled(item.rect);
        item.font.setPointSize(qMax(1, roundEven(item.font.pointSize() * ratio)));
    }
    for (QRect &r : m_markRects)
        r = scaled(r);
    m_cornerSize = QSize(roundEven(m_cornerSize.width() * ratio), roundEven(m_cornerSize.height() * ratio));
    update();
}

void TRvnRoomStatusPanel_sh::ResetStatus()
{
    // The grade label's text, the picture, the marks and the colours are kept.
    for (Label l : {LargeLabel, RoomIDLabel, IdLabel, SecRowLeft, SecRowRight, ThirdRowLeft, ThirdRowMid, ThirdRowRight,
                    FourRowLeft})
        m_text[l].clear();
    m_innerColor = m_backColor;
    update();
}

QRect TRvnRoomStatusPanel_sh::cornerRect(int corner) const
{
    // Corners are 1 top-left, 2 top-right, 3 bottom-left and 4 bottom-right.
    const int x = (corner == 2 || corner == 4) ? width() - m_cornerSize.width() : 0;
    const int y = corner >= 3 ? height() - m_cornerSize.height() : 0;
    return QRect(QPoint(x, y), m_cornerSize);
}

QImage TRvnRoomStatusPanel_sh::backdrop() const
{
    // The state picture is stretched over the whole inner panel.
    QImage image(m_inner.size(), QImage::Format_RGB32);
    image.fill(m_innerColor);
    if (m_shownImage >= 0) {
        QPainter p(&image);
        p.drawPixmap(image.rect(), m_images.at(m_shownImage));
    }
    return image;
}

QRect TRvnRoomStatusPanel_sh::shownNameRect() const
{
    const LabelItem &item = m_labels[RoomIDLabel];
    int left = item.rect.left();
    int right = item.rect.right();
    constexpr int kGap = 2;
    // The name's space is narrowed only where a shown call or member mark actually overlaps it,
    // leaving a 2-pixel gap.
    if (!m_markPictures[CallMark].isNull() && m_markRects[CallMark].intersects(item.rect))
        left = std::max(left, m_markRects[CallMark].right() + 1 + kGap);
    if (!m_markPictures[MemberMark].isNull() && m_markRects[MemberMark].intersects(item.rect))
        right = std::min(right, m_markRects[MemberMark].left() - 1 - kGap);
    const int room = std::max(0, right - left + 1);
    const int width = std::min(QFontMetrics(item.font).horizontalAdvance(m_text[RoomIDLabel]), room);
    // The text is centred on the label, then kept inside the free space. A label spanning 0 to 99
    // with 40-pixel text and a call mark ending at 29 gives left 32, room 68, and x = clamp(29,
    // 32, 60) = 32.
    const int x = std::clamp(item.rect.center().x() - width / 2, left, left + room - width);
    return QRect(x, item.rect.top(), width, item.rect.height());
}

QRect TRvnRoomStatusPanel_sh::textRect(Label l) const
{
    return l == RoomIDLabel ? shownNameRect() : m_labels[l].rect;
}

QColor TRvnRoomStatusPanel_sh::readableColor(Label l, const QImage &background) const
{
    // Only the part of the backdrop behind the text is sampled; text lying wholly outside it keeps
    // its set colour.
    const QRect behind = textRect(l) & background.rect();
    if (behind.isEmpty())
        return m_labels[l].color;
    return ReadableTextColor(m_labels[l].color, BackdropOf(background.copy(behind)));
}

QColor TRvnRoomStatusPanel_sh::shownLabelColor(Label l) const
{
    // The backdrop is rebuilt on each call; paintEvent builds it once and passes it to every
    // label.
    return readableColor(l, backdrop());
}

void TRvnRoomStatusPanel_sh::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_backColor);
    if (m_selected) {
        // Only the part of each bracket in the frame shows: the inner panel
        // covers the rest.
        p.setPen(QPen(m_selectColor, 4));
        p.setBrush(m_selectColor);
        for (int corner = 1; corner <= 4; ++corner)
            p.drawRect(cornerRect(corner).adjusted(2, 2, -2, -2));
    }
    const QImage background = backdrop();
    p.drawImage(m_inner.topLeft(), background);
    // From here on, marks and labels are drawn in inner-panel coordinates, the same ones their
    // rectangles use.
    p.translate(m_inner.topLeft());
    for (int m = 0; m < MarkCount; ++m)
        if (!m_markPictures[m].isNull())
            p.drawPixmap(m_markRects[m], m_markPictures[m]);
    for (int l = 0; l < LabelCount; ++l) {
        const LabelItem &item = m_labels[l];
        // Hidden labels and labels with no text are skipped.
        if (!item.visible || m_text[l].isEmpty())
            continue;
        const QRect where = textRect(Label(l));
        p.setFont(item.font);
        p.setPen(readableColor(Label(l), background));
        // Texts come from outside: shown plainly, elided to the label.
        const QString shown = QFontMetrics(item.font).elidedText(m_text[l], Qt::ElideRight, where.width());
        p.drawText(where, int(item.align) | Qt::TextSingleLine, shown);
    }
}

void TRvnRoomStatusPanel_sh::mousePressEvent(QMouseEvent *event)
{
    // Any button is reported on press, but only a left press can later complete a click.
    m_pressed = event->button() == Qt::LeftButton;
    Q_EMIT OnMouseDown(this, event->button());
}

void TRvnRoomStatusPanel_sh::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs a left press and a left release inside the tile, so dragging off the tile
    // cancels it.
    if (m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT OnClick(this);
    m_pressed = false;
}

void TRvnRoomStatusPanel_sh::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT OnDblClick(this);
}

} // namespace dc::rooms
