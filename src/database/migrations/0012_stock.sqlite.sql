CREATE TRIGGER TR_TempCheck_KeepRow BEFORE DELETE ON BL_TBL_TempCheck
BEGIN
    SELECT RAISE(ABORT, 'BL_TBL_TempCheck keeps its one row');
END;
