#!/usr/bin/env python3
"""Builds the example directory in examples/us/ from the public data in shared/data.

Usage: tools/make_example.py [DATA_DIR] [OUT_DIR]
(defaults: ../shared/data beside the checkout, examples/us-sample). Deterministic: the same data give
the same files.

Files written:
  us.xml                  directory definition
  us_Patterns.xml         address patterns
  us_addresses.csv        comma-delimited address file (first half), UTF-8 with byte-order mark
  us_addresses_fixed.txt  fixed-width address file (second half), Windows-1252
  us_postcodes.txt        fixed-width address file (ZIP, city, state), Windows-1252
  us_street_aliases.txt   delimited alias file for STREET, Windows-1252
  us_streettypes.txt      word list of street types, UTF-16LE with byte-order mark
"""
import json
import os
import re
import sys

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(here)
data_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "..", "shared", "data")
out_dir = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "examples", "us-sample")
os.makedirs(out_dir, exist_ok=True)

addresses = json.load(open(os.path.join(data_dir, "us-addresses.json")))["addresses"]
zipcodes = json.load(open(os.path.join(data_dir, "us-zipcodes.json")))
abbreviations = json.load(open(os.path.join(data_dir, "en-street-abbreviations.json")))

ways = [a for a in abbreviations if a.get("type") == "way"]
# Full street type word (upper case) -> its canonical abbreviation.
way_abbreviation = {a["full"].upper(): a["canonical"].upper() for a in ways}
directions = {a["full"].upper(): a["canonical"].upper() for a in abbreviations if a.get("type") == "cardinal"}


def write(name, text, encoding, bom=b""):
    with open(os.path.join(out_dir, name), "wb") as f:
        f.write(bom + text.replace("\n", "\r\n").encode(encoding))


# Address file: one record per address whose first word is a house number; the house number
# becomes the block range of its side of the street (1745 -> 1701-1799 odd).
records = []
streets = set()
for i, a in enumerate(addresses):
    m = re.match(r"^(\d+) (.+)$", a["address1"].strip())
    if not m or not a.get("postalCode") or not a.get("city") or not a.get("state"):
        continue
    number, street = int(m.group(1)), m.group(2)
    low = number - number % 100 + number % 2
    low = max(low, 1 if number % 2 else 2)
    high = number - number % 100 + (99 if number % 2 else 98)
    parity = "O" if number % 2 else "E"
    streets.add(street.upper())
    records.append([a["postalCode"], a["city"], a["state"], street, str(low), str(high), parity, "US_%06d" % (i + 1)])
half = len(records) // 2
rows = ["# ZIP,CITY,STATE,STREET,LOW,HIGH,PARITY,ADDRID"]
rows += [",".join('"%s"' % f if "," in f else f for f in r) for r in records[:half]]
write("us_addresses.csv", "\n".join(rows) + "\n", "utf-8", b"\xef\xbb\xbf")
# Fixed width: ZIP 1-5, CITY 6-29, STATE 30-31, STREET 32-71, LOW 72-77, HIGH 78-83, PARITY 84,
# ADDRID 85-93.
fixed = ["%-5s%-24s%-2s%-40s%-6s%-6s%-1s%-9s" % (z, c[:24], st, sr[:40], lo, hi, p, i)
         for z, c, st, sr, lo, hi, p, i in records[half:]]
write("us_addresses_fixed.txt", "\n".join(fixed) + "\n", "cp1252")

# Postcode file: the ZIP codes of the states that occur in the address data, fixed width.
states = sorted({a["state"] for a in addresses})
lines = []
for z in sorted(zipcodes, key=lambda z: z["zip"]):
    if z["state"] in states[:3]:
        lines.append("%-5s%-28s%-2s" % (z["zip"], z["city"][:28], z["state"]))
write("us_postcodes.txt", "\n".join(lines) + "\n", "cp1252")

