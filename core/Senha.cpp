/*
 * Hashes and verifies passwords with libsodium's argon2id string functions, on the password's
 * UTF-8 bytes, after initializing the library once.
 */
#include "core/Senha.h"

#include <sodium.h>

namespace Senha {

namespace {
bool iniciar()
{
    // sodium_init runs once on first use; a failure is cached, so every later call returns empty
    // or false.
    static const bool ok = sodium_init() >= 0;
    return ok;
}
} // namespace

QString cifrar(const QString &senha)
{
    if (!iniciar())
        return {};
    const QByteArray s = senha.toUtf8();
    char saida[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(saida, s.constData(), static_cast<unsigned long long>(s.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    // The stored string is plain ASCII, holding the parameters and salt with the hash.
    return QString::fromLatin1(saida);
}

bool conferir(const QString &armazenada, const QString &senha)
{
    if (!iniciar() || armazenada.isEmpty())
        return false;
    const QByteArray h = armazenada.toLatin1();
    const QByteArray s = senha.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), s.constData(), static_cast<unsigned long long>(s.size())) == 0;
}

} // namespace Senha
