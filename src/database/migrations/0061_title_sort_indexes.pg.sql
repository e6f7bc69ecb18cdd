-- The lines' indexes hold only the lines the search lists, as those of the
-- end date and the deposit do: most lines were emptied long ago.
CREATE INDEX IX_Detail_ShownByMaterial ON BL_TBL_Consignation_Detail (WineMaterialID)
    WHERE OperationNumber + DrawNumber + StoreNumber > 0 OR (DrawNumber = 0 AND StoreNumber = 0);
CREATE INDEX IX_Detail_ShownByCabinet ON BL_TBL_Consignation_Detail (CabinetID)
    WHERE OperationNumber + DrawNumber + StoreNumber > 0 OR (DrawNumber = 0 AND StoreNumber = 0);
CREATE INDEX IX_Detail_ShownSignName ON BL_TBL_Consignation_Detail
    ((CASE GoodsSign WHEN 0 THEN '未支取' WHEN 1 THEN '支取' WHEN 2 THEN '过期' WHEN 3 THEN '移除' WHEN 4 THEN '转入库' END))
    WHERE OperationNumber + DrawNumber + StoreNumber > 0 OR (DrawNumber = 0 AND StoreNumber = 0);
CREATE INDEX IX_Detail_ShownQuantity ON BL_TBL_Consignation_Detail ((OperationNumber + DrawNumber + StoreNumber))
    WHERE OperationNumber + DrawNumber + StoreNumber > 0 OR (DrawNumber = 0 AND StoreNumber = 0);
