/*
 * Runs a whole fingerprint login: the login background's panel identifies fingers while a login
 * dialog is open, and the test checks who ends up logged in and with which flags. Staff and rights
 * come from the test database. The simulated engine comes from routines installed as the
 * fingerprint service. Globals such as StaffFingerprint_Login are set beforehand and restored
 * afterwards.
 */
#include "members/IdentityFixture.h"

#include "core/login/FingerprintPanel.h"
#include "core/login/LoginBackGround.h"
#include "core/login/LoginDialog.h"
#include "core/login/LoginGlobals.h"
#include "core/SqlRoutines.h"
#include "core/settings/SystemParameters.h"
#include "core/controls/PopupNotice.h"
#include "members/fingerprint/FingerprintRoutines.h"
#include "members/fingerprint/SimulatedFingerprintEngine.h"
#include "support/SessionScope.h"
#include "support/TestDatabase.h"

#include <QtTest>

using namespace dc;

namespace {

// Collects the texts of the popup notices currently parented to the background window.
QStringList notices(QWidget *background)
{
    QStringList texts;
    for (auto *n : background->findChildren<TfrmPopMsg *>())
        texts << n->text();
    return texts;
}

} // namespace

class TstFingerprintLogin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fingerLogsInOverTheLoginDialog()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::addIdentityStaff(t.db());
        // 90101 may use the program; 90102 may not.
        ExecSQLText(QStringLiteral("INSERT INTO RAZ_TBL_GroupPopedomRef (GroupID, PopedomID) VALUES ('A', 12)"));
        ExecSQLText(QStringLiteral("INSERT INTO BL_TBL_Finger (FingerID, FingerNum, FingerType, FINGER) VALUES "
                                   "(1, '90101', 0, ?), (2, '90102', 0, ?)"),
                    {QByteArray("ann"), QByteArray("bob")});
        members::FingerprintRoutines routines([] { return std::make_unique<members::SimulatedFingerprintEngine>(); });
        services::installFingerprintService(&routines);
        // With StaffFingerprint_Login at 0 the background gets a running panel; the second test
        // sets 1 and finds none, and this test puts 1 back at its end.
        StaffFingerprint_Login = 0;

        // The previous staff member's flags must not carry over.
        test::SessionScope session;
        session.loggedOut();
        CurrentStaffName = QStringLiteral("previous");
        StaffToExcel = 0;
        StaffPrintReport = 0;

        TForm_LoginBackGround *background = TForm_LoginBackGround::showInstance();
        QVERIFY(background->PanelUrU && background->PanelUrU->isRunning());
        auto *engine = static_cast<members::SimulatedFingerprintEngine *>(background->PanelUrU->engine());

        TfrmLogin dialog;
        int result = -1;
        // Runs once dialog.exec has started its event loop. Each checked value is captured before
        // the next finger changes the state. Ann's finger comes before any QVERIFY, because a
        // failing QVERIFY returns from the lambda and would otherwise leave the dialog open until
        // the timeout.
        QTimer::singleShot(0, [&] {
            // An unknown finger only shows the error mark.
            engine->placeFinger(QByteArray("nobody"));
            const bool marked = background->PanelUrU->errorShown();
            engine->placeFinger(QByteArray("bob"));
            const QStringList told = notices(background);
            const bool stillOut = !LoggedIn;
            engine->placeFinger(QByteArray("ann"));
            QVERIFY(marked);
            QVERIFY(stillOut);
            QCOMPARE(told, QStringList{QStringLiteral("您无权使用该系统！")});
        });
        QTimer::singleShot(5000, &dialog, &QDialog::reject); // a dialog left open fails the test, not hangs it
        result = dialog.exec();
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(LoggedIn);
        QCOMPARE(CurrentStaffID, QStringLiteral("90101"));
        QCOMPARE(CurrentStaffName, QStringLiteral("员工0101"));
        // His own flags, not the previous staff member's.
        QCOMPARE(StaffAvoidPopedom, 1);
        // StaffToExcel and StaffPrintReport were set to 0 beforehand, so 1 here can only have been
        // loaded for 90101.
        QCOMPARE(StaffToExcel, 1);
        QCOMPARE(StaffPrintReport, 1);

        background->close();
        // close does not clear the global at once, so the test polls until it does.
        QTRY_VERIFY(Form_LoginBackGround.isNull());
        services::installFingerprintService(nullptr);
        StaffFingerprint_Login = 1;
    }

    void withoutFingerprintLoginThereIsNoPanel()
    {
        StaffFingerprint_Login = 1;
        TForm_LoginBackGround *background = TForm_LoginBackGround::showInstance();
        QVERIFY(!background->PanelUrU);
        background->close();
        QTRY_VERIFY(Form_LoginBackGround.isNull());
    }
};

QTEST_MAIN(TstFingerprintLogin)
#include "tst_fingerprintlogin.moc"
