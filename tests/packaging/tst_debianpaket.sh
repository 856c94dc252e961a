#!/usr/bin/env bash
# Builds the Debian package from a finished build into a temporary folder, unpacks it with
# dpkg -x (no root, no container) and checks what an operator's system would get:
#   tst_debianpaket.sh <build folder> <instructions file name>
set -uo pipefail
build=$1
hinweise=$2

for werkzeug in dpkg-deb dpkg-shlibdeps cpack; do
    if ! command -v "$werkzeug" >/dev/null; then
        echo "ÜBERSPRUNGEN: $werkzeug fehlt, das Debian-Paket kann hier nicht gebaut werden."
        exit 77
    fi
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fehler=0
fehlt() { echo "FEHLER: $*"; fehler=1; }

if ! cpack --config "$build/CPackConfig.cmake" -B "$tmp/paket" >"$tmp/cpack.log" 2>&1; then
    cat "$tmp/cpack.log"
    echo "FEHLER: cpack ist gescheitert"
    exit 1
fi
debs=("$tmp"/paket/velmor_*.deb)
if [[ ${#debs[@]} -ne 1 || ! -f ${debs[0]} ]]; then
    ls -la "$tmp/paket"
    echo "FEHLER: kein Paket velmor_*.deb gebaut"
    exit 1
fi
deb=${debs[0]}

# Control data: name, version and the libraries apt must pull in.
[[ $(dpkg-deb -f "$deb" Package) == velmor ]] || fehlt "Paketname ist nicht velmor"
[[ $(dpkg-deb -f "$deb" Version) == 2.1 ]] || fehlt "Paketversion ist nicht 2.1"
abh=$(dpkg-deb -f "$deb" Depends)
for paket in libqt6widgets6 libqt6network6 libqt6serialbus6 libfreexl1 libzip4 qt6-qpa-plugins \
    libqt6sql6-sqlite fonts-dejavu-core; do
    [[ $abh == *"$paket"* ]] || fehlt "Abhängigkeit $paket fehlt in: $abh"
done

wurzel=$tmp/wurzel
dpkg -x "$deb" "$wurzel" || { echo "FEHLER: dpkg -x ist gescheitert"; exit 1; }
prog=$wurzel/usr/lib/velmor

for exe in velmor velmor-sim; do
    [[ -x $prog/$exe ]] || fehlt "$exe fehlt in /usr/lib/velmor"
    verweis=$wurzel/usr/bin/$exe
    [[ -L $verweis ]] || fehlt "/usr/bin/$exe ist kein Verweis"
    [[ $(readlink "$verweis") == ../lib/velmor/$exe ]] || fehlt "/usr/bin/$exe zeigt nicht auf ../lib/velmor/$exe"
    [[ -x $verweis ]] || fehlt "/usr/bin/$exe führt ins Leere"
done
# The .xls reader runs as a helper process found beside the program.
[[ -x $prog/velmor-xls ]] || fehlt "velmor-xls fehlt in /usr/lib/velmor"
for beispiel in waermepumpe.xlsx waermepumpe.xls waermepumpe.csv; do
    [[ -f $prog/examples/$beispiel ]] || fehlt "Beispiel $beispiel fehlt"
done
[[ ! -e $prog/examples/make_examples.py ]] || fehlt "das Erzeugerskript der Beispiele gehört nicht ins Paket"
# The instructions travel with the program whenever the build made them.
if [[ -f "$build/bin/$hinweise" ]]; then
    [[ -f "$prog/$hinweise" ]] || fehlt "\"$hinweise\" fehlt beim Programm"
fi

# Desktop menu: entry, program name it starts, icon it names.
eintrag=$wurzel/usr/share/applications/velmor.desktop
if [[ -f $eintrag ]]; then
    grep -qx 'Exec=velmor' "$eintrag" || fehlt "Desktop-Eintrag startet nicht velmor"
    grep -qx 'Icon=velmor' "$eintrag" || fehlt "Desktop-Eintrag nennt nicht das Symbol velmor"
    grep -qx 'Type=Application' "$eintrag" || fehlt "Desktop-Eintrag ist keine Anwendung"
    if command -v desktop-file-validate >/dev/null; then
        desktop-file-validate "$eintrag" || fehlt "desktop-file-validate beanstandet den Eintrag"
    fi
else
    fehlt "Desktop-Eintrag velmor.desktop fehlt"
fi
[[ -f $wurzel/usr/share/icons/hicolor/scalable/apps/velmor.svg ]] || fehlt "SVG-Symbol fehlt"
[[ -f $wurzel/usr/share/icons/hicolor/256x256/apps/velmor.png ]] || fehlt "PNG-Symbol fehlt"

# The unpacked program answers through its link, without a display.
version=$("$wurzel/usr/bin/velmor" --version 2>&1) || fehlt "velmor --version endet mit Fehler"
[[ $version =~ ^Velmor\ 2\.1\ \(Commit\ ([0-9a-f]{7,40}|unbekannt)\)$ ]] ||
    fehlt "velmor --version: $version"

# No file of the build or the tests slips in.
unerwartet=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v -E \
    '^\./usr/(lib/velmor(/examples)?/|bin/|share/(applications|icons(/hicolor(/(scalable|256x256)(/apps)?)?)?)/)' \
    | grep -v -E '^\./(usr/?|usr/lib/?|usr/share/?)?$' || true)
[[ -z $unerwartet ]] || fehlt "unerwartete Dateien im Paket: $unerwartet"

if ((fehler)); then
    dpkg-deb -c "$deb"
    exit 1
fi
echo "Paket in Ordnung: $(basename "$deb"), $(du -h "$deb" | cut -f1)"
