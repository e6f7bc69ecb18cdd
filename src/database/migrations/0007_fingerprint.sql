-- Enrolled fingerprint templates, written by the back office and only read
-- here. FingerType 0: FingerNum is the StaffID of a staff member;
-- 1: the MemberID of a member, as text. FingerID is the id the fingerprint
-- engine reports for a matching finger.
CREATE TABLE BL_TBL_Finger (
    FingerID {{ID}},
    FingerNum VARCHAR(20) NOT NULL CHECK (FingerNum <> ''),
    FingerType INTEGER NOT NULL CHECK (FingerType IN (0, 1)),
    FINGER {{BLOB}} NOT NULL
);
-- Loading one kind of templates, in owner order.
CREATE INDEX IX_BL_TBL_Finger_Type ON BL_TBL_Finger (FingerType, FingerNum);
