-- The movement reports sum a period's take-outs and transfers per goods
-- item, the storage unit they count for and whether their line holds whole
-- or part bottles. Each movement keeps those keys with it, so the sums read
-- one index in their own order instead of looking up every movement's line,
-- deposit and stock document. CountedUnitID is the deposit's unit when the
-- deposit's stock document is dated at or before the movement, else empty;
-- IsInt is the line's. Triggers keep both true whichever way a movement is
-- written, or its deposit booked.
ALTER TABLE BL_TBL_Draw_Detail ADD COLUMN CountedUnitID INTEGER, ADD COLUMN IsInt INTEGER NOT NULL DEFAULT 0;

-- The unit a movement of the deposit at the moment counts for.
CREATE FUNCTION bl_counted_unit(deposit INTEGER, moment TIMESTAMP) RETURNS INTEGER LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN a.OperationDatetime <= moment THEN c.StorageUnitID END
    FROM BL_TBL_Consignation c JOIN BL_TBL_MaterialInOut a ON a.MaterialInOutID = c.MaterialInOutID
    WHERE c.ConsignationID = deposit
$$;

UPDATE BL_TBL_Draw_Detail w
SET IsInt = d.IsInt, CountedUnitID = CASE WHEN a.OperationDatetime <= w.POPHappenDate THEN c.StorageUnitID END
FROM BL_TBL_Consignation_Detail d, BL_TBL_Consignation c
LEFT JOIN BL_TBL_MaterialInOut a ON a.MaterialInOutID = c.MaterialInOutID
WHERE d.ConsignationDetailID = w.ConsignationDetailID AND c.ConsignationID = w.ConsignationID;
-- In the order the sums group by, then the movement's moment: each group's
-- period is one range of it.
CREATE INDEX IX_Draw_GoodsUnitKind ON BL_TBL_Draw_Detail
    (WineMaterialID, CountedUnitID, IsInt, POPHappenDate, GoodsSign, OperationNumber);

CREATE FUNCTION bl_draw_report_keys() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    NEW.IsInt := COALESCE((SELECT d.IsInt FROM BL_TBL_Consignation_Detail d
                           WHERE d.ConsignationDetailID = NEW.ConsignationDetailID), 0);
    NEW.CountedUnitID := bl_counted_unit(NEW.ConsignationID, NEW.POPHappenDate);
    RETURN NEW;
END;
$$;
CREATE TRIGGER TR_Draw_ReportKeys BEFORE INSERT OR UPDATE OF ConsignationID, ConsignationDetailID, POPHappenDate
ON BL_TBL_Draw_Detail FOR EACH ROW EXECUTE FUNCTION bl_draw_report_keys();

-- A booking gives the deposit its unit and stock document.
CREATE FUNCTION bl_deposit_report_keys() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    UPDATE BL_TBL_Draw_Detail SET CountedUnitID = bl_counted_unit(ConsignationID, POPHappenDate)
    WHERE ConsignationID = NEW.ConsignationID;
    RETURN NULL;
END;
$$;
CREATE TRIGGER TR_Consignation_ReportKeys AFTER UPDATE OF StorageUnitID, MaterialInOutID ON BL_TBL_Consignation
FOR EACH ROW EXECUTE FUNCTION bl_deposit_report_keys();

CREATE FUNCTION bl_document_report_keys() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    UPDATE BL_TBL_Draw_Detail SET CountedUnitID = bl_counted_unit(ConsignationID, POPHappenDate)
    WHERE ConsignationID IN (SELECT ConsignationID FROM BL_TBL_Consignation WHERE MaterialInOutID = NEW.MaterialInOutID);
    RETURN NULL;
END;
$$;
CREATE TRIGGER TR_MaterialInOut_ReportKeys AFTER UPDATE OF OperationDatetime ON BL_TBL_MaterialInOut
FOR EACH ROW EXECUTE FUNCTION bl_document_report_keys();
