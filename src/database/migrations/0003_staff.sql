-- Staff, right groups and rights.

-- Display names of the right numbers (12 = use this program, 12xx deposit
-- actions, 28xx member and report actions). A group may hold a number that
-- has no name here.
CREATE TABLE BL_TBL_Popedom (
    PopedomID INTEGER NOT NULL PRIMARY KEY,
    PopedomName VARCHAR(50) NOT NULL
);

-- One staff member. StaffID is the key every record refers to (numeric
-- text); StaffCode the number typed at the login; StaffCard the staff card.
-- Psw holds the Argon2id hash of the password, never the password itself.
CREATE TABLE RAZ_TBL_STAFF (
    StaffID VARCHAR(10) NOT NULL PRIMARY KEY,
    StaffCode VARCHAR(10) NOT NULL UNIQUE CHECK (StaffCode <> ''),
    StaffName VARCHAR(20) NOT NULL CHECK (StaffName <> ''),
    StaffSpellCode VARCHAR(20),
    Sex VARCHAR(2),
    DeptID VARCHAR(10),
    Psw VARCHAR(255) NOT NULL DEFAULT '',
    Psw1 VARCHAR(255),
    PaperType VARCHAR(10),
    PaperNumber VARCHAR(20),
    PopedomGroup VARCHAR(10),
    StaffCard VARCHAR(20),
    WriteCardTime INTEGER NOT NULL DEFAULT 0 CHECK (WriteCardTime >= 0),
    StaffType INTEGER NOT NULL DEFAULT 0,
    PopedomLevel INTEGER NOT NULL DEFAULT 0,
    chargePersonSign INTEGER NOT NULL DEFAULT 0,
    chargePersonAccountID VARCHAR(20),
    DefaultRoomRebate INTEGER NOT NULL DEFAULT 100,
    LowRoomRebate INTEGER NOT NULL DEFAULT 100,
    DefaultWineRebate INTEGER NOT NULL DEFAULT 100,
    LowWineRebate INTEGER NOT NULL DEFAULT 100,
    HangDebtMoney NUMERIC(12,2) NOT NULL DEFAULT 0,
    StaffLimitation NUMERIC(12,2) NOT NULL DEFAULT 0,
    TelPhone VARCHAR(20)
);
-- A card belongs to one staff member; staff without a card keep it empty.
CREATE UNIQUE INDEX IX_RAZ_TBL_STAFF_StaffCard ON RAZ_TBL_STAFF (StaffCard) WHERE StaffCard <> '';
CREATE INDEX IX_RAZ_TBL_STAFF_PopedomGroup ON RAZ_TBL_STAFF (PopedomGroup);
CREATE INDEX IX_RAZ_TBL_STAFF_StaffName ON RAZ_TBL_STAFF (StaffName);

-- This application's flags of a staff member. StaffStatus: 0 active,
-- 1 stopped, 2 removed. The flags are 0/1.
CREATE TABLE BL_TBL_Staff_Add (
    StaffID VARCHAR(10) NOT NULL PRIMARY KEY REFERENCES RAZ_TBL_STAFF (StaffID) ON DELETE CASCADE,
    StaffStatus INTEGER NOT NULL DEFAULT 0 CHECK (StaffStatus IN (0, 1, 2)),
    ServiceSet INTEGER NOT NULL DEFAULT 0,
    CanPopedomSet INTEGER NOT NULL DEFAULT 0,
    BlockPopedom INTEGER NOT NULL DEFAULT 0,
    AvoidPopedom INTEGER NOT NULL DEFAULT 0 CHECK (AvoidPopedom IN (0, 1)),
    GZPopedom INTEGER NOT NULL DEFAULT 0,
    AdjustPopedom INTEGER NOT NULL DEFAULT 0 CHECK (AdjustPopedom IN (0, 1)),
    ToExcel INTEGER NOT NULL DEFAULT 0 CHECK (ToExcel IN (0, 1)),
    PrintReport INTEGER NOT NULL DEFAULT 0 CHECK (PrintReport IN (0, 1)),
    BrushCardPopedom INTEGER NOT NULL DEFAULT 0 CHECK (BrushCardPopedom IN (0, 1)),
    PresentTime INTEGER NOT NULL DEFAULT 0,
    SuperPresent INTEGER NOT NULL DEFAULT 0,
    HangMoneyLimit NUMERIC(12,2) NOT NULL DEFAULT 0,
    FreeLimit NUMERIC(12,2) NOT NULL DEFAULT 0
);

-- One right held by a right group.
CREATE TABLE RAZ_TBL_GroupPopedomRef (
    GroupID VARCHAR(10) NOT NULL,
    PopedomID INTEGER NOT NULL,
    PRIMARY KEY (GroupID, PopedomID)
);
CREATE INDEX IX_RAZ_TBL_GroupPopedomRef_PopedomID ON RAZ_TBL_GroupPopedomRef (PopedomID, GroupID);

-- Every staff member with this application's flags. A member without a
-- flags row has no status (so is never taken for active) and no flags.
CREATE VIEW BL_V_StaffInfo AS
SELECT s.StaffID, s.StaffCode, s.StaffName, s.StaffSpellCode, s.Sex, s.DeptID,
       s.PaperType, s.PaperNumber, s.PopedomGroup, s.StaffCard, s.StaffType, s.PopedomLevel,
       s.chargePersonSign, s.chargePersonAccountID, s.TelPhone,
       a.StaffStatus,
       COALESCE(a.ServiceSet, 0) AS ServiceSet,
       COALESCE(a.CanPopedomSet, 0) AS CanPopedomSet,
       COALESCE(a.BlockPopedom, 0) AS BlockPopedom,
       COALESCE(a.AvoidPopedom, 0) AS AvoidPopedom,
       COALESCE(a.GZPopedom, 0) AS GZPopedom,
       COALESCE(a.AdjustPopedom, 0) AS AdjustPopedom,
       COALESCE(a.ToExcel, 0) AS ToExcel,
       COALESCE(a.PrintReport, 0) AS PrintReport,
       COALESCE(a.BrushCardPopedom, 0) AS BrushCardPopedom
FROM RAZ_TBL_STAFF s
LEFT JOIN BL_TBL_Staff_Add a ON a.StaffID = s.StaffID;
