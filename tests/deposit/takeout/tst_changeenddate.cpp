/*
 * Tests the dialog that changes a deposit line's end date, and the window that lists lines by
 * cabinet and area to extend them or reprint their vouchers. Each test opens its own database and
 * take-out fixture, creates lines with the fixture, and records message-box texts, answering OK.
 * The window receives a TakeOutServices whose print callback records the voucher instead of
 * printing it. Modal dialogs are driven from a zero-delay timer that runs inside the dialog's own
 * event loop.
 */
#include "core/MessageBox.h"
#include "core/controls/ComboBoxCode.h"
#include "core/grid/DataGrid.h"
#include "database/engine/ServerClock.h"
#include "deposit/takeout/Tfrm_ChangeDateRemark.h"
#include "deposit/takeout/Tfrm_ChangeEndDate.h"
#include "support/TakeOutFixture.h"
#include "support/TestDatabase.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace dc;
using namespace dc::deposit;
using test::qty;

class TstChangeEndDate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The hooks capture locals of the finished test by reference, so they are cleared before those
    // locals are gone.
    void cleanup() { setMessageHook({}); }

    void dialogChecksTheDateAgainstTheServer()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::TakeOutFixture f(t.db());
        // This line starts with sign 2, which the later checks compare against.
        const int line = f.line(f.deposit(QStringLiteral("V1")), f.cabinet(QStringLiteral("B01")), qty("2"), -2, 2);
        QStringList messages;
        setMessageHook([&](const QString &text, int) { messages << text; return int(mrOk); });
        const db::ServerClockPin clock(f.serverNow());  // the day cannot change under the test
        const QDate today = f.serverNow().date();

        Tfrm_ChangeDateRemark d(t.db());
        d.ConsignationDetailID = line;
        // Yesterday is earlier than the pinned server day, so OK is refused.
        d.dtp_Material->setDate(today.addDays(-1));
        d.Edit_DetailRemark->setText(QStringLiteral("续存"));
        d.show();
        d.Btn_OKClick();
        QCOMPARE(messages.takeLast(), QStringLiteral("过期期限不可以小于当前时间"));
        // The refusal resets the date to today and keeps the dialog open. The line's sign is still
        // unchanged.
        QCOMPARE(d.dtp_Material->date(), today);
        QVERIFY(d.isVisible());
        QCOMPARE(f.sign(line), 2);
        // Pressing again saves today: the expired line is back in deposit.
        d.Btn_OKClick();
        // The dialog accepts, the line's sign drops to 0, and the remark is saved.
        QCOMPARE(d.result(), 1);
        QCOMPARE(f.sign(line), 0);
        QCOMPARE(db::scalar(t.db(), QStringLiteral("SELECT DetailRemark FROM BL_TBL_Consignation_Detail "
                                                   "WHERE ConsignationDetailID = ?"), {line}).toString(),
                 QStringLiteral("续存"));
    }

    void windowListsExtendsAndReprints()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::TakeOutFixture f(t.db());
        const int b1 = f.cabinet(QStringLiteral("B01"));
        const int b2 = f.cabinet(QStringLiteral("B02"));
        const int expired = f.line(f.deposit(QStringLiteral("V1")), b1, qty("2"), -2, 2);
        // A second line in cabinet B02, used once the cabinet filter is changed.
        f.line(f.deposit(QStringLiteral("V2")), b2, qty("1"));
        QStringList messages;
        setMessageHook([&](const QString &text, int) { messages << text; return int(mrOk); });
        QStringList reprinted;
        TakeOutServices s;
        s.printRegisterVoucher = [&](const QString &voucher, bool rePrint) {
            reprinted << voucher + (rePrint ? QStringLiteral("*") : QString());
            return true;
        };

        Tfrm_ChangeEndDate w(t.db(), s);
        // Set before show, so the first load lists only B01's line and fills the voucher edit with
        // V1.
        w.PresetCabinetID = QString::number(b1);
        w.show();
        QCOMPARE(w.dbg_Material->rowCount(), 1);
        QCOMPARE(w.edt_VoucherCode->text(), QStringLiteral("V1"));
        // Reprint passes true, which the fake records as a trailing asterisk.
        w.btn_POPClick();
        QCOMPARE(reprinted, QStringList{QStringLiteral("V1*")});

        // The dialog opens on the line; a new date puts it back into deposit.
        const QDate later = f.serverNow().date().addDays(30);
        // Double-click opens the dialog modally and blocks. This timer fires inside that loop,
        // checks the line's fields, sets a later date and presses OK.
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<Tfrm_ChangeDateRemark *>(QApplication::activeModalWidget());
            QVERIFY(d);
            QCOMPARE(d->Edit_MaterName->text(), QStringLiteral("干红"));
            QCOMPARE(d->ConsignCabinetName->text(), QStringLiteral("B01"));
            d->dtp_Material->setDate(later);
            d->Btn_OK->click();
        });
        w.dbg_MaterialDblClick();
        QCOMPARE(f.sign(expired), 0);
        // The status column is refreshed for the extended line.
        QCOMPARE(w.dbg_Material->text(0, 3), QStringLiteral("未支取"));

        // The box of another area, then none: nothing to extend, nothing to print.
        w.cbc_Cabinet->setCurrentIndex(0);
        QCOMPARE(w.dbg_Material->rowCount(), 2);
        // B02's lines are deleted directly, so choosing B02 gives an empty list.
        db::exec(t.db(), QStringLiteral("DELETE FROM BL_TBL_Consignation_Detail WHERE CabinetID = ?"), {b2});
        w.cbc_Cabinet->setCurrentIndex(w.cbc_Cabinet->CodeItems.indexOf(QString::number(b2)));
        QCOMPARE(w.dbg_Material->rowCount(), 0);
        // With no rows, extending and printing each give a refusal message instead of acting.
        w.dbg_MaterialDblClick();
        QCOMPARE(messages.takeLast(), QStringLiteral("没有可延期的寄存单！"));
        w.btn_POPClick();
        QCOMPARE(messages.takeLast(), QStringLiteral("没有可打印的寄存单！"));
    }

    // F4 prints as its caption says, also from a combo box that would
    // otherwise open its list on F4.
    void f4PrintsFromAComboBox()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::TakeOutFixture f(t.db());
        const int b1 = f.cabinet(QStringLiteral("B01"));
        f.line(f.deposit(QStringLiteral("V1")), b1, qty("2"));
        QStringList reprinted;
        TakeOutServices s;
        s.printRegisterVoucher = [&](const QString &voucher, bool) {
            reprinted << voucher;
            return true;
        };
        Tfrm_ChangeEndDate w(t.db(), s);
        w.show();
        // The window must be active for the key click to be delivered through it.
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.cbc_Area->setFocus();
        // The single listed voucher V1 is printed.
        QTest::keyClick(w.cbc_Area, Qt::Key_F4);
        QCOMPARE(reprinted, QStringList{QStringLiteral("V1")});
        // The combo's list stayed closed, so the window consumed F4 before the combo could use it.
        QVERIFY(!w.cbc_Area->view()->isVisible());
    }

    void printOffDisablesTheButton()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::TakeOutFixture f(t.db());
        // With Consignation_Print set to 1, the print button starts disabled.
        f.setParameter(QStringLiteral("Consignation_Print"), QStringLiteral("1"));
        // Empty services are enough, since nothing is printed here.
        Tfrm_ChangeEndDate w(t.db(), {});
        w.PresetCabinetID = QStringLiteral("999"); // a box that is gone: every area
        w.show();
        QVERIFY(!w.btn_POP->isEnabled());
        // The unknown cabinet leaves the area combo on its first entry.
        QCOMPARE(w.cbc_Area->currentIndex(), 0);
    }
};

QTEST_MAIN(TstChangeEndDate)
#include "tst_changeenddate.moc"
