/*
 * Drives the staff card login dialog, TfrmLogin_Card, against a test database, a fake card reader
 * and a hand-moved clock. A FakeStaffCardReading, installed through useFake, makes each dialog's
 * reader over the shared FakeCardReader with the tool the test picked. Some tests instead install
 * the real reading service and use a pseudo-terminal or the simulated card field. The helpers read
 * the results back from several places: the reader-report total in BL_TBL_MachineInfo, the popup
 * notices, the override cursor and the login globals. init and cleanup reset that shared state
 * around each test, and cleanup requires that no override cursor is left behind.
 */
#include "members/CardFixtures.h"
#include "members/FakeCardReader.h"
#include "core/StaffFixture.h"
#include "core/login/IdleRelogin.h"
#include "core/login/LoginBackGround.h"
#include "core/login/LoginCardDialog.h"
#include "core/login/StaffCardLogin.h"
#include "core/login/LoginDialog.h"
#include "core/login/LoginGlobals.h"
#include "core/startup/Startup.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "core/controls/PopupNotice.h"
#include "core/services/RoomCallBoardService.h"
#include "members/cards/CardCommon.h"
#include "members/readcard/StaffCardReading.h"
#include "members/readcard/StaffCardSession.h"
#include "support/SessionScope.h"
#include "support/TestDatabase.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QtTest>

using namespace dc;

namespace {

const QString kUnknown = QStringLiteral("无此卡号,请重新刷卡！");
const QString kNoRight = QStringLiteral("您无权使用该系统！");

// Staff cards 80001 (may use the program), 80002 (no right 12), 80003
// (stopped); card tools with names, so that readers are reported.
void seedCardStaff(const QSqlDatabase &db)
{
    test::addTestRights(db);
    test::addTestStaff(db, QStringLiteral("01"), QStringLiteral("Secret-1"), QStringLiteral("A"));
    test::addTestStaff(db, QStringLiteral("02"), QStringLiteral("Secret-2"), QStringLiteral("B"));
    // The trailing 1 gives staff 03 the state that the refusedCards rows call stopped; its card
    // still gets the unknown-card notice.
    test::addTestStaff(db, QStringLiteral("03"), QStringLiteral("Secret-3"), QStringLiteral("A"), 1);
    // Each card number is '800' followed by the staff code, so codes 01, 02 and 03 get cards
    // 80001, 80002 and 80003.
    db::exec(db, QStringLiteral("UPDATE RAZ_TBL_STAFF SET StaffCard = '800' || StaffCode"));
    // Only tools 3, 13 and 21 get named, in-use rows; the reports that cardReaderReports counts
    // come from readers on these tools.
    for (int tool : {3, 13, 21})
        db::exec(db, QStringLiteral("INSERT INTO BL_TBL_CardToolType (CardToolID, CardToolName, InUse) VALUES (?, ?, 1)"),
                 {tool, QStringLiteral("读卡器%1").arg(tool)});
}

void useStaffCardTool(const QSqlDatabase &db, int tool)
{
    // Binds card sort 3 on this workstation's MachineIP to the tool, for the real reading service;
    // serialReaderOnPseudoTerminal checks this with cardTool() 13.
    db::exec(db, QStringLiteral("INSERT INTO BL_TBL_MachineCardToolSet (MachineIP, CardSortID, CardToolID, CardToolName)"
                                " VALUES (?, 3, ?, 'staff')"),
             {MachineIP, tool});
}

int cardReaderReports()
{
    // Totals ReportCount over the card-reader rows. qMax floors the result at 0.
    return qMax(0, GetSQLInt(QStringLiteral("SELECT SUM(ReportCount) FROM BL_TBL_MachineInfo"
                                            " WHERE DeviceType = 'WS-CARDREADER'")));
}

members::StaffCardReaderService &readerOf(TfrmLogin_Card &dialog)
{
    // The cast holds only where the installed reading service builds a
    // members::StaffCardReaderService, as FakeStaffCardReading does; each caller here runs useFake
    // first.
    return static_cast<members::StaffCardReaderService &>(*dialog.reader());
}

QStringList notices(const QWidget &dialog)
{
    QStringList texts;
    // Only popup notices parented under the dialog are counted, so refusedCards can see exactly
    // one notice after repeated polls.
    for (const TfrmPopMsg *n : dialog.findChildren<TfrmPopMsg *>())
        texts << n->text();
    return texts;
}

bool cursorHidden()
{
    // overrideCursor() may be null, so it is tested before its shape is read; a blank override
    // cursor is how the login hides the pointer.
    return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BlankCursor;
}

// Readers over the fake card reader, with the tool the test chose.
class FakeStaffCardReading : public services::StaffCardReadingService {
public:
    // m_tool binds to the test's int, not a copy. Each reader gets the tool current when it is
    // made: built with 3, after useFake(21) the next reader is for tool 21.
    FakeStaffCardReading(FakeCardReader &cards, const int &tool) : m_cards(cards), m_tool(tool) {}
    std::unique_ptr<services::StaffCardReader> createReader() override
    {
        return std::make_unique<members::StaffCardReaderService>(m_cards, m_tool);
    }

private:
    FakeCardReader &m_cards;
    // Both references point into TstLoginCard, which owns the fake and the tool for as long as
    // this object lives.
    const int &m_tool;
};

// The room-call board as a test watches it.
class WatchedBoard : public services::RoomCallBoardService {
public:
    explicit WatchedBoard(std::function<void()> shown) : m_shown(std::move(shown)) {}
    // Only records that the board was asked for; the test's callback takes the counts at that
    // moment.
    void showRoomCallBoard() override { m_shown(); }

private:
    std::function<void()> m_shown;
};

// Each key moves the fake clock on by stepMs; no real time passes. For "80001" at 300 the clock
// gains 1500 before Enter, at 20 it gains 100, so the keyboard reader sees a slow or a quick
// entry.
void typeKeys(QWidget &target, const QString &keys, qint64 &clockMs, int stepMs)
{
    for (QChar c : keys) {
        QTest::keyClick(&target, c.toLatin1());
        clockMs += stepMs;
    }
    QTest::keyClick(&target, Qt::Key_Return);
}

} // namespace

