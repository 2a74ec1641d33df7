-- The web site's sessions, logins and reviewers. Every web function runs as the owner
-- (SECURITY DEFINER) and is called by the web site's own login, thalassix_web; everything
-- about one diver is reached through a session token, never through a diver's ID.

-- Signed-in browsers: only a hash of each session token is kept.
CREATE TABLE tblWebSession (
    Session_Hash bytea PRIMARY KEY,
    Login_ID integer NOT NULL REFERENCES tblLogin (Login_ID) ON DELETE CASCADE,
    Session_CSRF text NOT NULL,
    Session_Expires timestamp NOT NULL,
    Session_Created timestamp NOT NULL DEFAULT localtimestamp
);
CREATE INDEX idxWebSession_Login ON tblWebSession (Login_ID);

-- Web logins that may accept or reject submitted regions and dive sites.
CREATE TABLE tblWebReviewer (
    Login_ID integer PRIMARY KEY REFERENCES tblLogin (Login_ID) ON DELETE CASCADE
);

-- How long a session lasts without a request.
CREATE FUNCTION fnWebSessionLifetime() RETURNS interval
LANGUAGE sql IMMUTABLE AS $$ SELECT interval '2 hours' $$;

-- The end of a session however busy it is: a day after its login.
CREATE FUNCTION fnWebSessionEnd(Session_Expires timestamp, Session_Created timestamp)
RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$ SELECT least(Session_Expires, Session_Created + interval '1 day') $$;

CREATE FUNCTION fnWebTokenHash(token text) RETURNS bytea
LANGUAGE sql IMMUTABLE SET search_path = public, pg_temp AS $$
    SELECT crypto.digest(token, 'sha256')
$$;

-- The login of a live session; raises when the session is unknown or has ended.
CREATE FUNCTION fnWebSessionLogin(session_token text) RETURNS integer
LANGUAGE plpgsql STABLE SET search_path = public, pg_temp AS $$
DECLARE
    found_login integer;
BEGIN
    IF session_token IS NOT NULL AND length(session_token) <= 100 THEN
        SELECT s.Login_ID INTO found_login FROM tblWebSession s
        WHERE s.Session_Hash = fnWebTokenHash(session_token)
          AND fnWebSessionEnd(s.Session_Expires, s.Session_Created) > localtimestamp;
    END IF;
    IF found_login IS NULL THEN
        RAISE EXCEPTION 'Your session has ended. Please log in again.'
            USING ERRCODE = 'invalid_authorization_specification';
    END IF;
    RETURN found_login;
END $$;

-- The diver of a live session.
CREATE FUNCTION fnWebSessionDiver(session_token text) RETURNS integer
LANGUAGE sql STABLE SET search_path = public, pg_temp AS $$
    SELECT l.Diver_ID FROM tblLogin l WHERE l.Login_ID = fnWebSessionLogin(session_token)
$$;

-- Raises unless the session belongs to a reviewer.
CREATE FUNCTION fnWebCheckReviewer(session_token text) RETURNS void
LANGUAGE plpgsql STABLE SET search_path = public, pg_temp AS $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM tblWebReviewer r
                   WHERE r.Login_ID = fnWebSessionLogin(session_token)) THEN
        RAISE EXCEPTION 'Only reviewers may review submitted places.'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
END $$;

-- Web site: checks a user name or e-mail address and password. Outcome 0 signs in (the
-- token is returned this once, only its hash is kept), 1 a wrong name or password, 2 too
-- many failures under the account or the address: try again after Wait_Seconds.
CREATE FUNCTION webLogin(Login_Name text, Login_Password text, Client_Address text,
                         OUT Outcome integer, OUT Wait_Seconds integer,
                         OUT Session_Token text, OUT Session_CSRF text)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp SET lock_timeout = '10s' AS $$
#variable_conflict use_variable
DECLARE
    found_login integer := fnLoginOfName(Login_Name, NULL);
    keys text[] := ARRAY[fnAccountKey(found_login, Login_Name), fnAddressKey(Client_Address)];
BEGIN
    SELECT c.o_outcome, c.o_wait INTO Outcome, Wait_Seconds
    FROM fnLoginCheck(keys, found_login, Login_Password) c;
    IF Outcome <> 0 THEN
        RETURN;
    END IF;
    DELETE FROM tblWebSession s WHERE s.Session_Expires <= localtimestamp;
    Session_Token := encode(crypto.gen_random_bytes(32), 'hex');
    Session_CSRF := encode(crypto.gen_random_bytes(24), 'hex');
    INSERT INTO tblWebSession (Session_Hash, Login_ID, Session_CSRF, Session_Expires)
    VALUES (fnWebTokenHash(Session_Token), found_login, Session_CSRF,
            localtimestamp + fnWebSessionLifetime());
    Outcome := 0;
END $$;

-- Web site: who a live session belongs to (no row once it has ended); each request keeps
-- the session alive, moving its end at most every five minutes, never past a day after login.
CREATE FUNCTION webSession(Session_Token text)
RETURNS TABLE (Login_ID integer, Diver_ID integer, Login_Username text, Diver_Name text,
               Session_CSRF text, Reviewer boolean)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
#variable_conflict use_variable
DECLARE
    hash bytea := fnWebTokenHash(Session_Token);
