/*
 * Holds the fixed mapping from card sorts 0 to 6 to where their cards are stored. It is built once
 * and handed out by pointer. Each entry sits at the index equal to its sort number, which
 * cardSortTable relies on when it indexes directly. The state queries differ by table: tables
 * without a sold flag select a constant 1, staff take their status from an optional flags row, and
 * consignation always reports status 0. Together these give every sort the same three-column shape
 * that readCardState reads.
 */
#include "database/members/cards/CardSortTables.h"

#include <array>

namespace dc::db {

namespace {

// Member cards: a registered card that is not sold yet is usable here, the
// sale is offered right after it is identified. Staff without a flags row
// count as stopped, like everywhere else.
const std::array<CardSortTable, 7> &sortTables()
{
    // Fields in order are sort, table, numberColumn, condition, incrementExtra, toolParameter and
    // stateQuery. The function-local static is initialised once and is thread-safe under C++11.
    // Only the member entry has a condition and an increment extra.
    static const std::array<CardSortTable, 7> tables = {{
        {0, QStringLiteral("BL_TBL_RebateCard"), QStringLiteral("StorageCardNum"), {}, {},
         QStringLiteral("StaffDisCardToolType"),
         QStringLiteral("SELECT Status, AcceptMoneySign, WriteCardTime FROM BL_TBL_RebateCard "
                        "WHERE StorageCardNum = ? AND Status <> 2")},
        {1, QStringLiteral("RAZ_TBL_Customer"), QStringLiteral("CardNum"), QStringLiteral(" AND Status = 0"),
         QStringLiteral(", DataDealState = 2"), QStringLiteral("CusDisCardToolType"),
         QStringLiteral("SELECT Status, 1, COALESCE(WriteCardTime, 0) FROM RAZ_TBL_Customer "
                        "WHERE CardNum = ? AND Status <> 2")},
        {2, QStringLiteral("BL_TBL_IntegralCard"), QStringLiteral("IntegralCardNum"), {}, {},
         QStringLiteral("IntegralCardToolType"),
         QStringLiteral("SELECT Status, AcceptMoneySign, WriteCardTime FROM BL_TBL_IntegralCard "
                        "WHERE IntegralCardNum = ? AND Status <> 2")},
        {3, QStringLiteral("RAZ_TBL_STAFF"), QStringLiteral("StaffCard"), {}, {}, QStringLiteral("Staff_CardSort"),
         QStringLiteral("SELECT CASE WHEN a.StaffStatus = 0 THEN 0 ELSE 1 END, 1, COALESCE(s.WriteCardTime, 0) "
                        "FROM RAZ_TBL_STAFF s LEFT JOIN BL_TBL_Staff_Add a ON a.StaffID = s.StaffID "
                        "WHERE s.StaffCard = ?")},
        {4, QStringLiteral("BL_TBL_CRM_Personnel"), QStringLiteral("UnitsCard"), QStringLiteral(" AND Type = 1"), {},
         QStringLiteral("Crm_CardSort"),
         QStringLiteral("SELECT Status, 1, WriteCardTime FROM BL_TBL_CRM_Personnel "
                        "WHERE UnitsCard = ? AND Type = 1 AND Status <> 2")},
        {5, QStringLiteral("BL_TBL_SelfHelpCard"), QStringLiteral("Code"), {}, {}, QStringLiteral("SelfHelp_CardSort"),
         QStringLiteral("SELECT Status, 1, WriteCardTime FROM BL_TBL_SelfHelpCard WHERE Code = ? AND Status <> 2")},
        {6, QStringLiteral("BL_TBL_Consignation"), QStringLiteral("ConsignationVoucher"), {}, {},
         QStringLiteral("Consignation_Staff_CardSort"),
         QStringLiteral("SELECT 0, 1, COALESCE(WriteCardTime, 0) FROM BL_TBL_Consignation "
                        "WHERE ConsignationVoucher = ?")},
    }};
    // The array is static, so pointers returned by cardSortTable stay valid for the whole program.
    return tables;
}

} // namespace

const CardSortTable *cardSortTable(int sort)
{
    // Both -1 and 7 give nullptr. Sort 999, used for app member cards, must be mapped to 1 by the
    // caller first.
    if (sort < 0 || sort >= static_cast<int>(sortTables().size()))
        return nullptr;
    return &sortTables()[static_cast<size_t>(sort)];
}

} // namespace dc::db
