/*
 * Tests password changing through TPasswordChange and the TfrmChangePass dialog, with a fresh test
 * database for each case. Each case adds staff through the fixture, where number "01" is stored
 * under StaffID "901". It then reads the Psw column back to prove which hashes changed and which
 * did not. A hook installed in init captures every message, so each case can assert the exact
 * texts shown. The throttle's clock always returns zero, so a lock made inside a case never
 * expires there, and init clears the throttle so no case inherits another case's failures.
 */
#include "core/StaffFixture.h"
#include "core/login/ChangePassDialog.h"
#include "core/settings/CodeLibrary.h"
#include "core/login/LoginThrottle.h"
#include "core/MessageBox.h"
#include "core/login/PasswordChange.h"
#include "core/SqlRoutines.h"
#include "support/RenderedText.h"
#include "support/TestDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace dc;

namespace {

const QString kNoMatch = QStringLiteral("  员工号与密码不匹配！");

// Takes the StaffID as stored, for example "901" for number "01", and binds it as a query
// parameter.
QString storedHash(const QString &staffId)
{
    return GetSQLString(QStringLiteral("SELECT Psw FROM RAZ_TBL_STAFF WHERE StaffID = ?"), {staffId});
}

} // namespace

class TstPasswordChange : public QObject {
    Q_OBJECT
    QStringList messages;
    // Time is frozen at zero, so any lock recorded here lasts for the rest of the case.
    LoginThrottle throttle{[] { return qint64(0); }};

private Q_SLOTS:
    void init()
    {
        messages.clear();
        throttle.clear();
        // The hook answers 1 to every message and only records its text, so no box waits for
        // input.
        setMessageHook([this](const QString &text, int) { messages << text; return 1; });
    }
    // Removes the hook so messages shown outside these cases are not appended to this list.
    void cleanup() { setMessageHook(nullptr); }

