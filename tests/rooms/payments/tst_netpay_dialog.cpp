#include "NetPayWindowFixture.h"

#include "core/MessageBox.h"
#include "platform/IniFile.h"
#include "rooms/payments/PayReceipt.h"
#include "rooms/payments/ShowNetPayDialog.h"
#include "rooms/payments/TFrm_AlipayInfo.h"
#include "rooms/payments/TFrm_NetPayMan.h"
#include "rooms/payments/UnknownOrderRequery.h"
#include "support/ErrorLogDay.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QPushButton>

using namespace dc;
using namespace dc::rooms;
using Script = test::LoopbackGateway::Script;

namespace {

TAlipay_DealSet cardSale(const QString &amount)
{
    TAlipay_DealSet r;
    r.DealPayMoney = Fixed2::parse(amount);
    r.subject = QStringLiteral("1");
    r.CheckoutID = -1;
    r.StaffID = QStringLiteral("1001");
    r.ToExcel = 1;
    r.PrintReport = 1;
    return r;
}

// The platforms, named for the rows of a test table.
const std::pair<const char *, int> kPlatforms[] = {{"WeChat", kWxpay}, {"Alipay", kAlipay}, {"app-brand", kQbpay}};

// A table of each case on each platform: the columns "platform" and
// `column` (the case's key), the rows "<platform>: <case's words>".
void addPlatformRows(const char *column, std::initializer_list<std::pair<const char *, const char *>> cases)
{
    QTest::addColumn<int>("platform");
    QTest::addColumn<QString>(column);
    for (const auto &[name, platform] : kPlatforms)
        for (const auto &[key, words] : cases)
            QTest::addRow("%s: %s", name, words) << platform << QString::fromLatin1(key);
}

bool settles(TFrm_NetPayMan &form)
{
    return QTest::qWaitFor(
        [&] { return form.state() != TFrm_NetPayMan::State::Calling || form.result() != 0; }, 15000);
}

bool pollsAfterItsFirstRequest(TFrm_NetPayMan &form)
{
    form.Btn_PreCreate->click();
    if (!QTest::qWaitFor([&] { return form.state() == TFrm_NetPayMan::State::Polling; }, 15000))
        return false;
    form.Tmr_Alipayquery.stop();   // the test ticks it, whatever the machine's load
    return true;
}

QPushButton *exitOf(QWidget *page)
{
    for (QPushButton *b : page->findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("退出"))
            return b;
    return nullptr;
}

} // namespace

// The payment dialog's flows against the loopback gateway, as the cashier
// drives them: the pages, the records they leave and the receipts.
class TstNetPayDialog : public QObject {
    Q_OBJECT
    std::unique_ptr<test::NetPayWindowFixture> f;

    std::unique_ptr<TFrm_NetPayMan> dialog(int platform, const QString &amount, Script script)
    {
        f->server->setDefaultScript(script);
        auto form = std::make_unique<TFrm_NetPayMan>(*f->client, f->t->db(), platform, TFrm_NetPayMan::ModePayment, 1);
        form->SetupPayment(cardSale(amount));
        return form;
    }

    // The guest pays each code at once, 12.34 on the app-brand kind.
    void guestPaysAtOnce()
    {
        f->server->setDefaultScript(Script::Success);
        f->server->setQbPaidAmount(QStringLiteral("12.34"));
    }

    // Another workstation's "收单查询" finds the dialog's order paid and
    // records it first (its own write-off included).
    bool anotherAskerRecordsPaid(int platform, TAlipay_DealSet request)
    {
        request.CheckoutID = -1;
        NetPayOrderService other(*f->client, f->t->db());
        other.SetupPayment(platform, request);
        std::optional<int> outcome;
        other.QueryAndConfirm(false, false, [&](int o) { outcome = o; });
        return QTest::qWaitFor([&] { return outcome.has_value(); }, 15000) && *outcome == 0;
    }