BEGIN
    IF Session_Token IS NULL OR length(Session_Token) > 100 THEN
        RETURN;
    END IF;
    UPDATE tblWebSession s
    SET Session_Expires = fnWebSessionEnd(localtimestamp + fnWebSessionLifetime(), s.Session_Created)
    WHERE s.Session_Hash = hash AND fnWebSessionEnd(s.Session_Expires, s.Session_Created) > localtimestamp
      AND s.Session_Expires < fnWebSessionEnd(localtimestamp + fnWebSessionLifetime(),
                                              s.Session_Created) - interval '5 minutes';
    RETURN QUERY
    SELECT l.Login_ID, l.Diver_ID, l.Login_Username::text,
           trim(coalesce(d.Diver_First_Name, '') || ' ' || coalesce(d.Diver_Last_Name, '')),
           s.Session_CSRF, EXISTS (SELECT 1 FROM tblWebReviewer r WHERE r.Login_ID = l.Login_ID)
    FROM tblWebSession s
    JOIN tblLogin l ON l.Login_ID = s.Login_ID
    JOIN tblDiver d ON d.Diver_ID = l.Diver_ID
    WHERE s.Session_Hash = hash AND fnWebSessionEnd(s.Session_Expires, s.Session_Created) > localtimestamp;
END $$;

-- Web site: ends a session.
CREATE FUNCTION webLogout(Session_Token text) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = public, pg_temp AS $$
    DELETE FROM tblWebSession s WHERE s.Session_Hash = fnWebTokenHash(Session_Token)
$$;

-- Web site: changes the password of the session's login, the old one checked as at the
-- login. Outcome 0 changed it, 1 the old one is wrong, 2 wait Wait_Seconds first. The
-- diver's other sessions end, and with Sign_Out_Installations the installations that
-- claimed their keys with a web password too.
CREATE FUNCTION webPassword_Change(Session_Token text, Old_Password text, New_Password text,
                                   Client_Address text, Sign_Out_Installations boolean,
                                   OUT Outcome integer, OUT Wait_Seconds integer)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp SET lock_timeout = '10s' AS $$
#variable_conflict use_variable
DECLARE
    found_login integer := fnWebSessionLogin(Session_Token);
    keys text[] := ARRAY[fnAccountKey(found_login, NULL), fnAddressKey(Client_Address)];
BEGIN
    IF New_Password IS NULL OR length(New_Password) < 8 OR length(New_Password) > 100 THEN
        RAISE EXCEPTION 'The new password must have 8 to 100 characters.'
            USING ERRCODE = 'invalid_parameter_value';
    END IF;
    SELECT c.o_outcome, c.o_wait INTO Outcome, Wait_Seconds
    FROM fnLoginCheck(keys, found_login, Old_Password) c;
    IF Outcome <> 0 THEN
        RETURN;
    END IF;
    UPDATE tblLogin l SET Login_Password = crypto.crypt(New_Password, crypto.gen_salt('bf', 8))
    WHERE l.Login_ID = found_login;
    DELETE FROM tblWebSession s
    WHERE s.Login_ID = found_login AND s.Session_Hash <> fnWebTokenHash(Session_Token);
    -- The creation that an installation could ask for again would give the old password.
    DELETE FROM tblDiverCreationToken t USING tblLogin l
    WHERE l.Login_ID = found_login AND t.Diver_ID = l.Diver_ID;
    IF Sign_Out_Installations THEN
        DELETE FROM tblSyncKey k USING tblLogin l
        WHERE l.Login_ID = found_login AND k.Diver_ID = l.Diver_ID AND k.SyncKey_By_Password;
    END IF;
    Outcome := 0;
END $$;

-- Web site: the profile of the session's diver.
CREATE FUNCTION webProfile(Session_Token text)
RETURNS TABLE (Login_Username text, Diver_First_Name text, Diver_Last_Name text,
               Diver_Email text, Country_Name text, Diver_DOB stamp, Diver_Sex text,
               Diver_Height integer, Diver_Body_Size text, Diver_Foot_Size integer,
               Diver_Dives integer)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
    SELECT l.Login_Username::text, d.Diver_First_Name::text, d.Diver_Last_Name::text,
           d.Diver_Email::text, c.Country_Name::text, d.Diver_DOB, d.Diver_Sex::text,
           d.Diver_Height, d.Diver_Body_Size::text, d.Diver_Foot_Size,
           (SELECT count(*)::integer FROM tblLog g
            WHERE g.Diver_ID = d.Diver_ID AND g.Log_Sync_Status <> 3)
    FROM tblDiver d
    JOIN tblLogin l ON l.Diver_ID = d.Diver_ID
    LEFT JOIN tblCountry c ON c.Country_ID = d.Country_ID
    WHERE d.Diver_ID = fnWebSessionDiver(Session_Token)
$$;

-- Web site: the qualifications of the session's diver.
CREATE FUNCTION webQualifications(Session_Token text)
RETURNS TABLE (Organisation_Name text, Qualification_Name text, Qualification_Number text,
               Certificate_Date stamp, Instructor_Name text, Centre_Name text)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
    SELECT o.Organisation_Name::text, q.Qualification_Name::text,
           dq.DiverQualification_Number::text, dq.DiverQualification_Certificate_Date,
           dq.DiverQualification_Instructor_Name::text, dq.DiverQualification_Centre_Name::text
    FROM tblDiverQualification dq
    JOIN tblQualification q ON q.Qualification_ID = dq.Qualification_ID
    LEFT JOIN tblOrganisation o ON o.Organisation_ID = q.Organisation_ID
    WHERE dq.Diver_ID = fnWebSessionDiver(Session_Token) AND NOT dq.DiverQualification_Deleted
    ORDER BY dq.DiverQualification_Certificate_Date NULLS LAST, q.Qualification_Order
$$;
