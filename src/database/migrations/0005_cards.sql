-- Card tools, the card tables of the card sorts this application keeps,
-- card UID bindings, the swipe record and the app accounts.
-- Member cards (RAZ_TBL_Customer), staff cards (RAZ_TBL_STAFF) and deposit
-- voucher cards (BL_TBL_Consignation) live in their own families' tables;
-- nothing here refers to them by key, so they can arrive in any order.

-- The tool each workstation uses for each card sort. Several rows for member
-- cards (sort 1) are offered in the chooser, in CardToolSetID order.
-- keyValue: the chooser's hot key as a virtual-key code in decimal, or empty.
CREATE TABLE BL_TBL_MachineCardToolSet (
    CardToolSetID {{ID}},
    MachineIP VARCHAR(15) NOT NULL,
    CardSortID INTEGER NOT NULL CHECK (CardSortID BETWEEN 0 AND 6),
    CardToolID INTEGER NOT NULL,
    CardToolName VARCHAR(50) NOT NULL DEFAULT '',
    keyValue VARCHAR(10),
    ReMark VARCHAR(50),
    KeyName VARCHAR(20),
    UNIQUE (MachineIP, CardSortID, CardToolID)
);
CREATE INDEX IX_BL_TBL_MachineCardToolSet_Machine ON BL_TBL_MachineCardToolSet (MachineIP, CardSortID, CardToolSetID);

-- The tools whose reads are compared with the UID bound to the number.
CREATE TABLE BL_TBL_CardToolUIDCheck (
    CardToolID INTEGER NOT NULL PRIMARY KEY
);
INSERT INTO BL_TBL_CardToolUIDCheck (CardToolID) VALUES (3), (4), (16), (18), (19);

CREATE VIEW BL_V_CardTool_UIDCheck AS
SELECT CardToolID FROM BL_TBL_CardToolUIDCheck;

-- Which device backend a workstation's card tools use: 'hardware' (the
-- real readers) or 'simulator' (scriptable cards, for the demo and tests).
-- A workstation without a row uses the hardware.
CREATE TABLE BL_TBL_MachineCardDevice (
    MachineIP VARCHAR(15) NOT NULL PRIMARY KEY,
    DeviceBackend VARCHAR(10) NOT NULL DEFAULT 'hardware' CHECK (DeviceBackend IN ('hardware', 'simulator'))
);

-- The cards a simulated reader offers to be put on it.
CREATE TABLE BL_TBL_SimulatedCard (
    SimulatedCardID {{ID}},
    Caption VARCHAR(50) NOT NULL CHECK (Caption <> ''),
    CardData VARCHAR(50) NOT NULL,
    CardSerial BIGINT NOT NULL CHECK (CardSerial BETWEEN 0 AND 4294967295)
);

-- Card tables. Status 0 = in use, 1 = stopped, 2 = deleted;
-- AcceptMoneySign 1 = the card was sold. WriteCardTime counts the writes of
-- the card and only grows.
CREATE TABLE BL_TBL_RebateCard (
    RebateCardID {{ID}},
    StorageCardNum VARCHAR(50) NOT NULL UNIQUE CHECK (StorageCardNum <> ''),
    CardToolType INTEGER,
    Status INTEGER NOT NULL DEFAULT 0 CHECK (Status IN (0, 1, 2)),
    AcceptMoneySign INTEGER NOT NULL DEFAULT 0,
    WriteCardTime INTEGER NOT NULL DEFAULT 0 CHECK (WriteCardTime >= 0)
);

CREATE TABLE BL_TBL_IntegralCard (
    IntegralCardID {{ID}},
    IntegralCardNum VARCHAR(50) NOT NULL UNIQUE CHECK (IntegralCardNum <> ''),
    CardToolType INTEGER,
    Status INTEGER NOT NULL DEFAULT 0 CHECK (Status IN (0, 1, 2)),
    AcceptMoneySign INTEGER NOT NULL DEFAULT 0,
    CurrentIntegral INTEGER NOT NULL DEFAULT 0,
    WriteCardTime INTEGER NOT NULL DEFAULT 0 CHECK (WriteCardTime >= 0)
);

-- Charge-account persons; Type 1 carries a card in UnitsCard.
CREATE TABLE BL_TBL_CRM_Personnel (
    PersonnelID {{ID}},
    PersonnelName VARCHAR(20) NOT NULL DEFAULT '',
    Type INTEGER NOT NULL DEFAULT 1,
    UnitsCard VARCHAR(50),
    Status INTEGER NOT NULL DEFAULT 0 CHECK (Status IN (0, 1, 2)),
    WriteCardTime INTEGER NOT NULL DEFAULT 0 CHECK (WriteCardTime >= 0)
);
CREATE UNIQUE INDEX IX_BL_TBL_CRM_Personnel_Card ON BL_TBL_CRM_Personnel (UnitsCard, Type);

CREATE TABLE BL_TBL_SelfHelpCard (
    SelfHelpCardID {{ID}},
    Code VARCHAR(50) NOT NULL UNIQUE CHECK (Code <> ''),
    Status INTEGER NOT NULL DEFAULT 0 CHECK (Status IN (0, 1, 2)),
    WriteCardTime INTEGER NOT NULL DEFAULT 0 CHECK (WriteCardTime >= 0)
);

-- The UID of the physical card that carries a card number, in one text
-- form for every reader (see the UID routine of the card procedures).
-- An empty UID is a binding that was cleared on purpose.
CREATE TABLE BL_TBL_CardUIDBind (
    CardSort INTEGER NOT NULL CHECK (CardSort BETWEEN 0 AND 6),
    CardNumber VARCHAR(50) NOT NULL CHECK (CardNumber <> ''),
    CardUID VARCHAR(50) NOT NULL DEFAULT '',
    BindDate {{DATETIME}} NOT NULL,
    PRIMARY KEY (CardSort, CardNumber)
);
CREATE INDEX IX_BL_TBL_CardUIDBind_UID ON BL_TBL_CardUIDBind (CardSort, CardUID);

-- Per member: the card's figures at its last rewritable-card print.
CREATE TABLE BL_TBL_SwipingCardRecord (
    MemberID INTEGER NOT NULL PRIMARY KEY,
    CardNum VARCHAR(50) NOT NULL DEFAULT '',
    MemberAccountBalance NUMERIC(12,2) NOT NULL DEFAULT 0,
    TotalIntegral INTEGER NOT NULL DEFAULT 0,
    HappenDate {{DATETIME}} NOT NULL
);

-- People registered through the member app, keyed by their app account.
CREATE TABLE BL_TBL_WXMember (
    QBID VARCHAR(50) NOT NULL PRIMARY KEY CHECK (QBID <> ''),
    membername VARCHAR(20),
    Sex VARCHAR(2),
    mobile VARCHAR(20),
    PaperType VARCHAR(10),
    PaperNumber VARCHAR(20),
    GradeID INTEGER,
    Address VARCHAR(100),
    birthday VARCHAR(20),
    Email VARCHAR(80)
);
