/*
 * Validates card numbers read from a device or entered by hand, and keeps card-UID bindings.
 * BL_HV_ValidateCard first checks the text's length. Inside runProcedure it looks the card up
 * through its sort's state query. It falls back first to stripping a device suffix, then to
 * resolving an app account to its member card, and only then applies the status and sold rules.
 * BL_HV_OperateCardUID canonicalises the UID, then looks up, tests or upserts its binding.
 */
#include "database/members/cards/Cards.h"

#include "database/engine/Dialect.h"
#include "database/engine/Sql.h"
#include "database/members/cards/CardSortTables.h"
#include "database/shared/TextParam.h"

#include <QRegularExpression>

#include <optional>

namespace dc::db {

namespace {

// Card data from a device carries the five-character suffix behind the number.
constexpr int kCardDataWidth = kCardNumberWidth + 5;

// Holds the three columns of a CardSortTable::stateQuery row, in that column order.
struct CardState {
    int status = 0;
    int sold = 1;
    int writeCount = 0;
};

// No row means no such card, which callers treat as "try the next interpretation" or refuse with
// 3.
std::optional<CardState> readCardState(const QSqlDatabase &db, const CardSortTable &t, const QString &number)
{
    QSqlQuery q = exec(db, t.stateQuery, {number});
    if (!q.next())
        return std::nullopt;
    return CardState{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()};
}

QString parameter(const QSqlDatabase &db, const QString &name, const QString &fallback)
{
    const QVariant v = scalar(db, QStringLiteral("SELECT ParameterValue FROM BL_TBL_SystemParameter WHERE ParameterName = ?"),
                              {name});
    // A missing parameter row gives an invalid QVariant and a NULL value gives a null one; both
    // yield the fallback.
    return v.isValid() && !v.isNull() ? v.toString() : fallback;
}

QString lastTwo(const QString &text)
{
    // Pads then keeps the right two: "7" gives "07", "123" gives "23" and "" gives "00".
    return (QStringLiteral("00") + text).right(2);
}

ProcResult accepted(int code, const QString &cardNumber)
{
    ProcResult r;
    r.ErrorCode = code;
    r.outputs.insert(QStringLiteral("CardNumber"), cardNumber);
    return r;
}

} // namespace

// With unit "5", sort 1 and count 12, this gives "05" + "1" + "12" = "05112". Sort 999 would
// contribute "9".
QString cardDataSuffix(const QString &userUnitId, int cardSort, int writeCount)
{
    return lastTwo(userUnitId) + QString::number(cardSort).left(1) + lastTwo(QString::number(writeCount));
}

QString canonicalCardUID(const QString &uid)
{
    const QString t = uid.trimmed();
    if (t.isEmpty())
        return QLatin1String(""); // empty, not NULL: a cleared binding is stored as ''
    // Only optional-minus decimal text is a serial; any other text returns trimmed, unchanged.
    static const QRegularExpression decimal(QStringLiteral("^-?[0-9]{1,20}$"));
    if (!decimal.match(t).hasMatch())
        return t;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    // Twenty-digit text that overflows qlonglong fails here and is kept as trimmed text.
    if (!ok)
        return t;
    constexpr qlonglong twoTo32 = 4294967296LL;
    // Signed 32-bit negatives wrap to unsigned, so "-1" gives "4294967295". Values below -2^31
    // fall through and stay as text.
    if (v < 0 && v >= -twoTo32 / 2)
        return QString::number(v + twoTo32);
    if (v >= 0 && v < twoTo32)
        return QString::number(v);
    return t;
}

ProcResult BL_HV_ValidateCard(const QSqlDatabase &db, const ValidateCardInput &in)
{
    // The width allows for the five-character suffix. A refusal here returns before runProcedure
    // is entered.
    const ProcResult unusable = checkOutsideText({{QStringLiteral("卡号"), in.CardNumber.trimmed(), kCardDataWidth}});
    if (!unusable.ok())
        return unusable;
    return runProcedure(db, [&]() -> ProcResult {
        const QString number = in.CardNumber.trimmed();
        if (number.isEmpty())
            return ProcResult::refuse(1, QStringLiteral("卡号不能为空!"));
        // App sort 999 becomes member sort 1 so that cardSortTable finds a table.
        const int sort = in.CardSort == kAppMemberCardSort ? kMemberCardSort : in.CardSort;
        const CardSortTable *t = cardSortTable(sort);
        if (!t)
            return ProcResult::refuse(2, QStringLiteral("无效的卡类型!"));

        QString cardNumber = number;
        std::optional<CardState> state = readCardState(db, *t, number);

        // Card data from a device: number + venue, sort and write count.
        if (!state && in.InputType == 0 && number.size() > 5
            && parameter(db, QStringLiteral("EnableWriteCardEncrypt"), QStringLiteral("-1")).trimmed() == QLatin1String("0")) {
            const QString base = number.left(number.size() - 5);
            const QString suffix = number.right(5);
            const QString unit = parameter(db, QStringLiteral("UserUnitID"), QStringLiteral("00"));
            // Only venue and sort are compared here, because the expected write count is known
            // only after the base card is found. For example, "A100105112" splits into "A1001" and
            // "05112"; with unit "05" and sort 1, "051" matches. A card count of 12 then passes,
            // while 13 is refused with 5.
            if (suffix.left(3) == cardDataSuffix(unit, sort, 0).left(3)) {
                state = readCardState(db, *t, base);
                if (state) {
                    cardNumber = base;
                    if (suffix.right(2) != lastTwo(QString::number(state->writeCount)))
                        return ProcResult::refuse(
                            5, QStringLiteral("此卡不是卡号[%1]最近写入的卡，不能使用!").arg(base));
                }
            }
        }

        // A member number may be an app account: its member's card, or none yet.
        if (!state && sort == kMemberCardSort
            && scalar(db, QStringLiteral("SELECT QBID FROM BL_TBL_WXMember WHERE QBID = ?"), {number}).isValid()) {
            const QVariant card = scalar(
                db, QStringLiteral("SELECT CardNum FROM RAZ_TBL_Customer WHERE Qbid = ? AND Status = 0"), {number});
            if (!card.isValid()) {
                // CardNumber output here is the app number itself, since no member card exists.
                ProcResult r = accepted(kCardIsAppAccount, number);
                r.ErrorMessage = QStringLiteral("该用户尚未成为本店会员!");
                return r;
            }
            cardNumber = card.toString();
            state = readCardState(db, *t, cardNumber);
        }

        if (!state)
            return ProcResult::refuse(3, QStringLiteral("卡号[%1]不存在!").arg(number));
        // Lost status 3 is tested before the general non-zero test so it gets its own message;
        // both return code 4.
        if (state->status == 3)
            return ProcResult::refuse(4, QStringLiteral("卡号[%1]已挂失!").arg(cardNumber));
        if (state->status != 0)
            return ProcResult::refuse(4, QStringLiteral("卡号[%1]已停用!").arg(cardNumber));
        // Sorts whose state query selects a constant 1 never fail this test.
        if (state->sold != 1)
            return ProcResult::refuse(6, QStringLiteral("卡号[%1]尚未售出!").arg(cardNumber));
        return accepted(sort == kMemberCardSort ? 0 : kCardValidNoFollowUp, cardNumber);
    });
}

ProcResult BL_HV_OperateCardUID(const QSqlDatabase &db, const OperateCardUIDInput &in)
{
    // The UID is canonicalised before the width check, so the limit applies to the stored form.
    const ProcResult unusable = checkOutsideText({{QStringLiteral("卡号"), in.CardNumber.trimmed(), kCardNumberWidth},
                                                  {QStringLiteral("卡片UID"), canonicalCardUID(in.CardUID), kCardNumberWidth}});
    if (!unusable.ok())
        return unusable;
    return runProcedure(db, [&]() -> ProcResult {
        const QString number = in.CardNumber.trimmed();
        const QString uid = canonicalCardUID(in.CardUID);
        // The sort is checked before the SetSign branches, so it is required even for SetSign 2,
        // which needs no card number.
        if (!cardSortTable(in.CardSort))
            return ProcResult::refuse(2, QStringLiteral("无效的卡类型!"));
        if (in.SetSign == 2) {
            ProcResult r;
            // An empty UID answers 0 without querying.
            r.ErrorCode = !uid.isEmpty()
                              && scalar(db, QStringLiteral("SELECT 1 FROM BL_TBL_CardUIDBind WHERE CardSort = ? AND CardUID = ?"),
                                        {in.CardSort, uid}).isValid()
                              ? 1 : 0;
            return r;
        }
        if (number.isEmpty())
            return ProcResult::refuse(1, QStringLiteral("卡号不能为空!"));
        if (in.SetSign == 0) {
            ProcResult r;
            // With no binding, scalar is invalid and toString gives an empty string.
            r.outputs.insert(QStringLiteral("CardUID"),
                             scalar(db, QStringLiteral("SELECT CardUID FROM BL_TBL_CardUIDBind WHERE CardSort = ? AND CardNumber = ?"),
                                    {in.CardSort, number}).toString());
            return r;
        }
        if (in.SetSign != 1)
            return ProcResult::refuse(3, QStringLiteral("无效的操作类型!"));
        // The upsert is keyed on (CardSort, CardNumber), so rebinding a number replaces its UID
        // and date, and an empty UID is stored as ''.
        exec(db, QStringLiteral("INSERT INTO BL_TBL_CardUIDBind (CardSort, CardNumber, CardUID, BindDate) "
                                "VALUES (?, ?, ?, %1) ON CONFLICT (CardSort, CardNumber) "
                                "DO UPDATE SET CardUID = excluded.CardUID, BindDate = excluded.BindDate")
                     .arg(dialect(db).now()),
             {in.CardSort, number, uid});
        return ProcResult{};
    });
}

} // namespace dc::db
