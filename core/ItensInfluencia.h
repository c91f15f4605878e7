#pragma once

#include "core/OperacoesProjeto.h"

#include <QString>

#include <array>

class Banco;

// The fourteen degrees of influence of a project with the tick patterns of
// characteristics 7, 9, 12 and 14, and their storage.
struct ItensInfluencia {
    std::array<int, 14> graus{};
    std::array<QString, 4> padroes{QStringLiteral("00000000000000000"), QStringLiteral("00000"),
                                   QStringLiteral("000000"), QStringLiteral("00000")};

    int total() const;
    // Tick patterns that give back the degrees of characteristics 7, 9, 12
    // and 14 when the characteristics screen derives them again.
    static std::array<QString, 4> padroesDosGraus(const std::array<int, 14> &graus);
    // Stores the row (update or insert) and the adjustment factor of the
    // project's category, in one transaction that first reads the project
    // through the situation guard: a finalized or suspended project is
    // refused (Recusa) and keeps its ratings and factor. Returns the project
    // as read.
    OperacoesProjeto::Projeto gravar(Banco &banco, const QString &aplicativo, const QString &projeto) const;
};
