/*
 * Wires the main window's take-out, quick take-out and extension actions to modal windows, and
 * builds the program's default services. Every action lambda holds one copy of the services; each
 * opening builds its window afresh, presets the board's selected box where it applies, and runs it
 * to completion.
 */
#include "deposit/takeout/TakeOutActions.h"

#include "core/printing/PrintRoutines.h"
#include "core/login/Rights.h"
#include "core/SqlRoutines.h"
#include "core/services/CardService.h"
#include "deposit/board/TCabinetBoard.h"
#include "deposit/board/TfrmRegisterMain.h"
#include "deposit/registration/Tfrm_UnitRegisterSelect.h"
#include "deposit/takeout/TfrmPOPManage.h"
#include "deposit/takeout/TfrmQuickPOP.h"
#include "deposit/takeout/Tfrm_ChangeEndDate.h"

#include <QApplication>

namespace dc::deposit {

void installTakeOutWindows(TfrmRegisterMain &main, const TakeOutServices &services)
{
    // Copied so a default board refresh can be filled in without changing the caller's services.
    TakeOutServices s = services;
    // Falls back to the main window's filter refresh only when the caller gave none; this lambda
    // refers to `main`.
    if (!s.refreshBoard)
        s.refreshBoard = [&main] { main.RefreshFilterBoxExecute(); };
    main.setActionWindow(QStringLiteral("Act_Pop"), [s](TfrmRegisterMain &m) {
        TfrmPOPManage w(acnRAZCharge(), s, &m);
        w.exec();
    });
    main.setActionWindow(QStringLiteral("act_QuickPOP"), [s](TfrmRegisterMain &m) {
        TfrmQuickPOP w(acnRAZCharge(), s, &m);
        // Read at each opening, so the window starts on whichever box is selected on the board at
        // that moment.
        w.PresetCabinetID = m.board()->SelectedCabinetID;
        w.exec();
    });
    main.setActionWindow(QStringLiteral("act_ChangeEndDate"), [s](TfrmRegisterMain &m) {
        Tfrm_ChangeEndDate w(acnRAZCharge(), s, &m);
        w.PresetCabinetID = m.board()->SelectedCabinetID;
        w.exec();
    });
}

TakeOutServices defaultTakeOutServices()
{
    TakeOutServices s;
    s.holdsRight = &GetPopedomCount;
    s.requireRight = &RequirePopedom;
    s.readCard = [](int cardSort, QString &number) { return services::cards().ReadCard(cardSort, number); };
    s.identifyStaff = [](QString &staffId, QString &staffName) {
        // The identity dialog without a right check, with the staff id as stored.
        services::cards().IdentifyStaff(staffId, staffName);
    };
    s.askQuantity = [](const QString &goodsName, Fixed2 &quantity) {
        int whole = 0;
        // The dialog takes a whole number, converted to Fixed2 below; a cancelled dialog gives
        // false and leaves `quantity` untouched.
        if (!askTakeOutQuantity(QApplication::activeModalWidget(), goodsName, whole))
            return false;
        quantity = Fixed2::fromWhole(whole);
        return true;
    };
    s.printPopVoucher = &PrintPopVoucher;
    s.printRegisterVoucher = &PrintRegisterVoucher;
    s.printVisualCard = [](int memberId) { services::cards().PrintVisualCard(memberId, {}, 98, true, false, true); };
    s.visualCardPrintsDepositList = [] { return services::cards().VisualCardPrintsDepositList(); };
    return s;
}

} // namespace dc::deposit
