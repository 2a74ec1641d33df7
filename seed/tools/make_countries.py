#!/usr/bin/env python3
"""Writes seed/data/tblCountry.csv from Debian's iso-codes list of ISO 3166-1 countries.

Usage: make_countries.py [path to iso_3166-1.json]
"""

import csv
import json
import sys
import unicodedata
from pathlib import Path

ISO_CODES_JSON = "/usr/share/iso-codes/json/iso_3166-1.json"
OUTPUT = Path(__file__).resolve().parent.parent / "data" / "tblCountry.csv"
NAME_WIDTH = 50

NORTH_AMERICA, SOUTH_AMERICA, EUROPE, AFRICA, ASIA, OCEANIA = range(1, 7)

# Central America and the Caribbean count as North America, Russia as Europe, Turkey and
# the Caucasus as Asia. Antarctica and the sub-Antarctic islands go to the nearest continent.
CONTINENT_CODES = {
    NORTH_AMERICA: """AG AI AW BB BL BM BQ BS BZ CA CR CU CW DM DO GD GL GP GT HN HT JM KN KY
                      LC MF MQ MS MX NI PA PM PR SV SX TC TT US VC VG VI""",
    SOUTH_AMERICA: "AQ AR BO BR CL CO EC FK GF GS GY PE PY SR UY VE",
    EUROPE: """AD AL AT AX BA BE BG BY CH CY CZ DE DK EE ES FI FO FR GB GG GI GR HR HU IE IM
               IS IT JE LI LT LU LV MC MD ME MK MT NL NO PL PT RO RS RU SE SI SJ SK SM UA VA""",
    AFRICA: """AO BF BI BJ BV BW CD CF CG CI CM CV DJ DZ EG EH ER ET GA GH GM GN GQ GW KE KM
               LR LS LY MA MG ML MR MU MW MZ NA NE NG RE RW SC SD SH SL SN SO SS ST SZ TD TF
               TG TN TZ UG YT ZA ZM ZW""",
    ASIA: """AE AF AM AZ BD BH BN BT CN GE HK ID IL IN IO IQ IR JO JP KG KH KP KR KW KZ LA
             LB LK MM MN MO MV MY NP OM PH PK PS QA SA SG SY TH TJ TL TM TR TW UZ VN YE""",
    OCEANIA: """AS AU CC CK CX FJ FM GU HM KI MH MP NC NF NR NU NZ PF PG PN PW SB TK TO TV
                UM VU WF WS""",
}

# Countries not shown in the dive-site trees at first: landlocked ones without notable
# diving, and uninhabited islands nobody dives at. Adding a dive there shows them again.
NO_DIVING = set("""AD AF AM AZ BF BI BO BT BV BW BY CF ET HM KG KZ LA LI LS LU MD MK ML MN
                   NE NP PY RS RW SK SM SS SZ TD TJ TM UG UZ VA ZM ZW""".split())


def continent_by_code():
    mapping = {}
    for continent, codes in CONTINENT_CODES.items():
        for code in codes.split():
            if code in mapping:
                sys.exit(f"{code} is mapped to two continents")
            mapping[code] = continent
    return mapping


def display_name(entry):
    name = entry.get("common_name", entry["name"])
    if len(name) > NAME_WIDTH and "(" in name:
        name = name[: name.index("(")].strip()
    if len(name) > NAME_WIDTH:
        sys.exit(f"{entry['alpha_2']}: name longer than {NAME_WIDTH} characters: {name}")
    return name


def sort_key(name):
    """Alphabetical order that files "Åland Islands" under A rather than after Z."""
    decomposed = unicodedata.normalize("NFKD", name)
    return "".join(c for c in decomposed if not unicodedata.combining(c)).casefold()


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else ISO_CODES_JSON
    with open(source, encoding="utf-8") as f:
        entries = json.load(f)["3166-1"]

    continents = continent_by_code()
    codes = {e["alpha_2"] for e in entries}
    if codes != set(continents):
        sys.exit(f"continent map differs from iso-codes: missing {sorted(codes - set(continents))},"
                 f" unknown {sorted(set(continents) - codes)}")
    if not NO_DIVING <= codes:
        sys.exit(f"unknown codes without diving: {sorted(NO_DIVING - codes)}")

    countries = sorted(((display_name(e), e["alpha_2"]) for e in entries),
                       key=lambda c: sort_key(c[0]))
    flag_index = {code: index for index, code in zip(flag_positions(), sorted(codes))}

    OUTPUT.parent.mkdir(parents=True, exist_ok=True)
    with open(OUTPUT, "w", encoding="utf-8", newline="") as f:
        writer = csv.writer(f)
        writer.writerow(["Country_ID", "Continent_ID", "Country_Code", "Country_Name",
                         "Country_Diving", "Country_FlagIndex"])
        for country_id, (name, code) in enumerate(countries, start=1):
            writer.writerow([country_id, continents[code], code, name,
                             0 if code in NO_DIVING else 1, flag_index[code]])


# Flag pictures in code order. 0 belongs to countries the diver creates, and 226 and
# 227 are the pictures that mark local and global places, so no country takes them.
def flag_positions():
    index = 1
    while True:
        if index not in (226, 227):
            yield index
        index += 1


if __name__ == "__main__":
    main()
