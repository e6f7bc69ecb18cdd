#include "support/TakeOutFixture.h"

#include "database/engine/PreparedStatements.h"

#include "support/TestDatabase.h"

#include <QtTest>

#include <chrono>

namespace {

// A second connection that holds a line locked (a transaction writing it,
// on SQLite the whole file) until it goes.
struct LineHeldByAnother {
    QSqlDatabase db;
    LineHeldByAnother(const dc::test::TestDatabase &t, int line) : db(t.openExtra(QStringLiteral("holder")))
    {
        const bool pg = db.driverName() == QLatin1String("QPSQL");
        dc::db::exec(db, pg ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
        dc::db::exec(db, QStringLiteral("UPDATE BL_TBL_Consignation_Detail SET DetailRemark = 'held' WHERE ConsignationDetailID = ?"),
                     {line});
    }
    ~LineHeldByAnother()
    {
        dc::db::exec(db, QStringLiteral("ROLLBACK"));
        db.close();
    }
};

} // namespace

using namespace dc;
using test::qty;

// A take-out held up behind another workstation's transaction: the wait
// ends by the database's own lock time-out.
class TstTakeOutHeldUp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A save held up past the retry budget: the operator reads the house's
    // words, the database's text goes to the failure log, nothing is
    // written, what was entered stays, and (PostgreSQL) no prepared
    // statement is left on the server. Once the other lets go it saves.
    void aSaveHeldUpTooLongSaysSoInHouseWords()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::TakeOutFixture f(t.db());
        const int line = f.line(f.deposit(QStringLiteral("V1")), f.cabinet(QStringLiteral("B01")), qty("5"));
        const QString ip = QStringLiteral("10.0.4.1");
        QStringList logged;
        db::setFailureLog([&](const QString &procedure, const QString &statement, const QString &databaseError) {
            logged << procedure << statement << databaseError;
        });
        db::setRetryBudget(std::chrono::milliseconds(400));
        const bool pg = t.isPostgres();
        db::exec(t.db(), pg ? QStringLiteral("SET lock_timeout TO 100") : QStringLiteral("PRAGMA busy_timeout = 100"));
        QVERIFY(db::BL_HV_TempPOPConsignation_Ins(t.db(), line, qty("1"), ip).ok());
        db::POPConsignationDraw event;
        event.OperatorIP = ip;
        event.POPDealWithPersonID = QStringLiteral("S1");
        db::ProcResult r;
        {
            LineHeldByAnother holder(t, line);
            r = db::BL_HV_POPConsignation_Draw(t.db(), event);
        }
        db::setRetryBudget(std::chrono::milliseconds(8000));
        db::setFailureLog({});
        QCOMPARE(r.ErrorCode, -1);
        QCOMPARE(r.ErrorMessage, db::failureMessage(db::FailureKind::Contended));
        QVERIFY(!r.databaseError.isEmpty());
        QCOMPARE(logged.size(), 3);
        QCOMPARE(logged.at(0), QStringLiteral("BL_HV_POPConsignation_Draw"));
        QVERIFY(!logged.at(1).isEmpty());
        QCOMPARE(logged.at(2), r.databaseError);
        QCOMPARE(f.balance(line), qty("5"));
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Draw_Detail")), 0);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_TempPOPConsignation WHERE IP = ?"), {ip}), 1);
        // Every preparation left on the server is one the connection keeps
        // for its next run: none was stranded by the aborted transaction.
        if (pg)
            QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements")), db::keptStatements(t.db()));
        QVERIFY(db::BL_HV_POPConsignation_Draw(t.db(), event).ok());
        QCOMPARE(f.balance(line), qty("4"));
    }
};

QTEST_GUILESS_MAIN(TstTakeOutHeldUp)
#include "tst_takeout_held_up.moc"
