#!/usr/bin/env bash
# Printing through a real CUPS spooler with the default "lp" printer sink.
#
# Starts a private cupsd (its own configuration, spool and socket under a temporary folder, so
# that the machine's own printing is left alone), adds a queue whose device is a file and makes
# it the default destination, then checks:
#   - a chart table hardcopy arrives as one job holding exactly the report's text after the
#     empty line of the printer-ready wait's carriage return: CR LF line ends, no line over 78
#     columns;
#   - the FILE UTILITIES birth-data listing of 26 saved charts, which pauses for a paper change
#     after 25 charts, still arrives as one job with every chart in it;
#   - a stopped queue (cupsdisable) and a missing lp each give the program's printer dialogue,
#     nothing is printed meanwhile, and the retry prints once the queue (or lp) is back. These
#     two runs use the real terminal frontend in tmux, so that the queue can be restarted
#     between two answers.
#
# Usage: tests/system/cups_print_test.sh [path/to/celestra]   (default: build/celestra)
# Needs root (to run cupsd) and Debian's cups, cups-bsd and cups-client, and tmux; they are
# installed when missing and apt-get is there. Skips, saying why, only when they cannot be had.
set -euo pipefail

NAME=cups_print_test
CELESTRA=$(readlink -f "${1:-build/celestra}")
skip() {
  echo "$NAME: SKIPPED: $*"
  exit 0
}
fail() {
  echo "$NAME: FAILED: $*" >&2
  exit 1
}
[ -x "$CELESTRA" ] || fail "no program at $CELESTRA"
[ "$(id -u)" = 0 ] || skip "cupsd needs root to run its filters as user lp"

export PATH=$PATH:/usr/sbin
# True when one of the tools is not installed.
missing() {
  for t in cupsd lpadmin lp lpstat cupsenable cupsdisable tmux; do
    command -v "$t" >/dev/null 2>&1 || return 0
  done
  return 1
}
if missing; then
  command -v apt-get >/dev/null 2>&1 || skip "CUPS tools missing and no apt-get to install them"
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
    cups cups-bsd cups-client tmux >/dev/null || skip "cannot install cups, cups-bsd, cups-client"
  missing && skip "CUPS tools still missing after installing them"
fi

# ---- a private CUPS server ----
D=$(mktemp -d /tmp/celestra-cups.XXXXXX)
chmod 755 "$D"
CUPSD_PID=
cleanup() {
  [ -n "${TMUX_SOCKET:-}" ] && tmux -S "$TMUX_SOCKET" kill-server 2>/dev/null || true
  [ -n "$CUPSD_PID" ] && kill "$CUPSD_PID" 2>/dev/null && wait "$CUPSD_PID" 2>/dev/null || true
  rm -rf "$D"
}
trap cleanup EXIT
mkdir -p "$D/etc/ppd" "$D/spool/tmp" "$D/cache" "$D/state" "$D/log" "$D/out" "$D/home" "$D/bin"
chown root:lp "$D/spool" "$D/spool/tmp" "$D/cache" "$D/state"
chmod 1770 "$D/spool/tmp"
cat >"$D/etc/cups-files.conf" <<EOF
FileDevice Yes
ServerRoot $D/etc
RequestRoot $D/spool
CacheDir $D/cache
StateDir $D/state
TempDir $D/spool/tmp
AccessLog $D/log/access_log
ErrorLog $D/log/error_log
PageLog $D/log/page_log
User lp
Group lp
SystemGroup root
EOF
cat >"$D/etc/cupsd.conf" <<EOF
Listen $D/cups.sock
LogLevel warn
WebInterface No
Browsing No
PreserveJobHistory Yes
<Location />
  Order allow,deny
  Allow all
</Location>
EOF
# A queue without a driver sends nothing to a file device (no filter runs), so the queue gets
# a driver whose only filter copies the job unchanged: the printed bytes are the program's.
cat >"$D/passthrough.ppd" <<'EOF'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "PASSTHRU.PPD"
*Manufacturer: "Test"
*Product: "(Line printer)"
*ModelName: "Pass-through line printer"
*ShortNickName: "Pass-through line printer"
*NickName: "Pass-through line printer"
*PSVersion: "(3010.000) 0"
*cupsVersion: 2.4
*cupsFilter: "text/plain 0 gziptoany"
*cupsFilter: "application/octet-stream 0 gziptoany"
*OpenUI *PageSize/Page Size: PickOne
*DefaultPageSize: Letter
*PageSize Letter/Letter: ""
*CloseUI: *PageSize
*DefaultImageableArea: Letter
*ImageableArea Letter/Letter: "0 0 612 792"
*DefaultPaperDimension: Letter
*PaperDimension Letter/Letter: "612 792"
EOF

