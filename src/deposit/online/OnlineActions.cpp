/*
 * Installs the main window's online registration action, which opens the online order list
 * modally, preset with the box selected on the board, and lets that list refresh the main window's
 * filter board.
 */
#include "deposit/online/OnlineActions.h"

#include "deposit/board/TCabinetBoard.h"
#include "deposit/board/TfrmRegisterMain.h"
#include "deposit/online/TFrm_OnlineRegister.h"

namespace dc::deposit {

void installOnlineWindows(TfrmRegisterMain &main)
{
    main.setActionWindow(QStringLiteral("Act_OnlineRegister"), [](TfrmRegisterMain &owner) {
        TFrm_OnlineRegister orders(&owner);
        orders.DefaultCabinetID = owner.board()->SelectedCabinetID;
        orders.DefaultCabinetName = owner.board()->SelectedCabinetName;
        // The owner is captured by reference; the callback is used only while the dialog runs
        // inside this action.
        orders.refreshBoard = [&owner] { owner.RefreshFilterBoxExecute(); };
        orders.exec();
    });
}

} // namespace dc::deposit
