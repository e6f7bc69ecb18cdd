-- The highest number of each day's saved vouchers, written by the save that
-- numbers a deposit in the same statement that writes it. The row of the day
-- is what saves queue on for their numbers: each holds it from its last
-- write to its commit only, where a lock taken before the number was read
-- was held for three round trips to the server. A save rolled back leaves
-- the row as it was, so only a saved deposit uses a number up. Deposits
-- saved before this step are still counted: a number is one above the
-- higher of this row and the highest voucher saved that day.
CREATE TABLE BL_TBL_VoucherDay (
    VoucherDay VARCHAR(6) NOT NULL PRIMARY KEY,
    LastSaved INTEGER NOT NULL
);
