#!/usr/bin/env bash
# octavane-cli's bash completion in a real interactive bash on a terminal: each line is
# typed, Tab pressed, and the completed line echoed back.
#   tests/cli/completion.sh [COMPLETION_FILE]
# Without a file, bash-completion must find the installed one by itself.
set -euo pipefail
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
touch "$dir/saved.tsv"
{
  echo "PS1='typed> '; bind 'set enable-bracketed-paste off'; bind 'set bell-style none'"
  echo "[ -f /usr/share/bash-completion/bash_completion ] && . /usr/share/bash-completion/bash_completion"
  [ -z "${1:-}" ] || echo ". '$1'"
} >"$dir/rc"
# typed, then what Tab makes of it
cases=(
  "octavane-cli --col"                  "octavane-cli --columns"
  "octavane-cli --columns ori"          "octavane-cli --columns original"
  "octavane-cli --format c"             "octavane-cli --format csv"
  "octavane-cli --columns full,dotsh"   "octavane-cli --columns full,dotshort"
  "octavane-cli -qo $dir/sav"           "octavane-cli -qo $dir/saved.tsv"
  "octavane-cli --as r"                 "octavane-cli --as ranges"
  "octavane-cli --nat64-prefix a"       "octavane-cli --nat64-prefix auto"
  "octavane-cli --disc"                 "octavane-cli --discover-nat64"
)
mkfifo "$dir/keys"
exec 3<>"$dir/keys"
script -qec "bash --rcfile $dir/rc -i" /dev/null <&3 >"$dir/screen" 2>&1 &
prompts() { grep -ao 'typed> ' "$dir/screen" | wc -l; }
wait_prompt() { # count: waits for the count-th prompt
  for _ in $(seq 200); do [ "$(prompts)" -ge "$1" ] && return 0; sleep 0.05; done
  echo "FAIL: no prompt from bash"; cat -A "$dir/screen"; exit 1
}
for ((i = 0; i < ${#cases[@]}; i += 2)); do
  wait_prompt $((i / 2 + 1))
  printf '%s\t\001echo \n' "${cases[i]}" >&3 # Tab, then Ctrl+A and echo to see the line
done
wait_prompt $((${#cases[@]} / 2 + 1))
echo exit >&3
wait
failed=0
for ((i = 0; i < ${#cases[@]}; i += 2)); do
  if tr -d '\r' <"$dir/screen" | grep -qxF -- "${cases[i + 1]}"; then
    echo "ok: '${cases[i]}' + Tab"
  else
    echo "FAIL: '${cases[i]}' + Tab does not give '${cases[i + 1]}'"; failed=1
  fi
done
[ $failed = 0 ] || { tr -d '\r' <"$dir/screen"; exit 1; }
