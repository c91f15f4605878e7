#include "core/ErroBanco.h"

#include <QStringList>

ErroBanco::ErroBanco(Tipo tipo, QString texto, QString codigoNativo, QString sql)
    : std::runtime_error(texto.toStdString()), m_tipo(tipo), m_texto(std::move(texto)),
      m_codigo(std::move(codigoNativo)), m_sql(std::move(sql))
{
}

ErroBanco::Tipo ErroBanco::classificar(const QString &codigo)
{
    // SQLite extended codes, Firebird SQLCODEs, PostgreSQL SQLSTATEs.
    static const QStringList duplicado{QStringLiteral("1555"), QStringLiteral("2067"), QStringLiteral("-803"),
                                       QStringLiteral("23505")};
    static const QStringList integridade{QStringLiteral("787"), QStringLiteral("-530"), QStringLiteral("23503")};
    static const QStringList obrigatorio{QStringLiteral("275"), QStringLiteral("1299"), QStringLiteral("-297"),
                                         QStringLiteral("23514"), QStringLiteral("23502")};
    if (duplicado.contains(codigo))
        return Tipo::Duplicado;
    if (integridade.contains(codigo))
        return Tipo::Integridade;
    if (obrigatorio.contains(codigo))
        return Tipo::Obrigatorio;
    return Tipo::Outro;
}

ErroBanco ErroBanco::deQSqlError(const QSqlError &erro, const QString &sql)
{
    QString texto = erro.databaseText().trimmed();
    if (texto.isEmpty())
        texto = erro.text().trimmed();
    if (!erro.driverText().isEmpty() && !texto.contains(erro.driverText()))
        texto = erro.driverText() + QStringLiteral(": ") + texto;
    const QString codigo = erro.nativeErrorCode();
    return ErroBanco(classificar(codigo), texto, codigo, sql);
}

QString ErroBanco::mensagem() const
{
    switch (m_tipo) {
    case Tipo::Duplicado:
        return QStringLiteral("Registro duplicado...");
    case Tipo::Integridade:
        return QStringLiteral("Integridade referencial violada...");
    case Tipo::Obrigatorio:
        return QStringLiteral("O campo deve conter valor");
    case Tipo::Outro:
        break;
    }
    if (m_codigo.isEmpty())
        return m_texto;
    return QStringLiteral("Ocorreu o erro %1\n%2").arg(m_codigo, m_texto);
}
