-- System parameters: one named value per row, read into globals at start.
CREATE TABLE BL_TBL_SystemParameter (
    ParameterName VARCHAR(100) NOT NULL PRIMARY KEY,
    ParameterValue VARCHAR(4000),
    Remark VARCHAR(200)
);

-- Character-to-initial table of the pinyin routine: one row per Han character.
CREATE TABLE BL_TBL_Font (
    FontChar VARCHAR(4) NOT NULL PRIMARY KEY,
    FirstLetter VARCHAR(1) NOT NULL CHECK (FirstLetter <> '')
);
