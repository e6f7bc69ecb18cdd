#pragma once

#include <QColor>
#include <QList>
#include <QPixmap>

namespace dc::rooms {

// The ten room-state pictures of the board, 136 x 90, in the order idle, in
// use, bought hours, reserved, test, cashed, trouble, locked, guest, clean.
// Drawn, not loaded: no files to lose.
QList<QPixmap> RoomStatePictures();

class TRvnRoomStatusPanel_sh;

// The board's tile settings: the state pictures (those of
// RoomStatePictures, shared by all tiles) and their indexes, the pale
// background of the states without a picture, and the font colours.
void ApplyBoardTileSettings(TRvnRoomStatusPanel_sh &tile, const QList<QPixmap> &statePictures);

// The legend colours of in use, bought hours and locked.
QColor RoomStateColor(int pictureIndex);

} // namespace dc::rooms
