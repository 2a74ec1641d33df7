-- What the web site's pages read and write: the diver's logbook, the public catalogue and
-- the review of submitted places. Called by the web site's login, thalassix_web, only.

-- Raises unless the values of a log typed on the web fit: a date, sane figures, texts
-- within their columns.
CREATE FUNCTION fnWebCheckLog(Log_Dive_Number integer, Log_Date stamp, Log_Bottom_Time integer,
                              Log_Depth numeric, Log_Pressure_Start integer,
                              Log_Pressure_End integer, Log_Country text, Log_Region text,
                              Log_Location text, Log_Buddy text, Log_Leader text,
                              Log_Dive_Centre text, Log_Observations text) RETURNS void
LANGUAGE plpgsql IMMUTABLE SET search_path = public, pg_temp AS $$
BEGIN
    IF Log_Date IS NULL THEN
        RAISE EXCEPTION 'Please enter dive date.' USING ERRCODE = 'not_null_violation';
    END IF;
    PERFORM fnCheckRange(Log_Dive_Number, 'Log_Dive_Number', 0, 999999);
    PERFORM fnCheckRange(Log_Bottom_Time, 'Log_Bottom_Time', 0, 999);
    IF Log_Depth IS NOT NULL AND (Log_Depth < 0 OR Log_Depth > 999.99) THEN
        RAISE EXCEPTION 'Log_Depth must lie between 0 and 999.99.'
            USING ERRCODE = 'numeric_value_out_of_range';
    END IF;
    PERFORM fnCheckRange(Log_Pressure_Start, 'Log_Pressure_Start', 0, 999);
    PERFORM fnCheckRange(Log_Pressure_End, 'Log_Pressure_End', 0, 999);
    PERFORM fnCheckText(Log_Country, 'Log_Country', 50);
    PERFORM fnCheckText(Log_Region, 'Log_Region', 50);
    PERFORM fnCheckText(Log_Location, 'Log_Location', 50);
    PERFORM fnCheckText(Log_Buddy, 'Log_Buddy', 50);
    PERFORM fnCheckText(Log_Leader, 'Log_Leader', 50);
    PERFORM fnCheckText(Log_Dive_Centre, 'Log_Dive_Centre', 200);
    PERFORM fnCheckText(Log_Observations, 'Log_Observations', 10000);
END $$;

-- Moves the diver's dive-log stamp, so the next desktop synchronisation runs the dive-log
-- step; like procChange_Update, a diver whose desktop never stamped it gets no row.
CREATE FUNCTION fnWebStampLogs(diver integer) RETURNS void
LANGUAGE sql SET search_path = public, pg_temp AS $$
    UPDATE tblChange c SET Change_DateTime = localtimestamp(3)
    WHERE c.Change_Table_Name = 'tblLog' AND c.Diver_ID = diver
$$;

-- A diver's logbook in each order the web list offers, read a page at a time without
-- sorting the whole logbook.
CREATE INDEX idxLog_Web_Date ON tblLog (Diver_ID, Log_Date, Log_Dive_Time_In, Log_ID);
CREATE INDEX idxLog_Web_Number ON tblLog (Diver_ID, Log_Dive_Number, Log_Date, Log_Dive_Time_In, Log_ID);
CREATE INDEX idxLog_Web_Location ON tblLog (Diver_ID, Log_Location, Log_Date, Log_Dive_Time_In, Log_ID);
CREATE INDEX idxLog_Web_Depth ON tblLog (Diver_ID, Log_Depth, Log_Date, Log_Dive_Time_In, Log_ID);
CREATE INDEX idxLog_Web_Bottom_Time ON tblLog (Diver_ID, Log_Bottom_Time, Log_Date, Log_Dive_Time_In, Log_ID);
CREATE INDEX idxLog_Web_Buddy ON tblLog (Diver_ID, Log_Buddy, Log_Date, Log_Dive_Time_In, Log_ID);

-- Web site: one page of the session's diver's dives, sorted by one of the list's columns,
-- with the number of dives and of the page shown: a page past the end shows the last one.
-- One call per list, so that a busy site waits on the database once per page.
CREATE FUNCTION webLog_Page(Session_Token text, Sort_Column text, Descending boolean,
                            Page_Number integer, Page_Size integer)
