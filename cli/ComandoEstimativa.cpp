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
    const std::optional<qint64> c = LerInteiro(texto);
    if (!c)
        throw Recusa(QStringLiteral("Ambiente não registrado!"));
    return *c;
}

int estimate(const QStringList &a, QTextStream &saida)
{
    if (a.size() < 2)
        throw ErroUso{};
    const QString ap = Codigo(a.at(0)), pr = Codigo(a.at(1));
    std::optional<QString> ambiente, pessoas, meses, arquivo, pdf;
    TipoTotal tipo = TipoTotal::Detalhado;
    bool comFator = true, json = false, equipe = false;
    int dias = 22;
    QString horas = QStringLiteral("8"), custoHora = QStringLiteral("1,00");
    for (int i = 2; i < a.size(); ++i) {
        const QString op = a.at(i);
        const auto argumento = [&]() -> QString {
            if (i + 1 >= a.size())
                throw ErroUso{QStringLiteral("%1 precisa de um valor.").arg(op)};
            return a.at(++i);
        };
        if (op == QLatin1String("--environment"))
            ambiente = argumento();
        else if (op == QLatin1String("--total")) {
            const QString t = argumento();
            if (t == QLatin1String("detailed"))
                tipo = TipoTotal::Detalhado;
            else if (t == QLatin1String("indicative"))
                tipo = TipoTotal::Indicativo;
            else if (t == QLatin1String("estimated"))
                tipo = TipoTotal::Estimado;
            else
                throw ErroUso{QStringLiteral("--total: detailed, indicative ou estimated.")};
        } else if (op == QLatin1String("--no-factor"))
            comFator = false;
        else if (op == QLatin1String("--days")) {
            const QString d = argumento();
            if (d != QLatin1String("22") && d != QLatin1String("30"))
                throw ErroUso{QStringLiteral("--days: 22 ou 30.")};
            dias = d.toInt();
        } else if (op == QLatin1String("--hours"))
            horas = argumento();
        else if (op == QLatin1String("--cost-hour"))
            custoHora = argumento();
        else if (op == QLatin1String("--people"))
            pessoas = argumento();
        else if (op == QLatin1String("--months"))
            meses = argumento();
        else if (op == QLatin1String("--team"))
            equipe = true;
        else if (op == QLatin1String("--text"))
            arquivo = argumento();
        else if (op == QLatin1String("--pdf"))
            pdf = argumento();
        else if (op == QLatin1String("--json"))
            json = true;
        else
            throw ErroUso{QStringLiteral("Opção desconhecida: %1").arg(op)};
    }
    if (!ambiente)
        throw ErroUso{QStringLiteral("Informe o ambiente (--environment CODIGO).")};
    if (int(pessoas.has_value()) + int(meses.has_value()) + int(equipe) != 1)
        throw ErroUso{QStringLiteral("Informe --people, --months ou --team (um deles).")};

    Sessao s;
    const OperacoesProjeto::Projeto projeto = OperacoesProjeto(s.dm.banco()).LerProjeto(ap, pr);
    const bool melhoria = projeto.categoria == Vocabulario::Melhoria;
    // The estimated and indicative totals, and a total without the factor,
    // are development counts.
    if (tipo != TipoTotal::Detalhado || !comFator)
        Contagem::ExigirDesenvolvimento(projeto.categoria);
    EstimativaCusto estimativa(s.dm);
    const TotalEstimativa total = estimativa.Total(ap, pr, melhoria, tipo, comFator);
    const AmbienteEstimativa amb = estimativa.LerAmbiente(codigoAmbiente(*ambiente));

    const ProjetoRelatorio identificacao = RelatoriosProjeto::identificar(s.dm.banco(), ap, pr, projeto.categoria);
    TextosEstimativa t;
    t.aplicativo = ap;
    t.projeto = pr;
    t.categoria = projeto.categoria;
    t.nomeAplicativo = identificacao.nomeAplicativo;
    t.tituloProjeto = identificacao.tituloProjeto;
    t.pontos = total.texto;
    t.definicao = total.definicao;
    t.ambiente = amb.descricao;
    t.esforco = amb.esforco;
    t.produtividade = amb.produtividade;
    t.dias = dias;

    QJsonObject j{{"pontos", total.pontos}, {"definicao", total.definicao},       {"ambiente", amb.descricao},
                  {"esforco", amb.esforco}, {"produtividade", amb.produtividade}, {"dias", dias}};
    QStringList linhas{QStringLiteral("Pontos de Função: ") + total.texto.trimmed(),
                       QStringLiteral("Definição do Projeto: ") + total.definicao,
                       QStringLiteral("Ambiente: ") + amb.descricao,
                       QStringLiteral("Esforço (h/pf): ") + amb.esforco,
                       QStringLiteral("Produtividade (pf/h): ") + amb.produtividade,
                       QStringLiteral("Qtd. Dias no Mês: %1").arg(dias)};
    QStringList arquivoLinhas;
    if (equipe) {
        const ResultadoEstimado r =
            estimativa.Estimar(ap, pr, amb.codigo, total.pontos, amb.produtividade, dias, melhoria);
        t.custoEstimado = r.textoCaixaCusto;
        t.tempoEstimado = r.textoMeses;
        t.equipe = r.equipe;
        QJsonArray linhasEquipe;
        for (const LinhaEquipe &l : r.equipe)
            linhasEquipe.append(QJsonObject{{"recurso", l.coRecurso},
                                            {"descricao", l.descRecurso},
                                            {"quantidade", l.qtRecurso},
                                            {"cargaHoraria", l.cargaHoraria},
                                            {"custoHora", l.custoHora}});
        j.insert("equipe", linhasEquipe);
        j.insert("capacidade", r.capacidade);
        j.insert("meses", r.meses);
        j.insert("custo", r.custo);
        j.insert("custoTexto", r.textoCusto);
        j.insert("esforcoHoras", r.esforco.horas);
        j.insert("esforcoPessoasDia", r.esforco.pessoaDias);
        linhas << QStringLiteral("Capacidade (pf/mês): ") + FormatoNumero::geral(r.capacidade)
               << QStringLiteral("Tempo Estimado (meses): ") + r.textoMeses
               << QStringLiteral("Esforço (horas): ") + r.esforco.textoHoras
               << QStringLiteral("Esforço (pessoas-dia): ") + r.esforco.textoPessoaDias
               << QStringLiteral("Custo Estimado: ") + r.textoCusto;
        for (const LinhaEquipe &l : r.equipe)
            linhas << QStringLiteral("Recurso %1 -> %2: %3 x %4 h/dia, R$ %5/h")
                          .arg(l.coRecurso)
                          .arg(l.descRecurso)
                          .arg(l.qtRecurso)
                          .arg(l.cargaHoraria)
                          .arg(FormatoNumero::fixo(l.custoHora, 2));
        arquivoLinhas = ArquivoEstimativa::linhasEstimado(t, melhoria);
    } else {
        EntradaSimulada e;
        e.produtividade = amb.produtividade;
        e.dias = dias;
        e.calcularTempo = pessoas.has_value();
        if (pessoas)
            e.qtdRecursos = *pessoas;
        if (meses)
            e.tempoMeses = *meses;
        e.cargaHoraria = horas;
        e.custoHora = custoHora;
        const ResultadoSimulado r = EstimativaCusto::Simular(total.pontos, e, melhoria);
        t.tempoMeses = r.textoMeses;
        t.qtdRecursos = r.textoPessoas;
        t.cargaHoraria = horas.trimmed();
        t.custoHora = custoHora.trimmed();
        t.custoSimulado = r.textoCusto;
        j.insert("meses", r.meses);
        j.insert("recursos", r.pessoas);
        j.insert("cargaHoraria", r.horas);
        j.insert("custoHora", r.custoHora);
        j.insert("custo", r.custo);
        j.insert("custoTexto", r.textoCusto);
        j.insert("esforcoHoras", r.esforco.horas);
        j.insert("esforcoPessoasDia", r.esforco.pessoaDias);
        linhas << QStringLiteral("Tempo (meses): ") + r.textoMeses
               << QStringLiteral("Qtd. Recursos: ") + r.textoPessoas
               << QStringLiteral("Carga Horária/Dia: ") + t.cargaHoraria
               << QStringLiteral("Custo/Hora (R$): ") + t.custoHora
               << QStringLiteral("Esforço (horas): ") + r.esforco.textoHoras
               << QStringLiteral("Esforço (pessoas-dia): ") + r.esforco.textoPessoaDias
               << QStringLiteral("Custo Simulado: ") + r.textoCusto;
        arquivoLinhas = ArquivoEstimativa::linhasSimulado(t, melhoria);
    }
    if (arquivo || pdf)
        EstimativaCusto::ExigirTamanho(total);
    if (arquivo) {
        QString erro;
        if (!ArquivoEstimativa::gravar(*arquivo, ArquivoEstimativa::codificar(arquivoLinhas), &erro))
            throw Recusa(erro);
    }
    if (pdf) {
        QString erro;
        const DefinicaoRelatorio d =
            equipe ? RelatoriosCusto::custoEstimado(t) : RelatoriosCusto::custoSimulado(t);
        if (!RenderizadorRelatorio::gravarPdf(d.montar(), *pdf, &erro))
            throw Recusa(erro);
    }
    if (json)
        saida << QString::fromUtf8(QJsonDocument(j).toJson(QJsonDocument::Compact)) << '\n';
    else
        saida << linhas.join(QLatin1Char('\n')) << '\n';
    return Sucesso;
}

