#include "core/startup/Startup.h"

#include "core/login/LoginBackGround.h"
#include "core/login/LoginGlobals.h"
#include "core/MessageBox.h"
#include "core/startup/Splash.h"
#include "core/startup/UpdateCheck.h"
#include "core/settings/WorkstationGlobals.h"
#include "core/login/WorkstationLogin.h"

#include <QApplication>
#include <QEventLoop>

namespace dc {

namespace {

const QString kRunningTitle = QStringLiteral("澄序管理-寄存系统");

// Until the dialog closes (the splash: its time, a click, Enter or Esc).
void waitUntilClosed(QDialog *dialog)
{
    if (!dialog || !dialog->isVisible())
        return;
    QEventLoop wait;
    QObject::connect(dialog, &QDialog::finished, &wait, &QEventLoop::quit);
    wait.exec();
}

} // namespace

TProgramStartup::TProgramStartup(StartupServices services)
    : m_services(std::move(services))
{
}

TProgramStartup::~TProgramStartup() = default;

TProgramStartup::Outcome TProgramStartup::run()
{
    QApplication::setApplicationDisplayName(kStartingTitle);
    if (!m_services.isFirstCopy()) {
        // This copy has no window yet: its message must not open behind the
        // running copy's, or the start looks hung. That copy comes forward after.
        ShowMsgInFront(QStringLiteral("程序已经运行！"), QStringLiteral("提示"));
        m_services.activateRunningCopy();
        return Outcome::AlreadyRunning;
    }
    // The operator sees the program start at once: the update check and the
    // data module run behind the splash. A second copy shows none.
    const std::unique_ptr<QDialog> splash(m_services.showSplash());
    if (!CheckForUpdate(m_services.updateState(), m_services.startUpdater))
        return Outcome::UpdateRequested;
    QApplication::setApplicationDisplayName(kRunningTitle);
    if (!m_services.createDataModule())
        return Outcome::ConnectFailed;
    m_mainWindow.reset(m_services.createMainWindow());
    waitUntilClosed(splash.get());
    resetLoginGlobals();
    m_services.login(LoginType);
    if (!LoggedIn) {
        m_mainWindow.reset();
        return Outcome::NoLogin;
    }
    return Outcome::Run;
}

void TProgramStartup::showLoginWindows(int loginType)
{
    TForm_LoginBackGround *background = ShowWorkstationLogin(loginType);
    if (LoggedIn)
        background->Timer_Close.start();
    else
        background->close();
}

} // namespace dc
