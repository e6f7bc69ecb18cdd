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

// Until the application installs one: the search closes at once without a
// choice.
class NoGuestSearchService : public GuestSearchService {
public:
    GuestChoice searchGuest(int, bool) override { return {}; }
};

// The installed service, or the one above; never null.
GuestSearchService &guestSearch();
void installGuestSearchService(GuestSearchService *service); // nullptr: the one above

} // namespace dc::services
