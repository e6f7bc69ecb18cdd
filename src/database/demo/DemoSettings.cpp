/*
 * Fills the base settings of the demo database: system parameters, two storage units, the server
 * row, two workstations, the card-reader kinds with one port binding, and eleven pay types with
 * their alternate names. The file-local insertAll runs one statement per row of bound values.
 * Order matters only where a row names another: the port binding names reader 6, and the
 * workstations name storage units 1 and 2, which are inserted just before them.
 */
#include "database/demo/Demo.h"

#include "database/engine/Sql.h"

namespace dc::db::demo {

namespace {

// Runs `sql` once for each row, binding the row's values to the placeholders in order. Each row is
// a separate exec call rather than one multi-row statement, and an empty list writes nothing.
void insertAll(const QSqlDatabase &db, const QString &sql, const QList<QVariantList> &rows)
{
    for (const QVariantList &r : rows)
        exec(db, sql, r);
}

} // namespace

void loadSettingsDemo(const QSqlDatabase &db, QTextStream &)
{
    // Every parameter value is bound as a string, numeric ones included (for example "600" for
    // JCWaitTime), matching how other code reads these values back as text and parses them.
    insertAll(db,
              QStringLiteral("INSERT INTO BL_TBL_SystemParameter (ParameterName, ParameterValue, ParameterDescription)"
                             " VALUES (?, ?, ?)"),
              {
                  {QStringLiteral("UserUnitName"), QStringLiteral("星光KTV"), QStringLiteral("单位名称")},
                  {QStringLiteral("Salutatory"), QStringLiteral("谢谢光临，欢迎再来！"), QStringLiteral("小票欢迎词")},
                  {QStringLiteral("BusinessTimeBegin"), QStringLiteral("10"), QStringLiteral("营业开始时间(时)")},
                  {QStringLiteral("BusinessTimeEnd"), QStringLiteral("6"), QStringLiteral("营业结束时间(时)")},
                  {QStringLiteral("BusinessFirstDay"), QStringLiteral("1"), QStringLiteral("统计月起始日")},
                  {QStringLiteral("AllPrint_Prevew"), QStringLiteral("1"), QStringLiteral("打印前预览")},
                  {QStringLiteral("PrintQrencode"), QStringLiteral("1"), QStringLiteral("小票打印二维码")},
                  {QStringLiteral("ConsignInPrintCopies"), QStringLiteral("1"), QStringLiteral("寄存单打印份数")},
                  {QStringLiteral("ConsignOutPrintCopies"), QStringLiteral("1"), QStringLiteral("取酒单打印份数")},
                  {QStringLiteral("LoginType"), QStringLiteral("0"), QStringLiteral("登录方式")},
                  {QStringLiteral("JCWaitTime"), QStringLiteral("600"), QStringLiteral("无操作重新登录(秒)")},
                  // The logins open the room-call board after an idle minute.
                  {QStringLiteral("CarordCall"), QStringLiteral("60"), QStringLiteral("呼叫看板等待(秒)")},
                  {QStringLiteral("OnlineBillAutoConfirm"), QStringLiteral("0"), QStringLiteral("线上寄存自动确认")},
                  {QStringLiteral("OnlineBillCycleNote"), QStringLiteral("0"), QStringLiteral("是否循环提醒线上寄存单")},
                  {QStringLiteral("OnlineBillDefaultStorageID"), QStringLiteral("1"), QStringLiteral("线上寄存默认仓库")},
                  // Online orders come without staff: the clerk 1002 serves them.
                  {QStringLiteral("wxOrderServerID"), QStringLiteral("1002"), QStringLiteral("线上寄存经办人")},
                  {QStringLiteral("WXOnlineBillClientName"), QStringLiteral("线上顾客"), QStringLiteral("线上寄存默认寄存人")},
                  {QStringLiteral("CheckRoundMode"), QStringLiteral("0"), QStringLiteral("抹零单位")},
                  {QStringLiteral("DisRoundMode"), QStringLiteral("3"), QStringLiteral("抹零方式")},
                  {QStringLiteral("VisualCardType"), QStringLiteral("0"), QStringLiteral("可视卡打印机类型")},
                  {QStringLiteral("MultipleShopMode"), QStringLiteral("1"), QStringLiteral("多店模式")},
              });

    // Storage units 1 and 2 are the IDs the two workstations below refer to, and unit 1 is also
    // the OnlineBillDefaultStorageID above.
    insertAll(db, QStringLiteral("INSERT INTO BL_TBL_StorageUnit (StorageUnitID, StorageName) VALUES (?, ?)"),
              {{1, QStringLiteral("吧台仓库")}, {2, QStringLiteral("酒水仓库")}});

    // The server row pairs the demo machine's address with the loopback address.
    exec(db, QStringLiteral("INSERT INTO Server (IP1, ip2) VALUES (?, ?)"),
         {kDemoMachineIP, QStringLiteral("127.0.0.1")});

    // The two workstations differ in area ("A" or "B"), storage unit (1 or 2), login type (0 or 1)
    // and whether they print the two consignation slips (1 or 0). Both have PrinterType -1.
    insertAll(db,
              QStringLiteral("INSERT INTO BL_TBL_MachineUse (MachineIP, MachineName, MachineUseCode, AreaID,"
                             " StorageUnitID, LoginType, PrintGetConsignation, PrintWxConsignation, PrinterType)"
                             " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {
                  {kDemoMachineIP, QStringLiteral("寄存台一号"), QStringLiteral("JC01"), QStringLiteral("A"), 1, 0, 1,
                   1, -1},
                  {QStringLiteral("192.168.1.102"), QStringLiteral("寄存台二号"), QStringLiteral("JC02"),
                   QStringLiteral("B"), 2, 1, 0, 0, -1},
              });

    // Reader kinds 0, 6 and 9 are all stored as in use. Kind 6 is the one the next insert binds to
    // a serial port.
    insertAll(db, QStringLiteral("INSERT INTO BL_TBL_CardToolType (CardToolID, CardToolName, InUse) VALUES (?, ?, ?)"),
              {
                  {0, QStringLiteral("键盘读卡器"), 1},
                  {6, QStringLiteral("串口读卡器"), 1},
                  {9, QStringLiteral("无读卡器"), 1},
              });
    // The first workstation reads cards through reader kind 6 on the serial device /dev/ttyUSB0,
    // with ComID 0.
    exec(db,
         QStringLiteral("INSERT INTO BL_TBL_MachineCardToolPortSet (MachineIP, CardToolID, ComID, ComPort)"
                        " VALUES (?, ?, ?, ?)"),
         {kDemoMachineIP, 6, 0, QStringLiteral("/dev/ttyUSB0")});

    // The pay types 0 to 10; the rarely used ones are switched off.
    const QStringList payNames = {
        QStringLiteral("现金"),   QStringLiteral("银行卡"), QStringLiteral("会员卡"),   QStringLiteral("支票"),
        QStringLiteral("挂账"),   QStringLiteral("免单"),   QStringLiteral("代金券"),   QStringLiteral("团购券"),
        QStringLiteral("支付宝"), QStringLiteral("微信"),   QStringLiteral("线上支付"),
    };
    // value runs from 0 to 10 over the eleven names, so the list index, the stored DictionaryValue
    // and the code suffix always agree.
    for (int value = 0; value < payNames.size(); ++value) {
        // The code is zero-padded to two digits: value 3 gives "PAY03" and value 10 gives "PAY10".
        const QString code = QStringLiteral("PAY%1").arg(value, 2, 10, QLatin1Char('0'));
        // Values 0 to 2 and 8 to 10 stay on, and 3 to 7 are off. The status stored below is
        // inverted: 0 for in use, 1 for off.
        const bool inUse = value <= 2 || value >= 8;
        // All pay types share DictionaryType '03' and ExtendValue 0; only the code, the value, the
        // name and the status vary.
        exec(db,
             QStringLiteral("INSERT INTO BL_TBL_OtherDictionary (DictionAryCode, DictionaryType, DictionaryValue,"
                            " DictionaryName, DictionaryStatus, ExtendValue) VALUES (?, '03', ?, ?, ?, 0)"),
             {code, value, payNames[value], inUse ? 0 : 1});
        // bindAlipay gets value minus 7 for the last three types (8→1, 9→2, 10→3) and a null
        // QVariant for all the others.
        exec(db,
             QStringLiteral("INSERT INTO BL_TBL_PayOtherName (DictionAryCode, PayOtherName, bindAlipay)"
                            " VALUES (?, ?, ?)"),
             {code, payNames[value], value >= 8 ? QVariant(value - 7) : QVariant()});
    }
}

} // namespace dc::db::demo
