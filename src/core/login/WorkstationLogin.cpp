#include "core/login/WorkstationLogin.h"

#include "core/login/LoginBackGround.h"
#include "core/login/LoginCardDialog.h"
#include "core/login/LoginDialog.h"
#include "core/login/LoginGlobals.h"
#include "core/login/RoomCallTrigger.h"
#include "core/login/TouchLoginDialog.h"

#include <QApplication>

namespace dc {

namespace {

// True when the login ended with its third failed password.
bool showLoginOver(TForm_LoginBackGround *background, int loginType)
{
    bool endedByFailures = false;
    // Children of the background, so that they stay above a full-screen window.
    if (loginType == 0) {
        TfrmLogin dialog(background);
        // Like the card login, the password login gives way to the room-call
        // board after a rest; answering a call there is how a workstation of
        // this type reaches the touch login.
        RoomCallTrigger roomCall(&dialog);
        roomCall.startCounting();
        dialog.exec();
        endedByFailures = dialog.EndedByFailures();
    } else {
        TfrmLogin_Card dialog(background);
        dialog.exec();
        endedByFailures = dialog.EndedByFailures();
    }
    QApplication::processEvents();
    return endedByFailures;
}

} // namespace

TForm_LoginBackGround *ShowWorkstationLogin(int loginType, const std::function<bool()> &mayEnd)
{
    TForm_LoginBackGround *background = nullptr;
    bool endedByFailures = false;
    do {
        background = TForm_LoginBackGround::showInstance();
        if (loginType != 0 && loginType != 1)
            return background;
        endedByFailures = showLoginOver(background, loginType);
    } while (!LoggedIn && !endedByFailures && mayEnd && !mayEnd());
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
