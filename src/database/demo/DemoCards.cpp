#include "database/demo/Demo.h"

#include "database/engine/Sql.h"

namespace dc::db::demo {

namespace {

void parameterUnlessSet(const QSqlDatabase &db, const QString &name, const QString &value)
{
    exec(db, QStringLiteral("INSERT INTO BL_TBL_SystemParameter (ParameterName, ParameterValue) SELECT ?, ? "
                            "WHERE NOT EXISTS (SELECT 1 FROM BL_TBL_SystemParameter WHERE ParameterName = ?)"),
         {name, value, name});
}

} // namespace

void loadCardsDemo(const QSqlDatabase &db, QTextStream &out)
{
    // Card data carries the venue, sort and write count; bindings are compared.
    parameterUnlessSet(db, QStringLiteral("EnableWriteCardEncrypt"), QStringLiteral("0"));
    parameterUnlessSet(db, QStringLiteral("ISCheckCardUID"), QStringLiteral("0"));
    parameterUnlessSet(db, QStringLiteral("UserUnitID"), QStringLiteral("01"));

    // The workstation's tools: two member-card tools to choose from (F1, F2),
    // the M1 reader for the other sorts; all of them simulated.
    struct Tool { int sort; int tool; const char *name; const char *key; const char *remark; const char *keyName; };
    const Tool tools[] = {
        {1, 3, "M1卡读写器", "112", "前台", "F1"},
        {1, 9, "手工输入", "113", "", "F2"},
        {0, 3, "M1卡读写器", "", "", ""},
        {2, 3, "M1卡读写器", "", "", ""},
        {3, 3, "M1卡读写器", "", "", ""},
        {4, 3, "M1卡读写器", "", "", ""},
        {5, 3, "M1卡读写器", "", "", ""},
    };
    for (const Tool &t : tools)
        exec(db, QStringLiteral("INSERT INTO BL_TBL_MachineCardToolSet (MachineIP, CardSortID, CardToolID, CardToolName, "
                                "keyValue, ReMark, KeyName) VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {kDemoMachineIP, t.sort, t.tool, QString::fromUtf8(t.name), QString::fromUtf8(t.key),
              QString::fromUtf8(t.remark), QString::fromUtf8(t.keyName)});
    exec(db, QStringLiteral("INSERT INTO BL_TBL_MachineCardDevice (MachineIP, DeviceBackend) VALUES (?, 'simulator')"),
         {kDemoMachineIP});

    // A card of each sort this family keeps, and the same cards in the
    // simulated reader's deck (blank cards to write, written ones to read).
    exec(db, QStringLiteral("INSERT INTO BL_TBL_RebateCard (StorageCardNum, CardToolType, Status, AcceptMoneySign) "
                            "VALUES ('ZK800001', 3, 0, 1)"));
    exec(db, QStringLiteral("INSERT INTO BL_TBL_IntegralCard (IntegralCardNum, CardToolType, Status, AcceptMoneySign) "
                            "VALUES ('JF900001', 3, 0, 1), ('JF900002', 3, 0, 0)"));
    exec(db, QStringLiteral("INSERT INTO BL_TBL_CRM_Personnel (PersonnelName, Type, UnitsCard, Status) "
                            "VALUES ('挂账单位联系人', 1, 'CRM0001', 0)"));
    exec(db, QStringLiteral("INSERT INTO BL_TBL_SelfHelpCard (Code, Status) VALUES ('ZZ0001', 0), ('ZZ0002', 1)"));
    exec(db, QStringLiteral("INSERT INTO BL_TBL_WXMember (QBID, membername, Sex, mobile, GradeID) "
                            "VALUES ('QB10000001', '王小明', '男', '13800000001', 1)"));
    // Staff cards of the manager and of the stopped clerk, for the card login;
    // member cards (two unsold ones to sell) for the member swipe.
    exec(db, QStringLiteral("UPDATE RAZ_TBL_STAFF SET StaffCard = '8000' || StaffCode WHERE StaffCode IN ('1001', '1003')"));
    struct DeckCard { const char *caption; const char *data; qint64 serial; };
    const DeckCard deck[] = {
        {"空白M1卡", "", 305419896},
        {"折扣卡 ZK800001", "ZK800001", 2882400001LL},
        {"积分卡 JF900001", "JF900001", 1122334455},
        {"未售积分卡 JF900002", "JF900002", 1122334456},
        {"挂账卡 CRM0001", "CRM0001", 3000000000LL},
        {"自助卡 ZZ0001", "ZZ0001", 4000000001LL},
        {"停用自助卡 ZZ0002", "ZZ0002", 4000000002LL},
        {"员工卡 80001001 王经理", "80001001", 3500001001LL},
        {"员工卡 80001003 赵离职(停用)", "80001003", 3500001003LL},
        {"会员卡 80000002 王芳", "80000002", 3600000002LL},
        {"会员卡 80000003 赵强", "80000003", 3600000003LL},
        {"停用会员卡 80000004", "80000004", 3600000004LL},
        {"未售会员卡 80000101 银卡", "80000101", 3600000101LL},
        {"未售会员卡 80000102 金卡", "80000102", 3600000102LL},
    };
    for (const DeckCard &c : deck)
        exec(db, QStringLiteral("INSERT INTO BL_TBL_SimulatedCard (Caption, CardData, CardSerial) VALUES (?, ?, ?)"),
             {QString::fromUtf8(c.caption), QString::fromUtf8(c.data), c.serial});
    out << "Card readers of workstation " << kDemoMachineIP << " are simulated.\n";
}

} // namespace dc::db::demo
