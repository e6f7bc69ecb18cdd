-- The movement reports sum a period's take-outs and transfers per goods
-- item, the storage unit they count for and whether their line holds whole
-- or part bottles. Each movement keeps those keys with it, so the sums read
-- one index in their own order instead of looking up every movement's line,
-- deposit and stock document. CountedUnitID is the deposit's unit when the
-- deposit's stock document is dated at or before the movement, else empty;
-- IsInt is the line's. Triggers keep both true whichever way a movement is
-- written, or its deposit booked.
ALTER TABLE BL_TBL_Draw_Detail ADD COLUMN CountedUnitID INTEGER;
ALTER TABLE BL_TBL_Draw_Detail ADD COLUMN IsInt INTEGER NOT NULL DEFAULT 0;
UPDATE BL_TBL_Draw_Detail
SET IsInt = COALESCE((SELECT d.IsInt FROM BL_TBL_Consignation_Detail d
                      WHERE d.ConsignationDetailID = BL_TBL_Draw_Detail.ConsignationDetailID), 0),
    CountedUnitID = (SELECT CASE WHEN a.OperationDatetime <= BL_TBL_Draw_Detail.POPHappenDate THEN c.StorageUnitID END
                     FROM BL_TBL_Consignation c JOIN BL_TBL_MaterialInOut a ON a.MaterialInOutID = c.MaterialInOutID
                     WHERE c.ConsignationID = BL_TBL_Draw_Detail.ConsignationID);
-- In the order the sums group by, then the movement's moment: each group's
-- period is one range of it.
CREATE INDEX IX_Draw_GoodsUnitKind ON BL_TBL_Draw_Detail
    (WineMaterialID, CountedUnitID, IsInt, POPHappenDate, GoodsSign, OperationNumber);

CREATE TRIGGER TR_Draw_ReportKeys_Insert AFTER INSERT ON BL_TBL_Draw_Detail
BEGIN
    UPDATE BL_TBL_Draw_Detail
    SET IsInt = COALESCE((SELECT d.IsInt FROM BL_TBL_Consignation_Detail d
                          WHERE d.ConsignationDetailID = NEW.ConsignationDetailID), 0),
        CountedUnitID = (SELECT CASE WHEN a.OperationDatetime <= NEW.POPHappenDate THEN c.StorageUnitID END
                         FROM BL_TBL_Consignation c JOIN BL_TBL_MaterialInOut a ON a.MaterialInOutID = c.MaterialInOutID
                         WHERE c.ConsignationID = NEW.ConsignationID)
    WHERE DrawDetailID = NEW.DrawDetailID;
END;

CREATE TRIGGER TR_Draw_ReportKeys_Update AFTER UPDATE OF ConsignationID, ConsignationDetailID, POPHappenDate
ON BL_TBL_Draw_Detail
BEGIN
    UPDATE BL_TBL_Draw_Detail
    SET IsInt = COALESCE((SELECT d.IsInt FROM BL_TBL_Consignation_Detail d
                          WHERE d.ConsignationDetailID = NEW.ConsignationDetailID), 0),
        CountedUnitID = (SELECT CASE WHEN a.OperationDatetime <= NEW.POPHappenDate THEN c.StorageUnitID END
                         FROM BL_TBL_Consignation c JOIN BL_TBL_MaterialInOut a ON a.MaterialInOutID = c.MaterialInOutID
                         WHERE c.ConsignationID = NEW.ConsignationID)
    WHERE DrawDetailID = NEW.DrawDetailID;
END;

-- A booking gives the deposit its unit and stock document.
CREATE TRIGGER TR_Consignation_ReportKeys AFTER UPDATE OF StorageUnitID, MaterialInOutID ON BL_TBL_Consignation
BEGIN
    UPDATE BL_TBL_Draw_Detail
    SET CountedUnitID = (SELECT CASE WHEN a.OperationDatetime <= BL_TBL_Draw_Detail.POPHappenDate THEN NEW.StorageUnitID END
                         FROM BL_TBL_MaterialInOut a WHERE a.MaterialInOutID = NEW.MaterialInOutID)
    WHERE ConsignationID = NEW.ConsignationID;
END;

CREATE TRIGGER TR_MaterialInOut_ReportKeys AFTER UPDATE OF OperationDatetime ON BL_TBL_MaterialInOut
BEGIN
    UPDATE BL_TBL_Draw_Detail
    SET CountedUnitID = (SELECT CASE WHEN NEW.OperationDatetime <= BL_TBL_Draw_Detail.POPHappenDate THEN c.StorageUnitID END
                         FROM BL_TBL_Consignation c WHERE c.ConsignationID = BL_TBL_Draw_Detail.ConsignationID)
    WHERE ConsignationID IN (SELECT ConsignationID FROM BL_TBL_Consignation WHERE MaterialInOutID = NEW.MaterialInOutID);
END;
