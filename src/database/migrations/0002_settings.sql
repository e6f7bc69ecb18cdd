-- Settings of the venue and of each workstation, the device inventory and the
-- operator log.

-- The back office describes each parameter; the program reads only the value.
ALTER TABLE BL_TBL_SystemParameter ADD COLUMN ParameterDescription VARCHAR(200);
ALTER TABLE BL_TBL_SystemParameter ADD COLUMN ParameterEffect VARCHAR(200);

-- Addresses by which one workstation may be known (behind NAT, several
-- adapters): any of IP1..ip4 maps to IP1, the address its rows are kept under.
CREATE TABLE Server (
    ServerID {{ID}},
    IP1 VARCHAR(40) NOT NULL UNIQUE CHECK (IP1 <> ''),
    ip2 VARCHAR(40),
    ip3 VARCHAR(40),
    ip4 VARCHAR(40)
);
CREATE INDEX IX_Server_ip2 ON Server (ip2);
CREATE INDEX IX_Server_ip3 ON Server (ip3);
CREATE INDEX IX_Server_ip4 ON Server (ip4);

CREATE TABLE BL_TBL_StorageUnit (
    StorageUnitID INTEGER NOT NULL PRIMARY KEY,
    StorageName VARCHAR(50) NOT NULL UNIQUE CHECK (StorageName <> '')
);

-- One row per workstation, keyed by its address.
CREATE TABLE BL_TBL_MachineUse (
    MachineIP VARCHAR(40) NOT NULL PRIMARY KEY CHECK (MachineIP <> ''),
    MachineName VARCHAR(50),
    MachineUseCode VARCHAR(20),
    AreaID VARCHAR(20),
    ProduceMode INTEGER,
    MulitCard INTEGER,
    CorridorOrderMode INTEGER,
    VisibleArea VARCHAR(200),
    StorageUnitID INTEGER REFERENCES BL_TBL_StorageUnit (StorageUnitID),
    LoginType INTEGER NOT NULL DEFAULT 0 CHECK (LoginType IN (0, 1)),
    PrintGetConsignation INTEGER,
    PrintWxConsignation INTEGER,
    -- -1 the workstation's own printer, 0 serial, 1 network
    PrinterType INTEGER NOT NULL DEFAULT -1
);

CREATE VIEW BL_V_MachineUse AS
SELECT MachineIP, MachineName, MachineUseCode, AreaID, StorageUnitID, LoginType
FROM BL_TBL_MachineUse;

-- Serial ports of a workstation's card tools. Several rows for one tool are
-- allowed; the latest (highest PortSetID) wins.
CREATE TABLE BL_TBL_MachineCardToolPortSet (
    PortSetID {{ID}},
    MachineIP VARCHAR(40) NOT NULL CHECK (MachineIP <> ''),
    CardToolID INTEGER NOT NULL,
    ComID INTEGER NOT NULL DEFAULT 0 CHECK (ComID >= 0),
    ComPort VARCHAR(40)
);
CREATE INDEX IX_MachineCardToolPortSet_IP ON BL_TBL_MachineCardToolPortSet (MachineIP);

-- Card tools (reader families) and which of them the venue uses.
CREATE TABLE BL_TBL_CardToolType (
    CardToolID INTEGER NOT NULL PRIMARY KEY CHECK (CardToolID >= 0),
    CardToolName VARCHAR(50) NOT NULL CHECK (CardToolName <> ''),
    InUse INTEGER NOT NULL DEFAULT 1 CHECK (InUse IN (0, 1))
);

CREATE VIEW BL_V_CardToolTypeOfCustomer AS
SELECT CardToolID, CardToolName
FROM BL_TBL_CardToolType
WHERE InUse = 1;

-- Code lists of the back office; type '03' holds the pay types 0..10.
CREATE TABLE BL_TBL_OtherDictionary (
    DictionAryCode VARCHAR(20) NOT NULL PRIMARY KEY CHECK (DictionAryCode <> ''),
    DictionaryType VARCHAR(10) NOT NULL,
    DictionaryValue INTEGER NOT NULL,
    DictionaryName VARCHAR(50),
    -- 0 in use
    DictionaryStatus INTEGER NOT NULL DEFAULT 0,
    -- 0 may pay deposit extensions
    ExtendValue INTEGER NOT NULL DEFAULT 0,
    UNIQUE (DictionaryType, DictionaryValue)
);

CREATE TABLE BL_TBL_PayOtherName (
    DictionAryCode VARCHAR(20) NOT NULL PRIMARY KEY REFERENCES BL_TBL_OtherDictionary (DictionAryCode),
    PayOtherName VARCHAR(50) NOT NULL,
    bindAlipay INTEGER
);

-- Inventory of the devices in use, one row per device and workstation,
-- refreshed by each report.
CREATE TABLE BL_TBL_MachineInfo (
    MachineInfoID {{ID}},
    DeviceType VARCHAR(50) NOT NULL CHECK (DeviceType <> ''),
    DeviceModel VARCHAR(100) NOT NULL DEFAULT '',
    DeviceInfo VARCHAR(200) NOT NULL DEFAULT '',
    Mac VARCHAR(40) NOT NULL DEFAULT '',
    IP VARCHAR(40) NOT NULL DEFAULT '',
    SN VARCHAR(100) NOT NULL DEFAULT '',
    STATUS VARCHAR(20) NOT NULL DEFAULT '',
    ErrorMessage VARCHAR(500) NOT NULL DEFAULT '',
    FirmWare VARCHAR(100) NOT NULL DEFAULT '',
    FirmWareVer VARCHAR(100) NOT NULL DEFAULT '',
    MainAppVer VARCHAR(100) NOT NULL DEFAULT '',
    FirstReportTime {{DATETIME}} NOT NULL,
    LastReportTime {{DATETIME}} NOT NULL,
    ReportCount INTEGER NOT NULL DEFAULT 1 CHECK (ReportCount >= 1),
    UNIQUE (Mac, IP, DeviceType, DeviceModel)
);

CREATE TABLE BL_TBL_OperatorLog (
    OperatorLogID {{BIGID}},
    OperateTime {{DATETIME}} NOT NULL,
    OperatorID VARCHAR(10) NOT NULL DEFAULT '',
    OperatorName VARCHAR(20) NOT NULL DEFAULT '',
    SourceRoomID VARCHAR(20) NOT NULL DEFAULT '',
    TargetRoomID VARCHAR(20) NOT NULL DEFAULT '',
    SourceCheckoutID INTEGER NOT NULL DEFAULT -1,
    TargetCheckOutID INTEGER NOT NULL DEFAULT -1,
    IPAddress VARCHAR(20) NOT NULL DEFAULT '',
    OperatType INTEGER NOT NULL,
    OperatTypeName VARCHAR(20) NOT NULL DEFAULT '',
    Remark VARCHAR(5000) NOT NULL DEFAULT ''
);
CREATE INDEX IX_OperatorLog_Time ON BL_TBL_OperatorLog (OperateTime);
CREATE INDEX IX_OperatorLog_Operator ON BL_TBL_OperatorLog (OperatorID, OperateTime);
CREATE INDEX IX_OperatorLog_Target ON BL_TBL_OperatorLog (TargetCheckOutID);
