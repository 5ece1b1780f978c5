# Functions that scripts/run and scripts/screenshots share (sourced, not run).

# Puts the sample settings (meter simulator on, no administrator password), the sample
# employees and the sample report schedule into the program folder $1, keeping files a
# previous run left there, and the program's help texts, which are the program's own and
# always replaced.
prepare_demo_folder() {
  local folder=$1 here
  here=$(dirname "${BASH_SOURCE[0]}")
  mkdir -p "$folder"
  for file in KORVALE.INI Names.txt GENREPORTS.TXT; do
    [ -e "$folder/$file" ] || cp "$here/$file" "$folder/$file"
  done
  cp "$here"/../../help/* "$folder/"
}

# Starts the stand-in for the meter's cable and points meter port 1 of the program folder $1
# at it; its process id is left in meter_line_pid.
start_meter_line() {
  local folder=$1 here device=""
  here=$(dirname "${BASH_SOURCE[0]}")
  /usr/bin/python3 "$here/meter-line.py" > "$folder/.meter-line" &
  meter_line_pid=$!
  for _ in $(seq 50); do
    device=$(head -n 1 "$folder/.meter-line" 2>/dev/null || true)
    [ -n "$device" ] && break
    sleep 0.1
  done
  if [ -z "$device" ]; then
    echo "could not make the meter's line; the station will report a serial port problem" >&2
    return
  fi
  printf '# Meter port 1 is the demo line of scripts/demo/meter-line.py.\n1=%s\n' "$device" > "$folder/COMPORTS.TXT"
}

# Configures the build folder $1 for running (no sanitizers, no tests); further arguments are
# CMake options that go over these (scripts/screenshots adds the tests).
configure_run_build() {
  local build=$1
  shift
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVALE_SANITIZE=OFF \
    -DKORVALE_TESTS=OFF -DKORVALE_BENCH=OFF "$@" >/dev/null
}
