#!/usr/bin/env bash
# Builds the archive reader's fuzz target with clang and libFuzzer (run by
# hand, not in CI):
#   fuzz/backup/construir.sh [BUILD_DIR]
#   BUILD_DIR/fuzz_leitor_backup -max_total_time=600 -timeout=10 BUILD_DIR/corpus
# The corpus starts from the fixture archives in tests/data/backup.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/../.." && pwd)"
saida="${1:-$raiz/build-fuzz}"
mkdir -p "$saida/corpus"
cp "$raiz"/tests/data/backup/*.txk "$saida/corpus/"
/usr/lib/qt6/libexec/moc "$raiz/tools/TtxBackup.h" -o "$saida/moc_TtxBackup.cpp"
fontes=(
  CaminhoRestauracao CodecBloco Curinga DataHoraDos GravadorArquivoBackup LeitorArquivoBackup
  ListaEntradaBackup MensagensBackup PoolBlocos TextoWindows1252 TtxBackup
)
arquivos=()
for f in "${fontes[@]}"; do arquivos+=("$raiz/tools/$f.cpp"); done
clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$raiz" -I"$saida" $(pkg-config --cflags Qt6Core libdeflate zlib) \
  "${arquivos[@]}" "$saida/moc_TtxBackup.cpp" "$raiz/fuzz/backup/fuzz_leitor_backup.cpp" \
  $(pkg-config --libs Qt6Core libdeflate zlib) -lpthread -o "$saida/fuzz_leitor_backup"
echo "$saida/fuzz_leitor_backup"
