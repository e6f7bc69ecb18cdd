-- The goods search lists a line's balance only while the line holds goods
-- or was never moved, and most lines were emptied long ago. A list sorted by
-- the line's state down, read along an index of every line, passed over all
-- the emptied lines moved to stock (a state sorting before those shown) and
-- read each from the table only to leave it out: a second or more on a first
-- title click at a busy venue. The index holds only the lines the list shows,
-- as PostgreSQL's does.
DROP INDEX IX_Detail_SignName;
CREATE INDEX IX_Detail_ShownSignName ON BL_TBL_Consignation_Detail
    ((CASE GoodsSign WHEN 0 THEN '未支取' WHEN 1 THEN '支取' WHEN 2 THEN '过期' WHEN 3 THEN '移除' WHEN 4 THEN '转入库' END))
    WHERE OperationNumber + DrawNumber + StoreNumber > 0 OR (DrawNumber = 0 AND StoreNumber = 0);
