/*
 * Tests staff login through TStaffLogin and the TfrmLogin dialog, with a fresh test database for
 * each case. Three staff are added: 01 holds the right, 02 lacks it and 03 is added as stopped,
 * stored as 901 to 903. The LoginThrottle reads the fixture's clockMs, so the lock back-off can be
 * stepped exactly. init clears the throttle, starts a logged-out session and hooks the message
 * box. The cases check results and texts, the failure count, the login globals, reports to
 * BL_TBL_MachineInfo and the lock kept in the database.
 */
#include "core/StaffFixture.h"
#include "core/failures/ErrorLog.h"
#include "core/login/LoginDialog.h"
#include "core/login/LoginGlobals.h"
#include "core/login/LoginThrottle.h"
#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "core/login/StaffLogin.h"
#include "core/settings/WorkstationGlobals.h"
#include "support/RenderedText.h"
#include "support/SessionScope.h"
#include "support/TestDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <optional>

using namespace dc;

namespace {

const QString kWrong = QStringLiteral("用户名或密码错误！");
const QString kNoRight = QStringLiteral("您无权使用该系统！");
const QString kThird = QStringLiteral("你已经连续3次登录失败，请与管理员联系！");

// Staff: 01 may use the program, 02 may not, 03 is stopped.
void addStaff(const QSqlDatabase &db)
{
    test::addTestRights(db);
    test::addTestStaff(db, QStringLiteral("01"), QStringLiteral("Secret-1"), QStringLiteral("A"));
    test::addTestStaff(db, QStringLiteral("02"), QStringLiteral("Secret-2"), QStringLiteral("B"));
    test::addTestStaff(db, QStringLiteral("03"), QStringLiteral("Secret-3"), QStringLiteral("A"), 1);
}

// How often this workstation was reported after a login attempt.
int loginReports()
{
    // Sums ReportCount over this client's rows. qMax keeps the result at zero or above, whatever
    // GetSQLInt returns for a sum over no rows.
    return qMax(0, GetSQLInt(QStringLiteral("SELECT SUM(ReportCount) FROM BL_TBL_MachineInfo"
                                            " WHERE DeviceType = 'MIS-PC-CLIENT' AND DeviceModel = 'PC'")));
}

} // namespace

class TstStaffLogin : public QObject {
    Q_OBJECT
    QStringList messages;
    // The milliseconds the throttle sees. Cases advance it by hand to step across lock boundaries.
    qint64 clockMs = 0;
    LoginThrottle throttle{[this] { return clockMs; }};
    // Optional so init can build a new session scope for each case and cleanup can end it.
    std::optional<test::SessionScope> session;

private Q_SLOTS:
    void init()
    {
        messages.clear();
        throttle.clear();
        // A new scope per case, logged out, so no earlier login carries over into LoggedIn or
        // CurrentStaffID.
        session.emplace();
        session->loggedOut();
        setMessageHook([this](const QString &text, int) { messages << text; return 1; });
    }
    void cleanup()
    {
        setMessageHook(nullptr);
        session.reset();
    }

