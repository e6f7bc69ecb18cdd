#include "core/MessageBox.h"
#include "core/controls/ComboBoxCode.h"
#include "core/controls/LookupEdit.h"
#include "core/grid/DataGrid.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "database/demo/Demo.h"
#include "database/deposit/Consignation.h"
#include "database/engine/ServerClock.h"
#include "database/engine/Sql.h"
#include "deposit/board/TCabinetBoard.h"
#include "deposit/board/TfrmRegisterMain.h"
#include "deposit/cabinets/CabinetActions.h"
#include "deposit/cabinets/TfrmCabinet.h"
#include "deposit/online/OnlineActions.h"
#include "deposit/online/TFrm_ConsignationReminderMsg.h"
#include "deposit/online/TFrm_OnlineRegister.h"
#include "deposit/registration/RegistrationActions.h"
#include "deposit/registration/TFrm_Register_Register.h"
#include "deposit/registration/Tfrm_UnitRegisterSelect.h"
#include "deposit/stock/StockActions.h"
#include "deposit/stock/Tfrm_BatchToStock.h"
#include "deposit/takeout/PopLineGrid.h"
#include "deposit/takeout/TakeOutActions.h"
#include "deposit/takeout/TakeOutWidgets.h"
#include "deposit/takeout/TfrmPOPManage.h"
#include "deposit/takeout/TfrmQuickPOP.h"
#include "deposit/takeout/Tfrm_ChangeDateRemark.h"
#include "deposit/takeout/Tfrm_ChangeEndDate.h"
#include "support/SessionScope.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

using namespace dc;
using namespace dc::deposit;

namespace {

// Acts on the next modal window of class W once it is up (a window may read
// the database before it shows): `work` runs on it, and the window is
// closed afterwards if `work` left it open. A window that never comes fails
// the test and closes whatever modal window is up instead.
template <class W>
void whenShown(std::function<void(W &)> work)
{
    auto *poll = new QTimer;
    auto waited = std::make_shared<QElapsedTimer>();
    waited->start();
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, waited, work] {
        auto *w = qobject_cast<W *>(QApplication::activeModalWidget());
        if (!w && waited->elapsed() < 30000)
            return;
        poll->stop();
        poll->deleteLater();
        if (!w) {
            QTest::qFail(qPrintable(QStringLiteral("no %1 opened").arg(QLatin1String(W::staticMetaObject.className()))),
                         __FILE__, __LINE__);
            if (QWidget *other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        QApplication::setActiveWindow(w);
        if (!QTest::qWaitForWindowActive(w))
            qWarning("%s did not become active", W::staticMetaObject.className());
        work(*w);
        if (w->isVisible())
            w->reject();
    });
    poll->start();
}

void pressEnter()
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

// The line dialog filled from the keyboard: the quantity, then Enter from
// field to field until it confirms.
void enterLineWithKeys(const QString &quantity)
{
    whenShown<Tfrm_UnitRegisterSelect>([quantity](Tfrm_UnitRegisterSelect &d) {
        d.nedt_insum->selectAll();
        QTest::keyClicks(d.nedt_insum, quantity);
        for (int i = 0; i < 8 && d.isVisible(); ++i)
            pressEnter();
        QVERIFY2(!d.isVisible(), "Enter did not confirm the line");
    });
}

} // namespace

// The board behind the windows it opens, on the demo venue, with the
// program's own windows wired as the program wires them: every save shows
// the boxes it touched as they now are at once, while its window is still
// open, and the box the operator chose on the board stays chosen when the
// window closes.
class TstBoardTour : public QObject {
    Q_OBJECT
    test::TestDatabase m_t;
    std::optional<test::SessionScope> m_session;
    std::unique_ptr<TfrmRegisterMain> m_main;
    QStringList m_messages;

    QSqlDatabase d() const { return m_t.db(); }
    TCabinetBoard *board() const { return m_main->board(); }

