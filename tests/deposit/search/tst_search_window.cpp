#include "core/login/LoginGlobals.h"
#include "core/MessageBox.h"
#include "core/controls/ComboBoxCode.h"
#include "core/controls/LookupEdit.h"
#include "core/grid/DataGrid.h"
#include "core/services/CardService.h"
#include "core/services/PrintingService.h"
#include "deposit/search/TfrmConsignationSearch.h"
#include "SearchFixture.h"
#include "support/SessionScope.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QtTest>

#include <optional>

using namespace dc;
using namespace dc::deposit;

namespace {

class FakeCards : public services::CardService {
public:
    QStringList written;
    void IdentifyStaff(QString &, QString &) override {}
    bool ReadCard(int, QString &, bool, bool) override { return false; }
    bool WriteCardNumber(int sort, int tool, const QString &number) override
    {
        written << QStringLiteral("%1 %2 %3").arg(sort).arg(tool).arg(number);
        return true;
    }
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

class FakePrinting : public services::PrintingService {
public:
    QStringList printed;
    bool printRegisterVoucher(const QString &voucher, bool rePrint) override
    {
        printed << QStringLiteral("%1 %2").arg(voucher).arg(rePrint);
        return true;
    }
    bool printPopVoucher(const QString &, const QString &, int) override { return true; }
    void printQueryList(const services::QueryListSource &, const QString &, const QString &) override {}
};

QStringList vouchersOf(const DataGrid *grid)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->fieldValue(r, QStringLiteral("ConsignationVoucher")).toString();
    return out;
}

} // namespace

// The search window offscreen over the search fixture.
class TstSearchWindow : public QObject {
    Q_OBJECT
    std::optional<test::SessionScope> session;
    std::unique_ptr<test::TestDatabase> t;
    std::unique_ptr<test::SearchFixture> f;
    std::unique_ptr<TfrmConsignationSearch> w;
    QStringList messages;
    FakeCards cards;
    FakePrinting printing;

    void open()
    {
        w.reset(new TfrmConsignationSearch);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }

private Q_SLOTS:
    void init()
    {
        session.emplace();
        setMessageHook([this](const QString &text, int) {
            messages << text;
            return 1;
        });
        messages.clear();
        t.reset(new test::TestDatabase);
        DC_OPEN_DB(*t);
        f.reset(new test::SearchFixture(t->db()));
        db::exec(t->db(), QStringLiteral("INSERT INTO RAZ_TBL_STAFF (StaffID, StaffCode, StaffName, StaffSpellCode, "
                                         "PopedomGroup) VALUES ('S1', 'S1', '张经办', 'ZJB', 'A'), "
                                         "('S2', 'S2', '李服务', 'LFW', 'B')"));
        db::exec(t->db(), QStringLiteral("INSERT INTO RAZ_TBL_GroupPopedomRef (GroupID, PopedomID) VALUES ('A', 1202)"));
        f->setParameter(QStringLiteral("Consignation_Staff_CardSort"), QStringLiteral("3"));
        f->setParameter(QStringLiteral("Consignation_User_CardSort"), QStringLiteral("0"));
        session->staff(QStringLiteral("S1"));
        cards.written.clear();
        printing.printed.clear();
        services::installCardService(&cards);
        services::installPrintingService(&printing);
    }

    void cleanup()
    {
        w.reset();
        f.reset();
        t.reset();
        services::installCardService(nullptr);
        services::installPrintingService(nullptr);
        setMessageHook({});
        session.reset();
    }

    // At show: the voucher page with every voucher by number and the lines
    // of the first; the storage pickers offer "全部" and each unit.
    void showsEveryVoucherWithItsLines()
    {
        open();
        QCOMPARE(w->suiPageControl1->currentIndex(), 0);
        QCOMPARE(vouchersOf(w->dbg_Voucher), (QStringList{"A%1", "A9001", "A9002"}));
        QCOMPARE(w->dbg_VoucherList->rowCount(), 2); // balance and one take-out of A%1
        w->dbg_Voucher->setCurrentRow(1);
        QCOMPARE(w->dbg_VoucherList->rowCount(), 3);
        QCOMPARE(w->cbb_ConsignStorage->count(), 3);
        QCOMPARE(w->cbb_ToStorage->itemText(0), QStringLiteral("全部"));
        QVERIFY(messages.isEmpty());
    }

