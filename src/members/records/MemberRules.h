#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <optional>

namespace dc::records {

// The longest member card number a card tool (by CardToolID) can carry, with
// the message that refuses a longer one; nullopt when the tool sets no limit.
struct CardNumberRule {
    int maxLength = 0;
    QString message;
};
std::optional<CardNumberRule> cardNumberRule(int cardToolId);
// The rule's message when `cardNumber` (trimmed) is too long for the tool.
std::optional<QString> cardNumberTooLong(int cardToolId, const QString &cardNumber);

// True when day `day` of month `month` of lunar year `year` exists, in the
// ordinary month or in that year's leap month of the same number.
bool isValidLunarDate(int year, int month, int day);

// A new card's default valid-until: `value` years (unit 0 or unknown),
// months (1) or days (2) after `now`.
QDateTime defaultValidity(const QDateTime &now, int value, int unit);

// The member form's values that its save checks look at.
struct MemberFormValues {
    int editMode = 0;          // 0 new, 1 saved already
    QString memberCode;
    QString cardNum;
    int cardToolId = -1;       // -1: none chosen
    QString name;
    int status = 0;            // 0 in use, 1 stopped, 3 lost
    QString password;
    QString confirmation;
    QDateTime birth;
    bool birthUnknown = false; // birth is a stand-in, not a day anyone picked
    int calendar = 0;          // 0 solar, 1 lunar, -1 none chosen
    int gradeId = -1;          // -1: none chosen
    QString phone;
    int phoneLockNum = 0;      // longest phone when >= 1
    QDateTime validUntil;
    int receiveSms = 0;        // -1: no choice
    int birthdayWishes = 1;    // -1: no choice
};

enum class MemberField { None, Code, CardNum, Name, Status, Confirmation, Birth, Calendar, Grade, Phone, CardTool,
                         Validity, Sms, Wishes };

struct SaveCheckFailure {
    QString message;           // empty: the operator was asked already and declined
    MemberField focus = MemberField::None;
};

// The save checks in their order; the first that fails is returned.
// `phoneReuseAllowed` is asked only when the phone is held by another
// living member and answers whether to go on.
std::optional<SaveCheckFailure> checkMemberSave(const MemberFormValues &v, const QDateTime &todayStart,
                                                const std::function<bool()> &phoneReuseAllowed);

} // namespace dc::records