export CUPS_SERVER=$D/cups.sock HOME=$D/home LC_ALL=C
unset CELESTRA_PRINTER PRINTER LPDEST
cupsd -f -c "$D/etc/cupsd.conf" -s "$D/etc/cups-files.conf" &
CUPSD_PID=$!
for _ in $(seq 100); do lpstat -r 2>/dev/null | grep -q "is running" && break; sleep 0.1; done
lpstat -r | grep -q "is running" || fail "cupsd did not start: $(cat "$D/log/error_log" 2>/dev/null)"
OUT=$D/out/printer.out
lpadmin -p celestra -v "file://$OUT" -P "$D/passthrough.ppd" -E 2>/dev/null
lpadmin -d celestra
lpstat -d | grep -q "system default destination: celestra" || fail "queue is not the default"

# ---- helpers ----
completed() { lpstat -W completed -o celestra | grep -c . || true; }
# Waits until the queue has nothing pending and $1 jobs are completed.
wait_jobs() {
  for _ in $(seq 200); do
    [ -z "$(lpstat -o celestra)" ] && [ "$(completed)" -ge "$1" ] && return 0
    sleep 0.1
  done
  fail "expected $1 completed jobs, have $(completed); pending: $(lpstat -o celestra)"
}
# Every line ends with CR LF, and none is longer than 78 columns.
check_lines() {
  local file=$1 what=$2
  [ -s "$file" ] || fail "$what: nothing printed"
  [ "$(tail -c 2 "$file" | od -An -c | tr -d ' ')" = '\r\n' ] || fail "$what: last line not ended by CR LF"
  local bare
  bare=$(grep -c -v $'\r$' "$file" || true)
  [ "$bare" = 0 ] || fail "$what: $bare lines without CR LF"
  local widest
  widest=$(tr -d '\r' <"$file" | awk '{ if (length($0) > w) w = length($0) } END { print w + 0 }')
  [ "$widest" -le 78 ] || fail "$what: a line of $widest columns"
}

W=$D/work
mkdir -p "$W"
cd "$W"
CHART_KEYS='2\n7.4.1976\npm\n3.30\n5\n74.00\n40.45\ny'
# The table hardcopy as the program prints it: the carriage return of the printer-ready wait,
# then the ASCII-file text, CR LF line ends.
printf '\r\n' >"$D/table.expected"
"$CELESTRA" chart --date 7.4.1976 --time 3.30 --ampm PM --zone 5 --long 74.00 --lat 40.45 |
  sed 's/$/\r/' >>"$D/table.expected"

# ---- 1. a chart table hardcopy ----
jobs=$(completed)
printf "${CHART_KEYS}y " | "$CELESTRA" --keys - >"$D/screen1.txt"
grep -q "CALCULATION OPTIONS MENU" "$D/screen1.txt" || fail "table hardcopy: not back at the options menu: $(cat "$D/screen1.txt")"
wait_jobs $((jobs + 1))
[ "$(completed)" = $((jobs + 1)) ] || fail "table hardcopy: $(($(completed) - jobs)) jobs for one pass"
check_lines "$OUT" "table hardcopy"
cmp -s "$OUT" "$D/table.expected" || fail "table hardcopy: printed bytes differ from the report:
$(diff <(od -c "$D/table.expected") <(od -c "$OUT") | head -20)"
echo "$NAME: chart table printed as one job of $(wc -c <"$OUT") bytes"

# ---- 2. the birth-data listing of FILE UTILITIES ----
# Saves the chart above under a name (first, last, sex, remarks) and adds its three lines of
# the birth-data listing, as record number $5, to the file $6.
save_chart() {
  printf "${CHART_KEYS}n6\n%s\n%s\n%s\n%s\ny" "$1" "$2" "$3" "$4" | "$CELESTRA" --keys - >/dev/null
  {
    printf '%-10s %-12s   %s  Record No: %d \r\n' "$1" "$2" "$3" "$5"
    printf 'DATE: %-11s  TIME: 3.30 PM  TIME ZONE: 5  LONG: 74  LAT: 40.45\r\n' 7.4.1976
    printf '  %-20s\r\n' "$4"
  } >>"$6"
}
# The carriage returns of the printer-ready wait and of the paper-change pause before the
# 25th chart each start an empty line.
printf '\r\n' >"$D/listing.expected"
for i in $(seq 1 26); do
  if [ "$i" = 25 ]; then printf '\r\n' >>"$D/listing.expected"; fi
  save_chart "$(printf 'P%02d' "$i")" SMITH F "REMARK $i" "$i" "$D/listing.expected"
