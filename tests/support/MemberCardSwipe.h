#pragma once

#include "core/services/CardService.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "database/engine/Sql.h"
#include "members/cards/CardCommon.h"
#include "members/cards/MemberCardService.h"
#include "members/readcard/ReadCardSession.h"
#include "members/readcard/TFrm_ReadCard.h"
#include "support/VenueFixture.h"

#include <QApplication>
#include <QTimer>
#include <QtTest>

namespace dc::test {

// This workstation reads member cards from a simulated contactless reader
// (unencrypted cards of unit 3), through the members' card service, which is
// installed while the reader lives.
class SimulatedMemberCardReader {
public:
    explicit SimulatedMemberCardReader(VenueFixture &f)
    {
        f.setParameter(QStringLiteral("EnableWriteCardEncrypt"), QStringLiteral("0"));
        f.setParameter(QStringLiteral("UserUnitID"), QStringLiteral("3"));
        f.setParameter(QStringLiteral("ISCheckCardUID"), QStringLiteral("0"));
        loadSystemParameters();
        db::exec(f.d, QStringLiteral("INSERT INTO BL_TBL_MachineCardToolSet (MachineIP, CardSortID, CardToolID) "
                                     "VALUES (?, 1, 3)"),
                 {MachineIP});
        cards::useCardDeviceBackend(drivers::DeviceBackend::Simulator);
        services::installCardService(&m_service);
    }
    ~SimulatedMemberCardReader() { services::installCardService(nullptr); }
    SimulatedMemberCardReader(const SimulatedMemberCardReader &) = delete;
    SimulatedMemberCardReader &operator=(const SimulatedMemberCardReader &) = delete;

    // The swipe dialog the next action opens gets `card` on the reader; if
    // the card does not close it, it is cancelled.
    static void swipeWhenAsked(const drivers::SimulatedCard &card)
    {
        QTimer::singleShot(0, [card] {
            auto *swipe = qobject_cast<members::TFrm_ReadCard *>(QApplication::activeModalWidget());
            QVERIFY(swipe);
            cards::cardDrivers().simulator().present(card);
            swipe->session().poller()->poll();
            if (swipe->isVisible())
                swipe->reject();
        });
    }

private:
    members::MemberCardService m_service;
};

} // namespace dc::test
