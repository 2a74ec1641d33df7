-- Checks shared by the functions. None of them is granted to the shared login: the
-- definer functions call them as the owner.

-- Hashing and random bytes, in a schema the shared login cannot reach.
CREATE SCHEMA crypto;
REVOKE ALL ON SCHEMA crypto FROM PUBLIC;
CREATE EXTENSION pgcrypto WITH SCHEMA crypto;

-- Raises unless the text fits the column's width.
CREATE FUNCTION fnCheckText(value text, name text, width integer) RETURNS void
LANGUAGE plpgsql IMMUTABLE SET search_path = public, pg_temp AS $$
BEGIN
    IF value IS NOT NULL AND length(value) > width THEN
        RAISE EXCEPTION '% is longer than % characters.', name, width
            USING ERRCODE = 'string_data_right_truncation';
    END IF;
END $$;

-- Raises unless the integer lies between low and high (an empty value passes).
CREATE FUNCTION fnCheckRange(value bigint, name text, low bigint, high bigint) RETURNS void
LANGUAGE plpgsql IMMUTABLE SET search_path = public, pg_temp AS $$
BEGIN
    IF value IS NOT NULL AND (value < low OR value > high) THEN
        RAISE EXCEPTION '% must lie between % and %.', name, low, high
            USING ERRCODE = 'numeric_value_out_of_range';
    END IF;
END $$;

-- The hash under which a sync key is kept.
CREATE FUNCTION fnSyncKeyHash(sync_key text) RETURNS bytea
LANGUAGE sql IMMUTABLE SET search_path = public, pg_temp AS $$
    SELECT crypto.digest(sync_key, 'sha256')
$$;

-- A new sync key for the diver: returned once in clear, kept as its hash.
CREATE FUNCTION fnIssueSyncKey(diver integer) RETURNS text
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    key text := encode(crypto.gen_random_bytes(32), 'hex');
BEGIN
    INSERT INTO tblSyncKey (Diver_ID, SyncKey_Hash) VALUES (diver, fnSyncKeyHash(key));
    RETURN key;
END $$;

-- Raises unless the sync key was issued for the diver; returns the key's ID.
CREATE FUNCTION fnCheckSyncKey(diver integer, sync_key text) RETURNS integer
LANGUAGE plpgsql STABLE SET search_path = public, pg_temp AS $$
DECLARE
    found integer;
BEGIN
    IF diver IS NOT NULL AND diver > 0 AND sync_key IS NOT NULL AND length(sync_key) <= 100 THEN
        SELECT SyncKey_ID INTO found FROM tblSyncKey
        WHERE Diver_ID = diver AND SyncKey_Hash = fnSyncKeyHash(sync_key);
    END IF;
    IF found IS NULL THEN
        RAISE EXCEPTION 'The internet logbook does not know this installation for diver %.', diver
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN found;
END $$;

-- Raises unless the table name is one the registry may stamp for a diver.
CREATE FUNCTION fnCheckDiverTable(table_name text) RETURNS void
LANGUAGE plpgsql IMMUTABLE SET search_path = public, pg_temp AS $$
BEGIN
    IF table_name IS NULL OR table_name NOT IN ('tblDiver', 'tblDiverQualification', 'tblLog') THEN
        RAISE EXCEPTION 'Table % has no change time of its own for a diver.', table_name
            USING ERRCODE = 'invalid_parameter_value';
    END IF;
END $$;
