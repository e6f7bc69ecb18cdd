/*
 * Tests TFrm_IdentityValidate, the dialog that confirms a staff member and then checks a right
 * named by its session. It accepts a typed number and password, a staff card from a polled or
 * keyboard reader, or a fingerprint. Each test builds the fixture staff in a test database,
 * creates the dialog over a FakeCardReader with a tool number, adjusts the dialog's session before
 * showing it, and drives it with keys, polls or fingers. Messages are captured into m_messages
 * through the hook set in init. LoginThrottle is also cleared there, so failed attempts do not
 * carry from one test to the next; within a test they do.
 */
#include "members/CardFixtures.h"
#include "members/FakeCardReader.h"
#include "members/IdentityFixture.h"

#include "core/login/LoginThrottle.h"
#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "members/fingerprint/FingerprintRoutines.h"
#include "members/fingerprint/SimulatedFingerprintEngine.h"
#include "core/login/FingerprintPanel.h"
#include "members/identity/TFrm_IdentityValidate.h"
#include "support/TestDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace dc;
using members::IdentityValidation;
using members::TFrm_IdentityValidate;

namespace {

// Processing events after show lets the dialog finish starting up, including opening the reader,
// before the test acts.
void show(QDialog &dlg)
{
    dlg.show();
    QCoreApplication::processEvents();
}

// Types a staff number and password by hand (F2 first when the tool reads cards).
void typeIn(TFrm_IdentityValidate &dlg, const QString &code, const QString &password)
{
    // The number field is hidden while the dialog waits for a card, and F2 switches to hand entry.
    if (!dlg.userIdEdit()->isVisible())
        QTest::keyClick(&dlg, Qt::Key_F2);
    dlg.userIdEdit()->setText(code);
    dlg.passwordEdit()->setText(password);
    // F4 on the password field submits.
    QTest::keyClick(dlg.passwordEdit(), Qt::Key_F4);
}

} // namespace

class TstIdentityValidate : public QObject {
    Q_OBJECT

    QStringList m_messages;

private Q_SLOTS:
    void init()
    {
        LoginThrottle::instance().clear();
        // Collects the text of every message box into m_messages instead of showing it.
        test::recordMessages(m_messages);
    }
    // Clears the hook so that later tests record nothing.
    void cleanup() { setMessageHook({}); }