    int cabinetId(const QString &name) const
    {
        return db::scalar(d(), QStringLiteral("SELECT CabinetID FROM BL_TBL_ConsignCabinet WHERE CabinetName = ?"), {name})
            .toInt();
    }
    int cabinetState(const QString &name) const
    {
        return db::scalar(d(), QStringLiteral("SELECT CabinetState FROM BL_TBL_ConsignCabinet WHERE CabinetName = ?"), {name})
            .toInt();
    }
    QString voucherIn(const QString &cabinet) const
    {
        return db::scalar(d(), QStringLiteral("SELECT MIN(ConsignationVoucher) FROM BL_V_CabinetBill_Detail "
                                              "WHERE CabinetName = ? AND GoodsSign IN (0, 2)"),
                          {cabinet})
            .toString();
    }

    void select(const QString &cabinet)
    {
        board()->selectCabinet(cabinetId(cabinet));
        QCOMPARE(board()->SelectedCabinetName, cabinet);
    }

    // What the board shows of every cabinet it loaded, and of the selected
    // cabinet's goods, against the database; empty when they agree.
    QStringList boardAgainstDatabase() const
    {
        QStringList out;
        for (const CabinetRow &row : board()->data().cabinets()) {
            const int now = db::scalar(d(), QStringLiteral("SELECT CabinetState FROM BL_TBL_ConsignCabinet WHERE CabinetID = ?"),
                                       {row.id})
                                .toInt();
            if (row.state != now)
                out << QStringLiteral("%1 shown in state %2, now %3").arg(row.name).arg(row.state).arg(now);
        }
        QStringList shownGoods;
        const QAbstractItemModel *goods = board()->DBGridEh1->model();
        for (int r = 0; r < goods->rowCount(); ++r)
            shownGoods << goods->index(r, 2).data().toString();
        QStringList goodsNow;
        QSqlQuery q = db::exec(d(), QStringLiteral("SELECT GoodsSignName FROM BL_V_CabinetBill_Detail WHERE CabinetID = ? "
                                                   "AND GoodsSign IN (0, 2) ORDER BY EndDate, ConsignationDetailID"),
                               {board()->SelectedCabinetID.toInt()});
        while (q.next())
            goodsNow << q.value(0).toString();
        if (shownGoods != goodsNow)
            out << QStringLiteral("goods of %1 shown as %2, now %3")
                       .arg(board()->SelectedCabinetName, shownGoods.join(QLatin1Char(',')), goodsNow.join(QLatin1Char(',')));
        return out;
    }

    // The board as the operator meets it again: as the database is, with
    // `cabinet` still chosen.
    void boardShows(const QString &cabinet)
    {
        const QStringList wrong = boardAgainstDatabase();
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
        QCOMPARE(board()->SelectedCabinetName, cabinet);
        QCOMPARE(board()->dbtxt_name->text(), cabinet);
    }

    // The cabinet's state as the board shows it right now.
    int shownState(const QString &cabinet) const
    {
        const int record = board()->data().recordOf(cabinetId(cabinet));
        return record > 0 ? board()->data().cabinets().at(record - 1).state : 0;
    }

    // Extends the window's only line of `cabinet` by 30 days through
    // `extend`; the board shows the line back in deposit at once.
    void extendTheOnlyLine(DataGrid *lines, const std::function<void()> &extend, const QString &cabinet)
    {
        QCOMPARE(lines->rowCount(), 1);
        lines->setCurrentRow(0);
        whenShown<Tfrm_ChangeDateRemark>([](Tfrm_ChangeDateRemark &d) {
            d.dtp_Material->setDate(db::serverNow().date().addDays(30));
            d.Btn_OK->click();
        });
        extend();
        QCOMPARE(board()->DBGridEh1->model()->index(0, 2).data().toString(), QStringLiteral("未支取"));
        boardShows(cabinet);
    }

