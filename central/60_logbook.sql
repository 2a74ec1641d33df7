-- The diver's dive logs. Every function runs as the owner and needs the diver's sync key;
-- a log is reached only through its diver.

-- Raises unless the texts of a dive log fit their columns.
CREATE FUNCTION fnCheckLog(
    Log_Dive_Number integer,
    Log_Date stamp,
    Log_Dive_Time_In stamp,
    Log_Bottom_Time integer,
    Log_Depth numeric(10,2),
    Log_Units integer,
    Log_Pressure_Start integer,
    Log_Pressure_End integer,
    Tank_ID integer,
    Mix_ID integer,
    Log_Weights integer,
    Log_Weights_Units text,
    Log_Country text,
    Log_Region text,
    Log_Location text,
    Location_ID integer,
    Log_Buddy text,
    Log_Leader text,
    Log_Dive_Centre text,
    Log_Extras text,
    Log_Entry text,
    Log_Water text,
    Log_5m_Safety integer,
    Log_Weather integer,
    Log_Visibility integer,
    Log_Current integer,
    Log_Temperature integer,
    Log_Rating integer,
    Log_Fun boolean,
    Log_Training boolean,
    Log_Night boolean,
    Log_Wreck boolean,
    Log_Observations text,
    Log_Suit integer,
    Log_Hood boolean,
    Log_Gloves boolean,
    Log_Booties boolean,
    Log_Hangman_Index integer,
    Log_Bottom_Time_TD integer,
    Log_PG_Out_Last_Dive text,
    Log_SI stamp,
    Log_PG_In text,
    Log_RNT integer,
    Log_TBT integer,
    Log_PG_Out text,
    Log_NDL integer,
    Log_PG_Error boolean,
    Log_Air_Consumption integer,
    Log_Air_Consumption_1 integer,
    Log_Air_Consumption_2 integer,
    Log_Air_Consumption_3 integer,
    Log_Air_Consumption_4 integer,
    Log_Air_Consumption_5 integer,
    Log_Air_Consumption_6 integer,
    Log_Air_Consumption_7 integer,
    Log_Air_Consumption_8 integer,
    Log_Air_Consumption_9 integer,
    Log_Air_Consumption_10 integer,
    Log_Air_Consumption_Trend integer,
    Log_Air_Consumption_Visible boolean,
    Log_Air_Consumption_Top integer,
    Log_Sync_Status integer,
    Change_DateTime stamp) RETURNS void
LANGUAGE plpgsql IMMUTABLE SET search_path = public, pg_temp AS $$
BEGIN
    PERFORM fnCheckText(Log_Weights_Units, 'Log_Weights_Units', 2);
    PERFORM fnCheckText(Log_Country, 'Log_Country', 50);
    PERFORM fnCheckText(Log_Region, 'Log_Region', 50);
    PERFORM fnCheckText(Log_Location, 'Log_Location', 50);
    PERFORM fnCheckText(Log_Buddy, 'Log_Buddy', 50);
    PERFORM fnCheckText(Log_Leader, 'Log_Leader', 50);
    PERFORM fnCheckText(Log_Dive_Centre, 'Log_Dive_Centre', 200);
    PERFORM fnCheckText(Log_Extras, 'Log_Extras', 250);
    PERFORM fnCheckText(Log_Entry, 'Log_Entry', 50);
    PERFORM fnCheckText(Log_Water, 'Log_Water', 50);
    PERFORM fnCheckText(Log_Observations, 'Log_Observations', 10000);
    PERFORM fnCheckText(Log_PG_Out_Last_Dive, 'Log_PG_Out_Last_Dive', 1);
    PERFORM fnCheckText(Log_PG_In, 'Log_PG_In', 1);
    PERFORM fnCheckText(Log_PG_Out, 'Log_PG_Out', 1);
    PERFORM fnCheckRange(Log_Sync_Status, 'Log_Sync_Status', 0, 3);
END $$;

