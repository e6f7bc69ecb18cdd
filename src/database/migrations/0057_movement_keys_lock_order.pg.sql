-- A movement's report keys read its deposit and the deposit's stock document.
-- A movement written while another transaction books the deposit or re-dates
-- the document must not read them as they were and commit after the other's
-- trigger has keyed the movements it could see. So every trigger takes the
-- same locks in the same order: the deposit, then its stock document, then
-- the movements it keys. A movement's trigger shares both before it reads
-- them, so it waits for a booking or re-dating under way and reads what that
-- committed, and a booking or re-dating that comes later waits for the
-- movement's transaction and then keys the movement with the rest. Each read
-- is a statement of its own, taken after the lock it needs.
CREATE OR REPLACE FUNCTION bl_draw_report_keys() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    document BL_TBL_Consignation.MaterialInOutID%TYPE;
    unit BL_TBL_Consignation.StorageUnitID%TYPE;
    dated BL_TBL_MaterialInOut.OperationDatetime%TYPE;
BEGIN
    NEW.IsInt := COALESCE((SELECT d.IsInt FROM BL_TBL_Consignation_Detail d
                           WHERE d.ConsignationDetailID = NEW.ConsignationDetailID), 0);
    SELECT c.MaterialInOutID, c.StorageUnitID INTO document, unit
    FROM BL_TBL_Consignation c WHERE c.ConsignationID = NEW.ConsignationID FOR SHARE;
    SELECT a.OperationDatetime INTO dated
    FROM BL_TBL_MaterialInOut a WHERE a.MaterialInOutID = document FOR SHARE;
    NEW.CountedUnitID := CASE WHEN dated <= NEW.POPHappenDate THEN unit END;
    RETURN NEW;
END;
$$;

-- The booking holds the deposit it updates; its new document next.
CREATE OR REPLACE FUNCTION bl_deposit_report_keys() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    dated BL_TBL_MaterialInOut.OperationDatetime%TYPE;
BEGIN
    SELECT a.OperationDatetime INTO dated
    FROM BL_TBL_MaterialInOut a WHERE a.MaterialInOutID = NEW.MaterialInOutID FOR SHARE;
    UPDATE BL_TBL_Draw_Detail SET CountedUnitID = CASE WHEN dated <= POPHappenDate THEN NEW.StorageUnitID END
    WHERE ConsignationID = NEW.ConsignationID;
    RETURN NULL;
END;
$$;

-- The re-dating holds the document it updates, and reads its deposits
-- without locking them: a booking holding one of them waits for the
-- document, never the other way round.
CREATE OR REPLACE FUNCTION bl_document_report_keys() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    UPDATE BL_TBL_Draw_Detail w
    SET CountedUnitID = CASE WHEN NEW.OperationDatetime <= w.POPHappenDate THEN c.StorageUnitID END
    FROM BL_TBL_Consignation c
    WHERE c.MaterialInOutID = NEW.MaterialInOutID AND w.ConsignationID = c.ConsignationID;
    RETURN NULL;
END;
$$;

DROP FUNCTION bl_counted_unit(INTEGER, TIMESTAMP);
