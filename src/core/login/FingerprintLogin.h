#pragma once

#include <QString>

namespace dc {

// Logs in the staff member whose finger the login background recognised:
// he must hold the right to use this program. Every login global is reset
// first, then filled from his own staff row. False with the reason for the
// operator when he may not log in.
bool FingerprintLogin(const QString &staffId, QString *refusal);

} // namespace dc
