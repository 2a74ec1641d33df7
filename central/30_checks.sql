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

-- Raises unless the text is a global identity as the program makes them: a UUID in
-- lower-case text (36 characters, the width of the columns that keep it).
CREATE FUNCTION fnCheckIdentity(value text, name text) RETURNS void
LANGUAGE plpgsql IMMUTABLE SET search_path = public, pg_temp AS $$
BEGIN
    IF value IS NULL
       OR value !~ '^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$' THEN
        RAISE EXCEPTION '% is not a global identity.', name
            USING ERRCODE = 'invalid_parameter_value';
    END IF;
END $$;

-- The hash under which a sync key or a creation token is kept.
CREATE FUNCTION fnSyncKeyHash(p_key text) RETURNS bytea
LANGUAGE sql IMMUTABLE SET search_path = public, pg_temp AS $$
    SELECT crypto.digest(p_key, 'sha256')
$$;

-- A secret sealed with an installation's creation token, which the server keeps only as its
-- hash: the token alone opens it again.
CREATE FUNCTION fnSealWithToken(p_secret text, p_token text) RETURNS bytea
LANGUAGE sql VOLATILE SET search_path = public, pg_temp AS $$
    SELECT crypto.pgp_sym_encrypt(p_secret, p_token, 'cipher-algo=aes256')
$$;

-- The secret that fnSealWithToken sealed with the token.
CREATE FUNCTION fnUnsealWithToken(p_sealed bytea, p_token text) RETURNS text
LANGUAGE sql IMMUTABLE SET search_path = public, pg_temp AS $$
    SELECT crypto.pgp_sym_decrypt(p_sealed, p_token)
$$;

-- A sync key in clear: 256 random bits.
CREATE FUNCTION fnNewSyncKey() RETURNS text
LANGUAGE sql VOLATILE SET search_path = public, pg_temp AS $$
    SELECT encode(crypto.gen_random_bytes(32), 'hex')
$$;

-- A new sync key for the diver: returned once in clear, kept as its hash.
CREATE FUNCTION fnIssueSyncKey(p_diver integer, p_by_password boolean DEFAULT false)
RETURNS text
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    issued text := fnNewSyncKey();
BEGIN
    INSERT INTO tblSyncKey (Diver_ID, SyncKey_Hash, SyncKey_By_Password)
    VALUES (p_diver, fnSyncKeyHash(issued), p_by_password);
    RETURN issued;
END $$;

-- The ID of the sync key when it was issued for the diver, else NULL. A key claimed with
-- the web password counts only from the next transaction on: the transaction that claimed
-- it could otherwise learn whether the password was right and roll the counted attempt
-- back (procSyncKey_Insert).
CREATE FUNCTION fnSyncKeyID(p_diver integer, p_key text) RETURNS integer
LANGUAGE sql STABLE SET search_path = public, pg_temp AS $$
    SELECT k.SyncKey_ID FROM tblSyncKey k
    WHERE p_diver > 0 AND length(p_key) <= 100
      AND k.Diver_ID = p_diver AND k.SyncKey_Hash = fnSyncKeyHash(p_key)
      AND NOT (k.SyncKey_By_Password AND k.SyncKey_Created = localtimestamp)
$$;

-- The slowdown that every check of a web password or sync key shares: failures count per
-- account and per address in tblWebLoginFailure; five are free, then each wait is twice
-- the one before, up to a quarter of an hour; a key quiet for an hour starts again.

-- The web login that a user name or e-mail address names, the given diver's first; NULL
-- for none.
CREATE FUNCTION fnLoginOfName(p_name text, p_diver integer) RETURNS integer
LANGUAGE sql STABLE SET search_path = public, pg_temp AS $$
    SELECT l.Login_ID FROM tblLogin l JOIN tblDiver d ON d.Diver_ID = l.Diver_ID
    WHERE p_name <> '' AND length(p_name) <= 100
      AND (l.Login_Username = p_name OR lower(d.Diver_Email) = lower(p_name))
    ORDER BY l.Diver_ID IS NOT DISTINCT FROM p_diver DESC, l.Login_Username = p_name DESC,
             l.Login_ID
    LIMIT 1
$$;

