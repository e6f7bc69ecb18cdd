-- A list's rows copied once into a temporary table of the connection for its
-- title sorts, in one statement that may use parallel workers: an INSERT ...
-- SELECT is planned without them, and CREATE TABLE ... AS takes no bound
-- values from the client. `source` is the list's own statement, written in
-- code, its values marked $1, $2, ...; `args` holds them as text, bound by
-- the caller. Each mark is replaced by its value cast to the type the server
-- gives that mark in the statement, so the copy holds the rows the statement
-- reads with those values bound. `kept` is a plain identifier written in code.
CREATE FUNCTION dc_keep_rows(kept TEXT, source TEXT, args TEXT[]) RETURNS BIGINT LANGUAGE plpgsql AS $$
DECLARE
    types REGTYPE[];
    pieces TEXT[];
    marks INTEGER[];
    body TEXT;
    copied BIGINT;
BEGIN
    -- A prepared statement outlives the transaction that made it: one left
    -- by a copy cancelled between its PREPARE and DEALLOCATE goes first.
    IF EXISTS (SELECT 1 FROM pg_prepared_statements WHERE name = kept) THEN
        EXECUTE format('DEALLOCATE %I', kept);
    END IF;
    EXECUTE format('PREPARE %I AS %s', kept, source);
    SELECT parameter_types INTO types FROM pg_prepared_statements WHERE name = kept;
    EXECUTE format('DEALLOCATE %I', kept);
    pieces := regexp_split_to_array(source, '\$[0-9]+');
    marks := ARRAY(SELECT m[1]::INTEGER FROM regexp_matches(source, '\$([0-9]+)', 'g') AS m);
    body := pieces[1];
    FOR i IN 1 .. coalesce(array_length(marks, 1), 0) LOOP
        body := body || format('($1[%s])::%s', marks[i], types[marks[i]]) || pieces[i + 1];
    END LOOP;
    EXECUTE format('CREATE TEMPORARY TABLE %I AS %s', kept, body) USING args;
    GET DIAGNOSTICS copied = ROW_COUNT;
    RETURN copied;
END
$$;
