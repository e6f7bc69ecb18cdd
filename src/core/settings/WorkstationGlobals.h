#pragma once

#include <QString>

#include <array>

// What the start-up pass learns about this workstation; read everywhere.
namespace dc {

inline const QString CompanyName = QStringLiteral("岚禾澄序");
inline const QString SystemName = QStringLiteral("寄存管理系统");

// Serial ports of the workstation's card tools (BL_TBL_MachineCardToolPortSet),
// one field per tool as its device driver wants it.
struct TCardPortList {
    int Tool0ComID = 0;
    quint16 Tool3Port = 0;       // tools 3 and 19
    int Tool4ComID = 0;
    int Tool5ComNo = 1;
    QString Tool6ComPort = QStringLiteral("COM1");
    int Tool1ComNo = 1;
    int Tool5ReaderComNo = 1;
    int Tool5PrinterComNo5 = 1;  // tool 5 with VisualCardType 5
    int Tool5PrinterComNo6 = 1;  // tool 5 with VisualCardType 6
    QString Tool5ComPort;        // tool 5 with VisualCardType 5 or 6
    QString Tool11ComPort = QStringLiteral("COM3");  // tools 11 and 12
    QString Tool13ComPort;
};

// One pay type of the dictionary (type '03'); BindAlipay only for 8 to 10,
// the three other payments.
struct TPayTypeEntry {
    bool Enabled = false;
    bool NoExtend = false;
    QString PayName;
    int BindAlipay = 0;
};
// Indexed by the pay type's DictionaryValue, 0 (cash) to 10.
using TPaymentMode = std::array<TPayTypeEntry, 11>;

inline QString MachineIP;
inline QString MachineMAC;          // "AA-BB-CC-DD-EE-FF" or "mac not found"
inline QString MachineName;
inline QString MachineAreaID;       // room area of the workstation, trimmed; empty without a row
inline QString StorageName;
inline int LoginType = 0;           // 0 number and password, 1 staff card
inline int PrintGetConsignation = -1;  // -1 without a row or value
inline int PrintWxConsignation = -1;
inline QString VersionText;
inline TCardPortList CardToolPorts;
inline TPaymentMode PayTypeNames;

} // namespace dc
