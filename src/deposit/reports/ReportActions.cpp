/*
 * Binds four named actions of the main register window to callbacks, each opening one report
 * modally with the main window as parent. The balance and summary reports go through their Show
 * functions. The in/out report and the circulation statement build their dialog directly.
 */
#include "deposit/reports/ReportActions.h"

#include "deposit/board/TfrmRegisterMain.h"
#include "deposit/reports/TFrm_AveConsignInOutDetail.h"
#include "deposit/reports/TFrm_ConsignationInOut.h"
#include "deposit/reports/TForm_ResidualConsignation.h"
#include "deposit/reports/TForm_WineResidualConsignation.h"

namespace dc::deposit {

void installReportWindows(TfrmRegisterMain &main)
{
    main.setActionWindow(QStringLiteral("act_ResidualConsignation"),
                         [](TfrmRegisterMain &owner) { ShowResidualConsignation(&owner); });
    main.setActionWindow(QStringLiteral("Act_WineMaterialPopNumber"),
                         [](TfrmRegisterMain &owner) { ShowWineResidualConsignation(&owner); });
    // No Show helper is used here: the dialog lives on the lambda's stack, and exec blocks until
    // it closes, so the window is destroyed when the action's callback returns.
    main.setActionWindow(QStringLiteral("act_ConsignationInOutReport"), [](TfrmRegisterMain &owner) {
        TFrm_ConsignationInOut window(&owner);
        window.exec();
    });
    main.setActionWindow(QStringLiteral("act_AveConsignInOutDetail"), [](TfrmRegisterMain &owner) {
        TFrm_AveConsignInOutDetail window(&owner);
        window.exec();
    });
}

} // namespace dc::deposit