-- The failure key of an attempt's account: its login, or else the name it gave, so that a
-- made-up name delays only itself.
CREATE FUNCTION fnAccountKey(p_login integer, p_name text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN p_login IS NOT NULL THEN 'login:' || p_login
                ELSE 'name:' || lower(left(coalesce(p_name, ''), 100)) END
$$;

-- The failure key of an address.
CREATE FUNCTION fnAddressKey(p_address text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT 'address:' || left(coalesce(p_address, ''), 100)
$$;

-- The failure key of the address this session connects from.
CREATE FUNCTION fnClientAddressKey() RETURNS text
LANGUAGE sql STABLE SET search_path = public, pg_temp AS $$
    SELECT fnAddressKey(coalesce(host(inet_client_addr()), 'local'))
$$;

-- Seconds to wait before the next attempt under any of the keys may be checked.
CREATE FUNCTION fnLoginWait(p_keys text[]) RETURNS integer
LANGUAGE sql STABLE SET search_path = public, pg_temp AS $$
    SELECT coalesce(max(greatest(0, ceil(extract(epoch FROM
               f.Failure_Last
               + least(power(2, least(f.Failure_Count - 4, 10)), 900) * interval '1 second'
               - localtimestamp)))::integer), 0)
    FROM tblWebLoginFailure f
    WHERE f.Failure_Key = ANY (p_keys) AND f.Failure_Count >= 5
$$;

-- Takes the keys' locks for the rest of the transaction and returns the seconds still to
-- wait, so that each attempt sees every attempt before it, however many run at once. The
-- locks are taken in one order, so two attempts never wait for each other.
CREATE FUNCTION fnLoginBegin(p_keys text[]) RETURNS integer
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    lock_key integer;
BEGIN
    IF current_setting('transaction_isolation') <> 'read committed' THEN
        -- An older snapshot would not see the attempts that ran while this one waited.
        RAISE EXCEPTION 'A login is checked only in a read-committed transaction.'
            USING ERRCODE = 'invalid_transaction_state';
    END IF;
    FOR lock_key IN SELECT DISTINCT hashtext(k) FROM unnest(p_keys) k ORDER BY 1 LOOP
        PERFORM pg_advisory_xact_lock(7243, lock_key); -- 7243: the slowdown's locks
    END LOOP;
    RETURN fnLoginWait(p_keys);
END $$;

-- Counts a failed attempt under the key.
CREATE FUNCTION fnLoginFailed(p_key text) RETURNS void
LANGUAGE sql SET search_path = public, pg_temp AS $$
    INSERT INTO tblWebLoginFailure AS f (Failure_Key, Failure_Count, Failure_Last)
    VALUES (p_key, 1, localtimestamp)
    ON CONFLICT (Failure_Key) DO UPDATE
    SET Failure_Count = CASE WHEN f.Failure_Last < localtimestamp - interval '1 hour'
                             THEN 1 ELSE f.Failure_Count + 1 END,
        Failure_Last = localtimestamp
$$;

-- Whether the password is the login's.
CREATE FUNCTION fnLoginPasswordIsRight(p_login integer, p_password text) RETURNS boolean
LANGUAGE sql STABLE SET search_path = public, pg_temp AS $$
    SELECT coalesce((SELECT length(p_password) <= 100
                            AND crypto.crypt(p_password, l.Login_Password) = l.Login_Password
                     FROM tblLogin l WHERE l.Login_ID = p_login), false)
$$;

-- Checks a web password under the slowdown, for a caller that keeps what it counts (the web
-- site): o_outcome 0 right, and the account's failures forgotten; 1 wrong, and counted
-- under every key; 2 not checked while the keys wait o_wait seconds.
CREATE FUNCTION fnLoginCheck(p_keys text[], p_login integer, p_password text,
                             OUT o_outcome integer, OUT o_wait integer)
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    key text;
BEGIN
    o_wait := fnLoginBegin(p_keys);
    IF o_wait > 0 THEN
        o_outcome := 2;
    ELSIF fnLoginPasswordIsRight(p_login, p_password) THEN
        DELETE FROM tblWebLoginFailure f WHERE f.Failure_Key = p_keys[1];
        o_outcome := 0;
    ELSE
        FOREACH key IN ARRAY p_keys LOOP
            PERFORM fnLoginFailed(key);
        END LOOP;
        o_outcome := 1;
    END IF;
END $$;

-- Raises unless the sync key was issued for the diver; returns the key's ID. A key is
-- 256 random bits, so a wrong one is refused at once; a right one waits with its diver's
-- web login and with its address.
CREATE FUNCTION fnCheckSyncKey(p_diver integer, p_key text) RETURNS integer
LANGUAGE plpgsql STABLE SET search_path = public, pg_temp AS $$
DECLARE
    found integer := fnSyncKeyID(p_diver, p_key);
    wait integer;
BEGIN
    IF found IS NULL THEN
        RAISE EXCEPTION 'The internet logbook does not know this installation for diver %.', p_diver
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    wait := fnLoginWait(ARRAY[(SELECT 'login:' || l.Login_ID FROM tblLogin l
                               WHERE l.Diver_ID = p_diver),
                              fnClientAddressKey()]);
    IF wait > 0 THEN
        RAISE EXCEPTION 'Too many failed logins. Please wait % seconds before you try again.', wait
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN found;
END $$;

-- Raises unless the table name is one the registry may stamp for a diver; the profile and
-- the qualifications travel by revision instead.
CREATE FUNCTION fnCheckDiverTable(table_name text) RETURNS void
LANGUAGE plpgsql IMMUTABLE SET search_path = public, pg_temp AS $$
BEGIN
    IF table_name IS NULL OR table_name NOT IN ('tblLog') THEN
        RAISE EXCEPTION 'Table % has no change time of its own for a diver.', table_name
            USING ERRCODE = 'invalid_parameter_value';
    END IF;
END $$;
