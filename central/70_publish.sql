-- Regions and dive sites that divers submit for the catalogue. A submission waits in
-- tblRegion_NEW / tblLocation_NEW, left out of downloads, until it is reviewed. It is known by
-- the global identity of the author's local entry (made where the entry was first written),
-- never by the entry's local number, so the entries of two installations of one diver never
-- meet: the same entry sent again replaces its waiting copy, and an installation that sends an
-- entry twice (cut off before it noted the first time) adds nothing. An entry sent with the ID
-- of a catalogue row, or whose first copy was accepted meanwhile, is a new version of that
-- row: its waiting copy names the row and replaces it once accepted (75_review.sql).

-- One submission of the author's at a time, so that a call repeated while the first still
-- runs finds the first one's copy instead of making a second.
CREATE FUNCTION fnLockAuthor(p_author integer) RETURNS void
LANGUAGE sql SET search_path = public, pg_temp AS $$
    SELECT 1 FROM tblDiver d WHERE d.Diver_ID = p_author FOR NO KEY UPDATE
$$;

-- Shared login with the author's sync key: submits a region for review.
CREATE FUNCTION procRegion_New_Insert(
    Region_ID integer,
    Region_Seq integer,
    Region_UUID text,
    Country_ID integer,
    Region_Name text,
    Region_Overview text,
    Region_Water_Temp text,
    Region_Suit text,
    Region_Visibility text,
    Region_Marine_Life text,
    Region_Best_Time text,
    Region_Author_ID integer,
    Sync_Key text,
    Region_Author_Name text,
    Region_Author_Email text,
    Region_Author_WWW text,
    Region_Author_Facebook text,
    Region_Author_YouTube text,
    Region_Author_Twitter text,
    Region_Author_LinkedIn text,
    Region_Author_Flickr text) RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
#variable_conflict use_variable
DECLARE
    pending integer;
    replaces integer;
