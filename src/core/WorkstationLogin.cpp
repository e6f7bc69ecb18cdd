#include "core/WorkstationLogin.h"

#include "core/LoginBackGround.h"
#include "core/LoginDialog.h"
#include "core/services/StaffCardLogin.h"

#include <QApplication>

namespace dc {

TForm_LoginBackGround *ShowWorkstationLogin(int loginType)
{
    TForm_LoginBackGround *background = TForm_LoginBackGround::showInstance();
    if (loginType == 0) {
        // A child of the background, so that it stays above a full-screen window.
        TfrmLogin dialog(background);
        dialog.exec();
        QApplication::processEvents();
    } else if (loginType == 1) {
        if (const auto &cardLogin = services::staffCardLogin())
            cardLogin();
        QApplication::processEvents();
    }
    return background;
}

} // namespace dc
