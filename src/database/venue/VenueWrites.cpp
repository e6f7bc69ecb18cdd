/*
 * Writes each section of a loaded venue into the database, one VenueWriter method per section,
 * each counting its rows in a Tally and appending a summary line to m_written. Most rows go
 * through writeRow, found by a natural key such as a code or name and then updated or added. Lists
 * owned by a parent row are rewritten by collecting the ids writeRow returns and deleting the
 * parent's other rows with deleteRowsExcept. Later sections look up, by key, rows that earlier
 * sections wrote, so the section methods run in their declared order on one connection.
 */
#include "database/venue/VenueWrites.h"

#include "database/engine/Dialect.h"
#include "database/engine/Sql.h"
#include "database/venue/VenueRows.h"

namespace dc::db::venue {

namespace {

// The virtual-key code of the chooser's hot keys F1 to F12.
QString virtualKeyOf(const QString &hotKey)
{
    // Takes the digits after the first character and adds 111: "F1" gives 112 and "F12" gives 123.
    // An empty hot key yields an empty string, which textOrNull then stores as NULL.
    return hotKey.isEmpty() ? QString() : QString::number(111 + hotKey.mid(1).toInt());
}

QVariant textOrNull(const QString &text)
{
    // An empty text becomes a null QVariant typed as QString, so the column gets NULL rather than
    // an empty string while the bound type stays a string.
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

} // namespace

void Tally::count(const WrittenRow &row)
{
    // A row writeRow inserted counts as added; one it found by its key counts as updated.
    ++(row.inserted ? added : updated);
}

QString Tally::line(const QString &what) const
{
    // For example, three goods added and two updated give "goods: 3 added, 2 updated".
    return QStringLiteral("%1: %2 added, %3 updated").arg(what).arg(added).arg(updated);
}

void VenueWriter::writeParameters()
{
    Tally t;
    // Parameters are keyed by name. The shop row is written only when the file has a shop, and
    // both kinds count in one Tally.
    for (const Parameter &p : m_venue.parameters)
        t.count(writeRow(m_db, {QStringLiteral("BL_TBL_SystemParameter"), {QStringLiteral("ParameterName")}, {p.name}},
                         {QStringLiteral("ParameterValue")}, {p.value}));
    if (m_venue.shop)
        t.count(writeRow(m_db, {QStringLiteral("BL_TBL_CatenationShop"), {QStringLiteral("ShopNo")}, {m_venue.shop->number}},
                         {QStringLiteral("ShopName")}, {m_venue.shop->name}));
    m_written << t.line(QStringLiteral("system parameters and the shop"));
}

void VenueWriter::writeWarehouses()
{
    Tally t;
    // Flags are stored inverted: a bar store gets StorageSort 0 and any other warehouse gets 1; a
    // warehouse in use gets Status 0 and one out of use gets 1.
    for (const Warehouse &w : m_venue.warehouses)
        t.count(writeRow(m_db, {QStringLiteral("BL_TBL_StorageUnit"), {QStringLiteral("StorageUnitID")}, {w.id}},
                         {QStringLiteral("StorageName"), QStringLiteral("StorageSort"), QStringLiteral("Status")},
                         {w.name, w.barStore ? 0 : 1, w.inUse ? 0 : 1}));
    m_written << t.line(QStringLiteral("warehouses"));
}

void VenueWriter::writeGoods()
{
    Tally categories;
    // Categories are written before goods so that each goods row's category lookup by code below
    // finds them. A missing spell code is filled in by the settings' spellCode.
    for (const Category &c : m_venue.categories)
        categories.count(writeRow(m_db,
                                  {QStringLiteral("BL_TBL_Material_Sort"), {QStringLiteral("MaterialSortCode")}, {c.code}},
                                  {QStringLiteral("MaterialSortName"), QStringLiteral("MaterialSortPy")},
                                  {c.name, m_settings.spellOf(c.name, c.spell)}));
    m_written << categories.line(QStringLiteral("categories"));
    Tally goods;
    for (const Goods &g : m_venue.goods) {
        // Resolves the file's category code to the database's MaterialSortID; a code with no
        // category row yields an invalid QVariant.
        const QVariant category = scalar(
            m_db, QStringLiteral("SELECT MaterialSortID FROM BL_TBL_Material_Sort WHERE MaterialSortCode = ?"), {g.category});
        // Money values are bound through toParam, and an empty barcode or unit becomes NULL
        // through textOrNull. The deposit flag is stored as 1 when set and 0 otherwise.
        goods.count(writeRow(
            m_db, {QStringLiteral("BL_TBL_MaterialCode"), {QStringLiteral("MaterialCode")}, {g.code}},
            {QStringLiteral("MaterName"), QStringLiteral("MaterialSpellCode"), QStringLiteral("MaterialBarCode"),
             QStringLiteral("MaterialUnit"), QStringLiteral("MaterialSortID"), QStringLiteral("Consigdays"),
             QStringLiteral("IsConsignation"), QStringLiteral("PurchasePrice"), QStringLiteral("HallPrice"),
             QStringLiteral("RoomPrice"), QStringLiteral("MemberPrice"), QStringLiteral("PriceA"), QStringLiteral("PriceB"),
             QStringLiteral("VIPPrice")},
            {g.name, m_settings.spellOf(g.name, g.spell), textOrNull(g.barcode), textOrNull(g.unit),
             category, g.keepingDays, g.deposit ? 1 : 0, g.purchasePrice.toParam(), g.hallPrice.toParam(),
             g.roomPrice.toParam(), g.memberPrice.toParam(), g.priceA.toParam(), g.priceB.toParam(), g.vipPrice.toParam()}));
    }
    m_written << goods.line(QStringLiteral("goods"));
    Tally types;
    // Detail types are keyed by name, with IsInt 0 for whole-number types and IsUser 0 for types
    // in use.
    for (const DetailType &d : m_venue.detailTypes)
        types.count(writeRow(m_db, {QStringLiteral("BL_TBL_DetailType"), {QStringLiteral("DetailType")}, {d.name}},
                             {QStringLiteral("IsInt"), QStringLiteral("IsUser")}, {d.whole ? 0 : 1, d.inUse ? 0 : 1}));
    m_written << types.line(QStringLiteral("detail types"));
}

void VenueWriter::writeRightGroups()
{
    Tally t;
    for (const RightGroup &g : m_venue.rightGroups) {
        // A group has no row of its own, only its rights, so it counts as known when any right row
        // for its id stood before this load's writes.
        const bool known =
            scalar(m_db, QStringLiteral("SELECT 1 FROM RAZ_TBL_GroupPopedomRef WHERE GroupID = ?"), {g.id}).isValid();
        QVariantList rights;
        for (const int right : g.rights) {
            // Each right is a keys-only row, added only when that pair of group and right is
            // missing.
            writeRow(m_db,
                     {QStringLiteral("RAZ_TBL_GroupPopedomRef"), {QStringLiteral("GroupID"), QStringLiteral("PopedomID")},
                      {g.id, right}},
                     {}, {});
            rights << right;
        }
        // The group's other rights are then deleted, so its rights become exactly the file's; a
        // group listing no rights loses all of them.
        deleteRowsExcept(m_db, QStringLiteral("RAZ_TBL_GroupPopedomRef"), QStringLiteral("PopedomID"),
                         {QStringLiteral("GroupID")}, {g.id}, rights);
        // Counted by hand because writeRow's results are per right, not per group.
        ++(known ? t.updated : t.added);
    }
    m_written << t.line(QStringLiteral("right groups"));
}

QVariant VenueWriter::goodsId(const QString &code) const
{
    return scalar(m_db, QStringLiteral("SELECT WineMaterialID FROM BL_TBL_MaterialCode WHERE MaterialCode = ?"), {code});
}

void VenueWriter::writePresentGoods(const QString &table, const QString &idColumn, const QString &parentColumn,
                                    const QVariant &parent, const QList<PresentGoods> &presents)
{
    QVariantList kept;
    // Each present is keyed by its parent and by the goods id looked up from its code. Listing the
    // same goods twice writes one row, holding the later number, and the same id is kept twice.
    for (const PresentGoods &p : presents)
        kept << writeRow(m_db, {table, {parentColumn, QStringLiteral("WineMaterialID")}, {parent, goodsId(p.goods)}},
                         {QStringLiteral("PresentNumber")}, {p.number.toParam()}, idColumn)
                    .id;
    // Presents under the parent that the file no longer lists are deleted; with no presents, all
    // of them go.
    deleteRowsExcept(m_db, table, idColumn, {parentColumn}, {parent}, kept);
}

void VenueWriter::writeRechargeRules(const QVariant &grade, const QList<RechargeRule> &rules)
{
    QVariantList kept;
    for (const RechargeRule &r : rules) {
        // A rule is keyed by its grade and starting amount, so changing a rule's start in the file
        // adds a new rule, and the old one is removed below as no longer named. FullPresentType
        // and Status are always written as 0, and FullPresentRate as a default Fixed2.
        const QVariant rule =
            writeRow(m_db,
                     {QStringLiteral("BL_TBL_MemberFullCostSet"), {QStringLiteral("GradeID"), QStringLiteral("StartMoneyNum")},
                      {grade, r.from.toParam()}},
                     {QStringLiteral("EndMoneyNum"), QStringLiteral("FavourableMoneyNum"), QStringLiteral("FullPresentType"),
                      QStringLiteral("FullPresentRate"), QStringLiteral("Status")},
                     {r.to.toParam(), r.presentMoney.toParam(), 0, Fixed2().toParam(), 0},
                     QStringLiteral("MemberFullCostRuleID"))
                .id;
        kept << rule;
        // The rule's goods presents hang from its MemberFullCostRuleID, so they can only be
        // written once the rule's id is known.
        writePresentGoods(QStringLiteral("BL_TBL_GradePresentWine"), QStringLiteral("GradePresentWineID"),
                          QStringLiteral("MemberFullCostRuleID"), rule, r.goods);
        QVariantList tickets;
        for (const PresentTicket &p : r.tickets) {
            // A ticket is found by name, or added with only its name when missing, to get the
            // CarolTicketID that the rule's present row refers to.
            const QVariant ticket = writeRow(m_db, {QStringLiteral("bl_tbl_carolticket"), {QStringLiteral("Name")}, {p.ticket}},
                                             {}, {}, QStringLiteral("CarolTicketID"))
                                        .id;
            tickets << writeRow(m_db,
                                {QStringLiteral("BL_TBL_GradePresentTicket"),
                                 {QStringLiteral("MemberFullCostRuleID"), QStringLiteral("CarolTicketID")},
                                 {rule, ticket}},
                                {QStringLiteral("PresentNumber")}, {p.number}, QStringLiteral("GradePresentTicketID"))
                           .id;
        }
        // Ticket presents of this rule that the file no longer lists are deleted.
        deleteRowsExcept(m_db, QStringLiteral("BL_TBL_GradePresentTicket"), QStringLiteral("GradePresentTicketID"),
                         {QStringLiteral("MemberFullCostRuleID")}, {rule}, tickets);
    }
    // A rule the file no longer names goes with its presents.
    QSqlQuery gone = exec(m_db, QStringLiteral("SELECT MemberFullCostRuleID FROM BL_TBL_MemberFullCostSet WHERE GradeID = ?"),
                          {grade});
    // The ids are gathered first, and the deletes run only after the SELECT has been read to its
    // end.
    QVariantList goneRules;
    while (gone.next())
        if (!kept.contains(gone.value(0)))
            goneRules << gone.value(0);
    // Each gone rule's goods and ticket presents are deleted before the rule itself. An empty kept
    // list makes deleteRowsExcept remove every row under the rule.
    for (const QVariant &rule : goneRules) {
        for (const QString &table : {QStringLiteral("BL_TBL_GradePresentWine"), QStringLiteral("BL_TBL_GradePresentTicket")})
            deleteRowsExcept(m_db, table, QStringLiteral("MemberFullCostRuleID"), {QStringLiteral("MemberFullCostRuleID")},
                             {rule}, {});
        deleteRowsExcept(m_db, QStringLiteral("BL_TBL_MemberFullCostSet"), QStringLiteral("MemberFullCostRuleID"),
                         {QStringLiteral("MemberFullCostRuleID")}, {rule}, {});
    }
}

void VenueWriter::writeGrades()
{
    Tally t;
    for (const Grade &g : m_venue.grades) {
        // Grades are keyed by name, and the returned GradeID links the opening presents and
        // recharge rules written next.
        const WrittenRow grade = writeRow(
            m_db, {QStringLiteral("BL_TBL_MemberGrade"), {QStringLiteral("GradeName")}, {g.name}},
            {QStringLiteral("AcceptCardMoney"), QStringLiteral("ReChargeMoney"), QStringLiteral("EnableStorage"),
             QStringLiteral("GradeCardToolType"), QStringLiteral("WineRebate"), QStringLiteral("RoomRebate")},
            {g.cardFee.toParam(), g.minimumRecharge.toParam(), g.storedValue ? 1 : 0, g.cardTool, g.goodsRebate.toParam(),
             g.roomRebate.toParam()},
            QStringLiteral("GradeID"));
        t.count(grade);
        writePresentGoods(QStringLiteral("BL_TBL_MemberGradePresentSet"), QStringLiteral("MemberGradePresentSetID"),
                          QStringLiteral("GradeID"), grade.id, g.openingPresents);
        writeRechargeRules(grade.id, g.rechargeRules);
    }
    m_written << t.line(QStringLiteral("member grades"));
}

QString VenueWriter::shopNumberTaken() const
{
    // Reads one system parameter as text; a missing row gives an empty string.
    const auto value = [this](const QString &name) {
        return scalar(m_db, QStringLiteral("SELECT ParameterValue FROM BL_TBL_SystemParameter WHERE ParameterName = ?"),
                      {name})
            .toString();
    };
    // As the program reads them at start: ShopNo only where MultipleShopMode is exactly "0".
    if (value(QStringLiteral("MultipleShopMode")) != QLatin1String("0"))
        return QStringLiteral("1");
    // Example: MultipleShopMode "0" and ShopNo " 7 " give "7"; MultipleShopMode "1", or a blank
    // ShopNo, gives "1". Parameters written earlier in this load are already seen here.
    const QString shop = value(QStringLiteral("ShopNo")).trimmed();
    return shop.isEmpty() ? QStringLiteral("1") : shop;
}

void VenueWriter::writeCards()
{
    int added = 0;
    int updated = 0;
    int sold = 0;
    // Read once, after writeParameters, so every card this load adds or updates gets the same shop
    // number.
    const QString shop = shopNumberTaken();
    for (const MemberCards &c : m_venue.cards) {
        // Grades are written before cards, so a grade the file defines is found here by name.
        const QVariant grade =
            scalar(m_db, QStringLiteral("SELECT GradeID FROM BL_TBL_MemberGrade WHERE GradeName = ?"), {c.grade});
        for (const QString &number : c.numbers()) {
            // Only a customer row whose Status is not 2 counts as the card's current row. Rows
            // with Status 2 are passed over, and a new row may be added beside them.
            QSqlQuery living = exec(m_db,
                                    QStringLiteral("SELECT MemberID, AcceptMoneySign FROM RAZ_TBL_Customer "
                                                   "WHERE CardNum = ? AND Status <> 2"),
                                    {number});
            if (!living.next()) {
                // A new card starts with Status 0 and AcceptMoneySign 0, and its CreateDate comes
                // from the dialect's current-time expression.
                exec(m_db,
                     QStringLiteral("INSERT INTO RAZ_TBL_Customer (CardNum, GradeID, CardToolType, ShopNo, Status, "
                                    "AcceptMoneySign, CreateDate) VALUES (?, ?, ?, ?, 0, 0, %1)")
                         .arg(dialect(m_db).now()),
                     {number, grade, c.cardTool, shop});
                // MemberID is known only after the insert, so a second statement copies it into
                // MemberAccountID for the new row.
                exec(m_db,
                     QStringLiteral("UPDATE RAZ_TBL_Customer SET MemberAccountID = MemberID "
                                    "WHERE CardNum = ? AND Status <> 2 AND MemberAccountID IS NULL"),
                     {number});
                ++added;
            } else if (living.value(1).toInt() == 0) {
                // A card whose AcceptMoneySign is 0 gets the file's grade, card tool and shop. Any
                // other value counts the card as sold, and its row is left unchanged.
                const QVariant member = living.value(0);
                exec(m_db,
                     QStringLiteral("UPDATE RAZ_TBL_Customer SET GradeID = ?, CardToolType = ?, ShopNo = ? WHERE MemberID = ?"),
                     {grade, c.cardTool, shop, member});
                ++updated;
            } else {
                ++sold;
            }
        }
    }
    // Cards have their own summary line because sold cards are counted apart from added and
    // updated ones.
    m_written << QStringLiteral("unsold member cards: %1 added, %2 updated, %3 sold already and left as they are")
                     .arg(added)
                     .arg(updated)
                     .arg(sold);
}

void VenueWriter::writeRooms()
{
    Tally areas;
    // Areas are keys-only rows found by name, written before rooms so that areaId can resolve each
    // room's area.
    for (const RoomArea &a : m_venue.roomAreas)
        areas.count(writeRow(m_db, {QStringLiteral("RAZ_TBL_AREA"), {QStringLiteral("AreaName")}, {a.name}}, {}, {}));
    m_written << areas.line(QStringLiteral("room areas"));
    Tally rooms;
    // Rooms are keyed by RoomID; a room type or address left empty is stored as NULL.
    for (const Room &r : m_venue.rooms)
        rooms.count(writeRow(m_db, {QStringLiteral("RAZ_TBL_ROOM"), {QStringLiteral("RoomID")}, {r.id}},
                             {QStringLiteral("RoomName"), QStringLiteral("RoomSpellCode"), QStringLiteral("AreaID"),
                              QStringLiteral("RoomPriceName"), QStringLiteral("RoomIP")},
                             {r.name, m_settings.spellOf(r.name, r.spell), areaId(r.area),
                              textOrNull(r.type), textOrNull(r.address)}));
    m_written << rooms.line(QStringLiteral("rooms"));
}

QVariant VenueWriter::areaId(const QString &name) const
{
    return scalar(m_db, QStringLiteral("SELECT AreaID FROM RAZ_TBL_AREA WHERE AreaName = ?"), {name});
}

void VenueWriter::writePayTypes()
{
    Tally t;
    for (const PayType &p : m_venue.payTypes) {
        // A pay type whose value is already stored under dictionary type "03" keeps its existing
        // code, and otherwise newCode supplies one. Reloading the same file therefore finds the
        // row again instead of adding another.
        const QVariant stored = scalar(m_db,
                                       QStringLiteral("SELECT DictionAryCode FROM BL_TBL_OtherDictionary "
                                                      "WHERE DictionaryType = '03' AND DictionaryValue = ?"),
                                       {p.value});
        const QString code = stored.isValid() ? stored.toString() : p.newCode();
        t.count(writeRow(m_db, {QStringLiteral("BL_TBL_OtherDictionary"), {QStringLiteral("DictionAryCode")}, {code}},
                         {QStringLiteral("DictionaryType"), QStringLiteral("DictionaryValue"), QStringLiteral("DictionaryName"),
                          QStringLiteral("DictionaryStatus"), QStringLiteral("ExtendValue")},
                         {QStringLiteral("03"), p.value, p.name, p.inUse ? 0 : 1, p.paysExtensions ? 0 : 1}));
        // Each pay type also gets a row in BL_TBL_PayOtherName under the same code, not counted in
        // the tally. An online value of 0 is stored as a NULL bindAlipay.
        writeRow(m_db, {QStringLiteral("BL_TBL_PayOtherName"), {QStringLiteral("DictionAryCode")}, {code}},
                 {QStringLiteral("PayOtherName"), QStringLiteral("bindAlipay")},
                 {p.name, p.online == 0 ? QVariant(QMetaType::fromType<int>()) : QVariant(p.online)});
    }
    m_written << t.line(QStringLiteral("pay types"));
}

void VenueWriter::writeWorkstations()
{
    Tally tools;
    // Card tools are written before workstations, always with InUse 1, so the tool names copied
    // below are found.
    for (const CardTool &c : m_venue.cardTools)
        tools.count(writeRow(m_db, {QStringLiteral("BL_TBL_CardToolType"), {QStringLiteral("CardToolID")}, {c.id}},
                             {QStringLiteral("CardToolName"), QStringLiteral("InUse")}, {c.name, 1}));
    m_written << tools.line(QStringLiteral("card tools"));
    Tally t;
    for (const Workstation &w : m_venue.workstations) {
        // A workstation with no call-board area stores "-1"; otherwise it stores the area's id as
        // text.
        const QString area = w.callBoardArea.isEmpty() ? QStringLiteral("-1") : areaId(w.callBoardArea).toString();
        t.count(writeRow(m_db, {QStringLiteral("BL_TBL_MachineUse"), {QStringLiteral("MachineIP")}, {w.address}},
                         {QStringLiteral("MachineName"), QStringLiteral("StorageUnitID"), QStringLiteral("LoginType"),
                          QStringLiteral("AreaID"), QStringLiteral("PrintGetConsignation"),
                          QStringLiteral("PrintWxConsignation")},
                         {w.name, w.warehouse, w.loginType, area, w.printTakeOut ? 1 : 0, w.printOnline ? 1 : 0}));
        QVariantList kept;
        for (const WorkstationCardTool &c : w.cardTools) {
            // The tool's name is copied into each card-tool setting. A setting is keyed by
            // workstation address, card sort and tool.
            const QVariant name =
                scalar(m_db, QStringLiteral("SELECT CardToolName FROM BL_TBL_CardToolType WHERE CardToolID = ?"), {c.tool});
            kept << writeRow(m_db,
                             {QStringLiteral("BL_TBL_MachineCardToolSet"),
                              {QStringLiteral("MachineIP"), QStringLiteral("CardSortID"), QStringLiteral("CardToolID")},
                              {w.address, c.cardSort, c.tool}},
                             {QStringLiteral("CardToolName"), QStringLiteral("keyValue"), QStringLiteral("ReMark"),
                              QStringLiteral("KeyName")},
                             {name, textOrNull(virtualKeyOf(c.hotKey)), textOrNull(c.remark), textOrNull(c.hotKey)},
                             QStringLiteral("CardToolSetID"))
                        .id;
        }
        // Card-tool settings of this workstation that the file no longer lists are deleted.
        deleteRowsExcept(m_db, QStringLiteral("BL_TBL_MachineCardToolSet"), QStringLiteral("CardToolSetID"),
                         {QStringLiteral("MachineIP")}, {w.address}, kept);
        // Ports are keyed by address and tool, so a tool has at most one port per workstation, and
        // ports the file leaves out are deleted below.
        QVariantList ports;
        for (const WorkstationPort &p : w.ports)
            ports << writeRow(m_db,
                              {QStringLiteral("BL_TBL_MachineCardToolPortSet"),
                               {QStringLiteral("MachineIP"), QStringLiteral("CardToolID")},
                               {w.address, p.tool}},
                              {QStringLiteral("ComPort")}, {p.port}, QStringLiteral("PortSetID"))
                         .id;
        deleteRowsExcept(m_db, QStringLiteral("BL_TBL_MachineCardToolPortSet"), QStringLiteral("PortSetID"),
                         {QStringLiteral("MachineIP")}, {w.address}, ports);
        // The card device row stores "simulator" or "hardware" according to simulatedCards, and it
        // is not counted in the tally.
        writeRow(m_db, {QStringLiteral("BL_TBL_MachineCardDevice"), {QStringLiteral("MachineIP")}, {w.address}},
                 {QStringLiteral("DeviceBackend")},
                 {w.simulatedCards ? QStringLiteral("simulator") : QStringLiteral("hardware")});
    }
    m_written << t.line(QStringLiteral("workstations"));
}

void VenueWriter::writeTemplates()
{
    Tally t;
    for (const TemplateBinding &b : m_venue.templates) {
        // The bill is keyed by its file name, and its BillID is bound to the bill sort. Because
        // BillApply is keyed by BillSortID, each sort points at one bill, and a later binding for
        // the same sort replaces the earlier one.
        const QVariant bill = writeRow(m_db, {QStringLiteral("BL_TBL_BillList"), {QStringLiteral("BillFileName")}, {b.file}},
                                       {QStringLiteral("BillName")}, {b.name}, QStringLiteral("BillID"))
                                  .id;
        // Only the binding rows are counted, not the bill rows.
        t.count(writeRow(m_db, {QStringLiteral("BL_TBL_BillApply"), {QStringLiteral("BillSortID")}, {b.billSort}},
                         {QStringLiteral("BillID")}, {bill}));
    }
    m_written << t.line(QStringLiteral("template bindings"));
}

} // namespace dc::db::venue