RETURNS TABLE (Dives integer, Shown_Page integer, Log_ID integer, Log_Dive_Number integer,
               Log_Date stamp, Log_Dive_Time_In stamp, Log_Country text, Log_Region text,
               Log_Location text, Log_Depth numeric, Log_Bottom_Time integer, Log_Buddy text)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
#variable_conflict use_variable
DECLARE
    diver integer := fnWebSessionDiver(Session_Token);
    size integer := least(greatest(coalesce(Page_Size, 1), 1), 500);
    total integer;
    page integer;
    skip integer;
    dive_order text := Sort_Column || CASE WHEN Descending THEN ' desc' ELSE '' END;
    shown integer[];
BEGIN
    SELECT count(*) INTO total FROM tblLog l WHERE l.Diver_ID = diver AND l.Log_Sync_Status <> 3;
    page := least(greatest(coalesce(Page_Number, 1), 1), greatest((total + size - 1) / size, 1));
    skip := (page - 1) * size;
    -- The page's dives in each order by a statement of its own, whose plan the connection
    -- keeps and which reads its order's index; any other column comes before dive order.
    CASE dive_order
    WHEN 'Log_Date' THEN
        shown := ARRAY(SELECT l.Log_ID FROM tblLog l WHERE l.Diver_ID = diver AND l.Log_Sync_Status <> 3
                       ORDER BY l.Log_Date, l.Log_Dive_Time_In, l.Log_ID OFFSET skip LIMIT size);
    WHEN 'Log_Date desc' THEN
        shown := ARRAY(SELECT l.Log_ID FROM tblLog l WHERE l.Diver_ID = diver AND l.Log_Sync_Status <> 3
                       ORDER BY l.Log_Date DESC, l.Log_Dive_Time_In DESC, l.Log_ID DESC
                       OFFSET skip LIMIT size);
    WHEN 'Log_Dive_Number' THEN
        shown := ARRAY(SELECT l.Log_ID FROM tblLog l WHERE l.Diver_ID = diver AND l.Log_Sync_Status <> 3
                       ORDER BY l.Log_Dive_Number, l.Log_Date, l.Log_Dive_Time_In, l.Log_ID
                       OFFSET skip LIMIT size);
    WHEN 'Log_Dive_Number desc' THEN
        shown := ARRAY(SELECT l.Log_ID FROM tblLog l WHERE l.Diver_ID = diver AND l.Log_Sync_Status <> 3
                       ORDER BY l.Log_Dive_Number DESC, l.Log_Date DESC, l.Log_Dive_Time_In DESC,
                                l.Log_ID DESC OFFSET skip LIMIT size);
    WHEN 'Log_Location' THEN
        shown := ARRAY(SELECT l.Log_ID FROM tblLog l WHERE l.Diver_ID = diver AND l.Log_Sync_Status <> 3
                       ORDER BY l.Log_Location, l.Log_Date, l.Log_Dive_Time_In, l.Log_ID
                       OFFSET skip LIMIT size);
    WHEN 'Log_Location desc' THEN
        shown := ARRAY(SELECT l.Log_ID FROM tblLog l WHERE l.Diver_ID = diver AND l.Log_Sync_Status <> 3
                       ORDER BY l.Log_Location DESC, l.Log_Date DESC, l.Log_Dive_Time_In DESC,
                                l.Log_ID DESC OFFSET skip LIMIT size);
    WHEN 'Log_Depth' THEN
        shown := ARRAY(SELECT l.Log_ID FROM tblLog l WHERE l.Diver_ID = diver AND l.Log_Sync_Status <> 3
                       ORDER BY l.Log_Depth, l.Log_Date, l.Log_Dive_Time_In, l.Log_ID
                       OFFSET skip LIMIT size);
    WHEN 'Log_Depth desc' THEN
        shown := ARRAY(SELECT l.Log_ID FROM tblLog l WHERE l.Diver_ID = diver AND l.Log_Sync_Status <> 3
                       ORDER BY l.Log_Depth DESC, l.Log_Date DESC, l.Log_Dive_Time_In DESC,
                                l.Log_ID DESC OFFSET skip LIMIT size);
    WHEN 'Log_Bottom_Time' THEN
        shown := ARRAY(SELECT l.Log_ID FROM tblLog l WHERE l.Diver_ID = diver AND l.Log_Sync_Status <> 3
                       ORDER BY l.Log_Bottom_Time, l.Log_Date, l.Log_Dive_Time_In, l.Log_ID
                       OFFSET skip LIMIT size);
    WHEN 'Log_Bottom_Time desc' THEN
        shown := ARRAY(SELECT l.Log_ID FROM tblLog l WHERE l.Diver_ID = diver AND l.Log_Sync_Status <> 3
                       ORDER BY l.Log_Bottom_Time DESC, l.Log_Date DESC, l.Log_Dive_Time_In DESC,
                                l.Log_ID DESC OFFSET skip LIMIT size);
    WHEN 'Log_Buddy' THEN
        shown := ARRAY(SELECT l.Log_ID FROM tblLog l WHERE l.Diver_ID = diver AND l.Log_Sync_Status <> 3
                       ORDER BY l.Log_Buddy, l.Log_Date, l.Log_Dive_Time_In, l.Log_ID
                       OFFSET skip LIMIT size);
    WHEN 'Log_Buddy desc' THEN
        shown := ARRAY(SELECT l.Log_ID FROM tblLog l WHERE l.Diver_ID = diver AND l.Log_Sync_Status <> 3
                       ORDER BY l.Log_Buddy DESC, l.Log_Date DESC, l.Log_Dive_Time_In DESC,
                                l.Log_ID DESC OFFSET skip LIMIT size);
    ELSE
        RAISE EXCEPTION 'The logbook cannot be sorted by %.', Sort_Column
            USING ERRCODE = 'invalid_parameter_value';
    END CASE;
    RETURN QUERY
    SELECT total, page, l.Log_ID, l.Log_Dive_Number, l.Log_Date, l.Log_Dive_Time_In,
           l.Log_Country::text, l.Log_Region::text, l.Log_Location::text, l.Log_Depth,
           l.Log_Bottom_Time, l.Log_Buddy::text
    FROM unnest(shown) WITH ORDINALITY s (id, n) JOIN tblLog l ON l.Log_ID = s.id
    ORDER BY s.n;
    IF total = 0 THEN
        RETURN QUERY SELECT 0, 1, NULL::integer, NULL::integer, NULL::stamp, NULL::stamp,
                            NULL::text, NULL::text, NULL::text, NULL::numeric, NULL::integer,
                            NULL::text;
    END IF;
