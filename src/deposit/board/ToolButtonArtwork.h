#pragma once

#include <QPixmap>
#include <QString>

namespace dc::deposit {

// The picture of a tool bar button (78 x 66): the key in a disc above the
// caption, drawn rather than loaded. `hue` tints the disc.
QPixmap ToolButtonPicture(const QString &key, const QString &caption, int hue, bool enabled = true);

} // namespace dc::deposit
