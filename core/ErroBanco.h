#pragma once

#include <QSqlError>
#include <QString>

#include <stdexcept>

// A database error passed from a data operation to its caller, classified by
// kind whatever engine raised it.
class ErroBanco : public std::runtime_error
{
public:
    enum class Tipo { Duplicado, Integridade, Obrigatorio, Outro };

    ErroBanco(Tipo tipo, QString texto, QString codigoNativo = {}, QString sql = {});
    static ErroBanco deQSqlError(const QSqlError &erro, const QString &sql = {});
    static Tipo classificar(const QString &codigoNativo);

    Tipo tipo() const { return m_tipo; }
    const QString &texto() const { return m_texto; }
    const QString &codigoNativo() const { return m_codigo; }
    const QString &sql() const { return m_sql; }
    // The message the user sees: "Registro duplicado...", "Integridade
    // referencial violada..." or "Ocorreu o erro <code>" with the engine's text.
    QString mensagem() const;

private:
    Tipo m_tipo;
    QString m_texto;
    QString m_codigo;
    QString m_sql;
};