int costs(const QStringList &a, QTextStream &saida)
{
    if (a.size() < 2)
        throw ErroUso{};
    const QString ap = Codigo(a.at(0)), pr = Codigo(a.at(1));
    QString fase;
    std::optional<QString> pdf;
    bool json = false;
    for (int i = 2; i < a.size(); ++i) {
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
    const std::optional<double> total = op.TotalCustos({ap, pr}, fase);
    if (pdf) {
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
    if (a.isEmpty() || a.first() != QLatin1String("add"))
        throw ErroUso{};
    if (comando == QLatin1String("environment") && a.size() == 4) {
        Sessao s;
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
        OperacoesPlanejamento(s.dm.banco())
            .SalvarEquipe(true, {Codigo(a.at(1)), Codigo(a.at(2))}, a.at(3), a.at(4), a.at(5));
        return Sucesso;
    }
    throw ErroUso{};
}

int apportion(const QStringList &a, QTextStream &saida)
{
    if (a.size() < 3 || a.size() > 4 || (a.size() == 4 && a.at(3) != QLatin1String("--replace")))
        throw ErroUso{};
    const bool substituir = a.size() == 4;
    const QString ap = Codigo(a.at(0)), pr = Codigo(a.at(1));
    Sessao s;
    const OperacoesProjeto::Projeto projeto = OperacoesProjeto(s.dm.banco()).LerProjeto(ap, pr);
    const bool melhoria = projeto.categoria == Vocabulario::Melhoria;
    if (!EstimativaCusto(s.dm).Apropriar(ap, pr, melhoria, a.at(2), [&] { return substituir; }))
        throw Recusa(
            QStringLiteral("O projeto já tem custos apropriados: use --replace para substituí-los."));
    saida << QStringLiteral("Operação concluída!") << '\n';
    return Sucesso;
}

} // namespace

bool ehComandoPlanejamento(const QString &comando)
{
    static const QStringList comandos{QStringLiteral("estimate"),  QStringLiteral("environment"),
                                      QStringLiteral("resource"),  QStringLiteral("team"),
                                      QStringLiteral("apportion"), QStringLiteral("costs")};
    return comandos.contains(comando);
}

bool comandoPlanejamentoPrecisaGui(const QStringList &a)
{
    for (int i = 0; i < a.size(); ++i) {
        if (a.at(i) == QLatin1String("--home")) {
            ++i;
            continue;
        }
        return ehComandoPlanejamento(a.at(i)) && a.contains(QStringLiteral("--pdf"));
    }
    return false;
}

int executarComandoPlanejamento(const QString &comando, const QStringList &a, QTextStream &saida,
                                QTextStream &erros)
{
    return ComandoCli::Executar(erros, TextoUso, [&] {
        if (comando == QLatin1String("estimate"))
            return estimate(a, saida);
        if (comando == QLatin1String("apportion"))
            return apportion(a, saida);
        if (comando == QLatin1String("costs"))
            return costs(a, saida);
        return cadastro(comando, a, saida);
    });
}
