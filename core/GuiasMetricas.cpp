/*
 * Keeps metrics guides in GUIA, GUIA_FAT and GUIA_INM, and each project's non-measurable items in
 * ITEM_INM. A guide holds percentages, impact factors and non-measurable items. GuiasMetricas
 * inserts any missing built-in guide before most reads and writes, and validates a guide in
 * memory. It stores a guide by deleting and reinserting its rows inside one transaction. Refusals
 * are thrown as Recusa, usually with the field name. ItensNaoMensuraveis first requires an
 * editable project and resolves the item in the project's guide, then touches ITEM_INM.
 */
#include "core/GuiasMetricas.h"

#include "core/Banco.h"
#include "core/FormatoNumero.h"
#include "core/OperacoesProjeto.h"
#include "core/Recusa.h"
#include "core/Texto.h"
#include "core/Utilitarios.h"
#include "core/Vocabulario.h"

#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace {

// Flag columns hold "S" or "N"; readers compare with Sim, so any other stored value reads as
// false.
const QString Sim = QStringLiteral("S");
const QString Nao = QStringLiteral("N");

// Percentages are compared to the cent of a percent: what a typed "50" or
// "50,00" means.
bool mesmoPercentual(double a, double b) { return std::fabs(a - b) < 0.005; }

// This is a SISP-style built-in guide. Inclusion and conversion are 100 and exclusion is given; it
// has no adjustment factor. It lists three impact factors, with 50 as the default, and three items
// worth 0.6 points each.
Guia sisp(const QString &nome, double exclusao)
{
    Guia g;
    g.nome = nome;
    g.inclusao = 100;
    g.exclusao = exclusao;
    g.conversao = 100;
    g.fatorAjuste = false;
    g.embutido = true;
    g.fatores = {{50, QStringLiteral("Função desenvolvida ou mantida pelo mesmo fornecedor"), true},
                 {75, QStringLiteral("Função de outro fornecedor, primeira melhoria"), false},
                 {90, QStringLiteral("Função de outro fornecedor, primeira melhoria, com redocumentação"), false}};
    g.itens = {{1, QStringLiteral("Alteração cosmética de transação"), 0.6},
               {2, QStringLiteral("Página estática"), 0.6},
               {3, QStringLiteral("Arquivo de configuração"), 0.6}};
    return g;
}

QVariant numeroOuNulo(const std::optional<double> &v)
{
    // An empty optional becomes a null QVariant typed as double, so PRECO_PONTO is bound as NULL.
    return v ? QVariant(*v) : QVariant(QMetaType::fromType<double>());
}

} // namespace

// Builds the key used to compare item descriptions. NFD decomposition followed by dropping
// non-spacing marks removes accents, and case folding plus simplified() collapse case and spacing.
// "Página  Estática" and "pagina estatica" give the same key.
QString ChaveSemAcento(const QString &texto)
{
    const QString decomposto = texto.trimmed().normalized(QString::NormalizationForm_D);
    QString r;
    r.reserve(decomposto.size());
    for (const QChar c : decomposto)
        if (c.category() != QChar::Mark_NonSpacing)
            r += c;
    return r.toCaseFolded().simplified();
}

// The factor marked padrao is returned if there is one. Otherwise the first factor is used, and a
// guide with no factors gives 100.
double Guia::fatorPadrao() const
{
    for (const FatorImpacto &f : fatores)
        if (f.padrao)
            return f.percentual;
    return fatores.isEmpty() ? 100.0 : fatores.first().percentual;
}

bool Guia::temFator(double percentual) const
{
    return std::any_of(fatores.begin(), fatores.end(),
                       [&](const FatorImpacto &f) { return mesmoPercentual(f.percentual, percentual); });
}

