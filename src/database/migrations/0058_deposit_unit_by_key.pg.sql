-- The movement reports work out what every line deposited before a moment
-- holds, in the unit its deposit is in: each line's deposit is looked up
-- with its moment, unit and stock document. In the order of the deposits'
-- keys, beside the lines' own index in that order, the two are merged
-- from the indexes alone, where the planner hashed every deposit of the
-- venue (beyond its sort memory once a venue is big) to join the lines.
CREATE INDEX IX_Consignation_UnitByKey ON BL_TBL_Consignation (ConsignationID)
    INCLUDE (HappenDate, StorageUnitID, MaterialInOutID);
