#pragma once

#include <QString>

class Banco;

// Point totals of a project: the default rows of a new project, the
// recomputation of the totals from the function tables, the adjustment factor
// and the project's total with or without it. Totals are derived data: every
// screen that shows or uses them recomputes them first.
class PontosProjeto
{
public:
    explicit PontosProjeto(Banco &banco) : m_banco(banco) {}

    void CriarItensInfluencia(const QString &aplicativo, const QString &projeto);
    void CriarPontosD(const QString &aplicativo, const QString &projeto);
    void CriarPontosM(const QString &aplicativo, const QString &melhoria, const QString &desenvolvimento);

    void RecalcularPontosTipo(const QString &aplicativo, const QString &projeto, const QString &tipo);
    void RecalcularPontosD(const QString &aplicativo, const QString &projeto);
    void RecalcularPontosMelhoria(const QString &aplicativo, const QString &projeto, const QString &tipo);
    void RecalcularPontosM(const QString &aplicativo, const QString &projeto);

    void GravarFatorAjuste(const QString &aplicativo, const QString &projeto, double totalInfluencia,
                           const QString &categoria);

    double TotalPontosD(const QString &aplicativo, const QString &projeto, bool comFator);
    double TotalPontosM(const QString &aplicativo, const QString &projeto, bool comFatores);

private:
    Banco &m_banco;
};
