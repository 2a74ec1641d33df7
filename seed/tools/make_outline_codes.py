#!/usr/bin/env python3
"""Writes ../map/outline_countries.csv: the country code of each outline of the world map.

Outlines carry the ISO 3166-1 numeric code; a few disputed areas have no code and are
keyed by their name. Reads Debian's iso-codes (ISO 3166-1).
"""
import csv
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ISO = "/usr/share/iso-codes/json/iso_3166-1.json"
# Outlines without a numeric code, drawn as part of the country that claims them.
BY_NAME = {"Kosovo": "RS", "N. Cyprus": "CY", "Somaliland": "SO"}


def main():
    with open(ISO, encoding="utf-8") as f:
        countries = json.load(f)["3166-1"]
    rows = sorted((c["numeric"], c["alpha_2"]) for c in countries)
    rows += sorted(BY_NAME.items())
    target = os.path.join(HERE, "..", "map", "outline_countries.csv")
    with open(target, "w", newline="", encoding="utf-8") as f:
        out = csv.writer(f, lineterminator="\n")
        out.writerow(["Outline_Key", "Country_Code"])
        out.writerows(rows)


if __name__ == "__main__":
    main()
