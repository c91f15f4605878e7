#pragma once

// The file format of the registry store: the one description and the one
// implementation of its rules. Plain C++ (no Qt) so that both the program's
// store (platform/RegistroSistema) and the installation library (install/),
// which must not link against the program's libraries, compile this file into
// themselves and read and write the same files the same way.
//
// Files. One INI-layout UTF-8 text file per root:
//   current user   $XDG_CONFIG_HOME/Tarvex/registry.ini  (XDG_CONFIG_HOME unset: ~/.config)
//   local machine  $ZELMORA_SYSTEM_CONFIG_DIR/Tarvex/registry.ini  (unset: /etc/xdg)
// Relative or empty values of those variables are ignored, as XDG asks.
//
// Keys. A key is a section named by its path below the root, components
// separated by one backslash, without a leading backslash:
//   [Software\Borland\Database Engine]
// A key exists when its section exists or a section below it does, so
// creating "A\B\C" makes "A" and "A\B" exist too. Key and value names compare
// without regard to case (ASCII and the accented Latin letters), as on
// Windows; the spelling of the first write is kept. A key name component may
// not hold control characters or "]", nor begin or end with a blank.
//
// Values. A value is a line `name=data`. A name may not be empty, hold "=" or
// control characters, begin with ";", "#" or "[", nor begin or end with a blank.
// Text data is written as it is ("Key0=Calculadora"). Text that would not
// survive that way - blanks at either end, control characters (line breaks,
// tabs), a leading double quote, or a start that reads as a typed value below -
// is written between double quotes with the escapes \\ \" \n \r \t and \xHH.
// A quoted form that is not well formed reads as the text written.
//
// Values that are not text use the notation of Windows registry exports:
// data beginning with "dword:", "qword:", "hex:" or "hex(" (any case), as in
// "UseCount=dword:00000002" or "Path=hex(2):43,00,3a,00". Writing text never
// produces that form. Such a value is kept unchanged on every rewrite, listed
// by the enumeration, reported as not text and read as an empty text.
//
// Writing. A writer takes an exclusive lock on "<file>.lock" (flock), reads the
// file again, changes it and replaces it atomically (temporary file, rename),
// so another writer's change is not lost and a crash never leaves a half
// written store.
//
// Damage. A file with NUL bytes or invalid UTF-8 is read as empty; a file with
// lines that are neither a section, a value nor a comment is read without
// them. Both come with a warning, and before the next write replaces a damaged
// file it is kept as "<file>.danificado" (or "-2", "-3"... when taken).

#include <string>
#include <string_view>
#include <vector>

namespace RegistroFormato
{

enum class Raiz { UsuarioAtual, MaquinaLocal };

// Path of the store file of a root, from the environment at the time of the call.
std::string arquivoDaRaiz(Raiz raiz);

// A key path as callers write it ("\Software\Tarvex\", "Software\Tarvex") in
// the form of a section name; empty for the root. False when a component is not
// a valid key name.
bool normalizarChave(std::string_view chave, std::string &normalizada);
// The parent of a normalized key; empty for a top-level key or the root.
std::string chavePai(std::string_view chave);
bool nomeValorValido(std::string_view nome);

// Case folding used for every name comparison.
std::string dobrarCaixa(std::string_view texto);
bool mesmoNome(std::string_view a, std::string_view b);

// Position in `nomes` of the one equal to `nome` without regard to case; -1 when none.
int localizar(const std::vector<std::string> &nomes, std::string_view nome);
// True when section `secao` is the key `chave` or lies below it (root: every section).
bool dentroDe(std::string_view secao, std::string_view chave);
bool chaveExiste(const std::vector<std::string> &secoes, std::string_view chave);
// Names of the direct subkeys of `chave`, in the order of the file, without repeats.
std::vector<std::string> subchaves(const std::vector<std::string> &secoes, std::string_view chave);

enum class Tipo { Texto, NaoTexto };
Tipo tipoDosDados(std::string_view dados);
// The data of a text value, and back. decodificarTexto expects text data.
std::string codificarTexto(std::string_view texto);
std::string decodificarTexto(std::string_view dados);

bool utf8Valido(std::string_view texto);
enum class Diagnostico { Integro, Ilegivel, LinhasInvalidas };
// Whether a file's content reads as an INI text (a UTF-8 byte order mark is allowed).
Diagnostico diagnosticar(std::string_view conteudo);

// Exclusive write lock of a store file: the descriptor of its lock file, or -1
// with the reason in `erro` (waits up to a few seconds for another writer).
int travar(const std::string &arquivo, std::string &erro);
void liberar(int descritor);

// Moves a damaged file aside under the first free "<file>.danificado" name.
bool guardarDanificado(const std::string &arquivo, std::string &copia, std::string &erro);

} // namespace RegistroFormato
