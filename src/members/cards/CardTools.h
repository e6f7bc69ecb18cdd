#pragma once

#include <functional>

namespace dc::cards {

// The tool that serves the card sort on this workstation: the first row of
// the workstation's tool table for the sort, else the sort's parameter.
int GetCardToolID(int cardSort);

// The tool the sort's system parameter names; 9 (typed) without one.
int GetCardToolType(int cardSort);

// The member-card tool chosen in the chooser; -1 when cancelled.
int SelectMultCard();

} // namespace dc::cards