    // A card sale of 12.34 whose QR order the dialog waits on: once it
    // polls, `meanwhile` acts (false: gives up) and the dialog's close is
    // awaited. The order's id and number go to `id` and `order`; true when
    // the payment was handed over.
    bool saleWaitingOnItsOrder(int platform, int &id, QString &order,
                               const std::function<bool(TFrm_NetPayMan &)> &meanwhile)
    {
        return ShowNetPayDialog(*f->client, f->t->db(), cardSale(QStringLiteral("12.34")), platform, 1,
                                [&](TFrm_NetPayMan &form) {
            if (!pollsAfterItsFirstRequest(form))
                return 0;
            id = form.request().AlipayInfoID;
            order = form.request().DealPayNO;
            if (!meanwhile(form))
                return 0;
            (void)QTest::qWaitFor([&] { return form.result() != 0; }, 15000);
            return form.result();
        });
    }

    int writeOffsOf(const QString &order) const
    {
        int n = 0;
        for (const auto &r : f->server->requests())
            n += r.path == QLatin1String("/qbpay/usepayinfo") && QString::fromUtf8(r.body).contains(order);
        return n;
    }

    int handOversOf(int id) const
    {
        return db::scalar(f->t->db(), QStringLiteral("SELECT COUNT(*) FROM BL_TBL_tempAlipayInfo WHERE AlipayInfoID = ?"),
                          {id})
            .toInt();
    }

    int orders() const
    {
        return db::scalar(f->t->db(), QStringLiteral("SELECT COUNT(*) FROM BL_TBL_AlipayInfo")).toInt();
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<test::NetPayWindowFixture>();
        if (!f->open())
            QSKIP("no database");
    }
    void cleanup() { f.reset(); }

    // Each flow from the payment pages to where the dialog rests: its result,
    // the order's state, its receipts and what the guest was charged.
    void flows_data()
    {
        QTest::addColumn<int>("platform");
        QTest::addColumn<int>("script");
        QTest::addColumn<bool>("barcode");
        QTest::addColumn<int>("result");       // 0: still open, polling
        QTest::addColumn<int>("payStatus");
        QTest::addColumn<QStringList>("receipts");
        QTest::addColumn<int>("charged");
        QTest::addColumn<QString>("remark");
        const QStringList none;
        const QStringList paid{QStringLiteral("paid")};
        QTest::newRow("barcode success") << kAlipay << int(Script::Success) << true << int(mrOk) << 1 << paid << 1 << "";
        QTest::newRow("barcode refused") << kWxpay << int(Script::Refuse) << true << int(mrCancel) << 0 << none << 0
                                         << "请求支付失败帐单(扫码支付)";
        // Any error but a final refusal leaves the order unknown: the same
        // number is queried, and the first poll finds it paid.
        QTest::newRow("barcode errcode, then paid") << kWxpay << int(Script::ErrcodeThenPaid) << true << int(mrOk) << 1
                                                    << paid << 1 << "";
        QTest::newRow("barcode time-out, then paid") << kAlipay << int(Script::TimeOut) << true << 0 << 0 << none << 1
                                                     << "";
        QTest::newRow("barcode dropped after the charge") << kWxpay << int(Script::ChargedThenDropped) << true << 0 << 0
                                                          << none << 1 << "";
        QTest::newRow("barcode time-out, still unknown") << kWxpay << int(Script::TimeOutThenUnknown) << true << 0 << 0
                                                         << none << 0 << "";
        QTest::newRow("barcode bad signature") << kAlipay << int(Script::BadSignature) << true << 0 << 0 << none << 1
                                               << "";
        QTest::newRow("barcode malformed answer") << kAlipay << int(Script::Malformed) << true << 0 << 0 << none << 1 << "";
        QTest::newRow("barcode written off with 6408") << kWxpay << int(Script::WriteOff6408) << true << int(mrOk) << 1
                                                       << paid << 1 << "";
        QTest::newRow("pre-order, paid on the second poll")
            << kWxpay << int(Script::PendingThenPaid) << false << int(mrOk) << 1
            << QStringList{QStringLiteral("unpaid"), QStringLiteral("paid")} << 1 << "";
    }
    void flows()
    {
        QFETCH(int, platform);
        QFETCH(int, script);
        QFETCH(bool, barcode);
        QFETCH(int, result);
        QFETCH(int, payStatus);
        QFETCH(QStringList, receipts);
        QFETCH(int, charged);
        QFETCH(QString, remark);
        auto form = dialog(platform, QStringLiteral("12.34"), Script(script));
        const QString order = form->request().DealPayNO;
        QVERIFY(!order.isEmpty() && order.size() <= 32);
        if (barcode) {
            form->Edt_BuyerID->setText(QStringLiteral("  134567890123456789 "));
            QTest::keyClick(form->Edt_BuyerID, Qt::Key_Return);
        } else {
            form->Btn_PreCreate->click();
        }
        // During the call nothing can be pressed twice.
        if (form->state() == TFrm_NetPayMan::State::Calling)
            QVERIFY(!form->Btn_BarPay->isEnabled() && !form->Btn_PreCreate->isEnabled());
        QVERIFY(settles(*form));
        // Waiting on the query page: each tick asks the same order again.
        for (int tick = 0; tick < 2 && form->result() == 0; ++tick) {
            QCOMPARE(form->PageControl->currentWidget(), form->TS_Query);
            form->Tmr_AlipayqueryTimer();
            QVERIFY(settles(*form));
        }
        if (Script(script) == Script::TimeOut || Script(script) == Script::ChargedThenDropped) {
            // Paid once the query could tell: confirmed on the next tick.
            QTRY_COMPARE_WITH_TIMEOUT(form->result(), int(mrOk), 15000);
            result = mrOk;
            payStatus = 1;
            receipts = QStringList{QStringLiteral("paid")};
        }
        QCOMPARE(form->result(), result);
        const int id = form->request().AlipayInfoID;
        QVERIFY(id > 0);
        QCOMPARE(form->request().DealPayNO, order);
        QCOMPARE(f->record(QStringLiteral("PayStatus"), id).toInt(), payStatus);
        QCOMPARE(f->record(QStringLiteral("remark"), id).toString(), remark);
        QCOMPARE(f->receipts(), receipts);
        QCOMPARE(f->server->charges(order), charged);
        if (result == 0) // still waiting: the order stays for the list to ask again
            QCOMPARE(form->state(), TFrm_NetPayMan::State::Polling);
        if (barcode)
            QCOMPARE(f->record(QStringLiteral("BuyerID"), id).toString(), QStringLiteral("134567890123456789"));
    }

