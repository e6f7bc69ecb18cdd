#pragma once

#include <QDialog>
#include <QWidget>

#include <functional>
#include <memory>

namespace dc {

// What the start-up asks of the world; the program wires the real ones,
// tests wire their own.
struct StartupServices {
    std::function<bool()> isFirstCopy;            // false: another copy runs
    std::function<void()> activateRunningCopy;    // brings that copy to the front
    std::function<int()> updateState;             // the update library's answer
    std::function<void()> startUpdater;
    std::function<bool()> createDataModule;       // false: no database, the program ends
    std::function<QWidget *()> createMainWindow;  // created hidden; owned by the start-up
    std::function<QDialog *()> showSplash;        // shown at once, not waited for; owned by the start-up
    std::function<void(int loginType)> login;     // background and login; sets LoggedIn
};

// The program's start-up in its fixed order: single copy, splash, update
// check, data module, main window (hidden), the splash's end, login. The
// splash comes up before the slow steps and stays its time over them; the
// message loop runs only when the start-up ends with Run.
class TProgramStartup {
public:
    enum class Outcome {
        AlreadyRunning,   // another copy runs: this one ends
        UpdateRequested,  // a newer version: the program ends at once
        ConnectFailed,    // no database
        NoLogin,          // nobody logged in (or no login for this type)
        Run,              // show mainWindow() and run the message loop
    };

    explicit TProgramStartup(StartupServices services);
    ~TProgramStartup();

    Outcome run();
    QWidget *mainWindow() const { return m_mainWindow.get(); }
    std::unique_ptr<QWidget> takeMainWindow() { return std::move(m_mainWindow); }

    // The service that shows the real background and login.
    static void showLoginWindows(int loginType);

private:
    StartupServices m_services;
    std::unique_ptr<QWidget> m_mainWindow;
};

} // namespace dc
