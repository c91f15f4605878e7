#pragma once

#include <QString>

#include <stdexcept>

// A refusal of the system: an operation ends without changing anything and
// its message goes to the user as it is (a window shows it, zelmora-cli
// prints it and exits 1). `campo` names the column the refusal is about when
// there is one, so a window can put the focus on its control.
class Recusa : public std::runtime_error
{
public:
    explicit Recusa(QString mensagem, QString campo = {})
        : std::runtime_error(mensagem.toStdString()), m_mensagem(std::move(mensagem)),
          m_campo(std::move(campo))
    {
    }

    const QString &mensagem() const { return m_mensagem; }
    const QString &campo() const { return m_campo; }

private:
    QString m_mensagem;
    QString m_campo;
};