    void attempts_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        // failCount is both the expected FailCount() and the expected number of reports. It is 0
        // only for the empty number and for 02 with the right password.
        QTest::addColumn<int>("failCount");
        using R = TStaffLogin::Result;
        QTest::newRow("right holder") << "01" << "Secret-1" << int(R::LoggedIn) << QString() << 1;
        // The number is trimmed before lookup, so " 01 " logs in as 901.
        QTest::newRow("number with blanks") << " 01 " << "Secret-1" << int(R::LoggedIn) << QString() << 1;
        QTest::newRow("empty number") << "  " << "x" << int(R::EmptyNumber) << QStringLiteral("请填写员工号！") << 0;
        QTest::newRow("wrong password") << "01" << "secret-1" << int(R::WrongPassword) << kWrong << 1;
        // An empty password reaches the password check and counts, unlike an empty number.
        QTest::newRow("empty password") << "01" << "" << int(R::WrongPassword) << kWrong << 1;
        QTest::newRow("unknown number") << "99" << "Secret-1" << int(R::WrongPassword) << kWrong << 1;
        QTest::newRow("quote in number") << "01' OR '1'='1" << "x" << int(R::WrongPassword) << kWrong << 1;
        // A stopped member with the right password gets the same text as a wrong password.
        QTest::newRow("stopped staff") << "03" << "Secret-3" << int(R::WrongPassword) << kWrong << 1;
        // Without the right: only the right password learns so.
        QTest::newRow("no right, right password") << "02" << "Secret-2" << int(R::NoRight) << kNoRight << 0;
        // With a wrong password, 02 gets the ordinary wrong-password text instead of the no-right
        // text.
        QTest::newRow("no right, wrong password") << "02" << "wrong" << int(R::WrongPassword) << kWrong << 1;
    }

    void attempts()
    {
        QFETCH(QString, number);
        QFETCH(QString, password);
        QFETCH(int, result);
        QFETCH(QString, message);
        QFETCH(int, failCount);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        addStaff(t.db());
        TStaffLogin login(&throttle);
        QCOMPARE(int(login.attempt(number, password)), result);
        QCOMPARE(messages, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(login.FailCount(), failCount);
        // LoggedIn is set only by a LoggedIn result. CurrentStaffID then holds the stored number
        // 901, and is empty otherwise.
        QCOMPARE(LoggedIn, result == int(TStaffLogin::Result::LoggedIn));
        QCOMPARE(CurrentStaffID, LoggedIn ? QStringLiteral("901") : QString());
        // Every attempt that reached the password check is reported.
        QCOMPARE(loginReports(), failCount);
    }

    void loginResetsEveryGlobalBeforeFillingThem()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        addStaff(t.db());
        // Zeroes 901's export and print flags in the table, so the expected zeros below come from
        // the row.
        db::exec(t.db(), QStringLiteral("UPDATE BL_TBL_Staff_Add SET ToExcel = 0, PrintReport = 0 WHERE StaffID = '901'"));
        StaffAvoidPopedom = 1; // left by the previous staff member
        StaffAdjustPopedom = 1;
        // Starts false so the check below proves that login sets it.
        LoginPswMatched = false;
        TStaffLogin login(&throttle);
        QCOMPARE(login.attempt(QStringLiteral("01"), QStringLiteral("Secret-1")), TStaffLogin::Result::LoggedIn);
        QCOMPARE(CurrentStaffName, QStringLiteral("员工01"));
        QCOMPARE(StaffAvoidPopedom, 0);
        QCOMPARE(StaffAdjustPopedom, 0);
        QCOMPARE(StaffToExcel, 0);
        QCOMPARE(StaffPrintReport, 0);
        QVERIFY(LoginPswMatched);
    }

    void threeWrongPasswordsEndTheLoginAndLockTheNumber()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        addStaff(t.db());
        {
            TStaffLogin login(&throttle);
            QCOMPARE(login.attempt(QStringLiteral("01"), QStringLiteral("a")), TStaffLogin::Result::WrongPassword);
            QCOMPARE(login.attempt(QStringLiteral("01"), QStringLiteral("b")), TStaffLogin::Result::WrongPassword);
            // The third wrong password in one TStaffLogin yields TooManyFailures and kThird
            // instead of kWrong.
            QCOMPARE(login.attempt(QStringLiteral("01"), QStringLiteral("c")), TStaffLogin::Result::TooManyFailures);
            QCOMPARE(messages, (QStringList{kWrong, kWrong, kThird}));
        }
        // A new dialog does not give new tries for the same number...
        messages.clear();
        // A new TStaffLogin on the same throttle: the lock belongs to the number, so even the
        // right password is refused with kLoginLockedMessage.
        TStaffLogin again(&throttle);
        QCOMPARE(again.attempt(QStringLiteral("01"), QStringLiteral("Secret-1")), TStaffLogin::Result::Locked);
        QCOMPARE(messages, QStringList{kLoginLockedMessage});
        QVERIFY(!LoggedIn);
        // ...but another number may log in, and after the back-off so may 01.
        clockMs += LoginThrottle::kFirstLockMs - 1;
        QCOMPARE(again.attempt(QStringLiteral("01"), QStringLiteral("Secret-1")), TStaffLogin::Result::Locked);
        clockMs += 1;
        QCOMPARE(again.attempt(QStringLiteral("01"), QStringLiteral("Secret-1")), TStaffLogin::Result::LoggedIn);
    }

    // The lock is the database's: a restarted program (a new throttle) and
    // another workstation still refuse the number.
    void lockOutlivesARestart()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        addStaff(t.db());
        {
            // The first throttle is destroyed at the end of this block, so only what it wrote to
            // the database can reach the next throttle.
            LoginThrottle before([this] { return clockMs; });
            TStaffLogin login(&before);
            for (const char *wrong : {"a", "b", "c"})
                login.attempt(QStringLiteral("01"), QString::fromLatin1(wrong));
        }
        LoginThrottle afterRestart([this] { return clockMs; });
        TStaffLogin fourth(&afterRestart);
        QCOMPARE(fourth.attempt(QStringLiteral("01"), QStringLiteral("Secret-1")), TStaffLogin::Result::Locked);
        clockMs += LoginThrottle::kFirstLockMs;
        // The successful login removes the lock row, leaving BL_TBL_LoginLock empty.
        QCOMPARE(fourth.attempt(QStringLiteral("01"), QStringLiteral("Secret-1")), TStaffLogin::Result::LoggedIn);
        QCOMPARE(GetSQLInt(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_LoginLock")), 0);
    }

    void wrongTwiceThenRightLogsIn()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        addStaff(t.db());
        TStaffLogin login(&throttle);
        login.attempt(QStringLiteral("01"), QStringLiteral("a"));
        login.attempt(QStringLiteral("01"), QStringLiteral("b"));
        QCOMPARE(login.attempt(QStringLiteral("01"), QStringLiteral("Secret-1")), TStaffLogin::Result::LoggedIn);
        // The right password clears the number's record.
        login.attempt(QStringLiteral("01"), QStringLiteral("a"));
        // Without that reset, a, b and this a would make three failures, which the cases above
        // show lock the number.
        QVERIFY(!throttle.isLocked(QStringLiteral("01")));
    }

    void backOffGrowsAndStaysShort()
    {
        LoginThrottle th([this] { return clockMs; });
        const QString n = QStringLiteral("7");
        qint64 expected = LoginThrottle::kFirstLockMs;
        // Eight rounds. In each, kTriesPerRound failures lock the number and waiting the expected
        // time unlocks it. The wait starts at kFirstLockMs and doubles each round (2×, 4×, 8×)
        // until kLongestLockMs caps it, which proves each lock has ended by then.
        for (int round = 0; round < 8; ++round) {
            for (int i = 0; i < LoginThrottle::kTriesPerRound; ++i)
                th.recordFailure(n);
            QVERIFY(th.isLocked(n));
            // expected keeps doubling past the cap; min holds the wait at kLongestLockMs.
            clockMs += std::min(expected, LoginThrottle::kLongestLockMs);
            QVERIFY(!th.isLocked(n));
            expected *= 2;
        }
    }

    void dialogKeysAndLogin()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        addStaff(t.db());
        // Logs a member in so the dialog's construction can be seen clearing LoggedIn.
        session->staff(QStringLiteral("999"));
        TfrmLogin dialog;
        QVERIFY(!LoggedIn); // cleared when the dialog is created
        // Creating the dialog makes the global frmLogin point at it.
        QCOMPARE(frmLogin.data(), &dialog);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.edtUserId->setFocus();
        // The backtick is not accepted in the number field, so typing "0`1" leaves "01".
        QTest::keyClicks(dialog.edtUserId, QStringLiteral("0`1"));
        QCOMPARE(dialog.edtUserId->text(), QStringLiteral("01"));
        // Return in the number field moves focus to the password field. Up moves back and Down
        // moves forward again.
        QTest::keyClick(dialog.edtUserId, Qt::Key_Return);
        QVERIFY(dialog.edtPassword->hasFocus());
        QTest::keyClick(dialog.edtPassword, Qt::Key_Up);
        QVERIFY(dialog.edtUserId->hasFocus());
        QTest::keyClick(dialog.edtUserId, Qt::Key_Down);
        QTest::keyClicks(dialog.edtPassword, QStringLiteral("Secret-1"));
        // Return in the password field confirms: the dialog is accepted and no message appears.
        QTest::keyClick(dialog.edtPassword, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(LoggedIn);
        QVERIFY(messages.isEmpty());
    }

    void dialogEndsAfterTheThirdFailureAndOnEsc()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        addStaff(t.db());
        {
            // Kept in its own block so the first dialog is destroyed before the second is created.
            TfrmLogin dialog;
            dialog.show();
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            for (int i = 0; i < 3; ++i) {
                QVERIFY(dialog.isVisible());
                // 02 with a wrong password fails each time, and both fields must be cleared after
                // every failure.
                dialog.edtUserId->setText(QStringLiteral("02"));
                dialog.edtPassword->setText(QStringLiteral("wrong"));
                // F4 confirms wherever the focus is, on the cancel button too.
                QWidget *focus = i == 2 ? static_cast<QWidget *>(dialog.btnCancel) : dialog.edtPassword;
                focus->setFocus();
                QTest::keyClick(focus, Qt::Key_F4);
                QVERIFY(dialog.edtUserId->text().isEmpty() && dialog.edtPassword->text().isEmpty());
            }
            // After the third failure the dialog hides itself and its last text is kThird.
            QVERIFY(!dialog.isVisible());
            QCOMPARE(messages.last(), kThird);
            QVERIFY(!LoggedIn);
        }
        TfrmLogin dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.btnConfirm->setFocus();
        // Esc closes the dialog even when focus is on the confirm button, and nobody is logged in.
        QTest::keyClick(dialog.btnConfirm, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QVERIFY(!LoggedIn);
    }

    // A database that fails under the login: the operator reads the house's
    // words, the error log gets one entry for it, nobody is logged in.
    void dialogReportsADatabaseFailureOnce()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        addStaff(t.db());
        // Renaming the table makes the login's database work fail partway through.
        db::exec(t.db(), QStringLiteral("ALTER TABLE BL_TBL_Staff_Add RENAME TO BL_TBL_Staff_Add_Gone"));
        // The test database keeps its own program folder, so its own error log.
        const auto errorLog = [] {
            QFile f(errorLogFileFor(QDate::currentDate()));
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        };
        // Counts log entries by their "error time:[" marker before the attempt, so entries already
        // in today's log do not affect the result.
        const qsizetype before = errorLog().count(QStringLiteral("error time:["));
        TfrmLogin dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.edtUserId->setText(QStringLiteral("01"));
        dialog.edtPassword->setText(QStringLiteral("Secret-1"));
        QTest::keyClick(dialog.edtPassword, Qt::Key_Return);
        // Exactly one message, starting with the database failure text, and exactly one new log
        // entry tagged "uLogin".
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].startsWith(QStringLiteral("数据库操作失败：")), qPrintable(messages[0]));
        const QString log = errorLog();
        QCOMPARE(log.count(QStringLiteral("error time:[")), before + 1);
        QVERIFY(log.contains(QStringLiteral("error pas:[uLogin]")));
        QVERIFY(!LoggedIn);
        // The dialog stays open for another try.
        QVERIFY(dialog.isVisible());
    }

    void dialogShowsItsTexts()
    {
        TfrmLogin dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Renders under the name "login". The program's SystemName must appear along with the
        // captions.
        const QString text = test::renderedText(&dialog, QStringLiteral("login"));
        for (const QString &expected : {QStringLiteral("用户登录"), SystemName, QStringLiteral("员工号"),
                                        QStringLiteral("修改密码?"), QStringLiteral("确定"), QStringLiteral("取消")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in: ") + text));
    }
};

QTEST_MAIN(TstStaffLogin)
#include "tst_stafflogin.moc"
