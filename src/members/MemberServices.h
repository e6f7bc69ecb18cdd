#pragma once

namespace dc::members {

// Installs what this subsystem offers the core and deposit management:
// the card service, the fingerprint routines, the guest search, the staff
// card reader of the card login and the on-screen pad. Called once at start.
void installMemberServices();

} // namespace dc::members
