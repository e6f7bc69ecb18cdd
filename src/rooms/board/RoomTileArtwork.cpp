/*
 * Draws the board's ten room-state pictures from one table of top colours and applies them, with
 * matching indexes and colours, to a status tile. RoomStatePictures and RoomStateColor both read
 * kTops, so a picture and its legend colour always come from the same entry.
 */
#include "rooms/board/RoomTileArtwork.h"

#include "rooms/board/TRvnRoomStatusPanel_sh.h"

#include <QLinearGradient>
#include <QPainter>

namespace dc::rooms {

namespace {

// Entry i is both the picture's position in the list and the ImageIndex value
// ApplyBoardTileSettings gives that state, so its order must follow the state order in the header.
const QColor kTops[] = {QColor(0xE4, 0xF1, 0xFB), QColor(0xF2, 0x6B, 0x5B), QColor(0xF7, 0xD8, 0x4A),
                        QColor(0x9C, 0xD7, 0xA8), QColor(0xC9, 0xC9, 0xC9), QColor(0xB8, 0xA2, 0xE3),
                        QColor(0x8A, 0x8A, 0x8A), QColor(0x5B, 0x8D, 0xE0), QColor(0xF3, 0xA6, 0xC8),
                        QColor(0x7F, 0xD3, 0xD6)};

} // namespace

QColor RoomStateColor(int pictureIndex)
{
    // Indexes outside 0 to 9 are clamped: 12 takes entry 9 and -1 takes entry 0.
    return kTops[qBound(0, pictureIndex, 9)].darker(115);
}

QList<QPixmap> RoomStatePictures()
{
    QList<QPixmap> out;
    for (int i = 0; i < 10; ++i) {
        QPixmap pm(136, 90);
        QPainter p(&pm);
        QLinearGradient g(0, 0, 0, 90);
        g.setColorAt(0, kTops[i].lighter(115));
        g.setColorAt(1, kTops[i].darker(120));
        p.fillRect(pm.rect(), g);
        // A light band under the name keeps the text readable on every state.
        p.fillRect(QRect(0, 0, 136, 24), QColor(255, 255, 255, 40));
        p.setPen(QPen(kTops[i].darker(160), 1));
        p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
        p.end();
        out << pm;
    }
    return out;
}

void ApplyBoardTileSettings(TRvnRoomStatusPanel_sh &t, const QList<QPixmap> &statePictures)
{
    t.setBackImages(statePictures);
    t.ImageIndexIdel = 0;
    t.ImageIndexOccupying = 1;
    t.ImageIndexSellHour = 2;
    t.ImageIndexReserved = 3;
    t.ImageIndexTest = 4;
    t.ImageIndexCashed = 5;
    t.ImageIndexTrouble = 6;
    t.ImageIndexLocked = 7;
    t.ImageIndexGuest = 8;
    t.ImageIndexClean = 9;
    t.setBackColor(QColor(236, 245, 255));
    t.FontColorIdel = t.FontColorSellHour = QColor(36, 58, 97);
    t.FontColorClean = t.FontColorCallServer = t.FontColorTest = Qt::white;
    // With 1, setStatus gives the room name the state's font colour instead of white.
    t.RoomNameFontColor = 1;
    t.RoomNameTop = 4;
}

} // namespace dc::rooms
