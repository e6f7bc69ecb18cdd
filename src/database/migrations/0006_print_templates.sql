-- Print templates: the back office binds each bill sort (the kind of
-- printout: 12 take-out voucher, 13 deposit voucher, 44 query list, ...) to
-- one bill, whose file lies in the print folder of the program folder.
CREATE TABLE BL_TBL_BillList (
    BillID {{ID}},
    BillName VARCHAR(50) NOT NULL,
    -- Relative to the print folder; never an absolute path.
    BillFileName VARCHAR(200) NOT NULL
);

-- One bill per bill sort, so the lookup is never ambiguous.
CREATE TABLE BL_TBL_BillApply (
    BillSortID INTEGER NOT NULL PRIMARY KEY,
    BillID INTEGER NOT NULL REFERENCES BL_TBL_BillList (BillID)
);

CREATE INDEX IX_BillApply_BillID ON BL_TBL_BillApply (BillID);
