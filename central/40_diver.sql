-- The diver's identity, web login, welcome message and profile. Every proc function runs as
-- the owner (SECURITY DEFINER) and is called by the shared login; everything about one
-- diver needs the diver's ID and a sync key issued for that diver. Messages are made here
-- from the server's own templates, for the diver's own address; no login can queue one.

-- The creation that the installation's token made; no row for a token that made nothing.
CREATE FUNCTION fnCreationOfToken(token text) RETURNS SETOF tblDiverCreationToken
LANGUAGE sql STABLE SET search_path = public, pg_temp AS $$
    SELECT * FROM tblDiverCreationToken t WHERE t.Token_Hash = fnSyncKeyHash(token)
$$;

-- Shared login: the ID of the first diver with these country, names and e-mail; 0 for none.
-- A profile without names and address identifies nobody: every newcomer has one. 0 too when
-- Creation_Token made a diver: that one is the installation's own, which procDiver_Insert
-- gives again, whatever its profile says now.
CREATE FUNCTION procDiver_Find(Country_ID integer, Diver_First_Name text, Diver_Last_Name text,
                               Diver_Email text, Creation_Token text DEFAULT NULL)
RETURNS integer
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
#variable_conflict use_variable
BEGIN
    PERFORM fnCheckText(Diver_First_Name, 'Diver_First_Name', 50);
    PERFORM fnCheckText(Diver_Last_Name, 'Diver_Last_Name', 50);
    PERFORM fnCheckText(Diver_Email, 'Diver_Email', 100);
    PERFORM fnCheckText(Creation_Token, 'Creation_Token', 100);
    IF coalesce(Diver_First_Name, '') = '' AND coalesce(Diver_Last_Name, '') = ''
       AND coalesce(Diver_Email, '') = ''
       OR EXISTS (SELECT 1 FROM fnCreationOfToken(Creation_Token)) THEN
        RETURN 0;
    END IF;
    RETURN coalesce((SELECT min(d.Diver_ID) FROM tblDiver d
                     WHERE d.Country_ID = Country_ID AND d.Diver_First_Name = Diver_First_Name
                       AND d.Diver_Last_Name = Diver_Last_Name AND d.Diver_Email = Diver_Email), 0);
END $$;

-- Raises unless the profile values fit the columns.
CREATE FUNCTION fnCheckProfile(Country_ID integer, Diver_First_Name text, Diver_Last_Name text,
                               Diver_Sex text, Diver_Height integer, Diver_Body_Size text,
                               Diver_Foot_Size integer, Diver_Email text,
                               Diver_Special_Needs text, Diver_Units integer) RETURNS void
LANGUAGE plpgsql IMMUTABLE SET search_path = public, pg_temp AS $$
BEGIN
    PERFORM fnCheckRange(Country_ID, 'Country_ID', 0, 2147483647);
    PERFORM fnCheckText(Diver_First_Name, 'Diver_First_Name', 50);
    PERFORM fnCheckText(Diver_Last_Name, 'Diver_Last_Name', 50);
    PERFORM fnCheckText(Diver_Sex, 'Diver_Sex', 1);
    PERFORM fnCheckRange(Diver_Height, 'Diver_Height', 0, 300);
    PERFORM fnCheckText(Diver_Body_Size, 'Diver_Body_Size', 20);
    PERFORM fnCheckRange(Diver_Foot_Size, 'Diver_Foot_Size', 0, 100);
    PERFORM fnCheckText(Diver_Email, 'Diver_Email', 100);
    PERFORM fnCheckText(Diver_Special_Needs, 'Diver_Special_Needs', 10000);
    PERFORM fnCheckRange(Diver_Units, 'Diver_Units', 0, 255);
END $$;

-- How many divers one address may make in an hour.
CREATE FUNCTION fnDiverCreationLimit() RETURNS integer
LANGUAGE sql IMMUTABLE AS $$ SELECT 5 $$;