    // A barcode payment whose outcome the platform does not tell at once
    // ("system busy", no answer in time) waits on the query page with no
    // box in the way: the page says why in the house's words (the codes go
    // to the error log), no second payment can be started meanwhile, and
    // the next poll records it paid.
    void unknownBarcodePaymentWaitsWithoutABox_data()
    {
        QTest::addColumn<int>("script");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("logged");
        QTest::newRow("system busy") << int(Script::ErrcodeThenPaid) << QStringLiteral("系统繁忙")
                                     << QStringLiteral("ret=0 errcode=2003");
        QTest::newRow("no answer in time") << int(Script::TimeOut) << QStringLiteral("支付网关在规定时间内没有应答")
                                           << QStringLiteral("ret=1 errcode=0");
    }
    void unknownBarcodePaymentWaitsWithoutABox()
    {
        QFETCH(int, script);
        QFETCH(QString, words);
        QFETCH(QString, logged);
        const test::ErrorLogDay logDay;
        auto form = dialog(kAlipay, QStringLiteral("8"), Script(script));
        const QString order = form->request().DealPayNO;
        form->Edt_BuyerID->setText(QStringLiteral("28888888"));
        form->Btn_BarPay->click();
        QVERIFY(settles(*form));
        QCOMPARE(f->messages, QStringList());
        QCOMPARE(form->state(), TFrm_NetPayMan::State::Polling);
        QCOMPARE(form->PageControl->currentWidget(), form->TS_Query);
        QVERIFY(!form->PageControl->isTabVisible(form->PageControl->indexOf(form->TS_Barcode)));
        const QString notice = form->Lbl_QueryNotice->text();
        QVERIFY(form->Lbl_QueryNotice->isVisibleTo(form.get()));
        QVERIFY2(notice.contains(words) && notice.contains(QStringLiteral("请勿重新收款")) && !notice.contains(QStringLiteral("errcode")),
                 qPrintable(notice));
        QFile log(test::ErrorLogDay::file());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString logText = QString::fromUtf8(log.readAll());
        QVERIFY2(logText.contains(order + QStringLiteral(": ") + logged), qPrintable(logText));

        form->Tmr_AlipayqueryTimer();
        QVERIFY(settles(*form));
        QCOMPARE(form->result(), int(mrOk));
        QCOMPARE(f->record(QStringLiteral("PayStatus"), form->request().AlipayInfoID).toInt(), int(db::PayPaidUnused));
        QCOMPARE(f->server->charges(order), 1);
    }

