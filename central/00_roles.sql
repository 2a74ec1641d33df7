-- Roles and the database, run by the administrator on the maintenance database.
-- thalassix_owner owns every object and logs in never; diver is the login that every
-- installation shares and owns nothing.
CREATE ROLE thalassix_owner NOLOGIN;
CREATE ROLE diver LOGIN PASSWORD :'shared_password';
CREATE DATABASE thalassix OWNER thalassix_owner ENCODING 'UTF8' TEMPLATE template0;
REVOKE ALL ON DATABASE thalassix FROM PUBLIC;
GRANT CONNECT ON DATABASE thalassix TO diver;
