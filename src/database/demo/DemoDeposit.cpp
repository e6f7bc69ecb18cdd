/*
 * Builds the deposit demo: storage units, goods with categories, areas and rooms, cabinets, detail
 * types, eight deposits in several states, and two online orders waiting at the counter. A private
 * Demo struct holds the database, the server's current time and the ids gathered as rows are
 * inserted. Later steps therefore name goods and cabinets by list position, not by key. deposit
 * registers a voucher with its lines and books recent ones into stock. moveAll then writes a
 * take-out or stock-transfer event over every line of a deposit. Staff ids are read first, so
 * deposits carry staff only when the staff demo made some.
 */
#include "database/demo/Demo.h"

#include "database/engine/Fixed2.h"
#include "database/engine/ServerClock.h"
#include "database/engine/Sql.h"
#include "database/deposit/Consignation.h"
#include "database/deposit/stock/Stock.h"

#include <QDateTime>

namespace dc::db::demo {

namespace {

// Inserts one row with one placeholder per value and returns the largest value of the key column
// as the new row's id.
int insertId(const QSqlDatabase &db, const QString &table, const QString &key, const QString &columns,
             const QVariantList &values)
{
    // One "?" per value; three values give "?,?,?".
    QStringList marks;
    for (qsizetype i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    exec(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns, marks.join(QLatin1Char(','))),
         values);
    return scalar(db, QStringLiteral("SELECT MAX(%1) FROM %2").arg(key, table)).toInt();
}

// Inserts only when no parameter of that name exists, so a value set earlier is kept.
void setParameterIfMissing(const QSqlDatabase &db, const QString &name, const QString &value)
{
    exec(db,
         QStringLiteral("INSERT INTO BL_TBL_SystemParameter (ParameterName, ParameterValue) "
                        "SELECT ?, ? WHERE NOT EXISTS (SELECT 1 FROM BL_TBL_SystemParameter WHERE ParameterName = ?)"),
         {name, value, name});
}

// Shared state of the loader: ids collected during loading, in insertion order, plus the fixed
// moment every date is counted from.
struct Demo {
    const QSqlDatabase &db;
    QDateTime now;
    QStringList staff; // ids of staff members, when the staff demo made any
    // The deposit lines index into goods and cabinets. For example, cabinet index 24 is B01,
    // because area A fills indexes 0 to 23.
    QList<int> goods;
    QList<int> cabinets;

    // Staff by position, wrapping around: with three staff, staffAt(4) is the second. With none it
    // is a null value, so the staff columns stay NULL.
    QVariant staffAt(int i) const { return staff.isEmpty() ? QVariant() : QVariant(staff.at(i % staff.size())); }

    // Registers a deposit daysAgo days before now, with one detail line per tuple, and returns its
    // ConsignationID.
    int deposit(int daysAgo, const QString &client, const QString &phone, const QString &roomId,
                const QList<std::tuple<int, int, Fixed2, int>> &lines) // goods, cabinet, quantity, end in days
    {
        const QDateTime happen = now.addDays(-daysAgo);
        // Voucher for the happen date, read from the ConsignationVoucher output of
        // NextConsignationVoucher.
        const QString voucher = NextConsignationVoucher(db, happen.date()).outputs.value(QStringLiteral("ConsignationVoucher")).toString();
        // The first staff member deals with the deposit and the second serves it. StorageUnitID is
        // a typed null int, so the column is written NULL.
        const int id = insertId(db, QStringLiteral("BL_TBL_Consignation"), QStringLiteral("ConsignationID"),
                                QStringLiteral("ConsignationVoucher, HappenDate, ClientName, ClientTelephone, "
                                               "DealWithPerson, ServeManID, RoomID, StorageUnitID, PrintCount"),
                                {voucher, dateTimeParam(happen), client, phone, staffAt(0), staffAt(1), roomId,
                                 QVariant(QMetaType::fromType<int>()), 1});
        // The quantity decides the detail type. A whole number of hundreds of hundredths, such as
        // 2.00, is 整瓶 with IsInt 0. Anything else, such as 0.50, is 非整瓶 with IsInt 1. The end date
        // is the happen date plus endDays.
        for (const auto &[material, cabinet, quantity, endDays] : lines)
            exec(db,
                 QStringLiteral("INSERT INTO BL_TBL_Consignation_Detail (ConsignationID, WineMaterialID, CabinetID, "
                                "OperationNumber, EndDate, DetailType, IsInt) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {id, goods.at(material), cabinets.at(cabinet), quantity.toParam(), dateTimeParam(happen.addDays(endDays)),
                  quantity.hundredths() % 100 == 0 ? QStringLiteral("整瓶") : QStringLiteral("非整瓶"),
                  quantity.hundredths() % 100 == 0 ? 0 : 1});
        // Deposits of the last quarter are in the bar store's stock; older
        // ones are left for the booking of old deposits.
        if (daysAgo < 90)
            BookDepositInto(db, id, 1);
        return id;
    }