    // Every third poll without payment asks; No keeps waiting and asks
    // again three polls later, Yes leaves with the order unpaid.
    void pollsAskEveryThirdTime()
    {
        auto form = dialog(kWxpay, QStringLiteral("3"), Script::TimeOutThenUnknown);
        form->Edt_BuyerID->setText(QStringLiteral("134567890123456789"));
        form->Btn_BarPay->click();
        QVERIFY(settles(*form));
        int asked = 0;
        int answer = mrNo;
        QString said;
        setMessageHook([&](const QString &text, int) {
            if (text == QStringLiteral("长时间未支付是否退出等待"))
                ++asked;
            said = text;
            return answer;
        });
        for (int tick = 1; tick <= 6; ++tick) {
            form->Tmr_AlipayqueryTimer();
            QVERIFY(settles(*form));
            QCOMPARE(asked, tick / 3);
        }
        QCOMPARE(form->result(), 0);
        QCOMPARE(form->Lbl_QueryStatus->text().left(5), QStringLiteral("用户支付中"));
        answer = mrYes;
        for (int tick = 0; tick < 3; ++tick) {
            form->Tmr_AlipayqueryTimer();
            QVERIFY(settles(*form));
        }
        QCOMPARE(form->result(), int(mrCancel));
        QCOMPARE(f->record(QStringLiteral("PayStatus"), form->request().AlipayInfoID).toInt(), 0);
        QCOMPARE(said, kCheckedAgain);
    }

    // Leaving an order whose outcome is unknown (the platform still says
    // "user paying") asks first (No stays, by "退出", Esc or the title bar)
    // and says it will be checked again; once the guest has paid after all,
    // the list opened later asks again and finds it paid.
    void leavingAnUnknownOrderThenTheListFindsItPaid()
    {
        auto form = dialog(kWxpay, QStringLiteral("6"), Script::TimeOutThenUnknown);
        form->Edt_BuyerID->setText(QStringLiteral("134567890123456789"));
        form->Btn_BarPay->click();
        QVERIFY(settles(*form));
        QCOMPARE(form->PageControl->currentWidget(), form->TS_Query);
        QStringList asked;
        int answer = mrNo;
        setMessageHook([&](const QString &text, int) {
            asked << text;
            return answer;
        });
        QPushButton *exit = exitOf(form->TS_Query);
        QVERIFY(exit);
        exit->click();
        QVERIFY(settles(*form));
        QTest::keyClick(form.get(), Qt::Key_Escape);
        QVERIFY(settles(*form));
        static_cast<QDialog *>(form.get())->reject();   // the title bar's close
        QVERIFY(settles(*form));
        QCOMPARE(asked.count(kLeaveUnknown), 3);
        QCOMPARE(form->result(), 0);
        answer = mrYes;
        exit->click();
        QVERIFY(settles(*form));
        QCOMPARE(form->result(), int(mrCancel));
        const int id = form->request().AlipayInfoID;
        const QString order = form->request().DealPayNO;
        QCOMPARE(f->record(QStringLiteral("PayStatus"), id).toInt(), 0);
        form.reset();

        f->server->guestPays(order);
        TFrm_AlipayInfo list(*f->client, f->t->db());
        list.show();
        QVERIFY(QTest::qWaitFor([&] { return !list.requerying(); }, 15000));
        QCOMPARE(f->record(QStringLiteral("PayStatus"), id).toInt(), 1);
        QCOMPARE(f->server->charges(order), 1);
    }

