-- The last voucher number proposed for each day (yymmdd): each proposal
-- takes the next one in a short transaction of its own, so workstations
-- registering at the same time are never proposed the same number.
CREATE TABLE BL_TBL_VoucherCounter (
    VoucherDay VARCHAR(6) NOT NULL PRIMARY KEY CHECK (LENGTH(VoucherDay) = 6),
    LastNumber INTEGER NOT NULL CHECK (LastNumber BETWEEN 0 AND 9999)
);
