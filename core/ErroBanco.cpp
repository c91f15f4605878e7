/*
 * Turns a QSqlError into an ErroBanco that carries a kind, the engine's text, its native code and
 * the statement, and picks the text the user reads for that kind. deQSqlError builds the text
 * first. It then asks ocupado, and calls classificar only when the error is not a busy one.
 * mensagem maps each kind to a fixed text, or falls back to the native code and the engine text.
 */
#include "core/ErroBanco.h"

#include <QStringList>

const QString ErroBanco::MensagemOcupado =
    QStringLiteral("O banco de dados está em uso por outra estação. Tente novamente em alguns instantes.");

// The text is also handed to std::runtime_error, so what() gives the same engine text.
ErroBanco::ErroBanco(Tipo tipo, QString texto, QString codigoNativo, QString sql)
    : std::runtime_error(texto.toStdString()), m_tipo(tipo), m_texto(std::move(texto)),
      m_codigo(std::move(codigoNativo)), m_sql(std::move(sql))
{
}

// The code string must match a list entry exactly, and the lists are tried in order. A code found
// in none of them gives Outro.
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

bool ErroBanco::ocupado(const QString &codigo, const QString &texto)
{
    // SQLite: BUSY, LOCKED and their extended codes. Firebird: -913 is a
    // deadlock or an update conflict; -901 and -615 cover many errors and
    // count only with the lock texts.
    static const QStringList codigos{QStringLiteral("5"),   QStringLiteral("6"),   QStringLiteral("261"),
                                     QStringLiteral("262"), QStringLiteral("517"), QStringLiteral("518"),
                                     QStringLiteral("773"), QStringLiteral("-913")};
    if (codigos.contains(codigo))
        return true;
    // These two codes mean busy only when the text also names a lock problem, matched
    // case-insensitively. For example, -901 with "Lock time-out on wait transaction" returns true,
    // and -901 with any other text returns false.
    if (codigo != QLatin1String("-901") && codigo != QLatin1String("-615"))
        return false;
    static const char *const textos[] = {"lock conflict", "lock time-out", "deadlock", "update conflicts"};
    for (const char *t : textos)
        if (texto.contains(QLatin1String(t), Qt::CaseInsensitive))
            return true;
    return false;
}

ErroBanco ErroBanco::deQSqlError(const QSqlError &erro, const QString &sql)
{
    // The engine's own text is preferred; the generic text is used only when the database gave
    // none.
    QString texto = erro.databaseText().trimmed();
    if (texto.isEmpty())
        texto = erro.text().trimmed();
    // The driver text is put in front only when the message does not already contain it, so it is
    // never shown twice.
    if (!erro.driverText().isEmpty() && !texto.contains(erro.driverText()))
        texto = erro.driverText() + QStringLiteral(": ") + texto;
    const QString codigo = erro.nativeErrorCode();
    // ocupado is asked first, so a busy error is reported as Ocupado before any code list is
    // consulted.
    return ErroBanco(ocupado(codigo, texto) ? Tipo::Ocupado : classificar(codigo), texto, codigo, sql);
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
    case Tipo::Ocupado:
        return MensagemOcupado;
    case Tipo::Outro:
        break;
    }
    // For Outro, the engine text is shown alone when there is no code. Otherwise code 42 with text
    // T gives "Ocorreu o erro 42", a line break, then T.
    if (m_codigo.isEmpty())
        return m_texto;
    return QStringLiteral("Ocorreu o erro %1\n%2").arg(m_codigo, m_texto);
}
