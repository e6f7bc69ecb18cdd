/*
 * Tests the member card service end to end: the card dialog, the fingerprint panel and the
 * second-staff identity check. Tests run on a test database, the simulated card field and a
 * session scope set up per test. Each modal dialog is driven by whenShown, which queues a step
 * that runs inside the dialog's own event loop. After queueing the step, the test makes the
 * blocking call that shows the dialog, then checks the value returned and the recorded messages.
 */
#include "members/CardFixtures.h"
#include "members/IdentityFixture.h"

#include "core/login/LoginGlobals.h"
#include "core/MessageBox.h"
#include "core/login/Rights.h"
#include "core/SqlRoutines.h"
#include "core/settings/WorkstationGlobals.h"
#include "core/login/FingerprintPanel.h"
#include "members/cards/MemberCardService.h"
#include "members/fingerprint/FingerprintRoutines.h"
#include "members/fingerprint/SimulatedFingerprintEngine.h"
#include "members/cards/CardCommon.h"
#include "members/cards/CardValidation.h"
#include "members/identity/TFrm_IdentityValidate.h"
#include "members/readcard/TFrm_ReadCard.h"
#include "support/SessionScope.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace dc;

namespace {

// While `dialogType` is shown modally, runs `step` on it.
template <typename Dialog>
void whenShown(const std::function<void(Dialog &)> &step)
{
    // Must be called just before the blocking call that shows the dialog; the zero timer fires
    // inside that dialog's modal loop.
    QTimer::singleShot(0, [step] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        // A failed QVERIFY here only leaves the lambda, so no reject follows and the test fails
        // without hanging.
        QVERIFY(dialog);
        step(*dialog);
        if (dialog->isVisible()) // a step that did not close it fails the test, not hangs it
            dialog->reject();
    });
}

} // namespace

class TstReadCardService : public QObject {
    Q_OBJECT

    QStringList m_messages;

    // The simulated card field of the backend selected in init.
    drivers::SimulatedCardField &field() { return cards::cardDrivers().simulator(); }

    // Seeds one member with card 800123, turns ISCheckCardUID to "0", and binds card sort 1 on
    // this machine to memberTool.
    static void seed(const QSqlDatabase &db, int memberTool)
    {
        test::seedCardBasics(db);
        test::setParameter(QStringLiteral("ISCheckCardUID"), QStringLiteral("0"));
        test::addMember(1, QStringLiteral("800123"), 0, 1); // written 4 times
        ExecSQLText(QStringLiteral("INSERT INTO BL_TBL_MachineCardToolSet (MachineIP, CardSortID, CardToolID) "
                                   "VALUES (?, 1, ?)"),
                    {MachineIP, memberTool});
    }

private Q_SLOTS:
    void init()
    {
        m_session.emplace();
        m_session->machine(QStringLiteral("10.0.0.5"));
        test::recordMessages(m_messages);
        cards::useCardDeviceBackend(drivers::DeviceBackend::Simulator);
    }
    void cleanup()
    {
        setMessageHook({});
        services::installCardService(nullptr);
        m_session.reset();
    }

    // A member card polled on an M1 reader binds its UID at the first read;
    // another card carrying the same number is refused.
    void polledMemberCardAndItsUid()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        seed(t.db(), 3);
        members::MemberCardService service;
        whenShown<members::TFrm_ReadCard>([this](members::TFrm_ReadCard &dlg) {
            // The test expects this card data to read as member number 800123, with UID 3000000000
            // bound at this first read.
            field().present({QStringLiteral("80012303104"), 3000000000u});
            dlg.session().poller()->poll();
        });
        QString number;
        const bool read = service.ReadCard(1, number);
        QVERIFY2(read, qPrintable(m_messages.join(QLatin1Char('|'))));
        QCOMPARE(number, QStringLiteral("800123"));
        QCOMPARE(CurrentCardToolID, 3);
        QString bound;
        QVERIFY(cards::OperateCardUID(bound, number, 1, 0));
        // The UID is kept whole as 3000000000, beyond the signed 32-bit range.
        QCOMPARE(bound, QStringLiteral("3000000000"));

