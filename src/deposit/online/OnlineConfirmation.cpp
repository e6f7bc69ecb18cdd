#include "deposit/online/OnlineConfirmation.h"

#include "core/controls/LookupEdit.h"
#include "deposit/registration/TFrm_Register_Register.h"

namespace dc::deposit {

int OpenOnlineConfirmation(int onlineBillId, const QString &cabinetName, const QString &cabinetId,
                           const RunConfirmation &run)
{
    TFrm_Register_Register window(RegisterServices::installed());
    window.OnlineMode = 1;
    window.OnlineBillID = onlineBillId;
    window.ConsignCabinetName->setText(cabinetName);
    window.ConsignCabinetName->SelectedValue = cabinetId;
    return run ? run(window) : window.exec();
}

} // namespace dc::deposit
