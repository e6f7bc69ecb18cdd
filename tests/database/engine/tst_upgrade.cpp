#include "DepositDbRun.h"
#include "SchemaFixture.h"
#include "core/login/LoginThrottle.h"
#include "core/login/Rights.h"
#include "core/login/StaffLogin.h"
#include "core/settings/PublicData.h"
#include "core/startup/StartupSteps.h"
#include "core/SqlRoutines.h"
#include "database/demo/Demo.h"
#include "database/engine/Migrations.h"
#include "support/RecordMessages.h"
#include "support/ReportFixture.h"
#include "support/SessionScope.h"

#include <QFile>
#include <QtTest>

using namespace dc;

namespace {

const QString kManagerPassword = QStringLiteral("Manager-2024");

// The venue of schema 10: the fixture's rows and the staff as that
// version's add-staff and demo stored them.
void loadVenueOfSchema10(const QSqlDatabase &d)
{
    QFile f(QStringLiteral(VENUE_FIXTURE));
    QVERIFY(f.open(QIODevice::ReadOnly));
    for (const QString &stmt : db::splitStatements(QString::fromUtf8(f.readAll())))
        db::exec(d, stmt);
    const struct {
        const char *id, *name, *group, *password;
    } staff[] = {{"1001", "王经理", "01", "Manager-2024"}, {"1002", "李收银", "02", "Clerk-2024"}};
    for (const auto &s : staff) {
        db::demo::StaffRow row;
        row.staffId = row.staffCode = QString::fromUtf8(s.id);
        row.staffName = QString::fromUtf8(s.name);
        row.group = QString::fromUtf8(s.group);
        row.password = QString::fromUtf8(s.password);
        row.cashier = true;
        db::demo::addStaffMember(d, row);
    }
}

// Sums a venue checks after an upgrade: what was deposited, taken out,
// moved to stock and is still held, and the members' money.
QStringList venueSums(const QSqlDatabase &d)
{
    const QStringList sums = {
        QStringLiteral("SELECT SUM(OperationNumber), SUM(DrawNumber), SUM(StoreNumber),"
                       " SUM(OperationNumber + DrawNumber + StoreNumber) FROM BL_TBL_Consignation_Detail"),
        QStringLiteral("SELECT SUM(OperationNumber), COUNT(*) FROM BL_TBL_Draw_Detail"),
        QStringLiteral("SELECT SUM(MemberAccountBalance), SUM(MemberAccountCash), SUM(MemberAccountPresent)"
                       " FROM RAZ_TBL_Customer"),
        QStringLiteral("SELECT SUM(CardAccountMoney), SUM(HappenIntegral) FROM BL_TBL_CardAccountChange"),
    };
    QStringList out;
    for (const QString &sql : sums) {
        QSqlQuery q = db::exec(d, sql);
        q.next();
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << QString::number(q.value(i).toDouble(), 'f', 2);
        out << values.join(QLatin1Char(' '));
    }
    return out;
}

} // namespace

