#!/bin/sh
# Installs the build into a temporary prefix, checks the layout (programs and Kavo.xsd in
# lib/tamsic/, links in bin/, manual pages), then compiles the example directory through the
# installed links, with its patterns encrypted by the installed kavo-exml, and reads the result
# with the installed kavo-inspect. The program finds Kavo.xsd only when /proc/self/exe resolves
# through the link. Usage: install_test.sh SOURCE_DIR BUILD_DIR
set -u
src=$1
build=$2
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

fail() {
  echo "FAILED: $*"
  exit 1
}

cmake --install "$build" --prefix "$prefix" >"$work/install.out" 2>&1 || { cat "$work/install.out"; fail "cmake --install"; }

# Exactly these files, nothing else (no test program, no library).
expected="bin/kavo-exml
bin/kavo-inspect
bin/tamsic
lib/tamsic/Kavo.xsd
lib/tamsic/kavo-exml
lib/tamsic/kavo-inspect
lib/tamsic/tamsic
share/man/man1/kavo-exml.1.gz
share/man/man1/kavo-inspect.1.gz
share/man/man1/tamsic.1.gz"
actual=$(cd "$prefix" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
[ "$actual" = "$expected" ] || fail "installed files differ: got
$actual"
for program in tamsic kavo-inspect kavo-exml; do
  [ -L "$prefix/bin/$program" ] || fail "bin/$program is not a symbolic link"
  [ "$(readlink "$prefix/bin/$program")" = "../lib/tamsic/$program" ] || fail "bin/$program does not link to ../lib/tamsic/$program"
  [ -x "$prefix/lib/tamsic/$program" ] || fail "lib/tamsic/$program is not executable"
  gzip -t "$prefix/share/man/man1/$program.1.gz" || fail "$program.1.gz is not gzip"
done
cmp -s "$src/schema/Kavo.xsd" "$prefix/lib/tamsic/Kavo.xsd" || fail "lib/tamsic/Kavo.xsd differs from schema/Kavo.xsd"

# A copy of the example, run from a folder that holds no Kavo.xsd, through the links only.
cp -R "$src/examples/us-sample" "$work/us" || exit 1
rm -f "$work"/us/*.kavo "$work"/us/*_CharMatchTable*.txt "$work"/us/*_Settings.xml "$work"/us/TamsicLog*
cd "$work" || exit 1
"$prefix/bin/kavo-exml" encrypt us/us_Patterns.xml us/us_Patterns.exml >exml.out 2>&1 || { cat exml.out; fail "kavo-exml encrypt"; }
"$prefix/bin/kavo-exml" decrypt us/us_Patterns.exml check.xml >exml.out 2>&1 || { cat exml.out; fail "kavo-exml decrypt"; }
tr -d '\r' <us/us_Patterns.xml >original.xml
tr -d '\r' <check.xml >decrypted.xml
cmp -s original.xml decrypted.xml || fail "kavo-exml decrypt does not give the patterns back"
"$prefix/bin/tamsic" --definition us/us.xml --patterns us/us_Patterns.exml --password demo >tamsic.out 2>&1 ||
  { cat tamsic.out; fail "the installed tamsic did not compile the example"; }
[ -f us/us.kavo ] && [ -f us/us_Settings.xml ] && [ -f us/us_CharMatchTable.txt ] || fail "the compile left no us.kavo and companions"
"$prefix/bin/kavo-inspect" us/us.kavo --password demo >inspect.out 2>&1 || { cat inspect.out; fail "kavo-inspect"; }
grep -q "AddressRecords1" inspect.out || { cat inspect.out; fail "kavo-inspect lists no AddressRecords1"; }
rows=$("$prefix/bin/kavo-inspect" us/us.kavo --password demo --sql "SELECT COUNT(*) FROM AddressRecords2" | tail -n 1)
[ "$rows" -gt 0 ] 2>/dev/null || fail "AddressRecords2 holds no rows ($rows)"
echo "installed into $prefix, compiled the example: $rows address records"
