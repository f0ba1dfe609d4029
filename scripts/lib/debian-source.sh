# Sourced by the scripts that build Windows libraries from Debian's own
# sources. debian_source <package[=version]> <folder> unpacks the source
# package (with Debian's patches applied) into <folder>, once.
debian_source() {
  local package="$1" folder="$2"
  [ -f "$folder/.unpacked" ] && return 0
  enable_debian_sources "$package"
  rm -rf "$folder"
  mkdir -p "$folder"
  (cd "$folder" && apt-get source -q "$package" >/dev/null)
  touch "$folder/.unpacked"
}

# Source packages come from the archives the machine already uses:
# enable_debian_sources <a package that must be found>
enable_debian_sources() {
  apt-get source --print-uris -qq "$1" >/dev/null 2>&1 && return 0
  local codename
  codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
  python3 "$root/scripts/derive-deb-src.py" "$codename" |
    $sudo tee /etc/apt/sources.list.d/quillmere-deb-src.sources >/dev/null
  $sudo apt-get update -qq
}

# The version of the source package that apt-get source would fetch now.
debian_source_version() {
  apt-get source --print-uris -qq "$1" | sed -n "s/^'[^']*' $1_\(.*\)\.dsc .*/\1/p"
}

# The unpacked tree of a source package: debian_source_tree <folder>
debian_source_tree() {
  find "$1" -mindepth 1 -maxdepth 1 -type d | head -n 1
}
