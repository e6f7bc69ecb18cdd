/*
 * Registers the windows behind the main window's base-settings and cabinet actions. Each action is
 * a lambda that builds a modal window on the stack and runs it. The board is refreshed when that
 * window's data may have changed. The cabinet window gets registration, take-out and extension as
 * callbacks, and these capture the main window by reference.
 */
#include "deposit/cabinets/CabinetActions.h"

#include "core/SqlRoutines.h"
#include "core/controls/LookupEdit.h"
#include "core/services/CardService.h"
#include "deposit/board/TCabinetBoard.h"
#include "deposit/board/TfrmRegisterMain.h"
#include "deposit/cabinets/TfrmBaseSet.h"
#include "deposit/cabinets/TfrmCabinet.h"
#include "deposit/registration/TFrm_Register_Register.h"
#include "deposit/takeout/TfrmPOPManage.h"
#include "deposit/takeout/Tfrm_ChangeDateRemark.h"

namespace dc::deposit {

bool readMemberCard(QString &number)
{
    return services::cards().ReadCard(1, number);
}

void installCabinetWindows(TfrmRegisterMain &main, const TakeOutServices &takeOut)
{
    main.setActionWindow(QStringLiteral("act_BaseSet"), [](TfrmRegisterMain &m) {
        TfrmBaseSet w(acnRAZCharge(), &m);
        w.onClosed = [&m] { m.RefreshFilterBoxExecute(); };
        w.exec();
    });
    main.setActionWindow(QStringLiteral("act_Cabinet"), [takeOut](TfrmRegisterMain &m) {
        CabinetWindowServices s;
        s.holdsRight = takeOut.holdsRight;
        s.readMemberCard = &readMemberCard;
        s.openRegister = [&m](const QString &cabinetId, const QString &cabinetName) {
            RegisterServices r = RegisterServices::installed();
            r.refreshBoard = [&m] { m.RefreshFilterBoxExecute(); };
            TFrm_Register_Register registration(r, &m);
            // With an empty id, the registration opens with no cabinet preset.
            if (!cabinetId.isEmpty()) {
                registration.ConsignCabinetName->setText(cabinetName);
                registration.ConsignCabinetName->SelectedValue = cabinetId;
            }
            registration.exec();
        };
        s.openTakeOut = [&m, takeOut](const QString &consignationId) {
            TakeOutServices t = takeOut;
            // A refresh that came with the services is kept. Only when there is none is the board
            // refresh set here.
            if (!t.refreshBoard)
                t.refreshBoard = [&m] { m.RefreshFilterBoxExecute(); };
            TfrmPOPManage w(acnRAZCharge(), t, &m);
            w.PresetConsignationID = consignationId;
            w.exec();
        };
        s.extendLine = [&m](int detailId) {
            // The board reloads only after a successful extension. A failure returns false to the
            // cabinet window.
            if (!extendDepositLine(acnRAZCharge(), detailId, &m))
                return false;
            m.RefreshFilterBoxExecute();
            return true;
        };
        TfrmCabinet w(acnRAZCharge(), s, &m);
        w.CabinetID = m.board()->SelectedCabinetID;
        w.exec();
    });
}

} // namespace dc::deposit
