-- What the login every installation shares may do: read the public catalogue and call
-- the functions granted here. It owns nothing and writes no table directly.

REVOKE ALL ON SCHEMA public FROM PUBLIC;
GRANT USAGE ON SCHEMA public TO diver;

-- Functions are callable by everyone unless revoked: only those granted below remain.
REVOKE EXECUTE ON ALL FUNCTIONS IN SCHEMA public FROM PUBLIC;

GRANT SELECT ON tblSystem, tblVersion, tblContinent, tblCountry, tblLocationType,
    tblOrganisation, tblQualification, tblTank, tblMix, tblRegion, tblRegion_NEW, tblLocation,
    tblLocation_NEW, tblOperator, tblOperatorRegion, tblLocationRegion, viewRating TO diver;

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
