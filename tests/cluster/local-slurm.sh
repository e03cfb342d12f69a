# Sourced: starts munged, slurmctld and slurmd on loopback as root with a throw-away
# configuration in $work (SLURM_CONF points at it) and stops them on exit. Calls
# skip (which the caller defines) with the reason when Slurm cannot start.
[ "$(id -u)" -eq 0 ] || skip "the daemons run as root here; run as root"
for tool in munged slurmctld slurmd sbatch squeue sinfo scontrol; do
  command -v "$tool" > /dev/null || skip "$tool is not installed (Debian: slurm-wlm, munge)"
done

work=$(mktemp -d /tmp/scalora-slurm.XXXXXX)
chmod 755 "$work"
pids=()
cleanup() {
  # Only jobs of the daemons started here, never those of a cluster SLURM_CONF named before.
  [ "${SLURM_CONF:-}" != "$work/slurm.conf" ] || timeout 10 scancel --quiet --user=root 2> /dev/null || true
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  for pid in "${pids[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2> /dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap "exit 1" TERM INT
# until SECONDS COMMAND...: polls every 0.2 s; false when time runs out.
until_ok() {
  local end=$((SECONDS + $1))
  shift
  while ! "$@" > /dev/null 2>&1; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.2
  done
}
logs() { tail -n 20 "$work"/*.log "$work"/reports/*.log 2> /dev/null; }

mkdir -p "$work/munge" "$work/state" "$work/spool"
head -c 1024 /dev/urandom > "$work/munge/key"
chmod 711 "$work/munge"
chmod 400 "$work/munge/key"
munged -F --force --key-file="$work/munge/key" --socket="$work/munge/socket" --pid-file="$work/munge/pid" \
  --log-file="$work/munged.log" --seed-file="$work/munge/seed" > "$work/munged.out.log" 2>&1 &
pids+=($!)
until_ok 10 test -S "$work/munge/socket" || { logs; skip "munged did not start"; }

read -r ctld_port node_port < <(python3 -c '
import socket
s = [socket.socket() for _ in range(2)]
for x in s: x.bind(("127.0.0.1", 0))
print(*[x.getsockname()[1] for x in s])')
export SLURM_CONF=$work/slurm.conf
cat > "$SLURM_CONF" << CONF
ClusterName=scaloratest
SlurmctldHost=localhost(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$node_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$work/munge/socket
CredType=cred/munge
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
MpiDefault=none
ReturnToService=2
SlurmdTimeout=30
NodeName=scaloranode NodeAddr=127.0.0.1 CPUs=$(nproc) State=UNKNOWN
PartitionName=scalora Nodes=scaloranode Default=YES MaxTime=INFINITE State=UP
CONF
slurmctld -D -i -f "$SLURM_CONF" > "$work/slurmctld.out.log" 2>&1 &
pids+=($!)
slurmd -D -N scaloranode -f "$SLURM_CONF" > "$work/slurmd.out.log" 2>&1 &
pids+=($!)
idle() { sinfo -h -o %T | grep -q '^idle'; }
until_ok 30 idle || { logs; skip "slurmctld and slurmd did not bring the node up"; }

