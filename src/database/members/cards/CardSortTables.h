#pragma once

#include <QString>

namespace dc::db {

// Where the cards of one card sort live: the table, its card-number column,
// the condition every lookup of a usable card adds, and the statement that
// reads a card's state for validation. Identifiers only from this table.
struct CardSortTable {
    int sort = -1;
    QString table;
    QString numberColumn;
    QString condition;        // " AND ..." or empty
    QString incrementExtra;   // further assignments when the write count grows
    QString toolParameter;    // system parameter naming the sort's default tool
    // One row (status: 0 in use, 1 stopped, 3 lost; sold: 1 sold;
    // write count) for the bound card number; no row = no such card.
    QString stateQuery;
};

// The table of card sorts 0 to 6; nullptr for any other number.
const CardSortTable *cardSortTable(int sort);

// Card sort of a member card number decoded from an app code.
inline constexpr int kAppMemberCardSort = 999;
inline constexpr int kMemberCardSort = 1;

} // namespace dc::db
