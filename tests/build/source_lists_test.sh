#!/bin/sh
# The build names its sources one by one: every .cpp of src/, every *_test.cpp and every test
# support file must appear in CMakeLists.txt, and every file it names must exist, so that a file
# added without a list entry (never compiled, never run) fails here rather than going unnoticed.
# Usage: source_lists_test.sh SOURCE_DIR
set -eu
cd "$1"
status=0
for f in $(find src tests/support -name '*.cpp') $(find tests -name '*_test.cpp'); do
  case $f in
    src/app/main.cpp) continue ;;
  esac
  # Library sources are listed by path; test sources by name under their folder's kavo_add_test.
  case $f in
    src/*|tests/support/*) pattern="$f" ;;
    *) pattern="$(basename "$f")" ;;
  esac
  if ! grep -q "$pattern" CMakeLists.txt; then
    echo "not in CMakeLists.txt: $f"
    status=1
  fi
done
for f in $(grep -oE '(src|tests/support)/[A-Za-z0-9_/]+\.cpp' CMakeLists.txt | sort -u); do
  if [ ! -f "$f" ]; then
    echo "listed in CMakeLists.txt but missing: $f"
    status=1
  fi
done
exit $status