END $$;

-- Web site: one of the session's diver's dives; no row for another diver's.
CREATE FUNCTION webLog_Get(Session_Token text, Log_ID integer) RETURNS SETOF tblLog
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
    SELECT l.* FROM tblLog l
    WHERE l.Log_ID = $2 AND l.Diver_ID = fnWebSessionDiver($1) AND l.Log_Sync_Status <> 3
$$;

-- Web site: adds a dive for the session's diver, with a new global identity and revision;
-- returns its Log_ID. An empty dive number takes the next one.
CREATE FUNCTION webLog_Insert(Session_Token text, Log_Dive_Number integer, Log_Date stamp,
                              Log_Dive_Time_In stamp, Log_Bottom_Time integer, Log_Depth numeric,
                              Log_Pressure_Start integer, Log_Pressure_End integer,
                              Log_Country text, Log_Region text, Log_Location text,
                              Log_Buddy text, Log_Leader text, Log_Dive_Centre text,
                              Log_Observations text) RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
#variable_conflict use_variable
DECLARE
    diver integer := fnWebSessionDiver(Session_Token);
    added integer;
BEGIN
    PERFORM fnWebCheckLog(Log_Dive_Number, Log_Date, Log_Bottom_Time, Log_Depth,
                          Log_Pressure_Start, Log_Pressure_End, Log_Country, Log_Region,
                          Log_Location, Log_Buddy, Log_Leader, Log_Dive_Centre, Log_Observations);
    PERFORM fnLogLock(diver);
    IF Log_Dive_Number IS NULL THEN
        SELECT coalesce(max(l.Log_Dive_Number), 0) + 1 INTO Log_Dive_Number
        FROM tblLog l WHERE l.Diver_ID = diver AND l.Log_Sync_Status <> 3;
    END IF;
    INSERT INTO tblLog (Diver_ID, Log_Dive_Number, Log_Date, Log_Dive_Time_In, Log_Bottom_Time,
                        Log_Depth, Log_Units, Log_Pressure_Start, Log_Pressure_End, Mix_ID,
                        Log_Weights_Units, Log_Country, Log_Region, Log_Location, Log_Buddy,
                        Log_Leader, Log_Dive_Centre, Log_Observations, Log_Sync_Status,
                        Change_DateTime, Log_Revision, Log_Edited_UTC)
    VALUES (diver, Log_Dive_Number, Log_Date, Log_Dive_Time_In, Log_Bottom_Time, Log_Depth, 1,
            Log_Pressure_Start, Log_Pressure_End, 1, 'Kg', Log_Country, Log_Region,
            Log_Location, Log_Buddy, Log_Leader, Log_Dive_Centre, Log_Observations, 0,
            localtimestamp(3), nextval('seqLogRevision'), now())
    RETURNING tblLog.Log_ID INTO added;
    PERFORM fnWebStampLogs(diver);
    RETURN added;
