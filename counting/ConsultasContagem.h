#pragma once

#include "core/Contexto.h"

#include <QString>
#include <QVariantList>

class Banco;
class Conjunto;

// The statements of the counting lists: the function registers and
// searches, and the process structure joined with its functions. Each is a
// select, a condition with "?" placeholders and its values for the project
// of a session.
struct ConsultaLista {
    QString select;
    QString filtro;
    QVariantList valores;
    QString ordem;
};

// `dados`: FUN_TD_*, else FUN_TT_*; `melhoria`: the enhancement tables.
// `somenteMelhorias` keeps the rows with an enhancement kind.
ConsultaLista ConsultaFuncoes(bool dados, bool melhoria, const Contexto &sessao,
                              bool somenteMelhorias = false);
// The development structure belongs to the application (no project column);
// the enhancement structure to the project.
ConsultaLista ConsultaEstrutura(bool melhoria, const Contexto &sessao);

// Opens `conjunto` on the statement.
void AbrirConsulta(Conjunto &conjunto, const ConsultaLista &consulta);

// The session of a project read from the database: application, project,
// category, situation and the application's development project.
// False when the project does not exist.
bool LerSessaoProjeto(Banco &banco, const QString &aplicativo, const QString &projeto, Contexto &sessao);
