#!/bin/bash
# Scans one large source with imsift-scan on several hosts at once: cuts it into consecutive
# --range pieces, runs them over GNU parallel and ssh, and writes the listing in file order, the
# same as one imsift-scan of the whole source. Installed as imsift-scan-hosts.
set -euo pipefail

me=${0##*/}

usage() {
    cat <<EOF
usage: $me -S HOSTS [OPTION]... [IMSIFT-SCAN OPTION]... SOURCE
Cuts SOURCE into consecutive ranges, scans each with imsift-scan --range on one of
HOSTS through GNU parallel over ssh, and writes the listings in file order: the
same lines as imsift-scan of the whole SOURCE. SOURCE must be at the same path on
every host; relative paths are taken from this folder.

  -S, --hosts=HOSTS         GNU parallel's sshlogins, separated by commas (':' is
                            this machine); may be given more than once
  -P, --pieces-per-host=N   cut SOURCE into N pieces for each host (default 1);
                            each host scans one piece at a time, with all its
                            processors; more pieces balance hosts of unequal speed
      --remote-scan=PROGRAM the imsift-scan to run on each host (default:
                            imsift-scan, found on the host's PATH)
      --ssh=COMMAND         the ssh command GNU parallel runs (default: ssh)
      --size=BYTES          the length of SOURCE, when it is not on this machine
  -h, --help                show this help and exit

imsift-scan's own options are passed on: -m/--method, --validate, --json,
-j/--jobs (threads on each host), -q/--quiet, and --range (cut only that range).
With -o/--out=DIR, each host saves its images in DIR/HOST on itself (DIR/local
for ':'), numbered from 01 in file order; the listing names each file.
--limit and -r are not taken: they count or walk over whole files.

Exit status: 0 when every piece was scanned, 1 when a piece failed (one line
names its host and its range; the listing lacks that range's images) or SOURCE
cannot be read here, 2 on a usage error.
EOF
}

usageError() {
    printf '%s: %s\n' "$me" "$1" >&2
    printf "Try '%s --help'\n" "$me" >&2
    exit 2
}

fail() {
    printf '%s: %s\n' "$me" "$1" >&2
    exit 1
}

# A decimal number of bytes up to 2^63 - 1, as imsift-scan takes them; bash's arithmetic holds it.
wholeNumber() {
    case $1 in
        '' | *[!0-9]*) return 1 ;;
    esac
    local digits=${1#"${1%%[!0]*}"}
    # Compared as text: at 19 digits the order of the strings is the order of the numbers.
    # shellcheck disable=SC2071
    [ ${#digits} -lt 19 ] || { [ ${#digits} -eq 19 ] && [[ ! $digits > 9223372036854775807 ]]; }
}

# The host part of a GNU parallel sshlogin, as parallel gives it to a job in PARALLEL_SSHHOST:
# without its ssh command, user and port.
hostOf() {
    local login=${1##* }
    login=${login#*@}
    case $login in
        :) printf 'local\n' ;;
        \[*\]*) login=${login#[}; printf '%s\n' "${login%%]*}" ;;
        *:*:*) printf '%s\n' "$login" ;;
        *) printf '%s\n' "${login%%:*}" ;;
    esac
}

command -v getopt >/dev/null || fail "getopt (util-linux) is not installed"
command -v parallel >/dev/null || fail "GNU parallel is not installed (Debian: apt install parallel)"

parsed=$(getopt -n "$me" -o S:P:m:o:j:qrh \
    -l hosts:,pieces-per-host:,remote-scan:,ssh:,size:,method:,validate,out:,json,jobs:,quiet,range:,limit:,recursive,help \
    -- "$@") || { printf "Try '%s --help'\n" "$me" >&2; exit 2; }
eval set -- "$parsed"

hosts=()
perHost=1
remoteScan=imsift-scan
sshCommand=
size=
range=
outDir=
passed=()
while true; do
    case $1 in
        -S | --hosts) hosts+=("$2"); shift 2 ;;
        -P | --pieces-per-host)
            if ! wholeNumber "$2" || [ "$2" -lt 1 ]; then usageError "$1 wants a whole number from 1: '$2'"; fi
            perHost=$2; shift 2 ;;
        --remote-scan) remoteScan=$2; shift 2 ;;
        --ssh) sshCommand=$2; shift 2 ;;
        --size) wholeNumber "$2" || usageError "--size wants a number of bytes: '$2'"; size=$2; shift 2 ;;
        -o | --out) outDir=$2; shift 2 ;;
        --range) range=$2; shift 2 ;;
        -m | --method) passed+=("--method=$2"); shift 2 ;;
        -j | --jobs) passed+=("--jobs=$2"); shift 2 ;;
        --validate | --json | -q | --quiet) passed+=("$1"); shift ;;
        --limit) usageError "--limit counts images per whole file, which no piece sees" ;;
        -r | --recursive) usageError "-r walks folders; give one SOURCE file" ;;
        -h | --help) usage; exit 0 ;;
        --) shift; break ;;
    esac
