# shellcheck shell=bash
# Sourced by the measuring scripts: what a running process costs, read from /proc.

# sample PID: CPU nanoseconds, voluntary and involuntary context switches, summed over the process's threads.
# A voluntary switch is the thread going to sleep: one per wakeup.
sample() {
    local task cpu=0 voluntary=0 forced=0 ns v f
    for task in /proc/"$1"/task/*; do
        read -r ns _ <"$task/schedstat" || continue
        read -r v f < <(awk '/^voluntary_ctxt/ { v = $2 } /^nonvoluntary_ctxt/ { f = $2 } END { print v + 0, f + 0 }' \
            "$task/status" 2>/dev/null || echo 0 0)
        cpu=$((cpu + ns))
        voluntary=$((voluntary + v))
        forced=$((forced + f))
    done
    echo "$cpu $voluntary $forced"
}