// A project's own factor counts only when the guide lists it, to the cent. Otherwise the guide's
// default applies, so a stored 80 under factors 50, 75 and 90 counts as whichever of those is the
// default.
double Guia::fatorAplicado(const std::optional<double> &proprio) const
{
    return proprio && temFator(*proprio) ? *proprio : fatorPadrao();
}

// This is a linear search by number. The pointer points into itens and is valid only while that
// list is unchanged.
const ItemGuia *Guia::item(int numero) const
{
    for (const ItemGuia &i : itens)
        if (i.numero == numero)
            return &i;
    return nullptr;
}

const QList<Guia> &GuiasMetricas::Embutidos()
{
    // The list is built once, by the lambda, on first call.
    static const QList<Guia> guias = [] {
        Guia ifpug;
        ifpug.nome = QStringLiteral("IFPUG");
        ifpug.inclusao = ifpug.exclusao = ifpug.conversao = 100;
        ifpug.fatorAjuste = true;
        ifpug.embutido = true;
        ifpug.fatores = {{100, QStringLiteral("Função alterada: todos os seus pontos"), true}};
        return QList<Guia>{sisp(QStringLiteral("SISP 2.1"), 30), sisp(QStringLiteral("SISP 2.0"), 40), ifpug};
    }();
    return guias;
}

void GuiasMetricas::GarantirEmbutidos()
{
    for (const Guia &g : Embutidos()) {
        // A row with this name counts as present whatever its contents, so a built-in guide
        // already in GUIA is never rewritten here.
        if (m_banco.existeLinha(QStringLiteral("select NO_GUIA from GUIA where NO_GUIA = ?"), {g.nome}))
            continue;
        try {
            m_banco.transacao([&] { inserir(g); });
        } catch (const ErroBanco &) {
            // Another station copied it at the same moment.
            if (!m_banco.existeLinha(QStringLiteral("select NO_GUIA from GUIA where NO_GUIA = ?"), {g.nome}))
                throw;
        }
    }
}

QStringList GuiasMetricas::Nomes()
{
    GarantirEmbutidos();
    QStringList nomes;
    QSqlQuery q = m_banco.executar(QStringLiteral("select NO_GUIA from GUIA"));
    while (q.next())
        nomes << q.value(0).toString();
    // Names are sorted in memory with the locale's collation.
    std::sort(nomes.begin(), nomes.end(), [](const QString &a, const QString &b) {
        return QString::localeAwareCompare(a, b) < 0;
    });
    return nomes;
}

std::optional<Guia> GuiasMetricas::Buscar(const QString &nome)
{
    GarantirEmbutidos();
    // The name is trimmed for the lookup. g.nome then takes the stored form, which the factor and
    // item queries use.
    QSqlQuery q = m_banco.executar(QStringLiteral("select NO_GUIA, PC_INCLUSAO, PC_EXCLUSAO, PC_CONVERSAO, "
                                                  "FATOR_AJUSTE, PRECO_PONTO, EMBUTIDO from GUIA where NO_GUIA = ?"),
                                   {nome.trimmed()});
    if (!q.next())
        return std::nullopt;
    Guia g;
    g.nome = q.value(0).toString();
    g.inclusao = q.value(1).toDouble();
    g.exclusao = q.value(2).toDouble();
    g.conversao = q.value(3).toDouble();
    g.fatorAjuste = q.value(4).toString() == Sim;
    // A null price stays an empty optional instead of reading as 0.
    if (!q.value(5).isNull())
        g.preco = q.value(5).toDouble();
    g.embutido = q.value(6).toString() == Sim;
    // The header query is released before the factor and item statements run on the same
    // connection.
    q.finish();
    QSqlQuery f = m_banco.executar(
        QStringLiteral("select PERCENTUAL, DESCRICAO, PADRAO from GUIA_FAT where NO_GUIA = ? order by NU_FATOR"),
        {g.nome});
    while (f.next())
        g.fatores << FatorImpacto{f.value(0).toDouble(), f.value(1).toString(), f.value(2).toString() == Sim};
    QSqlQuery i = m_banco.executar(
        QStringLiteral("select NU_ITEM, DESCRICAO, PONTOS from GUIA_INM where NO_GUIA = ? order by NU_ITEM"), {g.nome});
    while (i.next())
        g.itens << ItemGuia{i.value(0).toInt(), i.value(1).toString(), i.value(2).toDouble()};
    return g;
}

