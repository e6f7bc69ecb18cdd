/*
 * Tests card validation at two levels. One is the database procedure BL_HV_ValidateCard, with its
 * codes and messages. The other is ValidateCard, which adds app QR decoding, an outside member
 * interface, follow-ups for incomplete members, and UID bindings. init clears the fakes for the
 * decoder and the member interface. seed fills the tables with one card for each answer the
 * database gives.
 */
#include "members/CardFixtures.h"
#include "core/MessageBox.h"
#include "core/settings/WorkstationGlobals.h"
#include "database/members/cards/Cards.h"
#include "members/cards/AppMemberServices.h"
#include "members/cards/CardValidation.h"
#include "support/SessionScope.h"
#include "support/TestDatabase.h"

#include <QtTest>

using namespace dc;
using namespace dc::cards;

namespace {

// Answers from answers. Any other code gets code 1, and ValidateCard then validates the text as a
// plain card number. seen records every code passed.
class FakeQrDecoder : public AppQrDecoder {
public:
    QrDecodeResult decode(const QString &code) override
    {
        seen << code;
        return answers.value(code, QrDecodeResult{1, QStringLiteral("不是会员二维码"), {}});
    }
    QMap<QString, QrDecodeResult> answers;
    QStringList seen;
};

class FakeMemberInterface : public MemberInterface {
public:
    // Refuses only card 800123, so a test can tell whether the interface was consulted.
    bool mayUseMemberCard(const QString &cardNumber) override { return cardNumber != QLatin1String("800123"); }
};

} // namespace

class TstCardValidation : public QObject {
    Q_OBJECT
private:
    QStringList m_messages;

    // Cards of every answer the database gives.
    static void seed(const QSqlDatabase &db)
    {
        test::seedCardBasics(db);
        // After the card come the status and sold flag, then the grade and app id. Member 6 is
        // linked to QB2 and member 7 has grade -1.
        test::addMember(1, QStringLiteral("800123"), 0, 1);                       // good
        test::addMember(2, QStringLiteral("800200"), 0, 0);                       // not sold yet
        test::addMember(3, QStringLiteral("800300"), 1, 1);                       // stopped
        test::addMember(4, QStringLiteral("800400"), 3, 1);                       // reported lost
        test::addMember(5, QStringLiteral("800500"), 2, 1);                       // deleted
        test::addMember(6, QStringLiteral("800600"), 0, 1, 1, QStringLiteral("QB2"));
        test::addMember(7, QStringLiteral("800700"), 0, 1, -1);                   // no grade yet
        // QB1 has no member here, while QB2 belongs to member 6.
        ExecSQLText(QStringLiteral("INSERT INTO BL_TBL_WXMember (QBID, membername) VALUES ('QB1', 'A'), ('QB2', 'B')"));
        ExecSQLText(QStringLiteral("INSERT INTO BL_TBL_IntegralCard (IntegralCardNum, AcceptMoneySign) VALUES ('J1', 1), ('J2', 0)"));
        // S1's counter 104 shows below that card data carries only the last two digits of the
        // count.
        ExecSQLText(QStringLiteral("INSERT INTO BL_TBL_SelfHelpCard (Code, Status, WriteCardTime) VALUES ('S1', 0, 104), ('S2', 1, 0)"));
        ExecSQLText(QStringLiteral("INSERT INTO RAZ_TBL_STAFF (StaffID, StaffCode, StaffName, StaffCard) "
                                   "VALUES ('1', 'A1', 'A', 'ST1'), ('2', 'A2', 'B', 'ST2'), ('3', 'A3', 'C', 'ST3')"));
        // Staff 3 has no BL_TBL_Staff_Add row and is still refused as stopped.
        ExecSQLText(QStringLiteral("INSERT INTO BL_TBL_Staff_Add (StaffID, StaffStatus) VALUES ('1', 0), ('2', 1)"));
    }

private Q_SLOTS:
    void init()
    {
        m_session.emplace();
        m_session->machine(QStringLiteral("10.0.0.5"));
        test::recordMessages(m_messages);
        // Both services are cleared, so one test's fakes never reach the next.
        setAppQrDecoder(nullptr);
        setMemberInterface(nullptr);
    }
    void cleanup() { m_session.reset(); }

