/*
 * Tests how the quick take-out and general take-out windows behave when the database connection
 * drops or the schema changes under them. A shared template drives either window through a working
 * search, a failed one and a recovered one. Each window passes in its own way of counting
 * available rows. A data-driven slot picks the window by its class name. A second test installs a
 * migration from inside the confirmation prompt and checks that the take-out writes nothing and
 * ends the program once.
 */
#include "core/controls/LookupEdit.h"
#include "core/failures/DatabaseGuard.h"
#include "core/login/LoginGlobals.h"
#include "core/MessageBox.h"
#include "core/settings/WorkstationGlobals.h"
#include "core/grid/DataGrid.h"
#include "database/engine/Migrations.h"
#include "database/engine/Sql.h"
#include "deposit/takeout/PopLineGrid.h"
#include "deposit/takeout/TfrmPOPManage.h"
#include "deposit/takeout/TfrmQuickPOP.h"
#include "deposit/takeout/VoucherSearchBox.h"
#include "support/LoseConnection.h"
#include "support/SessionScope.h"
#include "support/TakeOutFixture.h"
#include "support/TestDatabase.h"

#include <QPushButton>
#include <QtTest>

#include <optional>

using namespace dc;
using namespace dc::deposit;
using test::qty;

// The take-out windows when the database goes away under them: the search
// is refused with a message, the lines chosen for taking out stay, and the
// same search works once the database is back.
class TstTakeOutDbFailure : public QObject {
    Q_OBJECT

    template <typename Window>
    void searchSurvives(Window &w, const std::function<int()> &availableRows)
    {
        // The list is local, so the hook is cleared again at the end of this function.
        QStringList messages;
        setMessageHook([&](const QString &text, int) { messages << text; return int(mrYes); });
        w.show();
        // The first search must give rows and move them into the chosen list with no message, so a
        // later message can come only from the lost connection.
        w.searchBox->btn_Search->click(); // a first search that works
        QVERIFY(availableRows() > 0);
        w.Bt_ADDAllClick();
        const int chosen = int(w.basket().chosen().size());
        QVERIFY(chosen > 0);
        QVERIFY(messages.isEmpty());

        // Uses the database kept in m_t, because this helper has no parameter for it.
        test::LoseConnection lost(*m_t);
        w.searchBox->btn_Search->click();
        // Exactly one message: the failed search reports once and raises nothing further.
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].startsWith(QStringLiteral("数据库操作失败：")), qPrintable(messages[0]));
        QCOMPARE(int(w.basket().chosen().size()), chosen);
        // The grid still shows the chosen lines, so the failure cleared neither the model nor its
        // view.
        QCOMPARE(w.Grid_POPlist->rowCount(), chosen);
        QVERIFY(w.isVisible());

        // After reconnecting, the same button works and adds no message, so the count stays at
        // one.
        lost.back();
        w.searchBox->btn_Search->click();
        QCOMPARE(messages.size(), 1);
        QVERIFY(availableRows() > 0);
        setMessageHook({});
    }

    // Points at the windows test's local database only while that test runs. It is reset to null
    // afterwards so it never outlives that database.
    test::TestDatabase *m_t = nullptr;

private Q_SLOTS:
    void init()
    {
        m_session.emplace();
        m_session->machine(QStringLiteral("10.0.0.8")).staff(QStringLiteral("S1"), QStringLiteral("李四"));
    }
    void cleanup() { m_session.reset(); }

    void windows_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("快速支取") << QStringLiteral("TfrmQuickPOP");
        QTest::newRow("物品支取") << QStringLiteral("TfrmPOPManage");
    }

    void windows()
    {
        QFETCH(QString, window);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        m_t = &t;
        test::TakeOutFixture f(t.db());
        const int box = f.cabinet(QStringLiteral("B01"));
        // Two deposits in one box, so both windows have rows to list and move.
        f.line(f.deposit(QStringLiteral("2612120001")), box, qty("2"));
        f.line(f.deposit(QStringLiteral("2612120002")), box, qty("1"));
        TakeOutServices s;
        if (window == QLatin1String("TfrmQuickPOP")) {
            TfrmQuickPOP w(t.db(), s);
            // The quick window counts its available lines from its basket, and the general window
            // counts them from its voucher grid.
            searchSurvives(w, [&w] { return int(w.basket().available().size()); });
        } else {
            TfrmPOPManage w(t.db(), s);
            searchSurvives(w, [&w] { return w.dbg_Voucher->rowCount(); });
        }
        m_t = nullptr;
    }

    // Another workstation migrates the database while the operator confirms
    // a take-out: the save writes nothing, the start-up's words are shown
    // and the program ends, as at any other action on a changed schema.
    void aSchemaMigratedDuringTheConfirmationEndsTheProgram()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::TakeOutFixture f(t.db());
        // A second staff member acts as the server chosen below.
        db::exec(t.db(), QStringLiteral("INSERT INTO RAZ_TBL_STAFF (StaffID, StaffCode, StaffName) VALUES ('S2', 'S2', '员工S2')"));
        f.line(f.deposit(QStringLiteral("2612120001")), f.cabinet(QStringLiteral("B01")), qty("2"));
        int ends = 0;
        // Replaces the program's end with a counter, so the test can check that the end happens
        // once without the test process stopping.
        setProgramEnd([&ends] { ++ends; });
        // A scope guard restores the default even when a failed QCOMPARE returns from the slot
        // early.
        const auto restoreEnd = qScopeGuard([] { setProgramEnd(nullptr); });
        QStringList messages;
        setMessageHook([&](const QString &text, int) {
            messages << text;
            // A later version's migration of rows only.
            if (text == QStringLiteral("确定要支取列表物品?"))
                db::applyMigration(t.openExtra(QStringLiteral("later_version")),
                                   {db::programSchemaVersion() + 1, QStringLiteral("later"), QString()});
            // Yes is returned after the migration, so the take-out goes ahead against the schema
            // that has just changed.
            return int(mrYes);
        });
        const auto restoreHook = qScopeGuard([] { setMessageHook({}); });
        TakeOutServices s;
        TfrmQuickPOP w(t.db(), s);
        w.show();
        w.searchBox->btn_Search->click();
        w.Bt_ADDAllClick();
        QCOMPARE(int(w.basket().chosen().size()), 1);
        w.gaedit_POPServeMan->setText(QStringLiteral("员工S2"));
        w.gaedit_POPServeMan->SelectedValue = QStringLiteral("S2");
        w.btn_POPClick();

        // Two messages are expected: the confirmation and then the version notice.
        QCOMPARE(messages.size(), 2);
        QVERIFY2(messages[1].startsWith(QStringLiteral("本程序版本比数据库旧")), qPrintable(messages[1]));
        QCOMPARE(ends, 1);
        // The save wrote no take-out detail rows.
        QCOMPARE(db::scalar(t.db(), QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Draw_Detail")).toInt(), 0);
    }

private:
    std::optional<test::SessionScope> m_session;
};

QTEST_MAIN(TstTakeOutDbFailure)
#include "tst_takeout_dbfailure.moc"
