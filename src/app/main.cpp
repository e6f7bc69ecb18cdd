#include "core/AppPaths.h"
#include "core/IdleRelogin.h"
#include "core/PublicData.h"
#include "core/SingleInstance.h"
#include "core/Startup.h"
#include "core/UpdateCheck.h"
#include "core/services/RoomLibraries.h"
#include "rooms/RoomLibraries.h"

#include <QApplication>
#include <QMainWindow>

namespace {

// The main window until the deposit subsystem provides its own.
QWidget *createMainWindow()
{
    auto *window = new QMainWindow;
    window->setObjectName(QStringLiteral("frmRegisterMain"));
    window->setWindowTitle(QStringLiteral("澄序管理-寄存系统"));
    window->resize(1024, 768);
    return window;
}

void wireRoomLibraries()
{
    auto &rooms = dc::services::roomLibraries();
    rooms.loadMsgToSTBLibrary = &dc::rooms::LoadMsgToSTBLibrary;
    rooms.loadSceneControlLibrary = &dc::rooms::LoadSceneControlLibrary;
    rooms.unload = &dc::rooms::FreeMsgToSTBLibrary;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("deposit-counter"));
    dc::AppPaths::initFromArguments(QApplication::arguments());
    wireRoomLibraries();

    dc::SingleInstance single;
    QObject::connect(&single, &dc::SingleInstance::activationRequested, &dc::ActivateRunningInstance);
    dc::TfrmPublicData data;

    dc::StartupServices services;
    services.isFirstCopy = [&single] {
        if (single.tryLock())
            return true;
        single.notifyRunningCopy();
        return false;
    };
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
