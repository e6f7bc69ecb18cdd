-- The rights the card sale checks that the catalogue lacked: a ticket's
-- present quantity (2844) and a recharge entered at the sale (260111). The
-- manager group 01 gets them, as it got every other right. A venue that
-- already named them keeps its names; a right group 01 already holds stays.

INSERT INTO BL_TBL_Popedom (PopedomID, PopedomName) VALUES
    (2844, '修改欢唱劵赠送数量'), (260111, '充值')
ON CONFLICT (PopedomID) DO NOTHING;

INSERT INTO RAZ_TBL_GroupPopedomRef (GroupID, PopedomID) VALUES ('01', 2844), ('01', 260111)
ON CONFLICT (GroupID, PopedomID) DO NOTHING;
