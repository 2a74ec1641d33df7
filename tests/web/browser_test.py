#!/usr/bin/python3
"""The web site in a real browser (headless Chromium driven by Selenium) against a copy of
the test internet logbook: log in, add, change and delete a dive, what a second diver and a
forged form can and cannot do, the review of a shared dive site, and what the desktop
synchronisation brings down afterwards.

Needs THALASSIX_CENTRAL, THALASSIX_CENTRAL_ADMIN and THALASSIX_CENTRAL_WEB (scripts/test
exports them). Run by ctest; by hand:
    /usr/bin/python3 tests/web/browser_test.py --web build/web/thalassix-web \\
        --bench build/bench/thalassix-bench --output build/test-output
"""

import argparse
import os
import secrets
import sqlite3
import subprocess
import sys
import tempfile
import unittest
import urllib.error
import urllib.parse
import urllib.request

from selenium import webdriver
from selenium.common.exceptions import NoAlertPresentException, WebDriverException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

HOSTILE = "<script>alert(1)</script>"
PASSWORD = "Reef-Walker-77"
OPTIONS = None  # the command line, set in main


def parts_of(connection):
    return dict(pair.split("=", 1) for pair in connection.split())


def with_database(connection, database):
    parts = parts_of(connection)
    parts["dbname"] = database
    return " ".join(f"{key}={value}" for key, value in parts.items())


def sql(connection, statement, **values):
    """Runs SQL with psql; values reach it as psql variables (:'name'), never as text."""
    command = ["psql", connection, "-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1"]
    for name, value in values.items():
        command += ["-v", f"{name}={value}"]
    done = subprocess.run(command, input=statement, capture_output=True, text=True, check=False)
    if done.returncode != 0:
        raise AssertionError(f"psql failed: {done.stderr}\n{statement}")
    return done.stdout.strip()


class Central:
    """A copy of the test internet logbook for this test, dropped afterwards."""

    def __init__(self):
        self.name = "tst_browser_" + secrets.token_hex(6)
        self.server_admin = os.environ["THALASSIX_CENTRAL_ADMIN"]
        sql(with_database(self.server_admin, "postgres"),
            f"CREATE DATABASE {self.name} TEMPLATE thalassix OWNER thalassix_owner;")
        self.admin = with_database(self.server_admin, self.name)
        self.shared = with_database(os.environ["THALASSIX_CENTRAL"], self.name)
        self.web = with_database(os.environ["THALASSIX_CENTRAL_WEB"], self.name)

    def owner(self, statement, **values):
        return sql(self.admin, "SET ROLE thalassix_owner;\n" + statement, **values)

    def drop(self):
        sql(with_database(self.server_admin, "postgres"),
            f"DROP DATABASE IF EXISTS {self.name} WITH (FORCE);")


class Installation:
    """A desktop logbook of a named diver, synchronised by thalassix-bench."""

    def __init__(self, folder, name, central):
        self.file = os.path.join(folder, name + ".dat")
        self.central = central
        run([OPTIONS.bench, "generate", "3", self.file])
        with self.local() as db:
            db.execute("UPDATE tblDiver SET Country_ID = 66, Diver_First_Name = ?, "
                       "Diver_Last_Name = 'Marlin', Diver_Email = ?",
                       (name.capitalize(), name + "@example.org"))
            # New dives, as the log entry editor leaves them until they go up.
            db.execute("UPDATE tblLog SET Log_Sync_Status = 1")

    def local(self):
        return sqlite3.connect(self.file)

    def sync(self):
        return run([OPTIONS.bench, "sync", self.file],
                   env=dict(os.environ, THALASSIX_CENTRAL=self.central.shared))

    def value(self, query, *args):
        with self.local() as db:
            row = db.execute(query, args).fetchone()
        return row[0] if row else None


def run(command, env=None):
    done = subprocess.run(command, capture_output=True, text=True, env=env, check=False)
    if done.returncode != 0:
        raise AssertionError(f"{command} failed:\n{done.stdout}\n{done.stderr}")
    return done.stdout


class WebSite:
    def __init__(self, central):
        self.process = subprocess.Popen(
            [OPTIONS.web, "--port", "0"], stdout=subprocess.PIPE, text=True,
            env=dict(os.environ, THALASSIX_WEB_CENTRAL=central.web))
        line = self.process.stdout.readline()
        if not line.startswith("Thalassix web site on "):
            self.process.kill()
            raise AssertionError("thalassix-web did not start: " + line)
        self.address = line.split()[-1].rstrip("/")

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)


