#!/bin/sh
# Builds the loader fuzzers with clang and runs each for a few seconds, seeded with the files
# the game writes and ships.  Usage: run_fuzzers.sh CLANGXX BUILD_DIR FUZZ_SOURCE_DIR REPO_ROOT
set -eu
cxx=$1 build=$2 src=$3 root=$4
seconds=${FUZZ_SECONDS:-3}
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" -j2 >"$build.build.log" 2>&1 || { tail -40 "$build.build.log"; exit 1; }

seeds="$build/seeds"
rm -rf "$seeds" && mkdir -p "$seeds"
# Seeds: the save files of a first start, the shipped remote defaults, catalogue entries.
for name in player_data car_data upgrade_data progress_data currency_data statistics_data remote_document catalogue_entry; do
  mkdir -p "$seeds/$name"
done
cp "$src/seeds/PlayerData" "$src/seeds/PlayerData_huge_float" "$seeds/player_data/"
cp "$src/seeds/CarData" "$seeds/car_data/"
cp "$src/seeds/UpgradeData" "$seeds/upgrade_data/"
cp "$src/seeds/ProgressData" "$seeds/progress_data/"
cp "$src/seeds/CurrencyData" "$seeds/currency_data/"
cp "$src/seeds/GameStatisticsData" "$seeds/statistics_data/"
cp "$root/assets/remote/defaults.json" "$seeds/remote_document/"
cp "$src/seeds/catalogue_entry.json" "$seeds/catalogue_entry/"

status=0
for name in player_data car_data upgrade_data progress_data currency_data statistics_data remote_document catalogue_entry; do
  mkdir -p "$build/corpus/$name"
  if ! "$build/fuzz_$name" -max_total_time="$seconds" -max_len=8192 -print_final_stats=0 \
       -artifact_prefix="$build/crash-$name-" "$build/corpus/$name" "$seeds/$name" >"$build/$name.log" 2>&1; then
    echo "fuzz_$name found a failure:" && tail -40 "$build/$name.log"
    status=1
  fi
done
exit $status