    void registerFromKeyboard(TFrm_Register_Register &w, const QString &client)
    {
        w.suiEdit1->setText(client);
        setLookup(w.gaedit_Name2, QStringLiteral("李收银"), QStringLiteral("1002"));
        w.DBG_CanOrderMaterial->setCurrentRow(0);
        enterLineWithKeys(QStringLiteral("2"));
        w.addGoodsLine();
        QCOMPARE(w.lines().size(), 1);
        w.btn_save->click();
    }

private Q_SLOTS:
    void initTestCase()
    {
        DC_OPEN_DB(m_t);
        QString text;
        QTextStream out(&text);
        db::demo::loadDemo(d(), out);
        // No printer and no deposit card at this counter.
        db::exec(d(), QStringLiteral("UPDATE BL_TBL_SystemParameter SET ParameterValue = '1' "
                                     "WHERE ParameterName IN ('Consignation_Print', 'Consignation_User_CardSort')"));
        setMessageHook([this](const QString &message, int) {
            m_messages << message;
            return int(mrYes);
        });
        m_session.emplace();
        m_session->staff(QStringLiteral("1001"), QStringLiteral("王经理")).machine(db::demo::kDemoMachineIP);
        JCWaitTime = -1;

        // The program's own quantity dialog; every right granted.
        TakeOutServices takeOut = defaultTakeOutServices();
        takeOut.holdsRight = [](int) { return true; };
        takeOut.requireRight = [](int) { return true; };
        m_main = std::make_unique<TfrmRegisterMain>(d());
        installRegistrationWindows(*m_main);
        installOnlineWindows(*m_main);
        installTakeOutWindows(*m_main, takeOut);
        installCabinetWindows(*m_main, takeOut);
        installStockWindows(*m_main);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        for (QTimer *t : {&m_main->tmRefresh, &m_main->MessageTimer, &m_main->trm_ConsignationReminderMsg,
                          &m_main->Tmr_PrintWxConsignation, &m_main->Tmr_NetPayRequery})
            t->stop();
        QVERIFY(board()->data().cabinets().size() > board()->PageBoxCount()); // more than one page
    }

    void cleanupTestCase()
    {
        m_main.reset();
        m_session.reset();
        setMessageHook({});
    }

    void init() { m_messages.clear(); }

    // A registration: the board shows the box in use as soon as the deposit
    // is saved, and keeps the box chosen, not the first tile.
    void registration()
    {
        select(QStringLiteral("A10"));
        QCOMPARE(shownState(QStringLiteral("A10")), int(db::CabinetFree));
        whenShown<TFrm_Register_Register>([this](TFrm_Register_Register &w) {
            QCOMPARE(w.ConsignCabinetName->text(), QStringLiteral("A10"));
            registerFromKeyboard(w, QStringLiteral("钱先生"));
            QVERIFY2(w.lines().isEmpty(), qPrintable(m_messages.join('|'))); // saved, cleared for the next one
            QCOMPARE(shownState(QStringLiteral("A10")), int(db::CabinetInUse));
            boardShows(QStringLiteral("A10"));
        });
        m_main->action(QStringLiteral("Act_Register"))->trigger();
        boardShows(QStringLiteral("A10"));
    }

    // A take-out of everything a box holds frees it on the board at once;
    // the quantity is asked and confirmed with the keyboard.
    void takeOut()
    {
        const QString voucher = voucherIn(QStringLiteral("A10"));
        QVERIFY(!voucher.isEmpty());
        select(QStringLiteral("A10"));
        whenShown<TfrmPOPManage>([this, voucher](TfrmPOPManage &w) {
            for (int r = 0; r < w.dbg_Voucher->rowCount(); ++r)
                if (w.dbg_Voucher->fieldValue(r, QStringLiteral("ConsignationVoucher")).toString() == voucher)
                    w.dbg_Voucher->setCurrentRow(r);
            w.Grid_Consignationlist->selectIndex(0);
            whenShown<Tfrm_UnitRegisterSelect>([](Tfrm_UnitRegisterSelect &d) {
                QTest::keyClicks(d.nedt_insum, QStringLiteral("2"));
                pressEnter();
                QVERIFY2(!d.isVisible(), "Enter did not confirm the quantity");
            });
            w.btn_AddClick();
            QCOMPARE(w.basket().chosen().size(), 1);
            setLookup(w.gaedit_POPStaff, QStringLiteral("王经理"), QStringLiteral("1001"));
            setLookup(w.gaedit_POPServeMan, QStringLiteral("李收银"), QStringLiteral("1002"));
            w.btn_saveClick();
            QCOMPARE(m_messages.last(), QStringLiteral("支取成功！"));
            QCOMPARE(shownState(QStringLiteral("A10")), int(db::CabinetFree));
            boardShows(QStringLiteral("A10"));
        });
        m_main->action(QStringLiteral("Act_Pop"))->trigger();
        boardShows(QStringLiteral("A10"));
    }

