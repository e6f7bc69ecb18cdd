#pragma once

// What the card sale dialog's tests share: the venue, answered messages,
// fake card and payment services, and the number pad and dialog helpers.

#include "support/CardSaleFixture.h"

#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "core/controls/NumberPad.h"
#include "core/services/CardService.h"
#include "core/services/PaymentService.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "database/engine/Sql.h"
#include "members/cardsale/TFormSendOutCard.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace dc::test::cardsale {

using namespace dc::members;

inline Fixed2 money(const char *text)
{
    return Fixed2::parse(QString::fromLatin1(text));
}

// Answers messages: yes/no questions by `answers` (by the start of their
// text, Yes otherwise), every message kept in `shown`; `whileAsked` runs
// while a question is up, as if another workstation acted meanwhile.
struct Messages {
    QStringList shown;
    QMap<QString, int> answers;
    std::function<void(const QString &)> whileAsked;
    Messages()
    {
        setMessageHook([this](const QString &text, int kind) {
            shown << text;
            if (kind != 2)
                return int(mrOk);
            if (whileAsked)
                whileAsked(text);
            for (auto it = answers.cbegin(); it != answers.cend(); ++it)
                if (text.startsWith(it.key()))
                    return it.value();
            return int(mrYes);
        });
    }
    ~Messages() { setMessageHook({}); }
    bool saw(const QString &part) const
    {
        for (const QString &s : shown)
            if (s.contains(part))
                return true;
        return false;
    }
};

// The identity dialog vouches for `vouch` (0: nobody); writing a card counts
// the write when `writes` is set.
struct FakeCards : services::CardService {
    int vouch = 0;
    bool writes = true;
    int writeCalls = 0;
    bool printerReachable = true;
    int printCalls = 0;
    bool ReadCard(int, QString &, bool, bool) override { return false; }
    bool WriteCardNumber(int, int, const QString &number) override
    {
        ++writeCalls;
        if (writes)
            db::exec(acnRAZCharge(),
                     QStringLiteral("UPDATE RAZ_TBL_Customer SET WriteCardTime = WriteCardTime + 1 WHERE CardNum = ?"),
                     {number});
        return writes;
    }
    int GetCardToolID(int) override { return 9; }
    bool ValidateCard(int, int, QString &) override { return true; }
    services::StaffIdentity ValidateStaffIdentity(services::IdentityMode, const QString &, const QString &) override
    {
        return {vouch, QStringLiteral("经理")};
    }
    void IdentifyStaff(QString &, QString &) override {}
    bool VisualCardPrinterReachable() override { return printerReachable; }
    bool GetVisualCardFields(int) override { return false; }
    void PrintVisualCard(int, const QString &, int, bool, bool, bool) override { ++printCalls; }
    bool VisualCardPrintsDepositList() override { return false; }
};

// Each online payment asked for (its amount kept in `asked`) confirms the
// next payment of `confirms`, and is handed over; none left: nothing paid.
struct FakePayments : services::PaymentService {
    QList<services::TempNetPay> confirms;
    QList<Fixed2> asked;
    services::TempNetPay handedOver;
    void ShowNetPayDialog(const services::NetPayRequest &request, int, int) override
    {
        asked << request.amount;
        if (!confirms.isEmpty())
            handedOver = confirms.takeFirst();
    }
    void DeleteTempAlipayInfo(const QString &, int, int) override { handedOver = {}; }
    services::TempNetPay GetTempAlipayPay(const QString &, int, int) override { return handedOver; }
    int buyCardResult = 1;
    QString buyCardReply;
    int BuyCardPresent(QString &reply) override
    {
        reply = buyCardReply;
        return buyCardResult;
    }
    QString GetNetpayQrCode(const QString &) override { return {}; }
    void RequeryUnknownOrders() override {}
};

// The venue's settings and pay types; cashier 1001 at 10.0.0.1 is logged in
// by the test's session.
inline void setUpWorkstation()
{
    ShopNo = QStringLiteral("01");
    OffNetWorkAlarm = -1;
    MemberPresentPlan = 0;
    CustomerSendCardPrint = QStringLiteral("1");
    VisualCardType = 0;
    const char *names[] = {"现金", "", "储值卡", "信用卡", "", "免单", "", "支票", "微信", "其他2", "其他3"};
    for (int i = 0; i < 11; ++i) {
        PayTypeNames[i].PayName = QString::fromUtf8(names[i]);
        PayTypeNames[i].Enabled = true;
        PayTypeNames[i].BindAlipay = 0;
    }
    PayTypeNames[8].BindAlipay = 2;
}

// A cashier 1001 with the rights to sell and to recharge, an unsold card
// 8001 of grade 金卡 (fee 50, minimum recharge 100) made in shop 01.
struct Venue : test::CardSaleFixture {
    int gold = 0;
    int member = 0;
    explicit Venue(const QSqlDatabase &db) : CardSaleFixture(db)
    {
        staff(QStringLiteral("1001"), QStringLiteral("张三"), 0, 0, 0, QStringLiteral("G1"));
        db::exec(d, QStringLiteral("UPDATE RAZ_TBL_STAFF SET chargePersonSign = 1 WHERE StaffID = '1001'"));
        for (int right : {260102, 260111})
            db::exec(d, QStringLiteral("INSERT INTO RAZ_TBL_GroupPopedomRef (GroupID, PopedomID) VALUES ('G1', ?)"), {right});
        gold = grade(QStringLiteral("金卡"), QStringLiteral("50"), QStringLiteral("100"));
        member = unsoldMember(QStringLiteral("8001"), gold);
        db::exec(d, QStringLiteral("INSERT INTO BL_TBL_CatenationShop (ShopNo, ShopName, MemberIsVisible) VALUES "
                                   "('01', '本店', 1), ('02', '东店', 1), ('03', '西店', 0)"));
    }
    int logRows() const { return count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_OperatorLog WHERE OperatType = 89")); }
    int sold() const
    {
        return count(QStringLiteral("SELECT AcceptMoneySign FROM RAZ_TBL_Customer WHERE MemberID = ?"), {member});
    }
};

// Types `digits` into the number pad once it is up and confirms them.
inline void typeOnNumberPad(const QString &digits)
{
    QTimer::singleShot(0, [digits] {
        auto *pad = qobject_cast<TForm_Number *>(QApplication::activeModalWidget());
        QVERIFY(pad);
        pad->Edit_Number->setText(digits);
        pad->Btn_OK->click();
    });
}

// Closes the number pad once it is up, typing nothing.
inline void closeNumberPad()
{
    QTimer::singleShot(0, [] {
        auto *pad = qobject_cast<TForm_Number *>(QApplication::activeModalWidget());
        QVERIFY(pad);
        pad->suiButton13->click();
    });
}

// Ticks other payment k, types `amount` and presses its "支付".
inline void payOnline(TFormSendOutCard &d, int k, const QString &amount)
{
    d.cb_other[k]->setChecked(true);
    d.edt_other[k]->setText(amount);
    d.btn_other[k]->click();
}

// Runs `step` on the dialog once it is shown (it is modal).
inline void whenShown(const std::function<void(TFormSendOutCard &)> &step)
{
    QTimer::singleShot(0, [step] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<TFormSendOutCard *>(w); dialog && dialog->isVisible()) {
                step(*dialog);
                if (dialog->isVisible())
                    dialog->done(QDialog::Rejected);
                return;
            }
    });
}

} // namespace dc::test::cardsale
