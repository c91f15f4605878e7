/*
 * Prices a project's functions under its metrics guide. Parametros finds the guide and, when the
 * guide applies the adjustment factor, runs the detailed count to get the factors, which also
 * recomputes the project's totals. Calcular reads every data and transaction function of the
 * project, and Avaliar gives each one its percentage, factor and contract points from its mark.
 * Calcular then adds the lines up per mark and per kind in long double, adds the non-measurable
 * items, and cuts each total to two decimals.
 */
#include "core/ContagemContrato.h"

#include "core/Banco.h"
#include "core/Contagem.h"
#include "core/OperacoesProjeto.h"
#include "core/Recusa.h"
#include "core/Utilitarios.h"
#include "core/Vocabulario.h"

#include <QSqlQuery>

double ContagemContrato::PontosContrato(double pontos, double percentual, double fatorAjuste)
{
    // For example, 12.5 points at 50% with a factor of 1.07 give 6.6875, which is cut, not
    // rounded, to 6.68.
    const long double v = static_cast<long double>(pontos) * percentual / 100.0L * fatorAjuste;
    return ValorCortado(static_cast<double>(v), 2);
}

std::optional<ParametrosContrato> ContagemContrato::Parametros(const QString &a, const QString &p)
{
    const OperacoesProjeto::Projeto projeto = OperacoesProjeto(m_banco).LerProjeto(a, p);
    GuiasMetricas guias(m_banco);
    const QString nome = guias.GuiaDoProjeto(a, p);
    // Without a guide there is nothing to price by; Calcular turns this into its refusal.
    if (nome.isEmpty())
        return std::nullopt;
    ParametrosContrato r;
    r.guia = guias.Ler(nome);
    r.melhoria = projeto.melhoria();
    // The factors come from the totals rows, recomputed as the detailed count does.
    if (r.guia.fatorAjuste) {
        Contagem contagem(m_banco);
        if (r.melhoria) {
            const ResultadoContagem c = contagem.DetalhadaM(a, p);
            // A figure the count left empty becomes 0.
            r.fatorAjusteM = c.fatorAjusteM.value_or(0);
            r.fatorAjusteD = c.fatorAjusteD.value_or(0);
        } else {
            const ResultadoContagem c = contagem.DetalhadaD(a, p);
            // A development project has one factor, so it serves both inclusions and deletions.
            r.fatorAjusteM = r.fatorAjusteD = c.fatorAjuste.value_or(0);
        }
    }
    return r;
}

bool ContagemContrato::Avaliar(const ParametrosContrato &parametros, LinhaContrato &l,
                               const std::optional<double> &fatorImpacto)
{
    // Development tables carry no mark, so one is derived: EEC lines are conversions and every
    // other kind is an inclusion.
    if (!parametros.melhoria)
        l.marca = l.funcao == Vocabulario::EEC ? Vocabulario::Conversao : Vocabulario::Inclusao;
    const Guia &guia = parametros.guia;
    // The enhancement's own factor applies to every mark except deletions, which switch to the
    // baseline's factor below.
    l.fatorAjuste = parametros.fatorAjusteM;
    if (l.marca == Vocabulario::Inclusao) {
        l.percentual = guia.inclusao;
    } else if (l.marca == Vocabulario::Alteracao) {
        // The guide's fatorAplicado picks the percentage from the function's own impact factor,
        // which may be empty.
        l.percentual = guia.fatorAplicado(fatorImpacto);
    } else if (l.marca == Vocabulario::Exclusao) {
        // A deleted function is paid as a deletion, whatever factor it
        // carried while it was marked altered.
        l.percentual = guia.exclusao;
        l.fatorAjuste = parametros.fatorAjusteD;
    } else if (l.marca == Vocabulario::Conversao) {
        l.percentual = guia.conversao;
    } else {
        // Any other mark, the empty one included, leaves the line unpriced.
        return false;
    }
    // A guide without a factor overrides the factor chosen above, whichever mark set it.
    if (!guia.fatorAjuste)
        l.fatorAjuste = 1;
    l.contrato = PontosContrato(l.pontos, l.percentual, l.fatorAjuste);
    return true;
}

