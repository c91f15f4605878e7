#!/bin/bash
# kill -9 at random moments of `zelmora-cli backup --database` and
# `zelmora-cli restore --original` on an installation of about 80 MB. After
# every kill the live database must pass integrity_check and hold either the
# content it had before the command or the one the command was putting in
# place, never a mix; whenever it holds the new one, a new safety copy exists.
# At the end, one more command removes the temporary folders the killed runs
# left.
#
#   bench/backup/estresse_kill.sh [BUILD] [RUNS]
# BUILD is the build folder (default build: its cli/zelmora-cli runs the
# commands, bench/backup/bench_backup checks the database with the program's
# own collations), RUNS defaults to 40. Needs sqlite3.
set -u
BUILD=$(realpath "${1:-build}")
CLI="$BUILD/cli/zelmora-cli"
BANCADA="$BUILD/bench/backup/bench_backup"
RUNS=${2:-40}
BASE=$(mktemp -d "${TMPDIR:-/tmp}/zelmora-estresse-XXXXXX")
export TMPDIR="$BASE/tmp"
mkdir -p "$TMPDIR"
CASA="$BASE/casa"
trap 'rm -rf "$BASE"' EXIT

z() { "$CLI" --home "$CASA" "$@"; }
marca() { "$BANCADA" --marca "$DB" 2>/dev/null; }
agora_ms() { date +%s%3N; }

z init >/dev/null || exit 1
DB=$(find "$CASA" -name '*.sqlite' | head -1)
SEG="$(dirname "$DB")/Seguranca"
sqlite3 "$DB" "create table CARGA(id integer primary key, b blob);
  with recursive n(i) as (select 1 union all select i+1 from n where i<20000)
  insert into CARGA select i, randomblob(4000) from n;" || exit 1
z app add MA "Conteudo A" Ana >/dev/null
z backup --database "$BASE/A.txk" >/dev/null || exit 1
sqlite3 "$DB" "update CARGA set b=randomblob(4000) where id%3=0;"
z app add MB "Conteudo B" Bia >/dev/null
z backup --database "$BASE/B.txk" >/dev/null || exit 1

# How long a whole command takes: kills fall anywhere inside it.
inicio=$(agora_ms); z restore "$BASE/A.txk" --original >/dev/null; dur_restore=$(( $(agora_ms) - inicio ))
inicio=$(agora_ms); z backup --database "$BASE/C.txk" >/dev/null; dur_backup=$(( $(agora_ms) - inicio ))
echo "restauração inteira: ${dur_restore} ms; backup inteiro: ${dur_backup} ms"

antigos=0; novos=0; rasgados=0; sem_copia=0; mortos=0; terminados=0
for i in $(seq 1 "$RUNS"); do
    antes=$(marca)
    copias_antes=$(ls "$SEG" 2>/dev/null | grep -c '\.sqlite$')
    if (( i % 2 )); then
        # Content A holds application MA; content B holds MA and MB.
        if [ "$antes" = "MA" ]; then alvo=B; esperado="MA,MB"; else alvo=A; esperado="MA"; fi
        # The program itself in the background: $! is its own process.
        "$CLI" --home "$CASA" restore "$BASE/$alvo.txk" --original >/dev/null 2>&1 &
        limite=$dur_restore
    else
        esperado=$antes
        "$CLI" --home "$CASA" backup --database "$BASE/k$i.txk" >/dev/null 2>&1 &
        limite=$dur_backup
    fi
    pid=$!
    espera=$(( RANDOM % (limite + 1) ))
    sleep "$(awk "BEGIN { print $espera / 1000 }")"
    if kill -9 "$pid" 2>/dev/null; then mortos=$((mortos + 1)); else terminados=$((terminados + 1)); fi
    wait "$pid" 2>/dev/null
    depois=$(marca)
    integro=$("$BANCADA" --integridade "$DB" 2>&1)
    copias_depois=$(ls "$SEG" 2>/dev/null | grep -c '\.sqlite$')
    if [ "$integro" != "ok" ] || { [ "$depois" != "$antes" ] && [ "$depois" != "$esperado" ]; }; then
        rasgados=$((rasgados + 1))
        echo "execução $i: banco danificado ou misturado: antes=$antes depois=$depois integridade=$integro"
    elif [ "$depois" != "$antes" ]; then
        novos=$((novos + 1))
        if (( copias_depois <= copias_antes )); then
            sem_copia=$((sem_copia + 1))
            echo "execução $i: substituído sem cópia de segurança"
        fi
    else
        antigos=$((antigos + 1))
    fi
done
sobras_antes=$(ls -d "$TMPDIR"/zelmora-* 2>/dev/null | wc -l)
z verify "$BASE/A.txk" >/dev/null
sobras_depois=$(ls -d "$TMPDIR"/zelmora-* 2>/dev/null | wc -l)
ls -la "$TMPDIR"
echo "execuções: $RUNS (interrompidas por kill -9: $mortos; terminadas antes do kill: $terminados)"
echo "banco como estava: $antigos; banco substituído por inteiro: $novos; danificado ou misturado: $rasgados"
echo "substituições sem cópia de segurança: $sem_copia"
echo "pastas temporárias deixadas: $sobras_antes; depois do próximo comando: $sobras_depois"
[ "$rasgados" -eq 0 ] && [ "$sem_copia" -eq 0 ] && [ "$sobras_depois" -eq 0 ]
