#pragma once

namespace dc::members {

// Installs what this subsystem offers the core and deposit management:
// the card service, the fingerprint routines and the guest search. Called once at start.
void installMemberServices();

} // namespace dc::members