    // Filters and reset: a filter narrows the list; F2 empties every field,
    // look-up values included, keeps the check boxes and lists everything.
    void searchAndReset()
    {
        open();
        w->consignTime.box->setChecked(true);
        QVERIFY(w->consignTime.beginDate->isEnabled() && w->consignTime.endTime->isEnabled());
        w->consignTime.box->setChecked(false);
        QVERIFY(!w->consignTime.beginDate->isEnabled());

        w->gaedit_POPStaff->setText(QStringLiteral("张经办"));
        w->gaedit_POPStaff->SelectedValue = QStringLiteral("S1");
        w->cb_PopType1->setCurrentIndex(2); // 线上
        QTest::keyClick(w->edt_Voucher, Qt::Key_F3);
        QCOMPARE(vouchersOf(w->dbg_Voucher), QStringList{"A9001"});

        w->popTime.box->setChecked(true);
        QTest::keyClick(w->edt_Voucher, Qt::Key_F2);
        QCOMPARE(vouchersOf(w->dbg_Voucher), (QStringList{"A%1", "A9001", "A9002"}));
        QVERIFY(w->gaedit_POPStaff->text().isEmpty() && w->gaedit_POPStaff->SelectedValue.isEmpty());
        QCOMPARE(w->cb_PopType1->currentIndex(), 0);
        QVERIFY(w->popTime.box->isChecked());
        QCOMPARE(w->popTime.beginDate->date().daysTo(w->popTime.endDate->date()), 1);

        // Apostrophes are dropped where the Part's texts went into SQL; the
        // search is bound either way.
        QTest::keyClicks(w->edt_ClientName, QStringLiteral("O'B"));
        QCOMPARE(w->edt_ClientName->text(), QStringLiteral("OB"));
    }

    // The goods page: switching reloads it unfiltered, Alt+1/Alt+2 switch
    // pages from any field, F3 there runs the goods search, Esc closes.
    void goodsPageAndKeys()
    {
        open();
        QTest::keyClick(w->edt_Voucher, Qt::Key_2, Qt::AltModifier);
        QCOMPARE(w->suiPageControl1->currentIndex(), 1);
        QCOMPARE(w->dbg_WineMaterial->rowCount(), 6);
        w->cb_WM_Sign->setCurrentIndex(5); // 转入库
        QTest::keyClick(w->edt_WineMaterial, Qt::Key_F3);
        QCOMPARE(vouchersOf(w->dbg_WineMaterial), QStringList{"A9001"});
        QTest::keyClick(w->edt_WineMaterial, Qt::Key_1, Qt::AltModifier);
        QCOMPARE(w->suiPageControl1->currentIndex(), 0);
        QCOMPARE(w->cb_WM_Sign->currentIndex(), 0); // reset at the page change

        // Enter moves on from a plain field; Esc closes the window.
        w->edt_Voucher->setFocus();
        QTest::keyClick(w->edt_Voucher, Qt::Key_Return);
        QVERIFY(w->focusWidget() != w->edt_Voucher);
        QTest::keyClick(w->edt_CustomerID, Qt::Key_Escape);
        QVERIFY(!w->isVisible());
    }

    // A line's cost total is money: hundredths as the grid shows and prints
    // it, whatever the database's arithmetic leaves of the product.
    void costTotalInHundredths()
    {
        db::exec(t->db(), QStringLiteral("UPDATE BL_TBL_MaterialCode SET PurchasePrice = 155.2"));
        db::exec(t->db(), QStringLiteral("UPDATE BL_TBL_Consignation_Detail SET OperationNumber = 0.3, DrawNumber = 0, "
                                         "StoreNumber = 0"));
        open();
        QTest::keyClick(w->edt_Voucher, Qt::Key_2, Qt::AltModifier);
        DataGrid *goods = w->dbg_WineMaterial;
        QVERIFY(goods->rowCount() > 0);
        int column = 0;
        while (goods->columns().at(column).fieldName != QLatin1String("TotalPurchasePrice"))
            ++column;
        int lines = 0; // rows of a line rather than of a movement
        for (int r = 0; r < goods->rowCount(); ++r) {
            if (!qFuzzyCompare(goods->fieldValue(r, QStringLiteral("OperationNumber")).toDouble(), 0.3))
                continue;
            ++lines;
            QCOMPARE(goods->text(r, column), QStringLiteral("46.56"));
        }
        QVERIFY(lines > 0);
    }

    // Titles sort where they are sort buttons only.
    void titlesThatSort()
    {
        open();
        QTest::keyClick(w->edt_Voucher, Qt::Key_2, Qt::AltModifier);
        QHeaderView *header = w->dbg_WineMaterial->view()->horizontalHeader();
        Q_EMIT header->sectionClicked(11); // 销售经理
        QCOMPARE(w->dbg_WineMaterial->columns().at(11).marker, SortMarker::None);
        Q_EMIT header->sectionClicked(0);  // 寄存单编号: descending first
        QCOMPARE(w->dbg_WineMaterial->columns().at(0).marker, SortMarker::Descending);
        QCOMPARE(w->dbg_WineMaterial->fieldValue(0, QStringLiteral("ConsignationVoucher")).toString(), QStringLiteral("A9002"));
    }

