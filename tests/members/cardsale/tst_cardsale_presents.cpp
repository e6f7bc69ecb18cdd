/*
 * Drives the card sale dialog TFormSendOutCard against a test database to check how it lists and
 * edits a grade rule's presents, how the MemberPresentPlan parameter decides whether the buy-card
 * scheme panel appears, and how refreshing activities from the payment service stores them or
 * reports why not. Each test builds its own TestDatabase and Venue. init() opens a fresh session
 * scope and workstation, and cleanup() removes the installed card and payment services and
 * restores the sale dialog opener before the session ends. Messages records what was shown and
 * answers questions picked out by their text.
 */
#include "CardSaleDialogFixture.h"
#include "support/SessionScope.h"
#include "support/TestDatabase.h"

#include "core/controls/WindowFit.h"
#include "members/cardsale/CardSaleEntry.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTableWidget>
#include <QtTest>

#include <optional>

using namespace dc;
using namespace dc::members;
using namespace dc::test::cardsale;

namespace {

// With $DC_SCREENSHOT_DIR set, the dialog in the program's skin centred on
// a 1024x768 screen under a 30 px title bar, saved there as `name`.png.
void keepOn1024x768(QWidget &dialog, const QString &name)
{
    // Without the variable the function returns before touching the style sheet, so ordinary runs
    // save nothing.
    const QString dir = qEnvironmentVariable("DC_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    // The skin comes from the source tree named by DC_TEST_SOURCE_DIR, and the QVERIFY below fails
    // the test if it cannot be opened.
    QFile skin(qEnvironmentVariable("DC_TEST_SOURCE_DIR") + QStringLiteral("/resources/skin.qss"));
    QVERIFY(skin.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(skin.readAll()));
    // The guard clears the application style sheet on every way out, a failed QVERIFY included, so
    // later tests run unskinned.
    const auto unskinned = qScopeGuard([] { qApp->setStyleSheet({}); });
    // Processing events lets the new style sheet reach the dialog before it is grabbed.
    QCoreApplication::processEvents();
    constexpr int kTitleBar = 30;
    QImage screen(QSize(1024, 768), QImage::Format_RGB32);
    screen.fill(QColor(0x3b, 0x4b, 0x5e));
    QPainter p(&screen);
    const QImage picture = dialog.grab().toImage();
    // The title bar is centred together with the picture. For a 400x300 grab, x is (1024-400)/2 =
    // 312 and y is (768-300+30)/2 = 249, so the bar starts at 219 and bar plus picture, 330 high,
    // sit centred.
    const QPoint at((screen.width() - picture.width()) / 2, (screen.height() - picture.height() + kTitleBar) / 2);
    const QRect title(at.x(), at.y() - kTitleBar, picture.width(), kTitleBar);
    p.fillRect(title, QColor(0x2c, 0x4a, 0x6e));
    p.setPen(Qt::white);
    p.drawText(title.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, dialog.windowTitle());
    p.drawImage(at, picture);
    p.end();
    QVERIFY(screen.save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
}

} // namespace

// The card sale's presents, their quantities, and the online buy-card
// schemes in their place.
class TstCardSalePresents : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // emplace gives each test a new session, and the staff number and machine set here are the
        // ones the dialog sees.
        m_session.emplace();
        m_session->staff(QStringLiteral("1001"), QStringLiteral("张三")).machine(QStringLiteral("10.0.0.1"));
        setUpWorkstation();
    }
    void cleanup()
    {
        services::installCardService(nullptr);
        services::installPaymentService(nullptr);
        // Puts back an opener that calls openSaleDialog, so a replacement made during one test
        // does not carry into the next.
        saleDialogOpener() = [](const SaleOpening &o) { return openSaleDialog(o); };
        m_session.reset();
    }

