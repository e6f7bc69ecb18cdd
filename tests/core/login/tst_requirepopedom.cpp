/*
 * Tests RequirePopedom against a test database. The card service installed for the run answers
 * IdentifyStaff with a chosen staff number and name. RequirePopedom must then grant or refuse the
 * requested right for that staff member. A message hook collects the refusal texts, which name the
 * staff member and the right's catalogue name.
 */
#include "core/StaffFixture.h"

#include "core/MessageBox.h"
#include "core/login/Rights.h"
#include "core/SqlRoutines.h"
#include "core/services/CardService.h"
#include "support/TestDatabase.h"

#include <QtTest>

using namespace dc;

namespace {

// Stands for the staff identity dialog: answers with a chosen staff member.
class IdentifyingCards : public services::CardService {
public:
    QString staffId;
    QString staffName;

    void IdentifyStaff(QString &id, QString &name) override
    {
        id = staffId;
        name = staffName;
    }
    // Every override other than IdentifyStaff returns a fixed refusal, returns 9 or does nothing.
    bool ReadCard(int, QString &, bool, bool) override { return false; }
    bool WriteCardNumber(int, int, const QString &) override { return false; }
    int GetCardToolID(int) override { return 9; }
    bool ValidateCard(int, int, QString &) override { return false; }
    services::StaffIdentity ValidateStaffIdentity(services::IdentityMode, const QString &, const QString &) override
    {
        return {};
    }
    bool VisualCardPrinterReachable() override { return false; }
    bool GetVisualCardFields(int) override { return false; }
    bool VisualCardPrintsDepositList() override { return false; }
    void PrintVisualCard(int, const QString &, int, bool, bool, bool) override {}
};

} // namespace

class TstRequirePopedom : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void secondStaffMemberAuthorises()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::addTestStaff(t.db(), QStringLiteral("11"), QStringLiteral("pw"), QStringLiteral("A"));
        test::addTestRights(t.db());
        // Gives right 12 a catalogue name so its refusal text can be checked below.
        ExecSQLText(QStringLiteral("UPDATE BL_TBL_Popedom SET PopedomName = ? WHERE PopedomID = 12"),
                    {QStringLiteral("使用寄存系统")});
        QStringList messages;
        setMessageHook([&](const QString &text, int) {
            messages << text;
            return 1;
        });
        IdentifyingCards cards;
        services::installCardService(&cards);

        // Each case holds the number IdentifyStaff returns, the right requested, the expected
        // grant and the first message expected.
        struct Case { QString staffId; int right; bool ok; QString message; };
        const Case cases[] = {
            {QString(), 1201, false, QString()}, // cancelled: silently refused
            {QStringLiteral("911"), 1201, true, QString()},
            {QStringLiteral("911"), 1299, false, QStringLiteral("[员工11]没有[]权限。")}, // a right the catalogue does not name
            {QStringLiteral("911"), 12, true, QString()},
        };
        for (const Case &c : cases) {
            messages.clear();
            cards.staffId = c.staffId;
            cards.staffName = QStringLiteral("员工11");
            QCOMPARE(RequirePopedom(c.right), c.ok);
            // value(0) yields an empty string when the list is empty, so an empty expected message
            // means no message was shown.
            QCOMPARE(messages.value(0), c.message);
        }
        // Removing right 12 from every group turns the earlier grant into a refusal whose text
        // names the right.
        ExecSQLText(QStringLiteral("DELETE FROM RAZ_TBL_GroupPopedomRef WHERE PopedomID = 12"));
        QVERIFY(!RequirePopedom(12));
        QCOMPARE(messages.value(0), QStringLiteral("[员工11]没有[使用寄存系统]权限。"));

        // Uninstalls the service and the hook before the local objects they refer to go out of
        // scope.
        services::installCardService(nullptr);
        setMessageHook({});
    }
};

QTEST_MAIN(TstRequirePopedom)
#include "tst_requirepopedom.moc"
