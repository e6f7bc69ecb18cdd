/*
 * Runs every text search and text-taking procedure listed in `targets` against every text in
 * `corpus`, one pair at a time, over one shared fixture. A target pairs the field name the refusal
 * must carry, the column width in code points, and a runner that turns a text into an `Outcome`.
 * Runners either go through `ofSearch`, which applies the edge check before any statement is
 * built, or call a procedure and read its `ProcResult` through `ofResult`. For each pair the
 * expected rule is derived from the corpus entry and the target's width. The test then checks for
 * no database failure, the matching refusal (or no rule refusal), zero matched rows, and unchanged
 * row counts in the watched tables.
 */
#include "database/deposit/stock/BatchToStock.h"
#include "database/deposit/takeout/ConsignationDraw.h"
#include "database/engine/Sql.h"
#include "database/members/cards/Cards.h"
#include "database/members/cardsale/CardSale.h"
#include "database/members/records/Members.h"
#include "database/rooms/payments/PaymentOrders.h"
#include "database/shared/MemberByPhone.h"
#include "database/shared/TextParam.h"
#include "deposit/board/CabinetBoardData.h"
#include "deposit/online/OnlineRegisterQueries.h"
#include "deposit/registration/RegistrationQueries.h"
#include "deposit/stock/StockQueries.h"
#include "deposit/takeout/PopQueries.h"
#include "members/records/CustomerInfoQueries.h"
#include "members/records/MemberRecordQueries.h"
#include "members/records/MemberRules.h"
#include "support/SessionScope.h"
#include "support/TakeOutFixture.h"
#include "support/TestDatabase.h"

#include <QtTest>

#include <functional>
#include <limits>

using namespace dc;

namespace {

// What one search or procedure made of a text: the refusal shown (empty when
// none), whether the database failed, and how many rows it found.
struct Outcome {
    // Only the rule refusals built in the loop below are compared against this; any other message,
    // such as a not-found, is left unchecked for accepted texts.
    QString refusal;
    bool databaseFailure = false;
    qsizetype matches = 0;
};

Outcome ofResult(const db::ProcResult &r)
{
    // A refusal is taken only from a result that is not ok. A database failure is an ErrorCode of
    // -1 or any recorded failed statement, so a refusal by rule must come back with neither.
    return {r.ok() ? QString() : r.ErrorMessage, r.ErrorCode == -1 || !r.failedStatement.isEmpty(), r.rows.size()};
}

// A window's search: the edge it passes first, then the statement it runs.
Outcome ofSearch(const QSqlDatabase &db, const QList<db::OutsideText> &texts, const std::function<db::BoundSql()> &query)
{
    // The edge check runs before `query` is called, so a refused text never reaches a statement
    // and reports zero matches.
    const db::ProcResult edge = db::checkOutsideText(texts);
    if (!edge.ok())
        return ofResult(edge);
    // A `SqlFailure` from building or running the statement becomes a database failure with no
    // refusal, which the loop reports as a failed check.
    try {
        const db::BoundSql q = query();
        QSqlQuery rows = db::exec(db, q.sql, q.args);
        Outcome o;
        // Rows are counted by stepping the query, because the check only needs the number found.
        while (rows.next())
            ++o.matches;
        return o;
    } catch (const db::SqlFailure &) {
        return {{}, true, 0};
    }
}

// How a text is refused: by a character it holds, or (Text) only when it
// is longer than the column.
enum class Rule { Text, Control, Unreadable, TooLong, Accepted };

// `text` takes the target's width so the emoji cases can be placed just inside or just past that
// column's end; `rule` is the refusal expected whatever the width, with Text meaning the length
// decides.
struct Hostile {
    const char *name;
    std::function<QString(int width)> text;
    Rule rule;
};

// `field` is the name the expected refusal starts with, `width` the limit in code points, and
// `run` performs the search or procedure for one text.
struct Target {
    const char *name;
    QString field;
    int width;
    std::function<Outcome(const QString &)> run;
};

// A four-byte UTF-8 sequence: one code point held as two QChars, so a QChar count and a `toUcs4`
// count of a text holding it differ by one.
const QString kEmoji = QString::fromUtf8("\xF0\x9F\x8D\xB7");

} // namespace

