-- An app account belongs to one living member at this venue, also when two
-- workstations create a member for it at the same time.
CREATE UNIQUE INDEX UX_Customer_LivingQbid ON RAZ_TBL_Customer (Qbid) WHERE Status <> 2 AND Qbid IS NOT NULL AND Qbid <> '';
