#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>

// What the start-up pass learns about this workstation; read everywhere.
namespace dc {

inline const QString CompanyName = QStringLiteral("岚禾澄序");
inline const QString SystemName = QStringLiteral("寄存管理系统");

inline QString MachineIP;
inline QString MachineMAC;          // "AA-BB-CC-DD-EE-FF"
inline QString MachineName;
inline int MachineAreaID = 0;       // storage unit of the workstation
inline QString StorageName;
inline int LoginType = 0;           // 0 number and password, 1 staff card
inline bool PrintGetConsignation = false;
inline bool PrintWxConsignation = false;
inline int PrinterCount = 0;
inline QString VersionText;
inline QMap<int, QString> CardToolPorts;   // card tool -> serial port name
inline QMap<int, QString> PayTypeNames;    // pay type -> display name
inline QDateTime BusinessDayStart;
inline QDateTime BusinessDayEnd;

} // namespace dc