// Works like Buscar, but an unknown name is thrown as a Recusa instead of returned empty.
Guia GuiasMetricas::Ler(const QString &nome)
{
    const auto g = Buscar(nome);
    if (!g)
        throw Recusa(QStringLiteral("Guia de métricas não registrado: %1").arg(nome.trimmed()));
    return *g;
}

// Runs checks in memory only and stops at the first failure. In order: the name, percentages from
// 0 to 1000, a non-negative price, then the factors (range, no two within a cent, description, at
// most one default), then the items (description, points from 0 to 100000, unique number). Whether
// the name is free is checked by Gravar.
void GuiasMetricas::Validar(const Guia &g)
{
    const QString nome = g.nome.trimmed();
    if (nome.isEmpty())
        throw Recusa(QStringLiteral("O campo deve conter valor"), QStringLiteral("NO_GUIA"));
    if (const QString r = RecusaTexto(nome, QStringLiteral("NO_GUIA"), LarguraNome); !r.isEmpty())
        throw Recusa(r, QStringLiteral("NO_GUIA"));
    const struct {
        double valor;
        const char *campo;
    } percentuais[] = {{g.inclusao, "PC_INCLUSAO"}, {g.exclusao, "PC_EXCLUSAO"}, {g.conversao, "PC_CONVERSAO"}};
    for (const auto &p : percentuais)
        if (!std::isfinite(p.valor) || p.valor < 0 || p.valor > 1000)
            throw Recusa(QStringLiteral("O percentual deve estar entre 0 e 1000."), QString::fromLatin1(p.campo));
    if (g.preco && (!std::isfinite(*g.preco) || *g.preco < 0))
        throw Recusa(QStringLiteral("O preço do ponto não pode ser negativo."), QStringLiteral("PRECO_PONTO"));
    int padroes = 0;
    for (int i = 0; i < g.fatores.size(); ++i) {
        const FatorImpacto &f = g.fatores.at(i);
        if (!std::isfinite(f.percentual) || f.percentual < 0 || f.percentual > 1000)
            throw Recusa(QStringLiteral("O fator de impacto deve estar entre 0 e 1000 %."), QStringLiteral("PERCENTUAL"));
        // Each factor is compared with those before it, to the cent, so 50 and 50.004 count as the
        // same factor.
        for (int j = 0; j < i; ++j)
            if (mesmoPercentual(g.fatores.at(j).percentual, f.percentual))
                throw Recusa(QStringLiteral("O fator de impacto %1 % aparece duas vezes.")
                                 .arg(FormatoNumero::numero(f.percentual, 2)),
                             QStringLiteral("PERCENTUAL"));
        if (const QString r = RecusaTexto(f.descricao.trimmed(), QStringLiteral("DESCRICAO"), LarguraDescricao);
            !r.isEmpty())
            throw Recusa(r, QStringLiteral("DESCRICAO"));
        padroes += f.padrao ? 1 : 0;
    }
    if (padroes > 1)
        throw Recusa(QStringLiteral("Somente um fator de impacto pode ser o padrão."), QStringLiteral("PADRAO"));
    for (int i = 0; i < g.itens.size(); ++i) {
        const ItemGuia &it = g.itens.at(i);
        // Items refuse an empty description here; factors do not have this check.
        if (it.descricao.trimmed().isEmpty())
            throw Recusa(QStringLiteral("O campo deve conter valor"), QStringLiteral("DESCRICAO"));
        if (const QString r = RecusaTexto(it.descricao.trimmed(), QStringLiteral("DESCRICAO"), LarguraDescricao);
            !r.isEmpty())
            throw Recusa(r, QStringLiteral("DESCRICAO"));
        if (!std::isfinite(it.pontos) || it.pontos < 0 || it.pontos > 100000)
            throw Recusa(QStringLiteral("Os pontos do item devem estar entre 0 e 100000."), QStringLiteral("PONTOS"));
        for (int j = 0; j < i; ++j)
            if (g.itens.at(j).numero == it.numero)
                throw Recusa(QStringLiteral("O item %1 aparece duas vezes.").arg(it.numero), QStringLiteral("NU_ITEM"));
    }
}

