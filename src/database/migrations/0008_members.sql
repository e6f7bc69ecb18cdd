-- Members and guests: grades, member cards, guests without membership,
-- relatives, photos, the chain's shops, account movements and the present
-- rules. The app accounts (BL_TBL_WXMember) come with the card tables.
--
-- A member row is alive while Status is not 2 (0 in use, 1 stopped,
-- 3 reported lost, 2 deleted). DataDealState 2 marks a row this
-- application changed.

CREATE TABLE BL_TBL_MemberGrade (
    GradeID {{ID}},
    GradeName VARCHAR(40) NOT NULL UNIQUE CHECK (GradeName <> ''),
    GradeStatus INTEGER NOT NULL DEFAULT 0,
    AcceptCardMoney NUMERIC(12,2) NOT NULL DEFAULT 0,
    GradeCardToolType INTEGER NOT NULL DEFAULT 9,
    EnableStorage INTEGER NOT NULL DEFAULT 0,
    WineRebate NUMERIC(10,2) NOT NULL DEFAULT 100,
    RoomRebate NUMERIC(10,2) NOT NULL DEFAULT 100,
    ReChargeMoney NUMERIC(12,2) NOT NULL DEFAULT 0
);

CREATE TABLE BL_TBL_CatenationShop (
    ShopNo VARCHAR(10) NOT NULL PRIMARY KEY CHECK (ShopNo <> ''),
    ShopName VARCHAR(50) NOT NULL,
    MemberIsCanPay INTEGER NOT NULL DEFAULT 1,
    MemberIsVisible INTEGER NOT NULL DEFAULT 1
);

-- One row per member card: the member and the card are one row.
-- GradeID -1 is a card registered without a grade, so no foreign key.
CREATE TABLE RAZ_TBL_Customer (
    MemberID {{ID}},
    MemberAccountID INTEGER,
    CustomerID VARCHAR(13),
    CustomerName VARCHAR(20),
    Sex VARCHAR(2),
    BirthDate {{DATETIME}},
    LunarFlag INTEGER NOT NULL DEFAULT 0 CHECK (LunarFlag IN (0, 1)),
    RelationPhone VARCHAR(20),
    RelationPhoneFlag INTEGER NOT NULL DEFAULT 0,
    Address VARCHAR(100),
    CompanyName VARCHAR(100),
    PaperType VARCHAR(10),
    PaperNumber VARCHAR(20),
    CarNum VARCHAR(20),
    Email VARCHAR(80),
    QQ VARCHAR(60),
    MSN VARCHAR(60),
    Remark VARCHAR(200),
    CardNum VARCHAR(50),
    CardNumUID VARCHAR(50),
    WriteCardTime INTEGER DEFAULT 0,
    CardToolType INTEGER NOT NULL DEFAULT 9,
    CardTypeID INTEGER NOT NULL DEFAULT 0,
    GradeID INTEGER NOT NULL DEFAULT -1,
    Status INTEGER NOT NULL DEFAULT 0 CHECK (Status IN (0, 1, 2, 3)),
    MemberPsw VARCHAR(200),
    AcceptMoneySign INTEGER NOT NULL DEFAULT 0,
    AcceptCardMoney NUMERIC(12,2) NOT NULL DEFAULT 0,
    MemberAccountOverdraft NUMERIC(12,2) NOT NULL DEFAULT 0,
    CardUseLimitDate {{DATETIME}},
    SellCardStaff VARCHAR(10),
    ShopNo VARCHAR(10),
    Qbid VARCHAR(50),
    IsReceMultiSMS INTEGER NOT NULL DEFAULT 0,
    EnableFriendBirthBless INTEGER NOT NULL DEFAULT 0,
    DataDealState INTEGER NOT NULL DEFAULT 0,
    MemberAccountBalance NUMERIC(12,2) NOT NULL DEFAULT 0,
    MemberAccountCash NUMERIC(12,2) NOT NULL DEFAULT 0,
    MemberAccountPresent NUMERIC(12,2) NOT NULL DEFAULT 0,
    TotalIntegral INTEGER DEFAULT 0,
    CardIntegral INTEGER NOT NULL DEFAULT 0,
    CreateDate {{DATETIME}},
    YearMoneyDate {{DATETIME}}
);
-- A card number and a member code belong to one living member.
CREATE UNIQUE INDEX UX_Customer_CardNum ON RAZ_TBL_Customer (CardNum) WHERE Status <> 2;
CREATE UNIQUE INDEX UX_Customer_CustomerID ON RAZ_TBL_Customer (CustomerID) WHERE Status <> 2;
CREATE INDEX IX_Customer_Phone ON RAZ_TBL_Customer (RelationPhone);
CREATE INDEX IX_Customer_Qbid ON RAZ_TBL_Customer (Qbid);
CREATE INDEX IX_Customer_Grade ON RAZ_TBL_Customer (GradeID);

