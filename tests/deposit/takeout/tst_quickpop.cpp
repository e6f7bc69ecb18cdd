/*
 * Tests the quick take-out window and its query helpers against a test database. Each test gets a
 * fresh session scope with a fixed workstation address and a logged-in staff member. One test
 * checks that filter values reach the SQL only as bound arguments and checks the refusal texts.
 * Another checks the room lookup of the current checkout. The last drives the window through
 * filtering, moving lines between the deposit and take-out grids, confirming, printing and the
 * balances left in the database.
 */
#include "core/login/LoginGlobals.h"
#include "core/MessageBox.h"
#include "core/settings/WorkstationGlobals.h"
#include "core/controls/ComboBoxCode.h"
#include "core/controls/LookupEdit.h"
#include "deposit/takeout/PopLineGrid.h"
#include "deposit/takeout/PopQueries.h"
#include "deposit/takeout/QuickPOPLogic.h"
#include "deposit/takeout/TfrmQuickPOP.h"
#include "deposit/takeout/VoucherSearchBox.h"
#include "support/SessionScope.h"
#include "support/TakeOutFixture.h"
#include "support/TestDatabase.h"

#include <QLineEdit>
#include <QtTest>

#include <optional>

using namespace dc;
using namespace dc::deposit;
using test::qty;

