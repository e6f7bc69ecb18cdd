/*
 * Paints a 78 x 66 tool-button picture: a shaded disc in the given hue with the key name in white,
 * and the caption underneath. When disabled, it is drawn in grey. The size matches the icon size
 * that createToolBar sets on its buttons.
 */
#include "deposit/board/ToolButtonArtwork.h"

#include <QLinearGradient>
#include <QPainter>

namespace dc::deposit {

QPixmap ToolButtonPicture(const QString &key, const QString &caption, int hue, bool enabled)
{
    QPixmap pm(78, 66);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Saturation 170 and value 205 keep every hue at the same brightness; for example, hue 210
    // gives a mid blue.
    const QColor base = enabled ? QColor::fromHsv(hue, 170, 205) : QColor(170, 170, 170);
    // The focal point sits up and to the left of the centre, which gives the disc a highlight.
    QRadialGradient disc(QPointF(39, 20), 20, QPointF(33, 13));
    disc.setColorAt(0, base.lighter(150));
    disc.setColorAt(1, base.darker(115));
    p.setPen(QPen(base.darker(150), 1.2));
    p.setBrush(disc);
    // The radius of 17 at (39, 21) covers x 22 to 56 and y 4 to 38, the same square as the key
    // text rectangle below.
    p.drawEllipse(QPointF(39, 21), 17, 17);
    QFont keyFont(QStringLiteral("Noto Sans"));
    keyFont.setPixelSize(13);
    keyFont.setBold(true);
    p.setFont(keyFont);
    p.setPen(Qt::white);
    p.drawText(QRectF(22, 4, 34, 34), Qt::AlignCenter, key);
    QFont captionFont;
    captionFont.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("SimSun")});
    captionFont.setPixelSize(13);
    p.setFont(captionFont);
    p.setPen(enabled ? QColor(0x1E, 0x2E, 0x44) : QColor(0x90, 0x90, 0x90));
    // The caption band runs from y 42 to 62, below the disc.
    p.drawText(QRectF(0, 42, 78, 20), Qt::AlignCenter, caption);
    return pm;
}

} // namespace dc::deposit
