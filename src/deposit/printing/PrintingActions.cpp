#include "deposit/printing/PrintingActions.h"

#include "deposit/board/TfrmRegisterMain.h"
#include "deposit/printing/Tfrm_RePrintPopVoucher.h"

namespace dc::deposit {

// Registers the take-out voucher re-print under its action name. Each trigger opens a new modal
// window parented to the main window, which is destroyed when it closes.
void installPrintingWindows(TfrmRegisterMain &main)
{
    main.setActionWindow(QStringLiteral("act_RePrintPopVoucher"), [](TfrmRegisterMain &owner) {
        Tfrm_RePrintPopVoucher window(&owner);
        window.exec();
    });
}

} // namespace dc::deposit