    // Takes a whole line out (GoodsSign 1) or transfers it to stock (4).
    void moveAll(int consignationId, int sign, int daysAfter)
    {
        // Reads every line of the deposit together with its header's date; the first row's date
        // plus daysAfter gives the event moment.
        QSqlQuery q = exec(db, QStringLiteral("SELECT ConsignationDetailID, WineMaterialID, CabinetID, OperationNumber, h.HappenDate "
                                              "FROM BL_TBL_Consignation_Detail d JOIN BL_TBL_Consignation h "
                                              "ON h.ConsignationID = d.ConsignationID WHERE d.ConsignationID = ?"),
                           {consignationId});
        QList<QVariantList> rows;
        while (q.next())
            rows << QVariantList{q.value(0), q.value(1), q.value(2), q.value(3), q.value(4)};
        // A deposit without lines writes no event.
        if (rows.isEmpty())
            return;
        // A set MaterialInOutID means the deposit was booked into a store; only then is its
        // StorageUnitID added to unitsLeft.
        QSqlQuery booked = exec(db, QStringLiteral("SELECT MaterialInOutID, StorageUnitID FROM BL_TBL_Consignation "
                                                   "WHERE ConsignationID = ?"),
                                {consignationId});
        booked.next();
        EventDeposits deposits{1, consignationId, {}};
        if (!booked.value(0).isNull())
            deposits.unitsLeft << booked.value(1);
        // The event takes the sign passed in, storage 1 as target, and the first staff member as
        // the person dealing.
        POPConsignationDraw event;
        event.GoodsSign = sign;
        event.ToStorageID = 1;
        event.POPDealWithPersonID = staffAt(0).toString();
        // As a take-out writes an event: its document first, then the
        // movements with their keys, the first one's id being the event key.
        const QDateTime moment = toDateTime(rows.first()[4]).addDays(daysAfter);
        const int eventId = ReserveEventKey(db);
        const int documentId = InsertEventDocument(db, eventId, moment, deposits, event);
        const QString columns = QStringLiteral("ConsignationID, ConsignationDetailID, WineMaterialID, CabinetID, "
                                               "OperationNumber, GoodsSign, POPHappenDate, POPEventID, "
                                               "POPDealWithPersonID, ToStorageUnitID, PrintCount, MaterialInOutID");
        for (const QVariantList &r : rows) {
            const Fixed2 quantity = Fixed2::fromVariant(r[3]);
            // ToStorageUnitID is 1 only for a transfer to stock. MaterialInOutID is the document
            // id when one was made, else a typed null.
            const QVariantList values{consignationId, r[0], r[1], r[2], quantity.toParam(), sign, dateTimeParam(moment),
                                      eventId, staffAt(0), sign == 4 ? QVariant(1) : QVariant(), 1,
                                      documentId > 0 ? QVariant(documentId) : QVariant(QMetaType::fromType<int>())};
            // Only the first movement carries an explicit DrawDetailID equal to the event key, so
            // it needs one extra placeholder; the others leave that column to the database.
            if (&r == &rows.first())
                exec(db, QStringLiteral("INSERT INTO BL_TBL_Draw_Detail (DrawDetailID, %1) VALUES (%2)")
                             .arg(columns, placeholders(values.size() + 1)),
                     QVariantList{eventId} + values);
            else
                exec(db, QStringLiteral("INSERT INTO BL_TBL_Draw_Detail (%1) VALUES (%2)").arg(columns, placeholders(values.size())),
                     values);
            // The moved quantity is written negative: into StoreNumber for a transfer and into
            // DrawNumber for a take-out. For example, 2 bottles become -2.00.
            exec(db,
                 QStringLiteral("UPDATE BL_TBL_Consignation_Detail SET %1 = ?, GoodsSign = ? WHERE ConsignationDetailID = ?")
                     .arg(sign == 4 ? QStringLiteral("StoreNumber") : QStringLiteral("DrawNumber")),
                 {(-quantity).toParam(), sign, r[0]});
        }
        // Written after all movements, so the document lines cover every one; the flag tells a
        // transfer to stock from a take-out.
        InsertEventDocumentLines(db, documentId, eventId, sign == 4);
    }
};

} // namespace

void loadDepositDemo(const QSqlDatabase &db, QTextStream &out)
{
    // All demo dates are counted from the database server's clock, not the workstation's.
    Demo d{db, serverNow(db), {}, {}, {}};
    // Sorted by id, so staffAt(0) and staffAt(1) pick the same members on every load.
    QSqlQuery staff = exec(db, QStringLiteral("SELECT StaffID FROM RAZ_TBL_STAFF ORDER BY StaffID"));
    while (staff.next())
        d.staff << staff.value(0).toString();

    setParameterIfMissing(db, QStringLiteral("Consignation_AlarmDate"), QStringLiteral("3"));
    // Storage units are added only to an empty table; the third unit gets status 1.
    if (scalar(db, QStringLiteral("SELECT COUNT(*) FROM BL_TBL_StorageUnit")).toInt() == 0) {
        exec(db, QStringLiteral("INSERT INTO BL_TBL_StorageUnit (StorageUnitId, StorageName, StorageSort, Status) "
                                "VALUES (1, '吧台酒库', 0, 0), (2, '总仓', 1, 0), (3, '旧仓库', 1, 1)"));
    }

    // Goods and their categories.
    const QList<QStringList> sorts = {{QStringLiteral("01"), QStringLiteral("红酒"), QStringLiteral("HJ")},
                                      {QStringLiteral("02"), QStringLiteral("洋酒"), QStringLiteral("YJ")},
                                      {QStringLiteral("03"), QStringLiteral("白酒"), QStringLiteral("BJ")},
                                      {QStringLiteral("04"), QStringLiteral("啤酒"), QStringLiteral("PJ")}};
    // Category ids in the order of sorts, so a goods row with sort 0 falls under 红酒.
    QList<int> sortIds;
    for (const QStringList &s : sorts)
        sortIds << insertId(db, QStringLiteral("BL_TBL_Material_Sort"), QStringLiteral("MaterialSortID"),
                            QStringLiteral("MaterialSortCode, MaterialSortName, MaterialSortPy"), {s[0], s[1], s[2]});
    struct Goods { const char *code, *name, *spell, *bar, *unit; int sort, days; double price; };
    const Goods goods[] = {
        {"1001", "长城干红", "CCGH", "6901234500011", "瓶", 0, 90, 168},
        {"1002", "张裕解百纳", "ZYJBN", "6901234500028", "瓶", 0, 90, 198},
        {"1003", "拉菲传奇波尔多", "LFCQBED", "6901234500035", "瓶", 0, 60, 388},
        {"2001", "芝华士12年", "ZHS12N", "6901234500042", "瓶", 1, 180, 588},
        {"2002", "轩尼诗VSOP", "XNSVSOP", "6901234500059", "瓶", 1, 180, 888},
        {"2003", "杰克丹尼", "JKDN", "6901234500066", "瓶", 1, 180, 458},
        {"3001", "五粮液", "WLY", "6901234500073", "瓶", 2, 365, 1280},
        {"3002", "茅台迎宾酒", "MTYBJ", "6901234500080", "瓶", 2, 365, 268},
        {"4001", "百威啤酒", "BWPJ", "6901234500097", "打", 3, 30, 240},
        {"4002", "科罗娜", "KLN", "6901234500103", "打", 3, 30, 260},
    };
    // Prices come from the list price: purchase 40%, room 100%, member 90%, hall 95%. For example,
    // 168 gives 67.20, 168.00, 151.20 and 159.60.
    for (const Goods &g : goods)
        d.goods << insertId(db, QStringLiteral("BL_TBL_MaterialCode"), QStringLiteral("WineMaterialID"),
                            QStringLiteral("MaterialCode, MaterName, MaterialSpellCode, MaterialBarCode, MaterialUnit, "
                                           "MaterialSortID, Consigdays, PurchasePrice, RoomPrice, MemberPrice, HallPrice"),
                            {QString::fromUtf8(g.code), QString::fromUtf8(g.name), QString::fromUtf8(g.spell),
                             QString::fromUtf8(g.bar), QString::fromUtf8(g.unit), sortIds.at(g.sort), g.days,
                             Fixed2::fromDouble(g.price * 0.4).toParam(), Fixed2::fromDouble(g.price).toParam(),
                             Fixed2::fromDouble(g.price * 0.9).toParam(), Fixed2::fromDouble(g.price * 0.95).toParam()});

    // Rooms.
    const int hall = insertId(db, QStringLiteral("RAZ_TBL_AREA"), QStringLiteral("AreaID"), QStringLiteral("AreaName"),
                              {QStringLiteral("一楼包厢区")});
    const int vip = insertId(db, QStringLiteral("RAZ_TBL_AREA"), QStringLiteral("AreaID"), QStringLiteral("AreaName"),
                             {QStringLiteral("二楼贵宾区")});
    const QList<QStringList> rooms = {
        {QStringLiteral("101"), QStringLiteral("101小包"), QStringLiteral("101XB"), QStringLiteral("小包")},
        {QStringLiteral("102"), QStringLiteral("102小包"), QStringLiteral("102XB"), QStringLiteral("小包")},
        {QStringLiteral("103"), QStringLiteral("103中包"), QStringLiteral("103ZB"), QStringLiteral("中包")},
        {QStringLiteral("105"), QStringLiteral("105中包"), QStringLiteral("105ZB"), QStringLiteral("中包")},
        {QStringLiteral("201"), QStringLiteral("201豪包"), QStringLiteral("201HB"), QStringLiteral("豪华包")},
        {QStringLiteral("202"), QStringLiteral("202总统包"), QStringLiteral("202ZTB"), QStringLiteral("总统包")},
    };
    // Rooms whose id starts with 2 go to the second area, the rest to the first.
    for (const QStringList &r : rooms)
        exec(db, QStringLiteral("INSERT INTO RAZ_TBL_ROOM (RoomID, RoomName, RoomSpellCode, AreaID, RoomPriceName) "
                                "VALUES (?, ?, ?, ?, ?)"),
             {r[0], r[1], r[2], r[0].startsWith(QLatin1Char('2')) ? vip : hall, r[3]});

    // Cabinet areas and cabinets: 24 + 12 + 8 + 4 (the last area disabled).
    const QList<std::tuple<QString, QString, QString, int, int>> areas = {
        {QStringLiteral("吧台A区"), QStringLiteral("A"), QStringLiteral("吧台左侧酒柜"), 24, 0},
        {QStringLiteral("吧台B区"), QStringLiteral("B"), QStringLiteral("吧台右侧酒柜"), 12, 0},
        {QStringLiteral("贵宾酒窖"), QStringLiteral("VIP"), QStringLiteral("二楼恒温酒窖"), 8, 0},
        {QStringLiteral("旧酒柜"), QStringLiteral("J"), QStringLiteral("停用的旧柜"), 4, 1},
    };
    // Each cabinet name is the prefix plus two digits, from A01 to A24, and each cabinet copies
    // its area's sign. All ids go into one list: A at 0-23, B at 24-35, VIP at 36-43, J at 44-47.
    for (const auto &[name, prefix, explain, count, sign] : areas) {
        const int area = insertId(db, QStringLiteral("BL_TBL_CabinetArea"), QStringLiteral("AreaID"),
                                  QStringLiteral("AreaName, AreaExplain, AreaSign"), {name, explain, sign});
        for (int i = 1; i <= count; ++i)
            d.cabinets << insertId(db, QStringLiteral("BL_TBL_ConsignCabinet"), QStringLiteral("CabinetID"),
                                   QStringLiteral("CabinetName, AreaID, CabineSign"),
                                   {prefix + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), area, sign});
    }