    void quickTakeOut()
    {
        select(QStringLiteral("A02"));
        QCOMPARE(shownState(QStringLiteral("A02")), int(db::CabinetInUse));
        whenShown<TfrmQuickPOP>([this](TfrmQuickPOP &w) {
            w.Bt_ADDAllClick();
            QCOMPARE(w.basket().chosen().size(), 1);
            setLookup(w.gaedit_POPStaff, QStringLiteral("王经理"), QStringLiteral("1001"));
            setLookup(w.gaedit_POPServeMan, QStringLiteral("李收银"), QStringLiteral("1002"));
            w.btn_POPClick();
            QVERIFY2(m_messages.contains(QStringLiteral("支取成功！")), qPrintable(m_messages.join('|')));
            QCOMPARE(shownState(QStringLiteral("A02")), int(db::CabinetFree));
            boardShows(QStringLiteral("A02"));
        });
        m_main->action(QStringLiteral("act_QuickPOP"))->trigger();
        boardShows(QStringLiteral("A02"));
    }

    // An extended line is back in deposit on the board's goods of its box.
    void extension()
    {
        select(QStringLiteral("A07"));
        QCOMPARE(board()->DBGridEh1->model()->index(0, 2).data().toString(), QStringLiteral("过期"));
        whenShown<Tfrm_ChangeEndDate>([this](Tfrm_ChangeEndDate &w) {
            extendTheOnlyLine(w.dbg_Material, [&w] { w.dbg_MaterialDblClick(); }, QStringLiteral("A07"));
        });
        m_main->action(QStringLiteral("act_ChangeEndDate"))->trigger();
        boardShows(QStringLiteral("A07"));
    }

    // A batch transfer frees every box it emptied, also one the board does
    // not have selected.
    void batchTransfer()
    {
        const QString voucher = voucherIn(QStringLiteral("B03"));
        QCOMPARE(voucherIn(QStringLiteral("A05")), voucher);
        select(QStringLiteral("B03"));
        whenShown<Tfrm_BatchToStock>([this, voucher](Tfrm_BatchToStock &w) {
            w.dtp_BeginDate->setDate(db::serverNow().date().addDays(-60));
            w.edt_Voucher->setText(voucher);
            w.btn_QryClick();
            w.setTicked(0, true);
            QVERIFY(!w.dbg_Detail->isEmpty());
            w.cb_StorageUnit->setCurrentIndex(0);
            setLookup(w.edt_ServerMan, QStringLiteral("李收银"), QStringLiteral("1002"));
            w.btn_ToStockClick();
            QCOMPARE(m_messages.last(), QStringLiteral("批量转入库成功！"));
            for (const QString &box : {QStringLiteral("A05"), QStringLiteral("B03")})
                QCOMPARE(shownState(box), int(db::CabinetFree));
            boardShows(QStringLiteral("B03"));
        });
        m_main->action(QStringLiteral("act_BatchToStock"))->trigger();
        boardShows(QStringLiteral("B03"));
    }

