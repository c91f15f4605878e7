#pragma once

#include <QString>

#include <functional>

class Banco;

class QWidget;

// What a person does on the login dialog "Acesso ao Aplicativo", on its real
// widgets.
namespace AcessoTeste
{
// Types the code and the password and presses Enter in the password box
// (where the password is checked).
void digitar(QWidget &dialogo, const QString &codigo, const QString &senha);
// Types only the password and presses Enter.
void digitarSenha(QWidget &dialogo, const QString &senha);
void clicar(QWidget &dialogo, const char *botao);
bool habilitado(QWidget &dialogo, const char *botao);
// digitar, then "Entra".
void entrar(QWidget &dialogo, const QString &codigo, const QString &senha);

// A user row written straight into Usuario, its password hashed with the
// smallest argon2id cost: checking it is fast, as tests need; the program
// checks it like any other stored hash.
void inserirUsuario(Banco &banco, const QString &codigo, const QString &nome, const QString &nivel,
                    const QString &senha, const QString &status = QStringLiteral("A"));
QString hashBarato(const QString &senha);

// The message of the refusal `operacao` throws (and in `campo` the field it
// names); empty when it goes through.
QString recusa(const std::function<void()> &operacao, QString *campo = nullptr);
} // namespace AcessoTeste
