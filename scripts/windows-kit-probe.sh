#!/usr/bin/env bash
# Proves the Qt kit for Windows (scripts/windows-qt.sh): builds the probe of
# windows/kit-probe with it, lays it out with the DLLs and plugins it loads,
# and runs it under Wine twice, fetching a page over HTTP and over HTTPS
# (Schannel) from servers on 127.0.0.1:
#   - with the offscreen platform, headless;
#   - with the windows platform on a virtual X display, where a screenshot of
#     the window as X shows it tells whether Chinese is drawn.
# Everything is made in build-kit-probe/; the times of each step are
# printed and written to build-kit-probe/times.txt.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-kit-probe"
app="$build/app"
out="$build/out"

elapsed() { echo "$(($(date +%s%N) / 1000000 - $1))"; }
now() { echo "$(($(date +%s%N) / 1000000))"; }
note() { echo "kit probe: $*" | tee -a "$build/times.txt"; }

export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Given to Wine alone: the shell itself cannot take a locale from LOCPATH.
wine() { env LOCPATH="$build/locale" LC_ALL=zh_CN.UTF-8 wine "$@"; }
win() { winepath -w "$1"; }

# Starts the probe in the background and returns once it has shown its
# window (or ended); $! is the probe.
run_probe() { # <name> <stay ms> <platform>
  local name=$1 stay=$2 started
  started=$(now)
  QT_QPA_PLATFORM=$3 wine "$app/kit_probe.exe" "$(win "$out/$name.txt")" \
    "$(win "$out/$name-window.png")" "$stay" $QUILLMERE_PROBE_ADDRESSES >/dev/null 2>&1 &
  local probe=$!
  until grep -qs '^shown' "$out/$name.txt"; do
    kill -0 $probe 2>/dev/null || break
    sleep 0.1
  done
  note "$name: shown after $(elapsed "$started") ms"
}

# The run on the virtual display: this script again, started by xvfb-run
# below (a shell of its own, which knows none of the functions above).
if [ "${1:-}" = "--on-display" ]; then
  run_probe windows 3000 windows
  probe=$!
  # Wine's windows are taken by their own id: a picture of the root window
  # of Xvfb does not show them.
  window=$(xdotool search --name "Quillmere 工具包检查" | head -n 1)
  sleep 1 # Wine's first paint of the window
  import -window "$window" "$out/windows-display.png"
  wait $probe
  exit
fi

kit="$("$root/scripts/windows-qt.sh" | tail -n 1)"
mkdir -p "$build"
: >"$build/times.txt"
note "kit $kit, $(du -sh "$kit" | cut -f1) installed"

start=$(now)
cmake -S "$root/windows/kit-probe" -B "$build/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$kit/lib/cmake/Qt6/qt.toolchain.cmake" >/dev/null
note "configured in $(elapsed "$start") ms"
start=$(now)
cmake --build "$build/cmake" -j 2
note "built in $(elapsed "$start") ms"

# What windeployqt would copy for this program.
rm -rf "$app" "$out"
mkdir -p "$app"/{platforms,styles,tls,imageformats} "$out"
cp "$build/cmake/kit_probe.exe" "$app/"
for module in Core Gui Widgets Network; do
  cp "$kit/bin/Qt6$module.dll" "$app/"
done
cp "$kit/plugins/platforms/qwindows.dll" "$kit/plugins/platforms/qoffscreen.dll" "$app/platforms/"
cp "$kit"/plugins/styles/*.dll "$app/styles/" 2>/dev/null || true
cp "$kit/plugins/tls/qschannelbackend.dll" "$app/tls/"
cp "$kit"/plugins/imageformats/*.dll "$app/imageformats/" 2>/dev/null || true
for runtime in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
  cp "$(x86_64-w64-mingw32-g++-posix -print-file-name="$runtime")" "$app/"
done
find "$app" -name '*.dll' -o -name '*.exe' | xargs x86_64-w64-mingw32-strip
note "laid out: $(du -sh "$app" | cut -f1) stripped"

# Pages on 127.0.0.1 over HTTP and HTTPS, on ports the system picks.
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 \
  -keyout "$build/key.pem" -out "$build/cert.pem" 2>/dev/null
python3 - "$build" >"$build/servers.txt" <<'EOF' &
import http.server, ssl, sys, threading
class Page(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        body = "星界边境 page {}".format(self.path).encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
plain = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Page)
tls = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Page)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(sys.argv[1] + "/cert.pem", sys.argv[1] + "/key.pem")
tls.socket = context.wrap_socket(tls.socket, server_side=True)
print(plain.server_address[1], tls.server_address[1], flush=True)
threading.Thread(target=tls.serve_forever, daemon=True).start()
plain.serve_forever()
EOF
servers=$!
trap 'kill $servers 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -s "$build/servers.txt" ] && break; sleep 0.1; done
read -r http_port https_port <"$build/servers.txt"
export QUILLMERE_PROBE_ADDRESSES="http://127.0.0.1:$http_port/plain https://127.0.0.1:$https_port/tls"

# A prefix of its own, in a Simplified Chinese locale (code page 936).
if [ ! -f "$build/locale/zh_CN.UTF-8/LC_CTYPE" ]; then
  mkdir -p "$build/locale"
  localedef -i zh_CN -f UTF-8 "$build/locale/zh_CN.UTF-8"
fi
start=$(now)
wine wineboot --init >/dev/null 2>&1
wineserver --wait
note "wineboot in $(elapsed "$start") ms"
# A Chinese Windows has Microsoft YaHei and SimSun; Wine draws them with the
# WenQuanYi font that fontconfig finds (Debian's fonts-wqy-microhei).
for face in "Microsoft YaHei" "SimSun"; do
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /t REG_SZ \
    /d "WenQuanYi Micro Hei" /f >/dev/null 2>&1
done
wineserver --wait

run_probe offscreen 0 offscreen
wait $! && result=0 || result=$?
cat "$out/offscreen.txt"
[ "$result" -eq 0 ] || { note "offscreen run failed ($result)"; exit 1; }
# The next run starts Wine's desktop afresh, on the virtual display.
wineserver --kill || true
wineserver --wait || true

xvfb-run -a -s "-screen 0 640x400x24" "$0" --on-display && result=0 || result=$?
cat "$out/windows.txt"
wineserver --kill || true
[ "$result" -eq 0 ] || { note "windows run failed ($result)"; exit 1; }
note "screenshots: $out/windows-display.png, $out/*-window.png"