-- Every write of a diver's logs holds the diver's lock until it commits and takes its
-- revision after it, so that the revisions of one diver's logs are in commit order and a
-- reader who has seen revision N has seen every earlier one.
CREATE FUNCTION fnLogLock(p_diver integer) RETURNS void
LANGUAGE sql SET search_path = public, pg_temp AS $$
    SELECT pg_advisory_xact_lock(7301, p_diver)
$$;

-- Keeps a version of a log that lost to another, so that nothing disappears unseen.
CREATE FUNCTION fnLogSetAside(p_row tblLog, p_revision bigint, p_reason text) RETURNS void
LANGUAGE sql SET search_path = public, pg_temp AS $$
    INSERT INTO tblLogSetAside (Diver_ID, Log_Global_ID, Set_Aside_Revision, Set_Aside_Reason,
                                Log_Values)
    VALUES (p_row.Diver_ID, p_row.Log_Global_ID, p_revision, p_reason, to_jsonb(p_row))
$$;

-- The columns of a log that are bookkeeping, not what the diver wrote.
CREATE FUNCTION fnLogBookkeeping() RETURNS text[]
LANGUAGE sql IMMUTABLE AS $$
    SELECT ARRAY['log_id', 'diver_id', 'log_revision', 'log_sync_status', 'change_datetime',
                 'log_edited_utc', 'log_global_id', 'log_written_by']
$$;

-- Whether two versions of a log say the same; their bookkeeping aside.
CREATE FUNCTION fnLogSameContent(p_a tblLog, p_b tblLog) RETURNS boolean
LANGUAGE sql IMMUTABLE SET search_path = public, pg_temp AS $$
    SELECT (to_jsonb(p_a) - fnLogBookkeeping()) = (to_jsonb(p_b) - fnLogBookkeeping())
$$;

-- Shared login with the diver's key: every log, deleted ones included, written after
-- After_Revision, and the logs named in Global_IDs (a comma-separated list) whatever their
-- revision; in revision order.
CREATE FUNCTION procLogbook_Changes(Diver_ID integer, Sync_Key text, After_Revision bigint,
                                    Global_IDs text) RETURNS SETOF tblLog
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
#variable_conflict use_variable
BEGIN
    PERFORM fnCheckSyncKey(Diver_ID, Sync_Key);
    RETURN QUERY SELECT l.* FROM tblLog l
                 WHERE l.Diver_ID = Diver_ID
                   AND (l.Log_Revision > coalesce(After_Revision, 0)
                        OR l.Log_Global_ID = ANY (string_to_array(Global_IDs, ',')))
                 ORDER BY l.Log_Revision;
END $$;