    void refusals_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        using R = TPasswordChange::Result;
        // The new password is checked first, so with an empty new password the confirmation "x"
        // never matters. The next row shows that a new password of three blanks also counts as
        // empty.
        QTest::newRow("new empty") << "01" << "Old-1" << "" << "x" << int(R::NewEmpty) << "  请填写新密码！";
        QTest::newRow("new blank") << "01" << "Old-1" << "   " << "   " << int(R::NewEmpty) << "  请填写新密码！";
        QTest::newRow("confirmation empty") << "01" << "Old-1" << "x" << "" << int(R::ConfirmEmpty) << "  请填写确认密码！";
        // New password and confirmation are compared case-sensitively.
        QTest::newRow("letter case differs") << "01" << "Old-1" << "New-1" << "new-1" << int(R::Mismatch)
                                             << "  新密码与确认密码不匹配！";
        // The old password is case-sensitive too, and a wrong one gets the same kNoMatch text as a
        // padded, unknown or stopped number.
        QTest::newRow("wrong old password") << "01" << "old-1" << "New-1" << "New-1" << int(R::WrongOldPassword) << kNoMatch;
        // Here the number is not trimmed, so "01 " matches nobody.
        QTest::newRow("trailing blank in number") << "01 " << "Old-1" << "New-1" << "New-1" << int(R::WrongOldPassword)
                                                  << kNoMatch;
        // A longer number is not cut down to another staff member's.
        QTest::newRow("longer number") << "012345678" << "Old-1" << "New-1" << "New-1" << int(R::WrongOldPassword)
                                       << kNoMatch;
        // 03 is added with the extra argument 1, and even its right old password is refused with
        // kNoMatch.
        QTest::newRow("stopped staff") << "03" << "Old-3" << "New-3" << "New-3" << int(R::WrongOldPassword) << kNoMatch;
    }

    void refusals()
    {
        QFETCH(QString, number);
        QFETCH(QString, oldPassword);
        QFETCH(QString, newPassword);
        QFETCH(QString, confirmation);
        QFETCH(int, result);
        QFETCH(QString, message);
        // Each row gets a fresh database, so changes made by earlier rows cannot satisfy later
        // checks.
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::addTestStaff(t.db(), QStringLiteral("01"), QStringLiteral("Old-1"), QStringLiteral("A"));
        // This eight-digit number shares 01's old password. The "longer number" row would change
        // it if the nine-digit input were cut short to match it.
        test::addTestStaff(t.db(), QStringLiteral("01234567"), QStringLiteral("Old-1"), QStringLiteral("A"));
        test::addTestStaff(t.db(), QStringLiteral("03"), QStringLiteral("Old-3"), QStringLiteral("A"), 1);
        // These hashes are read before the attempt, and every refusal must leave both unchanged.
        const QString before1 = storedHash(QStringLiteral("901"));
        const QString before2 = storedHash(QStringLiteral("901234567"));
        TPasswordChange change(&throttle);
        QCOMPARE(int(change.change(number, oldPassword, newPassword, confirmation)), result);
        // Each refusal shows exactly one message, with no success or follow-up text.
        QCOMPARE(messages, QStringList{message});
        QCOMPARE(storedHash(QStringLiteral("901")), before1);
        QCOMPARE(storedHash(QStringLiteral("901234567")), before2);
        // The stopped member still verifies for Old-3, whichever row ran.
        QVERIFY(VerifyCode(QStringLiteral("Old-3"), storedHash(QStringLiteral("903"))));
    }

    void changesOnlyThisStaffMembersPassword()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::addTestStaff(t.db(), QStringLiteral("01"), QStringLiteral("Old-1"), QStringLiteral("A"));
        // 02 shares 01's old password, so an update that matched on the password instead of the
        // number would change both rows.
        test::addTestStaff(t.db(), QStringLiteral("02"), QStringLiteral("Old-1"), QStringLiteral("A"));
        TPasswordChange change(&throttle);
        QCOMPARE(change.change(QStringLiteral("01"), QStringLiteral("Old-1"), QStringLiteral("New-1"),
                               QStringLiteral("New-1")),
                 TPasswordChange::Result::Changed);
        QCOMPARE(messages, QStringList{QStringLiteral("  修改密码成功！")});
        // The stored value verifies for New-1 yet does not contain "New-1" as plain text.
        QVERIFY(VerifyCode(QStringLiteral("New-1"), storedHash(QStringLiteral("901"))));
        QVERIFY(!storedHash(QStringLiteral("901")).contains(QStringLiteral("New-1")));
        // 02's row still verifies for its old password.
        QVERIFY(VerifyCode(QStringLiteral("Old-1"), storedHash(QStringLiteral("902"))));
        // The new password may equal the old one.
        QCOMPARE(change.change(QStringLiteral("01"), QStringLiteral("New-1"), QStringLiteral("New-1"),
                               QStringLiteral("New-1")),
                 TPasswordChange::Result::Changed);
    }

    void fourthWrongOldPasswordEndsTheDialog()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::addTestStaff(t.db(), QStringLiteral("01"), QStringLiteral("Old-1"), QStringLiteral("A"));
        TfrmChangePass dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // Four submissions through the dialog, each with a different number and the old password
        // "bad". Return in the confirmation field submits. The dialog must stay visible before
        // every submission.
        for (int i = 1; i <= 4; ++i) {
            QVERIFY(dialog.isVisible());
            dialog.edtUserId->setText(QStringLiteral("%1").arg(i)); // four numbers: no lock in between
            dialog.edtOldPass->setText(QStringLiteral("bad"));
            dialog.edtNewPass->setText(QStringLiteral("n"));
            dialog.edtConfirmPass->setText(QStringLiteral("n"));
            QTest::keyClick(dialog.edtConfirmPass, Qt::Key_Return);
        }
        QVERIFY(!dialog.isVisible());
        // Four kNoMatch refusals, then a failure text as the dialog hides. The dialog counts wrong
        // old passwords across different numbers.
        QCOMPARE(messages, (QStringList{kNoMatch, kNoMatch, kNoMatch, kNoMatch, QStringLiteral("  修改密码失败！")}));
    }

    void dialogShowsItsTexts()
    {
        TfrmChangePass dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Renders the dialog under the name "changepass" and collects its visible text. Every
        // caption below must appear in it, and a failure prints the whole text.
        const QString text = test::renderedText(&dialog, QStringLiteral("changepass"));
        for (const QString &expected : {QStringLiteral("修改密码"), QStringLiteral("确认密码"), QStringLiteral("修改"),
                                        QStringLiteral("取消")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in: ") + text));
    }

    void wrongOldPasswordsLockTheNumber()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::addTestStaff(t.db(), QStringLiteral("01"), QStringLiteral("Old-1"), QStringLiteral("A"));
        // kTriesPerRound wrong old passwords, each through a new TPasswordChange that shares the
        // fixture's throttle. The failure count therefore lives in the throttle, not in a change
        // object.
        for (int i = 0; i < LoginThrottle::kTriesPerRound; ++i)
            TPasswordChange(&throttle).change(QStringLiteral("01"), QStringLiteral("bad"), QStringLiteral("n"),
                                              QStringLiteral("n"));
        // Drops the refusal texts left by the failing tries.
        messages.clear();
        // Even the right old password is now refused as Locked, and the stored hash still verifies
        // for Old-1.
        QCOMPARE(TPasswordChange(&throttle).change(QStringLiteral("01"), QStringLiteral("Old-1"), QStringLiteral("n"),
                                                   QStringLiteral("n")),
                 TPasswordChange::Result::Locked);
        QVERIFY(VerifyCode(QStringLiteral("Old-1"), storedHash(QStringLiteral("901"))));
    }
};

QTEST_MAIN(TstPasswordChange)
#include "tst_passwordchange.moc"
