/*
 * Maps a password attempt's result onto the dialog: accept it, end it through done(), or leave it
 * open for another try.
 */
#include "core/login/LoginOutcome.h"

#include <QDialog>

namespace dc {

bool endLoginDialog(QDialog &dialog, TStaffLogin::Result result)
{
    switch (result) {
    case TStaffLogin::Result::LoggedIn:
        dialog.accept();
        return true;
    case TStaffLogin::Result::TooManyFailures:
        dialog.done(QDialog::Rejected);
        return true;
    default:
        return false;
    }
}

} // namespace dc