class TstLoginCard : public QObject {
    Q_OBJECT
    QStringList messages;
    FakeCardReader fake;
    int tool = 3;
    qint64 clockMs = 0;
    // Declared after fake and tool, so both exist when the references are bound.
    FakeStaffCardReading fakeReading{fake, tool};
    members::StaffCardReading realReading;

    // The tool must be set before the service is installed, so that the dialog made next opens
    // that tool. Tool 9 is used where the no-device message is expected.
    void useFake(int cardTool)
    {
        tool = cardTool;
        services::installStaffCardReadingService(&fakeReading);
    }

private Q_SLOTS:
    // Resets all shared state before each test, so a test's outcome does not hang on the one
    // before it.
    void init()
    {
        m_session.emplace();
        m_session->loggedOut().machine(QStringLiteral("10.0.0.7"));
        // -1 is the value for which the room-call rows expect no board, so tests that never set it
        // see none.
        CarordCall = -1;
        test::recordMessages(messages);
        fake.log.clear();
        fake.opens = true;
        fake.removeCard();
        // 89999 is valid to the fake reader but belongs to no staff, which gives the unknown-card
        // case in refusedCards.
        fake.valid = {QStringLiteral("80001"), QStringLiteral("80002"), QStringLiteral("80003"),
                      QStringLiteral("89999")};
        clockMs = 0;
        // The idle monitor reads clockMs, so tests move time by adding to it; cleanup hands the
        // clock back.
        IdleMonitor::instance().setClock([this] { return clockMs; });
    }
    void cleanup()
    {
        m_session.reset();
        setMessageHook(nullptr);
        services::installStaffCardReadingService(nullptr);
        services::installRoomCallBoardService(nullptr);
        IdleMonitor::instance().setClock(nullptr);
        // Every test must end with the cursor restored; a dialog left hiding it fails here.
        QVERIFY(!QApplication::overrideCursor());
    }