    // "退出" never drops a paid order: it reads the order's state first, in
    // the database and, while it is unpaid there, from the platform. Paid,
    // whoever recorded it, the sale gets it once, as the poll would hand it
    // over, with no second order and no second write-off; still unpaid, the
    // operator is asked, and Yes leaves it to be checked again.
    void leavingNeverDropsAPaidOrder_data()
    {
        addPlatformRows("guest", {{"recorded", "paid, recorded by another asker"},
                                  {"paid", "paid, not recorded yet"},
                                  {"unpaid", "still unpaid"}});
    }
    void leavingNeverDropsAPaidOrder()
    {
        QFETCH(int, platform);
        QFETCH(QString, guest);
        const bool paid = guest != QLatin1String("unpaid");
        guestPaysAtOnce();
        if (!paid)
            f->server->setDefaultScript(Script::Unpaid);
        QStringList asked;
        int id = 0;
        QString order;
        const bool handed = saleWaitingOnItsOrder(platform, id, order, [&](TFrm_NetPayMan &form) {
            if (guest == QLatin1String("recorded") && !anotherAskerRecordsPaid(platform, form.request()))
                return false;
            setMessageHook([&](const QString &text, int) {
                asked << text;
                return int(mrYes);
            });
            exitOf(form.TS_Query)->click();   // at once, before the next poll
            return true;
        });
        QCOMPARE(handed, paid);
        QCOMPARE(asked, paid ? QStringList() : QStringList{kLeaveUnknown});
        QCOMPARE(handOversOf(id), paid ? 1 : 0);
        QCOMPARE(orders(), 1);
        QCOMPARE(f->record(QStringLiteral("PayStatus"), id).toInt(), paid ? int(db::PayPaidUnused) : int(db::PayUnpaid));
        QCOMPARE(f->server->charges(order), paid ? 1 : 0);
        QCOMPARE(writeOffsOf(order), paid ? 1 : 0);
        QCOMPARE(f->receipts(), paid ? (QStringList{QStringLiteral("unpaid"), QStringLiteral("paid")})
                                     : QStringList{QStringLiteral("unpaid")});
        if (paid) {
            const auto handedOver = db::GetTempAlipayPay(f->t->db(), MachineIP, platform, 1);
            QVERIFY(handedOver.has_value());
            QCOMPARE(handedOver->alipayInfoId, id);
            QCOMPARE(handedOver->dealPayMoney, Fixed2::parse(QStringLiteral("12.34")));
        }
    }

    // One write-off per order: once a dialog's order is confirmed, whoever
    // meets it next neither writes it off again nor, for a round, asks
    // about it: the minute round already under way as the dialog confirmed
    // it, handed it over and closed; the query button after another asker
    // recorded it.
    void oneWriteOffPerOrder_data()
    {
        addPlatformRows("next", {{"round", "the round under way as the dialog closes"},
                                 {"button", "the query button after another asker"}});
    }
    void oneWriteOffPerOrder()
    {
        QFETCH(int, platform);
        QFETCH(QString, next);
        guestPaysAtOnce();
        // An older unknown order of the workstation, which the round asks
        // about first; the gateway holds its answers back until the dialog
        // has closed, and the round's client waits for them.
        NetPayOrderService older(*f->client, f->t->db());
        older.SetupPayment(kWxpay, cardSale(QStringLiteral("3")));
        older.renewDealPayNO(1);
        std::optional<bool> made;
        older.PrecreateOrder([&](bool ok) { made = ok; });
        QTRY_VERIFY_WITH_TIMEOUT(made.has_value(), 15000);
        QVERIFY(*made);
        HttpNetPayGateway patient(QbpayConfig, std::chrono::seconds(60));
        UnknownOrderRequery round(patient, f->t->db());
        bool ended = false;
        int id = 0;
        QString order;
        QVERIFY(saleWaitingOnItsOrder(platform, id, order, [&](TFrm_NetPayMan &form) {
            if (next == QLatin1String("round")) {
                f->server->holdAnswers(older.request().DealPayNO);
                round.start([&] { ended = true; });
                form.Tmr_AlipayqueryTimer();
            } else {
                if (!anotherAskerRecordsPaid(platform, form.request()))
                    return false;
                form.Btn_Query->click();
            }
            return true;
        }));
        const auto sinceClose = f->server->requests().size();
        if (next == QLatin1String("round")) {
            f->server->releaseAnswers();
            QTRY_VERIFY_WITH_TIMEOUT(ended, 15000);
        }
        QCOMPARE(writeOffsOf(order), 1);
        if (next == QLatin1String("round")) {
            // The round went on: the older order is recorded, and of the
            // closed dialog's order it asked nothing.
            QCOMPARE(f->record(QStringLiteral("PayStatus"), older.request().AlipayInfoID).toInt(), int(db::PayPaidUnused));
            const auto requests = f->server->requests();
            QVERIFY(requests.size() > sinceClose);
            for (auto r = requests.begin() + sinceClose; r != requests.end(); ++r)
                QVERIFY2(QString::fromUtf8(r->body).contains(older.request().DealPayNO), r->body.constData());
        }
        QCOMPARE(handOversOf(id), 1);
        QCOMPARE(f->record(QStringLiteral("PayStatus"), id).toInt(), int(db::PayPaidUnused));
        QCOMPARE(f->receipts(), (QStringList{QStringLiteral("unpaid"), QStringLiteral("paid")}));
    }

