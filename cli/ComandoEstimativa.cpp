/*
 * Runs the planning commands estimate, costs and apportion, plus the environment, resource and
 * team add forms, each inside ComandoCli::Executar so that a usage error, refusal or database
 * failure becomes a message and a status. For estimate, options are parsed and checked before a
 * session opens. Then the project, its total and the environment are read, the shared texts, JSON
 * and lines are filled, and either the team estimate or the people/months simulation completes
 * them. Requested files are written before anything is printed. ehComandoPlanejamento and
 * comandoPlanejamentoPrecisaGui let callers route an argument list to these commands.
 */
#include "cli/ComandoEstimativa.h"

#include "cli/ComandoCli.h"
#include "core/Contagem.h"
#include "core/Contexto.h"
#include "core/ErroBanco.h"
#include "core/FormatoNumero.h"
#include "core/LeituraNumero.h"
#include "core/OperacoesProjeto.h"
#include "core/Recusa.h"
#include "core/Vocabulario.h"
#include "data/TfDMZor.h"
#include "planning/ArquivoEstimativa.h"
#include "planning/EstimativaCusto.h"
#include "planning/OperacoesPlanejamento.h"
#include "planning/RelatoriosCusto.h"
#include "reports/RelatoriosProjeto.h"
#include "reports/RenderizadorRelatorio.h"
#include "settings/Configuracao.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace
{

using ComandoCli::Codigo;
using ComandoCli::ErroUso;
using ComandoCli::Sessao;
using ComandoCli::Sucesso;

// Printed by Executar after every ErroUso thrown below, whether or not the error carries a detail.
const char *const TextoUso =
    "Uso: zelmora-cli estimate APLICATIVO PROJETO --environment CODIGO\n"
    "         [--total detailed|indicative|estimated] [--no-factor] [--days 22|30] [--hours H]\n"
    "         [--cost-hour VALOR] (--people N | --months M | --team) [--text ARQUIVO] [--pdf ARQUIVO] "
    "[--json]\n"
    "     zelmora-cli costs APLICATIVO PROJETO [--phase N] [--pdf ARQUIVO] [--json]\n"
    "     zelmora-cli environment add CODIGO DESCRICAO ESFORCO\n"
    "     zelmora-cli resource add CODIGO DESCRICAO CARGA_HORARIA CUSTO_HORA\n"
    "     zelmora-cli team add APLICATIVO PROJETO AMBIENTE RECURSO QUANTIDADE\n"
    "     zelmora-cli apportion APLICATIVO PROJETO VALOR [--replace]\n";


// Only whole numbers name an environment.
qint64 codigoAmbiente(const QString &texto)
{
    // A code that does not read as an integer is refused with the same message as an unknown
    // environment.
    const std::optional<qint64> c = LerInteiro(texto);
    if (!c)
        throw Recusa(QStringLiteral("Ambiente não registrado!"));
    return *c;
}

// The options of `estimate`, as typed (numbers are read by the operations).
struct OpcoesEstimativa {
    QString aplicativo, projeto;
    // Each optional stays empty until its option is typed; lerOpcoesEstimativa requires ambiente
    // and exactly one of pessoas, meses and equipe.
    std::optional<QString> ambiente, pessoas, meses, arquivo, pdf;
    TipoTotal tipo = TipoTotal::Detalhado;
    bool comFator = true, json = false, equipe = false;
    // Only 22 or 30 can be stored here.
    int dias = 22;
    // Hours and cost per hour stay as text, with defaults 8 and 1,00, until the simulation reads
    // them.
    QString horas = QStringLiteral("8"), custoHora = QStringLiteral("1,00");
};

OpcoesEstimativa lerOpcoesEstimativa(const QStringList &a)
{
    // Application and project come first; fewer than two arguments is a usage error with no
    // detail.
    if (a.size() < 2)
        throw ErroUso{};
    OpcoesEstimativa o;
    o.aplicativo = Codigo(a.at(0));
    o.projeto = Codigo(a.at(1));
    for (int i = 2; i < a.size(); ++i) {
        const QString op = a.at(i);
        // Consumes the word after the option by advancing i, so the loop resumes after it; an
        // option at the end with no value is a usage error that names the option.
        const auto argumento = [&]() -> QString {
            if (i + 1 >= a.size())
                throw ErroUso{QStringLiteral("%1 precisa de um valor.").arg(op)};
            return a.at(++i);
        };
        // A repeated option keeps its last value.
        if (op == QLatin1String("--environment"))
            o.ambiente = argumento();
        else if (op == QLatin1String("--total")) {
            const QString t = argumento();
            if (t == QLatin1String("detailed"))
                o.tipo = TipoTotal::Detalhado;
            else if (t == QLatin1String("indicative"))
                o.tipo = TipoTotal::Indicativo;
            else if (t == QLatin1String("estimated"))
                o.tipo = TipoTotal::Estimado;
            else
                throw ErroUso{QStringLiteral("--total: detailed, indicative ou estimated.")};
        } else if (op == QLatin1String("--no-factor"))
            o.comFator = false;
        else if (op == QLatin1String("--days")) {
            const QString d = argumento();
            // The text must be exactly 22 or 30, so forms such as 22.0 are refused.
            if (d != QLatin1String("22") && d != QLatin1String("30"))
                throw ErroUso{QStringLiteral("--days: 22 ou 30.")};
            o.dias = d.toInt();
        } else if (op == QLatin1String("--hours"))
            o.horas = argumento();
        else if (op == QLatin1String("--cost-hour"))
            o.custoHora = argumento();
        else if (op == QLatin1String("--people"))
            o.pessoas = argumento();
        else if (op == QLatin1String("--months"))
            o.meses = argumento();
        else if (op == QLatin1String("--team"))
            o.equipe = true;
        else if (op == QLatin1String("--text"))
            o.arquivo = argumento();
        else if (op == QLatin1String("--pdf"))
            o.pdf = argumento();
        else if (op == QLatin1String("--json"))
            o.json = true;
        else
            throw ErroUso{QStringLiteral("Opção desconhecida: %1").arg(op)};
    }
    // These checks follow the loop, so options may come in any order.
    if (!o.ambiente)
        throw ErroUso{QStringLiteral("Informe o ambiente (--environment CODIGO).")};
    // Exactly one sizing choice is allowed: --people 3 --team counts 2 and is refused, while
    // --months alone counts 1.
    if (int(o.pessoas.has_value()) + int(o.meses.has_value()) + int(o.equipe) != 1)
        throw ErroUso{QStringLiteral("Informe --people, --months ou --team (um deles).")};
    return o;
}

// What `estimate` gives: the JSON object, the lines shown, the lines of the
// estimate file, and the texts of its report.
struct SaidaEstimativa {
    // Filled first with the common keys in estimate, then extended by the team or simulation
    // branch.
    QJsonObject json;
    QStringList linhas;
    // Lines of the estimate file, set only by the branch that runs.
    QStringList arquivo;
    // Texts shared by the estimate file and the PDF report.
    TextosEstimativa textos;
};

// The estimate from the project's team (cost and time from its resources).
void estimarPelaEquipe(EstimativaCusto &estimativa, const OpcoesEstimativa &o, const TotalEstimativa &total,
                       const AmbienteEstimativa &amb, bool melhoria, SaidaEstimativa &r)
{
    // The team estimate uses the total points, the environment's productivity and the days per
    // month; melhoria selects the enhancement handling.
    const ResultadoEstimado e =
        estimativa.Estimar(o.aplicativo, o.projeto, amb.codigo, total.pontos, amb.produtividade, o.dias, melhoria);
    // The report and file texts come from this result; the team rows feed both the report and the
    // lines below.
    r.textos.custoEstimado = e.textoCaixaCusto;
    r.textos.tempoEstimado = e.textoMeses;
    r.textos.equipe = e.equipe;
    QJsonArray linhasEquipe;
    for (const LinhaEquipe &l : e.equipe)
        linhasEquipe.append(QJsonObject{{"recurso", l.coRecurso},
                                        {"descricao", l.descRecurso},
                                        {"quantidade", l.qtRecurso},
                                        {"cargaHoraria", l.cargaHoraria},
                                        {"custoHora", l.custoHora}});
    // Keys added here sit beside the common ones; the team branch adds equipe and capacidade,
    // which the simulation does not.
    r.json.insert("equipe", linhasEquipe);
    r.json.insert("capacidade", e.capacidade);
    r.json.insert("meses", e.meses);
    r.json.insert("custo", e.custo);
    r.json.insert("custoTexto", e.textoCusto);
    r.json.insert("esforcoHoras", e.esforco.horas);
    r.json.insert("esforcoPessoasDia", e.esforco.pessoaDias);
    r.linhas << QStringLiteral("Capacidade (pf/mês): ") + FormatoNumero::geral(e.capacidade)
             << QStringLiteral("Tempo Estimado (meses): ") + e.textoMeses
             << QStringLiteral("Esforço (horas): ") + e.esforco.textoHoras
             << QStringLiteral("Esforço (pessoas-dia): ") + e.esforco.textoPessoaDias
             << QStringLiteral("Custo Estimado: ") + e.textoCusto;
    // One line for each team row, with the cost per hour shown at 2 decimals.
    for (const LinhaEquipe &l : e.equipe)
        r.linhas << QStringLiteral("Recurso %1 -> %2: %3 x %4 h/dia, R$ %5/h")
                        .arg(l.coRecurso)
                        .arg(l.descRecurso)
                        .arg(l.qtRecurso)
                        .arg(l.cargaHoraria)
                        .arg(FormatoNumero::fixo(l.custoHora, 2));
    // The file lines are built last, from the completed texts.
    r.arquivo = ArquivoEstimativa::linhasEstimado(r.textos, melhoria);
}

// The simulation from a number of people or of months.
void simular(const OpcoesEstimativa &o, const TotalEstimativa &total, const AmbienteEstimativa &amb, bool melhoria,
             SaidaEstimativa &r)
{
    EntradaSimulada e;
    e.produtividade = amb.produtividade;
    e.dias = o.dias;
    // With people typed, time is the result; otherwise months were typed and people is the result,
    // because only one of people, months and team is admitted and this branch runs without team.
    e.calcularTempo = o.pessoas.has_value();
    if (o.pessoas)
        e.qtdRecursos = *o.pessoas;
    if (o.meses)
        e.tempoMeses = *o.meses;
    e.cargaHoraria = o.horas;
    e.custoHora = o.custoHora;
    const ResultadoSimulado s = EstimativaCusto::Simular(total.pontos, e, melhoria);
    r.textos.tempoMeses = s.textoMeses;
    r.textos.qtdRecursos = s.textoPessoas;
    // The report keeps hours and cost per hour trimmed as typed, while the JSON takes the values
    // the simulation read.
    r.textos.cargaHoraria = o.horas.trimmed();
    r.textos.custoHora = o.custoHora.trimmed();
    r.textos.custoSimulado = s.textoCusto;
    r.json.insert("meses", s.meses);
    r.json.insert("recursos", s.pessoas);
    r.json.insert("cargaHoraria", s.horas);
    r.json.insert("custoHora", s.custoHora);
    r.json.insert("custo", s.custo);
    r.json.insert("custoTexto", s.textoCusto);
    r.json.insert("esforcoHoras", s.esforco.horas);
    r.json.insert("esforcoPessoasDia", s.esforco.pessoaDias);
    r.linhas << QStringLiteral("Tempo (meses): ") + s.textoMeses
             << QStringLiteral("Qtd. Recursos: ") + s.textoPessoas
             << QStringLiteral("Carga Horária/Dia: ") + r.textos.cargaHoraria
             << QStringLiteral("Custo/Hora (R$): ") + r.textos.custoHora
             << QStringLiteral("Esforço (horas): ") + s.esforco.textoHoras
             << QStringLiteral("Esforço (pessoas-dia): ") + s.esforco.textoPessoaDias
             << QStringLiteral("Custo Simulado: ") + s.textoCusto;
    // The simulation's file form is built from the texts just set.
    r.arquivo = ArquivoEstimativa::linhasSimulado(r.textos, melhoria);
}

// The estimate file and the PDF report, when asked for (a project without a
// size has neither).
void gravarEstimativa(const OpcoesEstimativa &o, const TotalEstimativa &total, const SaidaEstimativa &r)
{
    // With neither file requested nothing is checked, so a project without a size can still be
    // estimated on screen.
    if (!o.arquivo && !o.pdf)
        return;
    // The size requirement is checked before either file, so no file is written for a project
    // without a size.
    EstimativaCusto::ExigirTamanho(total);
    QString erro;
    // The text file is written before the PDF; if the PDF then fails, the refusal comes with the
    // text file already written.
    if (o.arquivo && !ArquivoEstimativa::gravar(*o.arquivo, ArquivoEstimativa::codificar(r.arquivo), &erro))
        throw Recusa(erro);
    if (o.pdf) {
        // The team form uses the estimated-cost report, and the simulation uses the simulated-cost
        // report.
        const DefinicaoRelatorio d =
            o.equipe ? RelatoriosCusto::custoEstimado(r.textos) : RelatoriosCusto::custoSimulado(r.textos);
        if (!RenderizadorRelatorio::gravarPdf(d.montar(), *o.pdf, &erro))
            throw Recusa(erro);
    }
}

int estimate(const QStringList &a, QTextStream &saida)
{
    // Options are parsed before the session, so a usage error opens no database.
    const OpcoesEstimativa o = lerOpcoesEstimativa(a);
    Sessao s;
    const OperacoesProjeto::Projeto projeto = OperacoesProjeto(s.dm.banco()).LerProjeto(o.aplicativo, o.projeto);
    // Any category other than Melhoria is treated as development here.
    const bool melhoria = projeto.categoria == Vocabulario::Melhoria;
    // The estimated and indicative totals, and a total without the factor,
    // are development counts.
    if (o.tipo != TipoTotal::Detalhado || !o.comFator)
        Contagem::ExigirDesenvolvimento(projeto.categoria);
    EstimativaCusto estimativa(s.dm);
    const TotalEstimativa total = estimativa.Total(o.aplicativo, o.projeto, melhoria, o.tipo, o.comFator);
    // The environment code is checked only after the total has been read.
    const AmbienteEstimativa amb = estimativa.LerAmbiente(codigoAmbiente(*o.ambiente));

    // Application name and project title for the report titles.
    const ProjetoRelatorio identificacao =
        RelatoriosProjeto::identificar(s.dm.banco(), o.aplicativo, o.projeto, projeto.categoria);
    SaidaEstimativa r;
    TextosEstimativa &t = r.textos;
    t.aplicativo = o.aplicativo;
    t.projeto = o.projeto;
    t.categoria = projeto.categoria;
    t.nomeAplicativo = identificacao.nomeAplicativo;
    t.tituloProjeto = identificacao.tituloProjeto;
    t.pontos = total.texto;
    t.definicao = total.definicao;
    t.ambiente = amb.descricao;
    t.esforco = amb.esforco;
    t.produtividade = amb.produtividade;
    t.dias = o.dias;
    // Common JSON keys, added before either branch adds its own.
    r.json = QJsonObject{{"pontos", total.pontos},  {"definicao", total.definicao},
                         {"ambiente", amb.descricao}, {"esforco", amb.esforco},
                         {"produtividade", amb.produtividade}, {"dias", o.dias}};
    // Common screen lines; the points text is trimmed before it is shown.
    r.linhas = QStringList{QStringLiteral("Pontos de Função: ") + total.texto.trimmed(),
                           QStringLiteral("Definição do Projeto: ") + total.definicao,
                           QStringLiteral("Ambiente: ") + amb.descricao,
                           QStringLiteral("Esforço (h/pf): ") + amb.esforco,
                           QStringLiteral("Produtividade (pf/h): ") + amb.produtividade,
                           QStringLiteral("Qtd. Dias no Mês: %1").arg(o.dias)};
    if (o.equipe)
        estimarPelaEquipe(estimativa, o, total, amb, melhoria, r);
    else
        simular(o, total, amb, melhoria, r);
    // Files are written before any output, so a failed write prints only the refusal and returns
    // status 1.
    gravarEstimativa(o, total, r);
    if (o.json)
        saida << QString::fromUtf8(QJsonDocument(r.json).toJson(QJsonDocument::Compact)) << '\n';
    else
        saida << r.linhas.join(QLatin1Char('\n')) << '\n';
    return Sucesso;
}

int costs(const QStringList &a, QTextStream &saida)
{
    // costs also needs application and project first.
    if (a.size() < 2)
        throw ErroUso{};
    const QString ap = Codigo(a.at(0)), pr = Codigo(a.at(1));
    // Stays empty when --phase is not given and is passed to both queries as is.
    QString fase;
    std::optional<QString> pdf;
    bool json = false;
    for (int i = 2; i < a.size(); ++i) {
        // --phase or --pdf as the last word has no value and falls through to the unknown-option
        // usage error.
        if (a.at(i) == QLatin1String("--phase") && i + 1 < a.size())
            fase = a.at(++i);
        else if (a.at(i) == QLatin1String("--pdf") && i + 1 < a.size())
            pdf = a.at(++i);
        else if (a.at(i) == QLatin1String("--json"))
            json = true;
        else
            throw ErroUso{QStringLiteral("Opção desconhecida: %1").arg(a.at(i))};
    }
    Sessao s;
    const OperacoesProjeto::Projeto projeto = OperacoesProjeto(s.dm.banco()).LerProjeto(ap, pr);
    OperacoesPlanejamento op(s.dm.banco());
    const QList<ItemCusto> itens = op.Custos({ap, pr}, fase);
    // The total may be missing; the JSON then shows 0 and the text line shows nothing after its
    // label.
    const std::optional<double> total = op.TotalCustos({ap, pr}, fase);
    if (pdf) {
        // A PDF needs at least one item; this refusal comes before any output.
        if (itens.isEmpty())
            throw Recusa(QStringLiteral("Não existem dados a serem listados!"));
        QString erro;
        const ProjetoRelatorio id = RelatoriosProjeto::identificar(s.dm.banco(), ap, pr, projeto.categoria);
        if (!RenderizadorRelatorio::gravarPdf(RelatoriosCusto::detalhamentoCustos(ap, pr, projeto.categoria, itens,
                                                                                  id.nomeAplicativo,
                                                                                  id.tituloProjeto)
                                                  .montar(),
                                              *pdf, &erro))
            throw Recusa(erro);
    }
    if (json) {
        QJsonArray linhas;
        for (const ItemCusto &i : itens)
            linhas.append(QJsonObject{{"fase", i.fase},
                                      {"descricaoFase", i.descricaoFase},
                                      {"item", i.item},
                                      {"descricao", i.descricao},
                                      {"valor", i.valor},
                                      {"valorEfetivo", i.valorEfetivo}});
        saida << QString::fromUtf8(QJsonDocument(QJsonObject{{"itens", linhas}, {"total", total.value_or(0)}})
                                       .toJson(QJsonDocument::Compact))
              << '\n';
        return Sucesso;
    }
    // One line per item: phase, phase description, item, description, then value and effective
    // value at 2 decimals.
    for (const ItemCusto &i : itens)
        saida << QStringLiteral("%1 %2 | %3 | %4 | %5 | %6\n")
                     .arg(i.fase)
                     .arg(i.descricaoFase)
                     .arg(i.item)
                     .arg(i.descricao, FormatoNumero::numero(i.valor, 2),
                          FormatoNumero::numero(i.valorEfetivo, 2));
    saida << QStringLiteral("Valor Total: ") << (total ? FormatoNumero::numero(*total, 2) : QString())
          << '\n';
    return Sucesso;
}

int cadastro(const QString &comando, const QStringList &a, QTextStream &saida)
{
    // Every registration form starts with add, and the argument counts include it, so environment
    // add CODIGO DESCRICAO ESFORCO is 4.
    if (a.isEmpty() || a.first() != QLatin1String("add"))
        throw ErroUso{};
    if (comando == QLatin1String("environment") && a.size() == 4) {
        Sessao s;
        // The values are passed as typed; the productivity returned for the saved environment is
        // printed.
        const double p = OperacoesPlanejamento(s.dm.banco()).SalvarAmbiente(true, a.at(1), a.at(2), a.at(3));
        saida << QStringLiteral("Produtividade (pf/h): ") << FormatoNumero::geral(p) << '\n';
        return Sucesso;
    }
    if (comando == QLatin1String("resource") && a.size() == 5) {
        Sessao s;
        OperacoesPlanejamento(s.dm.banco()).SalvarRecurso(true, a.at(1), a.at(2), a.at(3), a.at(4));
        return Sucesso;
    }
    if (comando == QLatin1String("team") && a.size() == 6) {
        Sessao s;
        // Only the team's application and project codes are normalized; environment, resource and
        // quantity are passed as typed.
        OperacoesPlanejamento(s.dm.banco())
            .SalvarEquipe(true, {Codigo(a.at(1)), Codigo(a.at(2))}, a.at(3), a.at(4), a.at(5));
        return Sucesso;
    }
    // A known command with the wrong number of arguments is a usage error.
    throw ErroUso{};
}

int apportion(const QStringList &a, QTextStream &saida)
{
    // Three arguments are accepted, or four when the fourth is exactly --replace.
    if (a.size() < 3 || a.size() > 4 || (a.size() == 4 && a.at(3) != QLatin1String("--replace")))
        throw ErroUso{};
    const bool substituir = a.size() == 4;
    const QString ap = Codigo(a.at(0)), pr = Codigo(a.at(1));
    Sessao s;
    const OperacoesProjeto::Projeto projeto = OperacoesProjeto(s.dm.banco()).LerProjeto(ap, pr);
    const bool melhoria = projeto.categoria == Vocabulario::Melhoria;
    // The value goes as typed text; the callback answers whether existing apportioned costs may be
    // replaced, and a false result is refused with a pointer to --replace.
    if (!EstimativaCusto(s.dm).Apropriar(ap, pr, melhoria, a.at(2), [&] { return substituir; }))
        throw Recusa(
            QStringLiteral("O projeto já tem custos apropriados: use --replace para substituí-los."));
    saida << QStringLiteral("Operação concluída!") << '\n';
    return Sucesso;
}

} // namespace

