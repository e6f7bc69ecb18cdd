/*
 * Tests idle detection, closing whatever window stands in front of the main window, and the
 * relogin prompt after idling. The idle monitor reads time from a clock the test controls, so the
 * tests move time forward by raising clockMs instead of waiting. The relogin tests work through
 * shared globals: frmLogin and Form_LoginBackGround point to the open dialog and its background,
 * and LoggedIn and CurrentStaffID show the result. Because the login dialog runs its own modal
 * loop, answers are set up ahead of time with whenLoginShown, and IdleRelogin is called only after
 * that.
 */
#include "core/StaffFixture.h"
#include "core/login/IdleRelogin.h"
#include "core/login/LoginBackGround.h"
#include "core/login/LoginDialog.h"
#include "core/login/LoginGlobals.h"
#include "core/MessageBox.h"
#include "core/settings/WorkstationGlobals.h"
#include "support/SessionScope.h"
#include "support/TestDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace dc;

namespace {

// Acts on the login dialog once it is up (it opens inside a modal loop).
void whenLoginShown(std::function<void(TfrmLogin *)> act)
{
    // A 10 ms poll is needed because IdleRelogin blocks in the dialog's modal loop, and the timer
    // still fires inside that loop.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (!frmLogin || !frmLogin->isVisible())
            return;
        // Stopping before act runs means the action happens only once, even if act spins another
        // event loop.
        poll->stop();
        poll->deleteLater();
        act(frmLogin);
    });
    poll->start(10);
}

} // namespace

// Stands for the main window in CloseActiveWindowIfNotClass.
class TfrmRegisterMain : public QWidget {
    Q_OBJECT
};

// Drives the idle and relogin functions against a fake clock and the shared login globals.
class TstIdleRelogin : public QObject {
    Q_OBJECT
    qint64 clockMs = 1000000;

private Q_SLOTS:
    void initTestCase()
    {
        IdleMonitor::instance().install();
        // The lambda captures this, so every later change to clockMs is what the monitor sees as
        // the current time.
        IdleMonitor::instance().setClock([this] { return clockMs; });
    }

    void idleTimeComesFromTheApplicationsInput()
    {
        QWidget w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::keyClick(&w, Qt::Key_A);
        // 59 s after the key press is still under the 60 s limit; adding 2 s makes 61 s, which
        // counts as idle.
        clockMs += 59000;
        QVERIFY(!IsIdleFor(60));
        clockMs += 2000;
        QVERIFY(IsIdleFor(60));
        // The click restarts the count, and 61 s after it the application is idle again.
        QTest::mouseClick(&w, Qt::LeftButton);
        QVERIFY(!IsIdleFor(60));
        QTest::mouseMove(&w, QPoint(5, 5));
        clockMs += 61000;
        QVERIFY(IsIdleFor(60));
    }

    void closesWhatIsInFrontOfTheMainWindow()
    {
        TfrmRegisterMain main;
        main.show();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        // The active window is the named class, so nothing is closed and the call returns false.
        QVERIFY(!CloseActiveWindowIfNotClass(QStringLiteral("TfrmRegisterMain")));
        QVERIFY(main.isVisible());

        QDialog dialog(&main);
        bool closedInFront = false;
        // A zero timer runs inside dialog.exec, while the dialog is active; the lowercase name
        // still counts as the main window's class.
        QTimer::singleShot(0, [&] {
            closedInFront = CloseActiveWindowIfNotClass(QStringLiteral("tfrmregistermain"));
        });
        // Closing the dialog from the callback rejects it, which ends exec.
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QVERIFY(closedInFront);
        QVERIFY(main.isVisible());
    }

    void reloginAsksTheWorkstationsLogin()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::addTestRights(t.db());
        test::addTestStaff(t.db(), QStringLiteral("01"), QStringLiteral("Secret-1"), QStringLiteral("A"));
        test::SessionScope session;
        // Login type 0 is the one that prompts; 999 is the staff member who went idle.
        session.loginType(0).staff(QStringLiteral("999")); // who went idle
        bool backgroundBehind = false;
        whenLoginShown([&](TfrmLogin *dialog) {
            backgroundBehind = Form_LoginBackGround && Form_LoginBackGround->isVisible();
            dialog->edtUserId->setText(QStringLiteral("01"));
            dialog->edtPassword->setText(QStringLiteral("Secret-1"));
            dialog->btnConfirm->click();
        });
        IdleRelogin();
        QVERIFY(backgroundBehind);
        QVERIFY(LoggedIn);
        // The ID after logging in as 01 differs from the idle 999, which shows the new login took
        // over.
        QCOMPARE(CurrentStaffID, QStringLiteral("901"));
        QVERIFY(Form_LoginBackGround && !Form_LoginBackGround->isVisible());
        // The background hides at once but its pointer clears only later, so QTRY keeps polling
        // until it does.
        QTRY_VERIFY(!Form_LoginBackGround); // closes itself shortly after
        QVERIFY(!frmLogin);

        // Cancelled: nobody is logged in any more.
        whenLoginShown([](TfrmLogin *dialog) { dialog->btnCancel->click(); });
        IdleRelogin();
        QVERIFY(!LoggedIn);
        QTRY_VERIFY(!Form_LoginBackGround);
    }

    void otherLoginTypesShowNothing()
    {
        test::SessionScope session;
        session.loginType(2).staff(QStringLiteral("999"));
        // No answer is set up here, so a dialog that did open would block this test.
        IdleRelogin();
        QVERIFY(LoggedIn);
        QVERIFY(!Form_LoginBackGround);
    }
};

QTEST_MAIN(TstIdleRelogin)
#include "tst_idlerelogin.moc"
