#pragma once

#include <QColor>
#include <QList>
#include <QPixmap>

namespace dc::rooms {

// The ten room-state pictures of the board, 136 x 90, in the order idle, in
// use, bought hours, reserved, test, cashed, trouble, locked, guest, clean.
// Drawn, not loaded: no files to lose.
QList<QPixmap> RoomStatePictures();

// The legend colours of in use, bought hours and locked.
QColor RoomStateColor(int pictureIndex);

} // namespace dc::rooms