-- Counts a diver made by this connection's address; raises when the address has made as
-- many as an hour allows. An IPv6 address counts by its /64 network, which one subscriber
-- holds whole; a connection without an address (a local socket) counts as 0.0.0.0.
CREATE FUNCTION fnCountDiverCreation() RETURNS void
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    client inet := coalesce(inet_client_addr(), inet '0.0.0.0');
BEGIN
    IF family(client) = 6 THEN
        client := network(set_masklen(client, 64));
    END IF;
    -- Calls from one address take turns, so that simultaneous ones cannot pass together.
    PERFORM pg_advisory_xact_lock(hashtext('tblDiverCreation ' || host(client)));
    DELETE FROM tblDiverCreation c WHERE c.Creation_Time <= localtimestamp - interval '1 hour';
    IF (SELECT count(*) FROM tblDiverCreation c WHERE c.Creation_Address = client)
       >= fnDiverCreationLimit() THEN
        RAISE EXCEPTION 'The internet logbook registers at most % new divers an hour from one '
                        'address. Please synchronise again in an hour.', fnDiverCreationLimit()
            USING ERRCODE = 'program_limit_exceeded';
    END IF;
    INSERT INTO tblDiverCreation (Creation_Address) VALUES (client);
END $$;

-- Raises unless the creation token is long enough to be nobody else's.
CREATE FUNCTION fnCheckCreationToken(token text) RETURNS void
LANGUAGE plpgsql IMMUTABLE SET search_path = public, pg_temp AS $$
BEGIN
    PERFORM fnCheckText(token, 'Creation_Token', 100);
    IF coalesce(length(token), 0) < 32 THEN
        RAISE EXCEPTION 'A new diver needs a creation token of at least 32 characters.'
            USING ERRCODE = 'invalid_parameter_value';
    END IF;
END $$;

-- Holds the diver's row until the transaction ends, so that the writes of one diver take
-- turns, and returns the next revision: for one diver, revision order is commit order.
CREATE FUNCTION fnNextDiverRevision(p_diver integer) RETURNS bigint
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
BEGIN
    PERFORM 1 FROM tblDiver d WHERE d.Diver_ID = p_diver FOR UPDATE;
    RETURN nextval('seqDiverRevision');
END $$;

-- Writes a diver's profile at Revision, its values checked already (fnCheckProfile).
CREATE FUNCTION fnStoreProfile(Diver_ID integer, Revision bigint, Country_ID integer,
                               Diver_First_Name text, Diver_Last_Name text, Diver_DOB stamp,
                               Diver_Sex text, Diver_Height integer, Diver_Body_Size text,
                               Diver_Foot_Size integer, Diver_Email text, Diver_Special_Needs text,
                               Diver_First_Dive_Number integer, Diver_Previous_BT integer,
                               Diver_Units integer, Change_DateTime stamp) RETURNS void
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
#variable_conflict use_variable
BEGIN
    UPDATE tblDiver d
    SET Country_ID = Country_ID, Diver_First_Name = Diver_First_Name,
        Diver_Last_Name = Diver_Last_Name, Diver_DOB = Diver_DOB, Diver_Sex = Diver_Sex,
        Diver_Height = Diver_Height, Diver_Body_Size = Diver_Body_Size,
        Diver_Foot_Size = Diver_Foot_Size, Diver_Email = Diver_Email,
        Diver_Special_Needs = Diver_Special_Needs,
        Diver_First_Dive_Number = Diver_First_Dive_Number,
        Diver_Previous_BT = Diver_Previous_BT, Diver_Units = Diver_Units,
        Change_DateTime = Change_DateTime, Diver_Revision = Revision
    WHERE d.Diver_ID = Diver_ID;
END $$;

-- Shared login: creates a diver for the installation whose Creation_Token is given; returns
-- the new Diver_ID and the installation's sync key. The profile was edited at Change_DateTime
-- (UTC) and takes a new revision. The same token again makes nothing and gives the same diver
-- and key, with the profile given now: an installation that a cut kept from the answer
-- finishes its creation so. Each address may create only a few divers an hour.
CREATE FUNCTION procDiver_Insert(Country_ID integer, Diver_First_Name text, Diver_Last_Name text,
                                 Diver_DOB stamp, Diver_Sex text, Diver_Height integer,
                                 Diver_Body_Size text, Diver_Foot_Size integer, Diver_Email text,
                                 Diver_Special_Needs text, Diver_First_Dive_Number integer,
                                 Diver_Previous_BT integer, Diver_Units integer,
                                 Creation_Token text, Change_DateTime stamp,
                                 OUT Return_Value integer, OUT Sync_Key text)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
#variable_conflict use_variable
DECLARE
    made tblDiverCreationToken;
