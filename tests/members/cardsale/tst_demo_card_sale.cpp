/*
 * Loads the demo data into a test database and sells each demo card with SellCardIfNotSold from
 * the demo machine's address. Each run checks that the sale reported success and that the customer
 * row's AcceptMoneySign became 1. A message hook records every message and answers the questions.
 * A zero-delay timer acts on the modal sale dialog: it sets the recharge, saves a picture, presses
 * OK and rejects the dialog if it stayed open.
 */
#include "support/SessionScope.h"
#include "support/TestDatabase.h"

#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/Workstation.h"
#include "database/demo/Demo.h"
#include "members/cardsale/CardSaleEntry.h"
#include "members/cardsale/TFormSendOutCard.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <optional>

using namespace dc;
using namespace dc::members;

// The demo as a new user meets it: its manager sells both unsold demo
// cards at the demo workstation through the sale's payment dialog.
class TstDemoCardSale : public QObject {
    Q_OBJECT
    std::optional<test::SessionScope> session;

private Q_SLOTS:
    void init()
    {
        session.emplace();
        session->staff(QStringLiteral("1001"), QStringLiteral("王经理")).machine(db::demo::kDemoMachineIP);
    }
    void cleanup() { session.reset(); }

    void demoCardsSell_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("recharge");
        QTest::newRow("银卡") << QStringLiteral("80000101") << QStringLiteral("0");
        QTest::newRow("金卡") << QStringLiteral("80000102") << QStringLiteral("200");
    }
    void demoCardsSell()
    {
        QFETCH(QString, card);
        QFETCH(QString, recharge);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        QString text;
        QTextStream out(&text);
        db::demo::loadDemo(t.db(), out);
        loadSystemParameters();
        LoadPayTypeNames();
        QStringList shown;
        setMessageHook([&](const QString &message, int kind) {
            shown << message;
            // Only kind 2 messages get mrYes. The write-card question and every other kind get
            // mrNo, so no card is written.
            return kind == 2 && message != QStringLiteral("是否写卡？") ? int(mrYes) : int(mrNo);
        });
        bool dialogSeen = false;
        // A zero-delay timer runs once the modal dialog's event loop is turning, which is when
        // activeModalWidget can find the dialog.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TFormSendOutCard *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialogSeen = true;
            dialog->resize(1024, 700);
            dialog->edt_RechargeMoney->setText(recharge);
            // The picture is saved under a name that includes the card number, relative to the
            // working directory.
            QVERIFY(dialog->grab().save(QStringLiteral("demo_card_sale_%1.png").arg(card)));
            dialog->BtnOk->click();
            // Rejecting a dialog that OK left open lets SellCardIfNotSold return, so a refused
            // sale fails the checks below instead of waiting.
            if (dialog->isVisible())
                dialog->done(QDialog::Rejected);
        });
        QVERIFY2(SellCardIfNotSold(card), qPrintable(shown.join(QLatin1Char('|'))));
        QVERIFY(dialogSeen);
        QVERIFY2(shown.contains(QStringLiteral("售卡成功！")), qPrintable(shown.join(QLatin1Char('|'))));
        QCOMPARE(GetSQLInt(QStringLiteral("SELECT AcceptMoneySign FROM RAZ_TBL_Customer WHERE CardNum = ?"), {card}), 1);
    }
};

QTEST_MAIN(TstDemoCardSale)
#include "tst_demo_card_sale.moc"
