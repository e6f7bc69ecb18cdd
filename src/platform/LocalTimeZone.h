#pragma once

namespace dc {

// Names the system's own zone file in TZ when TZ is not set, so that local
// times keep following /etc/localtime while the C library stops checking the
// file again at every conversion. Without it each local date-time a list
// reads (SQLite keeps them as text) costs a file-system call: a year's
// payment list of 145,000 rows spent more time there than in the database.
// Call first thing in main(), before any thread starts.
void PinLocalTimeZone();

} // namespace dc
