#pragma once

#include "core/OperacoesFuncao.h"

#include <QList>
#include <QPair>
#include <QString>

class Banco;

// The points of a project's data or transaction functions by kind, as the
// function registers show them under the list. In an enhancement project
// the functions marked "EXCLUSÃO" are summed apart.
struct TotaisFuncoes {
    QList<QPair<QString, double>> porTipo; // every kind of the group, in vocabulary order
    double total = 0;
    double excluidos = 0;
    qint64 quantidade = 0;
    bool melhoria = false;

    // "ALI: 35  AIE: 10  Total: 45 (6 funções)", with "Exclusões: 7" in an enhancement project.
    QString texto() const;
};

// One grouped read over the project's rows (the points index answers it).
TotaisFuncoes LerTotaisFuncoes(Banco &banco, const ProjetoAlvo &alvo, GrupoFuncao grupo, bool melhoria);