-- Guests known by name; MemberID 0 or less (or NULL) = not a member.
CREATE TABLE RAZ_TBL_Client (
    ClientID {{ID}},
    ClientName VARCHAR(20) NOT NULL CHECK (ClientName <> ''),
    sex VARCHAR(2),
    BirthDate {{DATETIME}},
    RelationPhone VARCHAR(20),
    Address VARCHAR(100),
    MemberID INTEGER DEFAULT 0
);
CREATE INDEX IX_Client_Phone ON RAZ_TBL_Client (RelationPhone);
CREATE INDEX IX_Client_Member ON RAZ_TBL_Client (MemberID);

CREATE TABLE BL_TBL_MemberFriendsInfo (
    MemberFriendsInfoID {{ID}},
    MemberID INTEGER NOT NULL REFERENCES RAZ_TBL_Customer (MemberID),
    FriendsName VARCHAR(20) NOT NULL CHECK (FriendsName <> ''),
    Sex VARCHAR(2),
    RelationShip VARCHAR(20),
    Birthday {{DATE}},
    LunarFlag INTEGER NOT NULL DEFAULT 0 CHECK (LunarFlag IN (0, 1)),
    Telephone VARCHAR(20)
);
CREATE INDEX IX_MemberFriends_Member ON BL_TBL_MemberFriendsInfo (MemberID);

CREATE TABLE BL_TBL_MemberPhoto (
    MemberID INTEGER NOT NULL PRIMARY KEY REFERENCES RAZ_TBL_Customer (MemberID),
    Photoimage {{BLOB}}
);

CREATE TABLE BL_TBL_CardAccountChange (
    CardAccountChangeID {{ID}},
    MemberID INTEGER NOT NULL REFERENCES RAZ_TBL_Customer (MemberID),
    MemberAccountID INTEGER,
    CardAccountHappenSign INTEGER NOT NULL,
    CardAccountMoney NUMERIC(12,2) NOT NULL DEFAULT 0,
    HappenIntegral INTEGER NOT NULL DEFAULT 0,
    HappenDate {{DATETIME}} NOT NULL
);
CREATE INDEX IX_CardAccountChange_Member ON BL_TBL_CardAccountChange (MemberID, HappenDate);

CREATE TABLE BL_TBL_MemberPresentFullList (
    MemberPresentFullListID {{ID}},
    CustomerID VARCHAR(13) NOT NULL,
    PresentBalance NUMERIC(12,2) NOT NULL DEFAULT 0,
    UsePeriod {{DATETIME}}
);
CREATE INDEX IX_MemberPresentFullList_Customer ON BL_TBL_MemberPresentFullList (CustomerID);

-- Present rules, kept by the back office.
CREATE TABLE BL_TBL_MemberGradePresentSet (
    MemberGradePresentSetID {{ID}},
    GradeID INTEGER NOT NULL REFERENCES BL_TBL_MemberGrade (GradeID),
    WineMaterialID INTEGER NOT NULL REFERENCES BL_TBL_MaterialCode (WineMaterialID),
    PresentNumber NUMERIC(10,2) NOT NULL CHECK (PresentNumber > 0)
);
CREATE INDEX IX_MemberGradePresentSet_Grade ON BL_TBL_MemberGradePresentSet (GradeID);

