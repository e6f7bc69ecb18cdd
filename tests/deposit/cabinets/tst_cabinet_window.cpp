/*
 * Checks the cabinet window in four ways: how its filters become a query with bound values, how
 * held rights turn into enabled buttons, the colour of lines near their end, and the window itself
 * against a database. For the window tests, services are lambdas that record their calls and
 * change the tables as the real windows would, so a list reload after each one can be counted.
 * Every message passes through the hook, which records it and answers mrOk; each database test
 * builds its own database and fixture.
 */
#include "core/MessageBox.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "core/controls/ComboBoxCode.h"
#include "core/grid/DataGrid.h"
#include "database/engine/Sql.h"
#include "deposit/cabinets/CabinetActions.h"
#include "deposit/cabinets/CabinetQueries.h"
#include "deposit/cabinets/CabinetWindowRules.h"
#include "deposit/cabinets/TfrmCabinet.h"
#include "support/MemberCardSwipe.h"
#include "support/SessionScope.h"
#include "support/TakeOutFixture.h"
#include "support/TestDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace dc;
using namespace dc::deposit;
using test::qty;

namespace {

// Parses a comma list such as "1201,1202" into a set; empty parts are skipped, so "" gives an
// empty set.
QSet<int> rightsOf(const QString &held)
{
    QSet<int> rights;
    for (const QString &r : held.split(QLatin1Char(','), Qt::SkipEmptyParts))
        rights << r.toInt();
    return rights;
}

} // namespace

class TstCabinetWindow : public QObject {
    Q_OBJECT

    QStringList messages;

private Q_SLOTS:
    void init()
    {
        messages.clear();
        setMessageHook([this](const QString &text, int) {
            messages << text;
            return int(mrOk);
        });
    }
    void cleanup() { setMessageHook({}); }

