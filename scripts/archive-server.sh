#!/bin/sh
# A one-node Ceph cluster with its S3 gateway (radosgw) on loopback, for the
# archive's tests and benchmark, and for trying the archive by hand.
#
#   scripts/archive-server.sh start DIR          monitor, one OSD, radosgw, a test user
#                                                and a bucket with object lock; writes DIR/env
#   scripts/archive-server.sh stop DIR           stops every daemon started in DIR
#   scripts/archive-server.sh gateway-stop DIR   stops radosgw alone (the cluster keeps its objects)
#   scripts/archive-server.sh gateway-start DIR  starts it again on the same port
#
# DIR/env holds shell lines setting VIMBROLA_ARCHIVE_ENDPOINT,
# VIMBROLA_ARCHIVE_BUCKET, AWS_REGION, AWS_ACCESS_KEY_ID and
# AWS_SECRET_ACCESS_KEY. Everything (configuration, keys, sockets, pid and
# log files) stays in DIR; objects are kept in the OSD's memory, so they are
# gone when the cluster stops. Needs the Debian packages ceph-mon ceph-osd
# radosgw ceph-common (scripts/install-deps.sh installs them); exit 3 when
# they are missing.
set -eu

usage() { echo "usage: $0 start|stop|gateway-start|gateway-stop DIR" >&2; exit 2; }
[ $# -eq 2 ] || usage
action=$1
mkdir -p "$2"
dir=$(cd "$2" && pwd)
conf=$dir/ceph.conf
log() { echo "archive-server: $*" >&2; }

for tool in ceph-mon ceph-osd radosgw radosgw-admin ceph ceph-authtool monmaptool curl python3; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        log "$tool is missing (Debian packages: ceph-mon ceph-osd radosgw ceph-common curl python3)"
        exit 3
    fi
done

free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# Waits at most $1 seconds for the command after it to succeed.
wait_for() {
    limit=$1; shift
    end=$(( $(date +%s) + limit ))
    until "$@" >/dev/null 2>&1; do
        if [ "$(date +%s)" -ge "$end" ]; then return 1; fi
        sleep 0.3
    done
}

stop_daemon() {
    pidfile=$dir/run/$1.pid
    [ -f "$pidfile" ] || return 0
    pid=$(cat "$pidfile")
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill -TERM "$pid" 2>/dev/null || true
        n=0
        while kill -0 "$pid" 2>/dev/null && [ $n -lt 20 ]; do sleep 0.1; n=$((n + 1)); done
        kill -KILL "$pid" 2>/dev/null || true
    fi
    rm -f "$pidfile"
}

cephc() { ceph -c "$conf" --connect-timeout 20 "$@"; }

start_gateway() {
    radosgw -c "$conf" -n client.rgw.a --keyring "$dir/rgw.keyring"
    port=$(sed -n 's/^rgw_frontends = beast endpoint=127.0.0.1:\([0-9]*\).*/\1/p' "$conf")
    # Any answer over HTTP means the gateway serves requests.
    if ! wait_for 40 curl -s -o /dev/null "http://127.0.0.1:$port/"; then
        log "radosgw did not answer on port $port; see $dir/log/client.rgw.a.log"
        return 1
    fi
}

case $action in
stop)
    for d in client.rgw.a osd.0 mon.a; do stop_daemon "$d"; done
    exit 0 ;;
gateway-stop)
    stop_daemon client.rgw.a
    exit 0 ;;
gateway-start)
    start_gateway
    exit 0 ;;
start) ;;
*) usage ;;
esac

# A cluster left running in DIR by a run that was cut off is stopped first.
for d in client.rgw.a osd.0 mon.a; do stop_daemon "$d"; done
rm -rf "$dir/mon" "$dir/osd" "$dir/rgw" "$dir/run" "$dir/log" "$dir/env" "$dir/monmap" "$dir/ceph.conf" \
    "$dir/mon.keyring" "$dir/admin.keyring" "$dir/rgw.keyring"
mkdir -p "$dir/mon" "$dir/osd" "$dir/run" "$dir/log"
started=0
trap '[ $started -eq 1 ] || { for d in client.rgw.a osd.0 mon.a; do stop_daemon $d; done; }' EXIT

fsid=$(cat /proc/sys/kernel/random/uuid)
monport=$(free_port)
rgwport=$(free_port)
while [ "$rgwport" = "$monport" ]; do rgwport=$(free_port); done