BEGIN
    PERFORM fnCheckSyncKey(Region_Author_ID, Sync_Key);
    PERFORM fnCheckText(Region_Name, 'Region_Name', 50);
    PERFORM fnCheckText(Region_Overview, 'Region_Overview', 10000);
    PERFORM fnCheckText(Region_Water_Temp, 'Region_Water_Temp', 100);
    PERFORM fnCheckText(Region_Suit, 'Region_Suit', 100);
    PERFORM fnCheckText(Region_Visibility, 'Region_Visibility', 100);
    PERFORM fnCheckText(Region_Marine_Life, 'Region_Marine_Life', 255);
    PERFORM fnCheckText(Region_Best_Time, 'Region_Best_Time', 255);
    PERFORM fnCheckText(Region_Author_Name, 'Region_Author_Name', 100);
    PERFORM fnCheckText(Region_Author_Email, 'Region_Author_Email', 100);
    PERFORM fnCheckText(Region_Author_WWW, 'Region_Author_WWW', 100);
    PERFORM fnCheckText(Region_Author_Facebook, 'Region_Author_Facebook', 100);
    PERFORM fnCheckText(Region_Author_YouTube, 'Region_Author_YouTube', 100);
    PERFORM fnCheckText(Region_Author_Twitter, 'Region_Author_Twitter', 100);
    PERFORM fnCheckText(Region_Author_LinkedIn, 'Region_Author_LinkedIn', 100);
    PERFORM fnCheckText(Region_Author_Flickr, 'Region_Author_Flickr', 100);
    PERFORM fnCheckIdentity(Region_UUID, 'Region_UUID');
    PERFORM fnLockAuthor(Region_Author_ID);
    SELECT n.Region_ID INTO pending FROM tblRegion_NEW n JOIN tblRegion x ON x.Region_ID = n.Region_ID
    WHERE n.Region_UUID = Region_UUID AND x.Region_Author_ID = Region_Author_ID;
    IF pending IS NULL THEN
        -- The catalogue row it names, else the one its first copy became.
        SELECT x.Region_ID INTO replaces FROM tblRegion x
        WHERE (x.Region_ID = Region_ID
               OR (x.Region_UUID = Region_UUID AND x.Region_Author_ID = Region_Author_ID))
          AND NOT EXISTS (SELECT 1 FROM tblRegion_NEW n WHERE n.Region_ID = x.Region_ID)
        ORDER BY x.Region_ID = Region_ID DESC LIMIT 1;
        -- A new entry's row keeps the identity for good; a new version's copy goes.
        INSERT INTO tblRegion (Region_Author_ID, Region_Seq, Country_ID, Region_Name, Region_Overview, Region_Water_Temp, Region_Suit, Region_Visibility, Region_Marine_Life, Region_Best_Time, Region_Author_Name, Region_Author_Email, Region_Author_WWW, Region_Author_Facebook, Region_Author_YouTube, Region_Author_Twitter, Region_Author_LinkedIn, Region_Author_Flickr, Change_DateTime, Region_UUID)
        VALUES (Region_Author_ID, Region_Seq, Country_ID, Region_Name, Region_Overview, Region_Water_Temp, Region_Suit, Region_Visibility, Region_Marine_Life, Region_Best_Time, Region_Author_Name, Region_Author_Email, Region_Author_WWW, Region_Author_Facebook, Region_Author_YouTube, Region_Author_Twitter, Region_Author_LinkedIn, Region_Author_Flickr, localtimestamp(3), CASE WHEN replaces IS NULL THEN Region_UUID END)
        RETURNING tblRegion.Region_ID INTO pending;
        INSERT INTO tblRegion_NEW (Region_ID, Region_Replaces_ID, Region_UUID)
        VALUES (pending, replaces, Region_UUID);
    ELSE
        UPDATE tblRegion x SET
        Region_Seq = Region_Seq,
        Country_ID = Country_ID,
        Region_Name = Region_Name,
        Region_Overview = Region_Overview,
        Region_Water_Temp = Region_Water_Temp,
        Region_Suit = Region_Suit,
        Region_Visibility = Region_Visibility,
        Region_Marine_Life = Region_Marine_Life,
        Region_Best_Time = Region_Best_Time,
        Region_Author_Name = Region_Author_Name,
        Region_Author_Email = Region_Author_Email,
        Region_Author_WWW = Region_Author_WWW,
        Region_Author_Facebook = Region_Author_Facebook,
        Region_Author_YouTube = Region_Author_YouTube,
        Region_Author_Twitter = Region_Author_Twitter,
        Region_Author_LinkedIn = Region_Author_LinkedIn,
        Region_Author_Flickr = Region_Author_Flickr,
        Change_DateTime = localtimestamp(3)
        WHERE x.Region_ID = pending;
    END IF;
    -- Dive sites of this author submitted before their region link to it now.
    INSERT INTO tblLocationRegion (Location_ID, Region_ID)
    SELECT p.Location_ID, pending FROM tblLocationRegion_Pending p
    WHERE p.Region_Author_ID = Region_Author_ID AND p.Region_UUID = Region_UUID
    ON CONFLICT DO NOTHING;
    DELETE FROM tblLocationRegion_Pending p
    WHERE p.Region_Author_ID = Region_Author_ID AND p.Region_UUID = Region_UUID;
    RETURN pending;
END $$;

-- Shared login with the author's sync key: submits a location for review.
CREATE FUNCTION procLocation_New_Insert(
    Location_ID integer,
    Location_Seq integer,
    Location_UUID text,
    LocationType_ID integer,
    Location_Name text,
    Location_Latitude text,
    Location_Longitude text,
    Location_Depth integer,
    Location_Level double precision,
    Location_Drift boolean,
    Location_Night boolean,
    Location_Snorkel boolean,
    Location_Depth_Text text,
    Location_Visibility text,
    Location_Access double precision,
    Location_Dive_Plan text,
    Location_Conditions text,
    Location_Overview text,
    Location_What_To_See text,
    Location_How_To_Get_There text,
    Location_Author_ID integer,
    Sync_Key text,
    Location_Author_Name text,
    Location_Author_Email text,
    Location_Author_WWW text,
    Location_Author_Facebook text,
    Location_Author_YouTube text,
    Location_Author_Twitter text,
    Location_Author_LinkedIn text,
    Location_Author_Flickr text,
    Region_ID integer, Region_UUID text, Region_Name text, Country_ID integer,
    Location_Map bytea) RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
#variable_conflict use_variable
DECLARE
    pending integer;
    replaces integer;
    region integer;
