#pragma once

#include <QString>

// Users' passwords are kept as salted one-way hashes (argon2id); the stored
// text never gives the password back.
namespace Senha {
// The text to store for `senha`; empty when hashing failed (out of memory).
QString cifrar(const QString &senha);
// True when `senha` is the password `armazenada` was made from.
bool conferir(const QString &armazenada, const QString &senha);
} // namespace Senha
