#include "core/startup/AboutForm.h"
#include "core/settings/AppPaths.h"
#include "core/login/ChangePassDialog.h"
#include "core/failures/DatabaseGuard.h"
#include "core/login/IdleRelogin.h"
#include "core/login/LoginBackGround.h"
#include "core/settings/PublicData.h"
#include "core/startup/QtTranslations.h"
#include "core/startup/SingleInstance.h"
#include "core/SqlRoutines.h"
#include "core/startup/Startup.h"
#include "core/settings/SystemParameters.h"
#include "core/startup/UpdateCheck.h"
#include "core/settings/WorkstationGlobals.h"
#include "core/controls/LookupEdit.h"
#include "core/services/PrintingService.h"
#include "deposit/board/CabinetBoard.h"
#include "deposit/board/RegisterMain.h"
#include "deposit/cabinets/CabinetActions.h"
#include "deposit/online/TFrm_OnlineRegister.h"
#include "deposit/registration/Register_Register.h"
#include "deposit/reports/ReportActions.h"
#include "deposit/search/TfrmConsignationSearch.h"
#include "deposit/printing/DepositPrinting.h"
#include "deposit/printing/Tfrm_RePrintPopVoucher.h"
#include "deposit/stock/Tfrm_BatchToStock.h"
#include "deposit/stock/Tfrm_OldConsignationToStorage.h"
#include "deposit/takeout/TakeOutActions.h"
#include "members/MemberServices.h"
#include "members/picture/PictureEditor.h"
#include "members/records/MemberRecordWindows.h"
#include "rooms/RoomLibraryService.h"
#include "rooms/board/RoomCallBoardService.h"
#include "rooms/payments/RoomsPaymentService.h"
#include "rooms/payments/ShowNetPayDialog.h"

#include <QApplication>

namespace {

// The deposit main window with the login side of the core.
QWidget *createMainWindow()
{
    dc::deposit::RegisterMainServices services;
    services.relogin = [] { dc::TProgramStartup::showLoginWindows(dc::LoginType); };
    services.idleRelogin = &dc::IdleRelogin;
    services.isIdleFor = &dc::IsIdleFor;
    services.closeActiveWindowIfNotClass = &dc::CloseActiveWindowIfNotClass;
    services.showAbout = [] {
        dc::TAboutForm about;
        about.exec();
    };
    services.changePassword = [] {
        dc::TfrmChangePass change;
        change.exec();
    };
    services.closeLoginBackground = [] {
        if (dc::Form_LoginBackGround)
            dc::Form_LoginBackGround->close();
    };
    auto *main = new dc::deposit::TfrmRegisterMain(dc::acnRAZCharge(), services);
    main->setActionWindow(QStringLiteral("act_RePrintPopVoucher"), [](dc::deposit::TfrmRegisterMain &owner) {
        dc::deposit::Tfrm_RePrintPopVoucher window(&owner);
        window.exec();
    });
    main->setActionWindow(QStringLiteral("Act_Register"), [](dc::deposit::TfrmRegisterMain &owner) {
        dc::deposit::RegisterServices s = dc::deposit::RegisterServices::installed();
        s.refreshBoard = [&owner] { owner.RefreshFilterBoxExecute(); };
        dc::deposit::TFrm_Register_Register registration(s, &owner);
        registration.ConsignCabinetName->setText(owner.board()->SelectedCabinetName);
        registration.ConsignCabinetName->SelectedValue = owner.board()->SelectedCabinetID;
        registration.exec();
    });
    main->setActionWindow(QStringLiteral("Act_OnlineRegister"), [](dc::deposit::TfrmRegisterMain &owner) {
        dc::deposit::TFrm_OnlineRegister orders(&owner);
        orders.DefaultCabinetID = owner.board()->SelectedCabinetID;
        orders.DefaultCabinetName = owner.board()->SelectedCabinetName;
        orders.exec();
    });
    main->setActionWindow(QStringLiteral("Act_Search"), [](dc::deposit::TfrmRegisterMain &owner) {
        dc::deposit::TfrmConsignationSearch window(&owner);
        window.exec();
    });
    main->setActionWindow(QStringLiteral("act_BatchToStock"), [](dc::deposit::TfrmRegisterMain &owner) {
        dc::deposit::Tfrm_BatchToStock window(&owner);
        window.exec();
    });
    main->setActionWindow(QStringLiteral("act_OldConsignationToStorage"), [](dc::deposit::TfrmRegisterMain &owner) {
        dc::deposit::Tfrm_OldConsignationToStorage window(&owner);
        window.exec();
    });
    dc::deposit::installTakeOutWindows(*main, dc::deposit::defaultTakeOutServices());
    dc::deposit::installCabinetWindows(*main, dc::deposit::defaultTakeOutServices());
    dc::deposit::installReportWindows(*main);
    dc::records::CustomerEditServices memberForm;
    memberForm.editPicture = &dc::picture::editMemberPicture;
    dc::records::installMemberRecordWindows(main, memberForm);
    return main;
}

} // namespace

int main(int argc, char *argv[])
{
    dc::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("deposit-counter"));
    dc::LoadQtTranslations(app);
    dc::AppPaths::initFromArguments(QApplication::arguments());
    dc::rooms::installRoomLibraryService();
    dc::rooms::installRoomCallBoard();
    dc::members::installMemberServices();
    dc::rooms::installNetPayDialog(dc::rooms::installPaymentService());

    dc::SingleInstance single;
    QObject::connect(&single, &dc::SingleInstance::activationRequested, &dc::ActivateRunningInstance);
    dc::deposit::DepositPrinting printing;
    dc::services::installPrintingService(&printing);

    dc::TfrmPublicData data;

    dc::StartupServices services;
    services.isFirstCopy = [&single] { return single.tryLock(); };
    services.activateRunningCopy = [&single] { single.notifyRunningCopy(); };
    services.updateState = [] { return dc::GetUpdateState(); };
    services.startUpdater = &dc::StartUpdater;
    services.createDataModule = [&data] {
        return data.DataModuleCreate() == dc::TfrmPublicData::StartupResult::Ready;
    };
    services.createMainWindow = &createMainWindow;
    services.showSplash = &dc::TProgramStartup::showSplashWindow;
    services.login = &dc::TProgramStartup::showLoginWindows;
    dc::IdleMonitor::instance().install();

    dc::TProgramStartup startup(services);
    const auto outcome = startup.run();
    if (outcome == dc::TProgramStartup::Outcome::ConnectFailed)
        return 1;
    if (outcome != dc::TProgramStartup::Outcome::Run)
        return 0;
    const std::unique_ptr<QWidget> mainWindow = startup.takeMainWindow();
    mainWindow->showMaximized();
    return QApplication::exec();
}
