/*
 * Estimates the cost of a project from its function point total. `Total` picks the total,
 * `ExigirTamanho` rejects a project without size, and `LerAmbiente` supplies the productivity the
 * window shows. `Simular` works from typed hours, people or months, while `Estimar` works from the
 * team registered for the environment. Both give months, cost and effort, plus texts for the
 * window's boxes. `Apropriar` reads the estimated cost back from its box and spreads it over the
 * standard phases with `Repartir`, writing item 0 of each phase. Invalid input throws `Recusa`,
 * carrying the control name where one applies.
 */
#include "planning/EstimativaCusto.h"

#include "core/Banco.h"
#include "core/Contagem.h"
#include "core/FormatoNumero.h"
#include "core/LeituraNumero.h"
#include "core/OperacoesProjeto.h"
#include "core/PontosProjeto.h"
#include "core/RegrasContagem.h"
#include "core/Utilitarios.h"
#include "data/TfDMZor.h"

#include <cmath>

namespace
{

// A typed quantity that must be a number greater than zero.
double positivo(const QString &texto, const QString &rotulo, const QString &campo)
{
    // `LerDecimal` yields nothing for unreadable text. NaN, infinity, zero and negative values are
    // refused with the field's label in the message and the control name for focus.
    const auto v = LerDecimal(texto);
    if (!v || !std::isfinite(*v) || *v <= 0)
        throw Recusa(QStringLiteral("Valor inválido para o campo \"%1\": informe um número maior que zero.")
                         .arg(rotulo),
                     campo);
    return *v;
}

QString moedaTela(double valor)
{
    // Gives "R$" followed directly by the formatted number, with no space. `Apropriar` strips this
    // prefix when the box text comes back.
    return QStringLiteral("R$") + FormatoNumero::numero(valor, 2, 8);
}

} // namespace

QString EstimativaCusto::MensagemSemAmbiente(bool melhoria)
{
    return melhoria ? QStringLiteral("Selecione o ambiente utilizado para o projeto!")
                    : QStringLiteral("Selecione o ambiente utilizado para o projeto.");
}

// `tipo` and `comFator` matter only for development projects. An enhancement project always takes
// `TotalPontosM` with `true`.
TotalEstimativa EstimativaCusto::Total(const QString &a, const QString &p, bool melhoria, TipoTotal tipo,
                                       bool comFator)
{
    double pontos = 0;
    if (melhoria) {
        pontos = PontosProjeto(m_dm.banco()).TotalPontosM(a, p, true);
    } else if (tipo == TipoTotal::Detalhado) {
        pontos = PontosProjeto(m_dm.banco()).TotalPontosD(a, p, comFator);
    } else {
        Contagem contagem(m_dm.banco());
        const ResultadoContagem r =
            tipo == TipoTotal::Indicativo ? contagem.Indicativa(a, p) : contagem.Estimada(a, p);
        // The count keeps what it reached when the database fails: without
        // its final figure there is no total to estimate from.
        if (!r.ajustados || !r.naoAjustados)
            throw Recusa(tipo == TipoTotal::Indicativo
                             ? QStringLiteral("Não foi possível calcular a contagem indicativa do projeto.")
                             : QStringLiteral("Não foi possível calcular a contagem estimada do projeto."));
        pontos = comFator ? *r.ajustados : *r.naoAjustados;
    }
    // The size class from `ClasseTamanho` is what `ExigirTamanho`'s "no size" case refers to.
    return {pontos, FormatoNumero::decimal8(pontos), ClasseTamanho(pontos)};
}

void EstimativaCusto::ExigirTamanho(const std::optional<TotalEstimativa> &total)
{
    // Only a missing total or exactly 0 points is refused.
    if (!total || total->pontos == 0)
        throw Recusa(QStringLiteral("Projeto sem tamanho definido!"));
}

AmbienteEstimativa EstimativaCusto::LerAmbiente(qint64 codigo)
{
    QSqlQuery q = m_dm.banco().executar(
        QStringLiteral(
            "select CO_AMBIENTE, DESCRICAO, ESFORCO, PRODUTIVIDADE from Ambiente where CO_AMBIENTE = ?"),
        {codigo});
    if (!q.next())
        throw Recusa(QStringLiteral("Ambiente não registrado!"));
    // Effort and productivity come back as display texts, not numbers. `Simular` and `Estimar`
    // later read the productivity text again.
    return {q.value(0).toLongLong(), q.value(1).toString().trimmed(),
            FormatoNumero::geral(q.value(2).toDouble()), FormatoNumero::geral(q.value(3).toDouble())};
}

