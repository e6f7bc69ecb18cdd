#pragma once

namespace dc::members {

// Installs what this subsystem offers the core and deposit management:
// the card service and the fingerprint routines. Called once at start.
void installMemberServices();

} // namespace dc::members