// Hostile text in every search and procedure that takes text from an
// operator, a card reader or a peer, on both databases: a control character
// (NUL included), half a surrogate pair or a text longer than its column is
// refused by rule with the field named before any statement runs; every
// other text is searched for literally. Nothing is written, nothing fails
// in the database, nothing matches by accident.
class TstHostileText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everySearchAndProcedure()
    {
        // Opens the test database, or stops the test when it cannot be opened; staff S01 is the
        // session's operator for the procedures below.
        test::TestDatabase t;
        DC_OPEN_DB(t);
        const QSqlDatabase d = t.db();
        test::SessionScope session;
        session.staff(QStringLiteral("S01"));
        test::TakeOutFixture f(d);
        // Rows that a wildcard or a wrong match would find.
        const int cabinet = f.cabinet(QStringLiteral("A01"));
        // Depositor with phone 13800000000 and card 8001; the customer and the online order below
        // reuse card 8001, so a wildcard in any card or phone search would find something.
        const int deposit = f.deposit(QStringLiteral("A1"), QStringLiteral("13800000000"), QStringLiteral("8001"));
        f.line(deposit, cabinet, Fixed2::fromWhole(2));
        // The grade is read back as the newest id so the member form and
        // `BL_HV_CompleteMemberGrade` get a grade that exists.
        db::exec(d, QStringLiteral("INSERT INTO BL_TBL_MemberGrade (GradeName) VALUES ('金卡')"));
        const int grade = db::scalar(d, QStringLiteral("SELECT MAX(GradeID) FROM BL_TBL_MemberGrade")).toInt();
        db::exec(d, QStringLiteral("INSERT INTO RAZ_TBL_Customer (CustomerID, CustomerName, CardNum, RelationPhone, Status, "
                                   "GradeID, AcceptMoneySign) VALUES ('C8001', '李四', '8001', '13800000001', 0, -1, 0)"));
        // This member id is used by the online order row and by the relative procedure, which must
        // not write for it.
        const int member = db::scalar(d, QStringLiteral("SELECT MAX(MemberID) FROM RAZ_TBL_Customer")).toInt();
        db::exec(d, QStringLiteral("INSERT INTO RAZ_TBL_Client (ClientName, sex, RelationPhone) VALUES ('王五', '男', '13900000000')"));
        // The online order is dated ten minutes before the server's time, so it falls inside any
        // recent date range an online order search uses.
        db::exec(d, QStringLiteral("INSERT INTO BL_TBL_WXConsignation (billno, operatorType, nStatus, ClientName, mobile, "
                                   "orderdatetime, MemberID, CardNum) VALUES ('QB001', 0, 1, '赵六', '13700000000', ?, ?, '8001')"),
                 {db::dateTimeParam(f.serverNow().addSecs(-600)), member});
        // Today comes from the server clock, so the 30-day windows below include the fixture rows.
        const QDate today = f.serverNow().date();

        // Take-out management search: the depositor texts are checked first, then the filter
        // statement runs with the same name and phone.
        const auto popManage = [&](const QString &name, const QString &phone) {
            return ofSearch(d, deposit::depositorSearchTexts(name, phone), [&] {
                deposit::POPManageFilter filter;
                filter.clientName = name;
                filter.phone = phone;
                return deposit::popManageSearchSql(filter);
            });
        };
        // Guest picker search; the statement and its bound args are repackaged as a `BoundSql` for
        // `ofSearch`.
        const auto guests = [&](const QString &name, const QString &phone, const QString &card) {
            CustomerInfoFilter filter;
            filter.name = name;
            filter.phone = phone;
            filter.cardNum = card;
            return ofSearch(d, customerInfoSearchTexts(filter), [&] {
                const CustomerInfoStatement s = customerInfoStatement(filter);
                return db::BoundSql{s.sql, s.args};
            });
        };
        // `set` writes the one hostile field into a fresh filter, so each call changes only that
        // field.
        const auto onlineOrders = [&](const std::function<void(deposit::OnlineOrderFilter &)> &set) {
            deposit::OnlineOrderFilter filter;
            set(filter);
            return ofSearch(d, deposit::onlineOrderSearchTexts(filter), [&] { return deposit::onlineOrdersQuery(filter); });
        };
        // Card sale with card number X9 by default; `set` then replaces the one field under test,
        // which may be the card number itself.
        const auto sale = [&](const std::function<void(db::SellCardsInput &)> &set) {
            db::SellCardsInput in;
            in.cardNumber = QStringLiteral("X9");
            set(in);
            return ofResult(db::BL_HV_SellCards(d, in));
        };
        // Batch-to-stock input with fixed address, staff and voucher; `set` overwrites the
        // operator or waiter under test.
        const auto toStock = [&](const std::function<void(db::BatchToStockInput &)> &set) {
            db::BatchToStockInput in{QStringLiteral("10.0.0.9"), QStringLiteral("S01"), QStringLiteral("S02"),
                                     QStringLiteral("99"), {}};
            set(in);
            return ofResult(db::BL_HV_BatchToStock(d, in));
        };
        const auto relative = [&](const std::function<void(db::MemberFriendInput &)> &set) {
            // A change of a relative that does not exist: accepted texts write nothing.
            db::MemberFriendInput in;
            in.memberFriendsInfoId = 999999;
            in.memberId = member;
            in.friendsName = QStringLiteral("李小");
            in.dealSign = 1;
            set(in);
            return ofResult(db::BL_HV_MemberFriends(d, in));
        };
        // Width for a field with no length rule: every text fits, so nothing is expected to be
        // refused as too long, and the emoji cases cap their length at 200.
        constexpr int kAnyWidth = std::numeric_limits<int>::max();

        // Each target names the field its refusal must carry and that field's width; texts are
        // passed in one field at a time, with the other fields left empty or fixed.
        const QList<Target> targets = {
            {"take-out search by depositor", QStringLiteral("寄存人"), 16, [&](const QString &s) { return popManage(s, {}); }},
            {"take-out search by phone", QStringLiteral("联系电话"), 30, [&](const QString &s) { return popManage({}, s); }},
            {"quick take-out search", QStringLiteral("寄存人"), 16,
             [&](const QString &s) {
                 return ofSearch(d, deposit::depositorSearchTexts(s, {}), [&] {
                     deposit::QuickPOPFilter filter;
                     filter.clientName = s;
                     return deposit::quickPopLinesSql(filter);
                 });
             }},
            {"take-out by deposit card", QStringLiteral("寄存卡号"), kAnyWidth,
             [&](const QString &s) {
                 return ofSearch(d, {deposit::depositCardText(s)}, [&] { return deposit::takeOutDepositByVoucherQuery(s); });
             }},
            {"take-out by member card", QStringLiteral("会员卡号"), db::kCardNumberWidth,
             [&](const QString &s) {
                 return ofSearch(d, {db::memberCardText(s)}, [&] { return deposit::takeOutDepositsOfCardQuery(s); });
             }},
            {"guest picker by name", QStringLiteral("客人姓名"), 20, [&](const QString &s) { return guests(s, {}, {}); }},
            {"guest picker by phone", QStringLiteral("电话号码"), 20, [&](const QString &s) { return guests({}, s, {}); }},
            {"guest picker by card", QStringLiteral("会员卡号"), db::kCardNumberWidth,
             [&](const QString &s) { return guests({}, {}, s); }},
            {"cabinet board search", QStringLiteral("寄存柜名称"), 20,
             [&](const QString &s) {
                 // The board has no `BoundSql`, so the edge check and the search are done here:
                 // edge first, then `search(0, s)`, with its result count as the matches.
                 const db::ProcResult edge = db::checkOutsideText(deposit::CabinetBoardData::searchTexts(0, s));
                 if (!edge.ok())
                     return ofResult(edge);
                 try {
                     return Outcome{{}, false, deposit::CabinetBoardData(d).search(0, s).size()};
                 } catch (const db::SqlFailure &) {
                     return Outcome{{}, true, 0};
                 }
             }},
            {"member by card", QStringLiteral("会员卡号"), db::kCardNumberWidth,
             [&](const QString &s) {
                 const db::ProcResult edge = db::checkOutsideText({db::memberCardText(s)});
                 if (!edge.ok())
                     return ofResult(edge);
                 // A lookup that returns a member id above zero counts as one match, which the
                 // test forbids for every hostile text.
                 return Outcome{{}, false, deposit::RegisterRegister::memberByCard(s).memberId > 0 ? 1 : 0};
             }},
            {"member by phone in the registration", QStringLiteral("联系电话"), 30,
             [&](const QString &s) {
                 const db::ProcResult edge = db::checkOutsideText({deposit::RegisterRegister::depositorPhoneText(s)});
                 if (!edge.ok())
                     return ofResult(edge);
                 return Outcome{{}, false, deposit::RegisterRegister::memberByPhone(s).memberId > 0 ? 1 : 0};
             }},
            {"BL_HV_GetMemberInfoByTelphone", QStringLiteral("联系电话"), 20,
             [&](const QString &s) { return ofResult(db::BL_HV_GetMemberInfoByTelphone(d, s)); }},
            {"phone held by a living member", QStringLiteral("联系电话"), 20,
             [&](const QString &s) {
                 // A member form that is valid apart from the phone under test, so a refusal from
                 // `checkMemberSave` can only concern the phone.
                 records::MemberFormValues v;
                 v.cardNum = QStringLiteral("9001");
                 v.cardToolId = 0;
                 v.name = QStringLiteral("新会员");
                 v.birth = QDateTime(QDate(1990, 1, 1), QTime(0, 0));
                 v.gradeId = grade;
                 v.phone = s;
                 v.validUntil = QDateTime(today.addYears(1), QTime(0, 0));
                 Outcome o;
                 try {
                     // The callback is the phone lookup itself: it records one match when a living
                     // member other than id 0 holds the phone, and returns true so saving would go
                     // on.
                     const auto failure = records::checkMemberSave(v, QDateTime(today, QTime(0, 0)), [&] {
                         o.matches = records::phoneHeldByLivingMember(d, s, 0) ? 1 : 0;
                         return true;
                     });
                     // A failure's message is the refusal; no failure means none.
                     o.refusal = failure ? failure->message : QString();
                 } catch (const db::SqlFailure &) {
                     o.databaseFailure = true;
                 }
                 return o;
             }},
            {"BL_HV_ValidateCard", QStringLiteral("卡号"), db::kCardNumberWidth + 5,
             [&](const QString &s) {
                 db::ValidateCardInput in;
                 in.InputType = 1;
                 in.CardSort = 1;
                 in.CardNumber = s;
                 return ofResult(db::BL_HV_ValidateCard(d, in));
             }},
            {"BL_HV_OperateCardUID number", QStringLiteral("卡号"), db::kCardNumberWidth,
             [&](const QString &s) {
                 db::OperateCardUIDInput in;
                 in.SetSign = 0;
                 in.CardSort = 1;
                 in.CardNumber = s;
                 return ofResult(db::BL_HV_OperateCardUID(d, in));
             }},
            {"BL_HV_OperateCardUID UID", QStringLiteral("卡片UID"), db::kCardNumberWidth,
             [&](const QString &s) {
                 db::OperateCardUIDInput in;
                 in.SetSign = 2;
                 in.CardSort = 1;
                 in.CardUID = s;
                 return ofResult(db::BL_HV_OperateCardUID(d, in));
             }},
            {"take-out pending row's workstation", QStringLiteral("工作站地址"), db::kWorkstationAddressWidth,
             [&](const QString &s) {
                 return ofResult(db::BL_HV_TempPOPConsignation_Ins(d, 999999, Fixed2::fromWhole(1), s));
             }},
            {"take-out's workstation", QStringLiteral("工作站地址"), db::kWorkstationAddressWidth,
             [&](const QString &s) {
                 db::POPConsignationDraw in;
                 in.OperatorIP = s;
                 in.POPDealWithPersonID = QStringLiteral("S01");
                 return ofResult(db::BL_HV_POPConsignation_Draw(d, in));
             }},
            {"BL_HV_SellCards card number", QStringLiteral("卡号"), db::kCardNumberWidth,
             [&](const QString &s) { return sale([&](db::SellCardsInput &in) { in.cardNumber = s; }); }},
            {"BL_HV_SellCards seller", QStringLiteral("售卡人"), 10,
             [&](const QString &s) { return sale([&](db::SellCardsInput &in) { in.sellCardStaffId = s; }); }},
            {"BL_HV_SellCards manager", QStringLiteral("销售经理"), 10,
             [&](const QString &s) { return sale([&](db::SellCardsInput &in) { in.sellManager = s; }); }},
            {"BL_HV_SellCards activity", QStringLiteral("线上售卡方案"), 50,
             [&](const QString &s) { return sale([&](db::SellCardsInput &in) { in.activityId = s; }); }},
            {"BL_HV_CompleteMemberGrade", QStringLiteral("会员卡号"), db::kCardNumberWidth,
             [&](const QString &s) {
                 return ofResult(db::BL_HV_CompleteMemberGrade(d, s, grade, QStringLiteral("S01"), QStringLiteral("10.0.0.9")));
             }},
            {"payment list order number", QStringLiteral("订单号"), db::kDealPayNoMax,
             [&](const QString &s) {
                 // The list window runs from 30 days back to tomorrow, covering any order the
                 // fixture could hold.
                 db::AlipayInfoFilter filter;
                 filter.begin = QDateTime(today.addDays(-30), QTime(0, 0));
                 filter.end = QDateTime(today.addDays(1), QTime(0, 0));
                 filter.dealPayNo = s;
                 return ofSearch(d, db::alipayInfoFilterTexts(filter), [&] { return db::AlipayInfoListStatement(d, filter); });
             }},
            {"batch transfer voucher search", QStringLiteral("寄存单号"), 10,
             [&](const QString &s) {
                 return ofSearch(d, deposit::batchVoucherSearchTexts(s),
                                 [&] { return deposit::batchVoucherQuery(today.addDays(-30), today.addDays(1), -1, s); });
             }},
            {"online orders by number", QStringLiteral("在线寄存单编号"), 50,
             [&](const QString &s) { return onlineOrders([&](deposit::OnlineOrderFilter &o) { o.voucher = s; }); }},
            {"online orders by card", QStringLiteral("会员卡号"), 30,
             [&](const QString &s) { return onlineOrders([&](deposit::OnlineOrderFilter &o) { o.customerId = s; }); }},
            {"online orders by depositor", QStringLiteral("寄存人"), 16,
             [&](const QString &s) { return onlineOrders([&](deposit::OnlineOrderFilter &o) { o.clientName = s; }); }},
            {"online orders by phone", QStringLiteral("联系电话"), 30,
             [&](const QString &s) { return onlineOrders([&](deposit::OnlineOrderFilter &o) { o.phone = s; }); }},
            {"BL_HV_BatchToStock staff", QStringLiteral("经办人"), 10,
             [&](const QString &s) { return toStock([&](db::BatchToStockInput &in) { in.Operator = s; }); }},
            {"BL_HV_BatchToStock waiter", QStringLiteral("服务员"), 10,
             [&](const QString &s) { return toStock([&](db::BatchToStockInput &in) { in.ServerMan = s; }); }},
            {"BL_HV_MemberFriends name", QStringLiteral("亲友姓名"), 20,
             [&](const QString &s) { return relative([&](db::MemberFriendInput &in) { in.friendsName = s; }); }},
            {"BL_HV_MemberFriends sex", QStringLiteral("性别"), 2,
             [&](const QString &s) { return relative([&](db::MemberFriendInput &in) { in.sex = s; }); }},
            {"BL_HV_MemberFriends relationship", QStringLiteral("与会员关系"), 20,
             [&](const QString &s) { return relative([&](db::MemberFriendInput &in) { in.relationShip = s; }); }},
            {"BL_HV_MemberFriends phone", QStringLiteral("联系电话"), 20,
             [&](const QString &s) { return relative([&](db::MemberFriendInput &in) { in.telephone = s; }); }},
        };

        // Entries marked Text are refused only when longer than the column; Control and Unreadable
        // entries must be refused by character on every target, whatever their length.
        const QList<Hostile> corpus = {
            {"quotes", [](int) { return QStringLiteral("O'B\"'--"); }, Rule::Text},
            {"percent", [](int) { return QStringLiteral("%"); }, Rule::Text},
            {"underscore", [](int) { return QStringLiteral("_"); }, Rule::Text},
            {"migration token", [](int) { return QStringLiteral("{{ID}}"); }, Rule::Text},
            {"backslashes", [](int) { return QStringLiteral("\\'\\\\"); }, Rule::Text},
            {"NUL", [](int) { return QStringLiteral("8") + QChar(0) + QStringLiteral("1"); }, Rule::Control},
            {"escape sequence", [](int) { return QStringLiteral("a\x1b[2J"); }, Rule::Control},
            {"line break", [](int) { return QStringLiteral("a\nb"); }, Rule::Control},
            {"10 kB", [](int) { return QString(10240, QLatin1Char('x')); }, Rule::Text},
            // Bytes that are no UTF-8 reach a QString as U+FFFD: an ordinary character.
            {"invalid UTF-8", [](int) { return QString::fromUtf8("\xff\xfe"); }, Rule::Text},
            {"lone high surrogate", [](int) { return QString(QChar(0xD83C)) + QStringLiteral("x"); }, Rule::Unreadable},
            {"lone low surrogate", [](int) { return QStringLiteral("1") + QChar(0xDF77); }, Rule::Unreadable},
            {"emoji at the column's end", [](int width) { return QString(std::min(width, 200) - 1, QLatin1Char('a')) + kEmoji; },
             Rule::Text},
            {"emoji past the column's end", [](int width) { return QString(std::min(width, 200), QLatin1Char('a')) + kEmoji; },
             Rule::Text},
        };

        // Tables a procedure could write to; the test expects their row counts to stay as they
        // were before the first target ran.
        const QStringList tables = {QStringLiteral("RAZ_TBL_Customer"), QStringLiteral("BL_TBL_MemberFriendsInfo"),
                                    QStringLiteral("BL_TBL_CardUIDBind"), QStringLiteral("BL_TBL_TempPOPConsignation"),
                                    QStringLiteral("BL_TBL_BatchToStockTemp"), QStringLiteral("BL_TBL_Draw_Detail"),
                                    QStringLiteral("BL_TBL_CardAccountChange"), QStringLiteral("BL_TBL_OperatorLog"),
                                    QStringLiteral("BL_TBL_Consignation"), QStringLiteral("BL_TBL_Consignation_Detail")};
        // One comma-joined string of all counts, so a single comparison catches a write to any
        // table.
        const auto written = [&] {
            QStringList counts;
            for (const QString &table : tables)
                counts << db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM ") + table).toString();
            return counts.join(QLatin1Char(','));
        };
        // Taken after the fixture, so the fixture's own rows are part of the baseline.
        const QString before = written();

        for (const Target &target : targets) {
            for (const Hostile &h : corpus) {
                // Built per target, so the emoji and length cases depend on that target's width.
                const QString text = h.text(target.width);
                const QString where = QStringLiteral("%1 / %2").arg(QLatin1String(target.name), QLatin1String(h.name));
                // The three rule refusals this target may show, built from its field name; TooLong
                // carries the width, so a 16-wide field expects a limit of 16 in the message.
                const QHash<Rule, QString> ruleMessages = {
                    {Rule::Control, target.field + QStringLiteral("含有不可用的控制字符，请重新录入")},
                    {Rule::Unreadable, target.field + QStringLiteral("含有无法识别的字符，请重新录入")},
                    {Rule::TooLong, target.field + QStringLiteral("不能超过%1个字符").arg(target.width)},
                };
                // Counts code points, not QChars. With width 16, the at-the-end case is 15 letters
                // plus the emoji, 16 code points, which fits; the past-the-end case is 17 and does
                // not.
                const bool fits = text.toUcs4().size() <= target.width;
                // A Text entry becomes Accepted or TooLong by its length. For example, the 10 kB
                // text of 10240 code points is TooLong for a 16-wide field and Accepted only with
                // `kAnyWidth`.
                const Rule rule = h.rule != Rule::Text ? h.rule : fits ? Rule::Accepted : Rule::TooLong;

                // Each pair runs on the same database, so a row written by an earlier pair would
                // show up in the count check.
                const Outcome o = target.run(text);
                QVERIFY2(!o.databaseFailure, qPrintable(where + QStringLiteral(": database failure")));
                // An accepted text may still get some other message, but never any of the rule
                // refusals.
                if (rule == Rule::Accepted) {
                    for (const QString &m : ruleMessages)
                        QVERIFY2(o.refusal != m, qPrintable(where + QStringLiteral(": refused ") + o.refusal));
                } else {
                    // A text that must be refused gets exactly its rule's message, naming this
                    // target's field.
                    QVERIFY2(o.refusal == ruleMessages.value(rule), qPrintable(where + QStringLiteral(": ") + o.refusal));
                }
                // Zero matches for every text, accepted or refused: an accepted text is searched
                // for literally and matches no fixture row.
                QVERIFY2(o.matches == 0, qPrintable(where + QStringLiteral(": matched %1 rows").arg(o.matches)));
                // Recounted after every pair, so a write is reported against the target and text
                // that caused it.
                QVERIFY2(written() == before, qPrintable(where + QStringLiteral(": wrote")));
            }
        }
    }
};

// Builds a `main` that creates the application object and runs this test class.
QTEST_MAIN(TstHostileText)
#include "tst_hostile_text.moc"