// Writes the header, then the factors numbered 1, 2, ... in list order, which is the order Buscar
// reads them back. Items keep their own numbers. The caller supplies the transaction.
void GuiasMetricas::inserir(const Guia &g)
{
    m_banco.executar(QStringLiteral("insert into GUIA (NO_GUIA, PC_INCLUSAO, PC_EXCLUSAO, PC_CONVERSAO, FATOR_AJUSTE, "
                                    "PRECO_PONTO, EMBUTIDO) values (?, ?, ?, ?, ?, ?, ?)"),
                     {g.nome.trimmed(), g.inclusao, g.exclusao, g.conversao, g.fatorAjuste ? Sim : Nao,
                      numeroOuNulo(g.preco), g.embutido ? Sim : Nao});
    int n = 0;
    for (const FatorImpacto &f : g.fatores)
        m_banco.executar(QStringLiteral("insert into GUIA_FAT (NO_GUIA, NU_FATOR, PERCENTUAL, DESCRICAO, PADRAO) "
                                        "values (?, ?, ?, ?, ?)"),
                         {g.nome.trimmed(), ++n, f.percentual, f.descricao.trimmed(), f.padrao ? Sim : Nao});
    for (const ItemGuia &i : g.itens)
        m_banco.executar(
            QStringLiteral("insert into GUIA_INM (NO_GUIA, NU_ITEM, DESCRICAO, PONTOS) values (?, ?, ?, ?)"),
            {g.nome.trimmed(), i.numero, i.descricao.trimmed(), i.pontos});
}

// Child rows are deleted before the header row.
void GuiasMetricas::apagar(const QString &nome)
{
    for (const char *tabela : {"GUIA_FAT", "GUIA_INM", "GUIA"})
        m_banco.executar(QStringLiteral("delete from %1 where NO_GUIA = ?").arg(QLatin1String(tabela)), {nome});
}

// Returns why a guide cannot be changed, or an empty string. Unknown guides, built-in guides and
// guides used by a finished project are refused; Gravar throws the returned text.
QString GuiasMetricas::RecusaAlteracao(const QString &nome)
{
    const auto g = Buscar(nome);
    if (!g)
        return QStringLiteral("Guia de métricas não registrado: %1").arg(nome.trimmed());
    if (g->embutido)
        return QStringLiteral("O guia %1 é do programa e não pode ser alterado: copie-o.").arg(g->nome);
    if (m_banco.existeLinha(QStringLiteral("select CO_PROJETO from PROJETO where NO_GUIA = ? and SITUACAO = ?"),
                            {g->nome, Vocabulario::Finalizado}))
        return QStringLiteral("O guia %1 é usado por um projeto finalizado e não pode ser alterado: copie-o.")
            .arg(g->nome);
    return {};
}

