-- What lies on a workstation's simulated readers: `reader`, the card field
-- every simulated card reader of the workstation reads (member and staff
-- cards), and `printer`, the rewritable-card printer. `depositdb card` puts
-- a card of the deck there or takes it away; the running program looks
-- about twice a second. Placed counts every change, so a card put down
-- again is noticed even when it is the same card.
CREATE TABLE BL_TBL_SimulatedReaderCard (
    MachineIP VARCHAR(15) NOT NULL,
    Reader VARCHAR(10) NOT NULL CHECK (Reader IN ('reader', 'printer')),
    SimulatedCardID INTEGER REFERENCES BL_TBL_SimulatedCard (SimulatedCardID) ON DELETE SET NULL,
    Placed INTEGER NOT NULL DEFAULT 0 CHECK (Placed >= 0),
    PRIMARY KEY (MachineIP, Reader)
);
