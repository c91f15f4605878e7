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
    const long double v = static_cast<long double>(pontos) * percentual / 100.0L * fatorAjuste;
    return ValorCortado(static_cast<double>(v), 2);
}

ResultadoContrato ContagemContrato::Calcular(const QString &a, const QString &p)
{
    ResultadoContrato r;
    r.aplicativo = a;
    r.projeto = p;
    const OperacoesProjeto::Projeto projeto = OperacoesProjeto(m_banco).LerProjeto(a, p);
    r.categoria = projeto.categoria;
    GuiasMetricas guias(m_banco);
    const QString nome = guias.GuiaDoProjeto(a, p);
    if (nome.isEmpty())
        throw Recusa(QStringLiteral("O projeto não tem guia de métricas."));
    r.guia = guias.Ler(nome);
    const bool melhoria = projeto.melhoria();

    // The factors come from the totals rows, recomputed as the detailed count does.
    Contagem contagem(m_banco);
    double fatorM = 1, fatorD = 1;
    if (r.guia.fatorAjuste) {
        if (melhoria) {
            const ResultadoContagem c = contagem.DetalhadaM(a, p);
            fatorM = c.fatorAjusteM.value_or(0);
            fatorD = c.fatorAjusteD.value_or(0);
            r.fatorAjuste = fatorM;
            r.fatorAjusteD = fatorD;
        } else {
            const ResultadoContagem c = contagem.DetalhadaD(a, p);
            fatorM = fatorD = c.fatorAjuste.value_or(0);
            r.fatorAjuste = fatorM;
        }
    }

    r.inclusao.marca = Vocabulario::Inclusao;
    r.alteracao.marca = Vocabulario::Alteracao;
    r.exclusao.marca = Vocabulario::Exclusao;
    r.conversao.marca = Vocabulario::Conversao;
    QHash<QString, long double> porTipo;
    long double somaInc = 0, somaAlt = 0, somaExc = 0, somaCon = 0;
    long double pontosInc = 0, pontosAlt = 0, pontosExc = 0, pontosCon = 0;

    for (const bool dados : {true, false}) {
        const QString tabela = QStringLiteral("FUN_%1_%2").arg(dados ? "TD" : "TT", melhoria ? "M" : "D");
        const QString id = dados ? QStringLiteral("ID_FTD") : QStringLiteral("ID_FTT");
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
            l.pontos = ValorCortado(q.value(4).toDouble(), 2);
            if (melhoria) {
                l.marca = q.value(5).isNull() ? QString() : q.value(5).toString().trimmed();
                if (l.marca.isEmpty())
                    continue; // taken over unchanged: paid by no contract
            } else {
                // A development project: every function is an inclusion, the
                // conversion inputs a conversion.
                l.marca = l.funcao == Vocabulario::EEC ? Vocabulario::Conversao : Vocabulario::Inclusao;
            }
            ResultadoContrato::Marca *marca = nullptr;
            long double *soma = nullptr, *pontos = nullptr;
            l.fatorAjuste = fatorM;
            if (l.marca == Vocabulario::Inclusao) {
                l.percentual = r.guia.inclusao;
                marca = &r.inclusao, soma = &somaInc, pontos = &pontosInc;
            } else if (l.marca == Vocabulario::Alteracao) {
                const QVariant proprio = q.value(6);
                l.percentual = r.guia.fatorAplicado(proprio.isNull() ? std::nullopt
                                                                     : std::optional<double>(proprio.toDouble()));
                marca = &r.alteracao, soma = &somaAlt, pontos = &pontosAlt;
            } else if (l.marca == Vocabulario::Exclusao) {
                // A deleted function is paid as a deletion, whatever factor
                // it carried while it was marked altered.
                l.percentual = r.guia.exclusao;
                l.fatorAjuste = fatorD;
                marca = &r.exclusao, soma = &somaExc, pontos = &pontosExc;
            } else if (l.marca == Vocabulario::Conversao) {
                l.percentual = r.guia.conversao;
                marca = &r.conversao, soma = &somaCon, pontos = &pontosCon;
            } else {
                continue;
            }
            if (!r.guia.fatorAjuste)
                l.fatorAjuste = 1;
            l.contrato = PontosContrato(l.pontos, l.percentual, l.fatorAjuste);
            *soma += l.contrato;
            *pontos += l.pontos;
            ++marca->funcoes;
            porTipo[l.funcao] += l.contrato;
            r.funcoes << l;
        }
    }
    r.inclusao.pontos = ValorCortado(double(pontosInc), 2);
    r.alteracao.pontos = ValorCortado(double(pontosAlt), 2);
    r.exclusao.pontos = ValorCortado(double(pontosExc), 2);
    r.conversao.pontos = ValorCortado(double(pontosCon), 2);
    r.inclusao.contrato = ValorCortado(double(somaInc), 2);
    r.alteracao.contrato = ValorCortado(double(somaAlt), 2);
    r.exclusao.contrato = ValorCortado(double(somaExc), 2);
    r.conversao.contrato = ValorCortado(double(somaCon), 2);
    for (const QString &tipo : Vocabulario::TiposFuncao)
        r.porTipo.append({tipo, ValorCortado(double(porTipo.value(tipo)), 2)});

    r.itens = ItensNaoMensuraveis(m_banco).Listar(a, p);
    long double itens = 0;
    for (const ItemProjeto &i : r.itens)
        itens += i.pontos;
    r.pontosItens = ValorCortado(double(itens), 2);
    r.total = ValorCortado(double(somaInc + somaAlt + somaExc + somaCon + itens), 2);
    if (r.guia.preco)
        r.valor = ValorCortado(static_cast<double>(static_cast<long double>(r.total) * *r.guia.preco), 2);
    return r;
}
