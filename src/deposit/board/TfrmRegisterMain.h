#pragma once

#include "deposit/board/RegisterMainLogic.h"

#include <QHash>
#include <QSet>
#include <QMainWindow>
#include <QSqlDatabase>
#include <QTimer>

#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QToolButton;

namespace dc::deposit {

class TCabinetBoard;
class TFrm_ConsignationReminderMsg;

// What the main window asks of the login side of the program; the program
// wires the real windows, tests their own. An unset entry does nothing.
struct RegisterMainServices {
    std::function<void()> relogin;                                // background and login of LoginType; sets LoggedIn
    std::function<void()> idleRelogin;                            // the same after an idle period
    std::function<bool(int seconds)> isIdleFor;
    std::function<bool(const QString &className)> closeActiveWindowIfNotClass;
    std::function<void()> showAbout;                              // the version box
    std::function<void()> changePassword;
    std::function<void()> closeLoginBackground;
    std::function<void()> terminate;                              // ends the program (default: quit the event loop)
};

// The main window: the cabinet board in the middle, the tool bar, menus and
// status line, and the workstation's background timers. Every deposit
// action is enabled only while the logged-in staff member holds its right.
class TfrmRegisterMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmRegisterMain(QSqlDatabase db, RegisterMainServices services = {}, QWidget *parent = nullptr);
    ~TfrmRegisterMain() override;

    // The window an action opens (modally); until one is set, the action
    // stays disabled and its tips say that its window does not exist yet.
    using ActionWindow = std::function<void(TfrmRegisterMain &)>;
    void setActionWindow(const QString &actionName, ActionWindow window);

    // Reloads the board with its current filters (for the deposit windows).
    void RefreshFilterBoxExecute();
    // Enables each action by the logged-in staff member's rights.
    void CheckPopedom();
    void writeStatusLabels();
    void ReLogin();
    // "您确定要退出寄存管理系统吗？": true when the operator answers yes. Asked
    // before the window closes, and by the re-login before it gives up.
    static bool ConfirmExit();

    // The online orders' ticks: the reminder poll and the print queue of
    // online vouchers.
    void ConsignationReminderPoll();
    void PrintWxConsignationTick();
    // Made by the first poll that finds reminders; nullptr until then.
    TFrm_ConsignationReminderMsg *reminderWindow() const { return m_reminder.get(); }

    TCabinetBoard *board() const { return m_board; }
    QAction *action(const QString &name) const { return m_actions.value(name); }
    QList<QAction *> ActionList1() const { return m_actions.values(); }
    QToolButton *toolButton(int fkey) const; // 1..9
    QMenu *pmuRoom = nullptr;
    QLabel *Lbl_Operator = nullptr;
    QLabel *Lbl_Computer = nullptr;
    QLabel *Lbl_Time = nullptr;
    QLabel *Lbl_Storage = nullptr;

    QTimer tmRefresh;
    QTimer MessageTimer;
    QTimer FlashTimer;
    QTimer trm_ConsignationReminderMsg;
    QTimer Tmr_PrintWxConsignation;
    QTimer Tmr_PrintWxPop;
    QTimer Tim_WaitTime;
    QTimer Tmr_CloseFrom;
    // Asks again about this workstation's online payments of unknown outcome.
    QTimer Tmr_NetPayRequery;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createActions();
    void createToolBar();
    void createMenus();
    void createStatusLine();
    void runAction(QAction *action);
    void openCabinetFromTile();
    void startChat();
    void openHelp();
    void messagePoll();
    void waitTimeTick();
    void closeFromTick();
    void closeWindowsAndRelogin();
    void terminate();
    void updateActionStates();

    RegisterMainServices m_services;
    TCabinetBoard *m_board = nullptr;
    QHash<QString, QAction *> m_actions;
    QHash<QString, ActionWindow> m_windows;
    QSet<int> m_heldRights;
    QToolButton *m_toolButtons[9] = {};
    bool m_flashOn = false;
    std::unique_ptr<TFrm_ConsignationReminderMsg> m_reminder;
};

} // namespace dc::deposit
