/*
 * Registers the Act_Register handler on the main window: it copies the installed services, points
 * their board refresh at the owner, and runs a modal registration dialog preset with the board's
 * selected cabinet.
 */
#include "deposit/registration/RegistrationActions.h"

#include "core/controls/LookupEdit.h"
#include "deposit/board/TCabinetBoard.h"
#include "deposit/board/TfrmRegisterMain.h"
#include "deposit/registration/TFrm_Register_Register.h"

namespace dc::deposit {

void installRegistrationWindows(TfrmRegisterMain &main)
{
    main.setActionWindow(QStringLiteral("Act_Register"), [](TfrmRegisterMain &owner) {
        RegisterServices s = RegisterServices::installed();
        s.refreshBoard = [&owner] { owner.RefreshFilterBoxExecute(); };
        TFrm_Register_Register registration(s, &owner);
        // Set before exec, so showEvent can keep the cabinet through its reset.
        registration.ConsignCabinetName->setText(owner.board()->SelectedCabinetName);
        registration.ConsignCabinetName->SelectedValue = owner.board()->SelectedCabinetID;
        registration.exec();
    });
}

} // namespace dc::deposit
