/*
 * Drives the customer lookup dialog TFrmCustomerInfo over a test database seeded in init with
 * three members and three guests, one of those guests already linked to the first member. filters
 * sets each data row's filter widgets, calls search() and compares the sorted ClientName column of
 * the grid, so row order is not part of any check. The other tests show the dialog and use keys
 * and buttons: the first activation searches once, an empty result resets the filters, and showAll
 * on an empty database reports twice. Messages are recorded into a list for comparison, and
 * cleanup drops the database and the hook so each test starts fresh.
 */
#include "core/MessageBox.h"
#include "core/grid/DataGrid.h"
#include "members/records/CustomerInfo.h"
#include "members/records/CustomerInfoQueries.h"
#include "support/DepositFixture.h"
#include "support/RecordMessages.h"
#include "support/TestDatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace dc;

namespace {

// Reads ClientName from every grid row and sorts the list, so comparisons hold whatever order the
// search returns rows in.
QStringList names(const TFrmCustomerInfo &dialog)
{
    QStringList out;
    for (int r = 0; r < dialog.dbg_Client->rowCount(); ++r)
        out << dialog.dbg_Client->fieldValue(r, QStringLiteral("ClientName")).toString();
    out.sort();
    return out;
}

} // namespace

class TstCustomerInfo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Hooked before any dialog exists, so every message the code under test raises is appended
        // to messages and can be compared by text.
        test::recordMessages(messages);
        t.reset(new test::TestDatabase);
        DC_OPEN_DB(*t);
        test::DepositFixture f(t->db());
        // Only this member's id is kept; the accepted-choice test expects it back in MemberID.
        member = f.member(QStringLiteral("8001"), QStringLiteral("李明"), QStringLiteral("13800000001"));
        // The trailing 1 and 2 decide listing: the member with 1 shows only when OnlyActiveRows is
        // false, the one with 2 never shows (compare the active only and living rows data rows).
        f.member(QStringLiteral("8002"), QStringLiteral("停用会员"), QStringLiteral("13800000002"), 1);
        f.member(QStringLiteral("8003"), QStringLiteral("删除会员"), QStringLiteral("13800000003"), 2);
        f.guest(QStringLiteral("周先生"), QStringLiteral("13900000011"));
        // A name made of SQL wildcard characters, used by the wildcards row to show that _ and %
        // match only themselves.
        f.guest(QStringLiteral("百分_号%"), QStringLiteral("13900000012"));
        // Became a member: listed once, through the members.
        f.guest(QStringLiteral("李明"), QStringLiteral("13800000001"), member);
    }
    void cleanup()
    {
        // The database goes first; clearing the hook afterwards stops later code from writing into
        // this test's messages list.
        t.reset();
        setMessageHook({});
    }

    // The filters as a table: what each lists (first activation has run the
    // empty search already).
    void filters_data()
    {
        QTest::addColumn<bool>("onlyActive");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QStringList>("expected");
        // The four living rows: the member with status 2 and the guest linked to a member are
        // absent, so the linked person appears once.
        const QString all = QStringLiteral("李明,停用会员,周先生,百分_号%");
        QTest::newRow("active only") << true << "" << "" << 0 << "" << QStringLiteral("李明,周先生,百分_号%").split(',');
        QTest::newRow("living rows") << false << "" << "" << 0 << "" << all.split(',');
        // Kind index 1 lists only members and 2 only guests; index 0 lists both.
        QTest::newRow("members") << false << "" << "" << 1 << "" << QStringLiteral("李明,停用会员").split(',');
        QTest::newRow("guests") << true << "" << "" << 2 << "" << QStringLiteral("周先生,百分_号%").split(',');
        QTest::newRow("name part") << true << "明" << "" << 0 << "" << QStringList{QStringLiteral("李明")};
        // A fragment from the middle of a phone number still matches, so the phone filter matches
        // any part of it.
        QTest::newRow("phone part") << true << "" << "00011" << 0 << "" << QStringList{QStringLiteral("周先生")};
        QTest::newRow("wildcards are letters") << true << "_号%" << "" << 0 << "" << QStringList{QStringLiteral("百分_号%")};
        // A card filter of a single space acts as no filter: the result equals the active only
        // row, guests included.
        QTest::newRow("card never a guest") << true << "" << "" << 0 << " " << QStringLiteral("李明,周先生,百分_号%").split(',');
        // The fragment 800 matches both listed member cards, the status 1 member included because
        // onlyActive is false; guests have no card and drop out.
        QTest::newRow("card part") << false << "" << "" << 0 << "800" << QStringLiteral("李明,停用会员").split(',');
    }
    void filters()
    {
        QFETCH(bool, onlyActive);
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(int, kind);
        QFETCH(QString, card);
        QFETCH(QStringList, expected);
        // Sorted because names() sorts as well.
        expected.sort();
        TFrmCustomerInfo dialog;
        dialog.OnlyActiveRows = onlyActive;
        dialog.edt_Name->setText(name);
        dialog.edt_Phone->setText(phone);
        dialog.cmb_Kind->setCurrentIndex(kind);
        dialog.edt_CardNum->setText(card);
        // search() must report success before the grid is read.
        QVERIFY(dialog.search());
        QCOMPARE(names(dialog), expected);
    }

    void firstActivationSearchesOnceAndChoiceComesBack()
    {
        TFrmCustomerInfo dialog;
        dialog.OnlyActiveRows = true;
        // A nonzero id set before showing; the first activation resets it to 0, as checked just
        // after.
        dialog.MemberID = 5;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(dialog.MemberID, 0);
        // Three rows, the same as the active only data row: the first activation ran the empty
        // search.
        QCOMPARE(dialog.dbg_Client->rowCount(), 3);
        dialog.edt_Name->setText(QStringLiteral("李"));
        // F3 in the name field runs the search with the typed name part, leaving the single member
        // row.
        QTest::keyClick(dialog.edt_Name, Qt::Key_F3);
        QCOMPARE(dialog.dbg_Client->rowCount(), 1);
        // Re-activation does not search again.
        QWidget other;
        other.show();
        other.activateWindow();
        // A short wait lets the window system deliver the deactivation before the dialog is
        // activated again.
        QTest::qWait(20);
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(dialog.dbg_Client->rowCount(), 1);
        // Return accepts the only listed row and fills MemberID, ClientName and RelationPhone from
        // it.
        QTest::keyClick(dialog.edt_Name, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.MemberID, member);
        QCOMPARE(dialog.ClientName, QStringLiteral("李明"));
        QCOMPARE(dialog.RelationPhone, QStringLiteral("13800000001"));
        // The whole flow raised no message.
        QVERIFY(messages.isEmpty());
    }

    void emptyResultResetsFiltersAndConfirmStaysOpen()
    {
        TFrmCustomerInfo dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.edt_Name->setText(QStringLiteral("无此人"));
        // The kind is changed too, so the reset is seen on both the name and the kind filter.
        dialog.cmb_Kind->setCurrentIndex(1);
        dialog.btn_Search->click();
        // The empty result raises exactly one message.
        QCOMPARE(messages, QStringList{QStringLiteral("未找到满足条件的客人信息！")});
        QVERIFY(dialog.edt_Name->text().isEmpty());
        QCOMPARE(dialog.cmb_Kind->currentIndex(), 0);
        // OK after an empty result leaves the dialog open.
        dialog.btn_OK->click();
        QVERIFY(dialog.isVisible());
        QTest::keyClick(dialog.edt_Name, Qt::Key_F4);
        // F4 brings back four rows, as many as the living rows data row lists.
        QCOMPARE(dialog.dbg_Client->rowCount(), 4);
        // Escape closes the dialog and leaves MemberID at 0 and ClientName empty.
        QTest::keyClick(dialog.edt_Name, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.MemberID, 0);
        QVERIFY(dialog.ClientName.isEmpty());
    }

    void showAllWithNobodyTellsTwice()
    {
        // With the client table emptied and every customer at status 2 there is nothing left to
        // list.
        db::exec(t->db(), QStringLiteral("DELETE FROM RAZ_TBL_Client"));
        db::exec(t->db(), QStringLiteral("UPDATE RAZ_TBL_Customer SET Status = 2"));
        TFrmCustomerInfo dialog;
        // showAll raises the empty-search message and then one of its own, in that order.
        dialog.showAll();
        QCOMPARE(messages, (QStringList{QStringLiteral("未找到满足条件的客人信息！"), QStringLiteral("没有找到相关信息!")}));
    }

private:
    std::unique_ptr<test::TestDatabase> t;
    QStringList messages;
    int member = 0;
};

QTEST_MAIN(TstCustomerInfo)
#include "tst_customerinfo.moc"