    // The order list proposes the box chosen on the board while it can take
    // the order; a box holding goods is never proposed. Each confirmation
    // shows on the board and in the list at once. A box typed over a chosen
    // one after Ctrl+A replaces it.
    void onlineOrderList()
    {
        select(QStringLiteral("A11"));
        whenShown<TFrm_OnlineRegister>([this](TFrm_OnlineRegister &list) {
            const auto rowOf = [&list](const QString &billNo) {
                for (int r = 0; r < list.dbg_Voucher->rowCount(); ++r)
                    if (list.dbg_Voucher->fieldValue(r, QStringLiteral("billno")).toString() == billNo)
                        return r;
                return -1;
            };
            // The order's state as the list shows it after its confirmation.
            const auto confirm = [&list, rowOf](const QString &billNo) {
                list.dbg_Voucher->setCurrentRow(rowOf(billNo));
                list.btn_Edit->click();
                return list.dbg_Voucher->fieldValue(rowOf(billNo), QStringLiteral("statusName")).toString();
            };

            whenShown<TFrm_Register_Register>([this](TFrm_Register_Register &w) {
                QCOMPARE(w.ConsignCabinetName->text(), QStringLiteral("A11"));
                w.btn_save->click();
                QVERIFY2(!w.isVisible(), qPrintable(m_messages.join('|')));
            });
            QCOMPARE(confirm(QStringLiteral("WX20001")), QStringLiteral("已确认"));
            QCOMPARE(shownState(QStringLiteral("A11")), int(db::CabinetInUse));
            boardShows(QStringLiteral("A11"));

            whenShown<TFrm_Register_Register>([this](TFrm_Register_Register &w) {
                TDictionaryExEdit *box = w.ConsignCabinetName;
                QCOMPARE(box->text(), QString()); // A11 holds the first order's goods now
                box->setFocus();
                QTest::keyClicks(box, QStringLiteral("a04"));
                QTest::keyClick(box, Qt::Key_Return);
                QCOMPARE(box->text(), QStringLiteral("A04"));
                box->setFocus();
                QTest::mouseClick(box, Qt::LeftButton);
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(box, QStringLiteral("a12"));
                QTest::keyClick(box, Qt::Key_Return);
                QCOMPARE(box->text(), QStringLiteral("A12"));
                QCOMPARE(box->SelectedValue, QString::number(cabinetId(QStringLiteral("A12"))));
                w.btn_save->setFocus();
                QTRY_COMPARE(w.lines().value(0).cabinetName, QStringLiteral("A12"));
                w.btn_save->click();
                QVERIFY2(!w.isVisible(), qPrintable(m_messages.join('|')));
            });
            QCOMPARE(confirm(QStringLiteral("WX20002")), QStringLiteral("已确认"));
            QCOMPARE(shownState(QStringLiteral("A12")), int(db::CabinetInUse));
            boardShows(QStringLiteral("A11"));
        });
        m_main->action(QStringLiteral("Act_OnlineRegister"))->trigger();
        boardShows(QStringLiteral("A11"));
    }

    // A confirmation from the reminder shows on the board at once, and the
    // reminder no longer offers the order.
    void onlineOrderReminder()
    {
        db::exec(d(), QStringLiteral("INSERT INTO BL_TBL_WXConsignation (billno, ClientName, mobile, orderdatetime, RoomID) "
                                     "VALUES ('WX20003', '韩先生', '13100131011', ?, '101')"),
                 {db::dateTimeParam(db::serverNow(d()))});
        db::exec(d(), QStringLiteral("INSERT INTO BL_TBL_WXConsignation_Detail (onlinebillid, materialid, ordernumber, typename) "
                                     "SELECT onlinebillid, (SELECT MIN(WineMaterialID) FROM BL_TBL_MaterialCode), 1, '整瓶' "
                                     "FROM BL_TBL_WXConsignation WHERE billno = 'WX20003'"));
        select(QStringLiteral("A13"));
        m_main->ConsignationReminderPoll();
        m_main->trm_ConsignationReminderMsg.stop();
        TFrm_ConsignationReminderMsg *reminder = m_main->reminderWindow();
        QVERIFY(reminder && reminder->isVisible());
        QCOMPARE(reminder->dbg_rememberMsg->rowCount(), 1);
        whenShown<TFrm_Register_Register>([this](TFrm_Register_Register &w) {
            QCOMPARE(w.ConsignCabinetName->text(), QStringLiteral("A13"));
            w.btn_save->click();
            QVERIFY2(!w.isVisible(), qPrintable(m_messages.join('|')));
            QCOMPARE(shownState(QStringLiteral("A13")), int(db::CabinetInUse));
        });
        Q_EMIT reminder->dbg_rememberMsg->rowActivated(0);
        boardShows(QStringLiteral("A13"));
        QVERIFY(!reminder->isVisible()); // nothing left to remind of
    }

