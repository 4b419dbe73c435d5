#!/usr/bin/env python3
"""Deterministic benchmark data: N US-style address records built from the public data in
/work/shared/data (ZIP codes with city and state, real street names), written as one 7-field
comma-delimited UTF-8 file with the directory definition and the patterns file that compile it.

    gen_addresses.py N OUT_DIR [--data DIR] [--seed S]

Columns: ZIP,CITY,STATE,STREET,HOUSENUM,PARITY,ADDRID. HOUSENUM is a house number range "100-198"
(range delimiter "-"), PARITY its range type (E, O or B), ADDRID an output-only id. The record key
(ZIP, CITY, STATE, STREET) repeats: every street segment holds several blocks of house numbers with
their even and odd sides, mostly in file order like a sorted national file, with a share of rows
for streets met earlier (late additions), so the key map is used as well as the previous key.
The same N and seed always give the same bytes.
"""
import argparse
import json
import os
import random
import re

HEADER = "# ZIP,CITY,STATE,STREET,HOUSENUM,PARITY,ADDRID\n"

DEFINITION = """<?xml version="1.0" encoding="UTF-8"?>
<DirectoryDefinition xmlns="urn:tamsic:kavo:config:1" name="Bench {n}" version="1">
  <DelimitedAddressFile fileName="addresses.csv" charEncoding="UTF-8" fieldDelimiter=","
                        commentLinePrefix="#" nullKeyword="NULL">
    <Field position="1" isQueryField="true" isNormalizeField="false" isOutputOnlyField="false" isCaseSensitive="false">ZIP</Field>
    <Field position="2" isQueryField="true" isNormalizeField="false" isOutputOnlyField="false" isCaseSensitive="false">CITY</Field>
    <Field position="3" isQueryField="false" isNormalizeField="true" isOutputOnlyField="false" isCaseSensitive="false">STATE</Field>
    <Field position="4" isQueryField="true" isNormalizeField="false" isOutputOnlyField="false" isCaseSensitive="false">STREET</Field>
    <RangedField position="5" rangeDelimiter="-" rangeTypePosition="6"
                 rangeTypeCharEven="E" rangeTypeCharOdd="O" rangeTypeCharBoth="B"
                 allowTrailingAlphaNoise="true" allowTrailingDashNoise="true">HOUSENUM</RangedField>
    <Field position="7" isQueryField="false" isNormalizeField="false" isOutputOnlyField="true" isCaseSensitive="true">ADDRID</Field>
  </DelimitedAddressFile>
</DirectoryDefinition>
"""

PATTERNS = """<?xml version="1.0" encoding="UTF-8"?>
<AddressPatterns xmlns="urn:tamsic:kavo:config:1" name="Bench patterns" version="1"
                 allowMultipleResponseDefault="false" removeWordsInParentheses="true">
  <Pattern name="StreetAddress" type="Street" levelOfSort="1" isFinal="true" maxNumRecords="10" direction="BottomToTop">
    <AddressBlock>
      <Line>
        <Component searchOrder="4" minFuzzyMatchLevel="Default">HOUSENUM</Component>
        <Component searchOrder="3" minFuzzyMatchLevel="Default">STREET</Component>
      </Line>
      <Line>
        <Component searchOrder="2" minFuzzyMatchLevel="High">CITY</Component>
        <Component searchOrder="5" minFuzzyMatchLevel="VeryHigh" isOptional="true">STATE</Component>
        <Component searchOrder="1" minFuzzyMatchLevel="VeryHigh" requireExactMatch="true">ZIP</Component>
      </Line>
    </AddressBlock>
    <Output>
      <Field>ADDRID</Field>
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

# The indexes a data preparer would build by hand for these patterns (leading column pairs).
PEER_INDEXES = [("ZIP", "CITY"), ("CITY", "STREET")]


def load_sources(data_dir):
    with open(os.path.join(data_dir, "us-zipcodes.json"), encoding="utf-8") as f:
        zips = [(z["zip"], z["city"], z["state"]) for z in json.load(f)
                if z.get("zip") and z.get("city") and z.get("state")]
    with open(os.path.join(data_dir, "us-addresses.json"), encoding="utf-8") as f:
        addresses = json.load(f)["addresses"]
    streets = set()
    for a in addresses:
        street = re.sub(r"^\s*[0-9][0-9A-Za-z/-]*\s+", "", a.get("address1", "")).strip()
        if street and "," not in street and '"' not in street and "\\" not in street:
            streets.add(street)
    return zips, sorted(streets)


def write_records(n, out_path, zips, streets, seed):
    rng = random.Random(seed)
    nz, ns = len(zips), len(streets)
    recent = []  # keys met so far, for late additions
    distinct = set()
    written = 0
    key_no = 0
    with open(out_path, "w", encoding="utf-8", newline="\n") as out:
        out.write(HEADER)
        buf = []
        while written < n:
            if recent and rng.random() < 0.05:
                zip_, city, state, street = recent[rng.randrange(len(recent))]
                blocks = 1
                first_block = 50 + rng.randrange(50)
            else:
                zip_, city, state = zips[(key_no * 7919) % nz]
                street = streets[(key_no * 104729 + key_no // nz) % ns]
                key_no += 1
                blocks = 1 + rng.randrange(8)
                first_block = 1 + rng.randrange(20)
                key = (zip_, city, state, street)
                distinct.add(key)
                if len(recent) < 100000:
                    recent.append(key)
                else:
                    recent[rng.randrange(100000)] = key
            for b in range(first_block, first_block + blocks):
                low = b * 100
                for parity in ("E", "O") if rng.random() < 0.9 else ("B",):
                    if written >= n:
                        break
                    if parity == "E":
                        lo, hi = low, low + 98
                    elif parity == "O":
                        lo, hi = low + 1, low + 99
                    else:
                        lo, hi = low, low + 99
                    written += 1
                    buf.append(f"{zip_},{city},{state},{street},{lo}-{hi},{parity},US{written:09d}\n")
            if len(buf) >= 8192:
                out.write("".join(buf))
                buf.clear()
        out.write("".join(buf))
    return written, len(distinct)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("n", type=int)
    parser.add_argument("out_dir")
    parser.add_argument("--data", default=os.environ.get("TAMSIC_DATA", "/work/shared/data"))
    parser.add_argument("--seed", type=int, default=20240501)
    args = parser.parse_args()
    os.makedirs(args.out_dir, exist_ok=True)
    zips, streets = load_sources(args.data)
    written, keys = write_records(args.n, os.path.join(args.out_dir, "addresses.csv"), zips, streets, args.seed)
    with open(os.path.join(args.out_dir, "bench.json"), "w", encoding="utf-8") as f:
        json.dump({"records": written, "distinct_keys": keys, "seed": args.seed}, f)
    with open(os.path.join(args.out_dir, "bench.xml"), "w", encoding="utf-8") as f:
        f.write(DEFINITION.format(n=args.n))
    with open(os.path.join(args.out_dir, "bench_Patterns.xml"), "w", encoding="utf-8") as f:
        f.write(PATTERNS)


if __name__ == "__main__":
    main()