    // Rule 100-199 of 金卡 gives two VSOP and one song ticket. The cashier
    // may change goods quantities (2845) but not tickets (2844).
    void presentQuantityEdits()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        Venue v(t.db());
        // Group G1 gets right 2845 only, so goods quantities can be edited but ticket quantities,
        // which need 2844, cannot.
        db::exec(t.db(), QStringLiteral("INSERT INTO RAZ_TBL_GroupPopedomRef (GroupID, PopedomID) VALUES ('G1', 2845)"));
        const int rule = v.rule(v.gold, QStringLiteral("100"), QStringLiteral("199"));
        const int vsop = v.goods(QStringLiteral("M1"), QStringLiteral("轩尼诗VSOP"));
        db::exec(t.db(), QStringLiteral("INSERT INTO BL_TBL_GradePresentWine (MemberFullCostRuleID, WineMaterialID, PresentNumber) "
                                        "VALUES (?, ?, 2)"),
                 {rule, vsop});
        const int ticket = v.ticket(QStringLiteral("欢唱劵两小时"));
        db::exec(t.db(), QStringLiteral("INSERT INTO BL_TBL_GradePresentTicket (MemberFullCostRuleID, CarolTicketID, PresentNumber) "
                                        "VALUES (?, ?, 1)"),
                 {rule, ticket});
        Messages m;
        // A recharge of 100 falls inside the rule's 100-199 band, so the rule's presents are
        // listed as soon as the dialog is shown.
        TFormSendOutCard d({v.member, QStringLiteral("8001"), v.gold, money("50"), money("100"), 0});
        d.show();
        QCOMPARE(d.dbg_PresentWine->rowCount(), 1);
        // Quantities are joined with a comma after each one, so a single row of 2 reads "2,".
        QCOMPARE(d.presentLists().fullGoodsNumbers, QStringLiteral("2,"));
        QCoreApplication::processEvents();
        keepOn1024x768(d, QStringLiteral("card_sale_presents"));

        // Column 1 is the quantity. The edit button takes the value typed on the number pad just
        // before it is clicked.
        d.dbg_PresentWine->setCurrentCell(0, 1);
        typeOnNumberPad(QStringLiteral("5"));
        d.DBGridEh1Columns1EditButtonClick();
        QCOMPARE(d.presentLists().fullGoodsNumbers, QStringLiteral("5,"));

        // Declining the question about 0 keeps the quantity.
        m.answers.insert(QStringLiteral("数量设为0"), mrNo);
        typeOnNumberPad(QStringLiteral("0"));
        d.DBGridEh1Columns1EditButtonClick();
        QCOMPARE(d.presentLists().fullGoodsNumbers, QStringLiteral("5,"));
        m.answers.insert(QStringLiteral("数量设为0"), mrYes);
        typeOnNumberPad(QStringLiteral("0"));
        d.DBGridEh1Columns1EditButtonClick();
        // Confirming 0 hides the row and drops its id from the lists instead of keeping a zero
        // quantity.
        QVERIFY(d.dbg_PresentWine->isRowHidden(0));
        QVERIFY(d.presentLists().fullGoodsIds.isEmpty());

        // F1 rewrites "100" as "100.00": the same amount, so the quantity set
        // to 0 stays 0 when the sale asks to be confirmed.
        m.answers.insert(QStringLiteral("确定要售卡吗"), mrNo);
        QTest::keyClick(&d, Qt::Key_F1);
        QCOMPARE(d.edt_RechargeMoney->text(), QStringLiteral("100.00"));
        // The confirmation is answered No, so the sale stops there and the hidden row is checked
        // in the dialog still open.
        QVERIFY(m.saw(QStringLiteral("确定要售卡吗？(Y/N)")));
        QVERIFY(d.dbg_PresentWine->isRowHidden(0));
        QVERIFY(d.presentLists().fullGoodsIds.isEmpty());

        d.dbg_PresentTicket->setCurrentCell(0, 1);
        d.dbg_PresentTicketListColumns1EditButtonClick();
        QVERIFY(m.saw(QStringLiteral("您没有修改欢唱劵赠送数量的权限,请确认！")));
        // Without right 2844 the refusal leaves the ticket quantity at the stored 1.
        QCOMPARE(d.presentLists().ticketNumbers, QStringLiteral("1,"));

