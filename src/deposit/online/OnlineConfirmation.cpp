/*
 * Opens the registration window in online mode for one order and proposes the given cabinet only
 * when the database counts it as able to take the order. The caller's runner, when set, drives the
 * window, and its result is returned.
 */
#include "deposit/online/OnlineConfirmation.h"

#include "core/controls/LookupEdit.h"
#include "core/failures/DatabaseGuard.h"
#include "deposit/online/OnlineRegisterQueries.h"
#include "deposit/registration/TFrm_Register_Register.h"

namespace dc::deposit {

int OpenOnlineConfirmation(int onlineBillId, const QString &cabinetName, const QString &cabinetId,
                           const std::function<void()> &refreshBoard, const RunConfirmation &run)
{
    RegisterServices services = RegisterServices::installed();
    services.refreshBoard = refreshBoard;
    TFrm_Register_Register window(services);
    window.OnlineMode = 1;
    window.OnlineBillID = onlineBillId;
    // Another guest's goods never become the proposal for this order's.
    bool takesOrder = false;
    // takesOrder stays false unless the count comes back, so a failed read proposes no cabinet and
    // the operator chooses one.
    GuardDatabase(QStringLiteral("TFrm_Register_Register"), [&] {
        const BoundSql free = cabinetTakesOnlineOrderQuery(cabinetId.toInt());
        takesOrder = GetSQLInt(free.sql, free.args) > 0;
    });
    if (takesOrder) {
        window.ConsignCabinetName->setText(cabinetName);
        window.ConsignCabinetName->SelectedValue = cabinetId;
    }
    // A set runner replaces exec(), so tests can act on the window; either way the window's result
    // is what is returned.
    return run ? run(window) : window.exec();
}

} // namespace dc::deposit
