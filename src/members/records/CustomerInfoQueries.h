#pragma once

#include "database/shared/TextParam.h"

#include <QList>
#include <QString>
#include <QVariantList>

namespace dc {

// The filters of the guest and member search.
struct CustomerInfoFilter {
    bool onlyActiveRows = false;
    QString name;
    QString phone;
    int kind = 0;            // 0 "所有", 1 "会员", 2 "普客"
    QString cardNum;
};

// One statement over the guests without membership and the living members:
// guests carry status 0, a card number of one blank and member id 0. Typed
// texts match as substrings, taken literally (quotes, "%" and "_" too).
struct CustomerInfoStatement {
    QString sql;
    QVariantList args;
};
CustomerInfoStatement customerInfoStatement(const CustomerInfoFilter &filter);

// The texts that statement searches for, with their columns, for the
// search's edge (blank texts are not searched).
QList<db::OutsideText> customerInfoSearchTexts(const CustomerInfoFilter &filter);

} // namespace dc
