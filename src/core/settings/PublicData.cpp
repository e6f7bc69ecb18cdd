/*
 * Owns the shared database connection and runs the start-up pass. That pass connects, starts a
 * four-hourly statistics refresh, binds the shared queries and syncs the server clock. It then
 * loads settings, room libraries and the pinyin table in a fixed order and applies the skin last.
 * The frmPublicData global points at the live instance. DataModuleDestroy, which the destructor
 * also runs, releases everything in reverse.
 */
#include "core/settings/PublicData.h"

#include "platform/AppPaths.h"
#include "core/settings/BusinessDay.h"
#include "core/settings/Configuration.h"
#include "core/failures/DatabaseGuard.h"
#include "core/failures/ErrorLog.h"
#include "core/MessageBox.h"
#include "core/text/Pinyin.h"
#include "core/SqlRoutines.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/Workstation.h"
#include "database/engine/Connection.h"
#include "database/engine/Procedure.h"
#include "database/engine/ServerClock.h"
#include "database/shared/WorkstationStatements.h"

#include <QApplication>
#include <QFile>
#include <QSqlError>
#include <QTimer>

namespace dc {

TfrmPublicData *frmPublicData = nullptr;

QDateTime NullDateTime()
{
    return QDateTime(QDate(1990, 1, 1), QTime(0, 0, 0));
}

TfrmPublicData::TfrmPublicData(DataModuleSteps steps, QObject *parent)
    : QObject(parent)
    , m_steps(std::move(steps))
{
    setObjectName(QStringLiteral("frmPublicData"));
    // The newest instance replaces the global; the destructor clears it only if it still points
    // here.
    frmPublicData = this;
}

TfrmPublicData::~TfrmPublicData()
{
    DataModuleDestroy();
    if (frmPublicData == this)
        frmPublicData = nullptr;
}

QSqlDatabase TfrmPublicData::acnRAZCharge() const
{
    return dc::acnRAZCharge();
}

bool TfrmPublicData::connectDatabase()
{
    db::ConnectionSettings settings;
    QString error;
    if (!DatabaseConfiguration::read(AppPaths::configFile(), &settings, &error)) {
        WriteErrorLog(QStringLiteral("configuration"), QStringLiteral("uPublicData"), error);
        return false;
    }
    // The connection is opened under the shared name, so acnRAZCharge and the queries below reach
    // it by that name.
    const QSqlDatabase db = db::openConnection(QLatin1String(kSharedConnection), settings, &error);
    if (!db.isOpen()) {
        WriteErrorLog(QStringLiteral("connect"), QStringLiteral("uPublicData"), error);
        return false;
    }
    return true;
}

TfrmPublicData::StartupResult TfrmPublicData::DataModuleCreate()
{
    // Dates and times are formatted with fixed patterns in code
    // (yyyy-MM-dd, HH:mm:ss): the workstation's locale is left alone.
    settleLocalAddress();
    // A procedure that cannot be carried out shows the house's words; the
    // database's own text is kept here.
    db::setFailureLog([](const QString &procedure, const QString &statement, const QString &databaseError) {
        WriteErrorLog(statement, procedure, databaseError);
    });

    if (!connectDatabase()) {
        ShowMsg(QStringLiteral("连接数据库服务器失败，请检查配置文件正确！"), 1);
        return StartupResult::ConnectFailed;
    }
    // The counter runs all day: the statistics SQLite keeps for its plans are
    // brought up to date every few hours, and when the connection closes.
    auto *statistics = new QTimer(this);
    statistics->setInterval(std::chrono::hours(4));
    connect(statistics, &QTimer::timeout, this, [] {
        QString error;
        if (!db::refreshStatistics(dc::acnRAZCharge(), false, &error))
            WriteErrorLog(db::statisticsRefreshSql(), QStringLiteral("uPublicData"), error);
    });
    statistics->start();
    const QSqlDatabase db = acnRAZCharge();
    // The shared queries are bound only after the connection is open, so they use the live
    // database.
    qryGeneral = QSqlQuery(db);
    ExecGeneral = QSqlQuery(db);
    Ado_Temp = QSqlQuery(db);
    qry_AllRoomInfo = QSqlQuery(db);

    // The result is not checked: a failed clock read is logged quietly and the start-up goes on.
    SyncServerTime();
    try {
        // The schema check runs before any loader, so a database of the wrong version is never
        // read. A SqlFailure from any later step ends the whole pass as Aborted.
        if (!m_steps.checkSchemaVersion(db))
            return StartupResult::Aborted;
        LoadPayTypeNames();
        m_steps.checkCustomerDisplay();
        settleMachineIP();
        lookupServerAddress();
        loadSystemParameters();
        loadLoginType();
        loadWorkstationRows();
        computeVersionText();
        m_steps.loadRoomLibraries();
        qry_Font = QSqlQuery(db);
        db::execOn(qry_Font, db::fontTableSql());
        // The pinyin table is loaded through qry_Font after the font query is executed on it.
        loadPinyinTable(qry_Font);
    } catch (const db::SqlFailure &f) {
        // Not a guard: the start-up ends here and says so.
        WriteErrorLog(f.statement(), QStringLiteral("uPublicData"), f.databaseError());
        ShowMsg(QStringLiteral("读取系统设置失败，程序将退出：") + DatabaseFailureWords(f), 1);
        return StartupResult::Aborted;
    }
    // The skin is applied only when every earlier step has succeeded.
    applySkin();
    return StartupResult::Ready;
}

bool TfrmPublicData::SyncServerTime()
{
    QDateTime server;
    GuardDatabaseQuietly(QStringLiteral("UnitPub"), [&] { server = db::serverNow(acnRAZCharge()); });
    return server.isValid();
}

QString TfrmPublicData::skinFile() const
{
    return AppPaths::inProgramFolder(QStringLiteral("skin.qss"));
}

void TfrmPublicData::applySkin()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    QFile f(skinFile());
    // With no QApplication, or with no readable skin file, the current style sheet stays as it is.
    if (app && f.open(QIODevice::ReadOnly))
        app->setStyleSheet(QString::fromUtf8(f.readAll()));
}

void TfrmPublicData::DataModuleDestroy()
{
    // The room libraries are unloaded first. Each query is then reset before the named connection
    // closes, so none still refers to it.
    m_steps.unloadRoomLibraries();
    qryGeneral = QSqlQuery();
    ExecGeneral = QSqlQuery();
    Ado_Temp = QSqlQuery();
    qry_Font = QSqlQuery();
    qry_AllRoomInfo = QSqlQuery();
    db::closeConnection(QLatin1String(kSharedConnection));
}

} // namespace dc
