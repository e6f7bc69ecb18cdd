#include "core/login/WorkstationLogin.h"

#include "core/login/LoginBackGround.h"
#include "core/login/LoginCardDialog.h"
#include "core/login/LoginDialog.h"
#include "core/login/TouchLoginDialog.h"

#include <QApplication>

namespace dc {

TForm_LoginBackGround *ShowWorkstationLogin(int loginType)
{
    TForm_LoginBackGround *background = TForm_LoginBackGround::showInstance();
    // Children of the background, so that they stay above a full-screen window.
    if (loginType == 0) {
        TfrmLogin dialog(background);
        dialog.exec();
        QApplication::processEvents();
    } else if (loginType == 1) {
        TfrmLogin_Card dialog(background);
        dialog.exec();
        QApplication::processEvents();
    }
    return background;
}

void ShowWorkstationLoginDialog(int loginType)
{
    if (loginType == 0) {
        const auto dialog = TfrmCmLogin::CreateWithMode(nullptr, false);
        dialog->exec();
    } else if (loginType == 1) {
        const auto dialog = TfrmLogin_Card::CreateWithMode(nullptr, false);
        dialog->exec();
    }
}

} // namespace dc
