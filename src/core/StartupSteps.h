#pragma once

// Steps of the data module's start-up pass that belong to the workstation,
// parameter and business-day routines. Each may throw db::SqlFailure; the
// pass then stops with the failure's text.
namespace dc::startup {

void settleLocalAddress();      // first MachineIP and MachineMAC
void loadPayTypeNames();
void checkCustomerDisplay();
void settleMachineIP();         // the address by which the server knows us
void lookupServerAddress();
void loadSystemParameters();    // including the workstation's login type
void loadWorkstationRows();     // storage unit, printers, machine row, card ports
void computeBusinessDay();
void computeVersionText();      // and MachineName when still empty

} // namespace dc::startup