# Alias file: each street whose type word has an abbreviation gets its abbreviated spellings.
aliases = []
for street in sorted(streets):
    words = street.split(" ")
    short = [way_abbreviation.get(w, directions.get(w, w)) if k > 0 else w for k, w in enumerate(words)]
    if short != words:
        spellings = [" ".join(short)]
        last_only = words[:-1] + [short[-1]]
        if last_only != words and last_only != short:
            spellings.append(" ".join(last_only))
        aliases.append("%s=%s" % (street, ";".join(spellings)))
write("us_street_aliases.txt", "; canonical street = aliases separated by semicolons\n" + "\n".join(aliases) + "\n",
      "cp1252")

# Word list: street type abbreviations and full words.
words = sorted({a["canonical"].upper() for a in ways} | {a["full"].upper() for a in ways})
write("us_streettypes.txt", "\n".join(words) + "\n", "utf-16-le", b"\xff\xfe")

NS = "urn:tamsic:kavo:config:1"
definition = f"""<?xml version="1.0" encoding="UTF-8"?>
<!-- Example directory: real US addresses (npm rrad, MIT), ZIP codes (npm zipcodes, BSD) and
     street abbreviations (npm @mapbox/geocoder-abbreviations, MIT). Built by tools/make_example.py. -->
<DirectoryDefinition xmlns="{NS}" name="US example" version="2026.12" expirationDate="2027-12-31">
  <DelimitedAddressFile fileName="us_addresses.csv" charEncoding="Autodetect" fieldDelimiter=","
                        commentLinePrefix="#" nullKeyword="NULL">
    <Field position="1" isQueryField="true" isNormalizeField="false" isOutputOnlyField="false" isCaseSensitive="false">ZIP</Field>
    <Field position="2" isQueryField="true" isNormalizeField="false" isOutputOnlyField="false" isCaseSensitive="false">CITY</Field>
    <Field position="3" isQueryField="false" isNormalizeField="true" isOutputOnlyField="false" isCaseSensitive="false">STATE</Field>
    <Field position="4" isQueryField="true" isNormalizeField="false" isOutputOnlyField="false" isCaseSensitive="false">STREET</Field>
    <RangedField positionLwrBound="5" positionUprBound="6" rangeTypePosition="7"
                 rangeTypeCharEven="E" rangeTypeCharOdd="O" rangeTypeCharBoth="B"
                 allowTrailingAlphaNoise="true" allowTrailingDashNoise="true">HOUSENUM</RangedField>
    <Field position="8" isQueryField="false" isNormalizeField="false" isOutputOnlyField="true" isCaseSensitive="true">ADDRID</Field>
  </DelimitedAddressFile>
  <FixedWidthAddressFile fileName="us_addresses_fixed.txt" charEncoding="Windows-1252">
    <Field beginCol="1" endCol="5" isQueryField="true" isNormalizeField="false" isOutputOnlyField="false" isCaseSensitive="false">ZIP</Field>
    <Field beginCol="6" endCol="29" isQueryField="true" isNormalizeField="false" isOutputOnlyField="false" isCaseSensitive="false">CITY</Field>
    <Field beginCol="30" endCol="31" isQueryField="false" isNormalizeField="true" isOutputOnlyField="false" isCaseSensitive="false">STATE</Field>
    <Field beginCol="32" endCol="71" isQueryField="true" isNormalizeField="false" isOutputOnlyField="false" isCaseSensitive="false">STREET</Field>
    <RangedField beginColLwrBound="72" endColLwrBound="77" beginColUprBound="78" endColUprBound="83" rangeTypeCol="84"
                 rangeTypeCharEven="E" rangeTypeCharOdd="O" rangeTypeCharBoth="B"
                 allowTrailingAlphaNoise="true" allowTrailingDashNoise="true">HOUSENUM</RangedField>
    <Field beginCol="85" endCol="93" isQueryField="false" isNormalizeField="false" isOutputOnlyField="true" isCaseSensitive="true">ADDRID</Field>
  </FixedWidthAddressFile>
  <FixedWidthAddressFile fileName="us_postcodes.txt" charEncoding="Windows-1252">
    <Field beginCol="1" endCol="5" isQueryField="true" isNormalizeField="false" isOutputOnlyField="false" isCaseSensitive="false">ZIP</Field>
    <Field beginCol="6" endCol="33" isQueryField="true" isNormalizeField="false" isOutputOnlyField="false" isCaseSensitive="false">CITY</Field>
    <Field beginCol="34" endCol="35" isQueryField="false" isNormalizeField="true" isOutputOnlyField="false" isCaseSensitive="false">STATE</Field>
  </FixedWidthAddressFile>
  <DelimitedAliasFile fileName="us_street_aliases.txt" charEncoding="Windows-1252" tableDelimiter="="
                      commentLinePrefix=";">
    <Field aliasListDelimiter=";">STREET</Field>
  </DelimitedAliasFile>
  <WordListFile fileName="us_streettypes.txt" charEncoding="Autodetect">
    <Field>STREETTYPE</Field>
  </WordListFile>
</DirectoryDefinition>
"""
write("us.xml", definition, "utf-8")

