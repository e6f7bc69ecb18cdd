-- The card sale charges the grade's card fee and minimum recharge unless the
-- venue sells cards through online buy-card activities. A missing
-- MemberPresentPlan reads as -1, which switches those activities on, and a
-- grade without an activity then sells its card for nothing. A new venue gets
-- the row switched off; a venue that sells online sets it to 1 itself. A row
-- the venue already holds keeps its value.

INSERT INTO BL_TBL_SystemParameter (ParameterName, ParameterValue, ParameterDescription)
VALUES ('MemberPresentPlan', '0', '线上售卡方案(0 按会员等级收制卡费和最低充值, 1 按线上售卡方案)')
ON CONFLICT (ParameterName) DO NOTHING;