        // A new recharge amount brings the rule's rows back as stored.
        d.edt_RechargeMoney->setText(QStringLiteral("150"));
        // 150 is still inside 100-199, yet changing the amount reloads the rule's presents and
        // undoes both edits.
        QVERIFY(!d.dbg_PresentWine->isRowHidden(0));
        QCOMPARE(d.presentLists().fullGoodsNumbers, QStringLiteral("2,"));
    }

    // The pad takes whole numbers; closing it keeps a quantity the back
    // office stored with hundredths, and a whole number typed replaces it.
    void presentQuantityWithHundredths()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        Venue v(t.db());
        db::exec(t.db(), QStringLiteral("INSERT INTO RAZ_TBL_GroupPopedomRef (GroupID, PopedomID) VALUES ('G1', 2845)"));
        const int rule = v.rule(v.gold, QStringLiteral("100"), QStringLiteral("199"));
        db::exec(t.db(), QStringLiteral("INSERT INTO BL_TBL_GradePresentWine (MemberFullCostRuleID, WineMaterialID, PresentNumber) "
                                        "VALUES (?, ?, 1.5)"),
                 {rule, v.goods(QStringLiteral("M1"), QStringLiteral("轩尼诗VSOP"))});
        Messages m;
        TFormSendOutCard d({v.member, QStringLiteral("8001"), v.gold, money("50"), money("100"), 0});
        d.show();
        // The stored 1.5 is listed unrounded.
        QCOMPARE(d.presentLists().fullGoodsNumbers, QStringLiteral("1.5,"));
        d.dbg_PresentWine->setCurrentCell(0, 1);
        // The pad is closed without a number, so the click that follows leaves the quantity as it
        // was.
        closeNumberPad();
        d.DBGridEh1Columns1EditButtonClick();
        QCOMPARE(d.presentLists().fullGoodsNumbers, QStringLiteral("1.5,"));
        typeOnNumberPad(QStringLiteral("1"));
        d.DBGridEh1Columns1EditButtonClick();
        QCOMPARE(d.presentLists().fullGoodsNumbers, QStringLiteral("1,"));
        // Neither edit raises any message.
        QVERIFY(m.shown.isEmpty());
    }

    // The online buy-card schemes as the database gives them. A venue just
    // migrated has them off: the grade's card fee and minimum recharge are
    // charged. Switched on (or the row missing, which reads -1) with no
    // activity for the grade, the card costs nothing and needs no recharge.
    void schemesAsTheDatabaseGivesThem_data()
    {
        QTest::addColumn<QString>("plan");       // the parameter's value; empty: as migrated, "none": no row
        QTest::addColumn<bool>("schemeShown");
        QTest::addColumn<QString>("charged");    // card fee + recharge, paid in cash
        QTest::newRow("freshly migrated") << "" << false << "150";
        QTest::newRow("schemes on, none for the grade") << "1" << true << "0";
        QTest::newRow("no row") << "none" << true << "0";
    }
    void schemesAsTheDatabaseGivesThem()
    {
        QFETCH(QString, plan);
        QFETCH(bool, schemeShown);
        QFETCH(QString, charged);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        Venue v(t.db());
        if (plan == QLatin1String("none"))
            db::exec(t.db(), QStringLiteral("DELETE FROM BL_TBL_SystemParameter WHERE ParameterName = 'MemberPresentPlan'"));
        else if (!plan.isEmpty())
            v.setParameter(QStringLiteral("MemberPresentPlan"), plan);
        // The value read from the database is saved across setUpWorkstation and written back, so
        // the sale runs with the parameter as the database gave it.
        loadSystemParameters();
        const int read = MemberPresentPlan;
        setUpWorkstation();
        MemberPresentPlan = read;
        FakeCards cards;
        services::installCardService(&cards);
        Messages m;
        bool shown = false;
        QSize size;
        // While the dialog is open the callback records whether the scheme panel shows and the
        // dialog's size, then presses OK to finish the sale.
        whenShown([&](TFormSendOutCard &d) {
            shown = d.pnl_BuyCard->isVisible();
            size = d.size();
            d.BtnOk->click();
        });
        // If the sale fails, every message shown is joined with '|' into the failure text.
        QVERIFY2(SellCardIfNotSold(QStringLiteral("8001")), qPrintable(m.shown.join(QLatin1Char('|'))));
        QCOMPARE(shown, schemeShown);
        // 685 pixels wide, the presents or the schemes beside the sale.
        QCOMPARE(size.width(), 685);
        QVERIFY(size.height() <= SmallestClientSize().height());
        QVERIFY(m.saw(QStringLiteral("售卡成功！")));
        QCOMPARE(v.sold(), 1);
        // COALESCE makes the sum 0 rather than NULL when nothing was paid, which the "0" rows
        // expect.
        QCOMPARE(v.count(QStringLiteral("SELECT COALESCE(SUM(PaymentMoney), 0) FROM BL_TBL_MemberCreditPayment")),
                 charged.toInt());
    }

    void refreshActivities_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("stored");
        // %1 takes the grade id and %2 takes further activities appended to the data array.
        const QString good = QStringLiteral(
            "{\"ret\":0,\"data\":[{\"activity_id\":\"A1\",\"activity_name\":\"充300送50\",\"award_remark\":\"送50元\","
            "\"buycardmoney\":20.5,\"cashmoney\":300,\"grade_id\":%1,\"presentmoney\":50,\"ruletype\":1,\"status\":0}%2]}");
        QTest::newRow("stored") << 0 << good.arg(QStringLiteral("GRADE"), QString()) << QStringLiteral("刷新成功") << 1;
        // The second activity names grade 999, which does not exist. Only it is reported, and A1
        // is still stored.
        QTest::newRow("an unknown grade goes on with the rest")
            << 0
            << good.arg(QStringLiteral("GRADE"),
                        QStringLiteral(",{\"activity_id\":\"A2\",\"activity_name\":\"x\",\"grade_id\":999}"))
            << QStringLiteral("方案[A2]的会员等级[999]不存在;") << 1;
        // A result of 1 means the service call failed. Its reply text is shown unchanged and
        // nothing is stored.
        QTest::newRow("service refuses") << 1 << QStringLiteral("网络连接失败") << QStringLiteral("网络连接失败") << 0;
        // A nonzero ret shows msg followed by the code as errcode.
        QTest::newRow("ret") << 0 << QStringLiteral("{\"ret\":5,\"msg\":\"签名错误\"}") << QStringLiteral("签名错误(errcode=5)") << 0;
        // A data value that is an object rather than an array shows nothing and stores nothing.
        QTest::newRow("no array") << 0 << QStringLiteral("{\"ret\":0,\"data\":{}}") << QString() << 0;
        QTest::newRow("not json") << 0 << QStringLiteral("<html>") << QStringLiteral("解析json协议异常:<html>") << 0;
    }

    void refreshActivities()
    {
        QFETCH(int, result);
        QFETCH(QString, reply);
        QFETCH(QString, message);
        QFETCH(int, stored);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        Venue v(t.db());
        FakePayments pay;
        pay.buyCardResult = result;
        // GRADE becomes the gold grade's id, so the activity matches a real grade. Replies without
        // the placeholder are left as they are.
        pay.buyCardReply = QString(reply).replace(QStringLiteral("GRADE"), QString::number(v.gold));
        services::installPaymentService(&pay);
        Messages m;
        TFormSendOutCard d({v.member, QStringLiteral("8001"), v.gold, money("50"), money("100"), 0});
        d.btn_MemberPresentPlanClick();
        // Exactly the expected message was shown, or none when message is empty.
        QCOMPARE(m.shown, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(v.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_MemberBuyCard")), stored);
        if (stored == 0)
            return;
        // A second refresh replaces the activity instead of adding one.
        pay.buyCardReply.replace(QStringLiteral("300"), QStringLiteral("500"));
        d.btn_MemberPresentPlanClick();
        QCOMPARE(v.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_MemberBuyCard")), 1);
        // count returns the single CashMoney value of the matching row, so 500 shows the row was
        // updated in place.
        QCOMPARE(v.count(QStringLiteral("SELECT CashMoney FROM BL_TBL_MemberBuyCard WHERE ActivityID = 'A1' "
                                        "AND BuyCardMoney = 20.5 AND RuleType = 1")),
                 500);
    }

private:
    std::optional<test::SessionScope> m_session;
};

QTEST_MAIN(TstCardSalePresents)
#include "tst_cardsale_presents.moc"