class BrowserTest(unittest.TestCase):
    """The cases run in name order and build on each other."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.central = Central()
        cls.shots = os.path.join(OPTIONS.output, "screenshots")
        os.makedirs(cls.shots, exist_ok=True)
        # The diver and the web login come from a first desktop run.
        cls.alex = Installation(cls.folder.name, "alex", cls.central)
        cls.alex.sync()
        cls.alex_id = cls.alex.value("SELECT Diver_ID FROM tblDiver")
        cls.alex_user = cls.central.owner(
            "SELECT Login_Username FROM tblLogin WHERE Diver_ID = :'id';", id=cls.alex_id)
        for user in ("bo", "rita"):
            cls.central.owner(
                "WITH d AS (INSERT INTO tblDiver (Diver_First_Name, Diver_Last_Name) "
                "VALUES (initcap(:'user'), 'Tester') RETURNING Diver_ID) "
                "INSERT INTO tblLogin (Diver_ID, Login_Username, Login_Password) "
                "SELECT Diver_ID, :'user', '' FROM d;", user=user)
        cls.central.owner("INSERT INTO tblWebReviewer SELECT Login_ID FROM tblLogin "
                          "WHERE Login_Username = 'rita';")
        cls.central.owner("UPDATE tblLogin SET Login_Password = "
                          "crypto.crypt(:'password', crypto.gen_salt('bf', 4));",
                          password=PASSWORD)
        # The dives to change and delete: the logbook's three, uploaded by the first run.
        assert cls.alex.value("SELECT count(*) FROM tblLog WHERE Log_ID > 0") == 3
        ids = cls.central.owner("SELECT Log_ID FROM tblLog WHERE Diver_ID = :'diver' "
                                "ORDER BY Log_ID;", diver=cls.alex_id).split()
        cls.changed_id, cls.deleted_id = int(ids[0]), int(ids[1])
        cls.site = WebSite(cls.central)
        options = webdriver.ChromeOptions()
        for argument in ("--headless=new", "--no-sandbox", "--disable-gpu",
                         "--disable-dev-shm-usage", "--window-size=1024,860"):
            options.add_argument(argument)
        options.binary_location = "/usr/bin/chromium"
        cls.browser = webdriver.Chrome(service=Service("/usr/bin/chromedriver"),
                                       options=options)

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.site.stop()
        cls.central.drop()
        cls.folder.cleanup()

    # Helpers
    def open(self, path):
        self.browser.get(self.site.address + path)

    def shot(self, name):
        self.browser.save_screenshot(os.path.join(self.shots, f"web-{name}.png"))

    def click(self, element):
        """Clicks and waits for the next page to replace this one."""
        page = self.browser.find_element(By.TAG_NAME, "html")
        element.click()

        def replaced(_):
            # Chromium reports the old page's element as stale or as not in the document.
            try:
                page.is_enabled()
                return False
            except WebDriverException:
                return True

        WebDriverWait(self.browser, 20).until(replaced)

    def submit(self):
        self.click(self.browser.find_element(By.CSS_SELECTOR, "main button[type=submit]"))

    def log_in(self, user):
        self.browser.delete_all_cookies()
        self.open("/login")
        self.browser.find_element(By.NAME, "name").send_keys(user)
        self.browser.find_element(By.NAME, "password").send_keys(PASSWORD)
        self.submit()
        self.assertTrue(self.browser.current_url.endswith("/logbook"), self.browser.current_url)

    def fill(self, values):
        for name, value in values.items():
            field = self.browser.find_element(By.NAME, name)
            field.clear()
            field.send_keys(value)

    def set_date(self, name, iso):
        # Date and time inputs take typed text in the browser's own order; set them plainly.
        self.browser.execute_script("arguments[0].value = arguments[1];",
                                    self.browser.find_element(By.NAME, name), iso)

    def status(self, log_id):
        return self.central.owner("SELECT coalesce(max(Log_Sync_Status), -1) FROM tblLog "
                                  "WHERE Log_ID = :'id';", id=log_id)

    def assert_no_alert(self):
        with self.assertRaises(NoAlertPresentException):
            self.browser.switch_to.alert.text  # pylint: disable=expression-not-assigned

    # Cases
    def test_1_log_in_add_change_and_delete(self):
        self.browser.delete_all_cookies()
        self.open("/login")
        self.shot("login")
        cookie_line = urllib.request.urlopen(self.site.address + "/login").headers["Set-Cookie"]
        self.assertIn("HttpOnly", cookie_line)
        self.assertIn("SameSite=Lax", cookie_line)
        self.log_in(self.alex_user)

        self.click(self.browser.find_element(By.LINK_TEXT, "Add a dive"))
        self.set_date("Log_Date", "2024-05-31")
        self.set_date("Log_Dive_Time_In", "09:45")
        self.fill({"Log_Bottom_Time": "48", "Log_Depth": "18.5", "Log_Country": "Egypt",
                   "Log_Region": "Ras Mohammed", "Log_Location": "Shark Reef",
                   "Log_Buddy": HOSTILE, "Log_Observations": "Napoleon wrasse & turtles"})
        self.shot("dive-form")
        self.submit()
        self.assertIn("/dive/", self.browser.current_url)
        self.__class__.added_id = int(self.browser.current_url.rsplit("/", 1)[1])
        buddy = self.browser.find_element(By.XPATH, "//dt[.='Buddy']/following-sibling::dd[1]")
        self.assertEqual(buddy.text, HOSTILE)  # shown as text, not run
        self.assert_no_alert()
        self.shot("dive")

        self.open(f"/dive/{self.changed_id}/edit")
        # The dive changes elsewhere while this page is open: its save is refused, what was
        # typed stays in the form beside the current version, and saving again saves it.
        self.central.owner("UPDATE tblLog SET Log_Leader = 'Rita Reef', "
                           "Log_Revision = nextval('seqLogRevision') WHERE Log_ID = :'id';",
                           id=self.changed_id)
        self.fill({"Log_Buddy": "Changed on the web", "Log_Depth": "21"})
        self.submit()
        page = self.browser.page_source
        self.assertIn("This dive has been changed elsewhere since this page showed it.", page)
        self.assertIn("<dd>Rita Reef</dd>", page)
        self.assertEqual(self.browser.find_element(By.NAME, "Log_Buddy").get_attribute("value"),
                         "Changed on the web")
        self.shot("dive-changed-elsewhere")
        self.submit()
        self.assertIn("Changed on the web", self.browser.page_source)

        self.open(f"/dive/{self.deleted_id}/delete")
        self.assertIn("Do you want to delete this Log Entry?", self.browser.page_source)
        self.click(self.browser.find_element(By.CSS_SELECTOR, "button.danger"))
        self.assertTrue(self.browser.current_url.endswith("/logbook"))

        # Live dives stay 0 centrally; a deletion stays as 3 for every installation.
        self.assertEqual(self.status(self.added_id), "0")
        self.assertEqual(self.status(self.changed_id), "0")
        self.assertEqual(self.status(self.deleted_id), "3")
        page = self.browser.page_source
        self.assertIn("&lt;script&gt;alert(1)&lt;/script&gt;", page)
        self.assertNotIn(f'href="/dive/{self.deleted_id}"', page)
        self.assert_no_alert()
        self.shot("logbook")
        self.browser.set_window_size(390, 844)
        self.shot("logbook-phone")
        self.browser.set_window_size(1024, 860)

    def test_2_desktop_synchronisation_brings_the_three_changes_down(self):
        self.alex.sync()
        logs = self.alex.value("SELECT group_concat(Log_ID) FROM (SELECT Log_ID FROM tblLog "
                               "ORDER BY Log_ID)")
        ids = sorted(int(i) for i in logs.split(","))
        self.assertIn(self.added_id, ids)
        self.assertNotIn(self.deleted_id, ids)
        self.assertEqual(len(ids), 3)
        self.assertEqual(self.alex.value("SELECT Log_Buddy FROM tblLog WHERE Log_ID = ?",
                                         self.added_id), HOSTILE)
        self.assertEqual(self.alex.value("SELECT Log_Buddy FROM tblLog WHERE Log_ID = ?",
                                         self.changed_id), "Changed on the web")
        self.assertEqual(self.alex.value("SELECT Log_Depth FROM tblLog WHERE Log_ID = ?",
                                         self.changed_id), 21)
        self.assertEqual(self.alex.value("SELECT max(Log_Sync_Status) FROM tblLog"), 0)
        self.assertEqual(self.central.owner("SELECT count(*) FROM tblLog WHERE Diver_ID = :'d' "
                                            "AND Log_Sync_Status NOT IN (0, 3);", d=self.alex_id),
                         "0")

    def test_3_second_diver_cannot_open_the_first_divers_dive(self):
        self.log_in(self.alex_user)
        self.open("/profile")
        self.assertIn("alex@example.org", self.browser.page_source)
        self.shot("profile")
        self.log_in("bo")
        for path in (f"/dive/{self.added_id}", f"/dive/{self.changed_id}/edit",
                     f"/dive/{self.added_id}/delete"):
            self.open(path)
            self.assertIn("There is no such dive in your logbook.", self.browser.page_source)
            self.assertNotIn("Shark Reef", self.browser.page_source)
            self.assertNotIn("Changed on the web", self.browser.page_source)

    def test_4_form_posted_without_its_token_is_refused(self):
        self.log_in("bo")
        self.open("/dive/new")
        self.set_date("Log_Date", "2024-06-01")
        self.browser.execute_script("document.querySelector('main input[name=csrf]').remove();")
        self.submit()
        self.assertIn("Form refused", self.browser.page_source)
        # The same from outside the browser, with the session cookie but no token.
        cookie = self.browser.get_cookie("thalassix_session")["value"]
        request = urllib.request.Request(
            self.site.address + "/dive/new", method="POST",
            data=urllib.parse.urlencode({"Log_Date": "2024-06-01"}).encode(),
            headers={"Cookie": f"thalassix_session={cookie}"})
        with self.assertRaises(urllib.error.HTTPError) as refused:
            urllib.request.urlopen(request)
        self.assertEqual(refused.exception.code, 403)
        self.assertEqual(self.central.owner(
            "SELECT count(*) FROM tblLog l JOIN tblLogin g ON g.Diver_ID = l.Diver_ID "
            "WHERE g.Login_Username = 'bo';"), "0")

    def share_dive_site(self):
        """The author's desktop shares a dive site and its next run submits it."""
        with self.alex.local() as db:
            db.execute("INSERT INTO tblLocation (Location_ID, Location_Name, LocationType_ID, "
                       "Location_Publish, Location_Published, Location_Author_ID, "
                       "Location_Latitude, Location_Longitude) VALUES (0, 'Shaab Samadai', 1, "
                       "1, 0, ?, '24.98 N', '34.99 E')", (self.alex_id,))
            seq = db.execute("SELECT max(Location_Seq) FROM tblLocation").fetchone()[0]
            db.execute("INSERT INTO tblLocationRegion (Location_Seq, Region_Seq, Location_ID, "
                       "Region_ID) VALUES (?, 1, 0, 1)", (seq,))
        self.__class__.shared_seq = seq
        self.alex.sync()
        found = self.central.owner("SELECT l.Location_ID FROM tblLocation l JOIN tblLocation_NEW "
                                   "n USING (Location_ID) WHERE l.Location_Author_ID = :'a' AND "
                                   "l.Location_Seq = :'s';", a=self.alex_id, s=seq)
        self.assertTrue(found, "the desktop's run did not submit the shared dive site")
        return int(found)

    def test_5_reviewer_accepts_a_shared_dive_site(self):
        location = self.share_dive_site()
        self.__class__.accepted_id = location
        self.log_in("bo")
        self.open("/review")
        self.assertIn("Only reviewers", self.browser.page_source)
        self.log_in("rita")
        self.click(self.browser.find_element(By.LINK_TEXT, "Review"))
        entry = self.browser.find_element(
            By.XPATH, "//section[h2[contains(., 'Shaab Samadai')]]")
        self.assertIn("Ras Mohammed", entry.text)
        self.assertIn("Alex", entry.text)
        self.shot("review")
        self.click(entry.find_element(By.CSS_SELECTOR, "button[value=accept]"))
        self.assertIn("Accepted", self.browser.page_source)
        self.assertEqual(self.central.owner("SELECT count(*) FROM tblLocation_NEW;"), "0")
        self.assertEqual(self.central.owner(
            "SELECT Location_Name FROM tblLocation WHERE Location_ID = :'id';", id=location),
            "Shaab Samadai")
        self.open("/catalogue?q=Samadai")
        self.assertIn("Shaab Samadai", self.browser.page_source)
        self.open("/catalogue?q=Egypt")
        self.shot("catalogue")

    def test_6_accepted_site_reaches_the_installations(self):
        other = Installation(self.folder.name, "bea", self.central)
        other.sync()
        self.assertEqual(other.value("SELECT Location_Name FROM tblLocation WHERE "
                                     "Location_ID = ?", self.accepted_id), "Shaab Samadai")
        self.alex.sync()
        self.assertEqual(self.alex.value("SELECT Location_ID FROM tblLocation WHERE "
                                         "Location_Seq = ?", self.shared_seq), self.accepted_id)


def main():
    global OPTIONS  # pylint: disable=global-statement
    parser = argparse.ArgumentParser()
    parser.add_argument("--web", required=True)
    parser.add_argument("--bench", required=True)
    parser.add_argument("--output", required=True)
    OPTIONS, rest = parser.parse_known_args()
    needed = ("THALASSIX_CENTRAL", "THALASSIX_CENTRAL_ADMIN", "THALASSIX_CENTRAL_WEB")
    if not all(os.environ.get(name) for name in needed):
        print("The internet logbook is not named (scripts/test starts one).")
        return 1 if os.environ.get("THALASSIX_REQUIRE_CENTRAL") == "1" else 77
    program = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