ResultadoContrato ContagemContrato::Calcular(const QString &a, const QString &p)
{
    ResultadoContrato r;
    r.aplicativo = a;
    r.projeto = p;
    // LerProjeto's refusals reach the caller before the guide is looked up.
    r.categoria = OperacoesProjeto(m_banco).LerProjeto(a, p).categoria;
    const std::optional<ParametrosContrato> parametros = Parametros(a, p);
    if (!parametros)
        throw Recusa(QStringLiteral("O projeto não tem guia de métricas."));
    r.guia = parametros->guia;
    const bool melhoria = parametros->melhoria;
    // The factors are reported only when the guide applies them; a development project reports
    // only fatorAjuste.
    if (r.guia.fatorAjuste) {
        r.fatorAjuste = parametros->fatorAjusteM;
        if (melhoria)
            r.fatorAjusteD = parametros->fatorAjusteD;
    }

    r.inclusao.marca = Vocabulario::Inclusao;
    r.alteracao.marca = Vocabulario::Alteracao;
    r.exclusao.marca = Vocabulario::Exclusao;
    r.conversao.marca = Vocabulario::Conversao;
    QHash<QString, long double> porTipo;
    long double somaInc = 0, somaAlt = 0, somaExc = 0, somaCon = 0;
    long double pontosInc = 0, pontosAlt = 0, pontosExc = 0, pontosCon = 0;

    // Data functions come first, then transactions. For example, an enhancement's data functions
    // are read from FUN_TD_M.
    for (const bool dados : {true, false}) {
        const QString tabela = QStringLiteral("FUN_%1_%2").arg(dados ? "TD" : "TT", melhoria ? "M" : "D");
        const QString id = dados ? QStringLiteral("ID_FTD") : QStringLiteral("ID_FTT");
        // Only the enhancement tables have the mark and impact factor columns, read as columns 5
        // and 6.
        const QString colunas = melhoria ? QStringLiteral(", MELHORIA, FATOR_IMPACTO") : QString();
        QSqlQuery q = m_banco.executar(
            QStringLiteral("select %1, FUNCAO, DESCRICAO, COMPLEXIDADE, PONTOS_FUNCAO%2 from %3 "
                           "where CO_APLICATIVO = ? and CO_PROJETO = ? order by FUNCAO, DESCRICAO, %1")
                .arg(id, colunas, tabela),
            {a, p});
        while (q.next()) {
            LinhaContrato l;
            l.dados = dados;
            l.id = q.value(0).toLongLong();
            l.funcao = q.value(1).toString().trimmed();
            l.descricao = q.value(2).toString();
            l.complexidade = q.value(3).toString();
            // Each line's points are cut before they are summed, so the mark totals match the
            // lines the report prints.
            l.pontos = ValorCortado(q.value(4).toDouble(), 2);
            if (melhoria)
                l.marca = q.value(5).isNull() ? QString() : q.value(5).toString().trimmed();
            const QVariant proprio = melhoria ? q.value(6) : QVariant();
            if (!Avaliar(*parametros, l,
                         proprio.isNull() ? std::nullopt : std::optional<double>(proprio.toDouble())))
                continue; // taken over unchanged: paid by no contract
            // Starts at conversion; a line Avaliar accepted carries one of the four marks, so the
            // branches below re-point it to the other three.
            ResultadoContrato::Marca *marca = &r.conversao;
            long double *soma = &somaCon, *pontos = &pontosCon;
            if (l.marca == Vocabulario::Inclusao)
                marca = &r.inclusao, soma = &somaInc, pontos = &pontosInc;
            else if (l.marca == Vocabulario::Alteracao)
                marca = &r.alteracao, soma = &somaAlt, pontos = &pontosAlt;
            else if (l.marca == Vocabulario::Exclusao)
                marca = &r.exclusao, soma = &somaExc, pontos = &pontosExc;
            *soma += l.contrato;
            *pontos += l.pontos;
            ++marca->funcoes;
            // Keyed by the trimmed kind. A kind outside TiposFuncao is summed here but never
            // reported.
            porTipo[l.funcao] += l.contrato;
            r.funcoes << l;
        }
    }
    // Each sum is cut once, at the end, after adding up the already-cut lines.
    r.inclusao.pontos = ValorCortado(double(pontosInc), 2);
    r.alteracao.pontos = ValorCortado(double(pontosAlt), 2);
    r.exclusao.pontos = ValorCortado(double(pontosExc), 2);
    r.conversao.pontos = ValorCortado(double(pontosCon), 2);
    r.inclusao.contrato = ValorCortado(double(somaInc), 2);
    r.alteracao.contrato = ValorCortado(double(somaAlt), 2);
    r.exclusao.contrato = ValorCortado(double(somaExc), 2);
    r.conversao.contrato = ValorCortado(double(somaCon), 2);
    // Lists the kinds in vocabulary order; a kind with no lines gets 0.
    for (const QString &tipo : Vocabulario::TiposFuncao)
        r.porTipo.append({tipo, ValorCortado(double(porTipo.value(tipo)), 2)});

    r.itens = ItensNaoMensuraveis(m_banco).Listar(a, p);
    long double itens = 0;
    for (const ItemProjeto &i : r.itens)
        itens += i.pontos;
    r.pontosItens = ValorCortado(double(itens), 2);
    // The total adds the uncut sums of the marks and the items, then cuts once, so it can differ
    // by a cent from adding the cut subtotals.
    r.total = ValorCortado(double(somaInc + somaAlt + somaExc + somaCon + itens), 2);
    // The value exists only when the guide has a price.
    if (r.guia.preco)
        r.valor = ValorCortado(static_cast<double>(static_cast<long double>(r.total) * *r.guia.preco), 2);
    return r;
}
