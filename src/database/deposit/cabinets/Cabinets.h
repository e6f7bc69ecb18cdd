#pragma once

#include "database/engine/Procedure.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace dc::db {

// What the catalogue procedures are asked to do (their DealSign / Type).
enum CatalogueDeal { DealAdd = 0, DealModify = 1, DealDelete = 2 };

struct CabinetAreaInput {
    int areaId = 0;          // 0 on add
    QString areaName;        // at most 20 characters, unique
    QString areaExplain;     // at most 100 characters
    int areaSign = 0;        // 0 enabled, 1 disabled
    int dealSign = DealAdd;
};

// Adds, modifies or deletes a cabinet area, in one transaction, with the
// rules checked against the data as it stands: names are unique, and an
// area holding any cabinet can be neither disabled nor deleted. The refusal
// (ErrorCode != 0) says why in ErrorMessage. Output AreaID.
ProcResult BL_HV_CabinetArea(const QSqlDatabase &db, const CabinetAreaInput &in);

struct CabinetInput {
    int cabinetId = 0;       // 0 on add
    QString cabinetName;     // at most 20 characters, unique
    int areaId = 0;          // an enabled area
    int cabinetState = 1;
    int cabineSign = 0;      // 0 enabled, 1 disabled
    int dealSign = DealAdd;
};

// Adds, modifies or deletes a cabinet, in one transaction: names are unique,
// a new or moved cabinet goes into an existing enabled area, only a free
// cabinet holding no goods may be modified or deleted, and a cabinet with
// any deposit history cannot be deleted (its lines and movements refer to
// it): it is to be disabled instead. A new cabinet is free. Output CabinetID.
ProcResult BL_HV_Cabinet(const QSqlDatabase &db, const CabinetInput &in);

// Adds the new cabinets `names` (at most kCabinetsPerRun, no name twice) to
// the enabled area `areaId`, free and enabled, in one transaction and one
// insert, in the order given. Each name passes the checks of a single add;
// when one is refused by those checks, or the area is gone, nothing is
// added. A name that exists already (another workstation took it after the
// caller looked) stops the run there: the cabinets before it are made and
// kept, it and those after it are not, and the refusal names it. Output
// CabinetCount: the cabinets made, also with that refusal.
inline constexpr int kCabinetsPerRun = 1000;
ProcResult AddCabinets(const QSqlDatabase &db, const QStringList &names, int areaId);

struct DetailTypeInput {
    int type = DealAdd;
    QString detailType;      // at most 100 characters, unique
    int isUser = 0;          // 0 enabled
    int detailTypeId = 0;    // 0 on add
    int isInt = 0;           // 0 whole bottle
};

// Adds, modifies or deletes a deposit detail type, in one transaction;
// names are unique. Output DetailTypeID.
ProcResult BL_HV_DetailType_Edt(const QSqlDatabase &db, const DetailTypeInput &in);

// Stores each (name, value) parameter of the venue, adding the names not
// stored yet, in one transaction.
ProcResult writeSystemParameters(const QSqlDatabase &db, const QList<QPair<QString, QString>> &pairs);

} // namespace dc::db
