CREATE FUNCTION bl_tempcheck_keep_row() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    RAISE EXCEPTION 'BL_TBL_TempCheck keeps its one row';
END;
$$;
CREATE TRIGGER TR_TempCheck_KeepRow BEFORE DELETE OR TRUNCATE ON BL_TBL_TempCheck
FOR EACH STATEMENT EXECUTE FUNCTION bl_tempcheck_keep_row();