    // 整瓶 is the only whole type, matching the types deposit picks from the quantity.
    const QList<QPair<QString, int>> detailTypes = {{QStringLiteral("整瓶"), 0}, {QStringLiteral("非整瓶"), 1},
                                                    {QStringLiteral("半瓶"), 1}, {QStringLiteral("开封"), 1}};
    for (const auto &[type, isInt] : detailTypes)
        exec(db, QStringLiteral("INSERT INTO BL_TBL_DetailType (DetailType, IsInt) VALUES (?, ?)"), {type, isInt});

    // Deposits: in use (A01-A03, B01, VIP01), about to expire (A05, B03),
    // expired (A07, A08, VIP02), taken out or moved to stock (A10, B05 become free).
    using L = std::tuple<int, int, Fixed2, int>;
    // Each tuple is goods index, cabinet index, quantity and days to the end date. Here goods 0
    // sits in A01, 2 bottles, ending 88 days after a date two days back, so 86 days from now.
    d.deposit(2, QStringLiteral("王先生"), QStringLiteral("13800138001"), QStringLiteral("101"),
              {L{0, 0, Fixed2::fromWhole(2), 88}, L{3, 1, Fixed2::fromHundredths(50), 178}});
    d.deposit(5, QStringLiteral("李女士"), QStringLiteral("13900139002"), QStringLiteral("201"),
              {L{4, 2, Fixed2::fromWhole(1), 175}, L{6, 40, Fixed2::fromWhole(1), 360}});
    d.deposit(1, QStringLiteral("赵总"), QStringLiteral("13700137003"), QStringLiteral("202"),
              {L{8, 24, Fixed2::fromWhole(3), 29}});
    // Registered 28 days ago with ends 30 and 29 days later, so these lines end in 2 days and 1
    // day.
    d.deposit(28, QStringLiteral("陈先生"), QStringLiteral("13600136004"), QStringLiteral("103"),
              {L{9, 4, Fixed2::fromWhole(2), 30}, L{1, 26, Fixed2::fromHundredths(150), 29}});
    // At 95 days old it is not booked into stock, and its ends at 90 and 60 days have already
    // passed.
    d.deposit(95, QStringLiteral("刘女士"), QStringLiteral("13500135005"), QStringLiteral("105"),
              {L{0, 6, Fixed2::fromWhole(1), 90}, L{2, 7, Fixed2::fromHundredths(30), 60}});
    // No room. Registered 200 days ago with an end 180 days later, so it has expired, and it is
    // not booked.
    d.deposit(200, QStringLiteral("孙先生"), QStringLiteral("13400134006"), QString(),
              {L{5, 41, Fixed2::fromWhole(1), 180}});
    // Registered 40 days ago and booked, then taken out whole 7 days later.
    d.moveAll(d.deposit(40, QStringLiteral("周先生"), QStringLiteral("13300133007"), QStringLiteral("102"),
                        {L{7, 9, Fixed2::fromWhole(2), 365}}),
              1, 7);
    // Registered 400 days ago, so never booked by deposit, then moved whole to stock 200 days
    // later.
    d.moveAll(d.deposit(400, QStringLiteral("吴女士"), QStringLiteral("13200132008"), QString(),
                        {L{3, 28, Fixed2::fromWhole(1), 180}}),
              4, 200);

