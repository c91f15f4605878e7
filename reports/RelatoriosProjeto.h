#pragma once

#include "core/Recusa.h"

#include "core/ContagemContrato.h"
#include "reports/FigurasContagem.h"
#include "reports/MotorRelatorio.h"

#include <QDateTime>
#include <QString>

#include <stdexcept>

class Banco;

// The project a report is built for: the one the caller holds, never read
// from a live session while the report is being built.
struct ProjetoRelatorio {
    QString aplicativo;
    QString projeto;
    QString categoria;
    // Printed beside the codes; empty when unknown.
    QString nomeAplicativo;
    QString tituloProjeto;

    // "LOC - Locadora", "L1 - Locação"; the code alone without a name.
    QString textoAplicativo() const
    {
        return nomeAplicativo.isEmpty() ? aplicativo : aplicativo + QStringLiteral(" - ") + nomeAplicativo;
    }
    QString textoProjeto() const
    {
        return tituloProjeto.isEmpty() ? projeto : projeto + QStringLiteral(" - ") + tituloProjeto;
    }
};

// The project's reports, laid out by the band engine. Those that read the
// database throw ErroBanco on a database error.
namespace RelatoriosProjeto
{

// The project with its application's name and its title read from the
// database (left empty when the rows are gone); ErroBanco on a database error.
ProjetoRelatorio identificar(Banco &banco, const QString &aplicativo, const QString &projeto,
                             const QString &categoria);

// Function point report of a count: the count's label texts as they are,
// placeholders included. The layout follows the kind of count (development
// or enhancement).
DefinicaoRelatorio pontosFuncao(const FigurasContagem &figuras, const ProjetoRelatorio &projeto);

// Data functions (dados = true) or transaction functions of the project, in
// the development or enhancement form by the project's category. Lines in
// kind and description order (accents ordered as in Portuguese); on
// enhancement projects only functions with an enhancement kind (null and
// empty alike are left out of the list and the sums).
DefinicaoRelatorio funcoes(Banco &banco, const ProjetoRelatorio &projeto, bool dados);

// The process structure of the project.
DefinicaoRelatorio processos(Banco &banco, const ProjetoRelatorio &projeto);

// The contract's memory of calculation: every function with its mark,
// points, percentage (impact factor) and contract points, then the items
// not measurable, then the totals by mark, the contract's points and value.
DefinicaoRelatorio contrato(const ResultadoContrato &r, const ProjetoRelatorio &projeto);

// The reports by the names the command line uses.
struct Descricao {
    QString nome; // "contagem-detalhada", "funcoes-dados", ...
    QString titulo;
    bool soDesenvolvimento = false;
};
QList<Descricao> catalogo();
// The named report for the project, not yet laid out (its function lists
// make their bands on demand; the application's name and the project's title
// read when the caller left them empty); counts are computed as the count
// screens' Calcular does. Throws Recusa for an unknown name, a category the
// report does not apply to, or a count without size ("Projeto sem tamanho
// definido!"); ErroBanco on a database error.
DefinicaoRelatorio definicao(Banco &banco, const QString &nome, const ProjetoRelatorio &projeto);
// The same report laid out into pages.
DocumentoRelatorio gerar(Banco &banco, const QString &nome, const ProjetoRelatorio &projeto,
                         const QDateTime &impressao = QDateTime::currentDateTime());

// "<APLICATIVO>_<PROJETO>_<relatório>.pdf" with characters that cannot be in
// a file name replaced by "_".
QString nomeArquivoPdf(const ProjetoRelatorio &projeto, const QString &relatorio);

} // namespace RelatoriosProjeto
