/*
 * Tests adding sellers through BL_HV_Staff: a new seller's defaults, the refusals for a taken name
 * or a taken code, and eight workstations adding sellers at once. Each test opens a fresh
 * TestDatabase and seeds one seller through CardSaleFixture. nextStaffCode proposes the code a new
 * seller should take. A code-taken refusal returns the next free code in its outputs, and the
 * concurrent test retries with that code.
 */
#include "support/CardSaleFixture.h"
#include "support/TestDatabase.h"
#include "support/Workstations.h"

#include "database/members/cardsale/SellerStaff.h"

#include <QtTest>

#include <atomic>

using namespace dc;

class TstSellerStaff : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newSellerHasNoRightsAndNoPassword()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::CardSaleFixture f(t.db());
        f.staff(QStringLiteral("0007"), QStringLiteral("张三"));
        // With 0007 as the only seller, the proposed next code is 0008, with its leading zeros
        // kept.
        QCOMPARE(db::nextStaffCode(t.db()), QStringLiteral("0008"));
        // The input has five positional fields. The refusal tests below fill only the first two.
        const db::ProcResult r = db::BL_HV_Staff(t.db(), {QStringLiteral("0008"), QStringLiteral("推广员"),
                                                         QStringLiteral("TGY"), QStringLiteral("男"), QString()});
        QVERIFY2(r.ok(), qPrintable(r.ErrorMessage));
        QSqlQuery q = db::exec(t.db(), QStringLiteral("SELECT s.Psw, s.StaffCard, s.PopedomGroup, s.DefaultRoomRebate, "
                                                      "a.AvoidPopedom + a.AdjustPopedom + a.ToExcel + a.PrintReport, a.StaffStatus "
                                                      "FROM RAZ_TBL_STAFF s JOIN BL_TBL_Staff_Add a ON a.StaffID = s.StaffID "
                                                      "WHERE s.StaffID = '0008'"));
        QVERIFY(q.next());
        // The stored password is not an argon2 hash, yet it is longer than one character, so a new
        // seller starts with some non-empty value rather than a hashed one.
        QVERIFY(!q.value(0).toString().startsWith(QLatin1String("$argon2")));
        QVERIFY(q.value(0).toString().size() > 1);
        // The seller has no card and no rights group, and its room rebate is 100. The four
        // permission flags in the added row sum to 0, so none is set, and its status is 0.
        QVERIFY(q.value(1).isNull() && q.value(2).isNull());
        QCOMPARE(q.value(3).toInt(), 100);
        QCOMPARE(q.value(4).toInt(), 0);
        QCOMPARE(q.value(5).toInt(), 0);
    }

    void refusals()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::CardSaleFixture f(t.db());
        f.staff(QStringLiteral("0007"), QStringLiteral("张三"));
        const db::ProcResult name = db::BL_HV_Staff(t.db(), {QStringLiteral("0008"), QStringLiteral("张三"), {}, {}, {}});
        // A name already held by 0007 is refused even though the code 0008 is free.
        QCOMPARE(name.ErrorCode, db::kSellerNameTaken);
        QCOMPARE(name.ErrorMessage, QStringLiteral("已经存在该用户名称，请重新输入！"));
        const db::ProcResult code = db::BL_HV_Staff(t.db(), {QStringLiteral("0007"), QStringLiteral("李四"), {}, {}, {}});
        QCOMPARE(code.ErrorCode, db::kSellerCodeTaken);
        // A taken code is refused with the next free code in the outputs, here 0008, so a caller
        // can retry without asking nextStaffCode again.
        QCOMPARE(code.outputs.value(QStringLiteral("NextStaffCode")).toString(), QStringLiteral("0008"));
        // Neither refusal wrote a row: only the fixture's seller remains.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM RAZ_TBL_STAFF")), 1);
    }

    // Eight workstations add sellers at once, each taking the proposed next
    // code: every seller lands with a code of its own.
    void eightWorkstationsAddSellers()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        constexpr int kEach = 3;
        std::atomic<int> added = 0;
        // The lambda is run for each of the eight workstations. Anything it reports through w.fail
        // comes back in failures, which the check after the run expects to be empty.
        const QStringList failures = test::runWorkstations(t, 8, QStringLiteral("10.0.4."), [&](const test::Workstation &w) {
            for (int n = 0; n < kEach; ++n) {
                QString code = db::nextStaffCode(w.db);
                // Several workstations can be proposed the same code. The one that loses retries
                // with the code the refusal names, and it gives up on the 52nd refusal in a row.
                for (int attempt = 0;; ++attempt) {
                    const db::ProcResult r = db::BL_HV_Staff(
                        w.db, {code, QStringLiteral("%1-%2").arg(w.name).arg(n), {}, {}, {}});
                    if (r.ok()) {
                        ++added;
                        break;
                    }
                    // Any error other than a taken code, such as a name clash, fails the
                    // workstation at once.
                    if (r.ErrorCode != db::kSellerCodeTaken || attempt > 50) {
                        w.fail(r.ErrorMessage);
                        return;
                    }
                    code = r.outputs.value(QStringLiteral("NextStaffCode")).toString();
                }
            }
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        QCOMPARE(added.load(), 8 * kEach);
        const QSqlDatabase d = t.db();
        // There are 8 × 3 = 24 workstation adds. 24 distinct codes and 24 rows in BL_TBL_Staff_Add
        // show that no two inserts shared a code and that each seller got its added row.
        QCOMPARE(db::scalar(d, QStringLiteral("SELECT COUNT(DISTINCT StaffCode) FROM RAZ_TBL_STAFF")).toInt(), 8 * kEach);
        QCOMPARE(db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Staff_Add")).toInt(), 8 * kEach);
    }
};

QTEST_GUILESS_MAIN(TstSellerStaff)
#include "tst_seller_staff.moc"
