/*
 * Runs the program once the splash is shown. It routes event delivery through the database guard
 * and installs the room, member, payment and printing services. It builds the data module and
 * hands a set of callbacks to TProgramStartup, which then decides in its own order whether this
 * copy runs, connects, creates the main window and logs in. createMainWindow gives
 * TfrmRegisterMain its login-side callbacks and then installs each deposit and member window into
 * it. The single-instance object, printing service and data module are locals captured by
 * reference, and they last because QApplication::exec runs inside this function.
 */
#include "core/startup/AboutForm.h"
#include "platform/AppPaths.h"
#include "core/login/ChangePassDialog.h"
#include "core/failures/DatabaseGuard.h"
#include "core/login/IdleRelogin.h"
#include "core/login/LoginBackGround.h"
#include "core/settings/PublicData.h"
#include "core/startup/StartupSteps.h"
#include "core/startup/ProgramStart.h"
#include "core/startup/SingleInstance.h"
#include "core/SqlRoutines.h"
#include "core/startup/Startup.h"
#include "core/startup/UpdateCheck.h"
#include "core/services/PrintingService.h"
#include "deposit/board/TfrmRegisterMain.h"
#include "deposit/cabinets/CabinetActions.h"
#include "deposit/online/OnlineActions.h"
#include "deposit/printing/DepositPrinting.h"
#include "deposit/printing/PrintingActions.h"
#include "deposit/registration/RegistrationActions.h"
#include "deposit/reports/ReportActions.h"
#include "deposit/search/SearchActions.h"
#include "deposit/stock/StockActions.h"
#include "deposit/takeout/TakeOutActions.h"
#include "members/MemberServices.h"
#include "members/cards/CardCommon.h"
#include "members/cards/SimulatedReaderWatch.h"
#include "members/picture/PictureEditor.h"
#include "members/records/MemberRecordWindows.h"
#include "rooms/RoomLibraryService.h"
#include "rooms/board/RoomCallBoardService.h"
#include "rooms/chain/ChainShopRegistry.h"
#include "rooms/payments/RoomsPaymentService.h"
#include "rooms/payments/ShowNetPayDialog.h"

#include <QApplication>
#include <QtGlobal>

#include <utility>

namespace {

// The deposit main window with the login side of the core.
QWidget *createMainWindow()
{
    // The main window gets only callbacks, so it needs no direct link to the login, password and
    // about forms.
    dc::deposit::RegisterMainServices services;
    // F9 shows the same login as the idle re-login; Esc there asks before the program ends.
    services.relogin = [] { dc::IdleRelogin(&dc::deposit::TfrmRegisterMain::ConfirmExit); };
    // Idle re-login shares the F9 callback, so both show the same login with the same exit
    // confirmation.
    services.idleRelogin = services.relogin;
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
    // The window is built on the deposit connection and returned raw; startup later hands it out
    // as a unique_ptr.
    auto *main = new dc::deposit::TfrmRegisterMain(dc::acnRAZCharge(), services);
    // Built once so the take-out and cabinet windows share the same services.
    const dc::deposit::TakeOutServices takeOut = dc::deposit::defaultTakeOutServices();
    dc::deposit::installRegistrationWindows(*main);
    dc::deposit::installOnlineWindows(*main);
    dc::deposit::installSearchWindows(*main);
    dc::deposit::installTakeOutWindows(*main, takeOut);
    dc::deposit::installCabinetWindows(*main, takeOut);
    dc::deposit::installStockWindows(*main);
    dc::deposit::installPrintingWindows(*main);
    dc::deposit::installReportWindows(*main);
    dc::records::CustomerEditServices memberForm;
    memberForm.editPicture = &dc::picture::editMemberPicture;
    memberForm.openIdCardPort = &dc::cards::openIdCardPort;
    dc::records::installMemberRecordWindows(main, memberForm);
    return main;
}

} // namespace

// Everything after the splash: the services, the data module, the main
// window and the login, in the start-up's order.
extern "C" Q_DECL_EXPORT int dcRunProgram(dc::ProgramStart &start)
{
    *start.deliverEvents = [](QObject *receiver, QEvent *, const std::function<bool()> &deliver) {
        // Every event passes through DeliverGuarded; the application object calls this hook from
        // its notify once it is set.
        return dc::DeliverGuarded(receiver, deliver);
    };
    dc::AppPaths::initFromArguments(QApplication::arguments());
    dc::rooms::installRoomLibraryService();
    dc::rooms::installRoomCallBoard();
    dc::members::installMemberServices();
    // The payment service returned by the install call is what the net-pay dialog works with.
    dc::rooms::installNetPayDialog(dc::rooms::installPaymentService());
    // Held as a local so the registration lasts until this function returns.
    const dc::rooms::chain::ChainShopRegistration chainShop;

    dc::SingleInstance single;
    QObject::connect(&single, &dc::SingleInstance::activationRequested, &dc::ActivateRunningInstance);
    dc::deposit::DepositPrinting printing;
    dc::services::installPrintingService(&printing);

    dc::TfrmPublicData data(dc::startup::dataModuleSteps());
    // A program end requested from elsewhere leaves the event loop with exit code 1.
    dc::setProgramEnd([] { QApplication::exit(1); });

    dc::StartupServices services;
    // The lock taken before the splash is moved in here; this copy counts as the first only if the
    // single-instance object accepts it.
    services.isFirstCopy = [&single, &start] { return single.tryLock(std::move(start.lock)); };
    services.activateRunningCopy = [&single] { single.notifyRunningCopy(); };
    services.updateState = [] { return dc::GetUpdateState(); };
    services.startUpdater = &dc::StartUpdater;
    // Simulated card readers are watched only once the data module reports Ready; any other result
    // stops the start.
    services.createDataModule = [&data] {
        if (data.DataModuleCreate() != dc::TfrmPublicData::StartupResult::Ready)
            return false;
        dc::cards::watchSimulatedReaders();
        return true;
    };
    services.createMainWindow = &createMainWindow;
    // The splash is handed over once; later calls get null because the pointer was exchanged out.
    services.showSplash = [&start] { return std::exchange(start.splash, nullptr); };
    services.login = &dc::TProgramStartup::showLoginWindows;
    dc::IdleMonitor::instance().install();

    dc::TProgramStartup startup(services);
    const auto outcome = startup.run();
    // A failed connection exits with 1, while any other outcome except Run ends with 0 and shows
    // no window.
    if (outcome == dc::TProgramStartup::Outcome::ConnectFailed)
        return 1;
    if (outcome != dc::TProgramStartup::Outcome::Run)
        return 0;
    // Startup gives up the window here; it is destroyed after the event loop ends.
    const std::unique_ptr<QWidget> mainWindow = startup.takeMainWindow();
    mainWindow->showMaximized();
    return QApplication::exec();
}