END $$;

-- Raises for a web form saved over a dive that has changed since the page showed it
-- (Shown_Revision), or that is gone.
CREATE FUNCTION fnWebCheckShown(diver integer, p_log integer, shown_revision bigint) RETURNS void
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    current bigint;
BEGIN
    SELECT l.Log_Revision INTO current FROM tblLog l
    WHERE l.Log_ID = p_log AND l.Diver_ID = diver AND l.Log_Sync_Status <> 3;
    IF current IS NULL THEN
        RAISE EXCEPTION 'There is no such dive in your logbook.' USING ERRCODE = 'no_data_found';
    END IF;
    IF shown_revision IS DISTINCT FROM current THEN
        RAISE EXCEPTION 'This dive has been changed elsewhere since this page showed it. '
                        'Its current version is shown: make your change again.'
            USING ERRCODE = 'T0409';
    END IF;
END $$;

-- Web site: changes one of the session's diver's dives, as the page showed it at revision
-- Log_Revision; a dive that has moved since is refused, never overwritten.
CREATE FUNCTION webLog_Update(Session_Token text, Log_ID integer, Log_Revision bigint,
                              Log_Dive_Number integer,
                              Log_Date stamp, Log_Dive_Time_In stamp, Log_Bottom_Time integer,
                              Log_Depth numeric, Log_Pressure_Start integer,
                              Log_Pressure_End integer, Log_Country text, Log_Region text,
                              Log_Location text, Log_Buddy text, Log_Leader text,
                              Log_Dive_Centre text, Log_Observations text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
#variable_conflict use_variable
DECLARE
    diver integer := fnWebSessionDiver(Session_Token);
BEGIN
    PERFORM fnWebCheckLog(Log_Dive_Number, Log_Date, Log_Bottom_Time, Log_Depth,
                          Log_Pressure_Start, Log_Pressure_End, Log_Country, Log_Region,
                          Log_Location, Log_Buddy, Log_Leader, Log_Dive_Centre, Log_Observations);
    PERFORM fnLogLock(diver);
    PERFORM fnWebCheckShown(diver, Log_ID, Log_Revision);
    UPDATE tblLog l
    SET Log_Dive_Number = coalesce(Log_Dive_Number, l.Log_Dive_Number), Log_Date = Log_Date,
        Log_Dive_Time_In = Log_Dive_Time_In, Log_Bottom_Time = Log_Bottom_Time,
        Log_Depth = Log_Depth, Log_Pressure_Start = Log_Pressure_Start,
        Log_Pressure_End = Log_Pressure_End, Log_Country = Log_Country, Log_Region = Log_Region,
        Log_Location = Log_Location, Log_Buddy = Log_Buddy, Log_Leader = Log_Leader,
        Log_Dive_Centre = Log_Dive_Centre, Log_Observations = Log_Observations,
        Log_Sync_Status = 0, Change_DateTime = localtimestamp(3), Log_Revision = nextval('seqLogRevision'),
        Log_Edited_UTC = now(), Log_Written_By = NULL
    WHERE l.Log_ID = Log_ID AND l.Diver_ID = diver;
    PERFORM fnWebStampLogs(diver);
END $$;

-- Web site: deletes one of the session's diver's dives, as the page showed it at revision
-- Log_Revision; the row stays as a deletion (3) for every installation to take in.
CREATE FUNCTION webLog_Delete(Session_Token text, Log_ID integer, Log_Revision bigint)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
#variable_conflict use_variable
DECLARE
    diver integer := fnWebSessionDiver(Session_Token);
BEGIN
    PERFORM fnLogLock(diver);
    PERFORM fnWebCheckShown(diver, Log_ID, Log_Revision);
    UPDATE tblLog l SET Log_Sync_Status = 3, Change_DateTime = localtimestamp(3),
                        Log_Revision = nextval('seqLogRevision'), Log_Edited_UTC = now(),
                        Log_Written_By = NULL
    WHERE l.Log_ID = Log_ID AND l.Diver_ID = diver;
    PERFORM fnWebStampLogs(diver);
END $$;

-- Whether a catalogue text contains the searched text (an empty search finds all).
CREATE FUNCTION fnWebMatches(value text, search text) RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$
    SELECT coalesce(search, '') = '' OR strpos(lower(coalesce(value, '')), lower(search)) > 0
$$;

-- Web site, public: the diving countries, with the number of their regions and dive sites.
CREATE FUNCTION webCatalogue_Countries(Search text)
RETURNS TABLE (Country_Name text, Continent_Name text, Regions integer, Sites integer)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
    SELECT fnCheckText($1, 'Search', 100);
    SELECT c.Country_Name::text, k.Continent_Name::text,
           (SELECT count(*)::integer FROM tblRegion r
            WHERE r.Country_ID = c.Country_ID AND NOT r.Delete_Record
              AND NOT EXISTS (SELECT 1 FROM tblRegion_NEW n WHERE n.Region_ID = r.Region_ID)),
           (SELECT count(DISTINCT lr.Location_ID)::integer FROM tblLocationRegion lr
            JOIN tblRegion r ON r.Region_ID = lr.Region_ID
            WHERE r.Country_ID = c.Country_ID
              AND NOT EXISTS (SELECT 1 FROM tblLocation_NEW n WHERE n.Location_ID = lr.Location_ID))
    FROM tblCountry c LEFT JOIN tblContinent k ON k.Continent_ID = c.Continent_ID
    WHERE c.Country_Diving AND fnWebMatches(c.Country_Name, $1)
    ORDER BY c.Country_Name
$$;

-- Web site, public: the reviewed regions with their country and author.
CREATE FUNCTION webCatalogue_Regions(Search text)
RETURNS TABLE (Region_Name text, Country_Name text, Sites integer, Author_Name text)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
    SELECT fnCheckText($1, 'Search', 100);
    SELECT r.Region_Name::text, c.Country_Name::text,
           (SELECT count(*)::integer FROM tblLocationRegion lr WHERE lr.Region_ID = r.Region_ID),
           r.Region_Author_Name::text
    FROM tblRegion r LEFT JOIN tblCountry c ON c.Country_ID = r.Country_ID
    WHERE NOT r.Delete_Record
      AND NOT EXISTS (SELECT 1 FROM tblRegion_NEW n WHERE n.Region_ID = r.Region_ID)
      AND (fnWebMatches(r.Region_Name, $1) OR fnWebMatches(c.Country_Name, $1))
    ORDER BY c.Country_Name, r.Region_Name
$$;

-- Web site, public: the reviewed dive sites with position, rating and author; at most
-- Row_Limit of them.
CREATE FUNCTION webCatalogue_Sites(Search text, Row_Limit integer)
RETURNS TABLE (Location_Name text, Region_Name text, Country_Name text, Latitude text,
               Longitude text, Location_Depth integer, Rating integer, Votes integer,
               Author_Name text)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
    SELECT fnCheckText($1, 'Search', 100);
    SELECT s.* FROM (
        SELECT l.Location_Name::text,
               (SELECT string_agg(r.Region_Name, ', ' ORDER BY r.Region_Name)
                FROM tblLocationRegion lr JOIN tblRegion r ON r.Region_ID = lr.Region_ID
                WHERE lr.Location_ID = l.Location_ID) AS Region_Name,
               (SELECT string_agg(DISTINCT c.Country_Name, ', ')
                FROM tblLocationRegion lr JOIN tblRegion r ON r.Region_ID = lr.Region_ID
                JOIN tblCountry c ON c.Country_ID = r.Country_ID
                WHERE lr.Location_ID = l.Location_ID) AS Country_Name,
               l.Location_Latitude::text, l.Location_Longitude::text, l.Location_Depth,
               v.Rating, v.Votes, l.Location_Author_Name::text
        FROM tblLocation l LEFT JOIN viewRating v ON v.Location_ID = l.Location_ID
        WHERE NOT l.Delete_Record
          AND NOT EXISTS (SELECT 1 FROM tblLocation_NEW n WHERE n.Location_ID = l.Location_ID)) s
    WHERE fnWebMatches(s.Location_Name, $1) OR fnWebMatches(s.Region_Name, $1)
       OR fnWebMatches(s.Country_Name, $1)
    ORDER BY s.Country_Name, s.Region_Name, s.Location_Name
    LIMIT least(greatest(coalesce($2, 0), 0), 500)
$$;

-- Web site, reviewers: the submitted regions and dive sites waiting for review.
CREATE FUNCTION webReview_List(Session_Token text)
RETURNS TABLE (Entry_Kind text, Entry_ID integer, Entry_Name text, Country_Name text,
               Region_Name text, Author_Name text, Author_Email text, Overview text,
               Latitude text, Longitude text, Submitted stamp)
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
#variable_conflict use_variable
BEGIN
    PERFORM fnWebCheckReviewer(Session_Token);
    RETURN QUERY
    SELECT 'region'::text, r.Region_ID, r.Region_Name::text, c.Country_Name::text, NULL::text,
           r.Region_Author_Name::text, r.Region_Author_Email::text, r.Region_Overview::text,
           NULL::text, NULL::text, r.Change_DateTime
    FROM tblRegion r JOIN tblRegion_NEW n ON n.Region_ID = r.Region_ID
    LEFT JOIN tblCountry c ON c.Country_ID = r.Country_ID
    UNION ALL
    SELECT 'location'::text, l.Location_ID, l.Location_Name::text,
           (SELECT string_agg(DISTINCT c.Country_Name, ', ')
            FROM tblLocationRegion lr JOIN tblRegion r ON r.Region_ID = lr.Region_ID
            JOIN tblCountry c ON c.Country_ID = r.Country_ID WHERE lr.Location_ID = l.Location_ID),
           (SELECT string_agg(r.Region_Name, ', ' ORDER BY r.Region_Name)
            FROM tblLocationRegion lr JOIN tblRegion r ON r.Region_ID = lr.Region_ID
            WHERE lr.Location_ID = l.Location_ID),
           l.Location_Author_Name::text, l.Location_Author_Email::text, l.Location_Overview::text,
           l.Location_Latitude::text, l.Location_Longitude::text, l.Change_DateTime
    FROM tblLocation l JOIN tblLocation_NEW n ON n.Location_ID = l.Location_ID
    ORDER BY 11, 1, 2;
END $$;

-- Web site, reviewers: accepts or rejects a waiting region or dive site; false when it was
-- no longer waiting.
CREATE FUNCTION webReview_Decide(Session_Token text, Entry_Kind text, Entry_ID integer,
                                 Accept boolean) RETURNS boolean
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
#variable_conflict use_variable
BEGIN
    PERFORM fnWebCheckReviewer(Session_Token);
    PERFORM fnCheckText(Entry_Kind, 'Entry_Kind', 20);
    IF Entry_Kind = 'region' THEN
        RETURN CASE WHEN Accept THEN fnReview_Accept_Region(Entry_ID)
                    ELSE fnReview_Reject_Region(Entry_ID) END;
    ELSIF Entry_Kind = 'location' THEN
        RETURN CASE WHEN Accept THEN fnReview_Accept_Location(Entry_ID)
                    ELSE fnReview_Reject_Location(Entry_ID) END;
    END IF;
    RAISE EXCEPTION 'There is nothing of kind % to review.', Entry_Kind
        USING ERRCODE = 'invalid_parameter_value';
END $$;

-- The web site's login calls the web functions and nothing else; the fnWeb helpers stay
-- private like the other fn helpers.
GRANT USAGE ON SCHEMA public TO thalassix_web;
DO $$
DECLARE
    f regprocedure;
BEGIN
    FOR f IN SELECT p.oid::regprocedure FROM pg_proc p
             WHERE p.pronamespace = 'public'::regnamespace
               AND (p.proname LIKE 'web%' OR p.proname LIKE 'fnweb%') LOOP
        EXECUTE format('REVOKE EXECUTE ON FUNCTION %s FROM PUBLIC', f);
        IF f::text LIKE 'web%' THEN
            EXECUTE format('GRANT EXECUTE ON FUNCTION %s TO thalassix_web', f);
        END IF;
    END LOOP;
END $$;
