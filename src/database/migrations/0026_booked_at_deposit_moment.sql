-- A deposit booked into stock when it was registered counts for its unit
-- from its own moment: its stock document takes the deposit's time (the
-- registration wrote the time of the save, up to a second later). Bookings
-- of old deposits keep their own time; they carry their remark.
UPDATE BL_TBL_MaterialInOut
SET OperationDatetime = (SELECT c.HappenDate FROM BL_TBL_Consignation c
                         WHERE c.ConsignationID = BL_TBL_MaterialInOut.ConsignationID)
WHERE InOutType = 'A' AND Remark IS NULL;

-- The movement reports read the unit that holds each deposit now (booked
-- or not) with the balances, from the indexes alone.
DROP INDEX IF EXISTS IX_Consignation_HappenUnit;
CREATE INDEX IF NOT EXISTS IX_Consignation_HappenUnit ON BL_TBL_Consignation (HappenDate, ConsignationID, StorageUnitID, MaterialInOutID);
