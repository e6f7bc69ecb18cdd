#pragma once

namespace dc::rooms {

// Fills the board's seams: its sound switch with the call sound (thread
// made at the first switch-on, stopped and joined when the program ends)
// and its answer with the answer dialog, both on the shared connection.
void installCallSound();
void installCallAnswer();

} // namespace dc::rooms
