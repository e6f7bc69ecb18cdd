#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QKeyEvent;

namespace dc::services {

// The staff card input of the card login dialog, as the members subsystem
// provides it over the workstation's card tool for staff cards: a polled
// device, a serial reader or a reader that types like a keyboard.
class StaffCardReader : public QObject {
    Q_OBJECT
public:
    enum class Start {
        Reading,    // numbers will come (or the tool is opened but not read)
        NoDevice,   // the workstation has no staff card device (tool 9)
        OpenFailed, // the device could not be opened; nothing is read
    };

    using QObject::QObject;

    // Starts reading staff cards (card sort 3).
    virtual Start start() = 0;
    // While the room-call board is up: polling paused, the device closed.
    virtual void pause() = 0;
    // After the board: the device opened again and polling resumed. False
    // when the device could not be opened again.
    virtual bool resume() = 0;
    // Polling stopped and the device closed; nothing more is delivered.
    virtual void stop() = 0;
    // A key press of the dialog; true when a keyboard-like reader took it.
    virtual bool keyPress(const QKeyEvent &event) = 0;
    virtual int cardTool() const = 0;

    static QString noDeviceMessage() { return QStringLiteral("员工卡后台参数设置成无卡，请重新设置！"); }
    static QString openFailedMessage() { return QStringLiteral("初始化设备失败，请确认是否正确连接!"); }
    static QString memberCardMessage(const QString &number)
    {
        return QStringLiteral("卡号[%1]是会员卡，请刷员工卡登录！").arg(number);
    }

Q_SIGNALS:
    // A staff card number, validated by the card layer. Once per card.
    void numberRead(const QString &number);
    // A card the card layer refused, in the words the login shows; reading goes on.
    void numberRefused(const QString &notice);
    // Bytes came from a serial reader, whether or not they made a number.
    void serialBlock();
};

// Makes the reader of one card login dialog.
class StaffCardReadingService {
public:
    virtual ~StaffCardReadingService() = default;
    virtual std::unique_ptr<StaffCardReader> createReader() = 0;
};

// Until the application installs one: no reader, so the dialog reads
// nothing, as with no device.
class NoStaffCardReadingService : public StaffCardReadingService {
public:
    std::unique_ptr<StaffCardReader> createReader() override { return {}; }
};

// The installed service, or the one above; never null.
StaffCardReadingService &staffCardReading();
void installStaffCardReadingService(StaffCardReadingService *service); // nullptr: the one above

} // namespace dc::services
