#pragma once

#include <QString>

namespace dc::deposit {

// The filters both take-out windows search deposits by; blank sets no
// condition.
struct TakeOutSearchFilter {
    QString depositId;
    QString dealWithPerson;
    QString serveMan;
    int goodsSign = -1;    // 0 in deposit, 2 expired
    QString clientName;    // begins with
    QString phone;         // begins with
    int source = -1;       // isqb 0 local, 1 online
};

} // namespace dc::deposit
