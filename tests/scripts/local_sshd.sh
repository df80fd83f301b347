# shellcheck shell=bash
# A real sshd for one test, on 127.0.0.1 and a free unprivileged port, with keys, config and pid
# file all in a folder of the test's own; sourced by the tests that run commands over ssh.
# startLocalSshd DIR HOST... writes DIR/ssh_config, where each HOST is an alias of this machine;
# what runs there keeps its cache (imsift-scan's work folder) in DIR/cache, not in the user's.

# Seconds after which the sshd ends whatever happened to its test.
localSshdLifetime=600

# Where sshd would be, or nothing; the tests skip without it.
localSshdProgram() {
    local candidate
    for candidate in /usr/sbin/sshd "$(command -v sshd 2>/dev/null)"; do
        if [ -n "$candidate" ] && [ -x "$candidate" ]; then
            printf '%s\n' "$candidate"
            return 0
        fi
    done
    return 1
}

# Stops the sshd that startLocalSshd started, if it still runs; safe to call twice.
stopLocalSshd() {
    if [ -n "${localSshdPid:-}" ]; then
        kill "$localSshdPid" 2>/dev/null || true
        wait "$localSshdPid" 2>/dev/null || true
        localSshdPid=
    fi
}

# Runs sshd -D in the background as $localSshdPid. As root, sshd needs its privilege separation
# folder /run/sshd, which only the system's own service makes: a private mount namespace gets one
# of its own, so the machine's /run is left as it is; where namespaces are not allowed, the
# folder is made as that service would make it. Under timeout, which passes a kill on to sshd, so
# that the sshd of a test killed outright still ends by itself.
launchSshd() {
    local sshd=$1 config=$2 log=$3
    if [ "$(id -u)" -eq 0 ] && [ ! -d /run/sshd ]; then
        if unshare --mount --propagation private true 2>/dev/null; then
            # shellcheck disable=SC2016 # expanded by that sh
            timeout "$localSshdLifetime" unshare --mount --propagation private sh -c \
                'mount -t tmpfs -o mode=0755 tmpfs /run && mkdir -m 0755 /run/sshd && exec "$0" -D -e -f "$1"' \
                "$sshd" "$config" 2>>"$log" &
            localSshdPid=$!
            return
        fi
        mkdir -m 0755 /run/sshd
    fi
    timeout "$localSshdLifetime" "$sshd" -D -e -f "$config" 2>>"$log" &
    localSshdPid=$!
}

startLocalSshd() {
    local dir=$1
    shift
    local sshd user port
    sshd=$(localSshdProgram) || return 1
    user=$(id -un)
    ssh-keygen -q -t ed25519 -N '' -C imsift-test-host -f "$dir/host_key" || return 1
    ssh-keygen -q -t ed25519 -N '' -C imsift-test-client -f "$dir/client_key" || return 1
    cp "$dir/client_key.pub" "$dir/authorized_keys"
    chmod 600 "$dir/authorized_keys"

    # A port taken between choosing and binding only costs another try.
    for _ in $(seq 1 20); do
        port=$((20000 + (RANDOM * 32768 + RANDOM) % 40000))
        cat >"$dir/sshd_config" <<EOF
Port $port
ListenAddress 127.0.0.1
HostKey $dir/host_key
PidFile $dir/sshd.pid
AuthorizedKeysFile $dir/authorized_keys
AllowUsers $user
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
StrictModes no
UsePAM no
UseDNS no
PrintMotd no
X11Forwarding no
AllowTcpForwarding no
MaxStartups 64:30:128
LogLevel ERROR
SetEnv XDG_CACHE_HOME=$dir/cache
EOF
        : >"$dir/sshd.log"
        launchSshd "$sshd" "$dir/sshd_config" "$dir/sshd.log"
        for _ in $(seq 1 100); do
            # A zombie still answers kill -0: an error in the log says sshd ended.
            if [ -s "$dir/sshd.pid" ] || [ -s "$dir/sshd.log" ]; then break; fi
            sleep 0.05
        done
        if [ -s "$dir/sshd.pid" ] && [ ! -s "$dir/sshd.log" ]; then break; fi
        kill "$localSshdPid" 2>/dev/null || true
        wait "$localSshdPid" 2>/dev/null || true
        localSshdPid=
        if ! grep -qi 'address already in use\|cannot bind' "$dir/sshd.log"; then
            cat "$dir/sshd.log" >&2
            return 1
        fi
    done
    [ -n "${localSshdPid:-}" ] || return 1

    # Every alias is this sshd under one host key alias, so one known_hosts line serves them all.
    printf 'imsift-test-sshd %s\n' "$(cut -d' ' -f1,2 "$dir/host_key.pub")" >"$dir/known_hosts"
    {
        printf 'Host %s\n' "$*"
        cat <<EOF
    HostName 127.0.0.1
    Port $port
    User $user
    HostKeyAlias imsift-test-sshd
    IdentityFile $dir/client_key
    IdentitiesOnly yes
    UserKnownHostsFile $dir/known_hosts
    GlobalKnownHostsFile /dev/null
    StrictHostKeyChecking yes
    BatchMode yes
    ConnectTimeout 10
    LogLevel ERROR
EOF
    } >"$dir/ssh_config"
    local alias
    for alias in "$@"; do
        ssh -F "$dir/ssh_config" "$alias" true || { cat "$dir/sshd.log" >&2; return 1; }
    done
}
