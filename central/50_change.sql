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

-- Shared login with the diver's key: the diver's qualifications, tombstones included, whose
-- revisions lie above Above_Revision, in revision order.
CREATE FUNCTION procDiverQualification_List(Diver_ID integer, Sync_Key text,
                                            Above_Revision bigint)
RETURNS SETOF tblDiverQualification
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
#variable_conflict use_variable
BEGIN
    PERFORM fnCheckSyncKey(Diver_ID, Sync_Key);
    RETURN QUERY SELECT q.* FROM tblDiverQualification q
                 WHERE q.Diver_ID = Diver_ID AND q.DiverQualification_Revision > Above_Revision
                 ORDER BY q.DiverQualification_Revision;
END $$;

-- Shared login with the diver's key: a qualification an installation added or changed since
-- it took in Base_Revision (0 for a new one), edited at Change_DateTime (UTC). It goes to the
-- diver's entry of the same qualification when there is one, whatever its identity, else to
-- its own identity. As for the profile (procDiver_Update), it replaces that entry unless the
-- entry moved since and was edited later, and the entry takes a new revision either way.
-- Return_Value 1 when the upload stands, 0 when the central entry does; Central_GUID is the
-- identity the entry keeps, Revision its new revision.
CREATE FUNCTION procDiverQualification_Put(Diver_ID integer, Sync_Key text,
                                           DiverQualification_GUID uuid, Base_Revision bigint,
                                           Qualification_ID integer,
                                           DiverQualification_Number text,
                                           DiverQualification_Certificate_Date stamp,
                                           DiverQualification_Instructor_Number text,
                                           DiverQualification_Instructor_Name text,
                                           DiverQualification_Centre_Number text,
                                           DiverQualification_Centre_Name text,
                                           Change_DateTime stamp, OUT Return_Value integer,
                                           OUT Central_GUID text, OUT Revision bigint)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
#variable_conflict use_variable
DECLARE
    central tblDiverQualification;
    held uuid;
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
    Revision := fnNextDiverRevision(Diver_ID);
    SELECT * INTO central FROM tblDiverQualification q
    WHERE q.Diver_ID = Diver_ID
      AND (q.DiverQualification_GUID = DiverQualification_GUID
           OR (q.Qualification_ID = Qualification_ID AND NOT q.DiverQualification_Deleted))
    ORDER BY q.DiverQualification_Deleted
    LIMIT 1;
    held := coalesce(central.DiverQualification_GUID, DiverQualification_GUID);
    Central_GUID := held;
    IF central.DiverQualification_GUID IS NULL THEN
        INSERT INTO tblDiverQualification (Diver_ID, DiverQualification_GUID,
                                           DiverQualification_Revision, Qualification_ID)
        VALUES (Diver_ID, held, Revision, Qualification_ID);
    ELSIF NOT fnUploadStands(central.DiverQualification_GUID = DiverQualification_GUID
                             AND central.DiverQualification_Revision = Base_Revision,
                             Change_DateTime, central.Change_DateTime) THEN
        UPDATE tblDiverQualification q SET DiverQualification_Revision = Revision
        WHERE q.Diver_ID = Diver_ID AND q.DiverQualification_GUID = held;
        Return_Value := 0;
        RETURN;
    END IF;
    UPDATE tblDiverQualification q
    SET Qualification_ID = Qualification_ID, DiverQualification_Number = DiverQualification_Number,
        DiverQualification_Certificate_Date = DiverQualification_Certificate_Date,
        DiverQualification_Instructor_Number = DiverQualification_Instructor_Number,
        DiverQualification_Instructor_Name = DiverQualification_Instructor_Name,
        DiverQualification_Centre_Number = DiverQualification_Centre_Number,
        DiverQualification_Centre_Name = DiverQualification_Centre_Name,
        Change_DateTime = Change_DateTime, DiverQualification_Deleted = false,
        DiverQualification_Revision = Revision
    WHERE q.Diver_ID = Diver_ID AND q.DiverQualification_GUID = held;
    Return_Value := 1;
END $$;

-- Shared login with the diver's key: a qualification an installation deleted at
-- Change_DateTime (UTC), having taken it in at Base_Revision. The entry becomes a tombstone
-- unless it moved since and was edited later; as for an upload (procDiverQualification_Put)
-- it takes a new revision either way. Return_Value 1 when it is deleted (or was never
-- there), 0 when the central entry stands.
CREATE FUNCTION procDiverQualification_Delete(Diver_ID integer, Sync_Key text,
                                              DiverQualification_GUID uuid, Base_Revision bigint,
                                              Change_DateTime stamp) RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
#variable_conflict use_variable
DECLARE
    central tblDiverQualification;
    revision bigint;
BEGIN
    PERFORM fnCheckSyncKey(Diver_ID, Sync_Key);
    revision := fnNextDiverRevision(Diver_ID);
    SELECT * INTO central FROM tblDiverQualification q
    WHERE q.Diver_ID = Diver_ID AND q.DiverQualification_GUID = DiverQualification_GUID;
    IF central.DiverQualification_GUID IS NULL OR central.DiverQualification_Deleted THEN
        RETURN 1;
    END IF;
    IF NOT fnUploadStands(central.DiverQualification_Revision = Base_Revision, Change_DateTime,
                          central.Change_DateTime) THEN
        UPDATE tblDiverQualification q SET DiverQualification_Revision = revision
        WHERE q.Diver_ID = Diver_ID AND q.DiverQualification_GUID = DiverQualification_GUID;
        RETURN 0;
    END IF;
    UPDATE tblDiverQualification q
    SET DiverQualification_Deleted = true, Change_DateTime = Change_DateTime,
        DiverQualification_Revision = revision
    WHERE q.Diver_ID = Diver_ID AND q.DiverQualification_GUID = DiverQualification_GUID;
    RETURN 1;
END $$;
