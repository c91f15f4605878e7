/*
 * Carries out the application register's create, change and delete operations on table APLICATI.
 * validar runs before the transaction opens, so a refused field never reaches the database.
 * Alterar and Excluir find a row that no longer exists by the affected-row count and throw inside
 * the transaction.
 */
#include "core/OperacoesAplicativo.h"

#include "core/Banco.h"
#include "core/CicloProjeto.h"
#include "core/Recusa.h"
#include "core/Texto.h"

#include <QVariant>

namespace {

// An optional text: empty is stored as null.
QVariant opcional(const QString &texto)
{
    // A null QVariant typed as QString, so the bound parameter stores NULL rather than an empty
    // string.
    return texto.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(texto);
}

} // namespace

void OperacoesAplicativo::validar(const Aplicativo &ap)
{
    // The entries refer to fields of `ap`, so the table is valid only during this call.
    const struct {
        const QString &texto;
        const char *campo;
        int largura;
        bool obrigatorio;
    } campos[] = {{ap.codigo, "CO_APLICATIVO", LarguraCodigo, true},
                  {ap.nome, "NO_APLICATIVO", LarguraNome, true},
                  {ap.usuario, "NO_USUARIO", LarguraUsuario, true},
                  {ap.telefones, "TELEFONES", LarguraTelefones, false},
                  {ap.email, "E_MAIL", LarguraEmail, false}};
    // Every required field is checked before any width or character check, so an empty required
    // field is reported even when an earlier field is too long.
    for (const auto &c : campos)
        if (c.obrigatorio && c.texto.trimmed().isEmpty())
            throw Recusa(QStringLiteral("O campo deve conter valor"), QLatin1String(c.campo));
    for (const auto &c : campos) {
        // RecusaTexto returns an empty string for acceptable text and the refusal message
        // otherwise.
        const QString recusa = RecusaTexto(c.texto, QLatin1String(c.campo), c.largura);
        if (!recusa.isEmpty())
            throw Recusa(recusa, QLatin1String(c.campo));
    }
}

void OperacoesAplicativo::Incluir(const Aplicativo &ap, const QDate &registro)
{
    validar(ap);
    m_banco.transacao([&] {
        m_banco.executar(QStringLiteral("insert into APLICATI (CO_APLICATIVO, NO_APLICATIVO, NO_USUARIO, TELEFONES, "
                                        "E_MAIL, DT_REGISTRO) values (?, ?, ?, ?, ?, ?)"),
                         {ap.codigo, ap.nome, ap.usuario, opcional(ap.telefones), opcional(ap.email), registro});
    });
}

void OperacoesAplicativo::Alterar(const Aplicativo &ap, const QDate &registro)
{
    validar(ap);
    m_banco.transacao([&] {
        // The code is the key and is never changed; zero affected rows means no row has that code.
        if (m_banco
                .executar(QStringLiteral("update APLICATI set NO_APLICATIVO = ?, NO_USUARIO = ?, TELEFONES = ?, "
                                         "E_MAIL = ?, DT_REGISTRO = ? where CO_APLICATIVO = ?"),
                          {ap.nome, ap.usuario, opcional(ap.telefones), opcional(ap.email), registro, ap.codigo})
                .numRowsAffected() < 1)
            throw Recusa(QStringLiteral("Aplicativo não registrado!"));
    });
}

void OperacoesAplicativo::Excluir(const QString &codigo)
{
    m_banco.transacao([&] {
        // Projects are deleted first, inside the same transaction, so a refused application
        // deletion also keeps its projects.
        CicloProjeto(m_banco).ExcluirProjetosAplicativo(codigo);
        if (m_banco.executar(QStringLiteral("delete from APLICATI where CO_APLICATIVO = ?"), {codigo})
                .numRowsAffected() < 1)
            throw Recusa(QStringLiteral("Aplicativo não registrado!"));
    });
}