patterns = f"""<?xml version="1.0" encoding="UTF-8"?>
<AddressPatterns xmlns="{NS}" name="US example patterns" version="1"
                 allowMultipleResponseDefault="false" removeWordsInParentheses="true">
  <Pattern name="StreetAddress" type="Street" levelOfSort="1" isFinal="true" maxNumRecords="10" direction="BottomToTop">
    <AddressBlock>
      <Line>
        <Component searchOrder="4" minFuzzyMatchLevel="Default">HOUSENUM</Component>
        <Component searchOrder="3" minFuzzyMatchLevel="Default" allowAbbreviationMatch="true">STREET</Component>
        <NoiseChars maxQuantity="5"/>
        <Component searchOrder="5" minFuzzyMatchLevel="Low" isOptional="true"
                   allowLeadingAttachedNoiseMatch="true">STREETTYPE</Component>
      </Line>
      <Line>
        <Component searchOrder="2" minFuzzyMatchLevel="High">CITY</Component>
        <Component searchOrder="6" minFuzzyMatchLevel="VeryHigh" isOptional="true">STATE</Component>
        <Component searchOrder="1" minFuzzyMatchLevel="VeryHigh" requireExactMatch="true">ZIP</Component>
      </Line>
    </AddressBlock>
    <Output>
      <Field>ADDRID</Field>
      <Field>STATE</Field>
    </Output>
  </Pattern>
  <Pattern name="PostalCode" type="Postcode" levelOfSort="2" isFinal="false" maxNumRecords="50">
    <AddressBlock>
      <Line>
        <Component searchOrder="2" minFuzzyMatchLevel="Default">CITY</Component>
        <Component searchOrder="3" minFuzzyMatchLevel="VeryHigh" isOptional="true">STATE</Component>
        <Component searchOrder="1" minFuzzyMatchLevel="VeryHigh">ZIP</Component>
      </Line>
    </AddressBlock>
    <Output>
      <Field>STATE</Field>
    </Output>
  </Pattern>
</AddressPatterns>
"""
write("us_Patterns.xml", patterns, "utf-8")

write("SOURCES.md", """# Sources of the example data

Generated by `tools/make_example.py` from `shared/data`:

| data | source and licence |
|---|---|
| addresses (us_addresses.csv, us_addresses_fixed.txt) | npm package `rrad` 1.1.0, real random address data from public sources; MIT |
| ZIP codes (us_postcodes.txt) | npm package `zipcodes` 8.0.0; BSD licence (Dav Glass) |
| street types (aliases, word list) | npm package `@mapbox/geocoder-abbreviations` 4.6.9; MIT (Mapbox) |

House-number ranges are the block of each address's side of the street; the ADDRID values are
sequence numbers.
""", "utf-8")
print("example written to", out_dir)