        whenShown<members::TFrm_ReadCard>([this](members::TFrm_ReadCard &dlg) {
            // Same card data, other UID: the number is refused and cleared, and the message names
            // member 800123's card in use.
            field().present({QStringLiteral("80012303104"), 12345u});
            dlg.session().poller()->poll();
        });
        QVERIFY(!service.ReadCard(1, number));
        QCOMPARE(number, QString());
        QCOMPARE(m_messages.last(), QStringLiteral("此卡,非会员[800123]的在用卡"));

        // A device that fails to open is closed again; the dialog closes itself.
        // (Tool 4 keeps its reader open; tool 3 opens per read.)
        ExecSQLText(QStringLiteral("UPDATE BL_TBL_MachineCardToolSet SET CardToolID = 4"));
        // Tool 4 keeps its reader open; its failed open must still be followed by a close, and the
        // dialog closes itself.
        field().failNext(QStringLiteral("open"));
        const int closes = field().count(QStringLiteral("close"));
        QVERIFY(!service.ReadCard(1, number));
        QVERIFY(field().count(QStringLiteral("close")) > closes);
        // Back to tool 3 for the rest of the test.
        ExecSQLText(QStringLiteral("UPDATE BL_TBL_MachineCardToolSet SET CardToolID = 3"));
        QCOMPARE(m_messages.last(), QStringLiteral("初始化设备失败，请确认是否正确连接！"));

