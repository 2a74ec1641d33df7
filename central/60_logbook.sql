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

-- Shared login with the diver's key: the diver's logs whose status is at least Min_Status.
CREATE FUNCTION procLogbook_List(Diver_ID integer, Sync_Key text, Min_Status integer)
RETURNS SETOF tblLog
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
#variable_conflict use_variable
BEGIN
    PERFORM fnCheckSyncKey(Diver_ID, Sync_Key);
    RETURN QUERY SELECT l.* FROM tblLog l
                 WHERE l.Diver_ID = Diver_ID AND l.Log_Sync_Status >= coalesce(Min_Status, 0)
                 ORDER BY l.Log_ID;
END $$;

-- Shared login with the diver's key: adds a log and returns its Log_ID. The same log of
-- the same installation (Log_Seq) sent again replaces the first copy instead of doubling it.
CREATE FUNCTION procLogbook_Insert(Diver_ID integer, Sync_Key text, Log_Seq integer,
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
    Change_DateTime stamp) RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
#variable_conflict use_variable
DECLARE
    origin integer := fnCheckSyncKey(Diver_ID, Sync_Key);
    existing integer;
BEGIN
    PERFORM fnCheckLog(Log_Dive_Number, Log_Date, Log_Dive_Time_In, Log_Bottom_Time, Log_Depth, Log_Units, Log_Pressure_Start, Log_Pressure_End, Tank_ID, Mix_ID, Log_Weights, Log_Weights_Units, Log_Country, Log_Region, Log_Location, Location_ID, Log_Buddy, Log_Leader, Log_Dive_Centre, Log_Extras, Log_Entry, Log_Water, Log_5m_Safety, Log_Weather, Log_Visibility, Log_Current, Log_Temperature, Log_Rating, Log_Fun, Log_Training, Log_Night, Log_Wreck, Log_Observations, Log_Suit, Log_Hood, Log_Gloves, Log_Booties, Log_Hangman_Index, Log_Bottom_Time_TD, Log_PG_Out_Last_Dive, Log_SI, Log_PG_In, Log_RNT, Log_TBT, Log_PG_Out, Log_NDL, Log_PG_Error, Log_Air_Consumption, Log_Air_Consumption_1, Log_Air_Consumption_2, Log_Air_Consumption_3, Log_Air_Consumption_4, Log_Air_Consumption_5, Log_Air_Consumption_6, Log_Air_Consumption_7, Log_Air_Consumption_8, Log_Air_Consumption_9, Log_Air_Consumption_10, Log_Air_Consumption_Trend, Log_Air_Consumption_Visible, Log_Air_Consumption_Top, Log_Sync_Status, Change_DateTime);
    IF Log_Seq IS NOT NULL THEN
        SELECT l.Log_ID INTO existing FROM tblLog l
        WHERE l.Log_Origin_Key = origin AND l.Log_Origin_Seq = Log_Seq;
    END IF;
    IF existing IS NOT NULL THEN
        UPDATE tblLog l SET
        Log_Dive_Number = Log_Dive_Number,
        Log_Date = Log_Date,
        Log_Dive_Time_In = Log_Dive_Time_In,
        Log_Bottom_Time = Log_Bottom_Time,
        Log_Depth = Log_Depth,
        Log_Units = Log_Units,
        Log_Pressure_Start = Log_Pressure_Start,
        Log_Pressure_End = Log_Pressure_End,
        Tank_ID = Tank_ID,
        Mix_ID = Mix_ID,
        Log_Weights = Log_Weights,
        Log_Weights_Units = Log_Weights_Units,
        Log_Country = Log_Country,
        Log_Region = Log_Region,
        Log_Location = Log_Location,
        Location_ID = Location_ID,
        Log_Buddy = Log_Buddy,
        Log_Leader = Log_Leader,
        Log_Dive_Centre = Log_Dive_Centre,
        Log_Extras = Log_Extras,
        Log_Entry = Log_Entry,
        Log_Water = Log_Water,
        Log_5m_Safety = Log_5m_Safety,
        Log_Weather = Log_Weather,
        Log_Visibility = Log_Visibility,
        Log_Current = Log_Current,
        Log_Temperature = Log_Temperature,
        Log_Rating = Log_Rating,
        Log_Fun = Log_Fun,
        Log_Training = Log_Training,
        Log_Night = Log_Night,
        Log_Wreck = Log_Wreck,
        Log_Observations = Log_Observations,
        Log_Suit = Log_Suit,
        Log_Hood = Log_Hood,
        Log_Gloves = Log_Gloves,
        Log_Booties = Log_Booties,
        Log_Hangman_Index = Log_Hangman_Index,
        Log_Bottom_Time_TD = Log_Bottom_Time_TD,
        Log_PG_Out_Last_Dive = Log_PG_Out_Last_Dive,
        Log_SI = Log_SI,
        Log_PG_In = Log_PG_In,
        Log_RNT = Log_RNT,
        Log_TBT = Log_TBT,
        Log_PG_Out = Log_PG_Out,
        Log_NDL = Log_NDL,
        Log_PG_Error = Log_PG_Error,
        Log_Air_Consumption = Log_Air_Consumption,
        Log_Air_Consumption_1 = Log_Air_Consumption_1,
        Log_Air_Consumption_2 = Log_Air_Consumption_2,
        Log_Air_Consumption_3 = Log_Air_Consumption_3,
        Log_Air_Consumption_4 = Log_Air_Consumption_4,
        Log_Air_Consumption_5 = Log_Air_Consumption_5,
        Log_Air_Consumption_6 = Log_Air_Consumption_6,
        Log_Air_Consumption_7 = Log_Air_Consumption_7,
        Log_Air_Consumption_8 = Log_Air_Consumption_8,
        Log_Air_Consumption_9 = Log_Air_Consumption_9,
        Log_Air_Consumption_10 = Log_Air_Consumption_10,
        Log_Air_Consumption_Trend = Log_Air_Consumption_Trend,
        Log_Air_Consumption_Visible = Log_Air_Consumption_Visible,
        Log_Air_Consumption_Top = Log_Air_Consumption_Top,
        Change_DateTime = Change_DateTime,
        Log_Sync_Status = 0
        WHERE l.Log_ID = existing;
        RETURN existing;
    END IF;
    INSERT INTO tblLog (Diver_ID, Log_Origin_Key, Log_Origin_Seq, Log_Dive_Number, Log_Date, Log_Dive_Time_In, Log_Bottom_Time, Log_Depth, Log_Units, Log_Pressure_Start, Log_Pressure_End, Tank_ID, Mix_ID, Log_Weights, Log_Weights_Units, Log_Country, Log_Region, Log_Location, Location_ID, Log_Buddy, Log_Leader, Log_Dive_Centre, Log_Extras, Log_Entry, Log_Water, Log_5m_Safety, Log_Weather, Log_Visibility, Log_Current, Log_Temperature, Log_Rating, Log_Fun, Log_Training, Log_Night, Log_Wreck, Log_Observations, Log_Suit, Log_Hood, Log_Gloves, Log_Booties, Log_Hangman_Index, Log_Bottom_Time_TD, Log_PG_Out_Last_Dive, Log_SI, Log_PG_In, Log_RNT, Log_TBT, Log_PG_Out, Log_NDL, Log_PG_Error, Log_Air_Consumption, Log_Air_Consumption_1, Log_Air_Consumption_2, Log_Air_Consumption_3, Log_Air_Consumption_4, Log_Air_Consumption_5, Log_Air_Consumption_6, Log_Air_Consumption_7, Log_Air_Consumption_8, Log_Air_Consumption_9, Log_Air_Consumption_10, Log_Air_Consumption_Trend, Log_Air_Consumption_Visible, Log_Air_Consumption_Top, Log_Sync_Status, Change_DateTime)
    VALUES (Diver_ID, origin, Log_Seq, Log_Dive_Number, Log_Date, Log_Dive_Time_In, Log_Bottom_Time, Log_Depth, Log_Units, Log_Pressure_Start, Log_Pressure_End, Tank_ID, Mix_ID, Log_Weights, Log_Weights_Units, Log_Country, Log_Region, Log_Location, Location_ID, Log_Buddy, Log_Leader, Log_Dive_Centre, Log_Extras, Log_Entry, Log_Water, Log_5m_Safety, Log_Weather, Log_Visibility, Log_Current, Log_Temperature, Log_Rating, Log_Fun, Log_Training, Log_Night, Log_Wreck, Log_Observations, Log_Suit, Log_Hood, Log_Gloves, Log_Booties, Log_Hangman_Index, Log_Bottom_Time_TD, Log_PG_Out_Last_Dive, Log_SI, Log_PG_In, Log_RNT, Log_TBT, Log_PG_Out, Log_NDL, Log_PG_Error, Log_Air_Consumption, Log_Air_Consumption_1, Log_Air_Consumption_2, Log_Air_Consumption_3, Log_Air_Consumption_4, Log_Air_Consumption_5, Log_Air_Consumption_6, Log_Air_Consumption_7, Log_Air_Consumption_8, Log_Air_Consumption_9, Log_Air_Consumption_10, Log_Air_Consumption_Trend, Log_Air_Consumption_Visible, Log_Air_Consumption_Top, 0, Change_DateTime)
    RETURNING tblLog.Log_ID INTO existing;
    RETURN existing;
