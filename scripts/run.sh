#!/usr/bin/env bash
# Installs the packages Zelmora needs (the Firebird server is not one of
# them: the program starts on its embedded database), builds it and starts
# it. While the main window program is not built, it runs the command-line
# companion on a demonstration project and prints its count.
#
# Environment (all optional):
#   ZELMORA_HOME        installation folder (default $HOME/.local/share/Zelmora)
#   ZELMORA_BUILD_DIR   build folder (default <repository>/build)
#   ZELMORA_BUILD_TYPE  CMake build type (default Release, the build the tests use)
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${ZELMORA_BUILD_DIR:-$ROOT/build}
BUILD_TYPE=${ZELMORA_BUILD_TYPE:-Release}
ZELMORA_HOME=${ZELMORA_HOME:-${HOME:-/root}/.local/share/Zelmora}
export ZELMORA_HOME

log() { echo "run.sh: $*" >&2; }

# The demonstration: application DEMO, development project PROJ1, a few
# functions and the general system characteristics. Created once; a later
# run only counts it again.
DEMO_APP=DEMO
DEMO_PROJ=PROJ1

demonstracao_cli() {
  local cli=$BUILD_DIR/cli/zelmora-cli
  if [ ! -x "$cli" ]; then
    log "$cli was not built: nothing to run"
    return 1
  fi
  local z=("$cli" --home "$ZELMORA_HOME")

  "${z[@]}" init
  if ! "${z[@]}" count "$DEMO_APP" "$DEMO_PROJ" --json >/dev/null 2>&1; then
    log "creating the demonstration project $DEMO_APP/$DEMO_PROJ in $ZELMORA_HOME"
    # A demonstration left half-made by an interrupted run starts over.
    "${z[@]}" app delete "$DEMO_APP" >/dev/null 2>&1 || true
    "${z[@]}" app add "$DEMO_APP" "Aplicativo de demonstração" "Equipe Zelmora"
    "${z[@]}" project add "$DEMO_APP" "$DEMO_PROJ" "Contagem de demonstração" DESENVOLVIMENTO
    local csv
    csv=$(mktemp "${TMPDIR:-/tmp}/zelmora-demo.XXXXXX.csv")
    cat >"$csv" <<'EOF'
FUNCAO;DESCRICAO;CONTAGEM1;CONTAGEM2
ALI;Clientes;2;15
ALI;Produtos;1;8
AIE;Tabela de CEP;1;5
EE;Incluir cliente;2;16
EE;Alterar cliente;2;16
EE;Excluir cliente;1;2
SE;Relatório de vendas por mês;3;12
CE;Consultar cliente;1;10
EOF
    local ok=0
    "${z[@]}" functions import "$DEMO_APP" "$DEMO_PROJ" "$csv" || ok=$?
    rm -f "$csv"
    [ "$ok" -eq 0 ] || return "$ok"
    "${z[@]}" gsc set "$DEMO_APP" "$DEMO_PROJ" 3,2,1,3,2,4,3,3,2,1,0,1,2,3
  fi
  echo "Contagem do projeto $DEMO_APP/$DEMO_PROJ:"
  "${z[@]}" count "$DEMO_APP" "$DEMO_PROJ" --json
}

bash "$ROOT/scripts/install-deps.sh"
cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE"
cmake --build "$BUILD_DIR"

GUI=$BUILD_DIR/app/Zelmora
if [ -x "$GUI" ]; then
  if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || [ -n "${QT_QPA_PLATFORM:-}" ]; then
    log "starting $GUI (installation folder $ZELMORA_HOME)"
    exec "$GUI"
  fi
  log "no display (DISPLAY and WAYLAND_DISPLAY are not set): the Zelmora window cannot open here."
  log "Start it from a desktop session, or install xvfb (ZELMORA_WITH_X=1 scripts/install-deps.sh) and run: xvfb-run $GUI"
  log "Running the command-line demonstration instead."
fi
demonstracao_cli
