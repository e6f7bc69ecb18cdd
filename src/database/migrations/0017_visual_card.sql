-- Rewritable member cards: what a card printer puts on a member's card face.
--
-- A print layout (BL_TBL_VisualCardPrintLayout) carries the title, the
-- margins, the row height and the custom text; its field rows
-- (BL_TBL_VisualCardPrintInfo) name what is printed, in SortOrder. Each
-- member grade uses one layout (BL_TBL_VisualCardPrintMode); grade -1 is the
-- layout of grades without one of their own.

CREATE TABLE BL_TBL_VisualCardPrintLayout (
    PrintInfoID INTEGER NOT NULL PRIMARY KEY,
    Title VARCHAR(60) NOT NULL DEFAULT '',
    TopMargin INTEGER NOT NULL DEFAULT 0 CHECK (TopMargin >= 0),
    LeftMargin INTEGER NOT NULL DEFAULT 0 CHECK (LeftMargin >= 0),
    RowHeight INTEGER NOT NULL DEFAULT 20,
    CustomInfo VARCHAR(200) NOT NULL DEFAULT ''
);

-- FieldCode: a column of the member row (CardNum, CustomerName, GradeName,
-- RelationPhone, EndTotalCashMoney, EndTotalPresentMoney, BirthDate,
-- CreateDate, CardUseLimitDate, MemberAccountBalance, TotalIntegral,
-- CardIntegral, YearMoneyLimit, PresentLimit), CardAccountMoney,
-- HappenIntegral, HappenDate, or ConsVoucher (the deposits in keeping).
-- FieldName is the printed label; "标    题" prints the layout's title.
CREATE TABLE BL_TBL_VisualCardPrintInfo (
    PrintInfoRowID {{ID}},
    PrintInfoID INTEGER NOT NULL REFERENCES BL_TBL_VisualCardPrintLayout (PrintInfoID),
    FieldCode VARCHAR(40) NOT NULL CHECK (FieldCode <> ''),
    FieldName VARCHAR(40) NOT NULL DEFAULT '',
    SortOrder INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IX_VisualCardPrintInfo_Layout ON BL_TBL_VisualCardPrintInfo (PrintInfoID, SortOrder, PrintInfoRowID);

CREATE TABLE BL_TBL_VisualCardPrintMode (
    GradeID INTEGER NOT NULL PRIMARY KEY,
    PrintInfoID INTEGER NOT NULL REFERENCES BL_TBL_VisualCardPrintLayout (PrintInfoID)
);

-- The card lying in the simulated rewritable card printer (at most one):
-- its number on every place a printer keeps one.
ALTER TABLE BL_TBL_SimulatedCard ADD COLUMN PrinterCard INTEGER NOT NULL DEFAULT 0 CHECK (PrinterCard IN (0, 1));
