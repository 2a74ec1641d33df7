#!/usr/bin/env python3
"""Writes seed/data/tblReport.csv from the report templates in seed/reports/.

The templates are kept as JSON files so that they can be read and changed; the table
holds each one as text in Report_Data. Run this script again after changing one.
"""

import csv
from pathlib import Path

SEED = Path(__file__).resolve().parent.parent
OUTPUT = SEED / "data" / "tblReport.csv"

# Report_ID, Report_Title (the preview window's caption), template file.
REPORTS = [
    (1, "Index of Dives", "rptLogbook.json"),
    (2, "Logbook Page", "rptLogEntry.json"),
]


def main():
    with OUTPUT.open("w", newline="", encoding="utf-8") as out:
        writer = csv.writer(out, lineterminator="\n", quoting=csv.QUOTE_MINIMAL)
        writer.writerow(["Report_ID", "Report_Title", "Report_Name", "Report_Data"])
        for report_id, title, file_name in REPORTS:
            text = (SEED / "reports" / file_name).read_text(encoding="utf-8")
            name = Path(file_name).with_suffix(".rtm").name
            writer.writerow([report_id, title, name, text.rstrip("\n")])


if __name__ == "__main__":
    main()