ResultadoSimulado EstimativaCusto::Simular(double totalPontos, const EntradaSimulada &e, bool melhoria)
{
    // An empty productivity means no environment was chosen, hence the environment message rather
    // than an invalid-value one.
    if (e.produtividade.trimmed().isEmpty())
        throw Recusa(MensagemSemAmbiente(melhoria), CampoEstimativa::Produtividade);
    const auto lida = LerDecimal(e.produtividade);
    // The check runs on the value rounded to 4 decimals, so a positive value below 0.00005 rounds
    // to 0 and is refused. The rounded value is what the formulas use.
    if (!lida || !std::isfinite(*lida) || Arredondar(*lida, 4) <= 0)
        throw Recusa(QStringLiteral("Produtividade com valor inconsistente!"),
                     CampoEstimativa::Produtividade);
    const double prod = Arredondar(*lida, 4);
    // Days per month can only be 22 or 30, the two options of the window.
    if (e.dias != 22 && e.dias != 30)
        throw Recusa(QStringLiteral("A quantidade de dias no mês deve ser 22 ou 30."), CampoEstimativa::Dias);

    ResultadoSimulado r;
    r.horas = positivo(e.cargaHoraria, QStringLiteral("Carga Horária/Dia"), CampoEstimativa::CargaHoraria);
    const double dias = e.dias;
    // Example with 440 points, 8 h/day, 22 days, productivity 0.5 and 1 person: 8 × 22 × 1 × 0.5 =
    // 88 points a month, so 440 / 88 = 5 months. In the other branch, 5 typed months gives 440 /
    // (8 × 22 × 5 × 0.5) = 1 person.
    if (e.calcularTempo) {
        r.pessoas = positivo(e.qtdRecursos, QStringLiteral("Qtd. Recursos"), CampoEstimativa::QtdRecursos);
        r.meses = Arredondar(totalPontos / (r.horas * dias * r.pessoas * prod), 4);
    } else {
        r.meses = positivo(e.tempoMeses, QStringLiteral("Tempo (meses)"), CampoEstimativa::TempoMeses);
        r.pessoas = Arredondar(totalPontos / (r.horas * dias * r.meses * prod), 4);
    }
    // Cost per hour may be zero, unlike the other inputs, which gives a zero cost.
    const auto custoHora = LerDecimal(e.custoHora);
    if (!custoHora || !std::isfinite(*custoHora) || *custoHora < 0)
        throw Recusa(
            QStringLiteral("Valor inválido para o campo \"Custo/Hora (R$)\": informe um valor de zero "
                           "ou mais."),
            CampoEstimativa::CustoHora);
    r.custoHora = *custoHora;
    // The cost uses the rounded months or people. With the example above and 1,00 per hour: 8 × 22
    // × 1 × 5 × 1 = 880.
    r.custo = r.horas * dias * r.pessoas * r.meses * r.custoHora;
    // The box that was typed keeps its text; the computed one shows the result.
    r.textoMeses = e.calcularTempo ? FormatoNumero::geral(r.meses) : e.tempoMeses;
    r.textoPessoas = e.calcularTempo ? e.qtdRecursos : FormatoNumero::geral(r.pessoas);
    r.textoCusto = moedaTela(r.custo);
    // The first argument is the team's hours per day. Continuing the example: 880 hours and 110
    // person-days.
    r.esforco = Esforco(r.horas * r.pessoas, r.pessoas, e.dias, r.meses);
    return r;
}

EsforcoEstimativa EstimativaCusto::Esforco(double horasDia, double pessoasDia, int dias, double meses)
{
    EsforcoEstimativa e;
    // Both values scale linearly with days and months. For example, 22 h/day over 22 days and 2
    // months gives 968 hours.
    e.horas = horasDia * dias * meses;
    e.pessoaDias = pessoasDia * dias * meses;
    e.textoHoras = FormatoNumero::numero(e.horas, 2);
    e.textoPessoaDias = FormatoNumero::numero(e.pessoaDias, 2);
    return e;
}

