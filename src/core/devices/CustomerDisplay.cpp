/*
 * Settles the customer display's port and the cash box setting from the "POS Settings" section at
 * start-up. CheckCustomerDisplay fills the globals ShowPort and CashBox and repairs missing values
 * to 0. When the configured port does not open, it searches ports 1 to 4 through
 * FindCustomerDisplayPort, which skips the configured port.
 */
#include "core/devices/CustomerDisplay.h"

#include "core/MessageBox.h"
#include "platform/IniFile.h"
#include "platform/NumberedPorts.h"

#include <QSerialPort>

namespace dc {

namespace {

const QString kSection = QStringLiteral("POS Settings");

int intValue(const platform::IniFile &ini, const QString &key, int fallback)
{
    bool ok = false;
    // A missing, blank or non-numeric value gives the fallback. CheckCustomerDisplay passes -1, so
    // such values count as unset.
    const int v = ini.value(kSection, key).trimmed().toInt(&ok);
    return ok ? v : fallback;
}

} // namespace

bool OpenCustomerDisplay(const platform::IniFile &ini, int port)
{
    const QString device = platform::NumberedPorts::device(ini, port);
    if (device.isEmpty())
        return false;
    QSerialPort serial;
    serial.setPortName(device);
    if (!serial.open(QIODevice::ReadWrite))
        return false;
    // The settings are tried in order and stop at the first one refused. The port is closed
    // whatever the outcome, so this only tests it.
    const bool set = serial.setBaudRate(QSerialPort::Baud2400) && serial.setDataBits(QSerialPort::Data8)
                     && serial.setParity(QSerialPort::NoParity) && serial.setStopBits(QSerialPort::OneStop);
    serial.close();
    return set;
}

int FindCustomerDisplayPort(const platform::IniFile &ini)
{
    for (int port = 1; port <= 4; ++port) {
        if (port != ShowPort && OpenCustomerDisplay(ini, port))
            return port;
    }
    return 0;
}

void CheckCustomerDisplay(platform::IniFile &ini)
{
    ShowPort = intValue(ini, QStringLiteral("ShowPort"), -1);
    CashBox = intValue(ini, QStringLiteral("CashBox"), -1);
    bool changed = false;
    if (ShowPort < 0) {
        ShowPort = 0;
        ini.setValue(kSection, QStringLiteral("ShowPort"), QStringLiteral("0"));
        changed = true;
    }
    if (CashBox < 0) {
        // The display is not tested in this run.
        CashBox = 0;
        ini.setValue(kSection, QStringLiteral("CashBox"), QStringLiteral("0"));
        // The file is saved here because the return skips the later save, which would otherwise
        // write a repaired ShowPort.
        ini.save();
        return;
    }
    // ShowPort 0 means no display, so no port is tested.
    if (ShowPort > 0 && !OpenCustomerDisplay(ini, ShowPort)) {
        ShowPort = FindCustomerDisplayPort(ini);
        if (ShowPort > 0) {
            ini.setValue(kSection, QStringLiteral("ShowPort"), QString::number(ShowPort));
            changed = true;
        } else {
            // ShowPort stays 0 for this run, and the file keeps the old port number.
            ShowMsg(QStringLiteral("初始化客显屏端口失败，请设置其他端口！"));
        }
    }
    if (changed)
        ini.save();
}

} // namespace dc
