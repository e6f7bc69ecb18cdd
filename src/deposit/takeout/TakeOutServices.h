#pragma once

#include "database/engine/Fixed2.h"

#include <QString>

#include <functional>

namespace dc::deposit {

// What the take-out, quick take-out and extension windows use of the rest
// of the program; the program wires the real services, tests their fakes.
// An unset entry answers "no" (no card, no quantity, no right, no print).
struct TakeOutServices {
    // The swipe dialog for a card sort (1 member card, 6 deposit card).
    std::function<bool(int cardSort, QString &number)> readCard;
    // The staff identity dialog without a right check; id empty when cancelled.
    std::function<void(QString &staffId, QString &staffName)> identifyStaff;
    // Does the logged-in staff member hold the right; does another staff
    // member, identified now, hold it.
    std::function<bool(int right)> holdsRight;
    std::function<bool(int right)> requireRight;
    // The quantity dialog in take-out mode: true with the quantity confirmed.
    std::function<bool(const QString &goodsName, Fixed2 &quantity)> askQuantity;
    std::function<bool(const QString &vouchers, const QString &moment, int rePrint)> printPopVoucher;
    std::function<bool(const QString &voucher, bool rePrint)> printRegisterVoucher;
    // The member's rewritable card, after the window has asked.
    std::function<void(int memberId)> printVisualCard;
    std::function<bool()> visualCardPrintsDepositList;
    // The main window's board.
    std::function<void()> refreshBoard;
};

} // namespace dc::deposit