    // Showing the dialog hides the cursor and opens tool 3. One poll with card 80001 then logs in,
    // accepts and hides the dialog, restores the cursor, closes the device and reports the reader
    // once, with no message shown.
    void polledCardLogsInAndReleasesEverything()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        seedCardStaff(t.db());
        useFake(3);
        TfrmLogin_Card dialog;
        dialog.show();
        QVERIFY(cursorHidden());
        QCOMPARE(fake.log, QStringList{QStringLiteral("open 3")});
        fake.present(QStringLiteral("80001"));
        // Polls by hand, so the test does not wait on the poller's timer.
        readerOf(dialog).session().poller()->poll();
        QVERIFY(LoggedIn);
        QCOMPARE(CurrentStaffID, QStringLiteral("901"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(fake.log.last(), QStringLiteral("close 3"));
        QCOMPARE(cardReaderReports(), 1);
        QVERIFY(messages.isEmpty());
    }

    void refusedCards_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("notice");
        QTest::newRow("unknown card") << "89999" << kUnknown;
        QTest::newRow("no right 12") << "80002" << kNoRight;
        // A stopped staff member is told the same as an unknown card, not that rights are missing.
        QTest::newRow("stopped staff") << "80003" << kUnknown;
    }
    void refusedCards()
    {
        QFETCH(QString, card);
        QFETCH(QString, notice);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        seedCardStaff(t.db());
        useFake(3);
        TfrmLogin_Card dialog;
        dialog.show();
        // Leftovers that a refusal must clear: the staff id is emptied and StaffAvoidPopedom goes
        // back to 0.
        CurrentStaffID = QStringLiteral("left over");
        StaffAvoidPopedom = 1;
        fake.present(card);
        members::CardPoller &poller = *readerOf(dialog).session().poller();
        poller.poll();
        QCOMPARE(notices(dialog), QStringList{notice});
        QVERIFY(!LoggedIn);
        QVERIFY(CurrentStaffID.isEmpty());
        QCOMPARE(StaffAvoidPopedom, 0);
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.CardBuffer().isEmpty());
        // The card left on the reader is not refused again each second,
        // and reading goes on for the next card.
        poller.poll();
        // The second poll with the same card must add no notice; the next card, 80001, must still
        // log in.
        QCOMPARE(notices(dialog).size(), 1);
        fake.present(QStringLiteral("80001"));
        poller.poll();
        QVERIFY(LoggedIn);
    }

    // A message over the login (here: no staff card device, told while the
    // login is being shown) belongs to the login dialog, so it is in front
    // of it, not behind it with the full-screen background.
    void messageOverTheLoginIsInFrontOfIt()
    {
        // Tool 9 gives the no-device message during show(). With the hook removed, the real
        // message box appears. The queued lambda runs inside its modal loop: it records the box's
        // parent and presses Return, so that show() can return.
        useFake(9);
        setMessageHook(nullptr);
        QWidget background(nullptr, Qt::FramelessWindowHint | Qt::Window);
        background.showFullScreen();
        TfrmLogin_Card dialog(&background);
        dialog.setWindowModality(Qt::ApplicationModal);
        QWidget *owner = nullptr;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<TFrm_MessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            owner = box->parentWidget();
            QTest::keyClick(box, Qt::Key_Return);
        });
        dialog.show();
        QCOMPARE(owner, &dialog);
        QVERIFY(dialog.isVisible());
    }

    void cardNumberIsBoundNotSpliced()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        seedCardStaff(t.db());
        using R = TStaffCardLogin::Result;
        // A number with quotes and an OR clause matches no staff; it must reach the query as a
        // bound value, not as text spliced into it.
        QCOMPARE(TStaffCardLogin::attempt(QStringLiteral("x' OR '1'='1")), R::UnknownCard);
        QCOMPARE(TStaffCardLogin::attempt(QStringLiteral("  ")), R::EmptyNumber);
        // Blank input gives EmptyNumber, and surrounding spaces are trimmed, so " 80001 " logs in.
        QCOMPARE(TStaffCardLogin::attempt(QStringLiteral(" 80001 ")), R::LoggedIn);
        QVERIFY(LoggedIn);
    }

    // Tool 21 has no device; keys count as a card only when they come fast. At 300 per key the
    // number is dropped but the reader is reported once. A key 5000 later reports it again. At 20
    // per key, 80001 and Enter log in without a third report.
    void keyboardReaderMustBeQuickAndItsKeysAreReportedThrottled()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        seedCardStaff(t.db());
        useFake(21);
        TfrmLogin_Card dialog;
        dialog.show();
        // The keyboard's speed check reads the same fake clock that typeKeys moves.
        readerOf(dialog).session().keyboard().setClock([this] { return clockMs; });
        QVERIFY(fake.log.isEmpty()); // a keyboard reader has no device to open
        // Typed by hand: slower than a reader, never a number.
        typeKeys(dialog, QStringLiteral("80001"), clockMs, 300);
        QVERIFY(!LoggedIn);
        QVERIFY(!fake.log.contains(QStringLiteral("validate 0 80001")));
        // The keys report the reader, once for all of them.
        QCOMPARE(cardReaderReports(), 1);
        fake.log.clear();
        // A key after the pause reports it again.
        clockMs += 5000;
        QTest::keyClick(&dialog, Qt::Key_A);
        QCOMPARE(cardReaderReports(), 2);
        // Other keys pass on; the digits of a reader and its Enter log in.
        typeKeys(dialog, QStringLiteral("80001"), clockMs, 20);
        QVERIFY(LoggedIn);
        QCOMPARE(fake.log, QStringList{QStringLiteral("validate 0 80001")});
        QCOMPARE(cardReaderReports(), 2);
    }

    // The real reading service picks tool 13 from the seeded row and reads from the
    // pseudo-terminal. QTRY waits for the data to arrive through the event loop.
    void serialReaderOnPseudoTerminal()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        seedCardStaff(t.db());
        useStaffCardTool(t.db(), 13);
        test::PtyPair pty;
        if (!pty.ok())
            QSKIP("no pseudo-terminal here");
        // Points tool 13's port at the pseudo-terminal, before the dialog opens it.
        CardToolPorts.Tool13ComPort = pty.slaveName();
        services::installStaffCardReadingService(&realReading);
        TfrmLogin_Card dialog;
        dialog.show();
        QCOMPARE(dialog.reader()->cardTool(), 13);
        QVERIFY(pty.send("80002\r\n"));
        QTRY_COMPARE(notices(dialog), QStringList{kNoRight});
        QVERIFY(pty.send("80001\r\n"));
        QTRY_VERIFY(LoggedIn);
        QTRY_VERIFY(!dialog.isVisible());
        // Each block the reader sent reported it (the clock stands still,
        // so the numbers themselves add nothing).
        QVERIFY(cardReaderReports() >= 2);
        QVERIFY(messages.isEmpty());
    }

    // Tool 9 gives the no-device message at every showing: two dialogs give two messages. F2 opens
    // the password login; the queued lambda checks it inside that login's modal loop and then
    // cancels it.
    void noDeviceIsToldAtEachShowingAndF2ReachesThePasswordLogin()
    {
        useFake(9);
        {
            TfrmLogin_Card first;
            first.show();
            QTest::keyClick(&first, Qt::Key_Escape);
            QVERIFY(!first.isVisible());
        }
        TfrmLogin_Card dialog;
        dialog.show();
        QCOMPARE(messages, (QStringList{services::StaffCardReader::noDeviceMessage(),
                                        services::StaffCardReader::noDeviceMessage()}));
        bool passwordLoginShown = false;
        QTimer::singleShot(0, [&] {
            // frmLogin may be null if F2 opened nothing; the flag then stays false.
            passwordLoginShown = frmLogin && frmLogin->isVisible();
            // The cursor stays hidden until the card dialog has closed.
            passwordLoginShown = passwordLoginShown && cursorHidden() && !dialog.isVisible();
            if (frmLogin)
                frmLogin->btnCancel->click();
        });
        QTest::keyClick(&dialog, Qt::Key_F2);
        QVERIFY(passwordLoginShown);
        QVERIFY(!dialog.isVisible());
        // A dialog with no device never opens or closes the fake.
        QVERIFY(fake.log.isEmpty());
    }

    // With the device failing to open, the message appears while the cursor is shown, and the
    // cursor is hidden again afterwards. No poller is made and nothing is reported until a key
    // comes; Escape still closes the dialog and reports the reader once.
    void deviceThatFailsToOpenIsToldAndEscStillLeads()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        seedCardStaff(t.db());
        useFake(3);
        fake.opens = false;
        bool cursorShownForMessage = false;
        // Replaces the recording hook so it can note the cursor state while the message is up;
        // mrOk closes the message.
        setMessageHook([&](const QString &text, int) {
            messages << text;
            cursorShownForMessage = !QApplication::overrideCursor();
            return int(mrOk);
        });
        TfrmLogin_Card dialog;
        dialog.show();
        QCOMPARE(messages, QStringList{services::StaffCardReader::openFailedMessage()});
        QVERIFY(cursorShownForMessage);
        QVERIFY(cursorHidden());
        QVERIFY(!readerOf(dialog).session().poller());
        QCOMPARE(cardReaderReports(), 0);
        // No number will come: the key still reports the reader.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QVERIFY(!LoggedIn);
        QCOMPARE(cardReaderReports(), 1);
    }

    void roomCallBoardAfterRest_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<bool>("boardOpens");
        // -1 and 0 open no board, and neither does the dialog form with 60; only full screen with
        // 60 does.
        QTest::newRow("-1") << -1 << true << false;
        QTest::newRow("0") << 0 << true << false;
        QTest::newRow("60, dialog form") << 60 << false << false;
        QTest::newRow("60") << 60 << true << true;
    }
    // CarordCall carries the rest in seconds. At 59000 no board opens; a mouse move restarts the
    // rest; 59000 more still gives none; 1000 more reaches 60 s and opens the board. The reader's
    // device is closed and the cursor shown while the board is up, then both are restored.
    void roomCallBoardAfterRest()
    {
        QFETCH(int, seconds);
        QFETCH(bool, fullScreen);
        QFETCH(bool, boardOpens);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        seedCardStaff(t.db());
        // The M1 reader that keeps its port open between open and close.
        useStaffCardTool(t.db(), 4);
        // The simulator backend counts opens and closes on the card field, so the test can tell
        // when the device was closed.
        cards::useCardDeviceBackend(drivers::DeviceBackend::Simulator);
        drivers::SimulatedCardField &field = cards::cardDrivers().simulator();
        services::installStaffCardReadingService(&realReading);
        // Installed so that the mouse move below reaches the idle monitor and restarts the rest.
        IdleMonitor::instance().install();
        CarordCall = seconds;
        int boards = 0;
        int opensDuringBoard = -1;
        int closesDuringBoard = -1;
        bool cursorShownDuringBoard = false;
        WatchedBoard watchedBoard([&] {
            ++boards;
            opensDuringBoard = field.count(QStringLiteral("open"));
            closesDuringBoard = field.count(QStringLiteral("close"));
            cursorShownDuringBoard = !QApplication::overrideCursor();
        });
        services::installRoomCallBoardService(&watchedBoard);

        const auto dialog = TfrmLogin_Card::CreateWithMode(nullptr, fullScreen);
        dialog->show();
        QCOMPARE(dialog->btnBack->isVisible(), !fullScreen);
        // The timer runs only in the rows where the board can open.
        QCOMPARE(dialog->tmr_ShowRoomCall.isActive(), boardOpens);
        QCOMPARE(field.count(QStringLiteral("open")), 1);
        // The reader closes its port before it opens it: count from here.
        const int closesBefore = field.count(QStringLiteral("close"));
        clockMs += 59000;
        dialog->showRoomCallTick();
        QCOMPARE(boards, 0);
        // Input starts the rest anew.
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(dialog.get(), &move);
        clockMs += 59000;
        dialog->showRoomCallTick();
        QCOMPARE(boards, 0);
        clockMs += 1000;
        dialog->showRoomCallTick();
        if (!boardOpens) {
            // Far past any limit: rows with no board must stay at zero.
            clockMs += 1000000;
            dialog->showRoomCallTick();
            QCOMPARE(boards, 0);
            return;
        }
        QCOMPARE(boards, 1);
        // The device was closed while the board was up, and opened after.
        QCOMPARE(opensDuringBoard, 1);
        QCOMPARE(closesDuringBoard, closesBefore + 1);
        QVERIFY(cursorShownDuringBoard);
        QCOMPARE(field.count(QStringLiteral("open")), 2);
        QVERIFY(cursorHidden());
        QVERIFY(dialog->tmr_ShowRoomCall.isActive());
        // The rest counts from the board's closing, and not while somebody
        // is logged in.
        clockMs += 59000;
        dialog->showRoomCallTick();
        QCOMPARE(boards, 1);
        // 59000 after the board closed plus 10000 would be past 60 s, so only being logged in
        // keeps the board shut.
        LoggedIn = true;
        clockMs += 10000;
        dialog->showRoomCallTick();
        QCOMPARE(boards, 1);
        const int closesAfterBoard = field.count(QStringLiteral("close"));
        // Rejecting the dialog closes the reader's device once more.
        dialog->reject();
        QCOMPARE(field.count(QStringLiteral("close")), closesAfterBoard + 1);
    }

    // Runs the real startup with every outside step stubbed. With LoginType 1, it shows the card
    // login, takes a quick typed 80001 from tool 21, and reaches the main window as staff 901.
    void startUpWithLoginTypeOneReachesTheMainWindow()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        seedCardStaff(t.db());
        useFake(21);
        StartupServices s;
        s.isFirstCopy = [] { return true; };
        s.activateRunningCopy = [] {};
        s.updateState = [] { return 0; };
        s.startUpdater = [] {};
        s.createDataModule = [] {
            // LoginType is set inside the data-module step, and with it this startup shows the
            // card login that the swipe timer waits for.
            LoginType = 1;
            return true;
        };
        s.createMainWindow = [] { return new QWidget; };
        s.showSplash = [] { return nullptr; };
        s.login = &TProgramStartup::showLoginWindows;
        // The staff member swipes his card once the card login is up.
        QTimer swipe;
        swipe.setInterval(10);
        // Checks every 10 until the card login is visible, then types 80001 and Enter, with no
        // clock step between keys.
        QObject::connect(&swipe, &QTimer::timeout, [&swipe] {
            if (!frmLogin_Card || !frmLogin_Card->isVisible())
                return;
            swipe.stop();
            for (const char key : {'8', '0', '0', '0', '1'})
                QTest::keyClick(frmLogin_Card.data(), key);
            QTest::keyClick(frmLogin_Card.data(), Qt::Key_Return);
        });
        swipe.start();
        TProgramStartup startup(s);
        QCOMPARE(startup.run(), TProgramStartup::Outcome::Run);
        QVERIFY(startup.takeMainWindow());
        QCOMPARE(CurrentStaffID, QStringLiteral("901"));
        // The startup may leave its login background open; closing it keeps it out of later tests.
        if (Form_LoginBackGround)
            Form_LoginBackGround->close();
    }

private:
    // Emplaced in init and reset in cleanup, so each test gets its own session scope.
    std::optional<test::SessionScope> m_session;
};

QTEST_MAIN(TstLoginCard)
#include "tst_logincard.moc"
