#pragma once

#include "database/engine/Procedure.h"

#include <QSqlDatabase>
#include <QString>

namespace dc::db {

// A card seller added at the sale: a staff member with no rights, no card
// and a password marker that no password matches.
struct NewSellerInput {
    QString staffCode;   // also the new StaffID
    QString staffName;
    QString spellCode;
    QString sex;
    QString deptId;
};

// Refusal codes of BL_HV_Staff.
inline constexpr int kSellerNameTaken = 1;
inline constexpr int kSellerCodeTaken = 2;

// Adds the seller. A name already on the staff list is refused; a code taken
// meanwhile by another workstation is refused with output NextStaffCode, the
// next free one. Output StaffID.
ProcResult BL_HV_Staff(const QSqlDatabase &db, const NewSellerInput &in);

// Queues a staff change for the chain's head office (OperType 0: added).
// Refused (ErrorCode 1) for an unknown staff member.
ProcResult BL_HV_SYNCHRO_STAFF(const QSqlDatabase &db, const QString &staffId, int operType);

// The next free staff code: one past the largest all-digit code, at least
// four digits ("0007").
QString nextStaffCode(const QSqlDatabase &db);

} // namespace dc::db
