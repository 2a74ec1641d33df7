-- Reviewing submitted regions and dive sites. Accepting takes an entry off the review list,
-- so every installation downloads it and its author's installation takes over its ID;
-- rejecting removes it with its links. Each returns whether the entry was waiting.

-- Reviewer: accepts a submitted region. A new version of a catalogue region is copied over
-- that region, which keeps its ID, and its links move there; the copy is then removed, so
-- the catalogue never holds the region twice.
CREATE FUNCTION fnReview_Accept_Region(Region_ID integer) RETURNS boolean
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
#variable_conflict use_variable
DECLARE
    replaces integer;
BEGIN
    DELETE FROM tblRegion_NEW n WHERE n.Region_ID = Region_ID
    RETURNING n.Region_Replaces_ID INTO replaces;
    IF NOT FOUND THEN
        RETURN false;
    END IF;
    IF replaces IS NOT NULL THEN
        UPDATE tblRegion x SET
            (Country_ID, Region_Name, Region_Overview, Region_Water_Temp, Region_Suit,
             Region_Visibility, Region_Marine_Life, Region_Best_Time, Region_Author_Name,
             Region_Author_Email, Region_Author_WWW, Region_Author_Facebook,
             Region_Author_YouTube, Region_Author_Twitter, Region_Author_LinkedIn,
             Region_Author_Flickr) =
            (SELECT y.Country_ID, y.Region_Name, y.Region_Overview, y.Region_Water_Temp,
                    y.Region_Suit, y.Region_Visibility, y.Region_Marine_Life, y.Region_Best_Time,
                    y.Region_Author_Name, y.Region_Author_Email, y.Region_Author_WWW,
                    y.Region_Author_Facebook, y.Region_Author_YouTube, y.Region_Author_Twitter,
                    y.Region_Author_LinkedIn, y.Region_Author_Flickr
             FROM tblRegion y WHERE y.Region_ID = Region_ID)
        WHERE x.Region_ID = replaces;
        INSERT INTO tblLocationRegion (Location_ID, Region_ID)
        SELECT l.Location_ID, replaces FROM tblLocationRegion l WHERE l.Region_ID = Region_ID
        ON CONFLICT DO NOTHING;
        DELETE FROM tblRegion y WHERE y.Region_ID = Region_ID;
    END IF;
    RETURN true;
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

-- Reviewer: accepts a submitted dive site; a new version of a catalogue site replaces it as
-- for regions, its links and the links still waiting for their region included.
CREATE FUNCTION fnReview_Accept_Location(Location_ID integer) RETURNS boolean
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
#variable_conflict use_variable
DECLARE
    replaces integer;
BEGIN
    DELETE FROM tblLocation_NEW n WHERE n.Location_ID = Location_ID
    RETURNING n.Location_Replaces_ID INTO replaces;
    IF NOT FOUND THEN
        RETURN false;
    END IF;
    IF replaces IS NOT NULL THEN
        UPDATE tblLocation x SET
            (LocationType_ID, Location_Name, Location_Latitude, Location_Longitude,
             Location_Depth, Location_Level, Location_Drift, Location_Night, Location_Snorkel,
             Location_Depth_Text, Location_Visibility, Location_Access, Location_Dive_Plan,
             Location_Conditions, Location_Overview, Location_What_To_See,
             Location_How_To_Get_There, Location_Author_Name, Location_Author_Email,
             Location_Author_WWW, Location_Author_Facebook, Location_Author_YouTube,
             Location_Author_Twitter, Location_Author_LinkedIn, Location_Author_Flickr,
             Location_Map) =
            (SELECT y.LocationType_ID, y.Location_Name, y.Location_Latitude,
                    y.Location_Longitude, y.Location_Depth, y.Location_Level, y.Location_Drift,
                    y.Location_Night, y.Location_Snorkel, y.Location_Depth_Text,
                    y.Location_Visibility, y.Location_Access, y.Location_Dive_Plan,
                    y.Location_Conditions, y.Location_Overview, y.Location_What_To_See,
                    y.Location_How_To_Get_There, y.Location_Author_Name, y.Location_Author_Email,
                    y.Location_Author_WWW, y.Location_Author_Facebook, y.Location_Author_YouTube,
                    y.Location_Author_Twitter, y.Location_Author_LinkedIn,
                    y.Location_Author_Flickr, y.Location_Map
             FROM tblLocation y WHERE y.Location_ID = Location_ID)
        WHERE x.Location_ID = replaces;
        INSERT INTO tblLocationRegion (Location_ID, Region_ID)
        SELECT replaces, l.Region_ID FROM tblLocationRegion l WHERE l.Location_ID = Location_ID
        ON CONFLICT DO NOTHING;
        INSERT INTO tblLocationRegion_Pending (Location_ID, Region_Author_ID, Region_UUID)
        SELECT replaces, p.Region_Author_ID, p.Region_UUID
        FROM tblLocationRegion_Pending p WHERE p.Location_ID = Location_ID
        ON CONFLICT DO NOTHING;
        DELETE FROM tblLocation y WHERE y.Location_ID = Location_ID;
    END IF;
    RETURN true;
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
    tblLocationRegion_Pending, tblCountry TO thalassix_reviewer;
