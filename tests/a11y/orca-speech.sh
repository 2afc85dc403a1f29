#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Ovalith developers

# orca-speech.sh <Ovalith executable> [speech file]: the real program in a desktop of its own
# with the Orca screen reader listening; orca_speech.py presses keys and reads what Orca said.
# There is no sound card: speech-dispatcher gets a private configuration whose only output
# module appends each text it is asked to say to the speech file, one line each. Orca's own
# debug log goes beside it (SPEECHFILE.orca-debug) and says why Orca ignored an event. Given
# no speech file, both are printed when a check fails and removed.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/desktop.sh"
desktop_needs=(orca:orca speech-dispatcher:speech-dispatcher)
keep=${2:+1}
cleanup() {
    # Orca and the speech daemon first: they hold the session's bus.
    [[ -n ${sd_pid:-} ]] && kill "$sd_pid" $(ps -o pid= --ppid "$sd_pid" 2>/dev/null) 2>/dev/null
    desktop_cleanup
}
trap cleanup EXIT
desktop_start "$1"
log=$(realpath -m "${2:-$work/speech.log}")
: >"$log"

speech=$work/speech
mkdir -p "$speech/config/speech-dispatcher/modules" "$speech/orca" "$speech/log"
mkdir -m 700 "$speech/runtime"
cat >"$speech/say" <<SAY
#!/bin/sh
printf '%s\t%s\n' "\$(date +%H:%M:%S.%3N)" "\$1" >>"$log"
SAY
chmod +x "$speech/say"
cat >"$speech/config/speech-dispatcher/speechd.conf" <<CONF
LogLevel 2
LogDir "$speech/log"
SymbolsPreproc "char"
SymbolsPreprocFile "gender-neutral.dic"
SymbolsPreprocFile "font-variants.dic"
SymbolsPreprocFile "symbols.dic"
SymbolsPreprocFile "emojis.dic"
SymbolsPreprocFile "orca.dic"
SymbolsPreprocFile "orca-chars.dic"
AddModule "textlog" "sd_generic" "textlog.conf"
DefaultModule textlog
DefaultLanguage "en"
Timeout 0
AudioOutputMethod "alsa"
AudioALSADevice "null"
CONF
cat >"$speech/config/speech-dispatcher/modules/textlog.conf" <<CONF
GenericExecuteSynth "$speech/say \'\$DATA\'"
GenericCmdDependency "sh"
GenericLanguage "en" "en" "utf-8"
AddVoice "en" "MALE1" "en"
CONF
# The daemon is started here, not by Orca: when Orca's speech client spawns it, the client waits
# for the daemon's output pipes to close, which they never do.
mkdir -p "$speech/runtime/speech-dispatcher"
socket=$speech/runtime/speech-dispatcher/speechd.sock
XDG_CONFIG_HOME=$speech/config XDG_RUNTIME_DIR=$speech/runtime \
    speech-dispatcher --spawn -t 0 --communication-method unix_socket --socket-path "$socket" \
    >"$speech/log/speechd.out" 2>&1 </dev/null
sd_pid=$(cat "$speech/runtime/speech-dispatcher/pid/speech-dispatcher.pid" 2>/dev/null)
SPEECHD_ADDRESS=unix_socket:$socket XDG_CONFIG_HOME=$speech/config \
    XDG_RUNTIME_DIR=$speech/runtime \
    orca -u "$speech/orca" --debug-file "$log.orca-debug" >"$speech/log/orca.out" 2>&1 </dev/null &
pids=("$!" "${pids[@]}")

/usr/bin/python3 "$here/orca_speech.py" "$work/app/Ovalith" "$log"
status=$?
if ((status != 0)) && [[ -z $keep ]]; then
    echo "--- what Orca said"
    cat "$log"
fi
[[ -n $keep ]] || rm -f "$log.orca-debug"
exit $status