-- GradeID -999 = any grade.
CREATE TABLE BL_TBL_MemberFullCostSet (
    MemberFullCostRuleID {{ID}},
    GradeID INTEGER NOT NULL,
    StartMoneyNum NUMERIC(12,2) NOT NULL DEFAULT 0,
    EndMoneyNum NUMERIC(12,2) NOT NULL DEFAULT 0,
    FullPresentRate NUMERIC(10,2) NOT NULL DEFAULT 0,
    FullPresentType INTEGER NOT NULL DEFAULT 0,
    FavourableMoneyNum NUMERIC(12,2) NOT NULL DEFAULT 0,
    Status INTEGER NOT NULL DEFAULT 0,
    CHECK (EndMoneyNum >= StartMoneyNum)
);
CREATE INDEX IX_MemberFullCostSet_Grade ON BL_TBL_MemberFullCostSet (GradeID, Status);

CREATE TABLE bl_tbl_carolticket (
    CarolTicketID {{ID}},
    Name VARCHAR(50) NOT NULL,
    Status INTEGER NOT NULL DEFAULT 0,
    memberFlag INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE BL_TBL_GradePresentWine (
    GradePresentWineID {{ID}},
    MemberFullCostRuleID INTEGER NOT NULL REFERENCES BL_TBL_MemberFullCostSet (MemberFullCostRuleID),
    WineMaterialID INTEGER NOT NULL REFERENCES BL_TBL_MaterialCode (WineMaterialID),
    PresentNumber NUMERIC(10,2) NOT NULL CHECK (PresentNumber > 0)
);
CREATE INDEX IX_GradePresentWine_Rule ON BL_TBL_GradePresentWine (MemberFullCostRuleID);

CREATE TABLE BL_TBL_GradePresentTicket (
    GradePresentTicketID {{ID}},
    MemberFullCostRuleID INTEGER NOT NULL REFERENCES BL_TBL_MemberFullCostSet (MemberFullCostRuleID),
    CarolTicketID INTEGER NOT NULL REFERENCES bl_tbl_carolticket (CarolTicketID),
    PresentNumber INTEGER NOT NULL CHECK (PresentNumber > 0)
);
CREATE INDEX IX_GradePresentTicket_Rule ON BL_TBL_GradePresentTicket (MemberFullCostRuleID);

CREATE TABLE BL_TBL_MemberBuyCard (
    ActivityID {{ID}},
    ActivityName VARCHAR(100) NOT NULL,
    AwardRemark VARCHAR(500),
    BuyCardMoney NUMERIC(12,2) NOT NULL DEFAULT 0,
    CashMoney NUMERIC(12,2) NOT NULL DEFAULT 0,
    PresentMoney NUMERIC(12,2) NOT NULL DEFAULT 0,
    GradeID INTEGER NOT NULL REFERENCES BL_TBL_MemberGrade (GradeID),
    Status INTEGER NOT NULL DEFAULT 0
);

-- Living members with their display texts.
CREATE VIEW BL_V_Customer AS
SELECT c.MemberID, c.MemberAccountID, c.CustomerID, c.CardNum, c.CustomerName, c.Sex, c.BirthDate,
       c.RelationPhone, c.Address, c.Status,
       CASE c.Status WHEN 0 THEN '启用' WHEN 1 THEN '停用' WHEN 3 THEN '挂失' END AS StatusName,
       c.GradeID, g.GradeName, c.CardToolType, c.ShopNo, c.Qbid
FROM RAZ_TBL_Customer c
LEFT JOIN BL_TBL_MemberGrade g ON g.GradeID = c.GradeID
WHERE c.Status <> 2;
