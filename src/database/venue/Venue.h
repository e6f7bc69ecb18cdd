#pragma once

#include "database/engine/Fixed2.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A venue's own data as its manager keeps it in the venue file: what the
// room-billing system's back office would otherwise hold for the counter.
// Every row knows where it and each of its fields stand in the file, so that
// a refusal names the line of the field it is about.
namespace dc::db::venue {

// A line of a file; 0 for the file as a whole.
struct Place {
    QString file;
    int line = 0;
};

// Where a row stands: its first line, and the line of each field it gives.
struct RowPlace {
    QString file;
    int line = 0;
    QHash<QString, int> fieldLines;

    Place row() const { return {file, line}; }
    // The line of the field `key`; the row's first where the file leaves it out.
    Place field(const QString &key) const { return {file, fieldLines.value(key, line)}; }
};

struct Refusal {
    Place at;
    QString reason;
};

// BL_TBL_StorageUnit, keyed by its number.
struct Warehouse {
    RowPlace at;
    int id = 0;
    QString name;
    bool barStore = true;   // StorageSort 0 (a bar store) or 1 (a warehouse)
    bool inUse = true;
};

// BL_TBL_Material_Sort, keyed by its code.
struct Category {
    RowPlace at;
    QString code;
    QString name;
    QString spell;          // empty: the name's pinyin initials
};

// BL_TBL_MaterialCode, keyed by its code.
struct Goods {
    RowPlace at;
    QString code;
    QString name;
    QString spell;          // empty: the name's pinyin initials
    QString barcode;
    QString unit;
    QString category;       // a category's code
    int keepingDays = 0;
    bool deposit = true;    // IsConsignation: offered at the registration
    Fixed2 purchasePrice;
    Fixed2 hallPrice;
    Fixed2 roomPrice;
    Fixed2 memberPrice;
    Fixed2 priceA;
    Fixed2 priceB;
    Fixed2 vipPrice;
};

// BL_TBL_DetailType, keyed by its name.
struct DetailType {
    RowPlace at;
    QString name;
    bool whole = true;      // IsInt 0 whole bottles, 1 part bottles
    bool inUse = true;
};

// A right group and every right it holds (RAZ_TBL_GroupPopedomRef).
struct RightGroup {
    RowPlace at;
    QString id;
    QList<int> rights;
};

// A goods item given for opening a card of a grade, or by a recharge rule.
struct PresentGoods {
    RowPlace at;
    QString goods;          // a goods code
    Fixed2 number;
};

// bl_tbl_carolticket, keyed by its name.
struct PresentTicket {
    RowPlace at;
    QString ticket;
    int number = 0;
};

// A recharge rule of a grade (BL_TBL_MemberFullCostSet), keyed by its
// lower bound; its presents replace the rule's stored ones.
struct RechargeRule {
    RowPlace at;
    Fixed2 from;
    Fixed2 to;
    Fixed2 presentMoney;    // FavourableMoneyNum
    QList<PresentGoods> goods;
    QList<PresentTicket> tickets;
};

// BL_TBL_MemberGrade, keyed by its name. Its opening presents and recharge
// rules replace the grade's stored ones.
struct Grade {
    RowPlace at;
    QString name;
    Fixed2 cardFee;
    Fixed2 minimumRecharge;
    bool storedValue = false;   // EnableStorage
    int cardTool = 9;           // GradeCardToolType
    Fixed2 goodsRebate = Fixed2::fromWhole(100);
    Fixed2 roomRebate = Fixed2::fromWhole(100);
    QList<PresentGoods> openingPresents;
    QList<RechargeRule> rechargeRules;
};

// Unsold member cards: one number, or every number from `first` to `last`
// (same length, digits counted up). Stored as RAZ_TBL_Customer rows not sold yet.
struct MemberCards {
    RowPlace at;
    QString first;
    QString last;
    QString grade;
    int cardTool = 9;
    QStringList numbers() const;
};

// The shop the venue's member cards are made in (BL_TBL_CatenationShop).
struct Shop {
    RowPlace at;
    QString number;
    QString name;
};

// RAZ_TBL_AREA, keyed by its name.
struct RoomArea {
    RowPlace at;
    QString name;
};

// RAZ_TBL_ROOM, keyed by its number.
struct Room {
    RowPlace at;
    QString id;
    QString name;
    QString spell;          // empty: the name's pinyin initials
    QString area;
    QString type;           // RoomPriceName
    QString address;        // RoomIP, the set-top box's
};

// A pay type 0 to 10 (BL_TBL_OtherDictionary type '03' and BL_TBL_PayOtherName).
struct PayType {
    RowPlace at;
    int value = 0;
    QString name;
    bool inUse = true;
    bool paysExtensions = true;  // ExtendValue 0
    int online = 0;              // bindAlipay: 0 none, 1 Alipay, 2 WeChat, 3 the app brand
    // The dictionary code a pay type not stored yet is added under: PAY00 to PAY10.
    QString newCode() const;
};

// BL_TBL_CardToolType, keyed by its number.
struct CardTool {
    RowPlace at;
    int id = 0;
    QString name;
};

// One card tool of a workstation for one card sort (BL_TBL_MachineCardToolSet).
struct WorkstationCardTool {
    RowPlace at;
    int cardSort = 0;
    int tool = 0;
    QString remark;
    QString hotKey;          // "F1" to "F12", or empty
};

// The port of a serial card tool (BL_TBL_MachineCardToolPortSet).
struct WorkstationPort {
    RowPlace at;
    int tool = 0;
    QString port;
};

// BL_TBL_MachineUse, keyed by its address, with its card tools and ports
// (which replace the stored ones) and its card device (BL_TBL_MachineCardDevice).
struct Workstation {
    RowPlace at;
    QString address;
    QString name;
    int warehouse = 0;
    int loginType = 0;
    QString callBoardArea;   // a room area's name; empty: every area
    bool printTakeOut = true;
    bool printOnline = true;
    bool simulatedCards = false;
    QList<WorkstationCardTool> cardTools;
    QList<WorkstationPort> ports;
};

// A print template bound to a bill sort (BL_TBL_BillList, BL_TBL_BillApply).
struct TemplateBinding {
    RowPlace at;
    int billSort = 0;
    QString name;
    QString file;            // inside the program's print folder
};

// One row of BL_TBL_SystemParameter, its value as typed.
struct Parameter {
    RowPlace at;
    QString name;
    QString value;
};

struct Venue {
    QList<Parameter> parameters;
    std::optional<Shop> shop;
    QList<Warehouse> warehouses;
    QList<Category> categories;
    QList<Goods> goods;
    QList<DetailType> detailTypes;
    QList<RightGroup> rightGroups;
    QList<Grade> grades;
    QList<MemberCards> cards;
    QList<RoomArea> roomAreas;
    QList<Room> rooms;
    QList<PayType> payTypes;
    QList<CardTool> cardTools;
    QList<Workstation> workstations;
    QList<TemplateBinding> templates;
    // The lines of the rows whose own fields the file reader refused: the
    // checks tell nothing more of them, which would repeat the refusal
    // (a code of the wrong kind read as empty is then no known code).
    QList<int> rowsRefusedInFile;
};

} // namespace dc::db::venue
