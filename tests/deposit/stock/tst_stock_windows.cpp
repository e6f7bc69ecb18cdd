/*
 * Drives the batch-to-stock window and the old-deposit booking window against a fresh test
 * database for each test function, with every message box recorded instead of shown. init opens a
 * session, routes message boxes into `messages` and answers yes, and builds a stock fixture with
 * one cabinet. It also inserts two staff in different permission groups and zeroes the business
 * hours. cleanup undoes these steps in reverse and restores the saved hours. Each test registers
 * deposits through the fixture, clicks the window's buttons, then checks grid row counts, the
 * recorded texts and the rows the transfer wrote. The server clock stays pinned for the test
 * object's whole lifetime.
 */
#include "core/login/LoginGlobals.h"
#include "core/MessageBox.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "core/controls/ComboBoxCode.h"
#include "core/controls/LookupEdit.h"
#include "core/grid/DataGrid.h"
#include "database/engine/ServerClock.h"
#include "database/engine/Sql.h"
#include "database/deposit/Consignation.h"
#include "deposit/stock/Tfrm_BatchToStock.h"
#include "deposit/stock/Tfrm_OldConsignationToStorage.h"
#include "support/StockFixture.h"
#include "support/SessionScope.h"
#include "support/TestDatabase.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>

#include <optional>

using namespace dc;
using namespace dc::deposit;
using test::qty;
using test::StockFixture;

