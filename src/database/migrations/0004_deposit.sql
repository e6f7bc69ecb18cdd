-- Deposit management: goods, rooms, cabinets, deposits, movements, work
-- tables and online orders, with the views the deposit windows read.
--
-- How a line's balance is kept: OperationNumber is the quantity deposited
-- (> 0). DrawNumber and StoreNumber are the line's take-outs and transfers to
-- stock, kept as negative running sums (<= 0): the procedure that records a
-- movement in BL_TBL_Draw_Detail (positive quantity, GoodsSign 1 or 4) adds
-- the negated quantity to DrawNumber (take-out) or StoreNumber (transfer) of
-- the line in the same transaction. So the balance still in keeping is always
-- OperationNumber + DrawNumber + StoreNumber, never below zero (CHECK below),
-- and DrawNumber = -SUM(take-out movements), StoreNumber = -SUM(transfers).
-- The views read the balance from these columns and never sum movements.

-- The storage units themselves come with the workstation settings; deposits
-- add their sort (0 bar store, 1 warehouse) and whether they are in use.
ALTER TABLE BL_TBL_StorageUnit ADD COLUMN StorageSort INTEGER NOT NULL DEFAULT 0;
ALTER TABLE BL_TBL_StorageUnit ADD COLUMN Status INTEGER NOT NULL DEFAULT 0;

