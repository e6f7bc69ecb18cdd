/*
 * Gathers the main window's logic that needs no widgets. It keeps a fixed table of menu actions
 * keyed by object name, reads the rights the current staff member holds, checks for a waiting
 * message, and builds the status bar texts and storage tip. It also finds the help file and reads
 * the chat command. Rights and messages are read on the acnRAZCharge connection. The status texts
 * use the login and workstation globals as they are when called.
 */
#include "deposit/board/RegisterMainLogic.h"

#include "platform/AppPaths.h"
#include "core/login/LoginGlobals.h"
#include "core/login/Rights.h"
#include "core/SqlRoutines.h"
#include "core/settings/Workstation.h"
#include "core/settings/WorkstationGlobals.h"
#include "deposit/board/BoardQueries.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace dc::deposit {

const QList<MainAction> &RegisterMainLogic::actions()
{
    using A = AfterClose;
    // Built once, on first call, as a function-local static, so pointers returned by action stay
    // valid for the rest of the program.
    static const QList<MainAction> list = {
        {QStringLiteral("Act_Register"), 1201, QStringLiteral("物品寄存"), true, A::ReloadCurrent},
        {QStringLiteral("Act_Pop"), 1202, QStringLiteral("物品支取"), true, A::ReloadCurrent},
        {QStringLiteral("Act_Search"), 1203, QStringLiteral("查询"), true, A::Nothing},
        {QStringLiteral("act_ResidualConsignation"), 1204, QStringLiteral("存酒结存"), true, A::Nothing},
        {QStringLiteral("act_BaseSet"), 1205, QStringLiteral("基础设置"), true, A::Nothing},
        {QStringLiteral("act_Cabinet"), 1206, QStringLiteral("寄柜信息"), false, A::Nothing},
        {QStringLiteral("act_QuickPOP"), 1207, QStringLiteral("快速支取"), true, A::ReloadAll},
        {QStringLiteral("Act_WineMaterialPopNumber"), 1208, QStringLiteral("寄存汇总报表"), true, A::Nothing},
        {QStringLiteral("act_RePrintPopVoucher"), 1209, QStringLiteral("补打支取单"), true, A::Nothing},
        {QStringLiteral("act_BatchToStock"), 1210, QStringLiteral("批量转入库"), true, A::Nothing},
        {QStringLiteral("act_OldConsignationToStorage"), 1211, QStringLiteral("历史寄存数据补录库存"), true, A::Nothing},
        {QStringLiteral("act_ChangeEndDate"), 1212, QStringLiteral("寄存延期"), true, A::ReloadCurrent},
        {QStringLiteral("act_ConsignationInOutReport"), 1213, QStringLiteral("寄存进出报表"), true, A::Nothing},
        {QStringLiteral("act_AveConsignInOutDetail"), 1215, QStringLiteral("寄存物品流通对帐单"), true, A::Nothing},
        {QStringLiteral("Act_OnlineRegister"), 1216, QStringLiteral("在线寄存确认"), true, A::Nothing},
    };
    return list;
}

const MainAction *RegisterMainLogic::action(const QString &name)
{
    // A linear search by name; the first match wins, and an unknown name gives nullptr.
    for (const MainAction &a : actions())
        if (a.name == name)
            return &a;
    return nullptr;
}

QSet<int> RegisterMainLogic::heldRights()
{
    QSet<int> held;
    // With a blank CurrentStaffID no query runs and the set stays empty.
    if (CurrentStaffID.trimmed().isEmpty())
        return held;
    const BoundSql sql = GetStaffPopedomSQL();
    QSqlQuery q = db::exec(acnRAZCharge(), sql.sql, sql.args);
    while (q.next())
        held.insert(q.value(QStringLiteral("PopedomID")).toInt());
    return held;
}

bool RegisterMainLogic::hasWaitingMessage(const QString &workstationIp)
{
    const db::BoundSql waiting = waitingMessageQuery(workstationIp);
    // A waiting message exists when the scalar read returns a valid value; the message id itself
    // is not used.
    return db::scalar(acnRAZCharge(), waiting.sql, waiting.args).isValid();
}

QStringList RegisterMainLogic::statusTexts(const QDateTime &now)
{
    // A workstation without a storage unit is told where it gets one; its
    // row and column are in the label's tip.
    const QString storage =
        StorageName != kNoStorageName ? StorageName : StorageName + QStringLiteral("（设于BL_TBL_MachineUse表）");
    return {QStringLiteral("操作员：") + CurrentStaffName, QStringLiteral("机器名：") + MachineName,
            QStringLiteral("时间：") + now.toString(QStringLiteral("yyyy'年'MM'月'dd'日' HH:mm:ss")),
            QStringLiteral("所属仓库: ") + storage};
}

QString RegisterMainLogic::storageTip()
{
    // When the workstation has a storage unit, the tip is empty.
    if (StorageName != kNoStorageName)
        return {};
    // MachineIP fills %1, so the tip names this machine's row.
    return QStringLiteral("本机的仓库是BL_TBL_MachineUse表中MachineIP为%1一行的StorageUnitID"
                          "（BL_TBL_StorageUnit中的仓库），由depositdb load-venue按场地文件中本机[[workstations]]的"
                          "warehouse写入；此处显示程序启动时所读。")
        .arg(MachineIP);
}

QString RegisterMainLogic::helpFile()
{
    const QString path = QDir(AppPaths::programFolder()).filePath(QStringLiteral("help.html"));
    // An empty string tells the caller that there is no help.html in the program folder.
    return QFileInfo::exists(path) ? path : QString();
}

QString RegisterMainLogic::chatCommand()
{
    platform::IniFile ini(AppPaths::configFile());
    // The ini file is read again on every call, so an edit takes effect on the next call.
    ini.load();
    return ini.value(QStringLiteral("Deposit"), QStringLiteral("ChatCommand")).trimmed();
}

} // namespace dc::deposit