// The stock windows offscreen: ticking and transferring a batch, and
// booking the old deposits.
class TstStockWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // A fresh session for every test, so a staff switch made inside one test cannot carry over
        // into the next.
        session.emplace();
        session->machine(QStringLiteral("10.0.0.5"));
        messages.clear();
        // Every prompt is answered yes, and texts are appended in order, so tests read the latest
        // message with takeLast or compare the whole list.
        setMessageHook([this](const QString &text, int) {
            messages << text;
            return int(mrYes);
        });
        // Each test gets its own database, so deposits from one test never show up in another's
        // row counts.
        t.reset(new test::TestDatabase);
        DC_OPEN_DB(*t);
        f.reset(new StockFixture(t->db()));
        cabinet = f->cabinet(QStringLiteral("B01"));
        // Staff 901 is put in group A and 902 in group B. Only group A gets rights below, so
        // logging in as 902 exercises the refused-right path.
        for (const auto &[id, name, group] : {std::tuple{"901", "张经办", "A"}, std::tuple{"902", "李服务", "B"}})
            db::exec(t->db(), QStringLiteral("INSERT INTO RAZ_TBL_STAFF (StaffID, StaffCode, StaffName, StaffSpellCode, "
                                             "PopedomGroup) VALUES (?, ?, ?, ?, ?)"),
                     {QString::fromUtf8(id), QString::fromUtf8(id), QString::fromUtf8(name), QString::fromUtf8(id),
                      QString::fromUtf8(group)});
        // Group A is given rights 1210 and 1211. Group B gets none.
        db::exec(t->db(), QStringLiteral("INSERT INTO RAZ_TBL_GroupPopedomRef (GroupID, PopedomID) VALUES ('A', 1210), ('A', 1211)"));
        // Logging in as 901 is what the operator edit shows by default.
        session->staff(QStringLiteral("901"), QStringLiteral("张经办"));
        // The business day is the server's calendar day.
        hours = {BusinessTimeBegin, BusinessTimeEnd};
        BusinessTimeBegin = 0;
        BusinessTimeEnd = 0;
    }
    void cleanup()
    {
        // The fixture was built on this database's connection, so it is destroyed before the
        // database.
        f.reset();
        t.reset();
        setMessageHook({});
        session.reset();
        // Restores the business hours saved in init.
        std::tie(BusinessTimeBegin, BusinessTimeEnd) = hours;
    }

    void batchWindowTicksAndTransfers()
    {
        // Deposit a has two lines (2 and 1), and b has one line (3). The third voucher's single
        // line is never transferred.
        const int a = f->registerDeposit(StockFixture::kWithUnit, QStringLiteral("2612120001"), cabinet, {qty("2"), qty("1")});
        const int b = f->registerDeposit(StockFixture::kWithoutUnit, QStringLiteral("2612120002"), cabinet, {qty("3")});
        f->registerDeposit(StockFixture::kWithoutUnit, QStringLiteral("2612120003"), cabinet, {qty("1")});
        Tfrm_BatchToStock w;
        QCOMPARE(w.edt_Operator->SelectedValue, QStringLiteral("901"));
        // The state combo and the storage-unit combo both start with nothing chosen. That empty
        // storage unit is why the third transfer attempt is refused.
        QCOMPARE(w.cbb_State->currentIndex(), -1);
        QCOMPARE(w.cb_StorageUnit->count(), 2);
        QCOMPARE(w.cb_StorageUnit->currentIndex(), -1);

        // The end date counts from its midnight: today's deposits need tomorrow.
        w.dtp_EndDate->setDate(f->serverNow().date());
        // With the end date set to today, today's deposits are left out, so the grid is empty.
        w.btn_Qry->click();
        QCOMPARE(w.dbg_Master->rowCount(), 0);
        w.dtp_EndDate->setDate(f->serverNow().date().addDays(1));
        w.edt_Voucher->setText(QStringLiteral("261212000_"));
        w.btn_Qry->click();
        QCOMPARE(w.dbg_Master->rowCount(), 0);  // "_" is a character, not a wildcard
        // This prefix matches all three voucher codes, giving three master rows.
        w.edt_Voucher->setText(QStringLiteral("26121200"));
        w.btn_Qry->click();
        QCOMPARE(w.dbg_Master->rowCount(), 3);

        // Ticking row 0 (deposit a) lists its 2 lines in the detail grid, and unticking removes
        // them again.
        w.setTicked(0, true);
        QCOMPARE(w.dbg_Detail->rowCount(), 2);
        w.setTicked(0, false);
        QCOMPARE(w.dbg_Detail->rowCount(), 0);
        w.setTicked(1, true);
        // With row 1 already ticked, select-all ticks every voucher: 2 + 1 + 1 = 4 lines. The
        // second click unticks everything, leaving 0.
        w.cb_AllSelect->click();
        QCOMPARE(w.dbg_Detail->rowCount(), 4);
        w.cb_AllSelect->click();
        QCOMPARE(w.dbg_Detail->rowCount(), 0);
        // Rows 0 and 1 give 2 + 1 = 3 detail lines.
        w.setTicked(0, true);
        w.setTicked(1, true);
        QCOMPARE(w.dbg_Detail->rowCount(), 3);

        // The transfer checks the server-man field first, then the storage unit, then the right.
        // Each refusal stops the transfer before anything is written.
        w.btn_ToStock->click();
        QCOMPARE(messages.takeLast(), QStringLiteral("服务员不能为空，请选择！"));
        w.edt_ServerMan->setText(QStringLiteral("李服务"));
        w.edt_ServerMan->SelectedValue = QStringLiteral("902");
        w.btn_ToStock->click();
        QCOMPARE(messages.takeLast(), QStringLiteral("入库仓库不能为空，请选择！"));
        w.cb_StorageUnit->setCurrentIndex(w.cb_StorageUnit->CodeItems.indexOf(QString::number(f->cellar)));

        // With all fields filled, only the missing right can refuse. The zero Draw_Detail count
        // shows the refusal wrote nothing.
        session->staff(QStringLiteral("902"), QStringLiteral("李服务"));  // the right is checked again at the transfer
        w.btn_ToStock->click();
        QCOMPARE(messages.takeLast(), QStringLiteral("对不起，您没有批量转入库的权限！"));
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Draw_Detail")), 0);
        session->staff(QStringLiteral("901"), QStringLiteral("张经办"));

        // The screenshot is taken while the three lines are still ticked, before the transfer.
        w.setGeometry(0, 0, 1024, 768);
        QApplication::processEvents();
        QVERIFY(w.grab().toImage().save(QStringLiteral("batch_to_stock.png")));
        // Clearing the list first lets the comparison see exactly the confirmation and the success
        // message.
        messages.clear();
        w.btn_ToStock->click();
        QCOMPARE(messages, (QStringList{QStringLiteral("确定要批量转入库吗？(Y/N)"), QStringLiteral("批量转入库成功！")}));
        // Only the untransferred third voucher is left in the list.
        QCOMPARE(w.dbg_Master->rowCount(), 1);  // the transferred vouchers are gone
        QCOMPARE(w.dbg_Detail->rowCount(), 0);
        // Every line of a and b now carries the GoodsToStock sign.
        for (const int dep : {a, b})
            for (const int line : f->linesOf(dep))
                QCOMPARE(f->sign(line), int(db::GoodsToStock));
        // Documented stock in the cellar for the material is 2 + 1 + 3 = 6, compared in
        // hundredths.
        QCOMPARE(f->documentedStock().value({f->cellar, f->material}), qty("6").hundredths());
    }

    // The voucher list scrolled sideways in a narrow window still shows its
    // tick column at the left edge.
    void batchListKeepsItsTickColumn()
    {
        f->registerDeposit(StockFixture::kWithoutUnit, QStringLiteral("2612120001"), cabinet, {qty("1")});
        Tfrm_BatchToStock w;
        w.dtp_EndDate->setDate(f->serverNow().date().addDays(1));
        w.btn_Qry->click();
        QCOMPARE(w.dbg_Master->rowCount(), 1);
        w.setGeometry(0, 0, 700, 500);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Capping the width forces a horizontal scrollbar. QTRY waits until the layout has
        // produced one.
        w.dbg_Master->setMaximumWidth(200);
        QTRY_VERIFY(w.dbg_Master->horizontalScrollBar()->maximum() > 0);
        // The grid is scrolled fully right, so column 0 of the grid itself is out of view.
        w.dbg_Master->horizontalScrollBar()->setValue(w.dbg_Master->horizontalScrollBar()->maximum());
        // The tick column is drawn by a child view named frozenColumn that overlays the grid.
        const auto *frozen = w.dbg_Master->findChild<QTableView *>(QStringLiteral("frozenColumn"));
        QVERIFY(frozen && frozen->isVisible());
        QTRY_COMPARE(frozen->columnWidth(0), w.dbg_Master->columnWidth(0));
        // The overlay sits just inside the grid's frame, at its left edge.
        QCOMPARE(frozen->x(), w.dbg_Master->frameWidth());
        QVERIFY(frozen->width() >= w.dbg_Master->columnWidth(0));
        // The overlay shares the grid's model, so its ticks are the grid's ticks.
        QCOMPARE(frozen->model(), w.dbg_Master->model());
        // The overlay hides every column except the first.
        for (int c = 1; c < w.dbg_Master->columnCount(); ++c)
            QVERIFY(frozen->isColumnHidden(c));
    }

    void bookingWindow()
    {
        // While only this deposit exists, the booking window lists nothing, and saving answers
        // with a message.
        f->registerDeposit(StockFixture::kWithUnit, QStringLiteral("2612120001"), cabinet, {qty("2")});
        {
            // Scoped so that this first window is gone before the second one is built.
            Tfrm_OldConsignationToStorage w;
            QVERIFY(w.dbg_Master->isEmpty());
            w.btn_save->click();
            QCOMPARE(messages, QStringList{QStringLiteral("不存在未入库的寄存数据。")});
        }
        const int open = f->registerDeposit(StockFixture::kWithoutUnit, QStringLiteral("2612120002"), cabinet,
                                            {qty("3"), qty("1.5")});
        messages.clear();
        Tfrm_OldConsignationToStorage w;
        QCOMPARE(w.dbg_Master->rowCount(), 1);
        QCOMPARE(w.dbg_Detail->rowCount(), 2);
        w.btn_save->click();
        // Without a storage unit chosen, saving is refused before it asks for confirmation.
        QCOMPARE(messages.takeLast(), QStringLiteral("请选择入库仓库！"));
        w.setGeometry(0, 0, 1024, 768);
        QApplication::processEvents();
        QVERIFY(w.grab().toImage().save(QStringLiteral("old_booking.png")));

        w.cb_StorageUnit->setCurrentIndex(w.cb_StorageUnit->CodeItems.indexOf(QString::number(f->cellar)));
        w.btn_save->click();
        QCOMPARE(messages, (QStringList{QStringLiteral("确定要补录库存吗？(Y/N)"), QStringLiteral("操作成功！")}));
        // After the confirmation is answered yes and the save succeeds, the dialog closes as
        // accepted.
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // The booked deposit's consignation now points at the chosen cellar.
        QCOMPARE(db::scalar(t->db(), QStringLiteral("SELECT StorageUnitID FROM BL_TBL_Consignation WHERE ConsignationID = ?"), {open})
                     .toInt(),
                 f->cellar);
        // After booking, documented stock matches the deposited stock.
        QCOMPARE(f->documentedStock(), f->depositedStock());
    }

private:
    // Vouchers are numbered after their business day: the business clock
    // stands still on the day the vouchers below name.
    const db::ServerClockPin clock{QDateTime(QDate(2026, 12, 12), QTime(10, 0))};
    // Optional, so init can build a fresh session and cleanup can end it.
    std::optional<test::SessionScope> session;
    std::unique_ptr<test::TestDatabase> t;
    std::unique_ptr<StockFixture> f;
    QStringList messages;
    // The business hours as they were before init zeroed them.
    std::pair<int, int> hours;
    // The id of the cabinet B01 made by the fixture in init.
    int cabinet = 0;
};

// Runs every private slot in turn, calling init before each one and cleanup after.
QTEST_MAIN(TstStockWindows)
#include "tst_stock_windows.moc"
