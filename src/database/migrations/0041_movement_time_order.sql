-- The statement of goods movements reads the take-outs and transfers of a
-- period in batches ordered by their moment, line and key. With all three
-- in one index the first rows come straight from it, where the moment
-- alone left a sort of every movement of the moment's group (of the
-- period, where the planner cannot tell the groups are small). It serves
-- every search of the moment alone as well, so it takes that index's place.
CREATE INDEX IX_Draw_TimeLine ON BL_TBL_Draw_Detail (POPHappenDate, ConsignationDetailID, DrawDetailID);
DROP INDEX IX_Draw_HappenDate;
-- The deposits' index on their time alone only repeats the first column
-- of IX_Consignation_HappenUnit, which also holds what the reports read of
-- each deposit; with both, SQLite's sampled statistics could pick the
-- narrow one and read every deposit of the period from the table.
DROP INDEX IX_Consignation_HappenDate;