done
[ "$("$CELESTRA" db list | grep -c .)" = 26 ] || fail "birth-data listing: the charts were not saved: $("$CELESTRA" db list)"
jobs=$(completed)
# Space at "IF PRINTER IS READY", space again at the paper change after 25 charts.
printf '8\n1\ny  ' | "$CELESTRA" --keys - >"$D/screen2.txt"
grep -q "Finished." "$D/screen2.txt" || fail "birth-data listing did not finish: $(cat "$D/screen2.txt")"
wait_jobs $((jobs + 1))
[ "$(completed)" = $((jobs + 1)) ] || fail "birth-data listing: $(($(completed) - jobs)) jobs for one pass"
check_lines "$OUT" "birth-data listing"
cmp -s "$OUT" "$D/listing.expected" || fail "birth-data listing: printed bytes differ:
$(diff <(tr -d '\r' <"$D/listing.expected") <(tr -d '\r' <"$OUT") | head -20)"
echo "$NAME: birth-data listing of 26 charts printed as one job"

# ---- 3. a stopped queue and a missing lp, in the real terminal ----
TMUX_SOCKET=
pane() { tmux -S "$TMUX_SOCKET" capture-pane -p; }
wait_text() {
  for _ in $(seq 150); do
    pane | grep -qF "$1" && return 0
    sleep 0.1
  done
  fail "$2: waiting for '$1'; the screen:
$(pane)"
}
# Types text; newlines are Enter.
type_keys() {
  local text=$1 line
  while [ -n "$text" ]; do
    line=${text%%$'\n'*}
    [ -n "$line" ] && tmux -S "$TMUX_SOCKET" send-keys -l "$line"
    if [ "$line" = "$text" ]; then text=; else
      tmux -S "$TMUX_SOCKET" send-keys Enter
      text=${text#*$'\n'}
    fi
  done
}
# Runs the birth-data listing in tmux (with environment settings $1) up to the printer
# dialogue, runs $2 while "Put printer on-line" is shown, and checks that the retry prints the
# listing as one job.
printer_comes_back() {
  local env=$1 restore=$2 what=$3
  cd "$R"
  [ -n "$TMUX_SOCKET" ] && tmux -S "$TMUX_SOCKET" kill-server 2>/dev/null || true
  TMUX_SOCKET=$D/tmux-${what// /-}.sock
  tmux -S "$TMUX_SOCKET" new-session -d -x 80 -y 25 \
    "cd '$R' && env TERM=xterm-256color $env '$CELESTRA'; sleep 30"
  local jobs
  jobs=$(completed)
  wait_text "MAIN MENU" "$what"
  type_keys $'8\n'
  wait_text "FILE UTILITIES MENU" "$what"
  type_keys $'1\n'
  wait_text "Do you wish to continue?" "$what"
  type_keys y
  wait_text "PRESS THE SPACE BAR" "$what"
  type_keys ' '
  wait_text "Printer device not available." "$what"
  wait_text "Was printer turned on (Y/N) ?" "$what"
  sleep 0.3
  [ "$(completed)" = "$jobs" ] && [ -z "$(lpstat -o celestra)" ] ||
    fail "$what: a job was queued although the printer is not available"
  type_keys $'n\n'
  wait_text "Put printer on-line and we will try again." "$what"
  $restore
  : >"$OUT"
  type_keys k
  wait_text "PRESS THE SPACE BAR" "$what"
  type_keys ' '
  wait_text "Finished." "$what"
  wait_jobs $((jobs + 1))
  [ "$(completed)" = $((jobs + 1)) ] || fail "$what: $(($(completed) - jobs)) jobs for the retry"
  cmp -s "$OUT" "$D/retry.expected" || fail "$what: the retry printed other bytes than the listing:
$(diff <(tr -d '\r' <"$D/retry.expected") <(tr -d '\r' <"$OUT") | head -20)"
  echo "$NAME: $what: printer dialogue, then the retry printed one job"
}

# Two saved charts for the retries.
R=$D/retry
mkdir -p "$R"
cd "$R"
printf '\r\n' >"$D/retry.expected"
save_chart R01 JONES M "" 1 "$D/retry.expected"
save_chart R02 JONES M "NO TIME KNOWN" 2 "$D/retry.expected"

cupsdisable celestra
restart_queue() { cupsenable celestra; }
printer_comes_back "" restart_queue "stopped queue"

# lp is not on the program's PATH until it is linked into the (otherwise empty) folder.
rm -f "$D/bin/lp"
bring_lp_back() { ln -s "$(command -v lp)" "$D/bin/lp"; }
printer_comes_back "PATH='$D/bin'" bring_lp_back "missing lp"

echo "$NAME: passed"
