#pragma once

#include "members/printers/VisualCardLayout.h"

#include <QImage>
#include <QList>

namespace dc::printers {

// Draws the lines a card printer placed on a card-sized image. Positions are
// the machine's units (one unit, two pixels). The frame follows the lines'
// direction: TRW direction 0 and Star print on the card standing, TRW
// direction 1 and the ABS1231 machine on the card lying; Natec angle 2700
// turns the text a quarter and the face is shown lying.
QImage renderCardFace(const QList<PlacedLine> &lines);

// Direction of the lines the ABS1231 machine prints one under the other.
inline constexpr int kAbsLineDirection = -1;

} // namespace dc::printers
