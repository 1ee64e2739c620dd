# Shared by the play and test commands: installs the Debian packages the build needs.
set -euo pipefail

TARMAC_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TARMAC_PACKAGES=(g++ cmake ninja-build pkg-config clang-format libglm-dev libstb-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev fonts-dejavu-core libsdl2-dev libbullet-dev libepoxy-dev libegl-dev libgl-dev
  libgl1-mesa-dri libegl-mesa0 libbenchmark-dev xvfb xauth xdotool)

ensure_packages() {
    local missing=()
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages. Install them with:" >&2
        echo "  sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing ${missing[*]} ..."
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build_preset() {
    local preset="$1"
    cmake --preset "$preset" -S "$TARMAC_ROOT" >/dev/null
    cmake --build --preset "$preset" -j "$(nproc)"
}
