-- Card sale: the movement a sale writes, its payment lines, the presents it
-- gives, the departments new sellers join and the online buy-card activities.

-- What a receipt needs of an account movement. CardAccountID is the
-- member's account; HappenVoucher the movement's printed number.
ALTER TABLE BL_TBL_CardAccountChange ADD COLUMN CardAccountID INTEGER;
ALTER TABLE BL_TBL_CardAccountChange ADD COLUMN HappenVoucher VARCHAR(30);
ALTER TABLE BL_TBL_CardAccountChange ADD COLUMN CardAccountBalance NUMERIC(12,2) NOT NULL DEFAULT 0;
ALTER TABLE BL_TBL_CardAccountChange ADD COLUMN IntegralBalance INTEGER NOT NULL DEFAULT 0;
ALTER TABLE BL_TBL_CardAccountChange ADD COLUMN CashHappenMoney NUMERIC(12,2) NOT NULL DEFAULT 0;
ALTER TABLE BL_TBL_CardAccountChange ADD COLUMN PresentHappenMoney NUMERIC(12,2) NOT NULL DEFAULT 0;
ALTER TABLE BL_TBL_CardAccountChange ADD COLUMN DealWithPerson VARCHAR(10);
ALTER TABLE BL_TBL_CardAccountChange ADD COLUMN IntegralRemark VARCHAR(100);
ALTER TABLE BL_TBL_CardAccountChange ADD COLUMN checkoutID INTEGER;
ALTER TABLE BL_TBL_CardAccountChange ADD COLUMN MachineIP VARCHAR(40);
CREATE UNIQUE INDEX UX_CardAccountChange_Voucher ON BL_TBL_CardAccountChange (HappenVoucher);
CREATE INDEX IX_CardAccountChange_Account ON BL_TBL_CardAccountChange (CardAccountID);

-- The sales manager named when the card was sold.
ALTER TABLE RAZ_TBL_Customer ADD COLUMN SellManager VARCHAR(10);

-- One line per pay type of a movement (0 cash, 2 stored value, 3 credit card,
-- 5 free, 6 adjustment, 7 cheque, 8-10 other payments). An online payment
-- pays one sale only.
CREATE TABLE BL_TBL_MemberCreditPayment (
    MemberCreditPaymentID {{ID}},
    CardAccountChangeID INTEGER NOT NULL REFERENCES BL_TBL_CardAccountChange (CardAccountChangeID),
    PaymentType INTEGER NOT NULL CHECK (PaymentType BETWEEN 0 AND 10),
    PaymentMoney NUMERIC(12,2) NOT NULL,
    CreditNumber VARCHAR(30),
    ApproverStaffID VARCHAR(10),
    NetPayRecordID INTEGER,
    UNIQUE (CardAccountChangeID, PaymentType)
);
CREATE UNIQUE INDEX UX_MemberCreditPayment_NetPay ON BL_TBL_MemberCreditPayment (NetPayRecordID)
    WHERE NetPayRecordID IS NOT NULL;

-- Goods a member was given and may take out (PopNumber taken so far).
CREATE TABLE BL_TBL_MemberPresentWine (
    MemberPresentWineID {{ID}},
    MemberID INTEGER NOT NULL REFERENCES RAZ_TBL_Customer (MemberID),
    WineMaterialID INTEGER NOT NULL REFERENCES BL_TBL_MaterialCode (WineMaterialID),
    PresentNumber NUMERIC(10,2) NOT NULL CHECK (PresentNumber > 0),
    PopNumber NUMERIC(10,2) NOT NULL DEFAULT 0 CHECK (PopNumber >= 0 AND PopNumber <= PresentNumber),
    HappenVoucherID INTEGER REFERENCES BL_TBL_CardAccountChange (CardAccountChangeID)
);
CREATE INDEX IX_MemberPresentWine_Member ON BL_TBL_MemberPresentWine (MemberID);

-- The presents of one movement: DetailType 0 for opening a card, 1 for a recharge.
CREATE TABLE BL_TBL_MemberPresentWine_Detail (
    MemberPresentWineDetailID {{ID}},
    HappenVoucherID INTEGER NOT NULL REFERENCES BL_TBL_CardAccountChange (CardAccountChangeID),
    MemberID INTEGER NOT NULL REFERENCES RAZ_TBL_Customer (MemberID),
    WineMaterialID INTEGER NOT NULL REFERENCES BL_TBL_MaterialCode (WineMaterialID),
    WineNumber NUMERIC(10,2) NOT NULL CHECK (WineNumber > 0),
    DetailType INTEGER NOT NULL CHECK (DetailType IN (0, 1))
);
CREATE INDEX IX_MemberPresentWineDetail_Voucher ON BL_TBL_MemberPresentWine_Detail (HappenVoucherID);

CREATE TABLE BL_TBL_MemberPresentTicket_Detail (
    MemberPresentTicketDetailID {{ID}},
    HappenVoucherID INTEGER NOT NULL REFERENCES BL_TBL_CardAccountChange (CardAccountChangeID),
    MemberID INTEGER NOT NULL REFERENCES RAZ_TBL_Customer (MemberID),
    CarolTicketID INTEGER NOT NULL REFERENCES bl_tbl_carolticket (CarolTicketID),
    TicketNumber INTEGER NOT NULL CHECK (TicketNumber > 0)
);
CREATE INDEX IX_MemberPresentTicketDetail_Voucher ON BL_TBL_MemberPresentTicket_Detail (HappenVoucherID);

-- Departments a new seller may join.
CREATE TABLE RAZ_TBL_DEPt (
    DeptID VARCHAR(10) NOT NULL PRIMARY KEY CHECK (DeptID <> ''),
    DeptName VARCHAR(40) NOT NULL CHECK (DeptName <> ''),
    State INTEGER NOT NULL DEFAULT 0
);

-- Buy-card activities come from the online member service, keyed by its
-- own text id.
DROP TABLE BL_TBL_MemberBuyCard;
CREATE TABLE BL_TBL_MemberBuyCard (
    ActivityID VARCHAR(50) NOT NULL PRIMARY KEY CHECK (ActivityID <> ''),
    ActivityName VARCHAR(100) NOT NULL,
    AwardRemark VARCHAR(500),
    BuyCardMoney NUMERIC(12,2) NOT NULL DEFAULT 0 CHECK (BuyCardMoney >= 0),
    CashMoney NUMERIC(12,2) NOT NULL DEFAULT 0 CHECK (CashMoney >= 0),
    PresentMoney NUMERIC(12,2) NOT NULL DEFAULT 0 CHECK (PresentMoney >= 0),
    GradeID INTEGER NOT NULL REFERENCES BL_TBL_MemberGrade (GradeID),
    RuleType INTEGER NOT NULL DEFAULT 0,
    Status INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IX_MemberBuyCard_Grade ON BL_TBL_MemberBuyCard (GradeID, Status);

-- A card is sold (1) or not yet (0); nothing else.
