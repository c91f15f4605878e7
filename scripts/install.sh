#!/usr/bin/env bash
# Installs Zelmora on this machine from a build tree. The programs found in the
# tree are copied into the installation folder by zelmora-setup, which loads
# libtxInstall.so and calls it in the order it expects; the library writes the
# settings file Zelmora.ini next to the program, so Zelmora starts on it.
#
# The local machine's registry lives in /etc/xdg/Tarvex (root only) unless
# --system-config or ZELMORA_SYSTEM_CONFIG_DIR names another folder.
set -euo pipefail

RAIZ_PROJETO="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

uso() {
  cat <<'FIM'
Uso: scripts/install.sh [opções]
  --prefix PASTA         pasta de instalação (padrão: /opt/zelmora como root,
                         ~/.local/share/zelmora para os demais usuários)
  --build PASTA          árvore de compilação (padrão: build, na raiz do projeto)
  --data PASTA           pasta do banco de dados (padrão: <pasta de instalação>/Dados)
  --name NOME            nome do usuário (sem a opção, é perguntado)
  --company EMPRESA      empresa do usuário (sem a opção, é perguntada)
  --system-config PASTA  pasta do registro da máquina (padrão: /etc/xdg)
  -h, --help             mostra esta ajuda
FIM
}

falha() {
  echo "install.sh: $*" >&2
  exit 1
}

PREFIXO=""
BUILD="$RAIZ_PROJETO/build"
DADOS=""
NOME=""
TEM_NOME=0
EMPRESA=""
TEM_EMPRESA=0

valor() { # option name, number of arguments left, value
  [ "$2" -ge 2 ] || falha "a opção $1 precisa de um valor."
}

while [ $# -gt 0 ]; do
  case "$1" in
    --prefix) valor "$1" $#; PREFIXO="$2"; shift 2 ;;
    --prefix=*) PREFIXO="${1#*=}"; shift ;;
    --build) valor "$1" $#; BUILD="$2"; shift 2 ;;
    --build=*) BUILD="${1#*=}"; shift ;;
    --data) valor "$1" $#; DADOS="$2"; shift 2 ;;
    --data=*) DADOS="${1#*=}"; shift ;;
    --name) valor "$1" $#; NOME="$2"; TEM_NOME=1; shift 2 ;;
    --name=*) NOME="${1#*=}"; TEM_NOME=1; shift ;;
    --company) valor "$1" $#; EMPRESA="$2"; TEM_EMPRESA=1; shift 2 ;;
    --company=*) EMPRESA="${1#*=}"; TEM_EMPRESA=1; shift ;;
    --system-config) valor "$1" $#; export ZELMORA_SYSTEM_CONFIG_DIR="$2"; shift 2 ;;
    --system-config=*) export ZELMORA_SYSTEM_CONFIG_DIR="${1#*=}"; shift ;;
    -h|--help) uso; exit 0 ;;
    *) uso >&2; falha "opção desconhecida: $1" ;;
  esac
done

# What the build tree holds.
[ -d "$BUILD" ] || falha "a árvore de compilação $BUILD não existe; compile o projeto ou indique --build."
BUILD="$(cd "$BUILD" && pwd)"
SETUP="$BUILD/install/zelmora-setup"
BIBLIOTECA="$BUILD/install/libtxInstall.so"
for f in "$SETUP" "$BIBLIOTECA"; do
  [ -f "$f" ] || falha "$f não foi encontrado; compile os alvos zelmora-setup e txInstall."
done
PROGRAMAS=()
for p in app/Zelmora cli/zelmora-cli; do
  if [ -f "$BUILD/$p" ] && [ -x "$BUILD/$p" ]; then
    PROGRAMAS+=("$BUILD/$p")
  fi
done
if [ ${#PROGRAMAS[@]} -eq 0 ]; then
  echo "Aviso: nenhum programa do Zelmora foi encontrado em $BUILD; só a configuração será gravada." >&2
fi

# Where things go.
if [ -z "$PREFIXO" ]; then
  if [ "$(id -u)" -eq 0 ]; then
    PREFIXO=/opt/zelmora
  else
    PREFIXO="${XDG_DATA_HOME:-$HOME/.local/share}/zelmora"
  fi
fi
PREFIXO="$(realpath -m -- "$PREFIXO")"
[ -n "$DADOS" ] || DADOS="$PREFIXO/Dados"
DADOS="$(realpath -m -- "$DADOS")"

PASTA_REGISTRO="${ZELMORA_SYSTEM_CONFIG_DIR:-/etc/xdg}/Tarvex"
if ! mkdir -p -- "$PASTA_REGISTRO" 2>/dev/null || [ ! -w "$PASTA_REGISTRO" ]; then
  falha "sem permissão para gravar o registro da máquina em $PASTA_REGISTRO; execute como root ou indique outra pasta com --system-config."
fi

# Who is installing.
perguntar() { # prompt; the answer goes to RESPOSTA
  [ -t 0 ] && printf '%s' "$1" >&2
  IFS= read -r RESPOSTA || falha "a entrada terminou antes da resposta."
  RESPOSTA="${RESPOSTA%$'\r'}"
}
while [ -z "$NOME" ]; do
  [ "$TEM_NOME" -eq 0 ] || falha "o nome do usuário não pode ser vazio."
  perguntar "Nome do usuário: "
  NOME="$RESPOSTA"
done
if [ "$TEM_EMPRESA" -eq 0 ]; then
  perguntar "Empresa: "
  EMPRESA="$RESPOSTA"
fi

ARGUMENTOS=(--library "$BIBLIOTECA" --root "$PREFIXO" --data "$DADOS" --name "$NOME" --company "$EMPRESA")
for p in "${PROGRAMAS[@]}"; do
  ARGUMENTOS+=(--install "$p")
done
status=0
"$SETUP" "${ARGUMENTOS[@]}" || status=$?

# Installed through sudo: the person who asked for it runs the program, which
# writes its settings, screen layouts and database in these folders.
if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
  chown "$SUDO_USER": "$PREFIXO" 2>/dev/null || true
  [ -f "$PREFIXO/Zelmora.ini" ] && chown "$SUDO_USER": "$PREFIXO/Zelmora.ini"
  chown -R "$SUDO_USER": "$DADOS" 2>/dev/null || true
fi

if [ "$status" -ne 0 ]; then
  echo "A instalação terminou com falhas (veja as mensagens acima)." >&2
  exit "$status"
fi
echo "Zelmora instalado em $PREFIXO."
if [ -x "$PREFIXO/Zelmora" ]; then
  echo "Para iniciar: $PREFIXO/Zelmora"
fi
