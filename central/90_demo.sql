-- The demo catalogue: the seed database's reference data with the same IDs, a few more
-- places, invented dive centres named as demos, ratings, the welcome message and the
-- version rows. Paths are relative to the project folder (scripts/central runs psql there).

INSERT INTO tblSystem (System_Version) VALUES (10);

\copy tblContinent (Continent_ID, Continent_Name) FROM 'seed/data/tblContinent.csv' WITH (FORMAT csv, HEADER true)
\copy tblCountry (Country_ID, Continent_ID, Country_Code, Country_Name, Country_Diving, Country_FlagIndex) FROM 'seed/data/tblCountry.csv' WITH (FORMAT csv, HEADER true)
\copy tblLocationType (LocationType_ID, LocationType_Name) FROM 'seed/data/tblLocationType.csv' WITH (FORMAT csv, HEADER true)
\copy tblOrganisation (Organisation_ID, Organisation_Code, Organisation_Name, Organisation_Active) FROM 'seed/data/tblOrganisation.csv' WITH (FORMAT csv, HEADER true)
\copy tblQualification (Qualification_ID, Organisation_ID, Qualification_Name, Qualification_Level, Qualification_Order) FROM 'seed/data/tblQualification.csv' WITH (FORMAT csv, HEADER true)
\copy tblTank (Tank_ID, Tank_Name, Tank_Volume) FROM 'seed/data/tblTank.csv' WITH (FORMAT csv, HEADER true)
\copy tblMix (Mix_ID, Mix_Name) FROM 'seed/data/tblMix.csv' WITH (FORMAT csv, HEADER true)
\copy tblRegion (Region_Seq, Region_ID, Country_ID, Region_Name) FROM 'seed/data/tblRegion.csv' WITH (FORMAT csv, HEADER true)
\copy tblLocation (Location_Seq, Location_ID, Location_Name, LocationType_ID, Location_Latitude, Location_Longitude, Location_Depth, Location_Access, Location_Overview) FROM 'seed/data/tblLocation.csv' WITH (FORMAT csv, HEADER true)

CREATE TEMPORARY TABLE seedLink (Location_Seq integer, Region_Seq integer, Location_ID integer,
                                 Region_ID integer);
\copy seedLink FROM 'seed/data/tblLocationRegion.csv' WITH (FORMAT csv, HEADER true)
INSERT INTO tblLocationRegion (Location_ID, Region_ID) SELECT Location_ID, Region_ID FROM seedLink;

-- A few places that the seed does not carry.
INSERT INTO tblRegion (Region_ID, Region_Seq, Country_ID, Region_Name, Region_Overview)
VALUES (67, 67, 66, 'Marsa Alam', 'Southern Red Sea coast of Egypt: offshore reefs and sheltered bays.');
INSERT INTO tblLocation (Location_ID, Location_Seq, Location_Name, LocationType_ID, Location_Access,
                         Location_Overview)
VALUES (179, 179, 'Elphinstone Reef', 1, 2, 'Long offshore reef north of Marsa Alam with steep walls.'),
       (180, 180, 'Abu Dabab', 1, 1, 'Sandy bay with sea-grass, dived from the shore.');
INSERT INTO tblLocationRegion (Location_ID, Region_ID) VALUES (179, 67), (180, 67);

-- Invented dive centres: none of them exists.
INSERT INTO tblOperator (Operator_ID, Operator_Name, Operator_Address, Operator_Email,
                         Operator_WWW, Operator_Info, Operator_Active)
VALUES (1, 'Demo Dive Centre Sharm (demo)', 'Demo Street 1, Demo Town', 'sharm@demo.example.org',
        'https://demo.example.org/sharm', 'A demo dive centre for trying synchronisation.', true),
       (2, 'Demo Reef Divers Dahab (demo)', 'Demo Street 2, Demo Town', 'dahab@demo.example.org',
        'https://demo.example.org/dahab', 'A demo dive centre for trying synchronisation.', true),
       (3, 'Demo Blue Water Marsa Alam (demo)', 'Demo Street 3, Demo Town',
        'marsa@demo.example.org', 'https://demo.example.org/marsa',
        'A demo dive centre for trying synchronisation.', true);
INSERT INTO tblOperatorRegion (Operator_ID, Region_ID) VALUES (1, 1), (1, 2), (2, 5), (3, 67);

-- Demo votes of invented voters.
INSERT INTO tblRating (Location_ID, Diver_ID, Rating_Stars)
VALUES (1, -1, 5), (1, -2, 4), (1, -3, 5), (2, -1, 4), (4, -2, 3), (179, -1, 5), (179, -3, 4);

SELECT setval(pg_get_serial_sequence('tblregion', 'region_id'), (SELECT max(Region_ID) FROM tblRegion));
SELECT setval(pg_get_serial_sequence('tbllocation', 'location_id'), (SELECT max(Location_ID) FROM tblLocation));
SELECT setval(pg_get_serial_sequence('tbloperator', 'operator_id'), (SELECT max(Operator_ID) FROM tblOperator));

UPDATE tblRegion SET Change_DateTime = '2026-01-01 12:00:00';
UPDATE tblLocation SET Change_DateTime = '2026-01-01 12:00:00';

INSERT INTO tblMailMessage (MailMessage_ID, MailMessage_Subject, MailMessage_Body)
VALUES (1, 'Welcome to the Thalassix internet logbook',
        E'Dear <Recipient_Name>,\n\n'
        'your logbook is now synchronised with the Thalassix internet logbook.\n'
        'You can see your dives on the web site with this login:\n\n'
        'User name: <Login_Username>\n'
        'Password: shown in Thalassix under About Me, on the page Web Login.\n\n'
        'You can also sign in with your e-mail address, <Diver_Email>.\n'
        'A second computer of yours asks for this login.\n');

INSERT INTO tblVersion (Version_Program_Name, Version_Program_FileName, Version_Number,
                        Version_FTP_Server, Version_FTP_User, Version_FTP_Password,
                        Version_FTP_Folder)
VALUES ('Thalassix', 'thalassix', '1.3.0.0', '127.0.0.1', 'anonymous', '', '/');

INSERT INTO tblChange (Change_Table_Name, Diver_ID, Change_DateTime)
SELECT t, 0, timestamp '2026-01-01 12:00:00'
FROM unnest(ARRAY['tblContinent', 'tblCountry', 'tblLocationType', 'tblOrganisation',
                  'tblQualification', 'tblTank', 'tblMix', 'tblRegion', 'tblOperator',
                  'tblOperatorRegion', 'tblLocation', 'tblLocationRegion', 'viewRating']) AS t;
