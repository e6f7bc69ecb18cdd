/*
 * Qt Test cases for TfrmRegisterMain over a fresh test database in each test. An action is enabled
 * only when the logged-in staff's group has its right and a window has been registered for it with
 * setActionWindow; CheckPopedom applies the current staff's rights. Tests that check rights alone
 * give every action a no-op window. RegisterMainServices replaces re-login, idle detection, window
 * closing and ending the program with lambdas that record what happened. init gives each test a
 * fresh logged-out session, a hook that records each message and answers with m_answer, and a wait
 * time of -1, which keeps the idle timer off.
 */
#include "platform/AppPaths.h"
#include "core/printing/DesktopOpen.h"
#include "core/login/LoginGlobals.h"
#include "core/MessageBox.h"
#include "core/login/Rights.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/Workstation.h"
#include "core/settings/WorkstationGlobals.h"
#include "database/engine/Sql.h"
#include "database/demo/Demo.h"
#include "deposit/board/TCabinetBoard.h"
#include "deposit/board/TfrmRegisterMain.h"
#include "deposit/board/TRvnBoxStatusPanel_SH.h"
#include "support/SessionScope.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <optional>

using namespace dc;
using deposit::RegisterMainServices;
using deposit::TfrmRegisterMain;

namespace {

// Adds a staff member whose code equals the ID and whose name is 员工 plus the ID, and adds one
// group-right row for each entry in rights.
void addStaff(const QSqlDatabase &d, const QString &id, const QString &group, const QList<int> &rights)
{
    db::exec(d, QStringLiteral("INSERT INTO RAZ_TBL_STAFF (StaffID, StaffCode, StaffName, PopedomGroup) VALUES (?, ?, ?, ?)"),
             {id, id, QStringLiteral("员工") + id, group});
    for (int r : rights)
        db::exec(d, QStringLiteral("INSERT INTO RAZ_TBL_GroupPopedomRef (GroupID, PopedomID) VALUES (?, ?)"), {group, r});
}

// All cabinets go into one area, A区, found through MAX(AreaID), and are named A1 to A<count>;
// tests match these names against SelectedCabinetName.
void addCabinets(const QSqlDatabase &d, int count)
{
    db::exec(d, QStringLiteral("INSERT INTO BL_TBL_CabinetArea (AreaName) VALUES ('A区')"));
    for (int i = 1; i <= count; ++i)
        db::exec(d, QStringLiteral("INSERT INTO BL_TBL_ConsignCabinet (CabinetName, AreaID) SELECT ?, MAX(AreaID) FROM BL_TBL_CabinetArea"),
                 {QStringLiteral("A%1").arg(i)});
}

// Object names of the enabled actions in ActionList1, as a set so the comparison ignores order.
QSet<QString> enabledActions(const TfrmRegisterMain &w)
{
    QSet<QString> names;
    for (QAction *a : w.ActionList1())
        if (a->isEnabled())
            names.insert(a->objectName());
    return names;
}

// Rights tests: every action has its window.
void giveEveryActionAWindow(TfrmRegisterMain &w)
{
    for (QAction *a : w.ActionList1())
        w.setActionWindow(a->objectName(), [](TfrmRegisterMain &) {});
}

} // namespace

