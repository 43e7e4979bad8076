# Sourced by scripts/play and scripts/test: the Debian packages the build
# needs, installed when missing.

TARN_BUILD_PACKAGES=(
  cmake ninja-build g++ pkg-config ccache
  libbz2-dev libsdl2-dev libx11-dev libsdl2-mixer-dev libenet-dev liblua5.1-0-dev
  libsquish-dev libepoxy-dev libglm-dev libstb-dev libsqlite3-dev libsodium-dev
  libfreetype-dev fonts-dejavu-core libassimp-dev
  libgl1-mesa-dri
  # scripts/make_world.py writes the playable world on the first start.
  python3
)
TARN_TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev rapidjson-dev
  clang libclang-rt-14-dev
  xvfb xauth xdotool imagemagick
  python3 python3-pil fonts-materialdesignicons-webfont
)

# tarn_install_packages <package...>: installs what is missing, or, without
# root, prints the command that would.
tarn_install_packages() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "These packages are missing. Install them with:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
    return 1
  fi
}
