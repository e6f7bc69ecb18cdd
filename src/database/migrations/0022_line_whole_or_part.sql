-- A line keeps whether it holds whole bottles (IsInt 0) or part bottles
-- (any other value) from the detail type it was registered with, so that
-- renaming or deleting a type moves no old line between whole and part in
-- the movement reports. Existing lines take it from their type's name; a
-- line whose type is gone or was never set counts as whole bottles.
ALTER TABLE BL_TBL_Consignation_Detail ADD COLUMN IsInt INTEGER NOT NULL DEFAULT 0;
UPDATE BL_TBL_Consignation_Detail
SET IsInt = COALESCE((SELECT MAX(t.IsInt) FROM BL_TBL_DetailType t
                      WHERE t.DetailType = BL_TBL_Consignation_Detail.DetailType), 0);

-- The movement reports: the balance of every line deposited before a
-- moment, per goods item, storage unit and kind, is read from these two
-- indexes alone; one goods item's lines and movements by their own indexes.
CREATE INDEX IX_Consignation_HappenUnit ON BL_TBL_Consignation (HappenDate, ConsignationID, StorageUnitID);
CREATE INDEX IX_Detail_Balance ON BL_TBL_Consignation_Detail
    (ConsignationID, WineMaterialID, IsInt, OperationNumber, DrawNumber, StoreNumber);
CREATE INDEX IX_Detail_MaterialDeposit ON BL_TBL_Consignation_Detail (WineMaterialID, ConsignationID);
CREATE INDEX IX_Draw_MaterialTime ON BL_TBL_Draw_Detail (WineMaterialID, POPHappenDate);
