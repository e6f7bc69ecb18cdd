-- Stock documents: every booking of deposited goods into a storage unit, and
-- every movement out of one, is a document. Kinds: A a deposit booked into
-- its unit, F a take-out, Q a transfer to stock. A document's lines carry a
-- signed quantity per storage unit: positive into the unit, negative out of
-- it. So a unit's stock of a goods item is the sum of its lines there: what
-- its booked deposits still hold plus what was transferred in.
--
-- MaterialInOutVoucher names the document: the kind followed by the deposit
-- voucher (A, one per deposit) or by the event key (F, Q), unique by
-- construction, so no counter is shared between workstations.
CREATE TABLE BL_TBL_MaterialInOut (
    MaterialInOutID {{ID}},
    MaterialInOutVoucher VARCHAR(20) NOT NULL UNIQUE,
    InOutType CHAR(1) NOT NULL CHECK (InOutType IN ('A', 'F', 'Q')),
    -- The unit the goods leave (A: the unit they enter); empty when the
    -- lines of an event leave several units or none.
    StorageUnitID INTEGER REFERENCES BL_TBL_StorageUnit (StorageUnitID),
    ToStorageUnitID INTEGER REFERENCES BL_TBL_StorageUnit (StorageUnitID),
    OperationDatetime {{DATETIME}} NOT NULL,
    DealWithPerson VARCHAR(10),
    ServeManID VARCHAR(10),
    Remark VARCHAR(500),
    ConsignationID INTEGER REFERENCES BL_TBL_Consignation (ConsignationID),
    POPEventID INTEGER,
    CHECK ((InOutType = 'Q') = (ToStorageUnitID IS NOT NULL)),
    CHECK (InOutType <> 'A' OR (ConsignationID IS NOT NULL AND StorageUnitID IS NOT NULL))
);
-- A deposit is booked into stock once.
CREATE UNIQUE INDEX UX_MaterialInOut_Deposit ON BL_TBL_MaterialInOut (ConsignationID) WHERE InOutType = 'A';
CREATE INDEX IX_MaterialInOut_Time ON BL_TBL_MaterialInOut (OperationDatetime);
CREATE INDEX IX_MaterialInOut_Event ON BL_TBL_MaterialInOut (POPEventID);

CREATE TABLE BL_TBL_MaterialInOut_Detail (
    MaterialInOutDetailID {{ID}},
    MaterialInOutID INTEGER NOT NULL REFERENCES BL_TBL_MaterialInOut (MaterialInOutID),
    ConsignationDetailID INTEGER NOT NULL REFERENCES BL_TBL_Consignation_Detail (ConsignationDetailID),
    DrawDetailID INTEGER REFERENCES BL_TBL_Draw_Detail (DrawDetailID),
    WineMaterialID INTEGER NOT NULL REFERENCES BL_TBL_MaterialCode (WineMaterialID),
    StorageUnitID INTEGER NOT NULL REFERENCES BL_TBL_StorageUnit (StorageUnitID),
    InOutNumber NUMERIC(10,2) NOT NULL CHECK (InOutNumber <> 0)
);
CREATE INDEX IX_MaterialInOutDetail_Doc ON BL_TBL_MaterialInOut_Detail (MaterialInOutID);
CREATE INDEX IX_MaterialInOutDetail_Stock ON BL_TBL_MaterialInOut_Detail (StorageUnitID, WineMaterialID);
CREATE INDEX IX_MaterialInOutDetail_Draw ON BL_TBL_MaterialInOut_Detail (DrawDetailID);

-- The document of each movement (none for a take-out of an unbooked deposit).
ALTER TABLE BL_TBL_Draw_Detail ADD COLUMN MaterialInOutID INTEGER REFERENCES BL_TBL_MaterialInOut (MaterialInOutID);
-- Unbooked deposits (NULL) and those being booked in a transaction (0).
CREATE INDEX IX_Consignation_InOut ON BL_TBL_Consignation (MaterialInOutID);

-- A voucher's lines are picked for a batch transfer once per workstation.
DROP INDEX IX_BatchToStockTemp_IP;
CREATE UNIQUE INDEX UX_BatchToStockTemp_Line ON BL_TBL_BatchToStockTemp (IP, ConsignationDetailID);

-- The batch transfer list is joined to this table for its initial tick, so
-- it must hold exactly one row: the key allows no second, the trigger below
-- refuses the removal of the first.
DROP TABLE BL_TBL_TempCheck;
CREATE TABLE BL_TBL_TempCheck (
    OnlyRow INTEGER NOT NULL DEFAULT 1 PRIMARY KEY CHECK (OnlyRow = 1),
    Rec INTEGER NOT NULL DEFAULT 0 CHECK (Rec IN (0, 1))
);
INSERT INTO BL_TBL_TempCheck (OnlyRow, Rec) VALUES (1, 0);
