#!/bin/sh
# tarn_lobbyserver --add-user in a scratch folder: the account is made with
# the password from standard input, kept only as an Argon2id string, and a
# name that is no name is refused.
set -eu
program=$1
data=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
database=$scratch/lobby.db
printf 'secret\n' | "$program" --data "$data" --database "$database" --add-user anna >"$scratch/out"
grep -q "User anna added." "$scratch/out"
printf 'other\n' | "$program" --data "$data" --database "$database" --add-user anna >/dev/null
if printf 'x\n' | "$program" --data "$data" --database "$database" --add-user "" >/dev/null 2>&1; then
    echo "an empty name was taken"; exit 1
fi
# The password and its digest appear nowhere in the file.
if grep -a -q -e secret -e 5ebe2294ecd0e0f08eab7690d2a6ee69 "$database"; then
    echo "the password is stored in the clear"; exit 1
fi
grep -a -q 'argon2id' "$database"
echo "1 passed, 0 failed"