    // One owner per order: the order an open dialog waits on is the
    // dialog's, whoever records its payment first. Another asker (another
    // workstation's query) recording it paid first, the dialog's next tick
    // takes it as paid; the workstation's round leaves a held order alone;
    // after the dialog, the round finds nothing left to ask. Each way the
    // sale receives the payment exactly once, with one paid receipt.
    void oneOwnerPerOrder_data()
    {
        addPlatformRows("first", {{"asker", "another asker first, then the dialog"},
                                  {"round", "the round while the dialog waits"},
                                  {"dialog", "the dialog first, then the round"}});
    }
    void oneOwnerPerOrder()
    {
        QFETCH(int, platform);
        QFETCH(QString, first);
        guestPaysAtOnce();
        const auto queries = [&] {
            int n = 0;
            for (const auto &r : f->server->requests())
                n += r.path.contains(QLatin1String("query")) || r.path.contains(QLatin1String("getpaystatus"));
            return n;
        };
        const auto round = [&] {
            bool ended = false;
            UnknownOrderRequery requery(*f->client, f->t->db());
            requery.start([&] { ended = true; });
            QTRY_VERIFY_WITH_TIMEOUT(ended, 15000);
        };
        int id = 0;
        QString order;
        const bool handed = saleWaitingOnItsOrder(platform, id, order, [&](TFrm_NetPayMan &form) {
            if (first == QLatin1String("asker")) {
                if (!anotherAskerRecordsPaid(platform, form.request()))
                    return false;
            } else if (first == QLatin1String("round")) {
                const int before = queries();
                round();
                if (queries() != before || f->record(QStringLiteral("PayStatus"), id).toInt() != db::PayUnpaid)
                    return false;
            }
            form.Tmr_AlipayqueryTimer();
            return true;
        });
        QVERIFY(handed);
        if (first == QLatin1String("dialog")) {
            const int before = queries();
            round();
            QCOMPARE(queries(), before);
        }
        QCOMPARE(handOversOf(id), 1);
        const auto handedOver = db::GetTempAlipayPay(f->t->db(), MachineIP, platform, 1);
        QVERIFY(handedOver.has_value());
        QCOMPARE(handedOver->alipayInfoId, id);
        QCOMPARE(handedOver->dealPayMoney, Fixed2::parse(QStringLiteral("12.34")));
        QCOMPARE(f->record(QStringLiteral("PayStatus"), id).toInt(), int(db::PayPaidUnused));
        QCOMPARE(f->server->charges(order), 1);
        QCOMPARE(f->receipts(), (QStringList{QStringLiteral("unpaid"), QStringLiteral("paid")}));
    }

    // A repeated "paid" for an order already confirmed records and prints
    // nothing again.
    void duplicatePaidConfirmsOnce()
    {
        auto form = dialog(kAlipay, QStringLiteral("9.90"), Script::DuplicateNotify);
        form->Edt_BuyerID->setText(QStringLiteral("28888888"));
        form->Btn_BarPay->click();
        QTRY_COMPARE_WITH_TIMEOUT(form->result(), int(mrOk), 15000);
        form->Btn_QueryClick();
        QVERIFY(settles(*form));
        QCOMPARE(f->receipts(), QStringList{QStringLiteral("paid")});
        QCOMPARE(orders(), 1);
    }