BEGIN
    PERFORM fnCheckProfile(Country_ID, Diver_First_Name, Diver_Last_Name, Diver_Sex, Diver_Height,
                           Diver_Body_Size, Diver_Foot_Size, Diver_Email, Diver_Special_Needs,
                           Diver_Units);
    PERFORM fnCheckCreationToken(Creation_Token);
    SELECT * INTO made FROM fnCreationOfToken(Creation_Token);
    IF FOUND THEN
        Return_Value := made.Diver_ID;
        Sync_Key := fnUnsealWithToken(made.Token_Sync_Key, Creation_Token);
    ELSE
        PERFORM fnCountDiverCreation();
        INSERT INTO tblDiver DEFAULT VALUES RETURNING tblDiver.Diver_ID INTO Return_Value;
        Sync_Key := fnIssueSyncKey(Return_Value);
        INSERT INTO tblDiverCreationToken (Diver_ID, Token_Hash, Token_Sync_Key)
        VALUES (Return_Value, fnSyncKeyHash(Creation_Token),
                fnSealWithToken(Sync_Key, Creation_Token));
    END IF;
    PERFORM fnStoreProfile(Return_Value, fnNextDiverRevision(Return_Value), Country_ID,
                          Diver_First_Name, Diver_Last_Name, Diver_DOB, Diver_Sex, Diver_Height,
                          Diver_Body_Size, Diver_Foot_Size, Diver_Email, Diver_Special_Needs,
                          Diver_First_Dive_Number, Diver_Previous_BT, Diver_Units,
                          Change_DateTime);
END $$;

-- Whether an upload replaces the central version: it does when it was based on that
-- version's revision, or else when it was edited later (an edit time in UTC; none counts
-- as the earliest). Clocks only decide between two changes made from the same revision.
CREATE FUNCTION fnUploadStands(p_same_base boolean, p_uploaded stamp, p_central stamp)
RETURNS boolean
LANGUAGE sql IMMUTABLE SET search_path = public, pg_temp AS $$
    SELECT coalesce(p_same_base, false)
           OR (p_uploaded IS NOT NULL AND (p_central IS NULL OR p_uploaded > p_central))
$$;

-- Shared login with the diver's key: the central profile when its revision lies above
-- Above_Revision, else nothing.
CREATE FUNCTION procDiver_Profile(Diver_ID integer, Sync_Key text, Above_Revision bigint)
RETURNS SETOF tblDiver
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
#variable_conflict use_variable
BEGIN
    PERFORM fnCheckSyncKey(Diver_ID, Sync_Key);
    RETURN QUERY SELECT d.* FROM tblDiver d
                 WHERE d.Diver_ID = Diver_ID AND d.Diver_Revision > Above_Revision;
END $$;

-- Shared login with the diver's key: the profile an installation changed since it took in
-- Base_Revision, edited at Change_DateTime (UTC). It replaces the central profile unless
-- that moved since and was edited later (fnUploadStands); either way the profile takes a new
-- revision, so that the installation takes in what stands. Return_Value 1 when the upload
-- stands, 0 when the central profile does; Revision is the profile's new revision.
CREATE FUNCTION procDiver_Update(Diver_ID integer, Sync_Key text, Base_Revision bigint,
                                 Country_ID integer, Diver_First_Name text, Diver_Last_Name text,
                                 Diver_DOB stamp, Diver_Sex text, Diver_Height integer,
                                 Diver_Body_Size text, Diver_Foot_Size integer, Diver_Email text,
                                 Diver_Special_Needs text, Diver_First_Dive_Number integer,
                                 Diver_Previous_BT integer, Diver_Units integer,
                                 Change_DateTime stamp,
                                 OUT Return_Value integer, OUT Revision bigint)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
#variable_conflict use_variable
DECLARE
    central tblDiver;
BEGIN
    PERFORM fnCheckSyncKey(Diver_ID, Sync_Key);
    PERFORM fnCheckProfile(Country_ID, Diver_First_Name, Diver_Last_Name, Diver_Sex, Diver_Height,
                           Diver_Body_Size, Diver_Foot_Size, Diver_Email, Diver_Special_Needs,
                           Diver_Units);
    Revision := fnNextDiverRevision(Diver_ID);
    SELECT * INTO central FROM tblDiver d WHERE d.Diver_ID = Diver_ID;
    IF NOT fnUploadStands(central.Diver_Revision = Base_Revision, Change_DateTime,
                          central.Change_DateTime) THEN
        UPDATE tblDiver d SET Diver_Revision = Revision WHERE d.Diver_ID = Diver_ID;
        Return_Value := 0;
        RETURN;
    END IF;
    PERFORM fnStoreProfile(Diver_ID, Revision, Country_ID, Diver_First_Name, Diver_Last_Name,
                          Diver_DOB, Diver_Sex, Diver_Height, Diver_Body_Size, Diver_Foot_Size,
                          Diver_Email, Diver_Special_Needs, Diver_First_Dive_Number,
                          Diver_Previous_BT, Diver_Units, Change_DateTime);
    Return_Value := 1;
