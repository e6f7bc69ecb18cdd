#pragma once

#include <QColor>
#include <QList>
#include <QPixmap>

namespace dc::deposit {

// The four tile pictures of the board, 136 x 90, in the fixed order free,
// in use, expired, about to expire; drawn, not loaded, so they scale with
// nothing and need no files.
QList<QPixmap> BoxTilePictures();

// The main colour of the picture of a cabinet state (1 free .. 4 about to
// expire), for the legend.
QColor BoxStateColor(int state);

} // namespace dc::deposit
