-- The lines' goods and cabinets are read through their indexes already.
CREATE INDEX IX_Detail_SignName ON BL_TBL_Consignation_Detail
    ((CASE GoodsSign WHEN 0 THEN '未支取' WHEN 1 THEN '支取' WHEN 2 THEN '过期' WHEN 3 THEN '移除' WHEN 4 THEN '转入库' END));
CREATE INDEX IX_Detail_Quantity ON BL_TBL_Consignation_Detail ((OperationNumber + DrawNumber + StoreNumber));
