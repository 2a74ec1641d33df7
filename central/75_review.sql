-- Reviewing submitted regions and dive sites. Accepting takes an entry off the review list,
-- so every installation downloads it and its author's installation takes over its ID;
-- rejecting removes it with its links. Each returns whether the entry was waiting.

CREATE FUNCTION fnReview_Accept_Region(Region_ID integer) RETURNS boolean
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
#variable_conflict use_variable
BEGIN
    DELETE FROM tblRegion_NEW n WHERE n.Region_ID = Region_ID;
    RETURN FOUND;
END $$;

CREATE FUNCTION fnReview_Reject_Region(Region_ID integer) RETURNS boolean
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
#variable_conflict use_variable
BEGIN
    DELETE FROM tblRegion r
    WHERE r.Region_ID = Region_ID
      AND EXISTS (SELECT 1 FROM tblRegion_NEW n WHERE n.Region_ID = r.Region_ID);
    RETURN FOUND;
END $$;

CREATE FUNCTION fnReview_Accept_Location(Location_ID integer) RETURNS boolean
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
#variable_conflict use_variable
BEGIN
    DELETE FROM tblLocation_NEW n WHERE n.Location_ID = Location_ID;
    RETURN FOUND;
END $$;

CREATE FUNCTION fnReview_Reject_Location(Location_ID integer) RETURNS boolean
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
#variable_conflict use_variable
BEGIN
    DELETE FROM tblLocation l
    WHERE l.Location_ID = Location_ID
      AND EXISTS (SELECT 1 FROM tblLocation_NEW n WHERE n.Location_ID = l.Location_ID);
    RETURN FOUND;
END $$;

REVOKE EXECUTE ON FUNCTION fnReview_Accept_Region(integer), fnReview_Reject_Region(integer),
    fnReview_Accept_Location(integer), fnReview_Reject_Location(integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION fnReview_Accept_Region(integer), fnReview_Reject_Region(integer),
    fnReview_Accept_Location(integer), fnReview_Reject_Location(integer) TO thalassix_reviewer;
GRANT SELECT ON tblRegion, tblRegion_NEW, tblLocation, tblLocation_NEW, tblLocationRegion,
    tblCountry TO thalassix_reviewer;
