-- The rights catalogue and a manager group for a new venue, so that the
-- first staff member added (depositdb add-staff, group 01) can run every
-- action; and the login lock of a staff number, kept here so that it holds
-- across restarts and workstations. A venue may already hold some of these
-- rights (added by hand, or by its own back office): those rows stay as
-- they are.

INSERT INTO BL_TBL_Popedom (PopedomID, PopedomName) VALUES
    (12, '寄存管理系统'), (1201, '物品寄存'), (1202, '物品支取'), (1203, '查询'),
    (1204, '存酒结存'), (1205, '基础设置'), (1206, '寄柜信息'), (1207, '快速支取'),
    (1208, '寄存汇总报表'), (1209, '补打支取单'), (1210, '批量转入库'), (1211, '历史寄存数据补录库存'),
    (1212, '寄存延期'), (1213, '寄存进出报表'), (1214, '支取过期物品'), (1215, '寄存物品流通对帐单'),
    (1216, '在线寄存确认'), (2810, '表格列设置'), (2835, '退单'), (2845, '修改物品赠送数量'),
    (260102, '售卡')
ON CONFLICT (PopedomID) DO NOTHING;

-- The manager group holds every right of the catalogue.
INSERT INTO RAZ_TBL_GroupPopedomRef (GroupID, PopedomID)
SELECT '01', PopedomID FROM BL_TBL_Popedom WHERE true
ON CONFLICT (GroupID, PopedomID) DO NOTHING;

-- Wrong passwords of one staff number: Failures in the current round,
-- Rounds locked so far (each lock twice as long), LockedUntilMs the end of
-- the lock in milliseconds since 1970 (0 = not locked).
CREATE TABLE BL_TBL_LoginLock (
    StaffCode VARCHAR(64) NOT NULL PRIMARY KEY,
    Failures INTEGER NOT NULL DEFAULT 0 CHECK (Failures >= 0),
    Rounds INTEGER NOT NULL DEFAULT 0 CHECK (Rounds >= 0),
    LockedUntilMs BIGINT NOT NULL DEFAULT 0
);
