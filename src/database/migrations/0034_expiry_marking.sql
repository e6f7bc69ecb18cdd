-- When the venue's expiry marking last ran, for the board refreshes: they
-- mark at most once a minute, whichever workstation refreshes first, and
-- only read in between. Runs counts the markings, so two workstations
-- finding it due at once mark once.
CREATE TABLE BL_TBL_ExpiryMarking (
    MarkingID INTEGER NOT NULL PRIMARY KEY CHECK (MarkingID = 1),
    Runs INTEGER NOT NULL DEFAULT 0,
    LastRun {{DATETIME}}
);
INSERT INTO BL_TBL_ExpiryMarking (MarkingID, Runs) VALUES (1, 0);