class TstUpgrade : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A venue's database of schema 10 upgraded by depositdb migrate, as the
    // venue runs it: every row and sum stays, the manager logs in and holds
    // every right, the login lock works; a second migrate changes nothing.
    void venueOfSchema10Upgrades()
    {
        test::TestDatabase t;
        DC_OPEN_EMPTY_DB(t);
        QCOMPARE(db::migrate(t.db(), 10), 10);
        loadVenueOfSchema10(t.db());
        // The venue's own deposit voucher.
        db::exec(t.db(), QStringLiteral("INSERT INTO BL_TBL_BillList (BillName, BillFileName) "
                                        "VALUES ('本店寄存单', 'OwnRegisterVoucher.html')"));
        db::exec(t.db(), QStringLiteral("INSERT INTO BL_TBL_BillApply (BillSortID, BillID) SELECT 13, BillID FROM BL_TBL_BillList"));
        const test::TableColumns columnsAt10 = test::tableColumns(t.db());
        const test::TableRows rowsAt10 = test::tableRows(t.db(), columnsAt10);
        const QStringList sumsAt10 = venueSums(t.db());
        QCOMPARE(sumsAt10.first(), QStringLiteral("6.50 -2.00 -0.50 4.00"));

        const test::ToolRun first = test::runDepositDb(t, {QStringLiteral("migrate")});
        QVERIFY2(first.exitCode == 0, qPrintable(first.err));
        QVERIFY(first.out.contains(QStringLiteral("schema version %1 (%2 migrations applied)")
                                       .arg(db::programSchemaVersion())
                                       .arg(db::availableMigrations(t.db()).size() - 10)));
        const test::TableRows afterFirst = test::allRows(t.db());
        const test::ToolRun second = test::runDepositDb(t, {QStringLiteral("migrate")});
        QVERIFY2(second.exitCode == 0, qPrintable(second.err));
        QVERIFY(second.out.contains(QStringLiteral("(0 migrations applied)")));
        QCOMPARE(test::allRows(t.db()), afterFirst);

        // Every row of schema 10 is there with the values it had; only the
        // rights, the version table, the spell codes and the print templates'
        // bindings gain rows. The day's voucher counter is gone: a proposal is
        // read from the saved vouchers.
        const QString dropped = QStringLiteral("bl_tbl_vouchercounter");
        test::TableColumns columnsKept = columnsAt10;
        QVERIFY(columnsKept.remove(dropped) == 1);
        const test::TableRows kept = test::tableRows(t.db(), columnsKept);
        const QStringList grown = {QStringLiteral("schema_version"), QStringLiteral("bl_tbl_popedom"),
                                   QStringLiteral("raz_tbl_grouppopedomref"), QStringLiteral("bl_tbl_font"),
                                   QStringLiteral("bl_tbl_billlist"), QStringLiteral("bl_tbl_billapply")};
        for (auto it = rowsAt10.cbegin(); it != rowsAt10.cend(); ++it) {
            // The planner's statistics and the last ids given are SQLite's own,
            // renewed by migrate and by the rows it adds.
            if (it.key().startsWith(QLatin1String("sqlite_stat")) || it.key() == QLatin1String("sqlite_sequence")
                || it.key() == dropped)
                continue;
            const QStringList now = kept.value(it.key());
            if (grown.contains(it.key())) {
                for (const QString &row : it.value())
                    QVERIFY2(now.contains(row), qPrintable(it.key() + QLatin1Char(' ') + row));
            } else {
                QVERIFY2(now == it.value(), qPrintable(it.key()));
            }
        }
        QCOMPARE(venueSums(t.db()), sumsAt10);
        // The bill sorts the venue had not bound print the shipped templates;
        // its own voucher stays bound.
        const auto boundFile = [&t](int billSort) {
            return db::scalar(t.db(), QStringLiteral("SELECT b.BillFileName FROM BL_TBL_BillApply a "
                                                     "JOIN BL_TBL_BillList b ON b.BillID = a.BillID WHERE a.BillSortID = ?"),
                              {billSort})
                .toString();
        };
        QCOMPARE(boundFile(13), QStringLiteral("OwnRegisterVoucher.html"));
        QCOMPARE(boundFile(12), QStringLiteral("PopVoucher.html"));
        QCOMPARE(boundFile(44), QStringLiteral("QueryList.html"));
        QCOMPARE(test::staleReportKeys(t.db()), 0);

        // The manager's group holds the whole catalogue, the rights schema 10
        // lacked among them, and he logs in.
        QCOMPARE(db::scalar(t.db(), QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Popedom p WHERE NOT EXISTS"
                                              " (SELECT 1 FROM RAZ_TBL_GroupPopedomRef r"
                                              " WHERE r.GroupID = '01' AND r.PopedomID = p.PopedomID)"))
                     .toInt(),
                 0);
        for (int right : {2844, 260111})
            QVERIFY(HasPopedom(right, QStringLiteral("1001")));
        QStringList messages;
        test::recordMessages(messages);
        const test::SessionScope session;
        LoginThrottle workstation1([] { return qint64(1'000'000); });
        TStaffLogin manager(&workstation1);
        manager.reportsWorkstation = false;
        QCOMPARE(manager.attempt(QStringLiteral("1001"), kManagerPassword), TStaffLogin::Result::LoggedIn);
        QCOMPARE(CurrentStaffID, QStringLiteral("1001"));

        // The login lock: three wrong passwords lock the number, also for
        // another workstation.
        TStaffLogin stranger(&workstation1);
        stranger.reportsWorkstation = false;
        for (int i = 0; i < LoginThrottle::kTriesPerRound; ++i)
            stranger.attempt(QStringLiteral("1002"), QStringLiteral("guess"));
        LoginThrottle workstation2([] { return qint64(1'000'000); });
        QVERIFY(workstation2.isLocked(QStringLiteral("1002")));
        TStaffLogin clerk(&workstation2);
        clerk.reportsWorkstation = false;
        QCOMPARE(clerk.attempt(QStringLiteral("1002"), QStringLiteral("Clerk-2024")), TStaffLogin::Result::Locked);
        setMessageHook(nullptr);
        QVERIFY(!messages.contains(QStringLiteral("您无权使用该系统！")));

        // The program starts on it without a word.
        QSqlDatabase::removeDatabase(QLatin1String(kSharedConnection));
        test::recordMessages(messages);
        {
            TfrmPublicData data(startup::dataModuleSteps());
            QCOMPARE(data.DataModuleCreate(), TfrmPublicData::StartupResult::Ready);
        }
        setMessageHook(nullptr);
        QCOMPARE(messages, QStringList());
    }
};

QTEST_MAIN(TstUpgrade)
#include "tst_upgrade.moc"
