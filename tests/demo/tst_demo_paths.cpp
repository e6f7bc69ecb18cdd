#include "DemoGateway.h"

#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "core/controls/LookupEdit.h"
#include "core/grid/DataGrid.h"
#include "core/login/IdleRelogin.h"
#include "core/login/LoginBackGround.h"
#include "core/login/LoginCardDialog.h"
#include "core/controls/PopupNotice.h"
#include "core/services/StaffCardReader.h"
#include "core/services/RoomCallBoardService.h"
#include "platform/AppPaths.h"
#include "core/settings/CodeLibrary.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "database/demo/Demo.h"
#include "database/engine/ServerClock.h"
#include "database/engine/Sql.h"
#include "deposit/cabinets/RadioGroup.h"
#include "deposit/cabinets/TfrmBaseSet.h"
#include "deposit/registration/TFrm_Register_Register.h"
#include "members/cards/CardCommon.h"
#include "members/readcard/StaffCardReading.h"
#include "members/readcard/StaffCardSession.h"
#include "rooms/payments/HttpNetPayGateway.h"
#include "rooms/payments/ShowNetPayDialog.h"
#include "rooms/payments/TFrm_AlipayInfo.h"
#include "rooms/payments/TFrm_NetPayMan.h"
#include "support/SessionScope.h"
#include "support/TestDatabase.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <memory>
#include <optional>

using namespace dc;
using namespace dc::rooms;

namespace {

const QString kManager = QStringLiteral("1001");

// With $DC_SCREENSHOT_DIR set, the 1024x768 screen as it stands goes into
// that folder as `name`.png: a full-screen window fills it, every other
// window shown (and `closing`, a dialog that has just closed) is drawn over
// it centred, as the windows place themselves on a screen of that size.
void keepScreen(const QString &name, QWidget *closing = nullptr)
{
    const QString dir = qEnvironmentVariable("DC_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QTest::qWait(600); // a pop-up notice slides in
    const QSize screenSize(1024, 768);
    QImage screen(screenSize, QImage::Format_RGB32);
    screen.fill(QColor(0x3b, 0x4b, 0x5e));
    QPainter painter(&screen);
    QList<QWidget *> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != closing)
            windows << w;
    std::stable_sort(windows.begin(), windows.end(),
                     [](QWidget *a, QWidget *b) { return a->isFullScreen() && !b->isFullScreen(); });
    if (closing)
        windows << closing;
    for (QWidget *w : windows) {
        if (w->isFullScreen())
            w->setGeometry(QRect(QPoint(0, 0), screenSize));
        const QImage picture = w->grab().toImage();
        painter.drawImage(w->isFullScreen() ? QPoint(0, 0)
                                            : QPoint((screenSize.width() - picture.width()) / 2,
                                                     (screenSize.height() - picture.height()) / 2),
                          picture);
    }
    painter.end();
    QVERIFY(screen.save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
}

TAlipay_DealSet cardSalePayment(const QString &amount)
{
    TAlipay_DealSet r;
    r.DealPayMoney = Fixed2::parse(amount);
    r.CheckoutID = -1;
    r.StaffID = kManager;
    return r;
}

} // namespace

// The demo as a newcomer tries it, path by path, over the demo database:
// an online order confirmed, online payments through the demo's stand-in
// gateway, the settings saved as they stand, the room-call board after an
// idle minute at the card login.
class TstDemoPaths : public QObject {
    Q_OBJECT
    std::optional<test::SessionScope> session;
    std::unique_ptr<test::TestDatabase> t;
    std::unique_ptr<DemoGateway> gateway;
    qint64 gatewaySeconds = 0;   // how far the gateway's clock was moved on
    QStringList messages;

