#include "core/startup/StartupSteps.h"

#include "core/settings/AppPaths.h"
#include "core/devices/CustomerDisplay.h"
#include "core/failures/ErrorLog.h"
#include "core/MessageBox.h"
#include "database/engine/Migrations.h"
#include "platform/IniFile.h"

namespace dc::startup {

void checkCustomerDisplay()
{
    platform::IniFile ini(AppPaths::configFile());
    if (ini.load())
        CheckCustomerDisplay(ini);
}

bool checkSchemaVersion(const QSqlDatabase &db)
{
    const db::SchemaCheck schema = db::checkSchema(db);
    QString message;
    if (schema.older())
        message = QStringLiteral("数据库版本比本程序旧（数据库结构版本 %1，本程序需要版本 %2），"
                                 "请先运行 depositdb migrate 升级数据库！");
    else if (schema.newer())
        message = QStringLiteral("本程序版本比数据库旧（数据库结构版本 %1，本程序只认识到版本 %2），"
                                 "请安装新版本的程序！");
    else
        return true;
    message = message.arg(schema.database).arg(schema.program);
    WriteErrorLog(message, QStringLiteral("uPublicData"));
    ShowMsg(message, 1);
    return false;
}

} // namespace dc::startup