    // App-brand quick pay of an order the guest paid in the app: found by
    // its pay id, written off, handed over; a used one is refused.
    void quickPay()
    {
        f->server->setQbPaidAmount(QStringLiteral("20.00"));
        auto pre = dialog(kQbpay, QStringLiteral("20"), Script::Success);
        pre->Btn_PreCreate->click();
        QVERIFY(settles(*pre));
        const int id = pre->request().AlipayInfoID;
        const QString payId = pre->request().QbPayID;
        QVERIFY(payId.toInt() > 0);
        const QString code = QStringLiteral("0") + payId.rightJustified(10, QLatin1Char('0')) + QStringLiteral("123456");

        auto quick = dialog(kQbpay, QStringLiteral("0"), Script::Success);
        QVERIFY(quick->PageControl->isTabVisible(quick->PageControl->indexOf(quick->TS_QuickPay)));
        quick->PageControl->setCurrentWidget(quick->TS_QuickPay);
        quick->Edt_QuickCode->setText(code.left(16));
        quick->Btn_QuickPayClick();
        QCOMPARE(f->messages.last(), QStringLiteral("二维码错误，请确认！"));
        quick->Edt_QuickCode->setText(code);
        QTest::keyClick(quick->Edt_QuickCode, Qt::Key_Return);
        QVERIFY(settles(*quick));
        QCOMPARE(quick->result(), int(mrOk));
        QCOMPARE(quick->request().AlipayInfoID, id);
        QCOMPARE(quick->request().DealPayMoney, Fixed2::fromWhole(20));
        QCOMPARE(f->record(QStringLiteral("PayStatus"), id).toInt(), 1);

        QVERIFY(db::MarkAlipayInfoUsed(f->t->db(), id, Fixed2::fromWhole(20)).ok());
        auto again = dialog(kQbpay, QStringLiteral("0"), Script::Success);
        const QString before = again->request().DealPayNO;
        again->Edt_QuickCode->setText(code);
        again->Btn_QuickPayClick();
        QVERIFY(settles(*again));
        QCOMPARE(again->result(), 0);
        QCOMPARE(f->messages.last(), db::kPayOrderUsed);
        QVERIFY(again->Edt_QuickCode->text().isEmpty());
        QVERIFY(again->request().DealPayNO != before);
    }

    // The dialog as the card sale opens it: amounts, the lent rights, the
    // hand-over row of the confirmed payment.
    void showNetPayDialog()
    {
        StaffToExcel = 0;
        StaffPrintReport = 0;
        QVERIFY(!ShowNetPayDialog(*f->client, f->t->db(), cardSale(QStringLiteral("0")), kWxpay, 1));
        QCOMPARE(f->messages.last(), QStringLiteral("支付金额要比0大"));
        QVERIFY(!ShowNetPayDialog(*f->client, f->t->db(), cardSale(QStringLiteral("-1")), kQbpay, 1));
        int rightsWhileOpen = -1;
        QVERIFY(!ShowNetPayDialog(*f->client, f->t->db(), cardSale(QStringLiteral("0")), kQbpay, 1,
                                  [&](TFrm_NetPayMan &) {
                                      rightsWhileOpen = StaffToExcel * 10 + StaffPrintReport;
                                      return int(mrCancel);
                                  }));
        QCOMPARE(rightsWhileOpen, 11);
        QCOMPARE(StaffToExcel * 10 + StaffPrintReport, 0);

        const QString savedIp = MachineIP;
        f->server->setDefaultScript(Script::Success);
        QString order;
        QVERIFY(ShowNetPayDialog(*f->client, f->t->db(), cardSale(QStringLiteral("15.5")), kAlipay, 1,
                                 [&](TFrm_NetPayMan &form) {
                                     order = form.request().DealPayNO;
                                     form.Edt_BuyerID->setText(QStringLiteral("28888888"));
                                     form.Btn_BarPay->click();
                                     (void)QTest::qWaitFor([&] { return form.result() != 0; }, 15000);
                                     return form.result();
                                 }));
        QCOMPARE(MachineIP, savedIp);
        const auto handed = db::GetTempAlipayPay(f->t->db(), MachineIP, kAlipay, 1);
        QVERIFY(handed);
        QCOMPARE(handed->dealPayMoney, Fixed2::parse(QStringLiteral("15.5")));
        QCOMPARE(f->record(QStringLiteral("DealPayNO"), handed->alipayInfoId).toString(), order);
    }