    // Online orders go to the first cabinet unless the counter chooses another.
    setParameterIfMissing(db, QStringLiteral("OnlineBillDefaultCabinetID"), QString::number(d.cabinets.first()));

    // Two online orders waiting at the counter.
    for (const auto &[billno, client, phone, material] :
         {std::tuple{QStringLiteral("WX20001"), QStringLiteral("郑先生"), QStringLiteral("13100131009"), 1},
          std::tuple{QStringLiteral("WX20002"), QStringLiteral("冯女士"), QStringLiteral("13000130010"), 8}}) {
        // Each order is dated 30 minutes before now, for room 102; material is a goods index, here
        // 1 and 8.
        const int bill = insertId(db, QStringLiteral("BL_TBL_WXConsignation"), QStringLiteral("onlinebillid"),
                                  QStringLiteral("billno, ClientName, mobile, orderdatetime, RoomID, ordersource"),
                                  {billno, client, phone, dateTimeParam(d.now.addSecs(-1800)), QStringLiteral("102"),
                                   QStringLiteral("公众号")});
        exec(db, QStringLiteral("INSERT INTO BL_TBL_WXConsignation_Detail (onlinebillid, materialid, ordernumber, typename) "
                                "VALUES (?, ?, ?, ?)"),
             {bill, d.goods.at(material), Fixed2::fromWhole(1).toParam(), QStringLiteral("整瓶")});
    }
    // The cabinet and goods counts come from the lists, 48 and 10; the deposit count is fixed
    // text.
    out << "deposit demo: " << d.cabinets.size() << " cabinets, " << d.goods.size() << " goods, 8 deposits\n";
}

} // namespace dc::db::demo
