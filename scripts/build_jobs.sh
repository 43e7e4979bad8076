# Sourced by scripts/determinism: how many jobs a build of a script may run.
# TARN_BUILD_JOBS chooses (a whole number from 1 up); without it half the
# machine's processors, at least one, so that a check built beside other
# work leaves the machine room.

# tarn_build_jobs: prints the number of jobs; a TARN_BUILD_JOBS that is no
# whole number from 1 up is refused with a line on stderr and status 2.
tarn_build_jobs() {
  if [ -n "${TARN_BUILD_JOBS+set}" ]; then
    if [[ ! "$TARN_BUILD_JOBS" =~ ^[1-9][0-9]{0,3}$ ]]; then
      echo "TARN_BUILD_JOBS must be a whole number from 1 to 9999, not \"$TARN_BUILD_JOBS\"" >&2
      return 2
    fi
    echo "$TARN_BUILD_JOBS"
    return 0
  fi
  local processors
  processors=$(nproc 2>/dev/null || echo 2)
  echo $(( processors / 2 > 0 ? processors / 2 : 1 ))
}
