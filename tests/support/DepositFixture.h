/*
 * Adds helpers to VenueFixture that insert goods, cabinets, members and guests on connection d.
 * Goods go into the fixture's `sort` category and cabinets into its `area`. Each helper other than
 * guest returns the new row's id, looked up either by its code or name or as the largest member
 * id.
 */
#pragma once

#include "support/VenueFixture.h"

namespace dc::test {

// Goods, cabinets and members for registration tests: one area, one goods
// category, goods and cabinets made on demand.
struct DepositFixture : VenueFixture {
    using VenueFixture::VenueFixture;

    // Goods with keep days and an optional spell code; the barcode is "69" plus the code, so code
    // "001" gets barcode "69001". The id is looked up by code, so codes must differ within a test.
    int goods(const QString &code, const QString &name, int keepDays = 0, const QString &spell = {})
    {
        db::exec(d,
                 QStringLiteral("INSERT INTO BL_TBL_MaterialCode (MaterialCode, MaterName, MaterialSpellCode, MaterialBarCode, "
                                "MaterialSortID, Consigdays) VALUES (?, ?, ?, ?, ?, ?)"),
                 {code, name, spell, QStringLiteral("69") + code, sort, keepDays});
        return db::scalar(d, QStringLiteral("SELECT WineMaterialID FROM BL_TBL_MaterialCode WHERE MaterialCode = ?"), {code})
            .toInt();
    }

    // `disabled` goes into CabineSign; the id is looked up by name, so cabinet names must differ.
    int cabinet(const QString &name, int disabled = 0)
    {
        db::exec(d, QStringLiteral("INSERT INTO BL_TBL_ConsignCabinet (CabinetName, AreaID, CabineSign) VALUES (?, ?, ?)"),
                 {name, area, disabled});
        return db::scalar(d, QStringLiteral("SELECT CabinetID FROM BL_TBL_ConsignCabinet WHERE CabinetName = ?"), {name})
            .toInt();
    }

    // A member with grade -1 and AcceptMoneySign 1; the id is the largest member id, taken as the
    // row just made.
    int member(const QString &card, const QString &name, const QString &phone, int status = 0)
    {
        db::exec(d,
                 QStringLiteral("INSERT INTO RAZ_TBL_Customer (CustomerID, CustomerName, CardNum, RelationPhone, Status, "
                                "GradeID, AcceptMoneySign) VALUES (?, ?, ?, ?, ?, -1, 1)"),
                 {QStringLiteral("C") + card, name, card, phone, status});
        return db::scalar(d, QStringLiteral("SELECT MAX(MemberID) FROM RAZ_TBL_Customer")).toInt();
    }

    // A guest with a fixed sex, tied to `memberId`; nothing is returned because tests find guests
    // by name or phone.
    void guest(const QString &name, const QString &phone, int memberId = 0)
    {
        db::exec(d, QStringLiteral("INSERT INTO RAZ_TBL_Client (ClientName, sex, RelationPhone, MemberID) VALUES (?, '男', ?, ?)"),
                 {name, phone, memberId});
    }
};

} // namespace dc::test
