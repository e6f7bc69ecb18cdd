#pragma once

// Steps of the data module's start-up pass kept apart from it. Each may
// throw db::SqlFailure; the pass then stops with the failure's text.
namespace dc::startup {

void checkCustomerDisplay();

} // namespace dc::startup
