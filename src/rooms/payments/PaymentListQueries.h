#pragma once

#include <QString>

namespace dc::rooms {

// The staff members the payment list's cashier field offers, with the
// columns its drop-down shows.
const QString &paymentListStaffSql();

} // namespace dc::rooms