-- Shared login with the diver's key: writes one log, named by its global identity, as the
-- installation has it: added, changed or (Log_Deleted) deleted. Base_Revision is the
-- revision the installation's copy came from (0 for a log it made). When the central log
-- has moved since, the conflict is decided here, once: a deletion beats a change; of two
-- changes the one edited later (Edited_UTC) wins, a tie going to the one arriving now. The
-- losing version is set aside. The same version sent again (a run cut after the commit)
-- changes nothing. Force (a rebuild) writes the version whatever happened centrally.
-- Outcome: applied; kept (this version won a conflict); set aside (it lost to a later
-- change) or deleted elsewhere (it lost to a deletion); or refused: and why (a value the
-- server does not take).
CREATE FUNCTION procLogbook_Put(Diver_ID integer, Sync_Key text, Log_Global_ID text,
    Base_Revision bigint, Log_Deleted boolean, Force boolean, Edited_UTC timestamptz,
    Log_Dive_Number integer DEFAULT NULL,
    Log_Date stamp DEFAULT NULL,
    Log_Dive_Time_In stamp DEFAULT NULL,
    Log_Bottom_Time integer DEFAULT NULL,
    Log_Depth numeric(10,2) DEFAULT NULL,
    Log_Units integer DEFAULT NULL,
    Log_Pressure_Start integer DEFAULT NULL,
    Log_Pressure_End integer DEFAULT NULL,
    Tank_ID integer DEFAULT NULL,
    Mix_ID integer DEFAULT NULL,
    Log_Weights integer DEFAULT NULL,
    Log_Weights_Units text DEFAULT NULL,
    Log_Country text DEFAULT NULL,
    Log_Region text DEFAULT NULL,
    Log_Location text DEFAULT NULL,
    Location_ID integer DEFAULT NULL,
    Log_Buddy text DEFAULT NULL,
    Log_Leader text DEFAULT NULL,
    Log_Dive_Centre text DEFAULT NULL,
    Log_Extras text DEFAULT NULL,
    Log_Entry text DEFAULT NULL,
    Log_Water text DEFAULT NULL,
    Log_5m_Safety integer DEFAULT NULL,
    Log_Weather integer DEFAULT NULL,
    Log_Visibility integer DEFAULT NULL,
    Log_Current integer DEFAULT NULL,
    Log_Temperature integer DEFAULT NULL,
    Log_Rating integer DEFAULT NULL,
    Log_Fun boolean DEFAULT NULL,
    Log_Training boolean DEFAULT NULL,
    Log_Night boolean DEFAULT NULL,
    Log_Wreck boolean DEFAULT NULL,
    Log_Observations text DEFAULT NULL,
    Log_Suit integer DEFAULT NULL,
    Log_Hood boolean DEFAULT NULL,
    Log_Gloves boolean DEFAULT NULL,
    Log_Booties boolean DEFAULT NULL,
    Log_Hangman_Index integer DEFAULT NULL,
    Log_Bottom_Time_TD integer DEFAULT NULL,
    Log_PG_Out_Last_Dive text DEFAULT NULL,
    Log_SI stamp DEFAULT NULL,
    Log_PG_In text DEFAULT NULL,
    Log_RNT integer DEFAULT NULL,
    Log_TBT integer DEFAULT NULL,
    Log_PG_Out text DEFAULT NULL,
    Log_NDL integer DEFAULT NULL,
    Log_PG_Error boolean DEFAULT NULL,
    Log_Air_Consumption integer DEFAULT NULL,
    Log_Air_Consumption_1 integer DEFAULT NULL,
    Log_Air_Consumption_2 integer DEFAULT NULL,
    Log_Air_Consumption_3 integer DEFAULT NULL,
    Log_Air_Consumption_4 integer DEFAULT NULL,
    Log_Air_Consumption_5 integer DEFAULT NULL,
    Log_Air_Consumption_6 integer DEFAULT NULL,
    Log_Air_Consumption_7 integer DEFAULT NULL,
    Log_Air_Consumption_8 integer DEFAULT NULL,
    Log_Air_Consumption_9 integer DEFAULT NULL,
    Log_Air_Consumption_10 integer DEFAULT NULL,
    Log_Air_Consumption_Trend integer DEFAULT NULL,
    Log_Air_Consumption_Visible boolean DEFAULT NULL,
    Log_Air_Consumption_Top integer DEFAULT NULL,
    Log_Sync_Status integer DEFAULT NULL,
    Change_DateTime stamp DEFAULT NULL)
RETURNS TABLE (Put_Log_ID integer, Put_Revision bigint, Put_Outcome text)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
#variable_conflict use_variable
DECLARE
    deleting boolean := coalesce(Log_Deleted, false);
    r tblLog;
    central tblLog;
    revision bigint;
    outcome text := 'applied';
    origin integer;
