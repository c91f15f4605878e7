#pragma once

#include "core/OperacoesFuncao.h"

#include <QList>
#include <QPair>
#include <QString>

class Banco;

// What the function registers show under the list. A development project:
// the points of its data or transaction functions by kind. An enhancement
// project holds the baseline's functions too, so its line counts what the
// enhancement marked: functions and points by mark, and the functions taken
// over unmarked from the baseline.
struct TotaisFuncoes {
    struct Marca {
        QString marca; // "INCLUSÃO", "ALTERAÇÃO", "EXCLUSÃO", "CONVERSÃO"
        qint64 quantidade = 0;
        double pontos = 0;
    };
    QList<QPair<QString, double>> porTipo; // every kind of the group, in vocabulary order
    double total = 0;
    double excluidos = 0;
    qint64 quantidade = 0;
    bool melhoria = false;
    QList<Marca> porMarca; // enhancement: the four marks, in the order above
    qint64 semMarca = 0;   // enhancement: functions of the baseline left unmarked

    // "ALI: 35   AIE: 10   Total: 45 pontos de função (6 funções)"; in an enhancement project
    // "Marcadas na melhoria: Inclusão 2 (14 pf)   Alteração 1 (10 pf)   Exclusão 0 (0 pf)   Conversão 0 (0 pf)   Sem marca (base): 40 funções".
    QString texto() const;
};

// One grouped read over the project's rows (the points index answers it).
TotaisFuncoes LerTotaisFuncoes(Banco &banco, const ProjetoAlvo &alvo, GrupoFuncao grupo, bool melhoria);