ResultadoEstimado EstimativaCusto::Estimar(const QString &a, const QString &p, qint64 ambiente,
                                           double totalPontos, const QString &produtividade, int dias,
                                           bool melhoria)
{
    if (produtividade.trimmed().isEmpty())
        throw Recusa(MensagemSemAmbiente(melhoria), CampoEstimativa::Produtividade);
    const auto lida = LerDecimal(produtividade);
    if (!lida || !std::isfinite(*lida) || Arredondar(*lida, 4) <= 0)
        throw Recusa(QStringLiteral("Produtividade com valor inconsistente!"),
                     CampoEstimativa::Produtividade);
    const double prod = Arredondar(*lida, 4);
    if (dias != 22 && dias != 30)
        throw Recusa(QStringLiteral("A quantidade de dias no mês deve ser 22 ou 30."), CampoEstimativa::Dias);

    ResultadoEstimado r;
    // The joins with `Projeto` and `Ambiente` keep only team rows whose project and environment
    // still exist. Rows come ordered by resource code.
    QSqlQuery q = m_dm.banco().executar(
        QStringLiteral("select c.CO_RECURSO, c.QT_RECURSO, r.DESCRICAO, r.CARGA_HORARIA, r.CUSTO_HORA "
                       "from Equipe c, Projeto p, Ambiente a, Recurso r "
                       "where c.CO_APLICATIVO = p.CO_APLICATIVO and c.CO_PROJETO = p.CO_PROJETO "
                       "and c.CO_AMBIENTE = a.CO_AMBIENTE and c.CO_RECURSO = r.CO_RECURSO "
                       "and c.CO_APLICATIVO = ? and c.CO_PROJETO = ? and c.CO_AMBIENTE = ? "
                       "order by c.CO_RECURSO"),
        {a, p, ambiente});
    while (q.next())
        r.equipe.append({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString().trimmed(),
                         q.value(3).toLongLong(), q.value(4).toDouble()});
    if (r.equipe.isEmpty())
        throw Recusa(QStringLiteral("Não há equipe registrada para o projeto neste ambiente!"));

    // Example: rows of 2 people × 8 h at 50 and 1 × 6 h at 80 give 22 hours a day and 3 people.
    double horasDia = 0, pessoas = 0;
    for (const LinhaEquipe &l : r.equipe) {
        horasDia += double(l.qtRecurso * l.cargaHoraria);
        pessoas += double(l.qtRecurso);
    }
    // With 22 days and productivity 0.5, the example gives 22 × 22 × 0.5 = 242 points a month.
    r.capacidade = horasDia * dias * prod;
    // Written as a negation so NaN is refused as well as zero.
    if (!(r.capacidade > 0))
        throw Recusa(QStringLiteral("A equipe não tem capacidade de trabalho (carga horária zero)!"));
    // In the example, 484 points / 242 = 2 months. The cost is then 16 × 22 × 2 × 50 + 6 × 22 × 2
    // × 80 = 35200 + 21120 = 56320, using the rounded months.
    r.meses = Arredondar(totalPontos / r.capacidade, 4);
    for (const LinhaEquipe &l : r.equipe)
        r.custo += double(l.qtRecurso * l.cargaHoraria) * dias * r.meses * l.custoHora;
    r.textoMeses = FormatoNumero::geral(r.meses);
    r.textoCusto = moedaTela(r.custo);
    // This box text, without "R$", is what `Apropriar` later receives.
    r.textoCaixaCusto = FormatoNumero::numero(r.custo, 2);
    r.esforco = Esforco(horasDia, pessoas, dias, r.meses);
    return r;
}

QList<int> EstimativaCusto::PercentuaisApropriacao(bool melhoria)
{
    // Each list sums to 100. Position i is phase i + 1, and `Apropriar` writes one phase per
    // entry.
    return melhoria ? QList<int>{20, 20, 40, 15, 5} : QList<int>{5, 15, 30, 30, 15, 5};
}

