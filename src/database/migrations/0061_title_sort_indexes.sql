-- The goods search reads a list sorted by a title click along the index of
-- the field it sorts by, a batch at a time, instead of copying and sorting
-- every row of the list first (a million rows at a busy venue). Names are
-- read through the key the deposit, line or movement holds; a row's state
-- and quantity through the expressions the search's view works them out
-- with, which these indexes hold as they are written there.
CREATE INDEX IX_MaterialCode_Name ON BL_TBL_MaterialCode (MaterName);
CREATE INDEX IX_Consignation_DealWithPerson ON BL_TBL_Consignation (DealWithPerson);
CREATE INDEX IX_Consignation_ServeMan ON BL_TBL_Consignation (ServeManID);
CREATE INDEX IX_Draw_PopDealWithPerson ON BL_TBL_Draw_Detail (POPDealWithPersonID);
CREATE INDEX IX_Draw_PopServeMan ON BL_TBL_Draw_Detail (POPServeManID);
CREATE INDEX IX_Draw_PopDetail ON BL_TBL_Draw_Detail (POPDetail);
CREATE INDEX IX_Draw_SignName ON BL_TBL_Draw_Detail ((CASE GoodsSign WHEN 1 THEN '支取' ELSE '转入库' END));
CREATE INDEX IX_Draw_Quantity ON BL_TBL_Draw_Detail ((+OperationNumber));