class TstRegisterMain : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // m_answer goes back to mrYes, so a test changes it only to refuse a question.
    void init()
    {
        m_messages.clear();
        m_answer = mrYes;
        setMessageHook([this](const QString &text, int) { m_messages << text; return m_answer; });
        m_session.emplace();
        logIn(QString());
        // -1 keeps Tim_WaitTime from starting, as idleReloginNeverStartsWithoutWaitTime checks.
        JCWaitTime = -1;
    }
    // Resetting the optional ends this test's session scope before the next init creates another.
    void cleanup() { m_session.reset(); }

    void actionsFollowTheRights()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        addStaff(t.db(), QStringLiteral("S1"), QStringLiteral("G1"), {12, 1203, 1206, 1216, 2810});
        addStaff(t.db(), QStringLiteral("S2"), QStringLiteral("G2"), {12, 1201, 1202});
        TfrmRegisterMain w(t.db());
        giveEveryActionAWindow(w);
        QVERIFY(enabledActions(w).isEmpty()); // denied before any check

        // Each case logs a staff member in, reapplies rights and expects exactly these enabled
        // actions; an unknown staff ID and no login both get none.
        struct Case { QString staff; QSet<QString> enabled; };
        const QList<Case> cases = {
            {QStringLiteral("S1"), {QStringLiteral("Act_Search"), QStringLiteral("act_Cabinet"), QStringLiteral("Act_OnlineRegister")}},
            {QStringLiteral("S2"), {QStringLiteral("Act_Register"), QStringLiteral("Act_Pop")}},
            {QStringLiteral("nobody"), {}},
            {QString(), {}},
        };
        for (const Case &c : cases) {
            logIn(c.staff);
            w.CheckPopedom();
            QCOMPARE(enabledActions(w), c.enabled);
        }
        logIn(QStringLiteral("S2"));
        w.CheckPopedom();
        // S2's rights enable tool buttons 1 and 2 but not 3, while button 9, re-login, stays
        // enabled.
        QVERIFY(w.toolButton(1)->isEnabled());
        QVERIFY(w.toolButton(2)->isEnabled());
        QVERIFY(!w.toolButton(3)->isEnabled());
        QVERIFY(w.toolButton(9)->isEnabled()); // re-login needs no right
        QVERIFY(m_messages.isEmpty());

        // A failing rights query denies everything and says so.
        db::exec(t.db(), QStringLiteral("DROP TABLE RAZ_TBL_GroupPopedomRef"));
        // Dropping the table makes the rights query fail, so no action stays enabled and one
        // message reports the failure.
        w.CheckPopedom();
        QVERIFY(enabledActions(w).isEmpty());
        QCOMPARE(m_messages.size(), 1);
    }

    // A venue made by migrate alone: the first staff member added to the
    // manager group logs in and may run every action.
    void firstManagerOfANewVenue()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        db::demo::StaffRow manager;
        manager.staffId = manager.staffCode = QStringLiteral("8001");
        manager.staffName = QStringLiteral("店长");
        manager.group = QStringLiteral("01");
        manager.password = QStringLiteral("First-1");
        db::demo::addStaffMember(t.db(), manager);
        QVERIFY(HasPopedom(12, QStringLiteral("8001"))); // may use the program
        logIn(QStringLiteral("8001"));
        TfrmRegisterMain w(t.db());
        giveEveryActionAWindow(w);
        w.CheckPopedom();
        QStringList denied;
        for (QAction *a : w.ActionList1())
            if (!a->isEnabled())
                denied << a->objectName();
        // Comparing with an empty list makes a failure print the names that were denied.
        QCOMPARE(denied, QStringList());
        QVERIFY(m_messages.isEmpty());
    }

    void keysRunOnlyPermittedActions()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        addStaff(t.db(), QStringLiteral("S1"), QStringLiteral("G1"), {12, 1202});
        addCabinets(t.db(), 3);
        logIn(QStringLiteral("S1"));
        TfrmRegisterMain w(t.db());
        QStringList opened;
        // Starts true, so the check below proves the pop window ran with refresh switched off.
        bool refreshDuringPop = true;
        w.setActionWindow(QStringLiteral("Act_Register"), [&](TfrmRegisterMain &) { opened << QStringLiteral("register"); });
        w.setActionWindow(QStringLiteral("Act_Pop"), [&](TfrmRegisterMain &) {
            opened << QStringLiteral("pop");
            refreshDuringPop = MainRefreshEnabled;
        });
        w.resize(1024, 768);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QVERIFY(!w.action(QStringLiteral("Act_Register"))->isEnabled());
        // F1 belongs to Act_Register, which S1 lacks, so it opens nothing; F2 opens the pop
        // window.
        QTest::keyClick(&w, Qt::Key_F1);
        QTest::keyClick(&w, Qt::Key_F2);
        QCOMPARE(opened, QStringList{QStringLiteral("pop")});
        QVERIFY(!refreshDuringPop);
        // Refresh is off only while the pop window runs and is on again afterwards.
        QVERIFY(MainRefreshEnabled);
        // Nothing registered for search: the action opens nothing.
        w.action(QStringLiteral("Act_Search"))->trigger();
        QCOMPARE(opened.size(), 1);
    }

    void tileDoubleClickNeedsTheCabinetRight()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        addStaff(t.db(), QStringLiteral("S1"), QStringLiteral("G1"), {12, 1201});
        addStaff(t.db(), QStringLiteral("S2"), QStringLiteral("G2"), {12, 1206});
        addCabinets(t.db(), 3);
        logIn(QStringLiteral("S1"));
        TfrmRegisterMain w(t.db());
        QStringList opened;
        // Starts false, so the check below proves refresh stayed on inside the cabinet window.
        bool refreshDuringCabinet = false;
        w.setActionWindow(QStringLiteral("act_Cabinet"), [&](TfrmRegisterMain &main) {
            opened << main.board()->SelectedCabinetName;
            refreshDuringCabinet = MainRefreshEnabled;
        });
        w.resize(1024, 768);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::mouseDClick(w.board()->tile(2), Qt::LeftButton);
        // S1 lacks the cabinet right, so double-clicking tile 2 opens nothing.
        QVERIFY(opened.isEmpty());
        logIn(QStringLiteral("S2"));
        // After the switch to S2, CheckPopedom applies the new rights, and the same double click
        // opens the cabinet window for A2.
        w.CheckPopedom();
        QTest::mouseDClick(w.board()->tile(2), Qt::LeftButton);
        QCOMPARE(opened, QStringList{QStringLiteral("A2")});
        QVERIFY(refreshDuringCabinet); // the cabinet window does not pause the print queue
        QCOMPARE(w.board()->SelectedCabinetName, QStringLiteral("A2")); // the board reloaded, the tile kept
    }

    // An action whose window does not exist yet is disabled whatever the
    // rights, its tool button says why, and a tile's double click tells the
    // operator; giving the action its window switches it on.
    void actionsWithoutTheirWindowStayDisabled()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        QList<int> every = {12};
        for (int r = 1201; r <= 1216; ++r)
            every << r;
        addStaff(t.db(), QStringLiteral("S1"), QStringLiteral("G1"), every);
        addCabinets(t.db(), 3);
        logIn(QStringLiteral("S1"));
        TfrmRegisterMain w(t.db());
        w.setActionWindow(QStringLiteral("Act_Register"), [](TfrmRegisterMain &) {});
        w.resize(1024, 768);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Only Act_Register has a window, so it is the only action enabled even though S1 holds
        // every right.
        QCOMPARE(enabledActions(w), QSet<QString>{QStringLiteral("Act_Register")});
        QVERIFY(!w.toolButton(3)->isEnabled());
        // Tool button 3 belongs to Act_Search: its tooltip says the function is not open yet and
        // still names the [F3] shortcut.
        QVERIFY2(w.toolButton(3)->toolTip().contains(QStringLiteral("“查询”功能尚未开放")), qPrintable(w.toolButton(3)->toolTip()));
        QVERIFY(w.toolButton(3)->toolTip().contains(QStringLiteral("[F3]")));

        QTest::mouseDClick(w.board()->tile(2), Qt::LeftButton);
        // Double-clicking a tile with no act_Cabinet window shows exactly one message instead of
        // opening anything.
        QCOMPARE(m_messages, QStringList{QStringLiteral("“寄柜信息”功能尚未开放。")});

        w.setActionWindow(QStringLiteral("Act_Search"), [](TfrmRegisterMain &) {});
        // Registering the window enables the button at once, and its tooltip becomes the shortcut
        // alone.
        QVERIFY(w.toolButton(3)->isEnabled());
        QCOMPARE(w.toolButton(3)->toolTip(), QStringLiteral("快捷键：[F3]"));
    }

    void hidingTheRightPanelWidensTheBoard()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        addCabinets(t.db(), 40);
        TfrmRegisterMain w(t.db());
        w.setGeometry(0, 0, 1024, 768);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        deposit::TCabinetBoard *b = w.board();
        const int before = b->PageBoxCount();
        QVERIFY(before >= 20);
        // Hiding the right panel also swaps the push button for the pop button.
        b->btn_PnlPush->click();
        QVERIFY(b->pnl_Right->isHidden());
        QVERIFY(b->btn_PnlPush->isHidden());
        QVERIFY(!b->btn_PnlPop->isHidden());
        // The board lays itself out again after the panel hides, so the tile count is polled until
        // it grows.
        QTRY_VERIFY(b->PageBoxCount() > before);
        // The total page label is 40 over the tiles per page, rounded up; with 30 tiles a page,
        // (40 - 1) / 30 + 1 = 2.
        QCOMPARE(b->labTotalPage->text(), QString::number((40 - 1) / b->PageBoxCount() + 1));
        // The page's last tile shows unless the page holds more tiles than there are cabinets.
        QVERIFY(b->tile(b->PageBoxCount())->isVisible() || b->PageBoxCount() > 40);
        b->btn_PnlPop->click();
        // Bringing the panel back returns the page to its first tile count.
        QTRY_COMPARE(b->PageBoxCount(), before);
        QVERIFY(!b->pnl_Right->isHidden());
    }

    void closingAsksFirst()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        TfrmRegisterMain w(t.db());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Answering no refuses the close: the window stays open, the message timer keeps running,
        // and the last message is the exit question.
        m_answer = mrNo;
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        QVERIFY(w.MessageTimer.isActive());
        QCOMPARE(m_messages.last(), QStringLiteral("您确定要退出寄存管理系统吗？"));
        m_answer = mrYes;
        // Answering yes closes the window and stops both MessageTimer and tmRefresh.
        QVERIFY(w.close());
        QVERIFY(!w.MessageTimer.isActive());
        QVERIFY(!w.tmRefresh.isActive());
    }

    // The status line names the workstation's storage unit, or says where a
    // workstation without one gets it.
    void storageInTheStatusLine()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        m_session->machine(QStringLiteral("10.0.0.7"));
        StorageName = QStringLiteral("吧台仓库");
        TfrmRegisterMain w(t.db());
        w.writeStatusLabels();
        // A workstation with a storage unit shows the unit's name and no tooltip.
        QCOMPARE(w.Lbl_Storage->text(), QStringLiteral("所属仓库: 吧台仓库"));
        QCOMPARE(w.Lbl_Storage->toolTip(), QString());
        // With kNoStorageName, the line points to BL_TBL_MachineUse, and the tooltip names this
        // machine and mentions StorageUnitID and load-venue.
        StorageName = kNoStorageName;
        w.writeStatusLabels();
        QCOMPARE(w.Lbl_Storage->text(), QStringLiteral("所属仓库: 未设定仓库（设于BL_TBL_MachineUse表）"));
        const QString tip = w.Lbl_Storage->toolTip();
        for (const QString &part : {QStringLiteral("10.0.0.7"), QStringLiteral("StorageUnitID"), QStringLiteral("load-venue")})
            QVERIFY2(tip.contains(part), qPrintable(tip));
    }

    void reloginFollowsTheNewStaffOrEnds()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        addStaff(t.db(), QStringLiteral("S1"), QStringLiteral("G1"), {12, 1201});
        addStaff(t.db(), QStringLiteral("S2"), QStringLiteral("G2"), {12, 1202});
        logIn(QStringLiteral("S1"));
        QString next = QStringLiteral("S2");
        int terminated = 0;
        RegisterMainServices services;
        // The re-login service logs in whatever ID next holds; terminate only counts its calls.
        services.relogin = [&] { logIn(next); };
        services.terminate = [&] { ++terminated; };
        TfrmRegisterMain w(t.db(), services);
        giveEveryActionAWindow(w);
        w.CheckPopedom();
        // Tool button 9 re-logs in: the actions and the operator label follow S2, and the program
        // is not ended.
        w.toolButton(9)->click();
        QCOMPARE(enabledActions(w), QSet<QString>{QStringLiteral("Act_Pop")});
        QCOMPARE(w.Lbl_Operator->text(), QStringLiteral("操作员：员工S2"));
        QCOMPARE(terminated, 0);
        // With next empty, the re-login leaves nobody logged in, and ReLogin calls terminate once.
        next.clear();
        w.ReLogin();
        QCOMPARE(terminated, 1);
    }

    void idleReloginClosesDialogsFirst()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        addStaff(t.db(), QStringLiteral("S1"), QStringLiteral("G1"), {12, 1201});
        addStaff(t.db(), QStringLiteral("S2"), QStringLiteral("G2"), {12, 1203});
        addCabinets(t.db(), 2);
        logIn(QStringLiteral("S1"));
        JCWaitTime = 60;
        int openDialogs = 2;
        QStringList steps;
        RegisterMainServices services;
        // Reports idle only when asked about exactly 60 seconds, the JCWaitTime set above.
        services.isIdleFor = [&](int seconds) { return seconds == 60; };
        // Pretends two dialogs are open: each call closes one and reports it, and the third call
        // reports none left.
        services.closeActiveWindowIfNotClass = [&](const QString &cls) {
            if (openDialogs == 0)
                return false;
            steps << QStringLiteral("close ") + cls;
            --openDialogs;
            return true;
        };
        services.idleRelogin = [&] { steps << QStringLiteral("login"); logIn(QStringLiteral("S2")); };
        TfrmRegisterMain w(t.db(), services);
        giveEveryActionAWindow(w);
        // Short intervals let the idle check and the closing run within the test's wait.
        w.Tim_WaitTime.setInterval(5);
        w.Tmr_CloseFrom.setInterval(5);
        w.show();
        QVERIFY(w.Tim_WaitTime.isActive());
        QTRY_COMPARE(steps.size(), 3);
        // The main window's class is passed as the one not to close, and both dialogs close, one
        // per call, before the login.
        QCOMPARE(steps, (QStringList{QStringLiteral("close TfrmRegisterMain"), QStringLiteral("close TfrmRegisterMain"),
                                     QStringLiteral("login")}));
        QTRY_VERIFY(w.isVisible());
        // After the idle login, S2's rights enable Act_Search only, and the close timer has
        // stopped.
        QCOMPARE(enabledActions(w), QSet<QString>{QStringLiteral("Act_Search")});
        QVERIFY(!w.Tmr_CloseFrom.isActive());
    }

    void idleReloginNeverStartsWithoutWaitTime()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        // Neither a wait time of 0 nor one of -1 starts Tim_WaitTime when the window shows.
        for (int wait : {0, -1}) {
            JCWaitTime = wait;
            TfrmRegisterMain w(t.db());
            w.show();
            QVERIFY(!w.Tim_WaitTime.isActive());
        }
    }

    void helpChatAndMessages()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        TfrmRegisterMain w(t.db());
        QStringList opened;
        setDesktopOpenHook([&](const QString &path) { opened << path; return true; });
        QAction *help = nullptr;
        // Finds the help item by its text across every menu of the menu bar.
        for (QAction *menu : w.menuBar()->actions())
            for (QAction *item : menu->menu()->actions())
                if (item->text() == QStringLiteral("系统帮助"))
                    help = item;
        QVERIFY(help);
        help->trigger();
        // With no help.html in the program folder, nothing is opened and one message names the
        // file.
        QVERIFY(opened.isEmpty()); // no help file: the operator is told
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages.takeFirst().contains(QStringLiteral("help.html")));
        // An empty help.html is enough: the next trigger opens its path through the desktop hook.
        QFile f(QDir(AppPaths::programFolder()).filePath(QStringLiteral("help.html")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        help->trigger();
        QCOMPARE(opened, QStringList{f.fileName()});
        setDesktopOpenHook({});

        // No chat program configured: the operator is told.
        w.toolButton(6)->click();
        // The chat button, with no chat command configured, shows one message that names
        // ChatCommand.
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages.first().contains(QStringLiteral("ChatCommand")));

        // A message waiting for this workstation stops the poll and flashes.
        m_session->machine(QStringLiteral("10.0.0.7"));
        // A row for another workstation, and one for this workstation with MessageTag 1, both
        // leave the poll running.
        db::exec(t.db(), QStringLiteral("INSERT INTO BL_TBL_MessageInfo (RMIP, MessageTag) VALUES ('10.0.0.8', 0), ('10.0.0.7', 1)"));
        w.MessageTimer.setInterval(5);
        w.MessageTimer.start();
        QTest::qWait(30);
        QVERIFY(w.MessageTimer.isActive());
        // A row for this workstation with MessageTag 0 stops MessageTimer and starts FlashTimer.
        db::exec(t.db(), QStringLiteral("INSERT INTO BL_TBL_MessageInfo (RMIP, MessageTag) VALUES ('10.0.0.7', 0)"));
        QTRY_VERIFY(!w.MessageTimer.isActive());
        QVERIFY(w.FlashTimer.isActive());
    }

private:
    // An empty ID logs the session out. Any other ID logs in with the name 员工 plus the ID, the
    // same name addStaff stores, so the operator label can be checked.
    void logIn(const QString &staffId)
    {
        if (staffId.isEmpty())
            m_session->loggedOut();
        else
            m_session->staff(staffId, QStringLiteral("员工") + staffId);
    }

    QStringList m_messages;
    // The answer the message hook returns, so a test can refuse a question such as the exit
    // confirmation.
    int m_answer = mrYes;
    // Optional, so init can build a fresh session scope for each test and cleanup can end it.
    std::optional<test::SessionScope> m_session;
};

QTEST_MAIN(TstRegisterMain)
#include "tst_register_main.moc"
