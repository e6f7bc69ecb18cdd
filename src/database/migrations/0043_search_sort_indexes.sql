-- The goods search reads a list sorted by the depositor's name batch by
-- batch along this index, as it does for the other sortable fields it
-- searches on (the phone, the deposit and movement times, the end date),
-- instead of sorting the whole result at the title click.
CREATE INDEX IX_Consignation_ClientName ON BL_TBL_Consignation (ClientName);