-- Goods, kept by the back office; the counter only reads them.
CREATE TABLE BL_TBL_Material_Sort (
    MaterialSortID {{ID}},
    MaterialSortCode VARCHAR(20) NOT NULL UNIQUE,
    MaterialSortName VARCHAR(50) NOT NULL,
    MaterialSortPy VARCHAR(50),
    SortStatus INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE BL_TBL_MaterialCode (
    WineMaterialID {{ID}},
    MaterialCode VARCHAR(30) NOT NULL UNIQUE,
    MaterName VARCHAR(100) NOT NULL,
    MaterialSpellCode VARCHAR(50),
    MaterialBarCode VARCHAR(50),
    MaterialUnit VARCHAR(20),
    MaterialSortID INTEGER NOT NULL REFERENCES BL_TBL_Material_Sort (MaterialSortID),
    MaterialCodeStatus INTEGER NOT NULL DEFAULT 0,
    IsParticipateStorage INTEGER NOT NULL DEFAULT 0,
    IsConsignation INTEGER NOT NULL DEFAULT 1 CHECK (IsConsignation IN (0, 1)),
    Consigdays INTEGER NOT NULL DEFAULT 0 CHECK (Consigdays >= 0),
    PurchasePrice NUMERIC(12,2) NOT NULL DEFAULT 0,
    HallPrice NUMERIC(12,2) NOT NULL DEFAULT 0,
    RoomPrice NUMERIC(12,2) NOT NULL DEFAULT 0,
    MemberPrice NUMERIC(12,2) NOT NULL DEFAULT 0,
    PriceA NUMERIC(12,2) NOT NULL DEFAULT 0,
    PriceB NUMERIC(12,2) NOT NULL DEFAULT 0,
    VIPPrice NUMERIC(12,2) NOT NULL DEFAULT 0
);
CREATE INDEX IX_MaterialCode_Sort ON BL_TBL_MaterialCode (MaterialSortID);
CREATE INDEX IX_MaterialCode_Spell ON BL_TBL_MaterialCode (MaterialSpellCode);

-- Rooms of the room-billing system, read for choice lists and printouts.
CREATE TABLE RAZ_TBL_AREA (
    AreaID {{ID}},
    AreaName VARCHAR(40) NOT NULL UNIQUE,
    AreaState INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE RAZ_TBL_ROOM (
    RoomID VARCHAR(10) NOT NULL PRIMARY KEY,
    RoomName VARCHAR(40) NOT NULL UNIQUE,
    RoomSpellCode VARCHAR(40),
    AreaID INTEGER NOT NULL REFERENCES RAZ_TBL_AREA (AreaID),
    RoomPriceName VARCHAR(40),
    RoomIP VARCHAR(100),
    Status INTEGER NOT NULL DEFAULT 0
);

-- Per-room settings of this application: the workstation that prints the
-- room's online vouchers.
CREATE TABLE BL_TBL_RoomInfo_Add (
    RoomID VARCHAR(10) NOT NULL PRIMARY KEY REFERENCES RAZ_TBL_ROOM (RoomID),
    OnlineConAndPopMachineIP VARCHAR(100)
);

-- Cabinets and their areas.
CREATE TABLE BL_TBL_CabinetArea (
    AreaID {{ID}},
    AreaName VARCHAR(20) NOT NULL UNIQUE CHECK (AreaName <> ''),
    AreaExplain VARCHAR(100),
    AreaSign INTEGER NOT NULL DEFAULT 0 CHECK (AreaSign IN (0, 1))
);

-- CabinetState: 1 free, 2 in use, 3 expired, 4 about to expire.
-- CabineSign: 0 enabled, 1 disabled.
CREATE TABLE BL_TBL_ConsignCabinet (
    CabinetID {{ID}},
    CabinetName VARCHAR(20) NOT NULL UNIQUE CHECK (CabinetName <> ''),
    AreaID INTEGER NOT NULL REFERENCES BL_TBL_CabinetArea (AreaID),
    CabinetState INTEGER NOT NULL DEFAULT 1 CHECK (CabinetState BETWEEN 1 AND 4),
    CabineSign INTEGER NOT NULL DEFAULT 0 CHECK (CabineSign IN (0, 1))
);
CREATE INDEX IX_ConsignCabinet_Board ON BL_TBL_ConsignCabinet (CabineSign, AreaID, CabinetState, CabinetID);

-- IsUser: 0 enabled; IsInt: 0 whole bottle.
CREATE TABLE BL_TBL_DetailType (
    DetailTypeID {{ID}},
    DetailType VARCHAR(100) NOT NULL UNIQUE CHECK (DetailType <> ''),
    IsUser INTEGER NOT NULL DEFAULT 0,
    IsInt INTEGER NOT NULL DEFAULT 0
);

-- Deposit header: one row per voucher.
CREATE TABLE BL_TBL_Consignation (
    ConsignationID {{ID}},
    ConsignationVoucher VARCHAR(10) NOT NULL UNIQUE CHECK (ConsignationVoucher <> ''),
    HappenDate {{DATETIME}} NOT NULL,
    CheckOutID INTEGER NOT NULL DEFAULT -1,
    ClientName VARCHAR(16),
    ClientTelephone VARCHAR(30),
    DealWithPerson VARCHAR(10),
    ServeManID VARCHAR(10),
    SellManagerID VARCHAR(10),
    RoomID VARCHAR(10),
    Detail VARCHAR(500),
    MemberID INTEGER NOT NULL DEFAULT 0,
    CardNum VARCHAR(30),
    ClientID INTEGER NOT NULL DEFAULT 0,
    StorageUnitID INTEGER,
    isqb INTEGER DEFAULT 0 CHECK (isqb IN (0, 1)),
    onlinebillid INTEGER,
    SureID VARCHAR(10),
    PrintCount INTEGER DEFAULT 0 CHECK (PrintCount >= 0),
    WriteCardTime INTEGER DEFAULT 0 CHECK (WriteCardTime >= 0),
    MaterialInOutID INTEGER,
    NoteDumbnessIsAwake VARCHAR(200)
);
CREATE INDEX IX_Consignation_HappenDate ON BL_TBL_Consignation (HappenDate);
CREATE INDEX IX_Consignation_Phone ON BL_TBL_Consignation (ClientTelephone);
CREATE INDEX IX_Consignation_Card ON BL_TBL_Consignation (CardNum);
CREATE INDEX IX_Consignation_Member ON BL_TBL_Consignation (MemberID);

-- GoodsSign: 0 in deposit, 1 taken out, 2 expired, 3 removed, 4 transferred
-- to stock. The cabinet and detail type text are those of the pending line.
CREATE TABLE BL_TBL_Consignation_Detail (
    ConsignationDetailID {{ID}},
    ConsignationID INTEGER NOT NULL REFERENCES BL_TBL_Consignation (ConsignationID),
    WineMaterialID INTEGER NOT NULL REFERENCES BL_TBL_MaterialCode (WineMaterialID),
    CabinetID INTEGER NOT NULL REFERENCES BL_TBL_ConsignCabinet (CabinetID),
    OperationNumber NUMERIC(10,2) NOT NULL CHECK (OperationNumber > 0),
    DrawNumber NUMERIC(10,2) NOT NULL DEFAULT 0 CHECK (DrawNumber <= 0),
    StoreNumber NUMERIC(10,2) NOT NULL DEFAULT 0 CHECK (StoreNumber <= 0),
    EndDate {{DATETIME}} NOT NULL,
    DetailType VARCHAR(100),
    DetailRemark VARCHAR(500),
    GoodsSign INTEGER NOT NULL DEFAULT 0 CHECK (GoodsSign BETWEEN 0 AND 4),
    DataDealState INTEGER NOT NULL DEFAULT 0,
    CHECK (OperationNumber + DrawNumber + StoreNumber >= 0)
);
CREATE INDEX IX_Detail_Consignation ON BL_TBL_Consignation_Detail (ConsignationID);
CREATE INDEX IX_Detail_Material ON BL_TBL_Consignation_Detail (WineMaterialID);
CREATE INDEX IX_Detail_EndDate ON BL_TBL_Consignation_Detail (EndDate);
CREATE INDEX IX_Detail_InDeposit ON BL_TBL_Consignation_Detail (EndDate) WHERE GoodsSign = 0;
-- The board and the expiry marking only look at lines still in keeping.
CREATE INDEX IX_Detail_CabinetOpen ON BL_TBL_Consignation_Detail (CabinetID, EndDate) WHERE GoodsSign IN (0, 2);
CREATE INDEX IX_Detail_Cabinet ON BL_TBL_Consignation_Detail (CabinetID);

-- One row per line moved in one event: GoodsSign 1 take-out, 4 transfer to
-- stock. POPEventID groups the rows of one event (its first row's id).
CREATE TABLE BL_TBL_Draw_Detail (
    DrawDetailID {{ID}},
    ConsignationID INTEGER NOT NULL REFERENCES BL_TBL_Consignation (ConsignationID),
    ConsignationDetailID INTEGER NOT NULL REFERENCES BL_TBL_Consignation_Detail (ConsignationDetailID),
    WineMaterialID INTEGER NOT NULL REFERENCES BL_TBL_MaterialCode (WineMaterialID),
    CabinetID INTEGER NOT NULL REFERENCES BL_TBL_ConsignCabinet (CabinetID),
    OperationNumber NUMERIC(10,2) NOT NULL CHECK (OperationNumber > 0),
    GoodsSign INTEGER NOT NULL CHECK (GoodsSign IN (1, 4)),
    POPHappenDate {{DATETIME}} NOT NULL,
    POPEventID INTEGER,
    POPDealWithPersonID VARCHAR(10),
    POPServeManID VARCHAR(10),
    POPDetail VARCHAR(500),
    OutCheckOutID INTEGER DEFAULT 0,
    RoomID VARCHAR(10),
    ToStorageUnitID INTEGER,
    isqb INTEGER DEFAULT 0 CHECK (isqb IN (0, 1)),
    PrintCount INTEGER NOT NULL DEFAULT 0 CHECK (PrintCount >= 0)
);
CREATE INDEX IX_Draw_Line ON BL_TBL_Draw_Detail (ConsignationDetailID);
CREATE INDEX IX_Draw_Consignation ON BL_TBL_Draw_Detail (ConsignationID);
CREATE INDEX IX_Draw_HappenDate ON BL_TBL_Draw_Detail (POPHappenDate);
CREATE INDEX IX_Draw_Event ON BL_TBL_Draw_Detail (POPEventID);

-- Work tables: each workstation's rows are kept apart by IP.
CREATE TABLE BL_TBL_TempRegisterConsignation (
    TempRegisterConsignatioID {{ID}},
    IP VARCHAR(100) NOT NULL,
    CabinetID INTEGER NOT NULL,
    WineMaterialID INTEGER NOT NULL,
    MaterNum NUMERIC(10,2) NOT NULL CHECK (MaterNum > 0),
    EndDate {{DATETIME}} NOT NULL,
    DetailType VARCHAR(100),
    DetailRemark VARCHAR(500)
);
CREATE INDEX IX_TempRegister_IP ON BL_TBL_TempRegisterConsignation (IP);

CREATE TABLE BL_TBL_TempPOPConsignation (
    TempPOPConsignationID {{ID}},
    IP VARCHAR(100) NOT NULL,
    ConsignationDetailID INTEGER NOT NULL,
    OperationNumber NUMERIC(10,2) NOT NULL CHECK (OperationNumber > 0)
);
CREATE INDEX IX_TempPOP_IP ON BL_TBL_TempPOPConsignation (IP);

CREATE TABLE BL_TBL_BatchToStockTemp (
    BatchToStockTempID {{ID}},
    IP VARCHAR(100) NOT NULL,
    ConsignationDetailID INTEGER NOT NULL,
    OperationNumber NUMERIC(10,2) NOT NULL CHECK (OperationNumber > 0)
);
CREATE INDEX IX_BatchToStockTemp_IP ON BL_TBL_BatchToStockTemp (IP);

-- One row: the initial tick of the batch transfer list.
CREATE TABLE BL_TBL_TempCheck (
    Rec INTEGER NOT NULL
);
INSERT INTO BL_TBL_TempCheck (Rec) VALUES (0);

-- Online orders. nStatus: 1 pending, 2 confirmed, 3 confirming failed,
-- 4 cancelled by the staff. operatorType: 0 deposit order.
CREATE TABLE BL_TBL_WXConsignation (
    onlinebillid {{ID}},
    billno VARCHAR(50) NOT NULL UNIQUE,
    operatorType INTEGER NOT NULL DEFAULT 0,
    nStatus INTEGER NOT NULL DEFAULT 1 CHECK (nStatus BETWEEN 1 AND 4),
    ClientName VARCHAR(16),
    mobile VARCHAR(30),
    orderdatetime {{DATETIME}} NOT NULL,
    operatorid VARCHAR(10),
    staffid VARCHAR(10),
    RoomID VARCHAR(10),
    remark VARCHAR(500),
    MemberID INTEGER NOT NULL DEFAULT 0,
    CardNum VARCHAR(30),
    ordersource VARCHAR(50),
    salerid VARCHAR(10),
    SureID VARCHAR(10),
    ConsignationVoucher VARCHAR(10)
);
CREATE INDEX IX_WXConsignation_Status ON BL_TBL_WXConsignation (nStatus, operatorType);

CREATE TABLE BL_TBL_WXConsignation_Detail (
    WXConsignationDetailID {{ID}},
    onlinebillid INTEGER NOT NULL REFERENCES BL_TBL_WXConsignation (onlinebillid),
    materialid INTEGER NOT NULL REFERENCES BL_TBL_MaterialCode (WineMaterialID),
    ordernumber NUMERIC(10,2) NOT NULL CHECK (ordernumber > 0),
    typename VARCHAR(100),
    remark VARCHAR(500)
);
CREATE INDEX IX_WXConsignationDetail_Bill ON BL_TBL_WXConsignation_Detail (onlinebillid);

-- Messages of the chat program to a workstation (MessageTag 0 = unread).
CREATE TABLE BL_TBL_MessageInfo (
    MessageID {{ID}},
    RMIP VARCHAR(100) NOT NULL,
    MessageTag INTEGER NOT NULL DEFAULT 0,
    MessageText VARCHAR(1000),
    SendTime {{DATETIME}}
);
CREATE INDEX IX_MessageInfo_Unread ON BL_TBL_MessageInfo (RMIP, MessageTag);

-- Views.
CREATE VIEW BL_V_Cabinet AS
SELECT c.CabinetID, c.CabinetName, c.AreaID, a.AreaName, c.CabinetState,
       CASE c.CabinetState WHEN 1 THEN '空闲' WHEN 2 THEN '使用' WHEN 3 THEN '过期' WHEN 4 THEN '预过期' END AS CabinetStateName,
       c.CabineSign,
       CASE c.CabineSign WHEN 0 THEN '启用' ELSE '停用' END AS CabineStart
FROM BL_TBL_ConsignCabinet c
JOIN BL_TBL_CabinetArea a ON a.AreaID = c.AreaID;

CREATE VIEW BL_V_CabinetMaterial AS
SELECT m.WineMaterialID, m.MaterialCode, m.MaterName, m.MaterialBarCode, m.MaterialSpellCode,
       s.MaterialSortCode, s.MaterialSortName
FROM BL_TBL_MaterialCode m
JOIN BL_TBL_Material_Sort s ON s.MaterialSortID = m.MaterialSortID
WHERE m.MaterialCodeStatus <> 2 AND s.SortStatus <> 2 AND m.IsConsignation = 1;

CREATE VIEW BL_V_AllRoomInfo AS
SELECT r.RoomName, r.RoomSpellCode, r.RoomID, r.RoomPriceName, a.AreaName, r.Status
FROM RAZ_TBL_ROOM r
JOIN RAZ_TBL_AREA a ON a.AreaID = r.AreaID;

CREATE VIEW BL_V_RoomInfo AS
SELECT r.RoomName, r.RoomSpellCode, r.RoomID, r.RoomPriceName, a.AreaName, r.Status
FROM RAZ_TBL_ROOM r
JOIN RAZ_TBL_AREA a ON a.AreaID = r.AreaID
WHERE a.AreaState = 0;

CREATE VIEW BL_V_CabinetBill AS
SELECT h.ConsignationID, h.ConsignationVoucher, h.CheckOutID, h.ClientName, h.ClientTelephone,
       h.DealWithPerson, dw.StaffName AS DealWithPersonName, dw.StaffSpellCode AS DealWithPersonSpellCode,
       h.ServeManID, sm.StaffName AS ServeManName, sm.StaffSpellCode AS ServeManSpellCode,
       h.SellManagerID, sl.StaffName AS SellManagerName,
       h.HappenDate, h.RoomID, r.RoomName, r.RoomSpellCode, h.Detail,
       h.MemberID, h.CardNum, h.ClientID, h.ClientName AS ClientIDName,
       h.StorageUnitID, su.StorageName,
       COALESCE(h.isqb, 0) AS isqb,
       CASE COALESCE(h.isqb, 0) WHEN 1 THEN '线上' ELSE '本地' END AS CisQb,
       h.MaterialInOutID, h.NoteDumbnessIsAwake,
       COALESCE(h.PrintCount, 0) AS PrintCount, h.onlinebillid, h.SureID
FROM BL_TBL_Consignation h
LEFT JOIN RAZ_TBL_STAFF dw ON dw.StaffID = h.DealWithPerson
LEFT JOIN RAZ_TBL_STAFF sm ON sm.StaffID = h.ServeManID
LEFT JOIN RAZ_TBL_STAFF sl ON sl.StaffID = h.SellManagerID
LEFT JOIN RAZ_TBL_ROOM r ON r.RoomID = h.RoomID
LEFT JOIN BL_TBL_StorageUnit su ON su.StorageUnitId = h.StorageUnitID;

CREATE VIEW BL_V_CanPOPCabinetBill AS
SELECT b.ConsignationID, b.ConsignationVoucher, b.ClientName, b.ClientTelephone, b.HappenDate, b.RoomName,
       b.DealWithPerson, b.DealWithPersonName, b.ServeManID, b.ServeManName, b.SellManagerID, b.SellManagerName,
       b.CardNum, b.Detail, b.isqb, b.CisQb, b.MemberID
FROM BL_V_CabinetBill b
WHERE EXISTS (SELECT 1 FROM BL_TBL_Consignation_Detail d
              WHERE d.ConsignationID = b.ConsignationID AND d.GoodsSign IN (0, 2)
                AND d.OperationNumber + d.DrawNumber + d.StoreNumber > 0);

CREATE VIEW BL_V_DrawInfo AS
SELECT d.ConsignationDetailID, d.ConsignationID, b.ConsignationVoucher, d.WineMaterialID,
       m.MaterName AS WineMaterialName, m.MaterialUnit,
       d.OperationNumber + d.DrawNumber + d.StoreNumber AS BalanceNumber,
       c.AreaID, a.AreaName, d.CabinetID, c.CabinetName, d.GoodsSign,
       CASE d.GoodsSign WHEN 0 THEN '未支取' WHEN 1 THEN '支取' WHEN 2 THEN '过期' WHEN 3 THEN '移除' WHEN 4 THEN '转入库' END AS GoodsSignName,
       d.EndDate, d.DetailType, d.DetailRemark, m.IsParticipateStorage,
       b.ClientName, b.ClientTelephone, b.DealWithPerson, b.DealWithPersonName, b.ServeManID, b.ServeManName,
       b.RoomName, b.HappenDate, b.Detail, b.isqb, b.CisQb, b.CardNum, b.MemberID
FROM BL_TBL_Consignation_Detail d
JOIN BL_V_CabinetBill b ON b.ConsignationID = d.ConsignationID
JOIN BL_TBL_MaterialCode m ON m.WineMaterialID = d.WineMaterialID
JOIN BL_TBL_ConsignCabinet c ON c.CabinetID = d.CabinetID
JOIN BL_TBL_CabinetArea a ON a.AreaID = c.AreaID;

CREATE VIEW BL_V_CabinetBill_Detail AS
SELECT d.ConsignationDetailID, d.ConsignationID, h.ConsignationVoucher, m.MaterName AS WineMaterialName,
       d.OperationNumber + d.DrawNumber + d.StoreNumber AS BalanceNumber, d.GoodsSign,
       CASE d.GoodsSign WHEN 0 THEN '未支取' WHEN 1 THEN '支取' WHEN 2 THEN '过期' WHEN 3 THEN '移除' WHEN 4 THEN '转入库' END AS GoodsSignName,
       h.ClientName, h.ClientTelephone, h.CardNum, h.HappenDate, d.EndDate,
       dw.StaffName AS DealWithPersonName, sm.StaffName AS ServeManName,
       d.CabinetID, c.CabinetName, c.AreaID, d.DetailRemark
FROM BL_TBL_Consignation_Detail d
JOIN BL_TBL_Consignation h ON h.ConsignationID = d.ConsignationID
JOIN BL_TBL_MaterialCode m ON m.WineMaterialID = d.WineMaterialID
JOIN BL_TBL_ConsignCabinet c ON c.CabinetID = d.CabinetID
LEFT JOIN RAZ_TBL_STAFF dw ON dw.StaffID = h.DealWithPerson
LEFT JOIN RAZ_TBL_STAFF sm ON sm.StaffID = h.ServeManID;

-- One row for what a line still holds (or for a line never moved) and one row
-- per movement of it, so a search sees both the balance and every movement.
CREATE VIEW BL_V_DetailInfo AS
SELECT b.ConsignationID, b.ConsignationVoucher, d.ConsignationDetailID, m.MaterName AS WineMaterialName,
       d.OperationNumber + d.DrawNumber + d.StoreNumber AS OperationNumber,
       c.CabinetName, a.AreaName, d.GoodsSign,
       CASE d.GoodsSign WHEN 0 THEN '未支取' WHEN 1 THEN '支取' WHEN 2 THEN '过期' WHEN 3 THEN '移除' WHEN 4 THEN '转入库' END AS GoodsSignName,
       d.EndDate, b.HappenDate, b.ClientName, b.ClientTelephone, b.DealWithPerson, b.DealWithPersonName,
       b.ServeManID, b.ServeManName, b.SellManagerID, b.SellManagerName,
       CAST(NULL AS VARCHAR(10)) AS POPDealWithPersonID, CAST(NULL AS VARCHAR(40)) AS POPDealWithPersonName,
       CAST(NULL AS VARCHAR(10)) AS POPServeManID, CAST(NULL AS VARCHAR(40)) AS POPServeManName,
       NULL AS POPHappenDate, CAST(NULL AS VARCHAR(500)) AS POPDetail,
       b.StorageUnitID, b.StorageName, CAST(NULL AS INTEGER) AS ToStorageUnitID, CAST(NULL AS VARCHAR(50)) AS ToStorageName,
       m.PurchasePrice, m.PurchasePrice * (d.OperationNumber + d.DrawNumber + d.StoreNumber) AS TotalPurchasePrice,
       m.HallPrice, m.RoomPrice, m.MemberPrice, m.PriceA, m.PriceB, m.VIPPrice, s.MaterialSortName,
       b.isqb, b.CisQb, CAST(NULL AS INTEGER) AS PopType, CAST(NULL AS VARCHAR(10)) AS PopTypeName,
       b.CardNum, d.DetailType, d.DetailRemark
FROM BL_TBL_Consignation_Detail d
JOIN BL_V_CabinetBill b ON b.ConsignationID = d.ConsignationID
JOIN BL_TBL_MaterialCode m ON m.WineMaterialID = d.WineMaterialID
JOIN BL_TBL_Material_Sort s ON s.MaterialSortID = m.MaterialSortID
JOIN BL_TBL_ConsignCabinet c ON c.CabinetID = d.CabinetID
JOIN BL_TBL_CabinetArea a ON a.AreaID = c.AreaID
WHERE d.OperationNumber + d.DrawNumber + d.StoreNumber > 0 OR (d.DrawNumber = 0 AND d.StoreNumber = 0)
UNION ALL
SELECT b.ConsignationID, b.ConsignationVoucher, d.ConsignationDetailID, m.MaterName,
       w.OperationNumber, c.CabinetName, a.AreaName, w.GoodsSign,
       CASE w.GoodsSign WHEN 1 THEN '支取' ELSE '转入库' END,
       d.EndDate, b.HappenDate, b.ClientName, b.ClientTelephone, b.DealWithPerson, b.DealWithPersonName,
       b.ServeManID, b.ServeManName, b.SellManagerID, b.SellManagerName,
       w.POPDealWithPersonID, pd.StaffName, w.POPServeManID, ps.StaffName,
       w.POPHappenDate, w.POPDetail,
       b.StorageUnitID, b.StorageName, w.ToStorageUnitID, tu.StorageName,
       m.PurchasePrice, m.PurchasePrice * w.OperationNumber,
       m.HallPrice, m.RoomPrice, m.MemberPrice, m.PriceA, m.PriceB, m.VIPPrice, s.MaterialSortName,
       b.isqb, b.CisQb, COALESCE(w.isqb, 0),
       CASE COALESCE(w.isqb, 0) WHEN 1 THEN '线上' ELSE '本地' END,
       b.CardNum, d.DetailType, d.DetailRemark
FROM BL_TBL_Draw_Detail w
JOIN BL_TBL_Consignation_Detail d ON d.ConsignationDetailID = w.ConsignationDetailID
JOIN BL_V_CabinetBill b ON b.ConsignationID = d.ConsignationID
JOIN BL_TBL_MaterialCode m ON m.WineMaterialID = d.WineMaterialID
JOIN BL_TBL_Material_Sort s ON s.MaterialSortID = m.MaterialSortID
JOIN BL_TBL_ConsignCabinet c ON c.CabinetID = w.CabinetID
JOIN BL_TBL_CabinetArea a ON a.AreaID = c.AreaID
LEFT JOIN RAZ_TBL_STAFF pd ON pd.StaffID = w.POPDealWithPersonID
LEFT JOIN RAZ_TBL_STAFF ps ON ps.StaffID = w.POPServeManID
LEFT JOIN BL_TBL_StorageUnit tu ON tu.StorageUnitId = w.ToStorageUnitID;

CREATE VIEW BL_V_WXConsignation AS
SELECT o.onlinebillid, o.billno, o.operatorType, o.nStatus AS nSTATUS,
       CASE o.nStatus WHEN 1 THEN '待确认' WHEN 2 THEN '已确认' WHEN 3 THEN '确认失败' WHEN 4 THEN '已取消' END AS statusName,
       o.ClientName, o.mobile, o.orderdatetime, o.operatorid, op.StaffName AS operatorname,
       o.staffid, sv.StaffName AS servicestaff, o.RoomID, r.RoomName, o.remark, o.MemberID, o.CardNum,
       o.ordersource, o.salerid, sl.StaffName AS SellManagerName, sr.StaffName AS SureName, o.ConsignationVoucher
FROM BL_TBL_WXConsignation o
LEFT JOIN RAZ_TBL_STAFF op ON op.StaffID = o.operatorid
LEFT JOIN RAZ_TBL_STAFF sv ON sv.StaffID = o.staffid
LEFT JOIN RAZ_TBL_STAFF sl ON sl.StaffID = o.salerid
LEFT JOIN RAZ_TBL_STAFF sr ON sr.StaffID = o.SureID
LEFT JOIN RAZ_TBL_ROOM r ON r.RoomID = o.RoomID;

CREATE VIEW BL_V_WXConsignation_Detail AS
SELECT d.onlinebillid, o.operatorType, d.materialid, m.MaterialCode, m.MaterName AS materialname,
       d.ordernumber, m.MaterialUnit AS materialunit, d.typename, d.remark
FROM BL_TBL_WXConsignation_Detail d
JOIN BL_TBL_WXConsignation o ON o.onlinebillid = d.onlinebillid
JOIN BL_TBL_MaterialCode m ON m.WineMaterialID = d.materialid;
