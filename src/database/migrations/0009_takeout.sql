-- Take-out events: the sales manager named at a take-out is kept with its
-- movements, and an event's moment is looked up per deposit (no two events
-- of one deposit share a second, so the voucher and the moment find one event).
ALTER TABLE BL_TBL_Draw_Detail ADD COLUMN POPSellManagerID VARCHAR(10);
CREATE INDEX IX_Draw_DepositMoment ON BL_TBL_Draw_Detail (ConsignationID, POPHappenDate);

-- Room bills of the room-billing system, read only: a quick take-out is
-- booked against the room's open bill (VoucherType 0, CurrentCheck 0,
-- BlankoutSign 0; the highest such bill).
CREATE TABLE BL_TBL_CheckOut (
    CheckOutID {{ID}},
    RoomID VARCHAR(10) NOT NULL,
    VoucherType INTEGER NOT NULL DEFAULT 0,
    CurrentCheck INTEGER NOT NULL DEFAULT 0,
    BlankoutSign INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IX_CheckOut_OpenBill ON BL_TBL_CheckOut (RoomID, VoucherType, CurrentCheck, BlankoutSign);
