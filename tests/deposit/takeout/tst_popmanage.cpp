/*
 * Tests the take-out and transfer window TfrmPOPManage, and the helpers beside it: the search SQL
 * builder, the order of save refusals, and the default quantity dialog. The anonymous namespace
 * supplies Calls, a record of the answers and counts for the window's service callbacks. It also
 * supplies fakes(), which builds a TakeOutServices whose callbacks read from and write into one
 * Calls object. Window tests open a database and take-out fixture, add the staff S1 and S2, and
 * pass fakes(c) to the window. They then click through grids and buttons, checking cells,
 * messages, printed strings and BL_TBL_Draw_Detail rows. init logs in S1 for every test.
 */
#include "core/login/LoginGlobals.h"
#include "core/MessageBox.h"
#include "core/settings/WorkstationGlobals.h"
#include "core/controls/ComboBoxCode.h"
#include "core/controls/LookupEdit.h"
#include "core/controls/WindowFit.h"
#include "core/grid/DataGrid.h"
#include "deposit/registration/Tfrm_UnitRegisterSelect.h"
#include "deposit/takeout/POPManageLogic.h"
#include "deposit/takeout/PopLineGrid.h"
#include "deposit/takeout/PopQueries.h"
#include "deposit/takeout/TakeOutActions.h"
#include "deposit/takeout/TfrmPOPManage.h"
#include "deposit/takeout/VoucherSearchBox.h"
#include "support/SessionScope.h"
#include "support/TakeOutFixture.h"
#include "support/TestDatabase.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QtTest>

#include <optional>

using namespace dc;
using namespace dc::deposit;
using test::qty;

namespace {

// What the window asked of the rest of the program.
struct Calls {
    // Message-box texts in the order they were shown.
    QStringList messages;
    // One entry per voucher print, formatted as vouchers@moment#rePrint.
    QStringList printed;
    int boardRefreshes = 0;
    // Counts calls to requireRight.
    int rightAsked = 0;
    // Parsed on every quantity request, so a test changes it between adds.
    QString quantity = QStringLiteral("1");
    bool holdsRight = false;
    // What requireRight answers.
    bool otherConfirms = false;
    // Card number per read sort. A missing sort reads as empty, which means the read failed.
    QHash<int, QString> cards;
};

// Every callback captures c by reference, so c must outlive the returned services and any window
// holding them.
TakeOutServices fakes(Calls &c)
{
    TakeOutServices s;
    // Never cancels. Each request yields Fixed2::parse of the current c.quantity.
    s.askQuantity = [&c](const QString &, Fixed2 &q) {
        q = Fixed2::parse(c.quantity);
        return true;
    };
    // True only for right 1214, and only when holdsRight is set.
    s.holdsRight = [&c](int right) { return right == 1214 && c.holdsRight; };
    s.requireRight = [&c](int) {
        ++c.rightAsked;
        return c.otherConfirms;
    };
    // rePrint 0 is recorded as #0, which the take-out test checks.
    s.printPopVoucher = [&c](const QString &vouchers, const QString &moment, int rePrint) {
        c.printed << vouchers + QLatin1Char('@') + moment + QLatin1Char('#') + QString::number(rePrint);
        return true;
    };
    s.refreshBoard = [&c] { ++c.boardRefreshes; };
    // Looks up the card for the requested sort and reports success only if the number is
    // non-empty.
    s.readCard = [&c](int sort, QString &number) {
        number = c.cards.value(sort);
        return !number.isEmpty();
    };
    // Always identifies S2, which is what the server-man button fills in.
    s.identifyStaff = [](QString &id, QString &name) {
        id = QStringLiteral("S2");
        name = QStringLiteral("王五");
    };
    return s;
}

// S1 matches the staff logged in by init, and S2 matches the staff identifyStaff returns.
void addStaff(const QSqlDatabase &d)
{
    for (const auto &[id, name] : {qMakePair(QStringLiteral("S1"), QStringLiteral("李四")),
                                   qMakePair(QStringLiteral("S2"), QStringLiteral("王五"))})
        db::exec(d, QStringLiteral("INSERT INTO RAZ_TBL_STAFF (StaffID, StaffCode, StaffName) VALUES (?, ?, ?)"),
                 {id, id, name});
}

QString cell(const PopLineGrid *g, int row, int column)
{
    // An empty cell has no item, so this returns an empty string instead of dereferencing null.
    return g->item(row, column) ? g->item(row, column)->text() : QString();
}

} // namespace

