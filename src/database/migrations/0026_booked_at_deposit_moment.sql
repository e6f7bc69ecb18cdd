-- A deposit booked into stock when it was registered counts for its unit
-- from its own moment: its stock document takes the deposit's time (the
-- registration wrote the time of the save, up to a second later). Bookings
-- of old deposits keep their own time; they carry their remark.
UPDATE BL_TBL_MaterialInOut
SET OperationDatetime = (SELECT c.HappenDate FROM BL_TBL_Consignation c
                         WHERE c.ConsignationID = BL_TBL_MaterialInOut.ConsignationID)
WHERE InOutType = 'A' AND Remark IS NULL;