    bool openDemo()
    {
        t = std::make_unique<test::TestDatabase>();
        QString reason;
        if (!t->open(&reason)) {
            if (test::TestDatabase::postgresRequired())
                qFatal("%s", qPrintable(reason));
            return false;
        }
        AppPaths::setConfigFile(t->writeConfig());
        AppPaths::setProgramFolder(t->folder());
        db::demo::DemoPayments payments;
        payments.wxKey = QStringLiteral("wx-key-of-this-test");
        payments.alipayKey = QStringLiteral("alipay-key-of-this-test");
        payments.qbKey = QStringLiteral("qb-key-of-this-test");
        gateway = std::make_unique<DemoGateway>(QHash<QString, QString>{{db::demo::kDemoWxMerchant, payments.wxKey},
                                                                        {db::demo::kDemoAlipayMerchant, payments.alipayKey},
                                                                        {db::demo::kDemoQbMerchant, payments.qbKey}});
        const QDateTime start = QDateTime::currentDateTimeUtc();
        gateway->setClock([this, start] { return start.addSecs(gatewaySeconds); });
        if (!gateway->listen(0))
            return false;
        payments.gateway = QStringLiteral("http://127.0.0.1:%1/").arg(gateway->port());
        payments.seal = [](const QString &plain) { return SealSecret(plain); };
        QString printed;
        QTextStream out(&printed);
        db::demo::loadDemo(t->db(), out, payments);
        session->machine(db::demo::kDemoMachineIP).staff(kManager, QStringLiteral("王经理"));
        loadSystemParameters();
        return true;
    }

private Q_SLOTS:
    void init()
    {
        session.emplace();
        messages.clear();
        setMessageHook([this](const QString &text, int) {
            messages << text;
            return int(mrOk);
        });
        if (!openDemo())
            QSKIP("no database");
    }
    void cleanup()
    {
        gateway.reset();
        t.reset();
        setMessageHook({});
        session.reset();
    }

