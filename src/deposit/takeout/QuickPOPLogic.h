#pragma once

#include <QString>

namespace dc::deposit {

// The quick take-out's checks before it asks for confirmation; empty when
// it may go on.
QString quickPopRefusal(int chosenCount, const QString &dealerText, const QString &serveManText);

} // namespace dc::deposit