END $$;

-- Shared login with the diver's key: replaces one of the diver's logs.
CREATE FUNCTION procLogbook_Update(Diver_ID integer, Sync_Key text, Log_ID integer,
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
    Change_DateTime stamp) RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
#variable_conflict use_variable
BEGIN
    PERFORM fnCheckSyncKey(Diver_ID, Sync_Key);
    PERFORM fnCheckLog(Log_Dive_Number, Log_Date, Log_Dive_Time_In, Log_Bottom_Time, Log_Depth, Log_Units, Log_Pressure_Start, Log_Pressure_End, Tank_ID, Mix_ID, Log_Weights, Log_Weights_Units, Log_Country, Log_Region, Log_Location, Location_ID, Log_Buddy, Log_Leader, Log_Dive_Centre, Log_Extras, Log_Entry, Log_Water, Log_5m_Safety, Log_Weather, Log_Visibility, Log_Current, Log_Temperature, Log_Rating, Log_Fun, Log_Training, Log_Night, Log_Wreck, Log_Observations, Log_Suit, Log_Hood, Log_Gloves, Log_Booties, Log_Hangman_Index, Log_Bottom_Time_TD, Log_PG_Out_Last_Dive, Log_SI, Log_PG_In, Log_RNT, Log_TBT, Log_PG_Out, Log_NDL, Log_PG_Error, Log_Air_Consumption, Log_Air_Consumption_1, Log_Air_Consumption_2, Log_Air_Consumption_3, Log_Air_Consumption_4, Log_Air_Consumption_5, Log_Air_Consumption_6, Log_Air_Consumption_7, Log_Air_Consumption_8, Log_Air_Consumption_9, Log_Air_Consumption_10, Log_Air_Consumption_Trend, Log_Air_Consumption_Visible, Log_Air_Consumption_Top, Log_Sync_Status, Change_DateTime);
    UPDATE tblLog l SET
        Log_Dive_Number = Log_Dive_Number,
        Log_Date = Log_Date,
        Log_Dive_Time_In = Log_Dive_Time_In,
        Log_Bottom_Time = Log_Bottom_Time,
        Log_Depth = Log_Depth,
        Log_Units = Log_Units,
        Log_Pressure_Start = Log_Pressure_Start,
        Log_Pressure_End = Log_Pressure_End,
        Tank_ID = Tank_ID,
        Mix_ID = Mix_ID,
        Log_Weights = Log_Weights,
        Log_Weights_Units = Log_Weights_Units,
        Log_Country = Log_Country,
        Log_Region = Log_Region,
        Log_Location = Log_Location,
        Location_ID = Location_ID,
        Log_Buddy = Log_Buddy,
        Log_Leader = Log_Leader,
        Log_Dive_Centre = Log_Dive_Centre,
        Log_Extras = Log_Extras,
        Log_Entry = Log_Entry,
        Log_Water = Log_Water,
        Log_5m_Safety = Log_5m_Safety,
        Log_Weather = Log_Weather,
        Log_Visibility = Log_Visibility,
        Log_Current = Log_Current,
        Log_Temperature = Log_Temperature,
        Log_Rating = Log_Rating,
        Log_Fun = Log_Fun,
        Log_Training = Log_Training,
        Log_Night = Log_Night,
        Log_Wreck = Log_Wreck,
        Log_Observations = Log_Observations,
        Log_Suit = Log_Suit,
        Log_Hood = Log_Hood,
        Log_Gloves = Log_Gloves,
        Log_Booties = Log_Booties,
        Log_Hangman_Index = Log_Hangman_Index,
        Log_Bottom_Time_TD = Log_Bottom_Time_TD,
        Log_PG_Out_Last_Dive = Log_PG_Out_Last_Dive,
        Log_SI = Log_SI,
        Log_PG_In = Log_PG_In,
        Log_RNT = Log_RNT,
        Log_TBT = Log_TBT,
        Log_PG_Out = Log_PG_Out,
        Log_NDL = Log_NDL,
        Log_PG_Error = Log_PG_Error,
        Log_Air_Consumption = Log_Air_Consumption,
        Log_Air_Consumption_1 = Log_Air_Consumption_1,
        Log_Air_Consumption_2 = Log_Air_Consumption_2,
        Log_Air_Consumption_3 = Log_Air_Consumption_3,
        Log_Air_Consumption_4 = Log_Air_Consumption_4,
        Log_Air_Consumption_5 = Log_Air_Consumption_5,
        Log_Air_Consumption_6 = Log_Air_Consumption_6,
        Log_Air_Consumption_7 = Log_Air_Consumption_7,
        Log_Air_Consumption_8 = Log_Air_Consumption_8,
        Log_Air_Consumption_9 = Log_Air_Consumption_9,
        Log_Air_Consumption_10 = Log_Air_Consumption_10,
        Log_Air_Consumption_Trend = Log_Air_Consumption_Trend,
        Log_Air_Consumption_Visible = Log_Air_Consumption_Visible,
        Log_Air_Consumption_Top = Log_Air_Consumption_Top,
        Change_DateTime = Change_DateTime,
        Log_Sync_Status = 0
    WHERE l.Log_ID = Log_ID AND l.Diver_ID = Diver_ID;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Diver % has no dive log %.', Diver_ID, Log_ID
            USING ERRCODE = 'no_data_found';
    END IF;
    RETURN 0;