// An empty anterior means a new guide, which is refused if the name exists. Otherwise the guide
// named anterior is replaced within the same transaction.
void GuiasMetricas::Gravar(const Guia &guia, const QString &anterior)
{
    Validar(guia);
    Guia g = guia;
    g.nome = guia.nome.trimmed();
    // A saved guide is never marked built-in, whatever the caller passed.
    g.embutido = false;
    GarantirEmbutidos();
    m_banco.transacao([&] {
        const QString antigo = anterior.trimmed();
        if (antigo.isEmpty()) {
            if (Buscar(g.nome))
                throw Recusa(QStringLiteral("Guia de métricas já registrado: %1").arg(g.nome), QStringLiteral("NO_GUIA"));
            inserir(g);
            return;
        }
        if (const QString r = RecusaAlteracao(antigo); !r.isEmpty())
            throw Recusa(r);
        // On a rename the new name must be free. Keeping the same name passes, because the old
        // rows are deleted before the insert.
        if (g.nome != antigo && Buscar(g.nome))
            throw Recusa(QStringLiteral("Guia de métricas já registrado: %1").arg(g.nome), QStringLiteral("NO_GUIA"));
        // The guide is replaced by delete and reinsert, so factors and items left out of g
        // disappear.
        apagar(antigo);
        inserir(g);
        // Projects that used the old name are moved to the new one.
        if (g.nome != antigo)
            m_banco.executar(QStringLiteral("update PROJETO set NO_GUIA = ? where NO_GUIA = ?"), {g.nome, antigo});
    });
}

// Gravar is called with no anterior, so an existing novoNome is refused. The copy is never
// built-in, so it can be edited.
Guia GuiasMetricas::Copiar(const QString &origem, const QString &novoNome)
{
    Guia g = Ler(origem);
    g.nome = novoNome.trimmed();
    g.embutido = false;
    Gravar(g);
    return g;
}

void GuiasMetricas::Excluir(const QString &nome)
{
    // The guide is read and the projects are checked inside the same transaction as the delete.
    m_banco.transacao([&] {
        const Guia g = Ler(nome);
        if (g.embutido)
            throw Recusa(QStringLiteral("O guia %1 é do programa e não pode ser excluído.").arg(g.nome));
        // Any project using the guide blocks deletion, whatever its situation.
        if (m_banco.existeLinha(QStringLiteral("select CO_PROJETO from PROJETO where NO_GUIA = ?"), {g.nome}))
            throw Recusa(QStringLiteral("O guia %1 é usado por projetos e não pode ser excluído.").arg(g.nome));
        apagar(g.nome);
    });
}

// The result is trimmed so it compares with the names read from GUIA.
QString GuiasMetricas::GuiaDoProjeto(const QString &a, const QString &p)
{
    return m_banco.valor(QStringLiteral("select NO_GUIA from PROJETO where CO_APLICATIVO = ? and CO_PROJETO = ?"), {a, p})
        .toString()
        .trimmed();
}

// Uses the same lookup as GuiaDoProjeto, but keyed by the development category instead of a
// project code.
QString GuiasMetricas::GuiaDoDesenvolvimento(const QString &a)
{
    return m_banco.valor(QStringLiteral("select NO_GUIA from PROJETO where CO_APLICATIVO = ? and CATEGORIA = ?"),
                         {a, Vocabulario::Desenvolvimento})
        .toString()
        .trimmed();
}

