-- A movement copies its deposit, goods and cabinet from its deposit line,
-- which it references and which references each of them itself; a stock
-- document's line copies its goods from the deposit line it references.
-- These copies never change (a line keeps its deposit, goods and cabinet,
-- and none of those rows is ever deleted while a line names it), so their
-- own foreign keys only restated the line's, and PostgreSQL checked each
-- of them row by row: a transfer of thousands of lines paid for every one.
-- The keys that name something of their own stay: the line, the document,
-- the movement and the storage unit.
ALTER TABLE BL_TBL_Draw_Detail DROP CONSTRAINT IF EXISTS bl_tbl_draw_detail_consignationid_fkey;
ALTER TABLE BL_TBL_Draw_Detail DROP CONSTRAINT IF EXISTS bl_tbl_draw_detail_winematerialid_fkey;
ALTER TABLE BL_TBL_Draw_Detail DROP CONSTRAINT IF EXISTS bl_tbl_draw_detail_cabinetid_fkey;
ALTER TABLE BL_TBL_MaterialInOut_Detail DROP CONSTRAINT IF EXISTS bl_tbl_materialinout_detail_winematerialid_fkey;