END $$;

-- How many messages one diver may be sent in a day; past that nothing is queued.
CREATE FUNCTION fnEmailDailyLimit() RETURNS integer
LANGUAGE sql IMMUTABLE AS $$ SELECT 3 $$;

-- Queues the message of a template to the diver's own address, its placeholders
-- "<Diver_Email>", "<Recipient_Name>" and "<Login_Username>" filled in that order (what a
-- pass puts in is not searched again by that pass). A diver without an address, or with
-- the day's messages sent, gets nothing.
CREATE FUNCTION fnEmail_Queue(diver integer, template integer, user_name text) RETURNS void
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    subject text;
    body text;
    address text;
    first_name text;
BEGIN
    SELECT m.MailMessage_Subject, m.MailMessage_Body INTO subject, body
    FROM tblMailMessage m WHERE m.MailMessage_ID = template;
    IF subject IS NULL THEN
        RAISE EXCEPTION 'There is no message template %.', template
            USING ERRCODE = 'no_data_found';
    END IF;
    -- The diver's row is locked, so that simultaneous messages to one diver take turns.
    SELECT d.Diver_Email, d.Diver_First_Name INTO address, first_name
    FROM tblDiver d WHERE d.Diver_ID = diver FOR UPDATE;
    IF coalesce(address, '') = ''
       OR (SELECT count(*) FROM tblEmail e
           WHERE e.Diver_ID = diver AND e.Email_Queued > localtimestamp - interval '1 day')
          >= fnEmailDailyLimit() THEN
        RETURN;
    END IF;
    body := replace(replace(replace(body, '<Diver_Email>', address),
                            '<Recipient_Name>', coalesce(first_name, '')),
                    '<Login_Username>', coalesce(user_name, ''));
    INSERT INTO tblEmail (Diver_ID, Email_To, Email_Subject, Email_Body)
    VALUES (diver, address, subject, body);
END $$;

-- Shared login with the diver's key and the Creation_Token that made the diver: makes the
-- web login and queues the welcome message (template 1), which names the user name and
-- where the program shows the password. Returns the login's ID, the user name, the
-- password in clear and whether a welcome message waits for or went to the diver; the
-- password is kept as a hash, and sealed with the token, so that the same call again gives
-- the same login and queues nothing.
CREATE FUNCTION procDiver_Make_Login(Diver_ID integer, Sync_Key text, Creation_Token text,
                                     OUT Return_Value integer, OUT Login_Username text,
                                     OUT Login_Password text, OUT Welcome_Queued boolean)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
#variable_conflict use_variable
DECLARE
    made tblDiverCreationToken;
    base text;
    candidate text;
    n integer := 1;
BEGIN
    PERFORM fnCheckSyncKey(Diver_ID, Sync_Key);
    SELECT * INTO made FROM fnCreationOfToken(Creation_Token) t WHERE t.Diver_ID = Diver_ID;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Diver % was not made with this creation token.', Diver_ID
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF made.Token_Login_Password IS NOT NULL THEN
        SELECT l.Login_ID, l.Login_Username INTO Return_Value, Login_Username
        FROM tblLogin l WHERE l.Diver_ID = Diver_ID;
        Login_Password := fnUnsealWithToken(made.Token_Login_Password, Creation_Token);
        Welcome_Queued := EXISTS (SELECT 1 FROM tblEmail e WHERE e.Diver_ID = Diver_ID);
        RETURN;
    END IF;
    SELECT left(regexp_replace(lower(left(d.Diver_First_Name, 1) || d.Diver_Last_Name),
                               '[^a-z0-9]', '', 'g'), 40)
    INTO base FROM tblDiver d WHERE d.Diver_ID = Diver_ID;
    IF coalesce(base, '') = '' THEN
        base := 'diver';
    END IF;
    candidate := base;
    WHILE EXISTS (SELECT 1 FROM tblLogin l WHERE l.Login_Username = candidate) LOOP
        n := n + 1;
        candidate := base || n;
    END LOOP;
    Login_Username := candidate;
    Login_Password := translate(encode(crypto.gen_random_bytes(9), 'base64'), '+/0OIl', 'xyz7k3');
    INSERT INTO tblLogin (Diver_ID, Login_Username, Login_Password)
    VALUES (Diver_ID, Login_Username, crypto.crypt(Login_Password, crypto.gen_salt('bf', 8)))
    RETURNING tblLogin.Login_ID INTO Return_Value;
    UPDATE tblDiverCreationToken t SET Token_Login_Password = fnSealWithToken(Login_Password,
                                                                              Creation_Token)
    WHERE t.Diver_ID = Diver_ID;
    PERFORM fnEmail_Queue(Diver_ID, 1, Login_Username);
    -- A new diver's only message is the welcome.
    Welcome_Queued := EXISTS (SELECT 1 FROM tblEmail e WHERE e.Diver_ID = Diver_ID);
