-- The movement reports sum what left each line since a moment (what it held
-- at its booking, or at a period's end): with the moment and the quantity in
-- the line's index, each sum is read from the index alone instead of from
-- one table row per take-out or transfer. It serves every search by line as
-- well, so it takes that index's place.
CREATE INDEX IX_Draw_LineTime ON BL_TBL_Draw_Detail (ConsignationDetailID, POPHappenDate, OperationNumber);
DROP INDEX IX_Draw_Line;
-- The same reports sum the take-outs and transfers of a period per line
-- along the index on their moment: with what they sum in it, the period is
-- read from the index alone. Its order is the old index's, which it replaces.
CREATE INDEX IX_Draw_TimeSums ON BL_TBL_Draw_Detail
    (POPHappenDate, ConsignationDetailID, DrawDetailID, ConsignationID, GoodsSign, OperationNumber);
DROP INDEX IX_Draw_TimeLine;
