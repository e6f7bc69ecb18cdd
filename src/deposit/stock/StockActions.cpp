/*
 * Binds the main window's two stock actions to windows parented to it. Each run builds a fresh
 * window on the stack and blocks in exec until it closes.
 */
#include "deposit/stock/StockActions.h"

#include "deposit/board/TfrmRegisterMain.h"
#include "deposit/stock/Tfrm_BatchToStock.h"
#include "deposit/stock/Tfrm_OldConsignationToStorage.h"

namespace dc::deposit {

void installStockWindows(TfrmRegisterMain &main)
{
    main.setActionWindow(QStringLiteral("act_BatchToStock"), [](TfrmRegisterMain &owner) {
        Tfrm_BatchToStock window(&owner);
        // Lets the batch window refresh the main window's filter board while it is open.
        window.refreshBoard = [&owner] { owner.RefreshFilterBoxExecute(); };
        window.exec();
    });
    main.setActionWindow(QStringLiteral("act_OldConsignationToStorage"), [](TfrmRegisterMain &owner) {
        Tfrm_OldConsignationToStorage window(&owner);
        window.exec();
    });
}

} // namespace dc::deposit
