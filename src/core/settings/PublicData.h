#pragma once

#include <QDateTime>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <functional>

namespace dc {

// 1990-01-01 00:00:00: the default date of the rooms' records.
QDateTime NullDateTime();

// The steps of the start-up pass that belong to the floors above the
// settings; startup::dataModuleSteps() gives the program's.
struct DataModuleSteps {
    std::function<bool(const QSqlDatabase &)> checkSchemaVersion;
    std::function<void()> checkCustomerDisplay;
    std::function<void()> loadRoomLibraries;
    std::function<void()> unloadRoomLibraries;
};

// The shared data module: owns the one connection `acnRAZCharge` and runs the
// start-up pass that loads everything else the program takes for granted.
class TfrmPublicData : public QObject {
    Q_OBJECT
public:
    enum class StartupResult {
        Ready,          // everything loaded
        ConnectFailed,  // the program must end: no database
        Aborted,        // a later step failed: the program must end, half-loaded is not safe
    };

    explicit TfrmPublicData(DataModuleSteps steps, QObject *parent = nullptr);
    ~TfrmPublicData() override;

    // The start-up pass. Messages go through ShowMsg.
    StartupResult DataModuleCreate();
    // Reads the server's clock, which sets db::serverNow() without a
    // connection; false (and an error-log entry) on failure.
    bool SyncServerTime();
    void DataModuleDestroy();

    QSqlDatabase acnRAZCharge() const;
    QSqlQuery qryGeneral;
    QSqlQuery ExecGeneral;
    QSqlQuery Ado_Temp;
    QSqlQuery qry_Font;
    QSqlQuery qry_AllRoomInfo;

    // The Oravel.ini the connection came from and the skin file.
    QString skinFile() const;

private:
    bool connectDatabase();
    void applySkin();

    DataModuleSteps m_steps;
};

extern TfrmPublicData *frmPublicData;

} // namespace dc