class TstQuickPOP : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Builds the session here and not in the constructor, so no test sees machine or staff
    // settings left by an earlier one.
    void init()
    {
        m_session.emplace();
        m_session->machine(QStringLiteral("10.0.0.8")).staff(QStringLiteral("S1"), QStringLiteral("李四"));
    }
    void cleanup()
    {
        // The hook is cleared first because test hooks capture local message lists by reference,
        // and a hook left installed would write into a dead list in the next test.
        setMessageHook({});
        m_session.reset();
    }

    void filtersAreBound()
    {
        // The area value is the whole-venue choice and adds no argument, so only the cabinet and
        // the phone appear in the expected argument list.
        QuickPOPFilter f;
        f.areaId = QStringLiteral("全部");
        f.cabinetId = QStringLiteral("3");
        // The phone holds a quote and a comment marker, so the test can show that it never appears
        // in the SQL text.
        f.phone = QStringLiteral("139'--");
        const db::BoundSql s = quickPopLinesSql(f);
        QVERIFY(!s.sql.contains(QStringLiteral("139")));
        // The cabinet id is bound as the integer 3, and the phone is bound as a prefix pattern
        // with a trailing percent sign.
        QCOMPARE(s.args, (QVariantList{3, QStringLiteral("139'--%")}));
        // A count of zero is refused first, whatever the staff arguments are.
        QCOMPARE(quickPopRefusal(0, {}, {}), QStringLiteral("没有要支取的物品！"));
        // With one line to take out, a blank third argument is refused even though a staff name is
        // given.
        QCOMPARE(quickPopRefusal(1, QStringLiteral("李四"), QStringLiteral(" ")), QStringLiteral("请选择要支取服务员！"));
    }

    void roomBill()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        // With ids given in insert order, R1 has rows 1 to 4. Row 3 has CurrentCheck set and row 4
        // has VoucherType 1, which leaves rows 1 and 2. R2's only row is blanked out.
        for (const auto &[room, type, current, blankout] :
             {std::tuple{"R1", 0, 0, 0}, std::tuple{"R1", 0, 0, 0}, std::tuple{"R1", 0, 1, 0}, std::tuple{"R1", 1, 0, 0},
              std::tuple{"R2", 0, 0, 1}})
            db::exec(t.db(), QStringLiteral("INSERT INTO BL_TBL_CheckOut (RoomID, VoucherType, CurrentCheck, BlankoutSign) "
                                            "VALUES (?, ?, ?, ?)"),
                     {QString::fromLatin1(room), type, current, blankout});
        // The expected id is 2, the later of the two R1 rows that are neither current nor of the
        // other voucher type.
        QCOMPARE(GetRoomCurrentCheckOutID(t.db(), QStringLiteral("R1")), 2);
        // A room whose only checkout is blanked out gives -1, and so does an empty room id.
        QCOMPARE(GetRoomCurrentCheckOutID(t.db(), QStringLiteral("R2")), -1);
        QCOMPARE(GetRoomCurrentCheckOutID(t.db(), QString()), -1);
    }

    void oneGuestSeveralVouchers()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::TakeOutFixture f(t.db());
        // Two staff rows are needed so that a server other than the logged-in S1 can be chosen for
        // the take-out.
        for (const char *id : {"S1", "S2"})
            db::exec(t.db(), QStringLiteral("INSERT INTO RAZ_TBL_STAFF (StaffID, StaffCode, StaffName) VALUES (?, ?, ?)"),
                     {QString::fromLatin1(id), QString::fromLatin1(id), QStringLiteral("员工") + QString::fromLatin1(id)});
        const int b1 = f.cabinet(QStringLiteral("B01"));
        const int b2 = f.cabinet(QStringLiteral("B02"));
        // The guest with phone 13900000000 has two vouchers, one in each cabinet. The
        // later-numbered voucher is inserted first, so the later sort by voucher is really tested.
        const int first = f.line(f.deposit(QStringLiteral("2612120002"), QStringLiteral("13900000000")), b2, qty("2"));
        const int second = f.line(f.deposit(QStringLiteral("2612120001"), QStringLiteral("13900000000")), b1, qty("1.5"));
        // A second guest with another phone shares cabinet B01, which puts two phones in that
        // cabinet's list.
        f.line(f.deposit(QStringLiteral("2612120003"), QStringLiteral("13700000000")), b1, qty("1"));
        QStringList messages;
        QStringList printed;
        // Every prompt is answered Yes and its text is recorded, so the test reads refusals and
        // confirmations from the end of the list.
        setMessageHook([&](const QString &text, int) { messages << text; return int(mrYes); });
        TakeOutServices s;
        // Records the voucher list and the event moment instead of printing, so the test can check
        // what would have been printed.
        s.printPopVoucher = [&](const QString &vouchers, const QString &moment, int) {
            printed << vouchers + QLatin1Char('@') + moment;
            return true;
        };
        // Every quantity prompt answers 1, which is how a single add takes part of a line.
        s.askQuantity = [](const QString &, Fixed2 &q) { q = Fixed2::fromWhole(1); return true; };

        TfrmQuickPOP w(t.db(), s);
        // Set before show so the window opens on that cabinet.
        w.PresetCabinetID = QString::number(b1);
        w.show();
        QCOMPARE(w.cbc_Cabinet->GetSelectedCode(), QString::number(b1));
        QCOMPARE(w.Grid_Consignationlist->rowCount(), 2); // the box's lines
        w.Cmb_RoomName->OpenLookup();

        // Two phones listed: the batch is refused as a whole.
        w.Bt_ADDAllClick();
        QCOMPARE(messages.takeLast(), QStringLiteral("联系电话必须相同！"));
        QVERIFY(w.basket().chosen().isEmpty());

        // The whole venue, one phone: both vouchers of the guest.
        w.cbc_Area->setCurrentIndex(0);
        // Index 0 is the whole venue, which lists all three lines across both cabinets.
        QCOMPARE(w.Grid_Consignationlist->rowCount(), 3);
        w.searchBox->Edit_ClientTelephone->setText(QStringLiteral("139"));
        // The phone filter is a prefix match, so "139" keeps only the first guest's two lines.
        w.loadList();
        QCOMPARE(w.Grid_Consignationlist->rowCount(), 2);
        w.Bt_ADDAllClick();
        QCOMPARE(w.basket().chosen().size(), 2);
        // The chosen list is ordered by voucher, so 2612120001 with its 1.5 comes first even
        // though its deposit was made second.
        QCOMPARE(w.Grid_POPlist->item(0, 0)->text(), QStringLiteral("2612120001"));
        QCOMPARE(w.Grid_POPlist->item(0, 2)->text(), QStringLiteral("1.5"));
        // Giving one back returns it to the deposit lines without the database.
        w.Grid_POPlist->selectIndex(1);
        w.btn_DelClick();
        QCOMPARE(w.Grid_Consignationlist->rowCount(), 1);
        w.Grid_Consignationlist->selectIndex(0);
        w.btn_AddClick(); // 1 of 2

        // No server has been selected yet, so the take-out is refused before any confirmation.
        w.btn_POPClick();
        QCOMPARE(messages.takeLast(), QStringLiteral("请选择要支取服务员！"));
        w.gaedit_POPServeMan->setText(QStringLiteral("员工S2"));
        // Both the shown text and the selected id are set, as a lookup pick would set them.
        w.gaedit_POPServeMan->SelectedValue = QStringLiteral("S2");
        w.btn_POPClick();
        QCOMPARE(messages.takeLast(), QStringLiteral("支取成功！"));
        // The confirmation comes before the success message, so it is second from the end.
        QCOMPARE(messages.takeLast(), QStringLiteral("确定要支取列表物品?"));
        QCOMPARE(printed.size(), 1);
        // One print covers both vouchers, joined by commas in voucher order and followed by the
        // event moment.
        QVERIFY2(printed[0].startsWith(QStringLiteral("2612120001,2612120002@")), qPrintable(printed[0]));
        QCOMPARE(f.balance(second), Fixed2());
        // The 2-unit line gave up 1, and the 1.5 line gave up all of it.
        QCOMPARE(f.balance(first), qty("1"));
        // Both lines are booked under a single take-out event.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(DISTINCT POPEventID) FROM BL_TBL_Draw_Detail")), 1);
        // No room was picked, so both detail rows carry -1 for the checkout and no room.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Draw_Detail WHERE OutCheckOutID = -1 AND RoomID IS NULL")),
                 2);
        // The list is reloaded: the collected lines are gone from the take-out list.
        QVERIFY(w.basket().chosen().isEmpty());
    }

private:
    // Optional so that init and cleanup can build and destroy the scope around each test.
    std::optional<test::SessionScope> m_session;
};

QTEST_MAIN(TstQuickPOP)
#include "tst_quickpop.moc"
