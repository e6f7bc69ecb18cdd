-- The goods search reads a list sorted by the depositor's name batch by
-- batch along this index, as it does along those of the phone and the end
-- date, instead of sorting the whole result at the title click.
CREATE INDEX IX_Consignation_ClientName ON BL_TBL_Consignation (ClientName);