    // The cabinet window's extension shows on the board at once.
    void cabinetWindow()
    {
        select(QStringLiteral("A08"));
        whenShown<TfrmCabinet>([this](TfrmCabinet &w) {
            extendTheOnlyLine(w.dbg_Material, [&w] { w.btn_delayClick(); }, QStringLiteral("A08"));
        });
        m_main->action(QStringLiteral("act_Cabinet"))->trigger();
        boardShows(QStringLiteral("A08"));
    }

    // The operator's own filter moves, a state chosen or the right panel
    // shown or hidden, start again from page 1 with its first tile selected
    // (a save's reload keeps the box, above).
    void stateFilterAndPanelToggleSelectTheFirstTile()
    {
        const auto selectOnPage2 = [this] {
            const CabinetRow onPage2 = board()->data().cabinets().at(board()->PageBoxCount());
            board()->selectCabinet(onPage2.id);
            QCOMPARE(board()->currentPage(), 2);
        };
        const auto firstTileSelected = [this] {
            QCOMPARE(board()->currentPage(), 1);
            QCOMPARE(board()->labCurrPage->text(), QStringLiteral("1"));
            QCOMPARE(board()->SelectedBoxNo, QStringLiteral("1"));
            QCOMPARE(board()->SelectedCabinetID, QString::number(board()->data().cabinets().first().id));
            QCOMPARE(board()->dbtxt_name->text(), board()->data().cabinets().first().name);
        };
        QComboBox *state = board()->cbb_Status;
        selectOnPage2();
        state->setFocus();
        QTest::keyClick(state, Qt::Key_Down); // 空闲
        QCOMPARE(state->currentIndex(), 1);
        firstTileSelected();
        QTest::keyClick(state, Qt::Key_Up); // 全部状态
        QCOMPARE(state->currentIndex(), 0);
        firstTileSelected();

        selectOnPage2();
        board()->btn_PnlPush->click();
        firstTileSelected();
        selectOnPage2();
        board()->btn_PnlPop->click();
        firstTileSelected();
    }

    // An area another workstation adds gets its button at the board's next
    // reload; the area the board shows stays pressed.
    void newAreaAtTheNextReload()
    {
        const auto buttonOf = [this](const QString &name) -> QPushButton * {
            for (int k = 1; k <= CabinetBoardData::kAreaButtons; ++k)
                if (board()->areaButton(k)->isVisible() && board()->areaButton(k)->toolTip() == name)
                    return board()->areaButton(k);
            return nullptr;
        };
        QVERIFY(buttonOf(QStringLiteral("全部区域")) && !buttonOf(QStringLiteral("全部区域"))->isEnabled());
        db::exec(d(), QStringLiteral("INSERT INTO BL_TBL_CabinetArea (AreaName) VALUES ('露台区')"));
        QVERIFY(!buttonOf(QStringLiteral("露台区")));
        m_main->RefreshFilterBoxExecute();
        QVERIFY(buttonOf(QStringLiteral("露台区")));
        QVERIFY(buttonOf(QStringLiteral("露台区"))->isEnabled());
        QVERIFY(!buttonOf(QStringLiteral("全部区域"))->isEnabled());
        buttonOf(QStringLiteral("露台区"))->click();
        QCOMPARE(board()->SelectedAreaID,
                 db::scalar(d(), QStringLiteral("SELECT AreaID FROM BL_TBL_CabinetArea WHERE AreaName = '露台区'")).toInt());
        QCOMPARE(board()->labTotalPage->text(), QStringLiteral("1"));
        QCOMPARE(board()->SelectedCabinetID, QString());
    }
};

QTEST_MAIN(TstBoardTour)
#include "tst_board_tour.moc"
