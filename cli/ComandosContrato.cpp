/*
 * Runs the contract-counting commands: listing and showing metric guides, assigning a guide to a
 * project, the contract count in text or JSON, and registering or listing non-measurable items.
 * executarComandoContrato checks word counts and options before a session is opened, then
 * dispatches inside ComandoCli::Executar. contar presents one ResultadoContrato either as a
 * compact JSON line or as aligned text rows built by linha.
 */
#include "cli/ComandosContrato.h"

#include "cli/ComandoCli.h"
#include "core/ContagemContrato.h"
#include "core/FormatoNumero.h"
#include "core/GuiasMetricas.h"
#include "core/LeituraNumero.h"
#include "core/Recusa.h"
#include "data/TfDMZor.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using ComandoCli::Sucesso;
using ComandoCli::Uso;

const char *const TextoUso = "Uso: zelmora-cli guide list | guide show NOME\n"
                             "     zelmora-cli project guide APLICATIVO PROJETO NOME|--none\n"
                             "     zelmora-cli count APLICATIVO PROJETO --contract [--json]\n"
                             "     zelmora-cli inm add APLICATIVO PROJETO ITEM QUANTIDADE [DESCRICAO]\n"
                             "     zelmora-cli inm list APLICATIVO PROJETO\n";

using ComandoCli::Codigo;

// The legend is padded with dots to 32 characters and the value is right-aligned in 12. Neither is
// cut, so a longer legend or value shifts that row's columns.
QString linha(const QString &legenda, const QString &valor)
{
    return legenda.leftJustified(32, QLatin1Char('.')) + QLatin1Char(' ') + valor.rightJustified(12) +
           QLatin1Char('\n');
}

// Two decimals as FormatoNumero writes them, followed by " %".
QString percentual(double v) { return FormatoNumero::numero(v, 2) + QStringLiteral(" %"); }

// An absent value becomes JSON null, so the key is still written.
QJsonValue opcional(const std::optional<double> &v) { return v ? QJsonValue(*v) : QJsonValue(); }


void mostrarGuia(const Guia &g, QTextStream &saida)
{
    // Guides built into the program carry the mark "(do programa)".
    saida << QStringLiteral("Guia: %1%2\n").arg(g.nome, g.embutido ? QStringLiteral(" (do programa)") : QString());
    saida << linha(QStringLiteral("Inclusão"), percentual(g.inclusao));
    saida << linha(QStringLiteral("Exclusão"), percentual(g.exclusao));
    saida << linha(QStringLiteral("Conversão"), percentual(g.conversao));
    saida << linha(QStringLiteral("Fator de ajuste"), g.fatorAjuste ? QStringLiteral("aplica") : QStringLiteral("não aplica"));
    saida << linha(QStringLiteral("Preço do ponto"), g.preco ? FormatoNumero::moeda(*g.preco) : QStringLiteral("-"));
    saida << "Fatores de impacto:\n";
    for (const FatorImpacto &f : g.fatores)
        saida << QStringLiteral("  %1%2 %3\n")
                     .arg(percentual(f.percentual).rightJustified(9), f.padrao ? QStringLiteral(" (padrão)") : QString(),
                          f.descricao);
    saida << "Itens não mensuráveis:\n";
    // The item number is right-aligned in 3 columns and its points, with two decimals, in 8.
    for (const ItemGuia &i : g.itens)
        saida << QStringLiteral("  %1 %2 PF %3\n")
                     .arg(i.numero, 3)
                     .arg(FormatoNumero::numero(i.pontos, 2).rightJustified(8), i.descricao);
}

