#!/bin/sh
# CPU time of a program's start, phase by phase: `perf record -e cpu-clock`
# with call stacks over the first half second of several starts on a private
# Xvfb, each sample put in the first phase whose functions its stack holds.
#   sh bench/phases.sh PROGRAM [starts]     (default: 8 starts)
# Prints a Markdown table: phase, CPU time per start (ms), share.
set -eu

program=$1
starts=${2:-8}
rate=4000 # samples a second: one sample is 0.25 ms of CPU time
. "$(dirname "$0")/xvfb.sh"
need_tools "linux-perf xvfb" perf Xvfb

out=$(mktemp -d /tmp/duplora-phases-XXXXXX)
start_xvfb "$out"

n=0
while [ $n -le "$starts" ]; do # start 0 warms the caches and is not counted
    rm -rf "$out/home" && mkdir -m 700 -p "$out/home"
    HOME=$out/home XDG_CONFIG_HOME=$out/home/.config XDG_RUNTIME_DIR=$out/home \
        DISPLAY=$display QT_QPA_PLATFORM=xcb \
        perf record -q -e cpu-clock -F $rate --call-graph dwarf,16384 -o "$out/perf.data" \
        -- timeout -s TERM ${DUPLORA_PHASES_SECONDS:-0.5} "$program" >"$out/program.log" 2>&1 || true
    if [ $n -gt 0 ]; then
        perf script -i "$out/perf.data" -F comm,tid,ip,sym 2>/dev/null >>"$out/stacks.txt"
    fi
    n=$((n + 1))
done
stop_xvfb

# A sample is a header line (command, thread) and its stack, innermost first,
# ended by an empty line. The phases are tried in this order.
awk -v starts="$starts" -v rate="$rate" '
function classify(stack, comm) {
    if (comm == "timeout") return "";
    if (comm !~ /^(duplora|minimal_qt)$/) return "other threads (X events, D-Bus)";
    if (stack ~ /RunDeferredWork/) return "after the first board (deferred work)";
    if (stack ~ /(_dl_|dl_main|dlopen|do_lookup_x|check_match|init_cpu_features)/) return "dynamic loading";
    if (stack ~ /(QFontDatabase|FcInit|FcConfig|FcFont|QFontEngine|QFontconfig|MeasureCaption|ToQFont|QFontMetrics|QTextEngine|QFontCache|FT_|hb_)/) return "fonts";
    if (stack ~ /(DecodePicture|LoadPicture|DoubleSizeArt|DecodeJpeg|jpeg_|png_|inflate|QImageReader)/) return "pictures";
    if (stack ~ /(LoadSettings|SettingsStore|FormSettings)/) return "settings";
    if (stack ~ /(paintEvent|QWidgetRepaintManager|QBackingStore|BackingStore|QPainter|QRasterPaintEngine)/) return "first paint";
    if (stack ~ /(TfrmMain|TfrmTemas|CreateControl|CreateForm|TControl|TForm|FormActivate|NewGame|QWidget::create|QWidget::show|QWidget::setVisible|QWidget::QWidget|QWidget::set)/) return "windows and controls";
    if (stack ~ /(QApplication::QApplication|QGuiApplication::QGuiApplication|MakeApplication|QCoreApplication::QCoreApplication|TApplication::TApplication)/) return "application object";
    if (stack ~ /(exec|processEvents|QXcb|xcb_)/) return "event loop, X events";
    return "process start and end, other";
}
/^\t/ { stack = stack " " $0; next }
/[^ \t]/ { comm = $1; stack = ""; next }
/^$/ { p = classify(stack, comm); if (p != "") { count[p]++; total++ } stack = "" }
END {
    printf "| phase | CPU time per start (ms) | share |\n|---|---|---|\n";
    n = split("dynamic loading|application object|fonts|pictures|windows and controls|settings|first paint|event loop, X events|process start and end, other|other threads (X events, D-Bus)|after the first board (deferred work)", order, "|");
    for (i = 1; i <= n; i++) {
        p = order[i];
        printf "| %s | %.1f | %.0f %% |\n", p, count[p] / starts / rate * 1000, 100 * count[p] / total;
    }
    printf "| all | %.1f | |\n", total / starts / rate * 1000;
}' "$out/stacks.txt"
[ -n "${DUPLORA_PHASES_KEEP:-}" ] || rm -rf "$out"
