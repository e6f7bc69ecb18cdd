// The login's result names come before the login globals they would shadow.
#include "core/login/LoginThrottle.h"
#include "core/login/StaffLogin.h"

#include "database/engine/DepositDbRun.h"
#include "database/engine/SchemaFixture.h"
#include "support/CardSaleFixture.h"
#include "support/SessionScope.h"

#include "core/MessageBox.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/Workstation.h"
#include "members/cardsale/CardSaleEntry.h"
#include "members/cardsale/TFormSendOutCard.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QtTest>

using namespace dc;
using namespace dc::members;

// A venue set up only as the first run says: `depositdb migrate`, then
// `depositdb add-staff` for the manager, or for a staff member of a group
// the back office made, asked to be a cashier. The staff member logs in and
// sells a card at the counter: the sale charges the grade's card fee and
// its minimum recharge.
class TstFreshVenueCardSale : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { setMessageHook({}); }

    void soldAtTheGradesPrice_data()
    {
        QTest::addColumn<QString>("staffNumber");
        QTest::addColumn<QByteArray>("answers");   // add-staff's standard input
        QTest::newRow("the manager") << QStringLiteral("1001") << QByteArray("1001\n王经理\n01\nSecret-1001\nSecret-1001\n");
        QTest::newRow("a cashier of another group")
            << QStringLiteral("1002") << QByteArray("1002\n李收银\n02\ny\nSecret-1002\nSecret-1002\n");
    }
    void soldAtTheGradesPrice()
    {
        QFETCH(QString, staffNumber);
        QFETCH(QByteArray, answers);
        test::TestDatabase t;
        DC_OPEN_EMPTY_DB(t);
        const test::ToolRun migrated = test::runDepositDb(t, {QStringLiteral("migrate")});
        QVERIFY2(migrated.exitCode == 0, qPrintable(migrated.err));
        // The back office's clerk group: the program, selling cards, recharging.
        for (int right : {12, 260102, 260111})
            db::exec(t.db(), QStringLiteral("INSERT INTO RAZ_TBL_GroupPopedomRef (GroupID, PopedomID) VALUES ('02', ?)"),
                     {right});
        const test::ToolRun added = test::runDepositDb(t, {QStringLiteral("add-staff")}, answers);
        QVERIFY2(added.exitCode == 0, qPrintable(added.err));

        // The back office's grade and a card registered but not sold yet.
        test::CardSaleFixture venue(t.db());
        const int gold = venue.grade(QStringLiteral("金卡"), QStringLiteral("20"), QStringLiteral("100"));
        const int member = venue.unsoldMember(QStringLiteral("8001"), gold, QStringLiteral("1"));

        loadSystemParameters();
        LoadPayTypeNames();
        test::SessionScope session;
        session.loggedOut().machine(QStringLiteral("10.0.0.1"));
        LoginThrottle workstation;
        TStaffLogin login(&workstation);
        login.reportsWorkstation = false;
        QCOMPARE(login.attempt(staffNumber, QStringLiteral("Secret-") + staffNumber), TStaffLogin::Result::LoggedIn);

        QStringList shown;
        setMessageHook([&](const QString &message, int kind) {
            shown << message;
            return kind == 2 && message != QStringLiteral("是否写卡？") ? int(mrYes) : int(mrNo);
        });
        QString charge;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TFormSendOutCard *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            charge = dialog->EdtChargeTotal->text();
            dialog->BtnOk->click();
            if (dialog->isVisible())
                dialog->done(QDialog::Rejected);
        });
        QVERIFY2(SellCardIfNotSold(QStringLiteral("8001")), qPrintable(shown.join(QLatin1Char('|'))));
        QCOMPARE(charge, QStringLiteral("120"));
        QCOMPARE(venue.count(QStringLiteral("SELECT AcceptMoneySign FROM RAZ_TBL_Customer WHERE MemberID = ?"), {member}), 1);
        QCOMPARE(venue.count(QStringLiteral("SELECT SUM(PaymentMoney) FROM BL_TBL_MemberCreditPayment")), 120);
        QCOMPARE(venue.count(QStringLiteral("SELECT MemberAccountCash FROM RAZ_TBL_Customer WHERE MemberID = ?"), {member}),
                 100);
    }
};

QTEST_MAIN(TstFreshVenueCardSale)
#include "tst_fresh_venue_card_sale.moc"
