#!/bin/sh
# The committed character tables are exactly what tools/gen_unicode_tables.py makes from the
# Unicode Character Database of Debian's unicode-data package.
# Usage: unicode_tables_test.sh SOURCE_DIR
src=$1
ucd=/usr/share/unicode
if [ ! -f "$ucd/UnicodeData.txt" ] || ! command -v python3 >/dev/null 2>&1; then
  echo "unicode-data or python3 is not installed (make test installs them): test skipped"
  exit 77
fi
out=$(mktemp) || exit 1
trap 'rm -f "$out"' EXIT
python3 "$src/tools/gen_unicode_tables.py" --ucd "$ucd" --out "$out" || exit 1
if ! cmp -s "$out" "$src/src/platform/CharClassesTables.cpp"; then
  echo "src/platform/CharClassesTables.cpp differs from the generator's output:"
  diff -u "$src/src/platform/CharClassesTables.cpp" "$out" | head -40
  exit 1
fi
echo "src/platform/CharClassesTables.cpp matches the generator's output"