    void databaseAnswers()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        seed(t.db());
        struct Case { int input; int sort; QString number; int code; QString card; QString message; };
        // Codes 0 and -99 both accept the card and put it in the CardNumber output. Code 3 means
        // unknown or deleted, 4 stopped or lost, 6 unsold, 2 an invalid sort, 1 empty, and 5 stale
        // card data.
        const Case cases[] = {
            {0, 1, QStringLiteral(" 800123 "), 0, QStringLiteral("800123"), {}},
            {0, 1, QStringLiteral("800200"), 0, QStringLiteral("800200"), {}},       // its sale follows
            {0, 1, QStringLiteral("999999"), 3, {}, QStringLiteral("卡号[999999]不存在!")},
            {0, 1, QStringLiteral("800500"), 3, {}, QStringLiteral("卡号[800500]不存在!")},
            {0, 1, QStringLiteral("800300"), 4, {}, QStringLiteral("卡号[800300]已停用!")},
            {0, 1, QStringLiteral("800400"), 4, {}, QStringLiteral("卡号[800400]已挂失!")},
            {0, 2, QStringLiteral("J1"), -99, QStringLiteral("J1"), {}},
            {0, 2, QStringLiteral("J2"), 6, {}, QStringLiteral("卡号[J2]尚未售出!")},
            {0, 5, QStringLiteral("S2"), 4, {}, QStringLiteral("卡号[S2]已停用!")},
            {0, 3, QStringLiteral("ST1"), -99, QStringLiteral("ST1"), {}},
            {0, 3, QStringLiteral("ST2"), 4, {}, QStringLiteral("卡号[ST2]已停用!")},
            {0, 3, QStringLiteral("ST3"), 4, {}, QStringLiteral("卡号[ST3]已停用!")},  // no flags row
            {1, 1, QStringLiteral("QB1"), db::kCardIsAppAccount, QStringLiteral("QB1"), QStringLiteral("该用户尚未成为本店会员!")},
            {1, 999, QStringLiteral("QB2"), 0, QStringLiteral("800600"), {}},          // an app account with a member here
            {1, 2, QStringLiteral("QB1"), 3, {}, QStringLiteral("卡号[QB1]不存在!")},
            {0, 6, QStringLiteral("V1"), 3, {}, QStringLiteral("卡号[V1]不存在!")},
            {0, 9, QStringLiteral("1"), 2, {}, QStringLiteral("无效的卡类型!")},
            {0, 1, QStringLiteral(""), 1, {}, QStringLiteral("卡号不能为空!")},
            // Card data: number, unit 03, sort, write count.
            {0, 1, QStringLiteral("80012303104"), 0, QStringLiteral("800123"), {}},
            {0, 1, QStringLiteral("80012303103"), 5, {}, QStringLiteral("此卡不是卡号[800123]最近写入的卡，不能使用!")},
            {0, 1, QStringLiteral("80012304104"), 3, {}, QStringLiteral("卡号[80012304104]不存在!")},  // another venue
            {0, 1, QStringLiteral("80012303204"), 3, {}, QStringLiteral("卡号[80012303204]不存在!")},  // another sort
            {1, 1, QStringLiteral("80012303104"), 3, {}, QStringLiteral("卡号[80012303104]不存在!")},  // typed: plain numbers only
            {0, 5, QStringLiteral("S103504"), -99, QStringLiteral("S1"), {}},         // count 104 keeps "04"
        };
        // For 80012303104 the procedure takes 800123, unit 03, sort 1 and count 04. Member 1's
        // counter is 4, so it passes, while count 03 is an older write and gives code 5.
        for (const Case &c : cases) {
            const db::ProcResult r = db::BL_HV_ValidateCard(t.db(), {c.input, c.sort, c.number, 0});
            QVERIFY2(r.ErrorCode == c.code, qPrintable(c.number + QStringLiteral(": ") + QString::number(r.ErrorCode)
                                                      + QStringLiteral(" ") + r.ErrorMessage));
            QCOMPARE(r.ErrorMessage, c.message);
            if (!c.card.isEmpty())
                QCOMPARE(r.outputs.value(QStringLiteral("CardNumber")).toString(), c.card);
        }
        // Without the suffix setting, card data is never decoded.
        test::setParameter(QStringLiteral("EnableWriteCardEncrypt"), QStringLiteral("1"));
        QCOMPARE(db::BL_HV_ValidateCard(t.db(), {0, 1, QStringLiteral("80012303104"), 0}).ErrorCode, 3);
    }

    void appCodesAndMemberInterface()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        seed(t.db());
        auto decoder = std::make_shared<FakeQrDecoder>();
        // qbora codes decode to an app account, and QB2 is then validated as the account of member
        // 6.
        decoder->answers.insert(QStringLiteral("qbora|A1"), {0, {}, QStringLiteral("QB2")});
        decoder->answers.insert(QStringLiteral("qbora|BAD"), {-3, QStringLiteral("二维码已过期"), {}});
        decoder->answers.insert(QStringLiteral("123456789012345678"), {0, {}, QStringLiteral("800123")});
        decoder->answers.insert(QStringLiteral("111111111111111111"), {-1, QStringLiteral("解码失败"), {}});
        setAppQrDecoder(decoder);

        struct Case { int sort; QString in; bool ok; QString out; QString message; };
        // With sort 1 a decoded account is validated as sort 999, giving member 6's card 800600.
        // Decoder errors show their message with the code in parentheses.
        const Case cases[] = {
            {1, QStringLiteral("qbora|A1"), true, QStringLiteral("800600"), {}},         // decoded, read as an app member (999)
            {2, QStringLiteral("qbora|A1"), false, {}, QStringLiteral("卡号[QB2]不存在!")}, // other sorts keep their sort
            {1, QStringLiteral("qbora|BAD"), false, {}, QStringLiteral("二维码已过期(-3)")},
            {1, QStringLiteral("123456789012345678"), true, QStringLiteral("800123"), {}},
            {1, QStringLiteral("111111111111111111"), false, {}, QStringLiteral("解码失败(-1)")},
            {1, QStringLiteral("222222222222222222"), false, {}, QStringLiteral("卡号[222222222222222222]不存在!")}, // not an app code
            {1, QStringLiteral("x|800123"), false, {}, QStringLiteral("卡号[x|800123]不存在!")},      // unchanged, "|" included
        };
        for (const Case &c : cases) {
            m_messages.clear();
            QString number = c.in;
            QCOMPARE(ValidateCard(0, c.sort, number), c.ok);
            if (c.ok)
                QCOMPARE(number, c.out);
            QCOMPARE(m_messages.value(0), c.message);
        }
        // Text holding "|" that does not begin with qbora never reaches the decoder.
        QVERIFY(!decoder->seen.contains(QStringLiteral("x|800123")));

        // Without an app member service "qbora" codes cannot be read.
        setAppQrDecoder(nullptr);
        m_messages.clear();
        QString code = QStringLiteral("qbora|A1");
        QVERIFY(!ValidateCard(0, 1, code));
        QCOMPARE(m_messages, QStringList{QStringLiteral("未配置会员二维码解码服务(10)")});

        // The outside member system is asked only when switched on.
        setMemberInterface(std::make_shared<FakeMemberInterface>());
        QString card = QStringLiteral("800123");
        QVERIFY(ValidateCard(0, 1, card));
        test::setParameter(QStringLiteral("IsMemberInterface"), QStringLiteral("1"));
        m_messages.clear();
        // With IsMemberInterface 1, the fake refuses 800123, and that refusal shows no message.
        QVERIFY(!ValidateCard(0, 1, card));
        QVERIFY(m_messages.isEmpty());
        QString other = QStringLiteral("J1");
        QVERIFY(ValidateCard(0, 2, other));
    }

    void memberFollowUps()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        seed(t.db());
        // Saved and restored at the end, because the lambdas below replace these shared
        // follow-ups.
        CardValidationFollowUps saved = cardValidationFollowUps();

        // A member without a grade: cancelling refuses the card the database took.
        QString card = QStringLiteral("800700");
        // The default follow-up picks no grade, so the card the database accepted is refused.
        QVERIFY(!ValidateCard(0, 1, card));
        QString seenName;
        db::exec(t.db(), QStringLiteral("INSERT INTO BL_TBL_MemberGrade (GradeID, GradeName) VALUES (5, '金卡')"));
        cardValidationFollowUps().chooseGrade = [&seenName](const MemberToComplete &m) {
            seenName = m.customerName;
            // Choosing grade 5 writes it to the member row and marks the row changed with
            // DataDealState 2.
            return std::optional<int>(5);
        };
        QVERIFY(ValidateCard(0, 1, card));
        QCOMPARE(seenName, QStringLiteral("会员7"));
        QCOMPARE(GetSQLInt(QStringLiteral("SELECT GradeID FROM RAZ_TBL_Customer WHERE MemberID = 7")), 5);
        QCOMPARE(GetSQLInt(QStringLiteral("SELECT DataDealState FROM RAZ_TBL_Customer WHERE MemberID = 7")), 2);

        // An app account: the member form creates the member, its unsold card is sold.
        QString account = QStringLiteral("QB1");
        // QB1 has no member, and with the default createMemberFromApp the account is refused.
        QVERIFY(!ValidateCard(1, 1, account));
        cardValidationFollowUps().createMemberFromApp = [](const QString &qbid) {
            // The new member 8 is unsold, so ValidateCard calls sellNewMemberCard with its id.
            test::addMember(8, QStringLiteral("800800"), 0, 0, 1, qbid);
            return std::optional<QString>(QStringLiteral("800800"));
        };
        int soldMember = 0;
        cardValidationFollowUps().sellNewMemberCard = [&soldMember](const QString &, int memberId) {
            soldMember = memberId;
            return true;
        };
        // On success the account text is replaced by the new member's card number.
        QVERIFY(ValidateCard(1, 1, account));
        QCOMPARE(account, QStringLiteral("800800"));
        QCOMPARE(soldMember, 8);
        cardValidationFollowUps() = saved;
    }

    void uidFormsMapToOneStoredForm()
    {
        struct Case { QString in; QString canonical; };
        // Values are trimmed and lose leading zeros. A negative value in the signed 32-bit range
        // gets 4294967296 added, so -2147483648 becomes 2147483648. Values outside that range, and
        // text that is not a number, stay as given.
        const Case cases[] = {
            {QStringLiteral("3000000000"), QStringLiteral("3000000000")},   // unsigned reader
            {QStringLiteral("-1294967296"), QStringLiteral("3000000000")},  // signed reader, same card
            {QStringLiteral("0218893066"), QStringLiteral("218893066")},    // zero-padded reader
            {QStringLiteral(" 12345 "), QStringLiteral("12345")},
            {QStringLiteral("-2147483648"), QStringLiteral("2147483648")},
            {QStringLiteral("-2147483649"), QStringLiteral("-2147483649")}, // no 32-bit serial: kept
            {QStringLiteral("4294967296"), QStringLiteral("4294967296")},
            {QStringLiteral("123456789012345678"), QStringLiteral("123456789012345678")},
            {QStringLiteral("AB12"), QStringLiteral("AB12")},
            {QString(), QString()},
        };
        for (const Case &c : cases)
            QCOMPARE(db::canonicalCardUID(c.in), c.canonical);
    }

    void uidBindings()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        QString uid = QStringLiteral("-1294967296");
        // Operation 1 binds. The signed form is stored canonically, so operation 0 reads back
        // 3000000000.
        QVERIFY(OperateCardUID(uid, QStringLiteral("800123"), 1, 1));
        QString bound;
        QVERIFY(OperateCardUID(bound, QStringLiteral("800123"), 1, 0));
        QCOMPARE(bound, QStringLiteral("3000000000"));
        QVERIFY(IsCardUIDBound(QStringLiteral("3000000000"), 1));
        QVERIFY(IsCardUIDBound(QStringLiteral("-1294967296"), 1));
        // Bindings are kept per sort, and sort 2 has none.
        QVERIFY(!IsCardUIDBound(QStringLiteral("3000000000"), 2));
        QVERIFY(!IsCardUIDBound(QString(), 1));

        // The read UID agrees with the binding in any of its forms.
        QVERIFY(CheckCardUID(QStringLiteral("3000000000"), QStringLiteral("800123"), 1, true));
        QVERIFY(!CheckCardUID(QStringLiteral("17"), QStringLiteral("800123"), 1, true));
        // An empty read UID passes the check.
        QVERIFY(CheckCardUID(QString(), QStringLiteral("800123"), 1, true));
        // No binding yet: bound at the first read when asked to.
        QVERIFY(CheckCardUID(QStringLiteral("17"), QStringLiteral("800124"), 1, false));
        QVERIFY(!IsCardUIDBound(QStringLiteral("17"), 1));
        QVERIFY(CheckCardUID(QStringLiteral("17"), QStringLiteral("800124"), 1, true));
        QVERIFY(IsCardUIDBound(QStringLiteral("17"), 1));

        // Rebinding replaces; an empty UID clears.
        QString empty;
        QVERIFY(OperateCardUID(empty, QStringLiteral("800124"), 1, 1));
        QVERIFY(!IsCardUIDBound(QStringLiteral("17"), 1));
        // Clearing leaves exactly one binding row for 800124.
        QCOMPARE(GetSQLInt(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_CardUIDBind WHERE CardNumber = '800124'")), 1);

        m_messages.clear();
        QString none;
        // Each bad call fails and shows one message: first for the empty number, then for
        // operation 7.
        QVERIFY(!OperateCardUID(none, QString(), 1, 0));
        QVERIFY(!OperateCardUID(none, QStringLiteral("1"), 1, 7));
        QCOMPARE(m_messages, (QStringList{QStringLiteral("卡号不能为空!"), QStringLiteral("无效的操作类型!")}));
    }

private:
    std::optional<test::SessionScope> m_session;
};

QTEST_GUILESS_MAIN(TstCardValidation)
#include "tst_cardvalidation.moc"
