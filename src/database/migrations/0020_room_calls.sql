-- Service calls from the rooms. The room system records a call; a staff
-- member answers all open calls of a room at once, and the answer keeps who
-- answered and when, so the call statistics can tell how long rooms waited.
CREATE TABLE BL_TBL_CallService (
    CallServiceID {{ID}},
    RoomID VARCHAR(10) NOT NULL REFERENCES RAZ_TBL_ROOM (RoomID),
    CallServiceInfo VARCHAR(200) NOT NULL DEFAULT '',
    CallTimes INTEGER NOT NULL DEFAULT 1 CHECK (CallTimes >= 1),
    CallDatetime {{DATETIME}} NOT NULL,
    IsResponse INTEGER NOT NULL DEFAULT 0 CHECK (IsResponse IN (0, 1)),
    ResponseStaffID VARCHAR(10),
    ResponseDatetime {{DATETIME}},
    CHECK ((IsResponse = 0 AND ResponseDatetime IS NULL) OR (IsResponse = 1 AND ResponseDatetime IS NOT NULL))
);
-- The board, the answer dialog and the sound worker all ask for a room's
-- (or an area's) open calls in call order; the statistics ask by call date.
CREATE INDEX IX_CallService_Open ON BL_TBL_CallService (IsResponse, RoomID, CallDatetime, CallServiceID);
CREATE INDEX IX_CallService_Date ON BL_TBL_CallService (CallDatetime);
CREATE INDEX IX_Room_Area ON RAZ_TBL_ROOM (AreaID);

-- Room states (RAZ_TBL_ROOM.Status, the tile's state) and their names:
-- the room system writes them; the board only shows them. A room with an
-- open call keeps its state and shows the call as a mark.
CREATE TABLE RAZ_TBL_ROOMSTATE (
    RoomState INTEGER NOT NULL PRIMARY KEY,
    RoomStateName VARCHAR(20) NOT NULL
);
INSERT INTO RAZ_TBL_ROOMSTATE (RoomState, RoomStateName) VALUES
    (0, '无'), (1, '空闲'), (2, '结账'), (3, '预订'), (4, '锁定'), (5, '使用'), (6, '续钟'), (7, '已结账'),
    (9, '买断'), (10, '客人'), (12, '故障'), (13, '呼叫'), (14, '打单锁定'), (15, '呼叫结账'), (16, '买钟'),
    (17, '清洁'), (18, '呼叫服务'), (19, '呼叫DJ'), (20, '呼叫保安'), (21, '呼叫公关'), (22, '测试');

-- Room types: RAZ_TBL_ROOM.RoomPriceName names the room's type; the call
-- statistics are kept per type.
--
-- Call statistics (BL_HV_CurCallAccount), per room type, over the calls made
-- in the period the caller names (the board: the present business day):
--   CallTimes             the calls made;
--   TimeOutResponseTimes  the calls answered later than CallResponseTimeOut
--                         minutes (system parameter, 5 when missing or not a
--                         positive number) after they were made, and the
--                         open calls already waiting longer than that;
--   AveResponseTime       the average minutes from call to answer of the
--                         answered calls, whole minutes rounded down, 0 when
--                         none was answered.
-- Room types without a call that day are not listed.
--
-- Recomputing one room after an answer (BL_HV_UpdateSingleRoomCurrentInfo):
-- a room left in a call state (13 call, 15 call to check out, 18 to 21) with
-- no open call any more goes back to in use (5); any other state is the room
-- system's and stays.

-- Per room with an open call: its oldest open call, and the whole minutes
-- it has waited by the database server's clock.
CREATE VIEW BL_V_RoomCallInfo AS
SELECT c.RoomID, c.CallDatetime,
       {{MINUTES_SINCE(c.CallDatetime)}} AS ResponseDelay,
       c.CallServiceInfo
FROM BL_TBL_CallService c
WHERE c.IsResponse = 0
  AND NOT EXISTS (SELECT 1 FROM BL_TBL_CallService o
                  WHERE o.RoomID = c.RoomID AND o.IsResponse = 0
                    AND (o.CallDatetime < c.CallDatetime
                         OR (o.CallDatetime = c.CallDatetime AND o.CallServiceID < c.CallServiceID)));
