-- Take-out events: the sales manager named at a take-out is kept with its
-- movements, and an event's moment is looked up per deposit (no two events
-- of one deposit share a second, so the voucher and the moment find one event).
ALTER TABLE BL_TBL_Draw_Detail ADD COLUMN POPSellManagerID VARCHAR(10);
CREATE INDEX IX_Draw_DepositMoment ON BL_TBL_Draw_Detail (ConsignationID, POPHappenDate);
