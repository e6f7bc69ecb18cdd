/*
 * Builds and keeps the card drivers of one backend, chosen once at construction. driver() looks a
 * tool up in m_drivers and, on a miss, asks simulatedDriver or hardwareDriver to build one. Every
 * simulated driver is built over the one shared m_field, so a card or scripted failure put there
 * reaches every family. Hardware drivers of the SLE4442 and M1 families get their own PC/SC
 * channel and take their code or key from the loaded CardDeviceSettings.
 */
#include "members/drivers/CardDriverSet.h"

#include "members/drivers/CardDeviceSettings.h"
#include "members/drivers/camera/CameraFrames.h"
#include "members/drivers/camera/CodeCamera.h"
#include "members/drivers/camera/SimulatedFrames.h"
#include "members/drivers/idcard/ReadIDCard.h"
#include "members/drivers/idcard/SimulatedIdCard.h"
#include "members/drivers/idtag/SimulatedTag.h"
#include "members/drivers/idtag/TagDriver.h"
#include "members/drivers/m1/M1Driver.h"
#include "members/drivers/magnetic/MagneticDriver.h"
#include "members/drivers/magnetic/SimulatedTrack.h"
#include "members/drivers/magnetic/TYDCardControl.h"
#include "members/drivers/m1/SimulatedM1.h"
#include "members/drivers/pcsc/PcscChannel.h"
#include "members/drivers/pcsc/PcscM1.h"
#include "members/drivers/pcsc/PcscSle4442.h"
#include "members/drivers/sle4442/SimulatedSle4442.h"
#include "members/drivers/sle4442/Sle4442Driver.h"
#include "members/drivers/swipe/SerialSwipePort.h"
#include "members/drivers/swipe/SimulatedSwipe.h"
#include "members/drivers/swipe/TYDCardRead.h"
#include "core/settings/WorkstationGlobals.h"

namespace dc::drivers {

namespace {

// Tool 0 is the serial SLE4442 model and tool 17 the USB one; any other tool is not of this
// family.
std::optional<sle4442::Model> sle4442Model(int tool)
{
    if (tool == 0)
        return sle4442::Model::Serial;
    if (tool == 17)
        return sle4442::Model::Usb;
    return std::nullopt;
}

// Tools 3 and 19 share one M1 model; a tool not listed is not of this family.
std::optional<m1::Model> m1Model(int tool)
{
    switch (tool) {
    case 3:
    case 19:
        return m1::Model::SerialYJ;
    case 4:
        return m1::Model::SerialMW;
    case 16:
        return m1::Model::UsbMW;
    case 18:
        return m1::Model::UsbGH;
    default:
        return std::nullopt;
    }
}

} // namespace

// The tool number is put in the brackets; tool 9, for example, gives "卡具[9]…".
QString noDriverMessage(int tool)
{
    return QStringLiteral("卡具[%1]没有可用的设备驱动").arg(tool);
}

CardDriverSet::CardDriverSet(DeviceBackend backend) : m_backend(backend) {}

CardDriver *CardDriverSet::driver(int tool)
{
    if (const auto it = m_drivers.find(tool); it != m_drivers.end())
        return it->second.get();
    // Built on the first request for this tool. Because the backend is fixed, one set never mixes
    // simulated and hardware drivers.
    std::unique_ptr<CardDriver> made = m_backend == DeviceBackend::Simulator ? simulatedDriver(tool) : hardwareDriver(tool);
    CardDriver *d = made.get();
    // A tool without a driver is not stored, so each later call tries to build it again and again
    // gets nullptr.
    if (made)
        m_drivers.emplace(tool, std::move(made));
    // The pointer stays owned by m_drivers and is valid for as long as the set lives.
    return d;
}

std::unique_ptr<idcard::IdCardPort> CardDriverSet::idCardPort()
{
    // A new reader over the shared field on each call; the hardware backend has none here.
    if (m_backend == DeviceBackend::Simulator)
        return std::make_unique<idcard::SimulatedIdCard>(m_field);
    return nullptr;
}

std::unique_ptr<CardDriver> CardDriverSet::simulatedDriver(int tool)
{
    // Default-constructed settings, not the loaded ones, so simulated cards are opened with the
    // default SLE4442 code and M1 key A.
    const CardDeviceSettings defaults;
    // The family checks come before the switch: tool 17, for example, gets a USB SLE4442 driver.
    if (const auto model = sle4442Model(tool))
        return std::make_unique<sle4442::Sle4442Driver>(*model, std::make_unique<sle4442::SimulatedSle4442>(m_field),
                                                        defaults.sle4442Code);
    if (const auto model = m1Model(tool))
        return std::make_unique<m1::M1Driver>(*model, std::make_unique<m1::SimulatedM1>(m_field), defaults.m1KeyA);
    switch (tool) {
    case 1:
        // Tools 1 and 11 use the same simulated track and differ only in the flag passed to it and
        // in the driver over it.
        return std::make_unique<magnetic::MagneticDriver>(std::make_unique<magnetic::SimulatedTrack>(m_field, false));
    case 11:
        return std::make_unique<magnetic::TYDCardControl>(std::make_unique<magnetic::SimulatedTrack>(m_field, true));
    case 10:
        return std::make_unique<camera::CodeCamera>(std::make_unique<camera::SimulatedFrames>(m_field));
    case 12:
        return std::make_unique<swipe::TYDCardRead>(std::make_unique<swipe::SimulatedSwipe>(m_field));
    case 15:
        return std::make_unique<idcard::IdCardDriver>(std::make_unique<idcard::SimulatedIdCard>(m_field));
    case 20:
        return std::make_unique<idtag::TagDriver>(std::make_unique<idtag::SimulatedTag>(m_field));
    // Tools not listed here, such as 2 or 6, have no simulated driver.
    default:
        return nullptr;
    }
}

std::unique_ptr<CardDriver> CardDriverSet::hardwareDriver(int tool)
{
    // The camera and the swipe reader are handled before the settings are loaded, so these tools
    // never read the PC/SC settings.
    if (tool == 10)
        return std::make_unique<camera::CodeCamera>(std::make_unique<camera::CameraFrames>());
    if (tool == 12)
        return std::make_unique<swipe::TYDCardRead>(
            std::make_unique<swipe::SerialSwipePort>(CardDeviceSettings::serialDevice(CardToolPorts.Tool11ComPort)));
    const auto sle = sle4442Model(tool);
    const auto m1 = m1Model(tool);
    // Tools outside both families, such as the magnetic tools 1 and 11, have no hardware driver.
    if (!sle && !m1)
        return nullptr;
    // Settings are loaded each time a driver is built; a driver already kept in m_drivers keeps
    // what it was built with.
    const CardDeviceSettings settings = CardDeviceSettings::load();
    auto channel = std::make_unique<pcsc::PcscChannel>(settings.pcscReader);
    // The SLE4442 check wins, although no tool number is mapped by both families.
    if (sle)
        return std::make_unique<sle4442::Sle4442Driver>(*sle, std::make_unique<pcsc::PcscSle4442>(std::move(channel)),
                                                        settings.sle4442Code);
    return std::make_unique<m1::M1Driver>(*m1, std::make_unique<pcsc::PcscM1>(std::move(channel)), settings.m1KeyA);
}

} // namespace dc::drivers
