#!/usr/bin/env bash
# Installs the Debian packages a purpose needs, only those that are missing.
# Works as root and as a normal user with sudo; never asks a question.
#   ensure_packages build        building and running the program (./run.sh)
#   ensure_packages build test   also every test, the sanitizer builds and the fuzz targets (./test.sh)
#   ensure_packages build bench  also the benchmarks and their Python comparisons (bench/)
#   ensure_packages build package  also what makes the Debian package (./package.sh)

ondulis_build_packages=(
    cmake g++ make ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n
    libfreetype-dev libpng-dev libcairo2-dev libhdf5-dev
    fonts-dejavu-core fonts-wine
    pybind11-dev python3-dev python3-numpy
)
ondulis_test_packages=(
    libbenchmark-dev
    xvfb xdotool x11-utils imagemagick librsvg2-bin poppler-utils
    clang libclang-rt-14-dev
    dpkg-dev file lintian debootstrap
    python3-numpy
    python3-pytest python3-dask python3-distributed
)
ondulis_package_packages=(
    dpkg-dev file
)
ondulis_bench_packages=(
    libbenchmark-dev
    python3-numpy python3-matplotlib
)

ensure_packages() {
    local wanted=()
    local group
    for group in "$@"; do
        case "$group" in
            build) wanted+=("${ondulis_build_packages[@]}") ;;
            test) wanted+=("${ondulis_test_packages[@]}") ;;
            bench) wanted+=("${ondulis_bench_packages[@]}") ;;
            package) wanted+=("${ondulis_package_packages[@]}") ;;
            *) wanted+=("$group") ;;
        esac
    done
    install_missing_packages "${wanted[@]}"
}

# install_missing_packages PACKAGE...
install_missing_packages() {
    local missing=()
    local p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo -n)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