void GuiasMetricas::DefinirGuiaProjeto(const QString &a, const QString &p, const QString &nome)
{
    GarantirEmbutidos();
    m_banco.transacao([&] {
        OperacoesProjeto::ExigirEditavel(m_banco, a, p);
        // Clearing is refused while the project has non-measurable items, because their points
        // come from the guide.
        if (nome.trimmed().isEmpty()) {
            if (m_banco.existeLinha(
                    QStringLiteral("select NU_LINHA from ITEM_INM where CO_APLICATIVO = ? and CO_PROJETO = ?"), {a, p}))
                throw Recusa(QStringLiteral("O projeto tem itens não mensuráveis: exclua-os antes de retirar o guia."));
            m_banco.executar(QStringLiteral("update PROJETO set NO_GUIA = null where CO_APLICATIVO = ? and "
                                            "CO_PROJETO = ?"),
                             {a, p});
            return;
        }
        const Guia g = Ler(nome);
        QSqlQuery q = m_banco.executar(
            QStringLiteral("select NU_ITEM from ITEM_INM where CO_APLICATIVO = ? and CO_PROJETO = ?"), {a, p});
        // Every item number the project uses must exist in the new guide.
        while (q.next())
            if (!g.item(q.value(0).toInt()))
                throw Recusa(QStringLiteral("O guia %1 não tem o item não mensurável %2 que o projeto usa.")
                                 .arg(g.nome)
                                 .arg(q.value(0).toInt()));
        q.finish();
        m_banco.executar(QStringLiteral("update PROJETO set NO_GUIA = ? where CO_APLICATIVO = ? and CO_PROJETO = ?"),
                         {g.nome, a, p});
        // Factors the new guide does not list would be counted at its default:
        // they are set to it, so the register shows what is counted.
        for (const char *tabela : {"FUN_TD_M", "FUN_TT_M"}) {
            // One condition is added per factor of the new guide; factors 50, 75 and 90 give three
            // "abs(FATOR_IMPACTO - ?) >= 0.005" terms. Only stored values that match none of them,
            // to the cent, are set to null. A guide with no factors clears every stored factor of
            // the project.
            QString condicao;
            QVariantList valores{a, p};
            for (const FatorImpacto &f : g.fatores) {
                condicao += QStringLiteral(" and abs(FATOR_IMPACTO - ?) >= 0.005");
                valores << f.percentual;
            }
            m_banco.executar(QStringLiteral("update %1 set FATOR_IMPACTO = null where CO_APLICATIVO = ? and "
                                            "CO_PROJETO = ? and FATOR_IMPACTO is not null")
                                     .arg(QLatin1String(tabela)) +
                                 condicao,
                             valores);
        }
    });
}

// Items are listed in line order, with description and points per unit taken from the guide. Under
// an item missing from the guide, or a project with no guide, those fields keep the ItemProjeto
// defaults.
QList<ItemProjeto> ItensNaoMensuraveis::Listar(const QString &a, const QString &p)
{
    const QString nome = GuiasMetricas(m_banco).GuiaDoProjeto(a, p);
    const auto guia = nome.isEmpty() ? std::nullopt : GuiasMetricas(m_banco).Buscar(nome);
    QList<ItemProjeto> itens;
    QSqlQuery q = m_banco.executar(QStringLiteral("select NU_LINHA, NU_ITEM, QUANTIDADE, DESCRICAO from ITEM_INM "
                                                  "where CO_APLICATIVO = ? and CO_PROJETO = ? order by NU_LINHA"),
                                   {a, p});
    while (q.next()) {
        ItemProjeto i;
        i.linha = q.value(0).toInt();
        i.item = q.value(1).toInt();
        i.quantidade = q.value(2).toInt();
        i.descricao = q.value(3).toString();
        if (const ItemGuia *g = guia ? guia->item(i.item) : nullptr) {
            i.itemDescricao = g->descricao;
            i.pontosUnidade = g->pontos;
        }
        // Quantity times points per unit is multiplied in long double and then passed to
        // ValorCortado with 2, so 3 units of 0.6 give 1.8.
        i.pontos = ValorCortado(static_cast<double>(static_cast<long double>(i.quantidade) * i.pontosUnidade), 2);
        itens << i;
    }
    return itens;
}