END $$;

-- Shared login with the diver's key: deletes one of the diver's logs.
CREATE FUNCTION procLogbook_Delete(Diver_ID integer, Sync_Key text, Log_ID integer) RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
#variable_conflict use_variable
BEGIN
    PERFORM fnCheckSyncKey(Diver_ID, Sync_Key);
    DELETE FROM tblLog l WHERE l.Log_ID = Log_ID AND l.Diver_ID = Diver_ID;
    RETURN 0;
END $$;

-- Shared login with the diver's key: removes the logs deleted on the web site.
CREATE FUNCTION procLogbook_Delete_Deleted(Diver_ID integer, Sync_Key text) RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
#variable_conflict use_variable
BEGIN
    PERFORM fnCheckSyncKey(Diver_ID, Sync_Key);
    DELETE FROM tblLog l WHERE l.Diver_ID = Diver_ID AND l.Log_Sync_Status = 3;
    RETURN 0;
END $$;

-- Shared login with the diver's key: sets the status of all the diver's logs.
CREATE FUNCTION procLogbook_Reset_Synch_Status(Diver_ID integer, Sync_Key text, Status integer)
RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
#variable_conflict use_variable
BEGIN
    PERFORM fnCheckSyncKey(Diver_ID, Sync_Key);
    PERFORM fnCheckRange(Status, 'Status', 0, 3);
    UPDATE tblLog l SET Log_Sync_Status = coalesce(Status, 0) WHERE l.Diver_ID = Diver_ID;
    RETURN 0;
END $$;

-- Shared login with the diver's key: removes all the diver's logs.
CREATE FUNCTION procLogBook_Delete_All_Logs(Diver_ID integer, Sync_Key text) RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
#variable_conflict use_variable
BEGIN
    PERFORM fnCheckSyncKey(Diver_ID, Sync_Key);
    DELETE FROM tblLog l WHERE l.Diver_ID = Diver_ID;
    RETURN 0;
END $$;
