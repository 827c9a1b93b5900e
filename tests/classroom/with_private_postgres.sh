#!/usr/bin/env bash
# Runs a command beside a private PostgreSQL 15 server of its own, holding one class's database
# made from the schema file a school administrator applies.
#
#   with_private_postgres.sh -- COMMAND [ARGUMENT...]
#
# The server listens on a socket in a temporary folder (password, scram) and on 127.0.0.1 at a
# free port, where only TLS connections are let in (scram again); its certificate is signed by a
# test CA made here, for 127.0.0.1 and localhost. The database class_test has the login roles
# test_pupil (in class_test_pupil) and test_teacher (in class_test_teacher); the superuser is
# postgres. Every password is random and kept in a passfile.
#
# The server speaks English unless POSTGRES_TEST_LC_MESSAGES names the language of its messages
# (zh_CN.UTF-8, say): the locale is made here, in the temporary folder, from the system's locale
# sources (package locales), so that nothing of the machine's own changes.
#
# The command runs as the caller and sees PGSERVICEFILE, whose service "pondwise" reaches the
# database over TLS checked against the test CA (sslmode=verify-full, user test_pupil) and
# "pondwise_socket" through the socket; PGPASSFILE; POSTGRES_TEST_ROOT, the temporary folder;
# and POSTGRES_TEST_CA, the CA's certificate.
#
# The tests' server flushes nothing to the disk. With POSTGRES_TEST_DURABLE=1 in the caller's
# environment it keeps PostgreSQL's own settings (fsync, synchronous commit, full page writes),
# as a school's server does: benches that give a server's figures run that way.
#
# The server can be taken away under the running command and brought back, so that a client can
# be tried against a server that goes down in the middle of its work. POSTGRES_TEST_STOP and
# POSTGRES_TEST_START name two programs, run without arguments: the first stops the server with
# a fast shutdown (every connection is cut, open transactions roll back) and returns once it is
# gone; the second starts it again on the same port, with the same data, passwords and
# certificates, and returns once it answers. Each exits non-zero when it could not. They ask
# this script, POSTGRES_TEST_SUPERVISOR, with SIGUSR1 (stop) and SIGUSR2 (start), which a
# command may also send itself when it need not wait; one change at a time.
#
# PostgreSQL refuses to run as root: under root the server and its tools run as "nobody", which
# owns the temporary folder. No systemd is needed. The server goes, and the folder with it, when
# the command ends or this script is stopped; the server carries a parent-death signal, so that
# it ends even when this script is killed outright.
# Exit status: the command's; 77 when PostgreSQL's programs are missing.
set -euo pipefail

usage() {
    echo "usage: $0 -- COMMAND [ARGUMENT...]" >&2
    exit 2
}