// Holds the checks shared by Incluir and Alterar: an editable project with a guide, a quantity
// from 1 to QuantidadeMaxima, and a valid description. Returns the item's number in the guide.
int ItensNaoMensuraveis::itemDoGuia(const QString &a, const QString &p, const QString &item, int quantidade,
                                    const QString &descricao)
{
    OperacoesProjeto::ExigirEditavel(m_banco, a, p);
    GuiasMetricas guias(m_banco);
    const QString nome = guias.GuiaDoProjeto(a, p);
    if (nome.isEmpty())
        throw Recusa(QStringLiteral("O projeto não tem guia de métricas."));
    const Guia g = guias.Ler(nome);
    if (quantidade < 1 || quantidade > QuantidadeMaxima)
        throw Recusa(QStringLiteral("A quantidade deve ser um número inteiro de 1 a %1.").arg(QuantidadeMaxima),
                     QStringLiteral("QUANTIDADE"));
    if (TemCaractereControle(descricao))
        throw Recusa(QStringLiteral("Valor inválido para o campo!"), QStringLiteral("DESCRICAO"));
    if (const QString r = RecusaTexto(descricao.trimmed(), QStringLiteral("DESCRICAO"), GuiasMetricas::LarguraDescricao);
        !r.isEmpty())
        throw Recusa(r, QStringLiteral("DESCRICAO"));
    // The item may be given as a number or as a description. A number must exist in the guide. A
    // text is compared ignoring accents, case and spacing, and the first match wins, so "pagina
    // estatica" finds "Página estática".
    bool numero = false;
    const int n = item.trimmed().toInt(&numero);
    if (numero) {
        if (g.item(n))
            return n;
    } else {
        for (const ItemGuia &i : g.itens)
            if (ChaveSemAcento(i.descricao) == ChaveSemAcento(item))
                return i.numero;
    }
    throw Recusa(QStringLiteral("O guia %1 não tem o item não mensurável \"%2\".").arg(g.nome, item.trimmed()),
                 QStringLiteral("NU_ITEM"));
}

int ItensNaoMensuraveis::Incluir(const QString &a, const QString &p, const QString &item, int quantidade,
                                 const QString &descricao)
{
    int linha = 0;
    m_banco.transacao([&] {
        const int n = itemDoGuia(a, p, item, quantidade, descricao);
        // The new line is one past the project's highest. With no items, max is null, which toInt
        // reads as 0, so the first line is 1.
        linha = m_banco
                    .valor(QStringLiteral("select max(NU_LINHA) from ITEM_INM where CO_APLICATIVO = ? and "
                                          "CO_PROJETO = ?"),
                           {a, p})
                    .toInt() +
                1;
        m_banco.executar(QStringLiteral("insert into ITEM_INM (CO_APLICATIVO, CO_PROJETO, NU_LINHA, NU_ITEM, "
                                        "QUANTIDADE, DESCRICAO) values (?, ?, ?, ?, ?, ?)"),
                         {a, p, linha, n, quantidade, descricao.trimmed()});
    });
    return linha;
}

void ItensNaoMensuraveis::Alterar(const QString &a, const QString &p, int linha, const QString &item, int quantidade,
                                  const QString &descricao)
{
    m_banco.transacao([&] {
        const int n = itemDoGuia(a, p, item, quantidade, descricao);
        const int alteradas = m_banco
                                  .executar(QStringLiteral("update ITEM_INM set NU_ITEM = ?, QUANTIDADE = ?, "
                                                           "DESCRICAO = ? where CO_APLICATIVO = ? and CO_PROJETO = ? "
                                                           "and NU_LINHA = ?"),
                                            {n, quantidade, descricao.trimmed(), a, p, linha})
                                  .numRowsAffected();
        // When no row was changed, the line does not exist in this project.
        if (alteradas < 1)
            throw Recusa(QStringLiteral("O item %1 não está registrado neste projeto.").arg(linha));
    });
}

// Deleting a line that does not exist is not refused.
void ItensNaoMensuraveis::Excluir(const QString &a, const QString &p, int linha)
{
    m_banco.transacao([&] {
        OperacoesProjeto::ExigirEditavel(m_banco, a, p);
        m_banco.executar(
            QStringLiteral("delete from ITEM_INM where CO_APLICATIVO = ? and CO_PROJETO = ? and NU_LINHA = ?"),
            {a, p, linha});
    });
}
