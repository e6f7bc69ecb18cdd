#pragma once

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace dc::deposit {

// What the board does after an action's window has closed.
enum class AfterClose { Nothing, ReloadCurrent, ReloadAll };

// One action of the main window: its name, right number (0 = none), menu
// caption, and how it treats the board.
struct MainAction {
    QString name;
    int right;
    QString caption;
    bool pausesRefresh; // MainRefreshEnabled is false while its window is open
    AfterClose after;
};

// What the main window decides without its widgets.
class RegisterMainLogic {
public:
    // The deposit actions with their right numbers 1201 to 1216.
    static const QList<MainAction> &actions();
    static const MainAction *action(const QString &name);

    // The rights of the logged-in staff member; nobody logged in holds
    // none. A failing query throws db::SqlFailure.
    static QSet<int> heldRights();

    // True when the chat program left a message for this workstation.
    static bool hasWaitingMessage(const QString &workstationIp);

    // The four texts of the status line.
    static QStringList statusTexts(const QDateTime &now);
    // The storage label's tip: where a workstation without a storage unit
    // gets one (empty for one that has it).
    static QString storageTip();

    // Our own help: help.html in the program folder (empty when missing).
    static QString helpFile();
    // The chat program: [Deposit] ChatCommand of Oravel.ini (empty: none).
    static QString chatCommand();
};

} // namespace dc::deposit