        // Cancelling leaves the caller's number alone.
        number = QStringLiteral("kept");
        // Escape cancels the read, and ReadCard then leaves "kept" in place.
        whenShown<members::TFrm_ReadCard>([](members::TFrm_ReadCard &dlg) { QTest::keyClick(&dlg, Qt::Key_Escape); });
        QVERIFY(!service.ReadCard(1, number));
        QCOMPARE(number, QStringLiteral("kept"));
    }

    // With member fingerprints on, a member's finger stands for his card.
    void memberFinger()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        seed(t.db(), 3);
        // Member 2 is stopped; its finger below must not stand for a card.
        test::addMember(2, QStringLiteral("800200"), 1, 1); // stopped
        test::setParameter(QStringLiteral("MemberFingerprint_Validate"), QStringLiteral("0"));
        ExecSQLText(QStringLiteral("INSERT INTO BL_TBL_Finger (FingerID, FingerNum, FingerType, FINGER) VALUES "
                                   "(7, '1', 1, ?), (8, '2', 1, ?)"),
                    {QByteArray("member-1"), QByteArray("member-2")});
        // The panel's engine comes from this factory, which is why the step can cast it to the
        // simulated engine.
        members::FingerprintRoutines routines([] { return std::make_unique<members::SimulatedFingerprintEngine>(); });
        services::installFingerprintService(&routines);
        members::MemberCardService service;
        whenShown<members::TFrm_ReadCard>([this](members::TFrm_ReadCard &dlg) {
            QVERIFY(dlg.fingerprintPanel() && dlg.fingerprintPanel()->isRunning());
            auto *engine = static_cast<members::SimulatedFingerprintEngine *>(dlg.fingerprintPanel()->engine());
            engine->placeFinger(QByteArray("member-2"));
            // Member 2's finger gives a message, and the dialog stays up for the next finger.
            QCOMPARE(m_messages.value(0), QStringLiteral("指纹不存在,请重按手指!"));
            // Member 1's finger closes the dialog with card 800123.
            engine->placeFinger(QByteArray("member-1"));
        });
        QString number;
        QVERIFY(service.ReadCard(1, number));
        QCOMPARE(number, QStringLiteral("800123"));
        // Undoes the fingerprint service and the parameter, so later tests see neither.
        services::installFingerprintService(nullptr);
        test::setParameter(QStringLiteral("MemberFingerprint_Validate"), QStringLiteral("1"));
    }

    // A serial reader's frame, split across writes, is read whole.
    void serialReaderThroughAPseudoTerminal()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        seed(t.db(), 6);
        test::PtyPair pty;
        if (!pty.ok())
            QSKIP("no pseudo-terminal");
        CardToolPorts.Tool6ComPort = pty.slaveName();
        members::MemberCardService service;
        whenShown<members::TFrm_ReadCard>([&pty](members::TFrm_ReadCard &dlg) {
            // The frame is sent in two writes with a 50 wait between, so the reader gets it in
            // pieces and must join them.
            QVERIFY(pty.send("\x02;8001"));
            QTest::qWait(50);
            QVERIFY(pty.send("23?\r\n"));
            // Waits inside the dialog's loop until the completed frame has closed it.
            QTRY_VERIFY(!dlg.isVisible());
        });
        QString number;
        QVERIFY(service.ReadCard(1, number));
        QCOMPARE(number, QStringLiteral("800123"));
    }

    // The logged-in operator lacks right 1214; a second staff member who
    // holds it vouches with his number and password.
    void requirePopedomWithASecondStaffMember()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::addIdentityStaff(t.db());
        // Group A is granted 1214; the session operator, 90102, is not given it.
        ExecSQLText(QStringLiteral("INSERT INTO RAZ_TBL_GroupPopedomRef (GroupID, PopedomID) VALUES ('A', 1214)"));
        ExecSQLText(QStringLiteral("UPDATE BL_TBL_Popedom SET PopedomName = ? WHERE PopedomID = 1214"),
                    {QStringLiteral("取过期酒水")});
        m_session->staff(QStringLiteral("90102")); // no flags, no right 1214
        ExecSQLText(QStringLiteral("UPDATE BL_TBL_Staff_Add SET BrushCardPopedom = 1 WHERE StaffID = '90102'"));
        members::MemberCardService service;
        // Installed as the card service for the rest of the test; cleanup removes it.
        services::installCardService(&service);
        QVERIFY(!GetPopedomCount(1214));

        // Queues filling in the identity dialog that the next call shows, then clicks confirm.
        auto vouch = [](const QString &code, const QString &password) {
            whenShown<members::TFrm_IdentityValidate>([code, password](members::TFrm_IdentityValidate &dlg) {
                dlg.userIdEdit()->setText(code);
                dlg.passwordEdit()->setText(password);
                dlg.confirmButton()->click();
            });
        };
        vouch(QStringLiteral("0101"), QStringLiteral("pw0101"));
        // 0101 holds 1214, so the check passes; 0102 lacks it and gets a message with the staff
        // name and the right's name.
        QVERIFY(RequirePopedom(1214));
        vouch(QStringLiteral("0102"), QStringLiteral("pw0102"));
        QVERIFY(!RequirePopedom(1214));
        QCOMPARE(m_messages.last(), QStringLiteral("[员工0102]没有[取过期酒水]权限。"));
        m_messages.clear();
        whenShown<members::TFrm_IdentityValidate>([](members::TFrm_IdentityValidate &dlg) { dlg.reject(); });
        // A rejected identity dialog fails the check with no message.
        QVERIFY(!RequirePopedom(1214));
        QVERIFY(m_messages.isEmpty());

        // The modes hand back the staff id as a number.
        vouch(QStringLiteral("0101"), QStringLiteral("pw0101"));
        // AvoidRight gives the vouching staff member's id as a number, with the name; a rejected
        // IdentityOnly check gives id 0.
        const services::StaffIdentity who = service.ValidateStaffIdentity(services::IdentityMode::AvoidRight);
        QCOMPARE(who.staffId, 90101);
        QCOMPARE(who.staffName, QStringLiteral("员工0101"));
        whenShown<members::TFrm_IdentityValidate>([](members::TFrm_IdentityValidate &dlg) { dlg.reject(); });
        QCOMPARE(service.ValidateStaffIdentity(services::IdentityMode::IdentityOnly).staffId, 0);
    }

private:
    // Emplaced in init and reset in cleanup, so each test gets its own session scope.
    std::optional<test::SessionScope> m_session;
};

QTEST_MAIN(TstReadCardService)
#include "tst_readcardservice.moc"