int contar(TfDMZor &dm, const QString &a, const QString &p, bool json, QTextStream &saida)
{
    // ContagemContrato does the whole calculation; this function only presents the result.
    const ResultadoContrato r = ContagemContrato(dm.banco()).Calcular(a, p);
    // This table binds each marking to its JSON key, text legend and guide percentage, so both
    // outputs walk the same four rows in the same order. marca refers into r, which lives until
    // the function returns.
    const struct {
        const char *chave;
        const char *legenda;
        const ResultadoContrato::Marca &marca;
        double percentual;
    } marcas[] = {{"INCLUSAO", "Incluídos", r.inclusao, r.guia.inclusao},
                  {"ALTERACAO", "Alterados", r.alteracao, -1},
                  {"EXCLUSAO", "Excluídos", r.exclusao, r.guia.exclusao},
                  {"CONVERSAO", "Conversão", r.conversao, r.guia.conversao}};
    if (json) {
        QJsonObject o;
        o.insert(QStringLiteral("APLICATIVO"), a);
        o.insert(QStringLiteral("PROJETO"), p);
        o.insert(QStringLiteral("GUIA"), r.guia.nome);
        for (const auto &m : marcas) {
            QJsonObject mo{{QStringLiteral("FUNCOES"), m.marca.funcoes},
                           {QStringLiteral("PONTOS"), m.marca.pontos},
                           {QStringLiteral("PF_CONTRATO"), m.marca.contrato}};
            // Alterations carry -1, which keeps PERCENTUAL out of their object; the other three
            // markings always include it.
            if (m.percentual >= 0)
                mo.insert(QStringLiteral("PERCENTUAL"), m.percentual);
            o.insert(QLatin1String(m.chave), mo);
        }
        QJsonObject tipos;
        // Each type in porTipo becomes one field of POR_TIPO.
        for (const auto &[tipo, valor] : r.porTipo)
            tipos.insert(tipo, valor);
        o.insert(QStringLiteral("POR_TIPO"), tipos);
        QJsonArray itens;
        for (const ItemProjeto &i : r.itens)
            itens.append(QJsonObject{{QStringLiteral("ITEM"), i.item},
                                     {QStringLiteral("ITEM_DESCRICAO"), i.itemDescricao},
                                     {QStringLiteral("DESCRICAO"), i.descricao},
                                     {QStringLiteral("QUANTIDADE"), i.quantidade},
                                     {QStringLiteral("PONTOS_UNIDADE"), i.pontosUnidade},
                                     {QStringLiteral("PONTOS"), i.pontos}});
        o.insert(QStringLiteral("ITENS"), itens);
        o.insert(QStringLiteral("PONTOS_ITENS"), r.pontosItens);
        // Absent factors, price and value are written as null rather than left out.
        o.insert(QStringLiteral("FATOR_AJUSTE"), opcional(r.fatorAjuste));
        o.insert(QStringLiteral("FATOR_AJUSTE_D"), opcional(r.fatorAjusteD));
        o.insert(QStringLiteral("PF_CONTRATO"), r.total);
        o.insert(QStringLiteral("PRECO_PONTO"), opcional(r.guia.preco));
        o.insert(QStringLiteral("VALOR"), opcional(r.valor));
        // The whole result goes out as one compact JSON document on a single line.
        saida << QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)) << '\n';
        return Sucesso;
    }
    saida << QStringLiteral("Contagem para Contrato: %1 / %2 - guia %3\n").arg(a, p, r.guia.nome);
    for (const auto &m : marcas) {
        const QString legenda = QString::fromUtf8(m.legenda);
        // Each marking prints two rows: its points and its contract points.
        saida << linha(QStringLiteral("PF ") + legenda, FormatoNumero::numero(m.marca.pontos, 2));
        saida << linha(QStringLiteral("PF do Contrato - ") + legenda, FormatoNumero::numero(m.marca.contrato, 2));
    }
    saida << linha(QStringLiteral("Itens Não Mensuráveis"), FormatoNumero::numero(r.pontosItens, 2));
    // The adjustment factor row appears only when the count has one; FATOR_AJUSTE_D is shown only
    // in JSON.
    if (r.fatorAjuste)
        saida << linha(QStringLiteral("Fator de Ajuste"), FormatoNumero::numero(*r.fatorAjuste, 2));
    saida << linha(QStringLiteral("PF do Contrato"), FormatoNumero::numero(r.total, 2));
    saida << linha(QStringLiteral("Preço do Ponto"), r.guia.preco ? FormatoNumero::moeda(*r.guia.preco) : QStringLiteral("-"));
    saida << linha(QStringLiteral("Valor do Contrato"), r.valor ? FormatoNumero::moeda(*r.valor) : QStringLiteral("-"));
    return Sucesso;
}

} // namespace

// "project" is claimed only when "guide" is its first argument, and "count" only when "--contract"
// appears anywhere after it.
bool ehComandoContrato(const QString &comando, const QStringList &a)
{
    return comando == QLatin1String("guide") || comando == QLatin1String("inm") ||
           (comando == QLatin1String("project") && a.value(0) == QLatin1String("guide")) ||
           (comando == QLatin1String("count") && a.contains(QStringLiteral("--contract")));
}

