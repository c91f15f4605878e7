#pragma once

#include "core/Contexto.h"
#include "data/TfDMZor.h"
#include "settings/Configuracao.h"

#include <QString>
#include <QTextStream>

#include <functional>

// What every command of zelmora-cli shares: its exit statuses, the usage
// error, the data module of one command, the form of a typed code, and the
// frame that turns what a command throws into a message and a status.
namespace ComandoCli
{

constexpr int Sucesso = 0;
constexpr int Recusado = 1; // a refusal or a failure: its message went to the error stream
constexpr int Uso = 2;      // the command was not written as its usage text says

// A command written wrongly: its detail, if any, then the usage text.
struct ErroUso {
    QString detalhe;
};

// The data module of one command: settings loaded, database open. A
// connection that fails refuses (Recusa) with its message.
struct Sessao {
    Configuracao configuracao;
    Contexto contexto;
    TfDMZor dm{configuracao, contexto};

    Sessao();
};

// A code as the program stores it: no blanks around, upper case.
QString Codigo(const QString &texto);

// Runs a command: ErroUso prints its detail and `textoUso` (status Uso); a
// refusal (Recusa) and a database failure print their message (status
// Recusado; with ZELMORA_DEPURAR set, a failure also prints its statement
// and the engine's text).
int Executar(QTextStream &erros, const char *textoUso, const std::function<int()> &comando);

} // namespace ComandoCli
