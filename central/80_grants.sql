-- What the login every installation shares may do: read the public catalogue and call
-- the functions granted here. It owns nothing and writes no table directly.

REVOKE ALL ON SCHEMA public FROM PUBLIC;
GRANT USAGE ON SCHEMA public TO diver;

-- Functions are callable by everyone unless revoked: only those granted below remain.
REVOKE EXECUTE ON ALL FUNCTIONS IN SCHEMA public FROM PUBLIC;

GRANT SELECT ON tblSystem, tblVersion, tblContinent, tblCountry, tblLocationType,
    tblOrganisation, tblQualification, tblTank, tblMix, tblOperator, tblOperatorRegion,
    tblLocationRegion, viewRating TO diver;
-- Which rows wait for review, not whose entries they are.
GRANT SELECT (Region_ID) ON tblRegion_NEW TO diver;
GRANT SELECT (Location_ID) ON tblLocation_NEW TO diver;

-- Regions and dive sites: every column but their authors' e-mail addresses and the global
-- identities of the entries they came from (a download never carries one installation's
-- identity to another), and only the accepted rows, not those waiting for review. The
-- definer functions run as the owner and see everything; reviewers see every row.
DO $$
DECLARE
    t regclass;
    readable text;
BEGIN
    FOREACH t IN ARRAY ARRAY['tblRegion'::regclass, 'tblLocation'::regclass] LOOP
        SELECT string_agg(quote_ident(a.attname), ', ' ORDER BY a.attnum) INTO readable
        FROM pg_attribute a
        WHERE a.attrelid = t AND a.attnum > 0 AND NOT a.attisdropped
          AND a.attname NOT LIKE '%\_author\_email' AND a.attname NOT LIKE '%\_uuid';
        EXECUTE format('GRANT SELECT (%s) ON %s TO diver', readable, t);
    END LOOP;
END $$;
ALTER TABLE tblRegion ENABLE ROW LEVEL SECURITY;
ALTER TABLE tblLocation ENABLE ROW LEVEL SECURITY;
CREATE POLICY pRegion_Accepted ON tblRegion FOR SELECT TO diver
    USING (NOT EXISTS (SELECT 1 FROM tblRegion_NEW n WHERE n.Region_ID = tblRegion.Region_ID));
CREATE POLICY pLocation_Accepted ON tblLocation FOR SELECT TO diver
    USING (NOT EXISTS (SELECT 1 FROM tblLocation_NEW n
                       WHERE n.Location_ID = tblLocation.Location_ID));
CREATE POLICY pRegion_Review ON tblRegion FOR SELECT TO thalassix_reviewer USING (true);
CREATE POLICY pLocation_Review ON tblLocation FOR SELECT TO thalassix_reviewer USING (true);

-- The shared login sees only the stamps of the reference tables (diver 0); a diver's own
-- stamps come through procChange_List with the diver's key.
ALTER TABLE tblChange ENABLE ROW LEVEL SECURITY;
CREATE POLICY pChange_Reference ON tblChange FOR SELECT TO diver USING (Diver_ID = 0);
GRANT SELECT ON tblChange TO diver;

-- The proc functions are the interface of the internet logbook; the fn helpers stay private.
DO $$
DECLARE
    f regprocedure;
BEGIN
    FOR f IN SELECT p.oid::regprocedure FROM pg_proc p
             WHERE p.pronamespace = 'public'::regnamespace AND p.proname LIKE 'proc%' LOOP
        EXECUTE format('GRANT EXECUTE ON FUNCTION %s TO diver', f);
    END LOOP;
END $$;