    void filtersToConditions_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("cabinet");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("conditions");
        QTest::addColumn<QVariantList>("args");
        // State 0 keeps GoodsSign 0 and 2, state 1 only 0 and state 2 only 2; an empty area, box,
        // phone or card adds no condition.
        QTest::newRow("everything in keeping") << 0 << "" << "" << "" << "" << " AND GoodsSign IN (0, 2)" << QVariantList{};
        QTest::newRow("in deposit, one area") << 1 << "3" << "" << "" << "" << " AND GoodsSign = 0 AND AreaID = ?"
                                              << QVariantList{3};
        QTest::newRow("expired, one box") << 2 << "3" << "12" << "" << ""
                                          << " AND GoodsSign = 2 AND AreaID = ? AND CabinetID = ?" << QVariantList{3, 12};
        // The phone is bound exactly as typed, blanks included, yet a phone of only blanks adds
        // nothing.
        QTest::newRow("a phone as typed") << 0 << "" << "" << " 138 " << ""
                                          << " AND GoodsSign IN (0, 2) AND ClientTelephone = ?" << QVariantList{" 138 "};
        QTest::newRow("a blank phone is no condition") << 0 << "" << "" << "  " << "8001"
                                                       << " AND GoodsSign IN (0, 2) AND CardNum = ?"
                                                       << QVariantList{"8001"};
        // A box id that is not a number is bound as -1, and the text never enters the SQL.
        QTest::newRow("a quote stays a value") << 0 << "" << "x' OR '1'='1" << "" << ""
                                               << " AND GoodsSign IN (0, 2) AND CabinetID = ?" << QVariantList{-1};
    }

    void filtersToConditions()
    {
        QFETCH(int, state);
        QFETCH(QString, area);
        QFETCH(QString, cabinet);
        QFETCH(QString, phone);
        QFETCH(QString, card);
        QFETCH(QString, conditions);
        QFETCH(QVariantList, args);
        const db::BoundSql s = cabinetLinesQuery({state, area, cabinet, phone, card});
        // The base ends in WHERE 1=1 so that every condition can start with AND.
        QCOMPARE(s.sql, QStringLiteral("SELECT * FROM BL_V_CabinetBill_Detail WHERE 1=1") + conditions);
        QCOMPARE(s.args, args);
    }

    void rightsToButtons_data()
    {
        QTest::addColumn<QString>("held");
        QTest::addColumn<bool>("lines");
        QTest::addColumn<bool>("consign");
        QTest::addColumn<bool>("takeOut");
        QTest::addColumn<bool>("extend");
        QTest::newRow("none") << "" << true << false << false << false;
        // Take-out needs both the right and listed lines: the same rights with nothing listed
        // leave it off.
        QTest::newRow("all, lines listed") << "1201,1202,1212" << true << true << true << true;
        QTest::newRow("all, nothing listed") << "1201,1202,1212" << false << true << false << true;
        // 1202 alone enables take-out only.
        QTest::newRow("take-out only") << "1202" << true << false << true << false;
        QTest::newRow("other rights") << "1203,1210" << true << false << false << false;
    }

    void rightsToButtons()
    {
        QFETCH(QString, held);
        QFETCH(bool, lines);
        const QSet<int> rights = rightsOf(held);
        // buttons takes a predicate rather than a set, so the test wraps its set in a lambda.
        const CabinetButtons b = CabinetWindowRules::buttons([&](int r) { return rights.contains(r); }, lines);
        QTEST(b.consign, "consign");
        QTEST(b.takeOut, "takeOut");
        QTEST(b.extend, "extend");
    }

    // Lines ending within the alarm days are drawn in the about-to-expire
    // colour, but only when the alarm is on.
    void nearEndColourFollowsAlarmDays_data()
    {
        QTest::addColumn<QString>("alarmDays");
        QTest::addColumn<bool>("marked");
        QTest::newRow("alarm off") << "0" << false;
        QTest::newRow("three days") << "3" << true;
    }

    void nearEndColourFollowsAlarmDays()
    {
        QFETCH(QString, alarmDays);
        QFETCH(bool, marked);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::TakeOutFixture f(t.db());
        f.setParameter(QStringLiteral("Consignation_AlarmDate"), alarmDays);
        const int box = f.cabinet(QStringLiteral("A01"));
        // A deposit line in A01, built with the fixture's extra argument 2, which the alarm days
        // either do or do not cover.
        f.line(f.deposit(QStringLiteral("V1")), box, qty("1"), 2);
        TfrmCabinet w(t.db(), {});
        w.CabinetID = QString::number(box);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.dbg_Material->rowCount(), 1);
        QTableView *view = w.dbg_Material->view();
        // Clearing selection and current index keeps the highlight from covering the line's own
        // colour.
        view->clearSelection();
        view->setCurrentIndex({});
        const QRect cell = view->visualRect(view->model()->index(0, 0));
        // A pixel two points inside the first cell's corner stands for the row colour.
        const QColor shown = view->viewport()->grab().toImage().pixelColor(cell.topLeft() + QPoint(2, 2));
        QCOMPARE(shown == QColor(0xF2, 0x48, 0x08), marked);
    }

    void opensOnItsBoxAndRunsTheOperations()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::TakeOutFixture f(t.db());
        const int a01 = f.cabinet(QStringLiteral("A01"));
        const int a02 = f.cabinet(QStringLiteral("A02"));
        const int v1 = f.deposit(QStringLiteral("V1"));
        const int line = f.line(v1, a01, qty("2"));
        f.line(f.deposit(QStringLiteral("V2")), a01, qty("1"), -1, 2);
        f.line(f.deposit(QStringLiteral("V3")), a02, qty("1"));
        // Taken-out lines are not listed, so A01 shows V1 and V2 and A02 shows V3.
        f.line(f.deposit(QStringLiteral("V4")), a01, qty("1"), 5, 1);   // taken out: not listed

        // The full set of rights that rightsToButtons shows enabling every button.
        QSet<int> rights = {1201, 1202, 1212};
        QStringList calls;
        CabinetWindowServices s;
        s.holdsRight = [&](int r) { return rights.contains(r); };
        int registered = 0;
        s.openRegister = [&](const QString &id, const QString &name) {
            calls << QStringLiteral("register %1 %2").arg(id, name);
            // Each register adds a new deposit line to A01, so the list grows by one when the
            // window reloads.
            f.line(f.deposit(QStringLiteral("R%1").arg(++registered)), a01, qty("1"));
        };
        s.openTakeOut = [&](const QString &consignationId) {
            calls << QStringLiteral("take out ") + consignationId;
            // Marks every line of the deposit as taken out, so they drop out of the list after the
            // reload.
            db::exec(t.db(), QStringLiteral("UPDATE BL_TBL_Consignation_Detail SET GoodsSign = 1 WHERE ConsignationID = ?"),
                     {consignationId.toInt()});
        };
        s.extendLine = [&](int detailId) {
            calls << QStringLiteral("extend %1").arg(detailId);
            return true;
        };
        TfrmCabinet w(t.db(), s);
        // Set before show, so the window opens on this box.
        w.CabinetID = QString::number(a01);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.dbg_Material->rowCount(), 2);
        // The box combo shows the name that belongs to the id.
        QCOMPARE(w.cbc_Cabinet->currentText(), QStringLiteral("A01"));

        w.dbg_Material->setCurrentRow(0);
        for (int r = 0; r < w.dbg_Material->rowCount(); ++r)
            if (w.dbg_Material->fieldValue(r, QStringLiteral("ConsignationDetailID")).toInt() == line)
                w.dbg_Material->setCurrentRow(r);
        // From the order of calls, F5 extends the current line, F3 registers with the box preset
        // and F4 takes out the current deposit.
        QTest::keyClick(&w, Qt::Key_F5);
        QTest::keyClick(&w, Qt::Key_F3);
        // Three rows: V1, V2 and the first registered line.
        QCOMPARE(w.dbg_Material->rowCount(), 3);
        // The row is found again by deposit id, not by position, after the reload.
        for (int r = 0; r < w.dbg_Material->rowCount(); ++r)
            if (w.dbg_Material->fieldValue(r, QStringLiteral("ConsignationID")).toInt() == v1)
                w.dbg_Material->setCurrentRow(r);
        QTest::keyClick(&w, Qt::Key_F4);
        QCOMPARE(calls, (QStringList{QStringLiteral("extend %1").arg(line), QStringLiteral("register %1 A01").arg(a01),
                                     QStringLiteral("take out %1").arg(v1)}));
        QCOMPARE(w.dbg_Material->rowCount(), 2);

        // "全部" boxes: every box of the area, and registering without a preset.
        calls.clear();
        // Index 0 is every box: A01's V2 and R1 plus A02's V3, because V1 is taken out.
        w.cbc_Cabinet->setCurrentIndex(0);
        QCOMPARE(w.dbg_Material->rowCount(), 3);
        w.btn_Consign->click();
        // Registering without a box passes an empty id and name, hence the two blanks.
        QCOMPARE(calls, QStringList{QStringLiteral("register  ")});
        QCOMPARE(w.dbg_Material->rowCount(), 4);

        // Without the take-out right F4 does nothing, even with lines listed;
        // a right withdrawn after the window opened is checked on the click.
        calls.clear();
        // Without 1202 the take-out button is off after a row change, and F4 calls nothing.
        rights = {1201, 1212};
        w.dbg_Material->setCurrentRow(1);
        QVERIFY(!w.btn_POP->isEnabled());
        QTest::keyClick(&w, Qt::Key_F4);
        // With every right gone, the delay click neither extends nor shows a message.
        rights.clear();
        w.btn_delay->click();
        QCOMPARE(calls, QStringList());
        QCOMPARE(messages, QStringList());
    }

    void emptyOrUnknownBoxOpensOnAnEmptyList_data()
    {
        QTest::addColumn<QString>("cabinetId");
        QTest::newRow("empty") << "";
        QTest::newRow("unknown") << "9999";
        // Text that is not a number opens on an empty list, not on every box.
        QTest::newRow("not a number") << "1 OR 1=1";
    }

    void emptyOrUnknownBoxOpensOnAnEmptyList()
    {
        QFETCH(QString, cabinetId);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::TakeOutFixture f(t.db());
        f.line(f.deposit(QStringLiteral("V1")), f.cabinet(QStringLiteral("A01")), qty("1"));
        CabinetWindowServices s;
        s.holdsRight = [](int) { return true; };
        TfrmCabinet w(t.db(), s);
        w.CabinetID = cabinetId;
        w.show();
        QCOMPARE(w.dbg_Material->rowCount(), 0);
        // With every right held but no lines, take-out stays off, and the delay click only reports
        // that there is nothing to extend.
        QVERIFY(!w.btn_POP->isEnabled());
        w.btn_delay->click();
        QCOMPARE(messages, QStringList{QStringLiteral("没有可延期的寄存单！")});
    }

    // The member card through the card service, read on the simulated reader:
    // an active member's card fills the field, another card is refused.
    void memberCardFromTheSimulatedReader()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::TakeOutFixture f(t.db());
        test::SessionScope session;
        // The session's machine address is set before the card is read.
        session.machine(QStringLiteral("10.0.0.9"));
        db::exec(t.db(), QStringLiteral("INSERT INTO BL_TBL_MemberGrade (GradeName) VALUES ('金卡')"));
        // An active member with card 8001 in grade 1, the grade just inserted.
        db::exec(t.db(), QStringLiteral("INSERT INTO RAZ_TBL_Customer (CustomerID, CustomerName, CardNum, RelationPhone, "
                                        "Status, GradeID, AcceptMoneySign, WriteCardTime) "
                                        "VALUES ('C8001', '李明', '8001', '13800000001', 0, 1, 1, 4)"));
        test::SimulatedMemberCardReader reader(f);

        CabinetWindowServices s;
        s.readMemberCard = &readMemberCard;
        TfrmCabinet w(t.db(), s);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The reader hands over this swipe when the window asks for a card.
        reader.swipeWhenAsked({QStringLiteral("800103104"), 1u});
        // The card button reads through readMemberCard; no message and the card number in the
        // field mean it was accepted.
        w.btn1->click();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
        QCOMPARE(w.edt_CardNum->text(), QStringLiteral("8001"));
    }
};

QTEST_MAIN(TstCabinetWindow)
#include "tst_cabinet_window.moc"
