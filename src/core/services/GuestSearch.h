#pragma once

#include <QString>

namespace dc::services {

// The person the operator chose in the guest and member search; all empty
// (memberId 0) when the search was closed without a choice.
struct GuestChoice {
    int memberId = 0;        // 0 for a guest without membership
    QString clientName;
    QString relationPhone;
    QString sex;
};

// The guest and member search dialog of the members subsystem.
class GuestSearchService {
public:
    virtual ~GuestSearchService() = default;
    // Shows the search modally. searchPage 0 = guests and members;
    // onlyActiveRows lists only rows whose status is 0.
    virtual GuestChoice searchGuest(int searchPage, bool onlyActiveRows) = 0;
};

// Wired by the application at start-up; nullptr until then.
GuestSearchService *guestSearch();
void setGuestSearch(GuestSearchService *service);

} // namespace dc::services
