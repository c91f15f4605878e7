/*
 * Keeps one Usuario row in memory and moves it to and from the database by its numeric code.
 * Callers set the code, then Carregar either fills every field from the row or clears the object.
 * Gravar and GravarConexao update the row by that code, and Gravar writes SENHA and CHAVE only
 * after DefinirSenha. m_carregado gates ConferirSenha, while m_senhaAlterada keeps the password
 * columns pending until a write changes a row.
 */
#include "security/TUsuario.h"

#include "core/Banco.h"
#include "core/Senha.h"
#include "data/Esquema.h"

#include <QSqlQuery>

TUsuario::TUsuario(Banco &banco) : m_banco(banco)
{
    Limpar();
}

void TUsuario::Limpar()
{
    // "null" is not a number, so Carregar, Gravar and GravarConexao on a cleared object stop
    // before any query.
    m_codigo = QStringLiteral("null");
    m_nome.clear();
    m_acesso.clear();
    m_hash.clear();
    m_status.clear();
    m_conexao.clear();
    m_senhaAlterada = false;
    m_carregado = false;
}

qint64 TUsuario::codigoNumerico(bool *ok) const
{
    // Negative codes parse here, so only callers such as codigoValido refuse them.
    return m_codigo.toLongLong(ok);
}

bool TUsuario::DefinirSenha(const QString &senha)
{
    const QString hash = Senha::cifrar(senha);
    if (hash.isEmpty())
        return false;
    m_hash = hash;
    m_senhaAlterada = true;
    return true;
}

bool TUsuario::Carregar()
{
    bool ok = false;
    const qint64 codigo = codigoNumerico(&ok);
    if (!ok) {
        Limpar();
        return false;
    }
    QSqlQuery q = m_banco.executar(
        QStringLiteral("select CO_USUARIO, NO_USUARIO, ACESSO, SENHA, STATUS, CONEXAO from Usuario "
                       "where CO_USUARIO = ?"),
        {codigo});
    if (!q.next()) {
        Limpar();
        return false;
    }
    m_codigo = q.value(0).toString();
    m_nome = q.value(1).toString();
    m_acesso = q.value(2).toString();
    m_hash = q.value(3).toString();
    m_status = q.value(4).toString();
    m_conexao = q.value(5).toString();
    m_senhaAlterada = false;
    m_carregado = true;
    return true;
}

int TUsuario::Gravar()
{
    bool ok = false;
    const qint64 codigo = codigoNumerico(&ok);
    if (!ok)
        return 0;
    const auto ajustar = [](const char *coluna, const QString &valor) {
        return Esquema::ajustarValor(QStringLiteral("Usuario"), QString::fromLatin1(coluna), valor);
    };
    // The values must follow the order of the placeholders. The code is appended last, for the
    // where clause.
    QVariantList valores{ajustar("NO_USUARIO", m_nome), ajustar("ACESSO", m_acesso),
                         ajustar("STATUS", m_status), ajustar("CONEXAO", m_conexao)};
    QString sql = QStringLiteral("update Usuario set NO_USUARIO = ?, ACESSO = ?, STATUS = ?, CONEXAO = ?");
    if (m_senhaAlterada) {
        // The old scramble's key column has no use with a one-way hash.
        sql += QStringLiteral(", SENHA = ?, CHAVE = ?");
        valores << m_hash << QString();
    }
    sql += QStringLiteral(" where CO_USUARIO = ?");
    valores << codigo;
    const int linhas = m_banco.executar(sql, valores).numRowsAffected();
    // The flag is reset only when a row changed, so a failed update leaves the new hash pending
    // for another Gravar.
    if (linhas > 0)
        m_senhaAlterada = false;
    return linhas;
}

int TUsuario::GravarConexao()
{
    bool ok = false;
    const qint64 codigo = codigoNumerico(&ok);
    if (!ok)
        return 0;
    return m_banco
        .executar(
            QStringLiteral("update Usuario set CONEXAO = ? where CO_USUARIO = ?"),
            {Esquema::ajustarValor(QStringLiteral("Usuario"), QStringLiteral("CONEXAO"), m_conexao), codigo})
        .numRowsAffected();
}

bool TUsuario::ConferirSenha(const QString &senha) const
{
    // An object that is not loaded never matches, whatever m_hash holds.
    return m_carregado && Senha::conferir(m_hash, senha);
}
