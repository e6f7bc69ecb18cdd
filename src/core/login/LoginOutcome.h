#pragma once

#include "core/login/StaffLogin.h"

class QDialog;

namespace dc {

// Ends a password login dialog as the attempt's outcome asks: accepted on a
// login, rejected after too many failures (past the dialog's own cancel
// steps, which would undo the globals the failure set). Returns false when
// the dialog stays open for another try.
bool endLoginDialog(QDialog &dialog, TStaffLogin::Result result);

} // namespace dc