cat > "$conf" <<CONF
[global]
fsid = $fsid
mon_host = v2:127.0.0.1:$monport
public_addr = 127.0.0.1
ms_bind_ipv6 = false
ms_bind_msgr1 = false
auth_cluster_required = cephx
auth_service_required = cephx
auth_client_required = cephx
run_dir = $dir/run
admin_socket = $dir/run/\$name.asok
log_file = $dir/log/\$name.log
pid_file = $dir/run/\$name.pid
mon_cluster_log_file = $dir/log/cluster.log
log_to_stderr = false
err_to_stderr = false
# One OSD holds every object once.
osd_pool_default_size = 1
osd_pool_default_min_size = 1
mon_allow_pool_size_one = true
mon_warn_on_pool_no_redundancy = false
osd_pool_default_pg_num = 8
osd_pool_default_pgp_num = 8
osd_pool_default_pg_autoscale_mode = off
osd_crush_chooseleaf_type = 0
mon_max_pg_per_osd = 500

[client.admin]
keyring = $dir/admin.keyring

[mon.a]
mon_data = $dir/mon

[osd.0]
osd_data = $dir/osd
keyring = $dir/osd/keyring
osd_objectstore = memstore
memstore_device_bytes = 2147483648
osd_memory_target = 536870912

[client.rgw.a]
rgw_frontends = beast endpoint=127.0.0.1:$rgwport
rgw_data = $dir/rgw
keyring = $dir/rgw.keyring
rgw_dns_name = 127.0.0.1
CONF
mkdir -p "$dir/rgw"

ceph-authtool --create-keyring "$dir/mon.keyring" --gen-key -n mon. --cap mon 'allow *' >/dev/null
ceph-authtool --create-keyring "$dir/admin.keyring" --gen-key -n client.admin \
    --cap mon 'allow *' --cap osd 'allow *' --cap mgr 'allow *' >/dev/null
ceph-authtool "$dir/mon.keyring" --import-keyring "$dir/admin.keyring" >/dev/null
monmaptool --create --addv a "[v2:127.0.0.1:$monport]" --fsid "$fsid" "$dir/monmap" >/dev/null
ceph-mon -c "$conf" -i a --mkfs --monmap "$dir/monmap" --keyring "$dir/mon.keyring"
ceph-mon -c "$conf" -i a
wait_for 30 cephc mon stat || { log "the monitor did not come up; see $dir/log/mon.a.log"; exit 1; }

osduuid=$(cat /proc/sys/kernel/random/uuid)
osdid=$(cephc osd new "$osduuid")
[ "$osdid" = 0 ] || { log "unexpected OSD id $osdid"; exit 1; }
ceph-osd -c "$conf" -i 0 --mkfs --mkkey --osd-uuid "$osduuid" --no-mon-config >/dev/null
cephc auth add osd.0 osd 'allow *' mon 'allow profile osd' mgr 'allow profile osd' -i "$dir/osd/keyring" >/dev/null
ceph-osd -c "$conf" -i 0
wait_for 30 sh -c "ceph -c '$conf' osd dump | grep -q '^osd.0 up'" || {
    log "the OSD did not come up; see $dir/log/osd.0.log"; exit 1; }

cephc auth get-or-create client.rgw.a mon 'allow rw' osd 'allow rwx' -o "$dir/rgw.keyring" >/dev/null
start_gateway

access=$(python3 -c 'import secrets; print("VIMB" + secrets.token_hex(8).upper())')
secret=$(python3 -c 'import secrets; print(secrets.token_urlsafe(30))')
radosgw-admin -c "$conf" user create --uid=vimbrola-test --display-name="Vimbrola test" \
    --access-key="$access" --secret-key="$secret" >/dev/null
bucket=vimbrola-archive
endpoint=http://127.0.0.1:$rgwport
empty=e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855
code=$(curl -s -o "$dir/log/bucket-create.xml" -w '%{http_code}' -X PUT \
    --aws-sigv4 "aws:amz:us-east-1:s3" --user "$access:$secret" \
    -H "x-amz-content-sha256: $empty" -H "x-amz-bucket-object-lock-enabled: true" \
    "$endpoint/$bucket")
if [ "$code" != 200 ]; then
    log "creating the bucket failed (HTTP $code): $(cat "$dir/log/bucket-create.xml")"
    exit 1
fi

cat > "$dir/env" <<ENV
VIMBROLA_ARCHIVE_ENDPOINT=$endpoint; export VIMBROLA_ARCHIVE_ENDPOINT
VIMBROLA_ARCHIVE_BUCKET=$bucket; export VIMBROLA_ARCHIVE_BUCKET
AWS_REGION=us-east-1; export AWS_REGION
AWS_ACCESS_KEY_ID=$access; export AWS_ACCESS_KEY_ID
AWS_SECRET_ACCESS_KEY=$secret; export AWS_SECRET_ACCESS_KEY
ENV
chmod 600 "$dir/env"
started=1
log "radosgw at $endpoint, bucket $bucket (object lock); . $dir/env"
