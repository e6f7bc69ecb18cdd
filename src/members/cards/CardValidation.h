#pragma once

#include <QString>

namespace dc::cards {

// Every card number entering the system passes here. True when it may be
// used; `cardNumber` then holds the card number to use (an app code becomes
// its member's card number, card data its plain number). Refusals show
// their own message.
bool ValidateCard(int inputType, int cardSort, QString &cardNumber);

// A refusal of ValidateCardQuietly, for a window that tells it in its own way.
struct CardRefusal {
    QString message;          // the card layer's words
    bool memberCard = false;  // a member card of this venue, read where another sort was asked for
};

// ValidateCard for a window that keeps reading while it tells a refusal:
// the refusal comes back instead of being shown.
bool ValidateCardQuietly(int inputType, int cardSort, QString &cardNumber, CardRefusal &refusal);

// An app code: "qbora|..." or 18 digits.
bool isAppCode(const QString &text);

// One decode of an app code by the app member service.
void ReadQRCode(const QString &code, int &errorCode, QString &errorMessage, QString &decoded);

// The outside member system's answer; true when it is off or the number is blank.
bool CheckMemberInterface(const QString &cardNumber);

// Card data carrying a member's CustomerID into card data carrying the
// member's card number (the five-character suffix is kept).
void GetCardNumByCustomerID(const QString &data, QString &cardNumber);

// One call of BL_HV_OperateCardUID (set sign 0 look up into `cardUID`,
// 1 bind `cardUID`); failures show their message and give false.
bool OperateCardUID(QString &cardUID, const QString &cardNumber, int cardSort, int setSign);

// The UID read from a card agrees with the number's binding; with no
// binding yet it binds it when `bind` is set. An empty UID always agrees.
bool CheckCardUID(const QString &cardUID, const QString &cardNumber, int cardSort, bool bind);

// The UID is bound to some card number of the sort.
bool IsCardUIDBound(const QString &cardUID, int cardSort);

} // namespace dc::cards