END $$;

-- Shared login with the diver's key: the ID and user name of the diver's web login, for an
-- installation that claimed its key with the web password (procSyncKey_Insert).
CREATE FUNCTION procDiver_Login(Diver_ID integer, Sync_Key text, OUT Return_Value integer,
                                OUT Login_Username text)
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
#variable_conflict use_variable
BEGIN
    PERFORM fnCheckSyncKey(Diver_ID, Sync_Key);
    SELECT l.Login_ID, l.Login_Username INTO Return_Value, Login_Username
    FROM tblLogin l WHERE l.Diver_ID = Diver_ID;
END $$;

-- Shared login: a second installation of a known diver claims a sync key of its own with
-- the diver's web login (user name or e-mail address, and password). The caller holds its
-- transaction and could roll a refusal back together with the failure it counts, so the
-- answer tells nothing before the claim is committed: a checked claim always returns a
-- key, kept only when the login was right, and valid from the next transaction on
-- (procSyncKey_Check tells). Return_Value is the diver's ID, or 0 while the account or the
-- address waits Wait_Seconds, and then the claim counts nothing.
CREATE FUNCTION procSyncKey_Insert(Diver_ID integer, Login_Name text, Login_Password text,
                                   OUT Return_Value integer, OUT Sync_Key text,
                                   OUT Wait_Seconds integer)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp SET lock_timeout = '10s' AS $$
#variable_conflict use_variable
DECLARE
    login integer;
    keys text[];
BEGIN
    PERFORM fnCheckText(Login_Name, 'Login_Name', 100);
    PERFORM fnCheckText(Login_Password, 'Login_Password', 100);
    -- One checked claim per transaction: a second one would see the first one's count.
    IF pg_current_xact_id_if_assigned() IS NOT NULL THEN
        RAISE EXCEPTION 'A sync key is claimed in a transaction of its own.'
            USING ERRCODE = 'invalid_transaction_state';
    END IF;
    login := fnLoginOfName(Login_Name, Diver_ID);
    keys := ARRAY[fnAccountKey(login, Login_Name), fnClientAddressKey()];
    Return_Value := 0;
    Wait_Seconds := fnLoginBegin(keys);
    IF Wait_Seconds > 0 THEN
        RETURN;
    END IF;
    Return_Value := Diver_ID;
    -- Right or wrong, the claim counts for its address, whose wait the caller can see
    -- through its own installation's key.
    PERFORM fnLoginFailed(keys[2]);
    IF fnLoginPasswordIsRight(login, Login_Password)
       AND EXISTS (SELECT 1 FROM tblLogin l WHERE l.Login_ID = login AND l.Diver_ID = Diver_ID) THEN
        DELETE FROM tblWebLoginFailure f WHERE f.Failure_Key = keys[1];
        Sync_Key := fnIssueSyncKey(Diver_ID, true);
    ELSE
        PERFORM fnLoginFailed(keys[1]);
        Sync_Key := fnNewSyncKey();
    END IF;
END $$;

-- Shared login: 1 when the sync key was issued for the diver, else 0.
CREATE FUNCTION procSyncKey_Check(Diver_ID integer, Sync_Key text) RETURNS integer
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
    SELECT CASE WHEN fnSyncKeyID($1, $2) IS NULL THEN 0 ELSE 1 END
$$;
