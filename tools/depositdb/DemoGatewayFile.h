#pragma once

#include "database/demo/Demo.h"

#include <optional>

// The demo's payment channels with fresh random keys, sealed with this
// workstation's key, and the file the demo's stand-in gateway reads them
// from: payment-gateway.txt beside Oravel.ini, readable by its user only.
// Nothing when the file cannot be written (`error` says why).
std::optional<dc::db::demo::DemoPayments> prepareDemoPayments(QString *error);
