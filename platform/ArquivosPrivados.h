#pragma once

#include <QString>

// Folders and files that hold secrets (the password hashes, the whole
// count): the program creates them readable by their owner only. One that
// already exists keeps the modes its administrator gave it, as a shared
// installation needs.
namespace ArquivosPrivados {
// Creates `pasta` and the folders above it that are missing; `pasta` itself,
// when created here, is 0700 (the folders above get the usual modes).
// False when it does not exist afterwards.
bool criarPasta(const QString &pasta);
// Makes `arquivo`, just created by this process, 0600. False on failure.
bool restringir(const QString &arquivo);
} // namespace ArquivosPrivados