bool ehComandoPlanejamento(const QString &comando)
{
    // The commands this file runs; environment, resource and team are handled by cadastro.
    static const QStringList comandos{QStringLiteral("estimate"),  QStringLiteral("environment"),
                                      QStringLiteral("resource"),  QStringLiteral("team"),
                                      QStringLiteral("apportion"), QStringLiteral("costs")};
    return comandos.contains(comando);
}

bool comandoPlanejamentoPrecisaGui(const QStringList &a)
{
    // Skips each --home and the word after it, then judges by the first other word: it must be a
    // planning command, with --pdf anywhere among the arguments. For example, --home /x costs A P
    // --pdf f.pdf gives true and --home /x estimate A P gives false.
    for (int i = 0; i < a.size(); ++i) {
        if (a.at(i) == QLatin1String("--home")) {
            ++i;
            continue;
        }
        return ehComandoPlanejamento(a.at(i)) && a.contains(QStringLiteral("--pdf"));
    }
    // An empty list, or one made only of --home pairs, gives false.
    return false;
}

int executarComandoPlanejamento(const QString &comando, const QStringList &a, QTextStream &saida,
                                QTextStream &erros)
{
    // Every route runs inside Executar, so each ErroUso thrown on the way prints this file's
    // TextoUso.
    return ComandoCli::Executar(erros, TextoUso, [&] {
        if (comando == QLatin1String("estimate"))
            return estimate(a, saida);
        if (comando == QLatin1String("apportion"))
            return apportion(a, saida);
        if (comando == QLatin1String("costs"))
            return costs(a, saida);
        // Any other planning command reaches cadastro, which accepts only the add forms of
        // environment, resource and team.
        return cadastro(comando, a, saida);
    });
}
