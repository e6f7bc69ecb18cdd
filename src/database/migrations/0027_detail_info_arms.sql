-- The goods search reads its rows in batches in the list's order (voucher,
-- line, kind, source row). PostgreSQL cannot read a UNION ALL of joins in
-- that order: it gathers and sorts the whole view for every batch. Each arm
-- is therefore a view of its own that a batch reads on its own, in order, up
-- to the batch's size (an index walk by voucher), before the two are merged;
-- BL_V_DetailInfo stays their union for the reads of whole results.
DROP VIEW BL_V_DetailInfo;

-- A line's balance (RowKind 0, SourceRowID = the line).
CREATE VIEW BL_V_DetailInfoLines AS
SELECT 0 AS RowKind, d.ConsignationDetailID AS SourceRowID,
       b.ConsignationID, b.ConsignationVoucher, d.ConsignationDetailID, m.MaterName AS WineMaterialName,
       d.OperationNumber + d.DrawNumber + d.StoreNumber AS OperationNumber,
       c.CabinetName, a.AreaName, d.GoodsSign,
       CASE d.GoodsSign WHEN 0 THEN '未支取' WHEN 1 THEN '支取' WHEN 2 THEN '过期' WHEN 3 THEN '移除' WHEN 4 THEN '转入库' END AS GoodsSignName,
       d.EndDate, b.HappenDate, b.ClientName, b.ClientTelephone, b.DealWithPerson, b.DealWithPersonName,
       b.ServeManID, b.ServeManName, b.SellManagerID, b.SellManagerName,
       CAST(NULL AS VARCHAR(10)) AS POPDealWithPersonID, CAST(NULL AS VARCHAR(40)) AS POPDealWithPersonName,
       CAST(NULL AS VARCHAR(10)) AS POPServeManID, CAST(NULL AS VARCHAR(40)) AS POPServeManName,
       CAST(NULL AS {{DATETIME}}) AS POPHappenDate, CAST(NULL AS VARCHAR(500)) AS POPDetail,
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
WHERE d.OperationNumber + d.DrawNumber + d.StoreNumber > 0 OR (d.DrawNumber = 0 AND d.StoreNumber = 0);

-- One movement of a line (RowKind 1, SourceRowID = the movement).
CREATE VIEW BL_V_DetailInfoMovements AS
SELECT 1 AS RowKind, w.DrawDetailID AS SourceRowID,
       b.ConsignationID, b.ConsignationVoucher, d.ConsignationDetailID, m.MaterName AS WineMaterialName,
       +w.OperationNumber AS OperationNumber, c.CabinetName, a.AreaName, w.GoodsSign,
       CASE w.GoodsSign WHEN 1 THEN '支取' ELSE '转入库' END AS GoodsSignName,
       d.EndDate, b.HappenDate, b.ClientName, b.ClientTelephone, b.DealWithPerson, b.DealWithPersonName,
       b.ServeManID, b.ServeManName, b.SellManagerID, b.SellManagerName,
       w.POPDealWithPersonID, pd.StaffName AS POPDealWithPersonName, w.POPServeManID, ps.StaffName AS POPServeManName,
       w.POPHappenDate, w.POPDetail,
       b.StorageUnitID, b.StorageName, w.ToStorageUnitID, tu.StorageName AS ToStorageName,
       m.PurchasePrice, m.PurchasePrice * w.OperationNumber AS TotalPurchasePrice,
       m.HallPrice, m.RoomPrice, m.MemberPrice, m.PriceA, m.PriceB, m.VIPPrice, s.MaterialSortName,
       b.isqb, b.CisQb, CAST(COALESCE(w.isqb, 0) AS INTEGER) AS PopType,
       CAST(CASE COALESCE(w.isqb, 0) WHEN 1 THEN '线上' ELSE '本地' END AS VARCHAR(10)) AS PopTypeName,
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

CREATE VIEW BL_V_DetailInfo AS
SELECT * FROM BL_V_DetailInfoLines
UNION ALL
SELECT * FROM BL_V_DetailInfoMovements;
