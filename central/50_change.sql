-- The central change registry and the diver's qualifications.

-- Shared login with the diver's key: the registry rows of the diver's own tables.
CREATE FUNCTION procChange_List(Diver_ID integer, Sync_Key text) RETURNS SETOF tblChange
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
#variable_conflict use_variable
BEGIN
    PERFORM fnCheckSyncKey(Diver_ID, Sync_Key);
    RETURN QUERY SELECT c.* FROM tblChange c WHERE c.Diver_ID = Diver_ID
                 ORDER BY c.Change_Table_Name;
END $$;

-- Shared login with the diver's key: adds the stamp of one of the diver's tables.
CREATE FUNCTION procChange_Insert(Change_Table_Name text, Diver_ID integer, Sync_Key text,
                                  Change_DateTime stamp) RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
#variable_conflict use_variable
BEGIN
    PERFORM fnCheckSyncKey(Diver_ID, Sync_Key);
    PERFORM fnCheckDiverTable(Change_Table_Name);
    INSERT INTO tblChange (Change_Table_Name, Diver_ID, Change_DateTime)
    VALUES (Change_Table_Name, Diver_ID, Change_DateTime)
    ON CONFLICT ON CONSTRAINT tblchange_pkey DO UPDATE SET Change_DateTime = EXCLUDED.Change_DateTime;
    RETURN 0;
END $$;

-- Shared login with the diver's key: moves the stamp of one of the diver's tables.
CREATE FUNCTION procChange_Update(Change_Table_Name text, Diver_ID integer, Sync_Key text,
                                  Change_DateTime stamp) RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
#variable_conflict use_variable
BEGIN
    PERFORM fnCheckSyncKey(Diver_ID, Sync_Key);
    PERFORM fnCheckDiverTable(Change_Table_Name);
    UPDATE tblChange c SET Change_DateTime = Change_DateTime
    WHERE c.Change_Table_Name = Change_Table_Name AND c.Diver_ID = Diver_ID;
    RETURN 0;
END $$;

-- Shared login with the diver's key: removes all the diver's qualifications.
CREATE FUNCTION procDiverQualification_Delete(Diver_ID integer, Sync_Key text) RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
#variable_conflict use_variable
BEGIN
    PERFORM fnCheckSyncKey(Diver_ID, Sync_Key);
    DELETE FROM tblDiverQualification q WHERE q.Diver_ID = Diver_ID;
    RETURN 0;
END $$;

-- Shared login with the diver's key: adds one of the diver's qualifications.
CREATE FUNCTION procDiverQualification_Insert(Diver_ID integer, Sync_Key text,
                                              Qualification_ID integer,
                                              DiverQualification_Number text,
                                              DiverQualification_Certificate_Date stamp,
                                              DiverQualification_Instructor_Number text,
                                              DiverQualification_Instructor_Name text,
                                              DiverQualification_Centre_Number text,
                                              DiverQualification_Centre_Name text,
                                              Change_DateTime stamp) RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
#variable_conflict use_variable
BEGIN
    PERFORM fnCheckSyncKey(Diver_ID, Sync_Key);
    IF NOT EXISTS (SELECT 1 FROM tblQualification q WHERE q.Qualification_ID = Qualification_ID) THEN
        RAISE EXCEPTION 'There is no qualification %.', Qualification_ID
            USING ERRCODE = 'foreign_key_violation';
    END IF;
    PERFORM fnCheckText(DiverQualification_Number, 'DiverQualification_Number', 50);
    PERFORM fnCheckText(DiverQualification_Instructor_Number, 'DiverQualification_Instructor_Number', 50);
    PERFORM fnCheckText(DiverQualification_Instructor_Name, 'DiverQualification_Instructor_Name', 100);
    PERFORM fnCheckText(DiverQualification_Centre_Number, 'DiverQualification_Centre_Number', 50);
    PERFORM fnCheckText(DiverQualification_Centre_Name, 'DiverQualification_Centre_Name', 100);
    INSERT INTO tblDiverQualification (Diver_ID, Qualification_ID, DiverQualification_Number,
        DiverQualification_Certificate_Date, DiverQualification_Instructor_Number,
        DiverQualification_Instructor_Name, DiverQualification_Centre_Number,
        DiverQualification_Centre_Name, Change_DateTime)
    VALUES (Diver_ID, Qualification_ID, DiverQualification_Number,
            DiverQualification_Certificate_Date, DiverQualification_Instructor_Number,
            DiverQualification_Instructor_Name, DiverQualification_Centre_Number,
            DiverQualification_Centre_Name, Change_DateTime);
    RETURN 0;
END $$;
