#!/usr/bin/env bash
# The first command on a fresh machine: builds vorn and the stub, makes a
# self-extractor of the sample directory with vorn, and runs it to list,
# test and extract its files into a new directory. Everything it makes is
# under build/demo.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

# Each command shown before it runs, in bold on a terminal.
if [ -t 1 ]; then bold=$'\033[1m' plain=$'\033[0m'; else bold='' plain=''; fi
step() { printf '\n%s$ %s%s\n' "$bold" "$*" "$plain"; }

scripts/install-deps.sh cmake make g++ libcli11-dev libzstd-dev dpkg-dev  # what the demo needs, no more
echo "Building in build/native (a few minutes the first time)..."
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Release -DVORN_TESTS=OFF -DVORN_BENCH=OFF >/dev/null
cmake --build build/native -j "$jobs" >/dev/null
vorn=$PWD/build/native/bin/vorn

demo=build/demo
rm -rf "$demo"
mkdir -p "$demo"
cp -R samples "$demo/samples"
mkdir "$demo/samples/空のフォルダ"  # git keeps no empty directory
cd "$demo"

step vorn sfx samples.sfx samples
"$vorn" sfx samples.sfx samples
step ./samples.sfx l
./samples.sfx l
step ./samples.sfx t
./samples.sfx t
mkdir extracted
step ./samples.sfx ew=extracted
./samples.sfx ew=extracted
step find extracted
find extracted | LC_ALL=C sort
step cat "extracted/samples/日本語/俳句.txt"
cat "extracted/samples/日本語/俳句.txt"
step diff -r samples extracted/samples
diff -r samples extracted/samples && echo "the same files, byte for byte"