BEGIN
    PERFORM fnCheckSyncKey(Location_Author_ID, Sync_Key);
    PERFORM fnCheckText(Location_Name, 'Location_Name', 50);
    PERFORM fnCheckText(Location_Latitude, 'Location_Latitude', 50);
    PERFORM fnCheckText(Location_Longitude, 'Location_Longitude', 50);
    PERFORM fnCheckText(Location_Depth_Text, 'Location_Depth_Text', 250);
    PERFORM fnCheckText(Location_Visibility, 'Location_Visibility', 100);
    PERFORM fnCheckText(Location_Dive_Plan, 'Location_Dive_Plan', 10000);
    PERFORM fnCheckText(Location_Conditions, 'Location_Conditions', 10000);
    PERFORM fnCheckText(Location_Overview, 'Location_Overview', 10000);
    PERFORM fnCheckText(Location_What_To_See, 'Location_What_To_See', 10000);
    PERFORM fnCheckText(Location_How_To_Get_There, 'Location_How_To_Get_There', 10000);
    PERFORM fnCheckText(Location_Author_Name, 'Location_Author_Name', 100);
    PERFORM fnCheckText(Location_Author_Email, 'Location_Author_Email', 100);
    PERFORM fnCheckText(Location_Author_WWW, 'Location_Author_WWW', 100);
    PERFORM fnCheckText(Location_Author_Facebook, 'Location_Author_Facebook', 100);
    PERFORM fnCheckText(Location_Author_YouTube, 'Location_Author_YouTube', 100);
    PERFORM fnCheckText(Location_Author_Twitter, 'Location_Author_Twitter', 100);
    PERFORM fnCheckText(Location_Author_LinkedIn, 'Location_Author_LinkedIn', 100);
    PERFORM fnCheckText(Location_Author_Flickr, 'Location_Author_Flickr', 100);
    PERFORM fnCheckText(Region_Name, 'Region_Name', 50);
    PERFORM fnCheckIdentity(Location_UUID, 'Location_UUID');
    IF Region_ID IS NULL OR Region_ID <= 0 THEN
        PERFORM fnCheckIdentity(Region_UUID, 'Region_UUID');
    END IF;
    PERFORM fnLockAuthor(Location_Author_ID);
    SELECT n.Location_ID INTO pending FROM tblLocation_NEW n JOIN tblLocation x ON x.Location_ID = n.Location_ID
    WHERE n.Location_UUID = Location_UUID AND x.Location_Author_ID = Location_Author_ID;
    IF pending IS NULL THEN
        -- The catalogue row it names, else the one its first copy became.
        SELECT x.Location_ID INTO replaces FROM tblLocation x
        WHERE (x.Location_ID = Location_ID
               OR (x.Location_UUID = Location_UUID AND x.Location_Author_ID = Location_Author_ID))
          AND NOT EXISTS (SELECT 1 FROM tblLocation_NEW n WHERE n.Location_ID = x.Location_ID)
        ORDER BY x.Location_ID = Location_ID DESC LIMIT 1;
        INSERT INTO tblLocation (Location_Author_ID, Location_Seq, LocationType_ID, Location_Name, Location_Latitude, Location_Longitude, Location_Depth, Location_Level, Location_Drift, Location_Night, Location_Snorkel, Location_Depth_Text, Location_Visibility, Location_Access, Location_Dive_Plan, Location_Conditions, Location_Overview, Location_What_To_See, Location_How_To_Get_There, Location_Author_Name, Location_Author_Email, Location_Author_WWW, Location_Author_Facebook, Location_Author_YouTube, Location_Author_Twitter, Location_Author_LinkedIn, Location_Author_Flickr, Location_Map, Change_DateTime, Location_UUID)
        VALUES (Location_Author_ID, Location_Seq, LocationType_ID, Location_Name, Location_Latitude, Location_Longitude, Location_Depth, Location_Level, Location_Drift, Location_Night, Location_Snorkel, Location_Depth_Text, Location_Visibility, Location_Access, Location_Dive_Plan, Location_Conditions, Location_Overview, Location_What_To_See, Location_How_To_Get_There, Location_Author_Name, Location_Author_Email, Location_Author_WWW, Location_Author_Facebook, Location_Author_YouTube, Location_Author_Twitter, Location_Author_LinkedIn, Location_Author_Flickr, Location_Map, localtimestamp(3), CASE WHEN replaces IS NULL THEN Location_UUID END)
        RETURNING tblLocation.Location_ID INTO pending;
        INSERT INTO tblLocation_NEW (Location_ID, Location_Replaces_ID, Location_UUID)
        VALUES (pending, replaces, Location_UUID);
    ELSE
        UPDATE tblLocation x SET
        Location_Seq = Location_Seq,
        LocationType_ID = LocationType_ID,
        Location_Name = Location_Name,
        Location_Latitude = Location_Latitude,
        Location_Longitude = Location_Longitude,
        Location_Depth = Location_Depth,
        Location_Level = Location_Level,
        Location_Drift = Location_Drift,
        Location_Night = Location_Night,
        Location_Snorkel = Location_Snorkel,
        Location_Depth_Text = Location_Depth_Text,
        Location_Visibility = Location_Visibility,
        Location_Access = Location_Access,
        Location_Dive_Plan = Location_Dive_Plan,
        Location_Conditions = Location_Conditions,
        Location_Overview = Location_Overview,
        Location_What_To_See = Location_What_To_See,
        Location_How_To_Get_There = Location_How_To_Get_There,
        Location_Author_Name = Location_Author_Name,
        Location_Author_Email = Location_Author_Email,
        Location_Author_WWW = Location_Author_WWW,
        Location_Author_Facebook = Location_Author_Facebook,
        Location_Author_YouTube = Location_Author_YouTube,
        Location_Author_Twitter = Location_Author_Twitter,
        Location_Author_LinkedIn = Location_Author_LinkedIn,
        Location_Author_Flickr = Location_Author_Flickr,
        Location_Map = Location_Map,
        Change_DateTime = localtimestamp(3)
        WHERE x.Location_ID = pending;
    END IF;
    IF Region_ID > 0 THEN
        SELECT r.Region_ID INTO region FROM tblRegion r WHERE r.Region_ID = Region_ID;
    ELSE
        -- A region of the author without a central ID here: its first copy, waiting for
        -- review or accepted since, or, when it has not been submitted yet, a link kept until
        -- it is.
        SELECT r.Region_ID INTO region FROM tblRegion r
        WHERE r.Region_UUID = Region_UUID AND r.Region_Author_ID = Location_Author_ID;
        IF region IS NULL THEN
            INSERT INTO tblLocationRegion_Pending (Location_ID, Region_Author_ID, Region_UUID)
            VALUES (pending, Location_Author_ID, Region_UUID) ON CONFLICT DO NOTHING;
        END IF;
    END IF;
    IF region IS NOT NULL THEN
        INSERT INTO tblLocationRegion (Location_ID, Region_ID) VALUES (pending, region)
        ON CONFLICT DO NOTHING;
    END IF;
    RETURN pending;