BEGIN
    origin := fnCheckSyncKey(Diver_ID, Sync_Key);
    -- A log the server refuses is answered, not raised, so that the other logs of the same
    -- transaction still go.
    BEGIN
        IF coalesce(Log_Global_ID, '') = '' OR length(Log_Global_ID) > 64 THEN
            RAISE EXCEPTION 'A dive log needs its global identity of at most 64 characters.'
                USING ERRCODE = 'invalid_parameter_value';
        END IF;
        IF NOT deleting THEN
            PERFORM fnCheckLog(Log_Dive_Number, Log_Date, Log_Dive_Time_In, Log_Bottom_Time, Log_Depth, Log_Units, Log_Pressure_Start, Log_Pressure_End, Tank_ID, Mix_ID, Log_Weights, Log_Weights_Units, Log_Country, Log_Region, Log_Location, Location_ID, Log_Buddy, Log_Leader, Log_Dive_Centre, Log_Extras, Log_Entry, Log_Water, Log_5m_Safety, Log_Weather, Log_Visibility, Log_Current, Log_Temperature, Log_Rating, Log_Fun, Log_Training, Log_Night, Log_Wreck, Log_Observations, Log_Suit, Log_Hood, Log_Gloves, Log_Booties, Log_Hangman_Index, Log_Bottom_Time_TD, Log_PG_Out_Last_Dive, Log_SI, Log_PG_In, Log_RNT, Log_TBT, Log_PG_Out, Log_NDL, Log_PG_Error, Log_Air_Consumption, Log_Air_Consumption_1, Log_Air_Consumption_2, Log_Air_Consumption_3, Log_Air_Consumption_4, Log_Air_Consumption_5, Log_Air_Consumption_6, Log_Air_Consumption_7, Log_Air_Consumption_8, Log_Air_Consumption_9, Log_Air_Consumption_10, Log_Air_Consumption_Trend, Log_Air_Consumption_Visible, Log_Air_Consumption_Top, Log_Sync_Status, Change_DateTime);
        END IF;
        PERFORM fnLogLock(Diver_ID);
        SELECT l.* INTO central FROM tblLog l
        WHERE l.Diver_ID = Diver_ID AND l.Log_Global_ID = Log_Global_ID;
        IF central.Log_ID IS NULL THEN
            IF deleting THEN
                RETURN QUERY SELECT 0, 0::bigint, 'applied'::text;
                RETURN;
            END IF;
        END IF;
        r.Log_Dive_Number := Log_Dive_Number;
        r.Log_Date := Log_Date;
        r.Log_Dive_Time_In := Log_Dive_Time_In;
        r.Log_Bottom_Time := Log_Bottom_Time;
        r.Log_Depth := Log_Depth;
        r.Log_Units := Log_Units;
        r.Log_Pressure_Start := Log_Pressure_Start;
        r.Log_Pressure_End := Log_Pressure_End;
        r.Tank_ID := Tank_ID;
        r.Mix_ID := Mix_ID;
        r.Log_Weights := Log_Weights;
        r.Log_Weights_Units := Log_Weights_Units;
        r.Log_Country := Log_Country;
        r.Log_Region := Log_Region;
        r.Log_Location := Log_Location;
        r.Location_ID := Location_ID;
        r.Log_Buddy := Log_Buddy;
        r.Log_Leader := Log_Leader;
        r.Log_Dive_Centre := Log_Dive_Centre;
        r.Log_Extras := Log_Extras;
        r.Log_Entry := Log_Entry;
        r.Log_Water := Log_Water;
        r.Log_5m_Safety := Log_5m_Safety;
        r.Log_Weather := Log_Weather;
        r.Log_Visibility := Log_Visibility;
        r.Log_Current := Log_Current;
        r.Log_Temperature := Log_Temperature;
        r.Log_Rating := Log_Rating;
        r.Log_Fun := Log_Fun;
        r.Log_Training := Log_Training;
        r.Log_Night := Log_Night;
        r.Log_Wreck := Log_Wreck;
        r.Log_Observations := Log_Observations;
        r.Log_Suit := Log_Suit;
        r.Log_Hood := Log_Hood;
        r.Log_Gloves := Log_Gloves;
        r.Log_Booties := Log_Booties;
        r.Log_Hangman_Index := Log_Hangman_Index;
        r.Log_Bottom_Time_TD := Log_Bottom_Time_TD;
        r.Log_PG_Out_Last_Dive := Log_PG_Out_Last_Dive;
        r.Log_SI := Log_SI;
        r.Log_PG_In := Log_PG_In;
        r.Log_RNT := Log_RNT;
        r.Log_TBT := Log_TBT;
        r.Log_PG_Out := Log_PG_Out;
        r.Log_NDL := Log_NDL;
        r.Log_PG_Error := Log_PG_Error;
        r.Log_Air_Consumption := Log_Air_Consumption;
        r.Log_Air_Consumption_1 := Log_Air_Consumption_1;
        r.Log_Air_Consumption_2 := Log_Air_Consumption_2;
        r.Log_Air_Consumption_3 := Log_Air_Consumption_3;
        r.Log_Air_Consumption_4 := Log_Air_Consumption_4;
        r.Log_Air_Consumption_5 := Log_Air_Consumption_5;
        r.Log_Air_Consumption_6 := Log_Air_Consumption_6;
        r.Log_Air_Consumption_7 := Log_Air_Consumption_7;
        r.Log_Air_Consumption_8 := Log_Air_Consumption_8;
        r.Log_Air_Consumption_9 := Log_Air_Consumption_9;
        r.Log_Air_Consumption_10 := Log_Air_Consumption_10;
        r.Log_Air_Consumption_Trend := Log_Air_Consumption_Trend;
        r.Log_Air_Consumption_Visible := Log_Air_Consumption_Visible;
        r.Log_Air_Consumption_Top := Log_Air_Consumption_Top;
        r.Log_Sync_Status := Log_Sync_Status;
        r.Change_DateTime := Change_DateTime;
        r.Diver_ID := Diver_ID;
        r.Log_Global_ID := Log_Global_ID;
        r.Log_Edited_UTC := Edited_UTC;
        IF central.Log_ID IS NOT NULL AND NOT coalesce(Force, false) THEN
            IF NOT deleting AND central.Log_Sync_Status <> 3 AND fnLogSameContent(r, central) THEN
                RETURN QUERY SELECT central.Log_ID, central.Log_Revision, 'applied'::text;
                RETURN;
            END IF;
            IF deleting AND central.Log_Sync_Status = 3 THEN
                RETURN QUERY SELECT central.Log_ID, central.Log_Revision, 'applied'::text;
                RETURN;
            END IF;
            -- Moved by anyone but this installation, whose own versions follow each other
            -- even when it never learnt the revision of the last (a cut run).
            IF central.Log_Revision <> coalesce(Base_Revision, 0)
               AND central.Log_Written_By IS DISTINCT FROM origin THEN
                IF central.Log_Sync_Status = 3
                   OR (NOT deleting AND Edited_UTC < central.Log_Edited_UTC) THEN
                    PERFORM fnLogSetAside(r, central.Log_Revision,
                        CASE WHEN central.Log_Sync_Status = 3 THEN 'deleted' ELSE 'changed later' END);
                    RETURN QUERY SELECT central.Log_ID, central.Log_Revision,
                        CASE WHEN central.Log_Sync_Status = 3 THEN 'deleted elsewhere'
                             ELSE 'set aside' END;
                    RETURN;
                END IF;
                revision := nextval('seqLogRevision');
                PERFORM fnLogSetAside(central, revision,
                    CASE WHEN deleting THEN 'deleted' ELSE 'changed later' END);
                outcome := 'kept';
            END IF;
        END IF;
        revision := coalesce(revision, nextval('seqLogRevision'));
        IF central.Log_ID IS NULL THEN
            INSERT INTO tblLog (Diver_ID, Log_Global_ID, Log_Revision, Log_Edited_UTC, Log_Written_By, Log_Sync_Status,
                                Log_Dive_Number, Log_Date, Log_Dive_Time_In, Log_Bottom_Time, Log_Depth, Log_Units, Log_Pressure_Start, Log_Pressure_End, Tank_ID, Mix_ID, Log_Weights, Log_Weights_Units, Log_Country, Log_Region, Log_Location, Location_ID, Log_Buddy, Log_Leader, Log_Dive_Centre, Log_Extras, Log_Entry, Log_Water, Log_5m_Safety, Log_Weather, Log_Visibility, Log_Current, Log_Temperature, Log_Rating, Log_Fun, Log_Training, Log_Night, Log_Wreck, Log_Observations, Log_Suit, Log_Hood, Log_Gloves, Log_Booties, Log_Hangman_Index, Log_Bottom_Time_TD, Log_PG_Out_Last_Dive, Log_SI, Log_PG_In, Log_RNT, Log_TBT, Log_PG_Out, Log_NDL, Log_PG_Error, Log_Air_Consumption, Log_Air_Consumption_1, Log_Air_Consumption_2, Log_Air_Consumption_3, Log_Air_Consumption_4, Log_Air_Consumption_5, Log_Air_Consumption_6, Log_Air_Consumption_7, Log_Air_Consumption_8, Log_Air_Consumption_9, Log_Air_Consumption_10, Log_Air_Consumption_Trend, Log_Air_Consumption_Visible, Log_Air_Consumption_Top, Change_DateTime)
            VALUES (Diver_ID, Log_Global_ID, revision, Edited_UTC, origin, 0, r.Log_Dive_Number, r.Log_Date, r.Log_Dive_Time_In, r.Log_Bottom_Time, r.Log_Depth, r.Log_Units, r.Log_Pressure_Start, r.Log_Pressure_End, r.Tank_ID, r.Mix_ID, r.Log_Weights, r.Log_Weights_Units, r.Log_Country, r.Log_Region, r.Log_Location, r.Location_ID, r.Log_Buddy, r.Log_Leader, r.Log_Dive_Centre, r.Log_Extras, r.Log_Entry, r.Log_Water, r.Log_5m_Safety, r.Log_Weather, r.Log_Visibility, r.Log_Current, r.Log_Temperature, r.Log_Rating, r.Log_Fun, r.Log_Training, r.Log_Night, r.Log_Wreck, r.Log_Observations, r.Log_Suit, r.Log_Hood, r.Log_Gloves, r.Log_Booties, r.Log_Hangman_Index, r.Log_Bottom_Time_TD, r.Log_PG_Out_Last_Dive, r.Log_SI, r.Log_PG_In, r.Log_RNT, r.Log_TBT, r.Log_PG_Out, r.Log_NDL, r.Log_PG_Error, r.Log_Air_Consumption, r.Log_Air_Consumption_1, r.Log_Air_Consumption_2, r.Log_Air_Consumption_3, r.Log_Air_Consumption_4, r.Log_Air_Consumption_5, r.Log_Air_Consumption_6, r.Log_Air_Consumption_7, r.Log_Air_Consumption_8, r.Log_Air_Consumption_9, r.Log_Air_Consumption_10, r.Log_Air_Consumption_Trend, r.Log_Air_Consumption_Visible, r.Log_Air_Consumption_Top, r.Change_DateTime)
            RETURNING tblLog.Log_ID INTO central.Log_ID;
        ELSIF deleting THEN
            UPDATE tblLog l SET Log_Sync_Status = 3, Log_Revision = revision,
                                Log_Edited_UTC = Edited_UTC, Log_Written_By = origin,
                                Change_DateTime = r.Change_DateTime
            WHERE l.Log_ID = central.Log_ID;
        ELSE
            UPDATE tblLog l SET
            Log_Dive_Number = r.Log_Dive_Number,
            Log_Date = r.Log_Date,
            Log_Dive_Time_In = r.Log_Dive_Time_In,
            Log_Bottom_Time = r.Log_Bottom_Time,
            Log_Depth = r.Log_Depth,
            Log_Units = r.Log_Units,
            Log_Pressure_Start = r.Log_Pressure_Start,
            Log_Pressure_End = r.Log_Pressure_End,
            Tank_ID = r.Tank_ID,
            Mix_ID = r.Mix_ID,
            Log_Weights = r.Log_Weights,
            Log_Weights_Units = r.Log_Weights_Units,
            Log_Country = r.Log_Country,
            Log_Region = r.Log_Region,
            Log_Location = r.Log_Location,
            Location_ID = r.Location_ID,
            Log_Buddy = r.Log_Buddy,
            Log_Leader = r.Log_Leader,
            Log_Dive_Centre = r.Log_Dive_Centre,
            Log_Extras = r.Log_Extras,
            Log_Entry = r.Log_Entry,
            Log_Water = r.Log_Water,
            Log_5m_Safety = r.Log_5m_Safety,
            Log_Weather = r.Log_Weather,
            Log_Visibility = r.Log_Visibility,
            Log_Current = r.Log_Current,
            Log_Temperature = r.Log_Temperature,
            Log_Rating = r.Log_Rating,
            Log_Fun = r.Log_Fun,
            Log_Training = r.Log_Training,
            Log_Night = r.Log_Night,
            Log_Wreck = r.Log_Wreck,
            Log_Observations = r.Log_Observations,
            Log_Suit = r.Log_Suit,
            Log_Hood = r.Log_Hood,
            Log_Gloves = r.Log_Gloves,
            Log_Booties = r.Log_Booties,
            Log_Hangman_Index = r.Log_Hangman_Index,
            Log_Bottom_Time_TD = r.Log_Bottom_Time_TD,
            Log_PG_Out_Last_Dive = r.Log_PG_Out_Last_Dive,
            Log_SI = r.Log_SI,
            Log_PG_In = r.Log_PG_In,
            Log_RNT = r.Log_RNT,
            Log_TBT = r.Log_TBT,
            Log_PG_Out = r.Log_PG_Out,
            Log_NDL = r.Log_NDL,
            Log_PG_Error = r.Log_PG_Error,
            Log_Air_Consumption = r.Log_Air_Consumption,
            Log_Air_Consumption_1 = r.Log_Air_Consumption_1,
            Log_Air_Consumption_2 = r.Log_Air_Consumption_2,
            Log_Air_Consumption_3 = r.Log_Air_Consumption_3,
            Log_Air_Consumption_4 = r.Log_Air_Consumption_4,
            Log_Air_Consumption_5 = r.Log_Air_Consumption_5,
            Log_Air_Consumption_6 = r.Log_Air_Consumption_6,
            Log_Air_Consumption_7 = r.Log_Air_Consumption_7,
            Log_Air_Consumption_8 = r.Log_Air_Consumption_8,
            Log_Air_Consumption_9 = r.Log_Air_Consumption_9,
            Log_Air_Consumption_10 = r.Log_Air_Consumption_10,
            Log_Air_Consumption_Trend = r.Log_Air_Consumption_Trend,
            Log_Air_Consumption_Visible = r.Log_Air_Consumption_Visible,
            Log_Air_Consumption_Top = r.Log_Air_Consumption_Top,
            Change_DateTime = r.Change_DateTime,
            Log_Sync_Status = 0,
            Log_Revision = revision,
            Log_Edited_UTC = Edited_UTC,
            Log_Written_By = origin
            WHERE l.Log_ID = central.Log_ID;
        END IF;
        RETURN QUERY SELECT central.Log_ID, revision, outcome;
    EXCEPTION WHEN OTHERS THEN
        RETURN QUERY SELECT 0, 0::bigint, ('refused: ' || SQLERRM)::text;
    END;
END $$;

-- Shared login with the diver's key: deletes every live log of the diver (a rebuild, which
-- then sends its own), each leaving a deletion behind for the other installations.
CREATE FUNCTION procLogBook_Delete_All_Logs(Diver_ID integer, Sync_Key text) RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
#variable_conflict use_variable
BEGIN
    PERFORM fnCheckSyncKey(Diver_ID, Sync_Key);
    PERFORM fnLogLock(Diver_ID);
    UPDATE tblLog l SET Log_Sync_Status = 3, Log_Revision = nextval('seqLogRevision'),
                        Log_Edited_UTC = now(), Log_Written_By = NULL
    WHERE l.Diver_ID = Diver_ID AND l.Log_Sync_Status <> 3;
    RETURN 0;
END $$;
