#include "members/MemberServices.h"

#include "core/services/GuestSearch.h"
#include "members/records/CustomerInfo.h"
#include "members/cards/MemberCardService.h"
#include "members/cardsale/CardSaleEntry.h"
#include "members/fingerprint/FingerprintRoutines.h"
#include "members/handwrite/OnScreenPad.h"
#include "members/readcard/StaffCardReading.h"

namespace dc::members {

void installMemberServices()
{
    // No fingerprint reader has an engine on this platform yet: the windows
    // start without fingerprint identification and work on with their other
    // inputs. A reader's engine plugs in here.
    static FingerprintRoutines fingerprints([] { return std::unique_ptr<services::FingerprintEngine>(); });
    services::installFingerprintService(&fingerprints);

    static MemberCardService cards;
    services::installCardService(&cards);

    static CustomerInfoSearchService guests;
    services::installGuestSearchService(&guests);

    static StaffCardReading staffCards;
    services::installStaffCardReadingService(&staffCards);

    static OnScreenPad pad;
    services::installHandWritePadService(&pad);

    installCardSale();
}

} // namespace dc::members