done

# GNU parallel takes a host named twice as one.
declare -A named=()
for list in ${hosts[@]+"${hosts[@]}"}; do
    IFS=, read -r -a logins <<<"$list"
    for login in ${logins[@]+"${logins[@]}"}; do
        [ -z "$login" ] || named[$login]=1
    done
done
hostCount=${#named[@]}
[ "$hostCount" -ge 1 ] || usageError "no hosts: give them with -S"
[ $# -ge 1 ] || usageError "no SOURCE"
[ $# -eq 1 ] || usageError "one SOURCE at a time: '$2'"
source=$1
[ -n "$source" ] || usageError "an empty SOURCE"
if [ -n "$range" ]; then
    askedOffset=${range%%:*}
    askedLength=${range#*:}
    if [ "$askedOffset" = "$range" ] || ! wholeNumber "$askedOffset" || ! wholeNumber "$askedLength" ||
        [ "$((10#$askedLength))" -gt $((9223372036854775807 - 10#$askedOffset)) ]; then
        usageError "--range wants OFFSET:LENGTH in bytes: '$range'"
    fi
fi
# Every host reads the same paths, so relative ones are made absolute here, where they were meant;
# a program named without a folder is looked for on each host's PATH.
[[ $source == /* ]] || source=$PWD/$source
if [ -n "$outDir" ]; then
    [[ $outDir == /* ]] || outDir=$PWD/$outDir
fi
if [[ $remoteScan == */* && $remoteScan != /* ]]; then
    remoteScan=$PWD/$remoteScan
fi

if [ -z "$size" ]; then
    if [ -d "$source" ]; then
        fail "$source: is a folder; give one file"
    elif [ ! -e "$source" ]; then
        fail "$source: not on this machine; give its length with --size to scan it on the hosts"
    elif [ ! -f "$source" ]; then
        fail "$source: not a regular file; give its length with --size"
    fi
    size=$(stat -c %s -- "$source") || fail "$source: cannot read its length"
fi
size=$((10#$size))

# The part to cut: the whole source, or the --range asked for, cut at the source's end as
# imsift-scan cuts it.
offset=0
length=$size
if [ -n "$range" ]; then
    offset=$((10#$askedOffset))
    length=$((10#$askedLength))
    [ "$offset" -le "$size" ] || offset=$size
    [ "$length" -le $((size - offset)) ] || length=$((size - offset))
fi

pieces=$((hostCount * perHost))
[ "$pieces" -le "$length" ] || pieces=$length
[ "$pieces" -ge 1 ] || pieces=1

# Consecutive pieces whose lengths differ by at most one byte, together the whole part.
starts=()
lengths=()
share=$((length / pieces))
extra=$((length % pieces))
for ((i = 0; i < pieces; i++)); do
    starts+=($((offset + i * share + (i < extra ? i : extra))))
    lengths+=($((share + (i < extra ? 1 : 0))))
done

# Each piece's command goes to parallel as NUL-separated values behind a template of bare {1}..{n}:
# no byte of a path or an option ever reaches parallel's own replacement strings or a shell
# unquoted, locally or on a host (parallel quotes each value for the host's shell).
# With --out the host's own name, which parallel gives each job, picks its folder.
# shellcheck disable=SC2016 # expanded by the sh on the host
saveWrapper='h=${PARALLEL_SSHHOST:-:}; [ "$h" != : ] || h=local; d=$1/$h; p=$2; shift 2; exec "$p" --out="$d" "$@"'
records=()
for ((i = 0; i < pieces; i++)); do
    if [ -n "$outDir" ]; then
        records+=(sh -c "$saveWrapper" sh "$outDir")
    fi
    records+=("$remoteScan" ${passed[@]+"${passed[@]}"} "--range=${starts[$i]}:${lengths[$i]}" -- "$source")
done
perPiece=$((${#records[@]} / pieces))
template=()
for ((i = 1; i <= perPiece; i++)); do template+=("{$i}"); done

joblog=$(mktemp "${TMPDIR:-/tmp}/scan-hosts.XXXXXXXX")
trap 'rm -f "$joblog"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# One piece at a time on each host (-j1): imsift-scan already uses every processor there.
options=(--will-cite -0 -N "$perPiece" -k -j1 --joblog "$joblog" -q)
for list in "${hosts[@]}"; do options+=(-S "$list"); done
[ -z "$sshCommand" ] || options+=(--ssh "$sshCommand")
status=0
printf '%s\0' "${records[@]}" | parallel "${options[@]}" "${template[@]}" || status=$?

# The joblog says where each piece ran and how it ended; a piece missing from it never ran.
pieceName() {
    printf 'piece %d of %d (--range %s:%s)' "$1" "$pieces" "${starts[$1 - 1]}" "${lengths[$1 - 1]}"
}
declare -A ran=() succeeded=()
failed=0
while IFS=$'\t' read -r seq login _ _ _ _ exitval signal _; do
    [[ $seq =~ ^[0-9]+$ && $exitval =~ ^[0-9]+$ && $signal =~ ^[0-9]+$ ]] || continue
    if [ "$seq" -lt 1 ] || [ "$seq" -gt "$pieces" ]; then continue; fi
    ran[$seq]=1
    where=$login
    [ "$where" != : ] || where="this machine"
    if [ "$signal" -ne 0 ]; then
        why="ended by signal $signal"
    elif [ "$exitval" -eq 255 ]; then
        why="ssh could not reach it or lost it (status 255)"
    elif [ "$exitval" -eq 127 ]; then
        why="$remoteScan was not found there (status 127)"
    elif [ "$exitval" -ne 0 ]; then
        why="$remoteScan ended with status $exitval"
    else
        succeeded[$login]=1
        continue
    fi
    printf '%s: %s failed on %s: %s\n' "$me" "$(pieceName "$seq")" "$where" "$why" >&2
    failed=1
done <"$joblog"
for ((i = 1; i <= pieces; i++)); do
    if [ -z "${ran[$i]:-}" ]; then
        printf '%s: %s was not run\n' "$me" "$(pieceName "$i")" >&2
        failed=1
    fi
done
if [ -n "$outDir" ]; then
    for login in "${!succeeded[@]}"; do
        where=$login
        [ "$where" != : ] || where="this machine"
        printf '%s: %s saved its images in %s/%s\n' "$me" "$where" "$outDir" "$(hostOf "$login")" >&2
    done | sort
fi
[ "$failed" -eq 0 ] || exit 1
[ "$status" -eq 0 ] || fail "GNU parallel ended with status $status"
exit 0