END $$;

-- Shared login with the author's key: where the author's region or dive site (Entry_Kind
-- 'Region' or 'Location', known by its global identity) stands: -1 while a copy waits for
-- review, else the ID of the catalogue row that its first copy became, else 0 (rejected, or
-- never sent). The shared login sees neither the copies under review nor the identities.
CREATE FUNCTION procSubmission_State(Author_ID integer, Sync_Key text, Entry_Kind text,
                                     Entry_UUID text) RETURNS integer
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
#variable_conflict use_variable
BEGIN
    PERFORM fnCheckSyncKey(Author_ID, Sync_Key);
    PERFORM fnCheckText(Entry_Kind, 'Entry_Kind', 20);
    PERFORM fnCheckIdentity(Entry_UUID, 'Entry_UUID');
    IF lower(Entry_Kind) = 'region' THEN
        RETURN COALESCE(
            (SELECT -1 FROM tblRegion_NEW n JOIN tblRegion x ON x.Region_ID = n.Region_ID
             WHERE n.Region_UUID = Entry_UUID AND x.Region_Author_ID = Author_ID),
            (SELECT x.Region_ID FROM tblRegion x
             WHERE x.Region_UUID = Entry_UUID AND x.Region_Author_ID = Author_ID),
            0);
    ELSIF lower(Entry_Kind) = 'location' THEN
        RETURN COALESCE(
            (SELECT -1 FROM tblLocation_NEW n JOIN tblLocation x ON x.Location_ID = n.Location_ID
             WHERE n.Location_UUID = Entry_UUID AND x.Location_Author_ID = Author_ID),
            (SELECT x.Location_ID FROM tblLocation x
             WHERE x.Location_UUID = Entry_UUID AND x.Location_Author_ID = Author_ID),
            0);
    END IF;
    RAISE EXCEPTION 'There is nothing of kind % to review.', Entry_Kind
        USING ERRCODE = 'invalid_parameter_value';
END $$;
