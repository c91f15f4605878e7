/*
 * Turns the report command line into PDF files. It either lists the catalogue or checks the five
 * arguments, then opens a session, reads the project's category and hands each report definition
 * to the renderer. Argument checks and the name lookup run before any session is opened, so a
 * usage error returns the usage status without touching the database. The "all" form creates the
 * folder when needed, skips development-only reports for other categories, and goes on after a
 * refused report.
 */
#include "cli/ComandoRelatorio.h"

#include "cli/ComandoCli.h"
#include "core/OperacoesProjeto.h"
#include "core/Recusa.h"
#include "reports/RelatoriosProjeto.h"
#include "reports/RenderizadorRelatorio.h"

#include <QDir>
#include <QFileInfo>

namespace
{

using ComandoCli::Sucesso;
// Any report that could not be written ends the command with the refused exit status.
constexpr int Falha = ComandoCli::Recusado;

const char *const TextoUso = "Uso: zelmora-cli report --list\n"
                             "     zelmora-cli report NOME APLICATIVO PROJETO --pdf ARQUIVO\n"
                             "     zelmora-cli report all APLICATIVO PROJETO --dir PASTA\n";


// Laid out and written a page at a time: a list of a million functions
// never lies whole in memory.
bool gravar(const DefinicaoRelatorio &d, const QString &arquivo, QTextStream &saida, QTextStream &erros)
{
    QString erro;
    int paginas = 0;
    if (!RenderizadorRelatorio::gravarPdf(d, arquivo, &erro, &paginas)) {
        erros << erro << '\n';
        return false;
    }
    // The plural follows the count: 1 page prints "arquivo (1 página)", 3 pages print "arquivo (3
    // páginas)".
    saida << QStringLiteral("%1 (%2 página%3)\n").arg(arquivo).arg(paginas).arg(paginas == 1 ? "" : "s");
    return true;
}

} // namespace

// Each "--home" is skipped together with the word after it, and the first remaining word decides.
// Example: "--home /x report all" gives true, and a lone "--home" gives false.
bool comandoRelatorioPrecisaGui(const QStringList &a)
{
    for (int i = 0; i < a.size(); ++i) {
        if (a.at(i) == QLatin1String("--home")) {
            ++i;
            continue;
        }
        return a.at(i) == QLatin1String("report");
    }
    return false;
}

int executarComandoRelatorio(const QStringList &a, QTextStream &saida, QTextStream &erros)
{
    const auto catalogo = RelatoriosProjeto::catalogo();
    // --list must stand alone, and the catalogue needs no database.
    if (a.size() == 1 && a.first() == QLatin1String("--list")) {
        for (const auto &r : catalogo)
            saida << r.nome.leftJustified(22) << r.titulo
                  << (r.soDesenvolvimento ? QStringLiteral(" (DESENVOLVIMENTO)") : QString()) << '\n';
        return Sucesso;
    }
    // Both file forms have exactly five words: NOME, APLICATIVO, PROJETO, the option and its path.
    if (a.size() != 5 || (a.at(3) != QLatin1String("--pdf") && a.at(3) != QLatin1String("--dir"))) {
        erros << TextoUso;
        return ComandoCli::Uso;
    }
    const QString nome = a.at(0);
    const bool todos = nome == QLatin1String("all");
    // "all" must go with --dir and every other name with --pdf; any mismatch is a usage error.
    if (todos != (a.at(3) == QLatin1String("--dir"))) {
        erros << TextoUso;
        return ComandoCli::Uso;
    }
    // The name is checked against the catalogue before the session is opened.
    bool conhecido = todos;
    for (const auto &r : catalogo)
        conhecido = conhecido || r.nome == nome;
    if (!conhecido) {
        erros << QStringLiteral("Relatório desconhecido: %1 (zelmora-cli report --list)\n").arg(nome);
        return ComandoCli::Uso;
    }
    return ComandoCli::Executar(erros, TextoUso, [&] {
        ComandoCli::Sessao sessao;
        TfDMZor &dm = sessao.dm;
        const QString ap = ComandoCli::Codigo(a.at(1)), pr = ComandoCli::Codigo(a.at(2));
        const ProjetoRelatorio projeto{ap, pr, OperacoesProjeto(dm.banco()).LerProjeto(ap, pr).categoria, {}, {}};
        if (!todos) {
            const DefinicaoRelatorio d = RelatoriosProjeto::definicao(dm.banco(), nome, projeto);
            return gravar(d, a.at(4), saida, erros) ? Sucesso : Falha;
        }
        const QDir pasta(a.at(4));
        // mkpath also creates any missing parent folders.
        if (!pasta.exists() && !QDir().mkpath(pasta.absolutePath()))
            throw Recusa(QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(pasta.absolutePath()));
        bool falhou = false;
        for (const auto &r : catalogo) {
            if (r.soDesenvolvimento && projeto.categoria != QLatin1String("DESENVOLVIMENTO"))
                continue;
            // A Recusa from one report is written to erros without setting falhou, so on its own
            // it leaves the status at success.
            try {
                const DefinicaoRelatorio d = RelatoriosProjeto::definicao(dm.banco(), r.nome, projeto);
                falhou |= !gravar(d, pasta.filePath(d.nomeArquivo), saida, erros);
            } catch (const Recusa &e) {
                // A count without size has nothing to print; the others go on.
                erros << r.nome << ": " << e.mensagem() << '\n';
            }
        }
        return falhou ? Falha : Sucesso;
    });
}
