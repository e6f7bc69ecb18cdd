-- Keeping the cabinet catalogue: whether an area still holds cabinets, and
-- whether a cabinet has movements, are asked before every change and delete.
CREATE INDEX IX_ConsignCabinet_Area ON BL_TBL_ConsignCabinet (AreaID);
CREATE INDEX IX_Draw_Cabinet ON BL_TBL_Draw_Detail (CabinetID);
