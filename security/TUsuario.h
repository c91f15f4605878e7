#pragma once

#include <QString>

class Banco;

// One user of the Usuario table: code, name, access level, status and
// connection mark, with the password kept only as its one-way hash. The
// object never holds the password in clear and never shows the hash:
// DefinirSenha hashes at once, ConferirSenha checks a typed text.
//
// Before a load, or after a load that found nothing, the code is "null"
// and every other value is empty.
class TUsuario
{
public:
    explicit TUsuario(Banco &banco);

    void Limpar();
    void DefinirCodigo(const QString &codigo) { m_codigo = codigo.trimmed(); }
    void DefinirNome(const QString &nome) { m_nome = nome; }
    void DefinirAcesso(const QString &acesso) { m_acesso = acesso; }
    void DefinirStatus(const QString &status) { m_status = status; }
    void DefinirConexao(const QString &conexao) { m_conexao = conexao; }
    // Replaces the password: the new hash is stored by the next Gravar.
    // False when hashing failed (out of memory); nothing changes then.
    bool DefinirSenha(const QString &senha);

    // Loads the user whose code is held; false (and cleared) when the code
    // is not a whole number or no row has it. Database errors are thrown.
    bool Carregar();
    // Writes name, access, status and connection mark, and the password
    // only when DefinirSenha replaced it. Returns the rows changed (0 when
    // the row no longer exists).
    int Gravar();
    // Writes the connection mark alone (login, close, "Novo Acesso").
    int GravarConexao();

    // True when `senha` is this user's password (false for a cleared object).
    bool ConferirSenha(const QString &senha) const;

    const QString &Codigo() const { return m_codigo; }
    const QString &Nome() const { return m_nome; }
    const QString &Acesso() const { return m_acesso; }
    const QString &Status() const { return m_status; }
    const QString &Conexao() const { return m_conexao; }
    bool Carregado() const { return m_carregado; }

private:
    qint64 codigoNumerico(bool *ok) const;

    Banco &m_banco;
    QString m_codigo;
    QString m_nome;
    QString m_acesso;
    QString m_hash;
    QString m_status;
    QString m_conexao;
    bool m_senhaAlterada = false;
    bool m_carregado = false;
};
