-- Roles and the database, run by the administrator on the maintenance database.
-- thalassix_owner owns every object and logs in never; diver is the login that every
-- installation shares and owns nothing.
CREATE ROLE thalassix_owner NOLOGIN;
CREATE ROLE diver LOGIN PASSWORD :'shared_password';
-- The driver sends parameter values inside the statement text: keep that text out of the
-- activity view (which every session of the shared login can read) and out of the server log,
-- since it carries web passwords and sync keys.
ALTER ROLE diver SET track_activities = off;
ALTER ROLE diver SET log_min_error_statement = panic;
CREATE DATABASE thalassix OWNER thalassix_owner ENCODING 'UTF8' TEMPLATE template0;
REVOKE ALL ON DATABASE thalassix FROM PUBLIC;
GRANT CONNECT ON DATABASE thalassix TO diver;
-- Reviewers accept or reject submitted regions and dive sites; no installation may.
CREATE ROLE thalassix_reviewer NOLOGIN;