    // Pages larger than a batch: the same rows in the same order as one
    // query gives them, read as the lists scroll; a title sorts them on the
    // database, every row included.
    void largeResultsComeInBatches()
    {
        w.reset(new TfrmConsignationSearch);
        w->batchRows = 2;
        w->resize(1024, 768);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const auto readAll = [](DataGrid *grid) {
            while (grid->view()->model()->canFetchMore({}))
                grid->view()->model()->fetchMore({});
        };
        QVERIFY(w->dbg_Voucher->isBatched());
        readAll(w->dbg_Voucher);
        QCOMPARE(vouchersOf(w->dbg_Voucher), (QStringList{"A%1", "A9001", "A9002"}));

        QTest::keyClick(w->edt_Voucher, Qt::Key_2, Qt::AltModifier);
        DataGrid *goods = w->dbg_WineMaterial;
        QCOMPARE(goods->rowCount(), 2);
        readAll(goods);
        QCOMPARE(vouchersOf(goods), (QStringList{"A%1", "A%1", "A9001", "A9001", "A9001", "A9002"}));
        Q_EMIT goods->view()->horizontalHeader()->sectionClicked(0); // 寄存单编号, descending
        QCOMPARE(goods->rowCount(), 2);
        readAll(goods);
        QCOMPARE(vouchersOf(goods), (QStringList{"A9002", "A9001", "A9001", "A9001", "A%1", "A%1"}));
        QVERIFY(messages.isEmpty());
    }

    // Re-print needs no right, while the grid's menu item follows right 1202.
    void reprint_data()
    {
        QTest::addColumn<QString>("staff");
        QTest::addColumn<bool>("menuItem");
        QTest::newRow("with right 1202") << QStringLiteral("S1") << true;
        QTest::newRow("without it") << QStringLiteral("S2") << false;
    }

    void reprint()
    {
        QFETCH(QString, staff);
        QFETCH(bool, menuItem);
        session->staff(staff);
        open();
        w->dbg_Voucher->setCurrentRow(1);
        // A read that showed its progress window hands the focus back to the
        // search when it closes: the key's shortcut needs the window active.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(w->edt_Voucher, Qt::Key_F4);
        QCOMPARE(w->voucherPrintItem->isEnabled(), menuItem);
        w->btn_PrintVoucher->click();
        QCOMPARE(printing.printed, (QStringList{"A9001 1", "A9001 1"}));
    }

    // Writing the voucher to a deposit card: the configured tool, or the
    // message when none is configured; no button with member cards only.
    void writeCard_data()
    {
        QTest::addColumn<QString>("staffCardSort");
        QTest::addColumn<QString>("userCardSort");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("tool 3") << "3" << "0" << true << QStringList{"6 3 A%1"} << QStringList{};
        QTest::newRow("no card") << "-99" << "0" << true << QStringList{}
                                 << QStringList{"卡设置无卡,若要写卡请修改基础参数!"};
        QTest::newRow("member cards only") << "3" << "1" << false << QStringList{} << QStringList{};
    }

    void writeCard()
    {
        QFETCH(QString, staffCardSort);
        QFETCH(QString, userCardSort);
        QFETCH(bool, enabled);
        QFETCH(QStringList, written);
        QFETCH(QStringList, shown);
        f->setParameter(QStringLiteral("Consignation_Staff_CardSort"), staffCardSort);
        f->setParameter(QStringLiteral("Consignation_User_CardSort"), userCardSort);
        open();
        QCOMPARE(w->Btn_SetCard->isEnabled(), enabled);
        w->Btn_SetCard->click();
        QCOMPARE(cards.written, written);
        QCOMPARE(messages, shown);
    }

    // The goods list's print header names the ticked periods to the minute.
    void printCondition()
    {
        open();
        QVERIFY(w->goodsPrintCondition().isEmpty());
        w->goodsConsignTime.box->setChecked(true);
        w->goodsConsignTime.beginDate->setDate(QDate(2026, 3, 1));
        w->goodsConsignTime.beginTime->setTime(QTime(8, 5, 59));
        w->goodsConsignTime.endDate->setDate(QDate(2026, 3, 2));
        w->goodsConsignTime.endTime->setTime(QTime(10, 30));
        w->goodsPopTime.box->setChecked(true);
        QCOMPARE(w->goodsPrintCondition().section(QLatin1Char('\n'), 0, 0),
                 QStringLiteral("寄存时间:2026-03-01 08:05:00到2026-03-02 10:30:00"));
        QVERIFY(w->goodsPrintCondition().section(QLatin1Char('\n'), 1, 1).startsWith(QStringLiteral("支取时间:")));
    }
};

QTEST_MAIN(TstSearchWindow)
#include "tst_search_window.moc"
