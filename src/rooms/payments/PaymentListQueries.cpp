#include "rooms/payments/PaymentListQueries.h"

namespace dc::rooms {

const QString &paymentListStaffSql()
{
    static const QString sql = QStringLiteral(
        "select StaffID,StaffName,StaffSpellCode,sex,PaperType,PaperNumber,StaffCard from BL_V_StaffInfo");
    return sql;
}

} // namespace dc::rooms
