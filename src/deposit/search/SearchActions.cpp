/*
 * Registers the main window's "Act_Search" action, which opens the deposit search as a modal
 * dialog owned by that window.
 */
#include "deposit/search/SearchActions.h"

#include "deposit/board/TfrmRegisterMain.h"
#include "deposit/search/TfrmConsignationSearch.h"

namespace dc::deposit {

void installSearchWindows(TfrmRegisterMain &main)
{
    main.setActionWindow(QStringLiteral("Act_Search"), [](TfrmRegisterMain &owner) {
        TfrmConsignationSearch window(&owner);
        window.exec();
    });
}

} // namespace dc::deposit
