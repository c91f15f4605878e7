#pragma once

#include <QSqlError>
#include <QString>

#include <stdexcept>

// A database error passed from a data operation to its caller, classified by
// kind whatever engine raised it.
class ErroBanco : public std::runtime_error
{
public:
    // Ocupado: another station holds the lock the operation waited for
    // longer than the configured wait.
    enum class Tipo { Duplicado, Integridade, Obrigatorio, Ocupado, Outro };

    // What the user reads when the database stayed busy.
    static const QString MensagemOcupado;

    ErroBanco(Tipo tipo, QString texto, QString codigoNativo = {}, QString sql = {});
    static ErroBanco deQSqlError(const QSqlError &erro, const QString &sql = {});
    static Tipo classificar(const QString &codigoNativo);
    // True for the engines' "busy" errors: SQLite's busy and locked codes,
    // Firebird's lock conflicts, deadlocks and update conflicts.
    static bool ocupado(const QString &codigoNativo, const QString &texto);

    Tipo tipo() const { return m_tipo; }
    const QString &texto() const { return m_texto; }
    const QString &codigoNativo() const { return m_codigo; }
    const QString &sql() const { return m_sql; }
    // The message the user sees: "Registro duplicado...", "Integridade
    // referencial violada...", MensagemOcupado, or "Ocorreu o erro <code>"
    // with the engine's text.
    QString mensagem() const;

private:
    Tipo m_tipo;
    QString m_texto;
    QString m_codigo;
    QString m_sql;
};
