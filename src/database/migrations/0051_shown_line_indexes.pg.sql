-- The goods search lists a line's balance only while the line holds goods
-- or was never moved: at a busy venue most lines have been taken out or
-- moved to stock long ago. A list sorted by the depositor's name or the end
-- date walked every line of each deposit or date along the table's own
-- indexes and read each from the table only to leave most of them out; a
-- first title click read thousands of rows that are never shown, most of
-- them pages not yet in the server's memory. These indexes hold only the
-- lines the list shows, in the orders it reads them in.
CREATE INDEX IX_Detail_ShownByDeposit ON BL_TBL_Consignation_Detail (ConsignationID, ConsignationDetailID)
    WHERE OperationNumber + DrawNumber + StoreNumber > 0 OR (DrawNumber = 0 AND StoreNumber = 0);
CREATE INDEX IX_Detail_ShownByEndDate ON BL_TBL_Consignation_Detail (EndDate)
    WHERE OperationNumber + DrawNumber + StoreNumber > 0 OR (DrawNumber = 0 AND StoreNumber = 0);