class TstPOPManage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_session.emplace();
        // The take-out window fills its dealer edit from this login: S1.
        m_session->machine(QStringLiteral("10.0.0.9")).staff(QStringLiteral("S1"), QStringLiteral("李四"));
    }
    void cleanup()
    {
        setMessageHook({});
        m_session.reset();
    }

    void searchConditionsAreBound()
    {
        POPManageFilter f;
        // An apostrophe in the name checks that the value is bound as an argument, not pasted into
        // the SQL text.
        f.clientName = QStringLiteral("O'Brien");
        f.source = 1;
        f.goodsSign = 2;
        const db::BoundSql s = popManageSearchSql(f);
        QVERIFY(!s.sql.contains(QStringLiteral("O'Brien")));
        // Arguments follow their conditions: goods sign 2, then the name lowercased with %
        // appended for a prefix match, then source 1.
        QCOMPARE(s.args, (QVariantList{2, QStringLiteral("o'brien%"), 1}));
    }

    void saveChecksInOrder()
    {
        POPManageSaveInput in;
        in.listCaption = QStringLiteral("支取物品列表");
        // An empty chosen list is refused first, and the message names the list's caption.
        QCOMPARE(popManageSaveRefusal(in).message, QStringLiteral("支取物品列表为空！"));
        in.chosenCount = 1;
        // The dealer is checked before the serve man.
        QCOMPARE(popManageSaveRefusal(in).field, SaveField::Dealer);
        in.dealerText = QStringLiteral("李四");
        QCOMPARE(popManageSaveRefusal(in).field, SaveField::ServeMan);
        in.serveManText = QStringLiteral("王五");
        // On the transfer page, a missing storage unit is refused before any card check.
        in.takeOutPage = false;
        QCOMPARE(popManageSaveRefusal(in).message, QStringLiteral("入库仓库不能为空，请选择！"));
        in.takeOutPage = true;
        in.memberPopReadCard = 1;
        in.depositCard = QStringLiteral("M1");
        // With MemberPopReadCard on, a swiped card must equal the deposit's card. None means every
        // check passed.
        QCOMPARE(popManageSaveRefusal(in).field, SaveField::MemberCard);
        in.swipedCard = QStringLiteral("M1");
        QCOMPARE(popManageSaveRefusal(in).field, SaveField::None);
    }

    void takeOutPartOfADeposit()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::TakeOutFixture f(t.db());
        addStaff(t.db());
        const int cabinet = f.cabinet(QStringLiteral("B01"));
        const int dep = f.deposit(QStringLiteral("2612120001"));
        const int five = f.line(dep, cabinet, qty("5"));
        const int half = f.line(dep, cabinet, qty("1.5"));
        Calls c;
        // Kind 2 messages get mrYes and all others mrOk.
        setMessageHook([&c](const QString &text, int kind) {
            c.messages << text;
            return kind == 2 ? int(mrYes) : int(mrOk);
        });

        TfrmPOPManage w(t.db(), fakes(c));
        w.show();
        // The window opens on the fixture's only deposit.
        QCOMPARE(w.edt_VoucherCode->text(), QStringLiteral("2612120001"));
        QCOMPARE(w.gaedit_POPStaff->SelectedValue, QStringLiteral("S1"));
        // Every lookup's query runs on this database.
        for (TDictionaryExEdit *lookup : {w.searchBox->gaedit_VoucherCode, w.searchBox->gaedit_Staff, w.edtSalesManager, w.Cmb_RoomName})
            lookup->OpenLookup();
        QCOMPARE(w.Grid_Consignationlist->rowCount(), 2);
        // Row 1 is the 1.5 line.
        QCOMPARE(cell(w.Grid_Consignationlist, 1, 1), QStringLiteral("1.5"));

        // 2 of 5 leaves 3; 3 more empties the line and shows 5 to take out.
        c.quantity = QStringLiteral("2");
        w.Grid_Consignationlist->selectIndex(0);
        w.btn_AddClick();
        QCOMPARE(cell(w.Grid_Consignationlist, 0, 1), QStringLiteral("3"));
        QCOMPARE(cell(w.Grid_POPlist, 0, 1), QStringLiteral("2"));
        // 6 exceeds the 3 left on the line, so the add is refused and nothing changes.
        c.quantity = QStringLiteral("6");
        w.btn_AddClick();
        QCOMPARE(c.messages.takeLast(), QStringLiteral("选择数量不可以大于寄存剩余数量!"));
        c.quantity = QStringLiteral("3");
        w.btn_AddClick();
        // The emptied line drops out of the deposit list, and its two takes merge into one row of
        // 2 + 3 = 5.
        QCOMPARE(w.Grid_Consignationlist->rowCount(), 1);
        QCOMPARE(cell(w.Grid_POPlist, 0, 1), QStringLiteral("5"));
        // Removing the row brings the 5 back.
        w.Grid_POPlist->selectIndex(0);
        // After the undo is confirmed, the 5 returns to the deposit list.
        w.btn_DelClick();
        QCOMPARE(c.messages.takeLast(), QStringLiteral("是否撤销物品[干红]吗?"));
        QCOMPARE(cell(w.Grid_Consignationlist, 0, 1), QStringLiteral("5"));

        // Checks before anything is written.
        w.btn_saveClick();
        QCOMPARE(c.messages.takeLast(), QStringLiteral("支取物品列表为空！"));
        // Row 0 still holds 5 and row 1 holds 1.5. Taking 2 and 1.5 leaves the serve man as the
        // only gap.
        c.quantity = QStringLiteral("2");
        w.Grid_Consignationlist->selectIndex(0);
        w.btn_AddClick();
        w.Grid_Consignationlist->selectIndex(1);
        c.quantity = QStringLiteral("1.5");
        w.btn_AddClick();
        w.btn_saveClick();
        QCOMPARE(c.messages.takeLast(), QStringLiteral("服务员不可以为空"));
        // The refusal wrote no rows.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Draw_Detail")), 0);

        // The button calls identifyStaff and fills the serve-man edit with S2.
        w.btnSvrName->click();
        QCOMPARE(w.gaedit_POPServeMan->SelectedValue, QStringLiteral("S2"));
        QCOMPARE(w.gaedit_POPServeMan->text(), QStringLiteral("王五"));
        w.btn_saveClick();
        QCOMPARE(c.messages.takeLast(), QStringLiteral("支取成功！"));
        // The 5 line keeps 5 - 2 = 3. The 1.5 line is fully taken and now has sign 1.
        QCOMPARE(f.balance(five), qty("3"));
        QCOMPARE(f.sign(half), 1);
        // One print of the voucher with reprint 0, then one board refresh.
        QCOMPARE(c.printed.size(), 1);
        QVERIFY(c.printed[0].startsWith(QStringLiteral("2612120001@")));
        QVERIFY(c.printed[0].endsWith(QStringLiteral("#0")));
        QCOMPARE(c.boardRefreshes, 1);
        // Both taken lines are written with S2 as serve man and S1 as dealer.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Draw_Detail WHERE POPServeManID = 'S2' "
                                        "AND POPDealWithPersonID = 'S1'")),
                 2);
        // The list is reloaded on the same deposit (the emptied line shown as
        // taken out), the waiter emptied.
        QCOMPARE(w.Grid_Consignationlist->rowCount(), 2);
        QCOMPARE(cell(w.Grid_Consignationlist, 1, 4), QStringLiteral("支取"));
        // The chosen basket is cleared after the save.
        QCOMPARE(w.basket().chosen().size(), 0);
        QCOMPARE(w.gaedit_POPServeMan->text(), QString());
    }

    void expiredLinesNeedTheRight()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::TakeOutFixture f(t.db());
        addStaff(t.db());
        // Past its end date but not yet marked: the date decides.
        f.line(f.deposit(QStringLiteral("V1")), f.cabinet(QStringLiteral("B01")), qty("2"), -1, 0);
        Calls c;
        setMessageHook([&c](const QString &text, int) { c.messages << text; return int(mrYes); });
        TfrmPOPManage w(t.db(), fakes(c));
        w.show();
        w.Grid_Consignationlist->selectIndex(0);
        // The expired line makes add ask requireRight once. Because the fake answers false,
        // nothing is chosen.
        w.btn_AddClick();
        QCOMPARE(c.rightAsked, 1);
        QCOMPARE(w.basket().chosen().size(), 0);
        // Add-all is refused the same way while the right is denied.
        w.Bt_ADDAllClick();
        QCOMPARE(w.basket().chosen().size(), 0);
        // Once another user confirms, add-all takes the line.
        c.otherConfirms = true;
        w.Bt_ADDAllClick();
        QCOMPARE(w.basket().chosen().size(), 1);
        // The transfer page lists deposits with lines marked expired, and asks for no right.
        db::exec(t.db(), QStringLiteral("UPDATE BL_TBL_Consignation_Detail SET GoodsSign = 2"));
        c.rightAsked = 0;
        c.otherConfirms = false;
        // Page 1 is the transfer page, and the save button caption changes with it.
        w.suiPageControl4->setCurrentIndex(1);
        QCOMPARE(w.btn_save->text(), QStringLiteral("入库[F2]"));
        w.Grid_Consignationlist->selectIndex(0);
        // On this page, add asks for no right.
        w.btn_AddClick();
        QCOMPARE(c.rightAsked, 0);
        QCOMPARE(w.basket().chosen().size(), 1);
        w.gaedit_POPServeMan->setText(QStringLiteral("王五"));
        w.gaedit_POPServeMan->SelectedValue = QStringLiteral("S2");
        w.btn_saveClick();
        QCOMPARE(c.messages.takeLast(), QStringLiteral("入库仓库不能为空，请选择！"));
        // The first storage unit is chosen, which the Draw_Detail check then finds as
        // ToStorageUnitID f.storage.
        w.cb_StorageUnit->setCurrentIndex(0);
        w.btn_saveClick();
        QCOMPARE(c.messages.takeLast(), QStringLiteral("转入库成功！"));
        // The transfer writes one row with GoodsSign 4 and the chosen storage unit.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Draw_Detail WHERE GoodsSign = 4 AND ToStorageUnitID = ?"),
                         {f.storage}),
                 1);
    }

    void quantityFromTheLineDialog()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        // The default askQuantity opens Tfrm_UnitRegisterSelect modally in PopMode. The timer
        // enters 3 and presses OK inside its loop.
        QTimer::singleShot(0, [] {
            auto *d = qobject_cast<Tfrm_UnitRegisterSelect *>(QApplication::activeModalWidget());
            QVERIFY(d);
            QVERIFY(d->PopMode);
            d->nedt_insum->setText(QStringLiteral("3"));
            d->Btn_OK->click();
        });
        Fixed2 quantity;
        QVERIFY(defaultTakeOutServices().askQuantity(QStringLiteral("干红"), quantity));
        // The typed 3 comes back as the whole quantity 3.
        QCOMPARE(quantity, Fixed2::fromWhole(3));
    }

    void memberCardDoesNotOpenAnotherMembersDeposit()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::TakeOutFixture f(t.db());
        addStaff(t.db());
        // With MemberPopReadCard on, the deposit's member card must be swiped before saving.
        f.setParameter(QStringLiteral("MemberPopReadCard"), QStringLiteral("1"));
        const int cabinet = f.cabinet(QStringLiteral("B01"));
        // V1 belongs to member card M1, and V2 to member card M2.
        f.line(f.deposit(QStringLiteral("V1"), QStringLiteral("138"), QStringLiteral("M1")), cabinet, qty("2"));
        f.line(f.deposit(QStringLiteral("V2"), QStringLiteral("139"), QStringLiteral("M2")), cabinet, qty("2"));
        Calls c;
        setMessageHook([&c](const QString &text, int) { c.messages << text; return int(mrYes); });
        TfrmPOPManage w(t.db(), fakes(c));
        w.show();
        QCOMPARE(w.edt_CustomerID->text(), QString()); // the member's card must be shown

        // Sort 1 reads member card M1 and sort 6 reads deposit card V2.
        c.cards = {{1, QStringLiteral("M1")}, {6, QStringLiteral("V2")}};
        w.btnCustomValueClick();
        // Reading M1 lists only M1's deposit and shows M1 as the customer.
        QCOMPARE(w.dbg_Voucher->rowCount(), 1);
        QCOMPARE(w.edt_CustomerID->text(), QStringLiteral("M1"));
        // The deposit card of another member's voucher: that member's card is still asked for.
        w.SB_CardClick();
        QCOMPARE(w.edt_VoucherCode->text(), QStringLiteral("V2"));
        QCOMPARE(w.edt_CustomerID->text(), QString());
        w.Bt_ADDAllClick();
        w.gaedit_POPServeMan->setText(QStringLiteral("王五"));
        w.gaedit_POPServeMan->SelectedValue = QStringLiteral("S2");
        w.btn_saveClick();
        // The save compares the deposit's member card against the swiped one, refuses, and writes
        // nothing.
        QCOMPARE(c.messages.takeLast(), QStringLiteral("会员卡号与寄存单关联的会员卡不符，请刷寄存单的会员卡！"));
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Draw_Detail")), 0);
    }
    // Taking out a member's last deposit still offers the card print (the
    // reprint clears the list), where the workstation's printer lists deposits.
    void rewritableCardOfferedAfterTheLastTakeOut_data()
    {
        // Runs the test once with a list printer and once without.
        QTest::addColumn<bool>("printsList");
        QTest::newRow("list printer") << true;
        QTest::newRow("no list printer") << false;
    }
    void rewritableCardOfferedAfterTheLastTakeOut()
    {
        QFETCH(bool, printsList);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::TakeOutFixture f(t.db());
        addStaff(t.db());
        f.setParameter(QStringLiteral("MemberPopReadCard"), QStringLiteral("1"));
        // Member M1 gets a card print layout that includes a ConsVoucher field.
        db::exec(t.db(), QStringLiteral("INSERT INTO RAZ_TBL_Customer (CustomerID, CustomerName, CardNum, CardToolType) "
                                        "VALUES ('C1', '李明', 'M1', 5)"));
        db::exec(t.db(), QStringLiteral("INSERT INTO BL_TBL_VisualCardPrintLayout (PrintInfoID) VALUES (1)"));
        db::exec(t.db(), QStringLiteral("INSERT INTO BL_TBL_VisualCardPrintMode (GradeID, PrintInfoID) VALUES (-1, 1)"));
        db::exec(t.db(), QStringLiteral("INSERT INTO BL_TBL_VisualCardPrintInfo (PrintInfoID, FieldCode) "
                                        "VALUES (1, 'ConsVoucher')"));
        f.line(f.deposit(QStringLiteral("V1"), QStringLiteral("138"), QStringLiteral("M1")),
               f.cabinet(QStringLiteral("B01")), qty("2"));
        Calls c;
        setMessageHook([&c](const QString &text, int) { c.messages << text; return int(mrYes); });
        TakeOutServices s = fakes(c);
        QList<int> printedFor;
        // The fake records each member id it is asked to print for, instead of printing.
        s.printVisualCard = [&printedFor](int memberId) { printedFor << memberId; };
        s.visualCardPrintsDepositList = [printsList] { return printsList; };
        TfrmPOPManage w(t.db(), s);
        w.show();
        c.cards = {{1, QStringLiteral("M1")}};
        w.btnCustomValueClick();
        w.Bt_ADDAllClick();
        w.gaedit_POPServeMan->setText(QStringLiteral("王五"));
        w.gaedit_POPServeMan->SelectedValue = QStringLiteral("S2");
        // Cleared so the comparison sees only the messages from this save.
        c.messages.clear();
        w.btn_saveClick();
        const QStringList expected = printsList
            ? QStringList{QStringLiteral("支取成功！"), QStringLiteral("是否要打印视窗卡")}
            : QStringList{QStringLiteral("支取成功！")};
        // Only a list printer asks the print question after success. The hook answers yes, so
        // exactly one card print follows.
        QCOMPARE(c.messages, expected);
        QCOMPARE(printedFor.size(), printsList ? 1 : 0);
    }

    // Both pages at the smallest screen: every caption and button is whole and inside the window,
    // and Tab walks the take-out fields row by row. The pictures are kept in the test's folder.
    // The keys the captions name work from any field: Alt+1/Alt+2 switch
    // the page instead of typing a digit, F6 resets from a combo box.
    void captionKeysWorkFromAnyField()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::TakeOutFixture f(t.db());
        Calls c;
        TfrmPOPManage w(t.db(), fakes(c));
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.searchBox->Edit_ClientName->setFocus();
        // Alt+2 inside a line edit switches to page 1 instead of typing into the edit.
        QTest::keyClick(w.searchBox->Edit_ClientName, Qt::Key_2, Qt::AltModifier);
        QCOMPARE(w.suiPageControl4->currentIndex(), 1);
        QCOMPARE(w.btn_save->text(), QStringLiteral("入库[F2]"));
        QTest::keyClick(w.searchBox->Edit_ClientName, Qt::Key_1, Qt::AltModifier);
        QCOMPARE(w.suiPageControl4->currentIndex(), 0);
        // No digit was typed, so the name field is still empty.
        QCOMPARE(w.searchBox->Edit_ClientName->text(), QString());

        QTest::keyClicks(w.searchBox->Edit_ClientName, QStringLiteral("abc"));
        w.searchBox->cb_WM_Sign->setFocus();
        // F6 inside the combo clears the typed name, and the combo's list does not open.
        QTest::keyClick(w.searchBox->cb_WM_Sign, Qt::Key_F6);
        QCOMPARE(w.searchBox->Edit_ClientName->text(), QString());
        QVERIFY(!w.searchBox->cb_WM_Sign->view()->isVisible());
    }

    void bothPagesFitTheSmallestScreen()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::TakeOutFixture f(t.db());
        addStaff(t.db());
        f.line(f.deposit(QStringLiteral("2612120001")), f.cabinet(QStringLiteral("B01")), qty("5"));
        Calls c;
        setMessageHook([&c](const QString &text, int) {
            c.messages << text;
            return int(mrOk);
        });

        TfrmPOPManage w(t.db(), fakes(c));
        w.show();
        // The client area on the smallest screen, with a panel, title bar and borders.
        w.setGeometry(QRect(QPoint(0, 0), SmallestClientSize()));
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Chosen lines are needed so the take-out list has columns to measure.
        w.Bt_ADDAllClick();
        for (int page : {0, 1}) {
            w.suiPageControl4->setCurrentIndex(page);
            QApplication::processEvents();
            const QImage shot = w.grab().toImage();
            QVERIFY(shot.save(QStringLiteral("popmanage_page%1.png").arg(page)));
            QCOMPARE(shot.size(), SmallestClientSize());
            // The deposit list shows up to the deposit time and the take-out list every column, unscrolled.
            const QHeaderView *deposits = w.dbg_Voucher->view()->horizontalHeader();
            // The right edge of column 3 of the deposit list lies inside the viewport.
            QVERIFY(deposits->sectionViewportPosition(3) + deposits->sectionSize(3) <= deposits->viewport()->width());
            // A zero scroll maximum means every take-out column fits without scrolling.
            QCOMPARE(w.Grid_POPlist->horizontalScrollBar()->maximum(), 0);
            const QRect window = w.rect();
            const QList<QWidget *> captions = w.findChildren<QWidget *>();
            for (QWidget *caption : captions) {
                // Only visible labels and buttons are checked.
                if (!caption->isVisible() || !(qobject_cast<QLabel *>(caption) || qobject_cast<QAbstractButton *>(caption)))
                    continue;
                const QRect at(caption->mapTo(&w, QPoint(0, 0)), caption->size());
                // The caption's text is printed when a check fails, naming the widget.
                QVERIFY2(window.contains(at), qPrintable(caption->property("text").toString()));
                QVERIFY2(caption->width() >= caption->minimumSizeHint().width(),
                         qPrintable(caption->property("text").toString()));
            }
        }

        QList<QWidget *> chain;
        // Walks the focus chain from the window all the way back around to it.
        for (QWidget *n = w.nextInFocusChain(); n != &w; n = n->nextInFocusChain())
            chain << n;
        const QList<QWidget *> rowByRow = {w.SB_Card, w.Cmb_RoomName, w.gaedit_POPStaff, w.gaedit_POPServeMan,
                                           w.edtPOPSalesManager, w.edt_remark, w.btn_save, w.btn_close};
        // Each listed widget comes before the next one in the chain, so Tab visits them in this
        // order.
        for (qsizetype i = 1; i < rowByRow.size(); ++i)
            QVERIFY(chain.indexOf(rowByRow[i - 1]) < chain.indexOf(rowByRow[i]));
    }

private:
    // Built in init and ended in cleanup, so each test starts with S1 logged in.
    std::optional<test::SessionScope> m_session;
};

QTEST_MAIN(TstPOPManage)
#include "tst_popmanage.moc"
