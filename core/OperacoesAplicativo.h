#pragma once

#include <QDate>
#include <QString>

class Banco;

// The application register's use cases: create, change and delete an
// application (APLICATI), each with its checks and its transaction, called
// alike by the register window and by zelmora-cli.
//
// A rule that says no throws Recusa (with the column it is about); a database
// failure throws ErroBanco ("Registro duplicado..." for a code already used).
// Either way nothing of the operation stays written.
class OperacoesAplicativo
{
public:
    struct Aplicativo {
        QString codigo;
        QString nome;
        QString usuario; // the application's user or owner
        QString telefones;
        QString email;
    };

    // Widths of the columns, in characters.
    static constexpr int LarguraCodigo = 10;
    static constexpr int LarguraNome = 50;
    static constexpr int LarguraUsuario = 50;
    static constexpr int LarguraTelefones = 35;
    static constexpr int LarguraEmail = 100;

    explicit OperacoesAplicativo(Banco &banco) : m_banco(banco) {}

    // A new application, registered on `registro`. Code, name and owner are
    // required ("O campo deve conter valor"); no text may hold a control
    // character or be longer than its column.
    void Incluir(const Aplicativo &aplicativo, const QDate &registro = QDate::currentDate());
    // The name, owner, telephones and e-mail of an application, with the
    // registration date stamped again; the same checks. Refuses "Aplicativo
    // não registrado!" when the row is no longer there.
    void Alterar(const Aplicativo &aplicativo, const QDate &registro = QDate::currentDate());
    // The application with its projects and everything in them, in one
    // transaction; refuses "Aplicativo não registrado!" when the row is no
    // longer there.
    void Excluir(const QString &codigo);

private:
    static void validar(const Aplicativo &aplicativo);

    Banco &m_banco;
};
