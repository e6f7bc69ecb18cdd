#pragma once

#include "core/settings/WorkstationGlobals.h"
#include "database/engine/Fixed2.h"

#include <QString>

#include <array>
#include <optional>

namespace dc::members {

// The amounts of the card sale dialog as the operator entered them.
struct SalePayments {
    QString cardNumber;
    Fixed2 chargeTotal;       // "费用": card fee + recharge
    Fixed2 recharge;          // the recharge entered
    Fixed2 minimumRecharge;
    bool rechargeEditable = true;
    bool avoidEditable = false;
    Fixed2 cash, credit, avoid, adjust, storedValue, cheque;
    std::array<Fixed2, 3> other;

    // Cash as the balancing amount: what the other pay types leave of the charge.
    Fixed2 balancingCash() const;
    Fixed2 paid() const;
};

// The field a refused check sends the operator back to.
enum class SaleField { CardNumber, Cash, Credit, StoredValue, Cheque, Other1, Other2, Other3, Recharge, Avoid };

struct SaleCheckFailure {
    QString message;
    SaleField field;
};

// The checks before a sale, first failure wins: a card number, pays adding up
// to the charge, no negative pay, the minimum recharge reached, real money
// covering the recharge (free and adjustment only cover the card fee), no
// negative free amount. `names` gives each pay type's display name.
std::optional<SaleCheckFailure> CheckPayment(const SalePayments &p, const TPaymentMode &names);

} // namespace dc::members