    // "已支付帐单": an order paid while nobody waited is the payment; the
    // hand-over names that order.
    void paidBillIsThePayment()
    {
        auto earlier = dialog(kWxpay, QStringLiteral("30"), Script::Success);
        earlier->Edt_BuyerID->setText(QStringLiteral("134567890123456789"));
        earlier->Btn_BarPay->click();
        QTRY_COMPARE_WITH_TIMEOUT(earlier->result(), int(mrOk), 15000);
        const int paidId = earlier->request().AlipayInfoID;

        f->server->setDefaultScript(Script::Success);
        QString handedOver;
        QVERIFY(ShowNetPayDialog(*f->client, f->t->db(), cardSale(QStringLiteral("30")), kWxpay, 1,
                                 [&](TFrm_NetPayMan &form) {
                                     form.runPaidBills = [](TFrm_AlipayInfo &list) {
                                         list.show();
                                         (void)QTest::qWaitFor([&] { return !list.requerying(); }, 15000);
                                         list.chooseCurrentRow();
                                         return list.result();
                                     };
                                     form.Btn_PaidBills->click();
                                     handedOver = form.request().DealPayNO;
                                     return form.result();
                                 }));
        const auto handed = db::GetTempAlipayPay(f->t->db(), MachineIP, kWxpay, 1);
        QVERIFY(handed);
        QCOMPARE(handed->alipayInfoId, paidId);
        QCOMPARE(handedOver, f->record(QStringLiteral("DealPayNO"), paidId).toString());
    }

    // Receipts read back: the code picture and the platform in the
    // configuration file for an unpaid order, copies, the reprint mark.
    void receiptsReadBack()
    {
        platform::IniFile ini(AppPaths::configFile());
        QVERIFY(ini.load());
        const QString before = ini.text();
        AlipayInfo = 2;
        AlipayInfoQuery = 3;
        auto form = dialog(kWxpay, QStringLiteral("12.34"), Script::PendingThenPaid);
        form->Btn_PreCreate->click();
        QVERIFY(settles(*form));
        const int id = form->request().AlipayInfoID;
        QCOMPARE(f->output->files.size(), 2);
        const QString unpaid = test::pdfText(f->output->files.first());
        QVERIFY(test::pdfHas(unpaid, QStringLiteral("星光KTV网络支付单")));
        QVERIFY(test::pdfHas(unpaid, form->request().DealPayNO));
        QVERIFY(test::pdfHas(unpaid, QStringLiteral("12.34")));
        QVERIFY(!test::pdfHas(unpaid, QStringLiteral("补打")));
        QCOMPARE(test::NetPayWindowFixture::pictures(f->output->files.first()), 1);
        test::keepPdf(f->output->files.first(), QStringLiteral("netpay_unpaid_receipt.pdf"));
        QVERIFY(ini.load());
        QCOMPARE(ini.value(QStringLiteral("netpayType"), QStringLiteral("payType")), QStringLiteral("1"));
        QVERIFY(ini.text().startsWith(before.trimmed()));
        QCOMPARE(db::scalar(f->t->db(), QStringLiteral("SELECT InfoValue FROM BL_TBL_OperatorStatus "
                                                       "WHERE MachineIP = ? AND infoname = 'printAlipay'"),
                            {MachineIP})
                     .toString(),
                 QStringLiteral("1"));

        // A reprint of the unpaid order is the same receipt, once, marked.
        QVERIFY(PrintPayReceipt(f->t->db(), id, true));
        QCOMPARE(f->output->files.size(), 3);
        QVERIFY(test::pdfHas(test::pdfText(f->output->files.last()), QStringLiteral("【补打】")));

        form->Tmr_AlipayqueryTimer();
        QVERIFY(settles(*form));
        form->Tmr_AlipayqueryTimer();
        QVERIFY(settles(*form));
        QCOMPARE(form->result(), int(mrOk));
        QCOMPARE(f->output->files.size(), 6); // three paid copies
        const QString paid = test::pdfText(f->output->files.last());
        QVERIFY(test::pdfHas(paid, QStringLiteral("网络支付凭证")));
        QVERIFY(test::pdfHas(paid, QStringLiteral("已付款未使用")));
        QVERIFY(test::pdfHas(paid, QStringLiteral("王'{{收银}}"))); // names are data, never template
        QCOMPARE(test::NetPayWindowFixture::pictures(f->output->files.last()), 0);
        test::keepPdf(f->output->files.last(), QStringLiteral("netpay_paid_receipt.pdf"));

        QVERIFY(PrintPayReceipt(f->t->db(), id, true));
        QCOMPARE(f->output->files.size(), 7); // a reprint is one copy
        QVERIFY(test::pdfHas(test::pdfText(f->output->files.last()), QStringLiteral("【补打】")));
    }
};

QTEST_MAIN(TstNetPayDialog)
#include "tst_netpay_dialog.moc"
