/*
 * Checks the print entry points against a fake printing service that records each call. With no
 * service installed they return false without throwing. With the fake installed, each call is
 * forwarded with its arguments. A database failure raised inside the service becomes one operator
 * message, not an exception. A message hook collects every text shown to the operator, so the test
 * can prove that only the failing case produced one.
 */
#include "platform/AppPaths.h"
#include "core/failures/DatabaseGuard.h"
#include "core/MessageBox.h"
#include "core/grid/GridPrinting.h"
#include "core/printing/PrintRoutines.h"
#include "database/engine/Sql.h"

#include <QTemporaryDir>
#include <QSqlField>
#include <QTest>

using namespace dc;

namespace {

// Appends one line per call to calls, starting with a fixed tag per method, so a single list
// comparison pins both the order of calls and their arguments.
class FakePrinting : public services::PrintingService {
public:
    // When set, printRegisterVoucher throws db::SqlFailure after recording the call, as a lost
    // connection would.
    bool fail = false;
    QStringList calls;
    bool printRegisterVoucher(const QString &voucher, bool rePrint) override
    {
        // rePrint goes through arg as a number, so true is written as 1, which the expected list
        // relies on.
        calls << QStringLiteral("13 %1 %2").arg(voucher).arg(rePrint);
        if (fail)
            throw db::SqlFailure(QStringLiteral("SELECT * FROM BL_V_CabinetBill WHERE ConsignationVoucher = ?"),
                                 QStringLiteral("connection lost"));
        return true;
    }
    bool printPopVoucher(const QString &list, const QString &moment, int rePrint) override
    {
        calls << QStringLiteral("12 %1 %2 %3").arg(list, moment).arg(rePrint);
        return true;
    }
    void printQueryList(const services::QueryListSource &rows, const QString &condition, const QString &) override
    {
        calls << QStringLiteral("44 %1 %2").arg(rows.sql, condition);
        // The source is kept so the test can run its filter predicate after the call returns.
        lastRows = rows;
    }
    services::QueryListSource lastRows;
};

} // namespace

class TestPrintRoutines : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void entryPointsReachThePrintingForm()
    {
        QTemporaryDir dir;
        AppPaths::setProgramFolder(dir.path());
        QStringList messages;
        // The hook answers 1 to every message box and keeps its text, so no dialog blocks the
        // test.
        setMessageHook([&](const QString &text, int) {
            messages << text;
            return 1;
        });

        // Nothing wired: nothing printed, nothing thrown.
        services::installPrintingService(nullptr);
        QVERIFY(!PrintRegisterVoucher("2512120001", false));

        FakePrinting fake;
        services::installPrintingService(&fake);
        QVERIFY(PrintRegisterVoucher("2512120001", true));
        QVERIFY(PrintPopVoucher("2512120001,2512120002", "2025-12-12 10:00:00", 1));
        PrintQueryList({"SELECT 1", {}, {}}, "cond", "info");
        QCOMPARE(fake.calls, (QStringList{"13 2512120001 1", "12 2512120001,2512120002 2025-12-12 10:00:00 1",
                                          "44 SELECT 1 cond"}));
        QVERIFY(messages.isEmpty());

        // A database failure reaches the operator, not the calling window.
        fake.fail = true;
        QVERIFY(!PrintRegisterVoucher("2512120001", false));
        // The operator sees a fixed prefix followed by the shared unreachable-database wording,
        // and nothing else.
        QCOMPARE(messages, QStringList{"读取打印数据出错：" + DatabaseUnreachableWords()});

        // A grid's filter keeps the rows its conditions accept.
        GridCondition c;
        c.fieldName = "MaterName";
        c.mode = GridCondition::Prefix;
        c.value = "轩尼诗";
        // A Prefix condition accepts a row whose MaterName starts with the value, so the first row
        // below passes and the second does not.
        PrintQueryList("SELECT 2", {}, GridFilter{{c}}, "cond", "info");
        QVERIFY(fake.lastRows.filter);
        QSqlRecord row;
        row.append(QSqlField("MaterName", QMetaType(QMetaType::QString)));
        row.setValue(0, "轩尼诗VSOP");
        QVERIFY(fake.lastRows.filter(row));
        row.setValue(0, "百威啤酒");
        QVERIFY(!fake.lastRows.filter(row));
        PrintQueryList("SELECT 3", {}, GridFilter{}, "cond", "info");
        // An empty GridFilter reaches the service as no predicate at all, not as one that accepts
        // everything.
        QVERIFY(!fake.lastRows.filter);

        QVERIFY(CheckPrinterReady());
        QVERIFY(!IsCapRecycleGoods(7));
        // The fake is a local, so it is uninstalled before it goes out of scope.
        services::installPrintingService(nullptr);
        setMessageHook({});
    }
};

QTEST_MAIN(TestPrintRoutines)
#include "tst_printroutines.moc"
