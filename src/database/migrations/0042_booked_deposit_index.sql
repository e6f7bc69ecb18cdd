-- A deposit's stock document is looked up only for booked deposits. The
-- unbooked ones (every deposit of a venue that keeps no stock, and all of
-- them before a booking of old deposits) shared one NULL key in the old
-- index: a booking found them through it, one table read each, and paid to
-- move each out of it.
DROP INDEX IF EXISTS IX_Consignation_InOut;
CREATE INDEX IX_Consignation_InOut ON BL_TBL_Consignation (MaterialInOutID) WHERE MaterialInOutID IS NOT NULL;
