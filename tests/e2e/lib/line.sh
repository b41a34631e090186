# shellcheck shell=bash
# The simulated dial-up line in the scenario's folder (see simras/README.md):
# its scenario file, and its journal read back as the calls and dials the
# program made. Part of lib.sh, which sources it.
#
#   pellow_line < TEXT           write the simulated line's scenario ./simras.ini
#                                from UTF-8 text.
#   pellow_journal               the line's journal, one call a line, in UTF-8.
#   pellow_calls CALL            the journal lines of that call (RasDialA, ...).
#   pellow_wait_calls N CALL S   wait S seconds until the journal holds N such lines.
#   pellow_dials                 one line per dial the line was asked for, in order:
#                                "N PHONE RESULT START END HCONN": RESULT is the
#                                attempt's outcome (the code, "pending" while it is
#                                under way, "cancelled" when it was hung up first),
#                                START and END the line's clock (ms) at the call and
#                                at the outcome ("-" while pending).
#   pellow_dial N                the N-th of those lines (empty when there is none).
#   pellow_dial_result N         the N-th dial's RESULT alone.
#   pellow_wait_dial N S         wait S seconds until the N-th dial has an outcome.
#   pellow_course                the dials and hang-ups in the order they were asked
#                                for: "dial PHONE RESULT", "hangup CODE [cancelled]".

# simras reads a file that starts with the UTF-8 byte order mark as UTF-8.
pellow_line() {
    { printf '\357\273\277'; cat; } >simras.ini
}

pellow_journal() {
    [ -f simras.journal ] || return 0
    iconv -f CP932 -t UTF-8 simras.journal
}

pellow_calls() { pellow_journal | awk -v call="$1" '$3 == call'; }

pellow_has_calls() { [ "$(pellow_calls "$2" | wc -l)" -ge "$1" ]; }

pellow_wait_calls() {
    pellow_wait "$3" pellow_has_calls "$1" "$2" && return 0
    pellow_log "journal:"
    pellow_journal | sed 's/^/    /' >&2
    return 1
}

# A dial's outcome stands on its RasDialA line when the call itself gave it
# (a dial that waits for the line, or one refused at once); a dial started
# with a notifier returns 0 at once and its outcome comes later on a
# RasDialEvent line of the same handle, unless a hang-up cancels it first.
# Both forms read the same here, so the scenarios check what the line did,
# not how the program asked.
# shellcheck disable=SC2016 # awk's own $fields
PELLOW_DIALS_AWK='
function field(name,   i) { for (i = 4; i <= NF; i++) if (index($i, name "=") == 1) return substr($i, length(name) + 2); return "" }
function result(   i) { for (i = 4; i < NF; i++) if ($i == "->") return $(i + 1); return "" }
# The first value of that name after the arrow: the outputs.
function output(name,   i, past) {
    for (i = 4; i <= NF; i++) { if ($i == "->") past = 1; else if (past && index($i, name "=") == 1) return substr($i, length(name) + 2) }
    return ""
}
$3 == "RasDialA" {
    n++; phone[n] = field("phone"); handle[n] = output("hconn"); start[n] = $1; line[++k] = "d " n
    code = result()
    if (field("notifier") != "" && field("notifier") != "0" && code == "0") {
        res[n] = "pending"; end[n] = "-"; pending[handle[n]] = n
    } else {
        res[n] = code; took = output("took"); end[n] = $1 + (took == "" ? 0 : took)
    }
}
$3 == "RasDialEvent" {
    h = field("hconn")
    if (h in pending) { m = pending[h]; res[m] = result(); end[m] = $1; delete pending[h] }
}
$3 == "RasHangUpA" {
    h = field("hconn"); c = field("cancelled") == "1" ? " cancelled" : ""
    if (h in pending) { m = pending[h]; res[m] = "cancelled"; end[m] = $1; delete pending[h] }
    line[++k] = "h " result() c
}
END {
    if (mode == "course") {
        for (i = 1; i <= k; i++) {
            if (substr(line[i], 1, 1) == "d") { m = substr(line[i], 3); print "dial " phone[m] " " res[m] }
            else print "hangup " substr(line[i], 3)
        }
    } else for (i = 1; i <= n; i++) print i, phone[i], res[i], start[i], end[i], handle[i]
}'

pellow_dials() { pellow_journal | awk "$PELLOW_DIALS_AWK"; }

pellow_course() { pellow_journal | awk -v mode=course "$PELLOW_DIALS_AWK"; }

pellow_dial() { pellow_dials | awk -v n="$1" '$1 == n'; }

pellow_dial_result() { pellow_dial "$1" | cut -d' ' -f3; }

pellow_dial_ended() {
    local d
    d=$(pellow_dial "$1")
    [ -n "$d" ] && [ "$(echo "$d" | cut -d' ' -f3)" != pending ]
}

pellow_wait_dial() {
    pellow_wait "$2" pellow_dial_ended "$1" && return 0
    pellow_log "journal:"
    pellow_journal | sed 's/^/    /' >&2
    return 1
}
