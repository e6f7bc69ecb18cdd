-- Online payments: one row per payment order and one per refund order, the
-- workstations' hand-over rows of confirmed payments, the order numbers
-- handed out, and per-workstation status values.

-- PayStatus: 0 unpaid, 1 paid and unused, 2 used by a sale, 3 paid order
-- whose whole amount was refunded, 7 refund order requested, 8 refund order
-- done. A refund order names the paid order it refunds (RefundOfID) and
-- keeps its amount negative, so that a list's sum nets the refunds out.
CREATE TABLE BL_TBL_AlipayInfo (
    AlipayInfoID {{ID}},
    DealPayNO VARCHAR(32) NOT NULL UNIQUE,
    DealPayMoney NUMERIC(12,2) NOT NULL,
    payType INTEGER NOT NULL CHECK (payType IN (0, 1, 2)),
    PayStatus INTEGER NOT NULL DEFAULT 0 CHECK (PayStatus IN (0, 1, 2, 3, 7, 8)),
    PrintFlag INTEGER NOT NULL DEFAULT 0 CHECK (PrintFlag IN (0, 1)),
    CreateDatetime {{DATETIME}} NOT NULL,
    PayDatetime {{DATETIME}},
    staffID VARCHAR(10),
    CheckoutID INTEGER NOT NULL DEFAULT -1,
    BuyerID VARCHAR(128),
    IpAddress VARCHAR(40),
    Applicationtag INTEGER NOT NULL,
    qrcode VARCHAR(1023),
    AlipayInfoAccount VARCHAR(99),
    tradeNO VARCHAR(99),
    QbPayID INTEGER,
    QbPayCode VARCHAR(99),
    QbValidcode VARCHAR(20),
    QbExpires INTEGER NOT NULL DEFAULT 0,
    QbPaymode INTEGER NOT NULL DEFAULT 0,
    remark VARCHAR(100),
    RefundOfID INTEGER REFERENCES BL_TBL_AlipayInfo (AlipayInfoID),
    CHECK ((RefundOfID IS NULL AND PayStatus IN (0, 1, 2, 3) AND DealPayMoney >= 0)
        OR (RefundOfID IS NOT NULL AND PayStatus IN (7, 8) AND DealPayMoney < 0))
);
-- The list searches by creation time; the re-query by platform, state and
-- time; quick pay by app-brand pay id; refunds by their order.
CREATE INDEX IX_AlipayInfo_Created ON BL_TBL_AlipayInfo (CreateDatetime);
CREATE INDEX IX_AlipayInfo_Unpaid ON BL_TBL_AlipayInfo (payType, PayStatus, CreateDatetime);
CREATE INDEX IX_AlipayInfo_QbPayID ON BL_TBL_AlipayInfo (QbPayID);
CREATE INDEX IX_AlipayInfo_RefundOf ON BL_TBL_AlipayInfo (RefundOfID);

-- A confirmed payment handed from the payment dialog back to its caller on
-- the same workstation.
CREATE TABLE BL_TBL_tempAlipayInfo (
    tempAlipayInfoID {{ID}},
    AlipayInfoID INTEGER NOT NULL REFERENCES BL_TBL_AlipayInfo (AlipayInfoID),
    dealPayMoney NUMERIC(12,2) NOT NULL,
    DealPayNO VARCHAR(32) NOT NULL,
    CheckoutID INTEGER NOT NULL DEFAULT -1,
    IpAddress VARCHAR(40) NOT NULL,
    Applicationtag INTEGER NOT NULL,
    payType INTEGER NOT NULL CHECK (payType IN (0, 1, 2)),
    usePayType INTEGER NOT NULL
);
CREATE INDEX IX_tempAlipayInfo_Station ON BL_TBL_tempAlipayInfo (IpAddress, Applicationtag, payType, usePayType);

-- Every order number handed out: its key makes the number unique across
-- workstations and restarts.
CREATE TABLE BL_TBL_AlipayInfoNO (
    AlipayInfoNOID {{ID}},
    IpAddress VARCHAR(40),
    AlipayCheckOutType INTEGER NOT NULL,
    CreateDatetime {{DATETIME}} NOT NULL
);

CREATE TABLE BL_TBL_OperatorStatus (
    MachineIP VARCHAR(40) NOT NULL,
    infoname VARCHAR(40) NOT NULL,
    InfoValue VARCHAR(100),
    PRIMARY KEY (MachineIP, infoname)
);

-- How a room bill was paid: 0 other, 3 and 4 app-brand kinds.
ALTER TABLE BL_TBL_CheckOut ADD COLUMN isQb INTEGER NOT NULL DEFAULT 0;
