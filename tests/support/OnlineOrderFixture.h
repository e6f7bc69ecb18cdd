/*
 * Builds online deposit orders for tests. order() writes a row to the online consignation table,
 * dated ten minutes before server time, and returns its generated id. orderLine() attaches goods
 * to that id, and orderState() and depositsOf() read back its status and the deposits linked to
 * it. room() sets up the rooms such orders can name.
 */
#pragma once

#include "support/DepositFixture.h"

namespace dc::test {

// Online deposit orders on top of the deposit fixture.
struct OnlineOrderFixture : DepositFixture {
    using DepositFixture::DepositFixture;

    struct Order {
        QString billNo;
        int status = 1;
        QString clientName;
        QString mobile;
        QString operatorId;
        QString staffId;
        QString roomId;
        int memberId = 0;
        QString cardNum;
        QString source;
        int operatorType = 0;
    };

    // Sets only bill number, status and operator type; every other field keeps its empty default,
    // so operator, staff and room are stored as NULL.
    int order(const QString &billNo, int status = 1, int operatorType = 0)
    {
        Order o;
        o.billNo = billNo;
        o.status = status;
        o.operatorType = operatorType;
        return order(o);
    }

    int order(const Order &o)
    {
        db::exec(d,
                 QStringLiteral("INSERT INTO BL_TBL_WXConsignation (billno, operatorType, nStatus, ClientName, mobile, "
                                "orderdatetime, operatorid, staffid, RoomID, MemberID, CardNum, ordersource, remark) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '网上预订')"),
                 {o.billNo, o.operatorType, o.status, o.clientName, o.mobile, db::dateTimeParam(serverNow().addSecs(-600)),
                  blank(o.operatorId), blank(o.staffId), blank(o.roomId), o.memberId, o.cardNum, o.source});
        // The new id is looked up by bill number, so each test order needs its own bill number for
        // this to return the row just inserted.
        return db::scalar(d, QStringLiteral("SELECT onlinebillid FROM BL_TBL_WXConsignation WHERE billno = ?"), {o.billNo})
            .toInt();
    }

    void orderLine(int orderId, int goodsId, int quantity, const QString &type = QStringLiteral("整瓶"))
    {
        db::exec(d,
                 QStringLiteral("INSERT INTO BL_TBL_WXConsignation_Detail (onlinebillid, materialid, ordernumber, typename) "
                                "VALUES (?, ?, ?, ?)"),
                 {orderId, goodsId, quantity, type});
    }

    int orderState(int orderId) const
    {
        // Reuses count() to read back the single status value of the order.
        return count(QStringLiteral("SELECT nStatus FROM BL_TBL_WXConsignation WHERE onlinebillid = ?"), {orderId});
    }

    int depositsOf(int orderId) const
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Consignation WHERE onlinebillid = ?"), {orderId});
    }

    void room(const QString &id, const QString &name, const QString &printingIp = {})
    {
        // The first room also creates a default hall area; every room joins the area with the
        // lowest id.
        if (count(QStringLiteral("SELECT COUNT(*) FROM RAZ_TBL_AREA")) == 0)
            db::exec(d, QStringLiteral("INSERT INTO RAZ_TBL_AREA (AreaName) VALUES ('大厅')"));
        db::exec(d, QStringLiteral("INSERT INTO RAZ_TBL_ROOM (RoomID, RoomName, AreaID) VALUES (?, ?, "
                                   "(SELECT MIN(AreaID) FROM RAZ_TBL_AREA))"),
                 {id, name});
        // A null IP (the default) adds no printing row; an empty but non-null string still adds
        // one.
        if (!printingIp.isNull())
            db::exec(d, QStringLiteral("INSERT INTO BL_TBL_RoomInfo_Add (RoomID, OnlineConAndPopMachineIP) VALUES (?, ?)"),
                     {id, printingIp});
    }

private:
    // Empty strings become typed NULLs, so unset fields are stored as NULL rather than as ''.
    static QVariant blank(const QString &s) { return s.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s); }
};

} // namespace dc::test