int executarComandoContrato(const QString &comando, const QStringList &a, QTextStream &saida, QTextStream &erros)
{
    const auto uso = [&] {
        erros << TextoUso;
        return Uso;
    };
    // Arguments checked before the database is opened.
    bool json = false;
    if (comando == QLatin1String("guide")) {
        // "guide" takes either "list" alone or "show" with one name.
        if (!((a.size() == 1 && a.at(0) == QLatin1String("list")) || (a.size() == 2 && a.at(0) == QLatin1String("show"))))
            return uso();
    } else if (comando == QLatin1String("project")) {
        // APLICATIVO, PROJETO and NOME or --none follow the first word: four words in all.
        if (a.size() != 4)
            return uso();
    } else if (comando == QLatin1String("count")) {
        if (a.size() < 3)
            return uso();
        // Past the two codes, only --contract and --json are accepted, in any order.
        for (int i = 2; i < a.size(); ++i) {
            if (a.at(i) == QLatin1String("--json"))
                json = true;
            else if (a.at(i) != QLatin1String("--contract")) {
                erros << QStringLiteral("Opção desconhecida com --contract: %1\n").arg(a.at(i));
                return uso();
            }
        }
    } else if (comando == QLatin1String("inm")) {
        // "add" takes ITEM and QUANTIDADE after the codes, plus an optional DESCRICAO, so five or
        // six words; "list" takes only the codes.
        const bool add = a.value(0) == QLatin1String("add") && (a.size() == 5 || a.size() == 6);
        const bool list = a.value(0) == QLatin1String("list") && a.size() == 3;
        if (!add && !list)
            return uso();
    } else {
        // Any other first word is a usage error.
        return uso();
    }
    return ComandoCli::Executar(erros, TextoUso, [&] {
        ComandoCli::Sessao s;
        Banco &banco = s.dm.banco();
        GuiasMetricas guias(banco);
        if (comando == QLatin1String("guide")) {
            if (a.at(0) == QLatin1String("list")) {
                for (const QString &nome : guias.Nomes())
                    saida << nome << '\n';
                return Sucesso;
            }
            mostrarGuia(guias.Ler(a.at(1)), saida);
            return Sucesso;
        }
        if (comando == QLatin1String("project")) {
            // --none clears the project's guide by passing an empty name.
            const QString nome = a.at(3) == QLatin1String("--none") ? QString() : a.at(3);
            guias.DefinirGuiaProjeto(Codigo(a.at(1)), Codigo(a.at(2)), nome);
            return Sucesso;
        }
        if (comando == QLatin1String("count"))
            return contar(s.dm, Codigo(a.at(0)), Codigo(a.at(1)), json, saida);
        ItensNaoMensuraveis inm(banco);
        const QString ap = Codigo(a.at(1)), pr = Codigo(a.at(2));
        if (a.at(0) == QLatin1String("add")) {
            // A QUANTIDADE that is not a whole number is refused here, and the range check against
            // 1..QuantidadeMaxima runs before the narrowing to int.
            const qint64 quantidade = LerInteiroOuRecusar(a.at(4), QStringLiteral("QUANTIDADE"));
            if (quantidade < 1 || quantidade > ItensNaoMensuraveis::QuantidadeMaxima)
                throw Recusa(QStringLiteral("A quantidade deve ser um número inteiro de 1 a %1.")
                                 .arg(ItensNaoMensuraveis::QuantidadeMaxima));
            // a.value(5) yields an empty description when the sixth word is absent; Incluir's
            // result is printed as the item's number.
            const int n = inm.Incluir(ap, pr, a.at(3), int(quantidade), a.value(5));
            saida << QStringLiteral("Item %1 registrado.\n").arg(n);
            return Sucesso;
        }
        // Each row shows the line number in 3 columns, the item, the quantity × points per unit =
        // points, and the description.
        for (const ItemProjeto &i : inm.Listar(ap, pr))
            saida << QStringLiteral("%1  %2  %3 × %4 PF = %5 PF  %6\n")
                         .arg(i.linha, 3)
                         .arg(i.itemDescricao)
                         .arg(i.quantidade)
                         .arg(FormatoNumero::numero(i.pontosUnidade, 2), FormatoNumero::numero(i.pontos, 2),
                              i.descricao);
        return Sucesso;
    });
}