    // The member card 80000002 left on the reader at the card login, then
    // the manager's staff card 80001001: the member card is told in the
    // login's pop-up, no message box waits anywhere, and the staff card
    // logs in.
    void memberCardOnTheReaderDoesNotBlockTheStaffCard()
    {
        session->loggedOut();
        cards::useCardDeviceBackend(drivers::DeviceBackend::Simulator);
        drivers::SimulatedCardField &field = cards::cardDrivers().simulator();
        members::StaffCardReading reading;
        services::installStaffCardReadingService(&reading);
        TForm_LoginBackGround *background = TForm_LoginBackGround::showInstance();
        {
            TfrmLogin_Card login(background);
            login.show();
            QCOMPARE(login.reader()->cardTool(), 3);
            auto &reader = static_cast<members::StaffCardReaderService &>(*login.reader());
            members::CardPoller &poller = *reader.session().poller();
            field.present({QStringLiteral("80000002"), 3600000002u});
            poller.poll();
            poller.poll(); // still lying there: told once
            QStringList notices;
            for (const TfrmPopMsg *n : login.findChildren<TfrmPopMsg *>())
                notices << n->text();
            QCOMPARE(notices, QStringList{services::StaffCardReader::memberCardMessage(QStringLiteral("80000002"))});
            keepScreen(QStringLiteral("card_login_member_card"));
            QVERIFY(!LoggedIn);
            field.present({QStringLiteral("80001001"), 3500001001u});
            poller.poll();
            QVERIFY(LoggedIn);
            QCOMPARE(CurrentStaffID, kManager);
            QVERIFY(!login.isVisible());
        }
        background->close();
        field.remove();
        services::installStaffCardReadingService(nullptr);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('|'))));
    }

    // Each demo order: its missing staff come from wxOrderServerID, the box
    // typed anew takes every line, and "确认寄存" makes the deposit.
    void onlineOrdersAreConfirmable()
    {
        QSqlQuery orders = db::exec(t->db(), QStringLiteral("SELECT onlinebillid FROM BL_TBL_WXConsignation ORDER BY onlinebillid"));
        QList<int> ids;
        while (orders.next())
            ids << orders.value(0).toInt();
        QCOMPARE(ids.size(), 2);
        const auto openOrder = [this](int id) {
            deposit::RegisterServices s;
            s.printVoucher = [](const QString &) {};
            auto w = std::make_unique<deposit::TFrm_Register_Register>(s);
            w->OnlineMode = 1;
            w->OnlineBillID = id;
            w->ConsignCabinetName->setText(QStringLiteral("A01"));
            w->ConsignCabinetName->SelectedValue =
                GetSQLString(QStringLiteral("SELECT CabinetID FROM BL_TBL_ConsignCabinet WHERE CabinetName = 'A01'"));
            w->show();
            w->activateWindow();
            (void)QTest::qWaitForWindowActive(w.get());
            return w;
        };
        // The box typed as the operator does, and the field left.
        const auto typeBox = [](deposit::TFrm_Register_Register &w, const QString &name) {
            w.ConsignCabinetName->setFocus();
            w.ConsignCabinetName->selectAll();
            QTest::keyClicks(w.ConsignCabinetName, name);
            QTest::keyClick(w.ConsignCabinetName, Qt::Key_Tab);
        };
        {
            // A box that does not exist is refused by its name, and the lines keep theirs.
            const auto w = openOrder(ids.first());
            typeBox(*w, QStringLiteral("B99"));
            QTRY_COMPARE(messages, QStringList{QStringLiteral("录入存柜不存在,请从新录入")});
            messages.clear();
            QVERIFY(!w->lines().isEmpty());
            for (const deposit::RegisterLine &line : w->lines())
                QCOMPARE(line.cabinetName, QStringLiteral("A01"));
        }
        for (const int id : ids) {
            const auto window = openOrder(id);
            deposit::TFrm_Register_Register &w = *window;
            for (TDictionaryExEdit *staff : {w.gaedit_Name1, w.gaedit_Name2}) {
                QCOMPARE(staff->SelectedValue, QStringLiteral("1002"));
                QCOMPARE(staff->text(), QStringLiteral("李收银"));
            }
            // The box typed anew takes every line.
            typeBox(w, QStringLiteral("B02"));
            QTRY_VERIFY(!w.lines().isEmpty() && w.lines().first().cabinetName == QLatin1String("B02"));
            const QString b02 = GetSQLString(QStringLiteral("SELECT CabinetID FROM BL_TBL_ConsignCabinet WHERE CabinetName = 'B02'"));
            for (const deposit::RegisterLine &line : w.lines()) {
                QCOMPARE(line.cabinetName, QStringLiteral("B02"));
                QCOMPARE(QString::number(line.cabinetId), b02);
            }
            if (id == ids.first())
                keepScreen(QStringLiteral("online_order_confirmed"));
            w.btn_save->click();
            QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('|'))));
            QCOMPARE(w.result(), int(mrOk));
            QCOMPARE(GetSQLInt(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Consignation_Detail d "
                                              "JOIN BL_TBL_Consignation h ON h.ConsignationID = d.ConsignationID "
                                              "WHERE h.onlinebillid = ? AND d.CabinetID = ?"),
                               {id, b02}),
                     1);
        }
    }

    // The card sale's WeChat payment: the dialog names the shop, a barcode
    // payment is being paid and then paid, a QR pre-order shows its code and
    // is paid after the guest scans it; both are in the payment list, and a
    // refund from there is accepted.
    void onlinePaymentsThroughTheDemoGateway()
    {
        QCOMPARE(WxpayConfig.ShopName, QStringLiteral("星光KTV"));
        rooms::HttpNetPayGateway client(QbpayConfig, std::chrono::milliseconds(5000));
        QString barcodeOrder;
        QVERIFY2(ShowNetPayDialog(client, t->db(), cardSalePayment(QStringLiteral("25.50")), kWxpay, 1,
                                 [&](TFrm_NetPayMan &form) {
                                     barcodeOrder = form.request().DealPayNO;
                                     [&] { QCOMPARE(form.Edt_BarSubject->text(), QStringLiteral("星光KTV")); }();
                                     form.Edt_BuyerID->setText(QStringLiteral("134567890123456789"));
                                     form.Btn_BarPay->click();
                                     (void)QTest::qWaitFor([&] { return form.state() == TFrm_NetPayMan::State::Polling; }, 10000);
                                     // Still being paid: the poll finds it unpaid.
                                     form.Tmr_AlipayqueryTimer();
                                     (void)QTest::qWaitFor([&] { return form.state() != TFrm_NetPayMan::State::Calling; }, 10000);
                                     if (form.result() != 0)
                                         return -1;
                                     gatewaySeconds += DemoGateway::kBarcodeSeconds;
                                     form.Tmr_AlipayqueryTimer();
                                     (void)QTest::qWaitFor([&] { return form.result() != 0; }, 10000);
                                     keepScreen(QStringLiteral("wechat_payment_paid"), &form);
                                     return form.result();
                                 }),
                 qPrintable(messages.join(QLatin1Char('|'))));

        QString qrOrder;
        QString qrText;
        QVERIFY2(ShowNetPayDialog(client, t->db(), cardSalePayment(QStringLiteral("18")), kAlipay, 1,
                                  [&](TFrm_NetPayMan &form) {
                                      qrOrder = form.request().DealPayNO;
                                      form.Btn_PreCreate->click();
                                      (void)QTest::qWaitFor([&] { return form.state() == TFrm_NetPayMan::State::Polling; }, 10000);
                                      qrText = form.request().qrcode;
                                      gatewaySeconds += DemoGateway::kQrSeconds;
                                      form.Tmr_AlipayqueryTimer();
                                      (void)QTest::qWaitFor([&] { return form.result() != 0; }, 10000);
                                      return form.result();
                                  }),
                 qPrintable(messages.join(QLatin1Char('|'))));
        QVERIFY(qrText.endsWith(qrOrder));
        const auto payStatus = [this](const QString &order) {
            return GetSQLInt(QStringLiteral("SELECT PayStatus FROM BL_TBL_AlipayInfo WHERE DealPayNO = ?"), {order});
        };
        QCOMPARE(payStatus(barcodeOrder), 1);
        QCOMPARE(payStatus(qrOrder), 1);

        // "已支付帐单" lists both; the WeChat one is refunded from there.
        TFrm_AlipayInfo list(client, t->db());
        list.show();
        QVERIFY(QTest::qWaitFor([&] { return !list.requerying(); }, 10000));
        // The list opens on the business day, which leaves out the hours
        // between one day's end and the next one's start; the operator
        // widens the period to the day around the payments.
        const QDateTime paidAround = db::serverNow(t->db());
        list.dtp_BeginDate->setDate(paidAround.date().addDays(-1));
        list.dtp_BeginTime->setTime(QTime(0, 0));
        list.dtp_EndDate->setDate(paidAround.date().addDays(1));
        list.dtp_EndTime->setTime(QTime(23, 59));
        list.btn_Search->click();
        QVERIFY(QTest::qWaitFor([&] { return !list.requerying(); }, 10000));
        int barcodeRow = -1;
        QStringList listed;
        for (int r = 0; r < list.dbg_AlipayInfo->rowCount(); ++r) {
            listed << list.dbg_AlipayInfo->fieldValue(r, QStringLiteral("DealPayNO")).toString();
            if (listed.last() == barcodeOrder)
                barcodeRow = r;
        }
        QVERIFY(listed.contains(barcodeOrder) && listed.contains(qrOrder));
        keepScreen(QStringLiteral("payment_list"));
        list.dbg_AlipayInfo->setCurrentRow(barcodeRow);
        list.runPayDialog = [](TFrm_NetPayMan &form) {
            form.Btn_Refund->click();
            (void)QTest::qWaitFor([&] { return form.state() != TFrm_NetPayMan::State::Calling; }, 10000);
            return form.result();
        };
        list.btn_Refund->click();
        QVERIFY2(messages.contains(QStringLiteral("退单成功")), qPrintable(messages.join(QLatin1Char('|'))));
        QCOMPARE(payStatus(barcodeOrder), 3);
    }

    // Each page of the settings saves as the demo left it.
    void settingsSaveAsTheyStand()
    {
        deposit::TfrmBaseSet settings(t->db());
        settings.show();
        settings.suiPageControl1->setCurrentIndex(2);
        QVERIFY(settings.rg_QBcycleNote->itemIndex() >= 0);
        settings.Btn_Save->click();
        QCOMPARE(messages, QStringList{QStringLiteral("参数保存成功！重启寄存系统，使参数生效！")});
    }

    // Nobody logged in: the card login opens the room-call board after an
    // idle minute.
    void roomCallBoardAfterAnIdleMinute()
    {
        QCOMPARE(CarordCall, 60);
        qint64 clockMs = 0;
        IdleMonitor::instance().setClock([&clockMs] { return clockMs; });
        struct Board : services::RoomCallBoardService {
            int shown = 0;
            void showRoomCallBoard() override { ++shown; }
        } board;
        services::installRoomCallBoardService(&board);
        session->loggedOut();
        {
            TfrmLogin_Card login;
            login.show();
            clockMs += 59000;
            login.showRoomCallTick();
            QCOMPARE(board.shown, 0);
            clockMs += 1000;
            login.showRoomCallTick();
            QCOMPARE(board.shown, 1);
            login.reject();
        }
        services::installRoomCallBoardService(nullptr);
        IdleMonitor::instance().setClock(nullptr);
    }
};

QTEST_MAIN(TstDemoPaths)
#include "tst_demo_paths.moc"
