/*
 * Returns fixed SQL texts for a workstation's settings, card tools, payment kinds, servers and the
 * font table; most are keyed by the bound MachineIP, and nothing here runs a statement.
 */
#include "database/shared/WorkstationStatements.h"

namespace dc::db {

QString clientAddressSql()
{
    // inet_client_addr is the PostgreSQL client address; host() gives it as text without a mask,
    // and it is NULL for a connection over a Unix socket.
    return QStringLiteral("SELECT host(inet_client_addr())");
}

QString cardToolPortsSql()
{
    return QStringLiteral("SELECT CardToolID, ComID, ComPort FROM BL_TBL_MachineCardToolPortSet"
                          " WHERE MachineIP = ? ORDER BY PortSetID");
}

QString storageNameSql()
{
    return QStringLiteral("SELECT StorageName FROM BL_TBL_StorageUnit WHERE StorageUnitID = ?");
}

QString cardToolsSql()
{
    return QStringLiteral("SELECT CardToolID, CardToolName"
                          " FROM BL_V_CardToolTypeOfCustomer ORDER BY CardToolID");
}

QString payTypeNamesSql()
{
    // COALESCE turns a missing bindAlipay into 0, so the fifth column is never NULL; only rows of
    // dictionary type '03' are read.
    return QStringLiteral("SELECT B.PayOtherName, A.DictionaryValue, A.DictionaryStatus, A.ExtendValue,"
                          " COALESCE(B.bindAlipay, 0)"
                          " FROM BL_TBL_OtherDictionary A"
                          " JOIN BL_TBL_PayOtherName B ON A.DictionAryCode = B.DictionAryCode"
                          " WHERE A.DictionaryType = '03'");
}

QString serverByAddressSql()
{
    // The same address is bound four times, once per column; ordering by ServerID means that when
    // several servers match, the first row is the lowest id.
    return QStringLiteral("SELECT IP1 FROM Server WHERE IP1 = ? OR ip2 = ? OR ip3 = ? OR ip4 = ?"
                          " ORDER BY ServerID");
}

QString loginTypeSql()
{
    return QStringLiteral("SELECT LoginType FROM BL_V_MachineUse WHERE MachineIP = ?");
}

QString printGetConsignationSql()
{
    return QStringLiteral("SELECT PrintGetConsignation FROM BL_TBL_MachineUse WHERE MachineIP = ?");
}

QString printWxConsignationSql()
{
    return QStringLiteral("SELECT PrintWxConsignation FROM BL_TBL_MachineUse WHERE MachineIP = ?");
}

QString storageUnitOfMachineSql()
{
    return QStringLiteral("SELECT b.StorageUnitID FROM BL_TBL_MachineUse a"
                          " JOIN BL_TBL_StorageUnit b ON a.StorageUnitID = b.StorageUnitID"
                          " WHERE a.MachineIP = ?");
}

QString machineNameAndAreaSql()
{
    return QStringLiteral("SELECT MachineName, AreaID FROM BL_TBL_MachineUse WHERE MachineIP = ?");
}

QString cardToolNameSql()
{
    return QStringLiteral("SELECT CardToolName FROM BL_V_CardToolTypeOfCustomer WHERE CardToolID = ?");
}

QString systemParameterValueSql()
{
    return QStringLiteral("SELECT ParameterValue FROM BL_TBL_SystemParameter WHERE ParameterName = ?");
}

QString fontTableSql()
{
    // SELECT * returns the columns in the table's own order, so a reader goes by that order.
    return QStringLiteral("SELECT * FROM BL_TBL_Font ");
}

QString fontCountSql()
{
    return QStringLiteral("SELECT COUNT(*) FROM BL_TBL_Font");
}

QString fontInsertSql()
{
    // The text ends after VALUES: for two rows the caller appends "(?, ?), (?, ?)" and binds four
    // values as FontChar, FirstLetter, FontChar, FirstLetter.
    return QStringLiteral("INSERT INTO BL_TBL_Font (FontChar, FirstLetter) VALUES ");
}

} // namespace dc::db
