#!/bin/sh
# Compiles the bundled example directory with the freshly built program, previews its first
# records and shows what the compiled file holds. Usage: examples/run-demo.sh BUILD_DIR
set -e
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
demo="$here/us-sample"
echo "== tamsic --definition $demo/us.xml --patterns $demo/us_Patterns.xml --password demo"
"$build/tamsic" --definition "$demo/us.xml" --patterns "$demo/us_Patterns.xml" --password demo
echo
# Preview prints the first records of every data file as they would be stored; it writes no file,
# so the compiled file and its companions stay as the compile left them.
echo "== tamsic --definition $demo/us.xml --patterns $demo/us_Patterns.xml --preview 3"
"$build/tamsic" --definition "$demo/us.xml" --patterns "$demo/us_Patterns.xml" --preview 3
echo
echo "== Files next to the definition:"
ls -l "$demo" | grep -E 'kavo|CharMatchTable|Settings|TamsicLog' || true
echo
echo "== What the compiled file holds (kavo-inspect):"
"$build/kavo-inspect" "$demo/us.kavo" --password demo
echo
"$build/kavo-inspect" "$demo/us.kavo" --password demo --sql "SELECT ZIP, CITY, STREET FROM AddressRecords1 LIMIT 3"
