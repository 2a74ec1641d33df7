-- The catalogue keeps its stamps itself: a changed row gets a new Change_DateTime, and any
-- change to a reference table (or to what a download leaves out) moves that table's stamp
-- for diver 0, so every installation downloads it at its next run. Loaded after the demo
-- catalogue, whose stamps are fixed.

-- Trigger: stamps a new row that has none and a row whose values changed.
CREATE FUNCTION fnStampRow() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
BEGIN
    IF TG_OP = 'INSERT' THEN
        IF NEW.Change_DateTime IS NULL THEN
            NEW.Change_DateTime := localtimestamp(3);
        END IF;
    ELSIF NEW IS DISTINCT FROM OLD AND NEW.Change_DateTime IS NOT DISTINCT FROM OLD.Change_DateTime THEN
        NEW.Change_DateTime := localtimestamp(3);
    END IF;
    RETURN NEW;
END $$;

-- Trigger: moves the reference stamp of the tables named by the trigger's arguments.
CREATE FUNCTION fnStampTable() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp AS $$
DECLARE
    name text;
BEGIN
    FOREACH name IN ARRAY TG_ARGV LOOP
        INSERT INTO tblChange (Change_Table_Name, Diver_ID, Change_DateTime)
        VALUES (name, 0, localtimestamp(3))
        ON CONFLICT ON CONSTRAINT tblchange_pkey
        DO UPDATE SET Change_DateTime = EXCLUDED.Change_DateTime;
    END LOOP;
    RETURN NULL;
END $$;

REVOKE EXECUTE ON FUNCTION fnStampRow(), fnStampTable() FROM PUBLIC;

DO $$
DECLARE
    t text;
BEGIN
    FOREACH t IN ARRAY ARRAY['tblContinent', 'tblCountry', 'tblLocationType', 'tblOrganisation',
                             'tblQualification', 'tblTank', 'tblMix', 'tblRegion', 'tblOperator',
                             'tblLocation'] LOOP
        EXECUTE format('CREATE TRIGGER trgStampRow BEFORE INSERT OR UPDATE ON %I '
                       'FOR EACH ROW EXECUTE FUNCTION fnStampRow()', lower(t));
        EXECUTE format('CREATE TRIGGER trgStampTable AFTER INSERT OR UPDATE OR DELETE ON %I '
                       'FOR EACH STATEMENT EXECUTE FUNCTION fnStampTable(%L)', lower(t), t);
    END LOOP;
END $$;

CREATE TRIGGER trgStampTable AFTER INSERT OR UPDATE OR DELETE ON tblOperatorRegion
    FOR EACH STATEMENT EXECUTE FUNCTION fnStampTable('tblOperatorRegion');
CREATE TRIGGER trgStampTable AFTER INSERT OR UPDATE OR DELETE ON tblLocationRegion
    FOR EACH STATEMENT EXECUTE FUNCTION fnStampTable('tblLocationRegion');
CREATE TRIGGER trgStampTable AFTER INSERT OR UPDATE OR DELETE ON tblRating
    FOR EACH STATEMENT EXECUTE FUNCTION fnStampTable('viewRating');
-- Accepting a submission takes it off the review list: it and its links come down next.
CREATE TRIGGER trgStampTable AFTER INSERT OR UPDATE OR DELETE ON tblRegion_NEW
    FOR EACH STATEMENT EXECUTE FUNCTION fnStampTable('tblRegion', 'tblOperatorRegion',
                                                     'tblLocationRegion');
CREATE TRIGGER trgStampTable AFTER INSERT OR UPDATE OR DELETE ON tblLocation_NEW
    FOR EACH STATEMENT EXECUTE FUNCTION fnStampTable('tblLocation', 'tblLocationRegion');
-- A withdrawn row put back: every installation's clean-up removed its links or made them the
-- diver's own, so its links come down again.
CREATE TRIGGER trgRestored AFTER UPDATE OF Delete_Record ON tblRegion
    FOR EACH ROW WHEN (OLD.Delete_Record AND NOT NEW.Delete_Record)
    EXECUTE FUNCTION fnStampTable('tblOperatorRegion', 'tblLocationRegion');
CREATE TRIGGER trgRestored AFTER UPDATE OF Delete_Record ON tblLocation
    FOR EACH ROW WHEN (OLD.Delete_Record AND NOT NEW.Delete_Record)
    EXECUTE FUNCTION fnStampTable('tblLocationRegion');
CREATE TRIGGER trgRestored AFTER UPDATE OF Delete_Record ON tblOperator
    FOR EACH ROW WHEN (OLD.Delete_Record AND NOT NEW.Delete_Record)
    EXECUTE FUNCTION fnStampTable('tblOperatorRegion');
