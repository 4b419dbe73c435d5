#!/bin/sh
# The manual pages format without warnings, and each names every option its program's usage
# text lists. Usage: man_pages_test.sh SOURCE_DIR BUILD_DIR
src=$1
build=$2
if ! command -v groff >/dev/null 2>&1; then
  echo "groff is not installed (apt-get install groff-base): test skipped"
  exit 77
fi
status=0
for program in tamsic kavo-inspect kavo-exml; do
  page=$src/man/$program.1
  warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z -Tutf8 "$page" 2>&1)
  if [ -n "$warnings" ]; then
    echo "$page: formatting warnings:"
    echo "$warnings"
    status=1
  fi
  # The usage text: tamsic prints it for --help, the tools on standard error when called bare.
  if [ "$program" = tamsic ]; then
    usage=$("$build/tamsic" --help 2>&1)
  else
    usage=$("$build/$program" 2>&1)
  fi
  words=$(printf '%s\n' "$usage" | grep -o -e '--[a-z][a-z-]*' -e '\b\(encrypt\|decrypt\)\b' | sort -u)
  if [ -z "$words" ]; then
    echo "$program: no options found in its usage text:"
    echo "$usage"
    status=1
  fi
  for word in $words; do
    # roff writes a dash as \-
    escaped=$(printf '%s' "$word" | sed 's/-/\\\\-/g')
    if ! grep -q -e "$escaped" "$page"; then
      echo "$page does not describe $word"
      status=1
    fi
  done
done
exit $status