QList<qint64> EstimativaCusto::Repartir(qint64 centavos, const QList<int> &percentuais)
{
    QList<qint64> partes;
    qint64 resto = centavos;
    // Every share but the last is rounded half up. Example: 1001 cents with the development shares
    // gives 50, 150, 300, 300, 150, and the last takes 1001 − 950 = 51.
    for (int i = 0; i + 1 < percentuais.size(); ++i) {
        // For positive amounts, adding 50 before dividing by 100 rounds to the nearest cent with
        // halves going up. The 1e13 cap in `Apropriar` keeps the product well within 64 bits.
        const qint64 parte = (centavos * percentuais.at(i) + 50) / 100; // half up, in whole cents
        partes << parte;
        resto -= parte;
    }
    partes << resto;
    return partes;
}

bool EstimativaCusto::Apropriar(const QString &a, const QString &p, bool melhoria, const QString &valorTexto,
                                const ConfirmarSubstituicao &confirmar)
{
    if (valorTexto.trimmed().isEmpty())
        throw Recusa(QStringLiteral("Não existe custo estimado!"));
    QString texto = valorTexto.trimmed();
    // Accepts both the box text and the "R$" form that `moedaTela` writes.
    if (texto.startsWith(QStringLiteral("R$")))
        texto = texto.mid(2).trimmed();
    const auto valor = LerDecimal(texto);
    // The bound keeps the amount in cents within range for `llround` and for `Repartir`'s
    // products.
    if (!valor || !std::isfinite(*valor) || std::abs(*valor) > 1e13)
        throw Recusa(MensagemValorInvalido);
    const qint64 centavos = std::llround(*valor * 100);
    // This check runs after rounding to cents, so a value under half a cent is refused too.
    if (centavos <= 0)
        throw Recusa(QStringLiteral("O custo estimado deve ser maior que zero!"));

    const QList<int> percentuais = PercentuaisApropriacao(melhoria);
    const QList<qint64> partes = Repartir(centavos, percentuais);
    Banco &banco = m_dm.banco();
    const QString condicao =
        QStringLiteral(" where CO_APLICATIVO = ? and CO_PROJETO = ? and NU_FASE = ? and ITEM = 0");
    // Phase descriptions are read before the transaction (CamposFase runs its own queries).
    QStringList descricoes;
    for (int n = 1; n <= percentuais.size(); ++n)
        descricoes << m_dm.CamposFase(n, QStringLiteral("Descricao")).section(QLatin1Char(';'), 0, 0);

    // Counts the standard phases of the project that already have an item 0.
    const auto existentes = [&] {
        int total = 0;
        for (int n = 1; n <= percentuais.size(); ++n)
            total +=
                banco.existeLinha(QStringLiteral("select ITEM from Custo") + condicao, {a, p, n}) ? 1 : 0;
        return total;
    };
    // With earlier rows and no callback, or a callback that returns false, nothing is written and
    // the call returns false.
    if (existentes() > 0 && !(confirmar && confirmar()))
        return false;

    banco.transacao([&] {
        // The project as it is now (another station may have deleted it);
        // its situation does not stop the apportioning.
        OperacoesProjeto::LerProjetoTravado(banco, a, p);
        for (int n = 1; n <= percentuais.size(); ++n) {
            const double parte = double(partes.at(n - 1)) / 100.0;
            // Existence is checked again inside the transaction, since rows may have changed after
            // the confirmation. An update keeps `VALOR_EFETIVO`, while an insert starts it at 0.
            if (banco.existeLinha(QStringLiteral("select ITEM from Custo") + condicao, {a, p, n}))
                banco.executar(QStringLiteral("update Custo set DESCRICAO = ?, VALOR = ?") + condicao,
                               {descricoes.at(n - 1), parte, a, p, n});
            else
                banco.executar(
                    QStringLiteral("insert into Custo (CO_APLICATIVO, CO_PROJETO, NU_FASE, ITEM, "
                                   "DESCRICAO, VALOR, VALOR_EFETIVO) values (?, ?, ?, 0, ?, ?, 0)"),
                    {a, p, n, descricoes.at(n - 1), parte});
        }
    });
    return true;
}

std::optional<double> EstimativaCusto::ProdutividadeDoEsforco(const QString &esforco)
{
    // For example, an effort of 8 h/pf gives 0.125 and an effort of 3 gives 0.3333.
    const auto v = LerDecimal(esforco);
    if (!v || !std::isfinite(*v) || *v <= 0)
        return std::nullopt;
    return Arredondar(1.0 / *v, 4);
}