    // The rights of the modes, checked after a typed number and password.
    void handEntryAndRights()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::addIdentityStaff(t.db());
        // right becomes the session's RightColumn, caption its RightCaption quoted in the refusal,
        // popedom its PopedomID; an empty right asks for no right at all.
        struct Case {
            QString right, caption, popedom, code, password;
            bool ok;
            QString message;
        };
        const QString noFree = QStringLiteral("该员工没有[免单]权限！");
        const Case cases[] = {
            {{}, {}, {}, QStringLiteral("0102"), QStringLiteral("pw0102"), true, {}},
            {QStringLiteral("AvoidPopedom"), QStringLiteral("免单"), {}, QStringLiteral("0101"), QStringLiteral("pw0101"), true, {}},
            {QStringLiteral("AvoidPopedom"), QStringLiteral("免单"), {}, QStringLiteral("0102"), QStringLiteral("pw0102"), false, noFree},
            {QStringLiteral("AdjustPopedom"), QStringLiteral("调整"), {}, QStringLiteral("0102"), QStringLiteral("pw0102"), false,
             QStringLiteral("该员工没有[调整]权限！")},
            {QStringLiteral("ValidatePopedomID"), QStringLiteral("售卡"), QStringLiteral("1201"), QStringLiteral("0101"),
             QStringLiteral("pw0101"), true, {}},
            {QStringLiteral("ValidatePopedomID"), QStringLiteral("售卡"), QStringLiteral("1201"), QStringLiteral("0102"),
             QStringLiteral("pw0102"), false, QStringLiteral("该员工没有[售卡]权限！")},
            // A column name that is no known flag grants nothing.
            {QStringLiteral("StaffStatus"), QStringLiteral("x"), {}, QStringLiteral("0101"), QStringLiteral("pw0101"), false,
             QStringLiteral("该员工没有[x]权限！")},
            {{}, {}, {}, QStringLiteral(" "), QStringLiteral("x"), false, QStringLiteral("请填写员工号！")},
            {{}, {}, {}, QStringLiteral("0101"), QStringLiteral(" "), false, QStringLiteral("请填写密码！")},
            {{}, {}, {}, QStringLiteral("0103"), QStringLiteral("pw0103"), false, QStringLiteral("该员工已停用！")},
            {{}, {}, {}, QStringLiteral("0104"), QStringLiteral("pw0104"), false, QStringLiteral("该员工不存在！")},
            {{}, {}, {}, QStringLiteral("0199"), QStringLiteral("pw"), false, QStringLiteral("该员工不存在！")},
        };
        // Every case gets its own reader and dialog; the database and the throttle are shared
        // across cases.
        for (const Case &c : cases) {
            m_messages.clear();
            FakeCardReader cards;
            TFrm_IdentityValidate dlg(cards, 9);
            dlg.session().handInputAllowed = true;
            dlg.session().RightColumn = c.right;
            dlg.session().RightCaption = c.caption;
            dlg.session().PopedomID = c.popedom;
            show(dlg);
            typeIn(dlg, c.code, c.password);
            QCOMPARE(dlg.result() == QDialog::Accepted, c.ok);
            QCOMPARE(m_messages.value(0), c.message);
            // The fixture's staff IDs are the typed code with a leading 9, so 0101 becomes 90101;
            // a refused case leaves StaffID empty.
            QCOMPARE(dlg.StaffID(), c.ok ? QStringLiteral("9") + c.code : QString());
            if (c.ok)
                QCOMPARE(dlg.StaffName(), QStringLiteral("员工") + c.code);
        }
    }

    // Three wrong passwords close the dialog; a reopened dialog gets no new tries.
    void wrongPasswords()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::addIdentityStaff(t.db());
        FakeCardReader cards;
        {
            TFrm_IdentityValidate dlg(cards, 9);
            dlg.session().handInputAllowed = true;
            show(dlg);
            // Each wrong try is answered with the retry message until the third, which shows the
            // contact message and closes the dialog.
            for (int i = 0; i < 3; ++i)
                typeIn(dlg, QStringLiteral("0101"), QStringLiteral("wrong"));
            QCOMPARE(m_messages, (QStringList{QStringLiteral("密码错误，请重新输入！"), QStringLiteral("密码错误，请重新输入！"),
                                              QStringLiteral("你已经输入3次密码错误，请与管理员联系！")}));
            QCOMPARE(dlg.result(), int(QDialog::Rejected));
            QVERIFY(!dlg.isVisible());
        }
        m_messages.clear();
        // The throttle is not cleared between the two dialogs, so even the right password is
        // refused with the locked message.
        TFrm_IdentityValidate again(cards, 9);
        again.session().handInputAllowed = true;
        show(again);
        typeIn(again, QStringLiteral("0101"), QStringLiteral("pw0101"));
        QCOMPARE(m_messages, QStringList{kLoginLockedMessage});
        QCOMPARE(again.result(), int(QDialog::Rejected));
        QVERIFY(again.StaffID().isEmpty());
    }

    // A polled staff card identifies without a password; an unknown card is
    // told once while it lies on the reader; cards in hand entry are ignored.
    void polledStaffCard()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::addIdentityStaff(t.db());
        FakeCardReader cards;
        // The reader accepts both cards, but only C0101 belongs to a staff member.
        cards.valid = {QStringLiteral("C0101"), QStringLiteral("C0199")};
        TFrm_IdentityValidate dlg(cards, 3);
        dlg.session().handInputAllowed = true;
        show(dlg);
        QVERIFY(!dlg.userIdEdit()->isVisible());
        auto *poller = dlg.session().poller();
        cards.present(QStringLiteral("C0199"));
        // Two polls with the same unknown card produce a single message, and the dialog stays
        // open.
        poller->poll();
        poller->poll();
        QCOMPARE(m_messages, QStringList{QStringLiteral("该员工不存在！")});
        QVERIFY(dlg.isVisible());

        QTest::keyClick(&dlg, Qt::Key_F2);
        QVERIFY(dlg.userIdEdit()->isVisible());
        // In hand entry, a card number handed to the session is ignored.
        dlg.session().acceptCardNumber(QStringLiteral("C0101"));
        QVERIFY(dlg.isVisible());
        // F2 from the number field goes back to card mode, where the poller runs again.
        QTest::keyClick(dlg.userIdEdit(), Qt::Key_F2);
        QVERIFY(poller->isActive());

        cards.present(QStringLiteral("C0101"));
        poller->poll();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.StaffID(), QStringLiteral("90101"));
        // On acceptance the reader is closed with the dialog's tool number 3.
        QCOMPARE(cards.log.last(), QStringLiteral("close 3"));
    }

    // A keyboard reader types like a person: its staff card alone does not
    // identify unless the workstation trusts such readers.
    void keyboardStaffCard()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::addIdentityStaff(t.db());
        // Gives 90101 the card number that the keyboard reader will type.
        ExecSQLText(QStringLiteral("UPDATE RAZ_TBL_STAFF SET StaffCard = '5550101' WHERE StaffID = '90101'"));
        FakeCardReader cards;
        cards.valid = {QStringLiteral("5550101")};
        {
            TFrm_IdentityValidate dlg(cards, 7);
            show(dlg);
            // A typed card followed by Return is taken like a typed staff number: the field keeps
            // the card number read-only and the password is still asked for.
            QTest::keyClicks(&dlg, QStringLiteral("5550101"));
            QTest::keyClick(&dlg, Qt::Key_Return);
            QVERIFY(dlg.isVisible());
            QVERIFY(dlg.passwordEdit()->isVisible() && dlg.passwordEdit()->isEnabled());
            QCOMPARE(dlg.userIdEdit()->text(), QStringLiteral("5550101"));
            QVERIFY(dlg.userIdEdit()->isReadOnly());
            dlg.passwordEdit()->setText(QStringLiteral("pw0101"));
            QTest::keyClick(dlg.passwordEdit(), Qt::Key_Return);
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
            QCOMPARE(dlg.StaffID(), QStringLiteral("90101"));
            QVERIFY(cards.log.contains(QStringLiteral("validate 0 5550101")));
        }
        // With trustKeyboardCards set, the same typed card is accepted at once without a password.
        TFrm_IdentityValidate trusted(cards, 2);
        trusted.session().trustKeyboardCards = true;
        show(trusted);
        QTest::keyClicks(&trusted, QStringLiteral("5550101"));
        QTest::keyClick(&trusted, Qt::Key_Return);
        QCOMPARE(trusted.result(), int(QDialog::Accepted));
        // Tool 2 counts as typed.
        QVERIFY(cards.log.contains(QStringLiteral("validate 1 5550101")));
    }

    void withoutHandRight()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        FakeCardReader cards;
        {
            TFrm_IdentityValidate dlg(cards, 3);
            show(dlg);
            // Hand entry is off by default here, so F2 only shows the refusal and the poller keeps
            // running.
            QTest::keyClick(&dlg, Qt::Key_F2);
            QCOMPARE(m_messages, QStringList{QStringLiteral("您没有手工输入卡号的权限，请确认！")});
            QVERIFY(dlg.session().poller()->isActive());
        }
        m_messages.clear();
        // A reader that fails to open makes the dialog report the failure after showing and then
        // close itself, rejected; the close comes later, so the test polls for it.
        cards.opens = false;
        TFrm_IdentityValidate failed(cards, 3);
        show(failed);
        QCOMPARE(m_messages, QStringList{QStringLiteral("初始化设备失败，请确认是否正确连接！")});
        QTRY_VERIFY(!failed.isVisible());
        QCOMPARE(failed.result(), int(QDialog::Rejected));
    }

    // A finger identifies an active staff member by his number, no password.
    void fingerprint()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::addIdentityStaff(t.db());
        // 90103 is a stopped staff member, so his finger is refused like an unknown one.
        ExecSQLText(QStringLiteral("INSERT INTO BL_TBL_Finger (FingerID, FingerNum, FingerType, FINGER) VALUES "
                                   "(1, '90101', 0, ?), (2, '90103', 0, ?)"),
                    {QByteArray("ann"), QByteArray("stopped")});
        members::FingerprintRoutines routines([] { return std::make_unique<members::SimulatedFingerprintEngine>(); });
        services::installFingerprintService(&routines);
        FakeCardReader cards;
        TFrm_IdentityValidate dlg(cards, 3);
        // Turning the fingerprint panel on before show makes the dialog 500 pixels tall.
        dlg.session().fingerprintOn = true;
        // 90101 holds this right, as the hand-entry cases show, so his finger both identifies him
        // and passes the right check.
        dlg.session().RightColumn = QStringLiteral("AvoidPopedom");
        show(dlg);
        QCOMPARE(dlg.height(), 500);
        auto *engine = static_cast<members::SimulatedFingerprintEngine *>(dlg.fingerprintPanel()->engine());
        engine->placeFinger(QByteArray("stopped"));
        QCOMPARE(m_messages, QStringList{QStringLiteral("指纹不存在,请重按手指!")});
        engine->placeFinger(QByteArray("ann"));
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.StaffID(), QStringLiteral("90101"));
        // The session records that the fingerprint, not a card or typing, decided the result.
        QCOMPARE(dlg.session().inputMode(), int(IdentityValidation::Fingerprint));
        services::installFingerprintService(nullptr);
    }
};

QTEST_MAIN(TstIdentityValidate)
#include "tst_identityvalidate.moc"
