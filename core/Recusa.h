#pragma once

#include <QString>

#include <stdexcept>

// A refusal of the system: a rule said no. Its message is shown to the user
// as it stands ("O projeto já foi finalizado!"); nothing was written.
class Recusa : public std::runtime_error
{
public:
    explicit Recusa(QString mensagem) : std::runtime_error(mensagem.toStdString()), m_mensagem(std::move(mensagem)) {}
    const QString &mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};
