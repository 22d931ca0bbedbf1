#!/usr/bin/env bash
# Installs with apt-get the Debian packages that are missing for a job:
#   tools/install-deps.sh build   what building the libraries and qzrun needs
#   tools/install-deps.sh window  the build set and SDL2, for qzrun --window
#   tools/install-deps.sh web     what building qzrun's web page needs (wasm preset)
#   tools/install-deps.sh test    what every test needs: the build, window and
#                                 web sets, the 32-bit build, sanitizers and
#                                 fuzzing, the test and benchmark frameworks, the
#                                 peer programs, python3 and doxygen for the API
#                                 reference and the benchmark scripts, and the
#                                 browser the web page is tested in
# Runs apt-get itself as root, through sudo otherwise, and prints the command
# when neither is possible.
set -euo pipefail

build_set=(cmake make g++ libpng-dev zlib1g-dev)
window_set=("${build_set[@]}" libsdl2-dev)
web_set=(cmake make emscripten libstb-dev python3)
test_set=("${window_set[@]}"
  g++-multilib clang libclang-rt-14-dev
  googletest libgtest-dev libbenchmark-dev
  libpng-dev:i386 zlib1g-dev:i386 libbenchmark-dev:i386
  lua5.4 luajit
  pkg-config xvfb xauth doxygen
  "${web_set[@]}" chromium)

case "${1:-}" in
  build) wanted=("${build_set[@]}") ;;
  window) wanted=("${window_set[@]}") ;;
  web) wanted=("${web_set[@]}") ;;
  test) wanted=("${test_set[@]}") ;;
  *) echo "usage: $0 build|window|web|test" >&2; exit 2 ;;
esac

# A name without :arch means the machine's own architecture (or none, for
# packages that are the same on every architecture).
native=$(dpkg --print-architecture)
installed() {
  local name=${1%%:*} arch=${1#*:}
  [ "$arch" = "$1" ] && arch=$native
  dpkg-query -W -f='${db:Status-Status} ${Architecture}\n' "$name" 2>/dev/null |
    grep -qE "^installed ($arch|all)\$"
}

missing=()
for package in "${wanted[@]}"; do
  installed "$package" || missing+=("$package")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: the ${#wanted[@]} packages of the $1 set are installed"
  exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null; then
    as_root=(sudo)
  else
    echo "install-deps: missing ${missing[*]}; as root, run:" >&2
    printf '  %s\n' "$(printf '%q ' "$0" "$1")" >&2
    exit 1
  fi
fi

echo "install-deps: installing ${missing[*]}"
if printf '%s\n' "${missing[@]}" | grep -q ':i386$' && ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "install-deps: enabling the i386 architecture for the 32-bit build"
  "${as_root[@]}" dpkg --add-architecture i386
fi
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "install-deps: done"