if [ $# -lt 2 ] || [ "$1" != "--" ]; then
    usage
fi
shift

bindir=${POSTGRES_BINDIR:-/usr/lib/postgresql/15/bin}
for program in "$bindir/initdb" "$bindir/postgres" "$bindir/pg_isready" "$bindir/psql"; do
    if [ ! -x "$program" ]; then
        echo "$program is not installed: no PostgreSQL server to test with" >&2
        exit 77
    fi
done
lc_messages=${POSTGRES_TEST_LC_MESSAGES:-}
needed=(openssl setpriv flock)
[ -z "$lc_messages" ] || needed+=(localedef)
for program in "${needed[@]}"; do
    if ! command -v "$program" >/dev/null; then
        echo "$program is not installed: no PostgreSQL server to test with" >&2
        exit 77
    fi
done

schema=$(cd "$(dirname "$0")/../.." && pwd)/classroom/server/pondwise-schema-2.sql
[ -r "$schema" ] || {
    echo "the schema file $schema is missing" >&2
    exit 1
}

# Under root, the server's side runs as nobody; the caller's own identity is kept otherwise.
as_server=(setpriv)
if [ "$(id -u)" -eq 0 ]; then
    if ! id nobody >/dev/null 2>&1; then
        echo "running as root, but there is no user nobody to run PostgreSQL as" >&2
        exit 1
    fi
    as_server=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/private-postgres.XXXXXX")
server_pid=
command_pid=

# Asks the server for a fast shutdown (clients are disconnected), and kills it when it is still
# there after ten seconds.
stop_server() {
    [ -n "$server_pid" ] || return 0
    local deadline=$((SECONDS + 10))
    kill -INT "$server_pid" 2>/dev/null || true
    while kill -0 "$server_pid" 2>/dev/null && [ "$SECONDS" -le "$deadline" ]; do
        sleep 0.05
    done
    kill -KILL "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=
}

tear_down() {
    trap - EXIT INT TERM USR1 USR2
    if [ -n "$command_pid" ]; then
        kill "$command_pid" 2>/dev/null || true
        wait "$command_pid" 2>/dev/null || true
    fi
    stop_server
    rm -rf "$work"
}
trap tear_down EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

data=$work/data
sockets=$work/sockets
passfile=$work/passfile
servicefile=$work/pg_service.conf
ca=$work/ca.crt
log=$work/server.log
mkdir -m 700 "$sockets"
# The clients' environment is the service file alone: nothing of the caller's chooses another
# server, user or password.
unset PGHOST PGHOSTADDR PGPORT PGDATABASE PGUSER PGPASSWORD PGSERVICE PGSSLMODE PGSSLROOTCERT
unset PGSYSCONFDIR PGOPTIONS PGAPPNAME

# Letters and digits only: a passfile line holds its fields apart with colons.
new_password() {
    openssl rand -hex 24
}
superuser_password=$(new_password)
pupil_password=$(new_password)
teacher_password=$(new_password)
(
    umask 077
    printf '%s\n' "$superuser_password" >"$work/superuser.pw"
    printf '*:*:*:postgres:%s\n*:*:*:test_pupil:%s\n*:*:*:test_teacher:%s\n' \
        "$superuser_password" "$pupil_password" "$teacher_password" >"$passfile"
)

# A test CA and the server's certificate, valid for both names a client may use.
make_certificates() {
    local key=(-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes)
    printf '%s\n' "subjectAltName=IP:127.0.0.1,DNS:localhost" \
        "basicConstraints=critical,CA:FALSE" "keyUsage=critical,digitalSignature" \
        "extendedKeyUsage=serverAuth" >"$work/server.ext" &&
        openssl req -x509 "${key[@]}" -keyout "$work/ca.key" -out "$ca" -days 2 \
            -subj "/CN=Pondwise test CA" &&
        openssl req -new "${key[@]}" -keyout "$work/server.key" -out "$work/server.csr" \
            -subj "/CN=127.0.0.1" &&
        openssl x509 -req -in "$work/server.csr" -CA "$ca" -CAkey "$work/ca.key" -set_serial 1 \
            -days 2 -extfile "$work/server.ext" -out "$work/server.crt" &&
        rm -f "$work/ca.key" "$work/server.csr" &&
        # The server refuses a key that others can read.
        chmod 600 "$work/server.key"
}
if ! make_certificates >>"$log" 2>&1; then
    echo "the test certificates could not be made; the log:" >&2
    cat "$log" >&2
    exit 1
fi

if [ "$(id -u)" -eq 0 ]; then
    chown -R nobody:"$(id -g nobody)" "$work"
    if ! "${as_server[@]}" test -w "$work"; then
        echo "nobody cannot reach $work: let every folder above it be searched by others" \
            "(chmod o+x), or set TMPDIR to one that is" >&2
        exit 1
    fi
fi

# From the work folder: under root, the caller's folder (a build under /root) may be closed to
# nobody.
run_server_side() {
    (cd "$work" && "${as_server[@]}" "$@")
}

# A language of the server's messages: its locale, made for the server alone (LOCPATH).
server_env=()
if [ -n "$lc_messages" ]; then
    mkdir -p "$work/locales"
    if ! localedef -i "${lc_messages%%.*}" -f "${lc_messages#*.}" \
        "$work/locales/$lc_messages" >>"$log" 2>&1; then
        echo "the locale $lc_messages could not be made; the log:" >&2
        cat "$log" >&2
        exit 1
    fi
    # Its characters too: a server whose LC_CTYPE is C (a root shell with no LANG) turns every
    # character of a translated message into "?", as no Chinese school's server does.
    server_env=(env LOCPATH="$work/locales" LC_CTYPE="$lc_messages")
fi

if ! run_server_side "$bindir/initdb" -D "$data" -U postgres --auth=scram-sha-256 \
    --pwfile="$work/superuser.pw" --encoding=UTF8 --no-locale --no-sync >>"$log" 2>&1; then
    echo "initdb failed; its log:" >&2
    cat "$log" >&2
    exit 1
fi
rm -f "$work/superuser.pw"

# The socket asks for a password as the TCP port does; over TCP, only TLS is let in.
cat >"$data/pg_hba.conf" <<'EOF'
local     all  all                scram-sha-256
hostssl   all  all  127.0.0.1/32  scram-sha-256
hostnossl all  all  all           reject
EOF

cat >>"$data/postgresql.conf" <<EOF
listen_addresses = '127.0.0.1'
unix_socket_directories = '$sockets'
ssl = on
ssl_cert_file = '$work/server.crt'
ssl_key_file = '$work/server.key'
password_encryption = 'scram-sha-256'
EOF
if [ -n "$lc_messages" ]; then
    echo "lc_messages = '$lc_messages'" >>"$data/postgresql.conf"
fi
# A test server: what it writes need not survive a crash of the machine. A bench that stands for
# a school's server keeps PostgreSQL's own settings, each commit flushed to the disk.
if [ "${POSTGRES_TEST_DURABLE:-}" != 1 ]; then
    cat >>"$data/postgresql.conf" <<EOF
fsync = off
synchronous_commit = off
full_page_writes = off
EOF
fi

answers() {
    "$bindir/pg_isready" -q -h "$sockets" -p "$port" -d postgres -t 2
}

# Starts the server on $port and waits until it answers; false when it ended or did not answer
# within half a minute (server_pid is still set then).
start_server() {
    local deadline
    (cd "$work" && exec "${as_server[@]}" --pdeathsig INT -- ${server_env[@]+"${server_env[@]}"} \
        "$bindir/postgres" -D "$data" \
        -p "$port") >>"$log" 2>&1 &
    server_pid=$!
    deadline=$((SECONDS + 30))
    until answers; do
        if ! kill -0 "$server_pid" 2>/dev/null; then
            wait "$server_pid" 2>/dev/null || true
            server_pid=
            return 1
        fi
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# A port is taken by trying it: one found free beforehand may be taken by another program
# before the server binds it.
port=
started=false
for _ in 1 2 3 4 5 6 7 8; do
    port=$((20000 + RANDOM % 40000))
    if start_server; then
        started=true
        break
    fi
    [ -z "$server_pid" ] || break
done
if ! $started; then
    echo "the PostgreSQL server did not start; its log:" >&2
    cat "$log" >&2
    exit 1
fi

cat >"$servicefile" <<EOF
[pondwise]
host=127.0.0.1
port=$port
dbname=class_test
user=test_pupil
sslmode=verify-full
sslrootcert=$ca
passfile=$passfile

[pondwise_socket]
host=$sockets
port=$port
dbname=class_test
user=test_pupil
passfile=$passfile
EOF
export PGSERVICEFILE=$servicefile PGPASSFILE=$passfile
export POSTGRES_TEST_ROOT=$work POSTGRES_TEST_CA=$ca

# The class's database, as an administrator makes it: the schema applied by psql, stopping at
# the first error, then the login roles.
superuser_psql() {
    run_server_side env PGPASSFILE="$passfile" "$bindir/psql" -X -q -v ON_ERROR_STOP=1 \
        -h "$sockets" -p "$port" -U postgres "$@" >>"$log" 2>&1
}
make_class_database() {
    superuser_psql -d postgres -c "CREATE DATABASE class_test" &&
        superuser_psql -d class_test <"$schema" &&
        superuser_psql -d class_test -v pupil_password="$pupil_password" \
            -v teacher_password="$teacher_password" <<'EOF'
CREATE ROLE test_pupil LOGIN PASSWORD :'pupil_password' IN ROLE class_test_pupil;
CREATE ROLE test_teacher LOGIN PASSWORD :'teacher_password' IN ROLE class_test_teacher;
EOF
}
if ! make_class_database; then
    echo "the class's database could not be made; the log:" >&2
    cat "$log" >&2
    exit 1
fi

# What the stop and start programs wait on: how many changes this script has made to the
# server, and what it is after the last one. The file is replaced whole, never seen half written.
changes=0
report_state() {
    changes=$((changes + 1))
    printf '%s %s\n' "$changes" "$1" >"$work/server.state.new" &&
        mv -f "$work/server.state.new" "$work/server.state"
}
report_state running

# Started again, the server must be found where the clients' services say: on the same port. A
# port another program took meanwhile may be let go; a stopped server's memory is freed a moment
# after it has gone.
restart_server() {
    local deadline=$((SECONDS + 30))
    if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
        report_state running
        return
    fi
    server_pid=
    until start_server; do
        if [ -n "$server_pid" ] || [ "$SECONDS" -ge "$deadline" ]; then
            echo "the PostgreSQL server did not start again on port $port" >&2
            report_state failed
            return
        fi
        sleep 0.5
    done
    report_state running
}

# The programs signal this script, then wait for the count to move and read the state. They
# run as the command does; a lock keeps two changes asked at once from being taken for one.
write_change_program() {
    local file=$1 signal=$2 wanted=$3
    cat >"$file" <<EOF
#!/usr/bin/env bash
# Asks with_private_postgres.sh to ${4}, and waits until it has.
set -u
exec 9>>"$work/server.lock"
flock 9
state=\$(cat "$work/server.state") || exit 1
before=\${state%% *}
kill -$signal $$ || exit 1
deadline=\$((SECONDS + 120))
while :; do
    state=\$(cat "$work/server.state" 2>/dev/null)
    if [ -n "\$state" ] && [ "\${state%% *}" != "\$before" ]; then
        [ "\${state#* }" = $wanted ] && exit 0
        echo "the PostgreSQL server is \${state#* }, not $wanted" >&2
        exit 1
    fi
    if [ "\$SECONDS" -ge "\$deadline" ] || ! kill -0 $$ 2>/dev/null; then
        echo "with_private_postgres.sh did not answer" >&2
        exit 1
    fi
    sleep 0.05
done
EOF
    chmod 755 "$file"
}
write_change_program "$work/stop-server" USR1 stopped "stop its server"
write_change_program "$work/start-server" USR2 running "start its server again"
export POSTGRES_TEST_STOP=$work/stop-server POSTGRES_TEST_START=$work/start-server
export POSTGRES_TEST_SUPERVISOR=$$
trap 'stop_server; report_state stopped' USR1
trap 'restart_server' USR2

# The command may end by a signal sent to this script; its status is waited for until it has
# ended, as a trapped signal ends `wait` early.
set +e
"$@" &
command_pid=$!
while kill -0 "$command_pid" 2>/dev/null; do
    wait "$command_pid"
done
wait "$command_pid"
status=$?
command_pid=
set -e
if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
    echo "the PostgreSQL server's log:" >&2
    cat "$log" >&2
fi
exit "$status"
