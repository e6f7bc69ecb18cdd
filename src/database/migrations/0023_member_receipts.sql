-- Member receipts: what the payment, re-issue and transfer receipts read,
-- and the queue of staff changes for the chain's head office.

-- A room bill's printed number, shown on the member payment receipt.
ALTER TABLE BL_TBL_CheckOut ADD COLUMN CheckOutVoucher VARCHAR(30);

-- A transfer between two cards is one voucher over two movements (the
-- giving account's and the receiving one's), so a voucher is unique per
-- account, not over the table.
DROP INDEX UX_CardAccountChange_Voucher;
CREATE UNIQUE INDEX UX_CardAccountChange_Voucher ON BL_TBL_CardAccountChange (HappenVoucher, CardAccountID);
CREATE INDEX IX_CardAccountChange_Checkout ON BL_TBL_CardAccountChange (checkoutID);

-- Card re-issues, written where a lost or broken card is replaced.
CREATE TABLE BL_TBL_ReSendCard (
    ReSendCardID {{ID}},
    MemberID INTEGER NOT NULL REFERENCES RAZ_TBL_Customer (MemberID),
    OldCardNum VARCHAR(50) NOT NULL,
    NewCardNum VARCHAR(50) NOT NULL,
    ReSendMoney NUMERIC(12,2) NOT NULL DEFAULT 0 CHECK (ReSendMoney >= 0),
    DealWithPerson VARCHAR(10),
    HappenDate {{DATETIME}} NOT NULL,
    Remark VARCHAR(200)
);
CREATE INDEX IX_ReSendCard_Member ON BL_TBL_ReSendCard (MemberID);

-- Staff changes waiting for the head-office link (OperType 0: added).
CREATE TABLE BL_TBL_StaffSynchro (
    StaffSynchroID {{ID}},
    StaffID VARCHAR(10) NOT NULL REFERENCES RAZ_TBL_STAFF (StaffID),
    OperType INTEGER NOT NULL,
    HappenDate {{DATETIME}} NOT NULL,
    SynchroState INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IX_StaffSynchro_State ON BL_TBL_StaffSynchro (SynchroState, StaffSynchroID);
