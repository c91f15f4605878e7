#pragma once

#include "core/Banco.h"
#include "core/OperacoesProjeto.h"
#include "data/FuncoesSQLite.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QUuid>

#include <functional>

// Another station on the database of `banco`: a second connection (its own
// SQLite handle or Firebird attachment) given to `trabalho`, then closed.
inline void OutraEstacao(Banco &banco, const std::function<void(Banco &)> &trabalho)
{
    const QString nome = QStringLiteral("outra-estacao-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase db = QSqlDatabase::cloneDatabase(banco.db(), nome);
        if (!db.open())
            qFatal("second connection: %s", qPrintable(db.lastError().text()));
        // A station's connection carries the program's SQL functions, as the data module's does.
        if (banco.motor() == Motor::SQLite && !registrarFuncoesSQLite(db))
            qFatal("second connection: the program's SQL functions could not be registered");
        Banco outra(nome, banco.motor());
        outra.definirEspera(30000);
        trabalho(outra);
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
}

// A second station runs a lifecycle command on the project: "finalize",
// "suspend", "reactivate" or "delete".
inline void MudarProjetoEmOutraEstacao(Banco &banco, const QString &acao, const QString &aplicativo,
                                       const QString &projeto)
{
    OutraEstacao(banco, [&](Banco &outra) {
        OperacoesProjeto op(outra);
        if (acao == QLatin1String("delete"))
            op.ExcluirProjeto(aplicativo, projeto);
        else
            op.MudarSituacao(aplicativo, projeto,
                             acao == QLatin1String("finalize")  ? OperacoesProjeto::Acao::Finalizar
                             : acao == QLatin1String("suspend") ? OperacoesProjeto::Acao::Suspender
                                                                : OperacoesProjeto::Acao::Reativar);
    });
}
