/*
 * Builds the layout definitions of a project's reports: the function point count, the data and
 * transaction function lists, the processes list and the count for a contract. Each builder starts
 * from `base` for the title band, then adds column titles, detail bands and a summary band. Rows
 * come from SQL run through `Banco`, or from results already computed by `Contagem` and
 * `ContagemContrato`. `definicao` is the entry point. It fills in missing names, picks the builder
 * by report name, throws `Recusa` for unknown names or categories, and sets the PDF name. `gerar`
 * then lays that definition out with the print time.
 */
#include "reports/RelatoriosProjeto.h"

#include "core/Banco.h"
#include "core/Contagem.h"
#include "core/Recusa.h"
#include "core/FormatoNumero.h"
#include "core/Vocabulario.h"

#include <QCollator>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlRecord>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{

namespace F = FontesRelatorio;

// Project categories are matched exactly against `p.categoria`. `funcoes` refuses any other text,
// and `processos` gives an empty list for it.
const QString Desenvolvimento = QStringLiteral("DESENVOLVIMENTO");
const QString Melhoria = QStringLiteral("MELHORIA");

const QString TituloDados = QStringLiteral("Análise de Pontos de Função - Lista de Funções Tipo Dados");
const QString TituloTransacao =
    QStringLiteral("Análise de Pontos de Função - Lista de Funções Tipo Transação");
const QString TituloProcessos = QStringLiteral("Análise de Pontos de Função - Processos");

// Every report starts here: the title band spans the usable width and gets 1.5 more height. Lines
// that `pontosFuncao` and `contrato` add at the band's height therefore land below that gap.
DefinicaoRelatorio base(const QString &titulo, const ProjetoRelatorio &p)
{
    DefinicaoRelatorio d;
    d.titulo = titulo;
    d.tituloBanda = DefinicaoRelatorio::bandaTitulo(d.larguraUtil(), p.aplicativo, p.projeto, p.categoria,
                                                    p.nomeAplicativo, p.tituloProjeto);
    d.tituloBanda.altura += 1.5;
    return d;
}

// Sorts rows by their first `chaves` texts as Portuguese readers expect
// ("Área" with the A's, before "B"; case and accents only break ties).
void ordenar(QList<QStringList> &linhas, int chaves)
{
    // Numeric mode compares runs of digits by value, so "EE9" sorts before "EE10" rather than
    // after "EE1". With case ignored, "abc", "Área" and "B" come out in that order.
    QCollator c(QLocale(QLocale::Portuguese, QLocale::Brazil));
    c.setCaseSensitivity(Qt::CaseInsensitive);
    c.setNumericMode(true);
    // Sort keys once per text, then compare keys: far cheaper than collating pairs.
    struct Linha {
        std::vector<QCollatorSortKey> chaves;
        qsizetype indice;
    };
    // Only the keys and original indices are sorted; each row is moved just once, at the end.
    std::vector<Linha> ordem;
    ordem.reserve(size_t(linhas.size()));
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        Linha l{{}, i};
        // Every row needs at least `chaves` texts; the keys are taken in column order, so column 0
        // decides first.
        for (int k = 0; k < chaves; ++k)
            l.chaves.push_back(c.sortKey(linhas.at(i).at(k)));
        ordem.push_back(std::move(l));
    }
    // A stable sort keeps rows whose keys are all equal in the order the query returned them.
    std::stable_sort(ordem.begin(), ordem.end(), [&](const Linha &a, const Linha &b) {
        for (int k = 0; k < chaves; ++k) {
            const int r = a.chaves[size_t(k)].compare(b.chaves[size_t(k)]);
            if (r != 0)
                return r < 0;
        }
        // Equal keys must not count as "less", or the comparison would not be a strict weak
        // ordering.
        return false;
    });
    QList<QStringList> ordenadas;
    ordenadas.reserve(linhas.size());
    for (const Linha &l : ordem)
        ordenadas << std::move(linhas[l.indice]);
    linhas = std::move(ordenadas);
}

// One copy of each repeated text of a long list ("ALI", "Média", "7"),
// shared by every row that shows it.
class Textos
{
public:
    // Returns the copy already stored when an equal text was seen, else stores and returns this
    // one. Qt's implicit sharing then lets every row's entry point at one buffer per distinct
    // text.
    QString operator()(const QString &t)
    {
        auto i = m_textos.constFind(t);
        return i == m_textos.constEnd() ? *m_textos.insert(t) : *i;
    }

private:
    // Grows for as long as the `Textos` object lives; `linhasFuncoes` keeps one per query, so the
    // set goes away once the rows are built.
    QSet<QString> m_textos;
};

// The detail bands of a list made on demand from its rows: `bandaDe` lays
// out one row (its wrapped columns already broken into lines).
void detalhesSobDemanda(DefinicaoRelatorio &d, QList<QStringList> linhas,
                        std::function<Banda(const QStringList &)> bandaDe)
{
    // The rows go into one shared, const list, so every copy of the generator's `std::function`
    // uses the same rows and keeps them alive.
    auto guardadas = std::make_shared<const QList<QStringList>>(std::move(linhas));
    // Tells the layout which indices, 0 to size − 1, `gerarDetalhe` may be called with; `at`
    // requires the index to stay in that range.
    d.quantidadeGerada = guardadas->size();
    d.gerarDetalhe = [guardadas, bandaDe = std::move(bandaDe)](qsizetype i) { return bandaDe(guardadas->at(i)); };
}

// Appended right after the table name, so it opens the where clause. Its two placeholders take the
// application code, then the project code.
const QString CondicaoProjeto = QStringLiteral(" where CO_APLICATIVO = ? and CO_PROJETO = ?");

// One row of the summary: bold italic caption and right-aligned value.
void linhaResumo(Banda &b, double x, double larguraLegenda, double larguraValor, double y,
                 const QString &legenda, const QString &valor, const QString &nome)
{
    // The value's box starts where the caption's ends. With x 100, caption 50 and value w − 150,
    // the right-aligned value ends exactly at the usable width w.
    b.texto(QRectF(x, y, larguraLegenda, 0), legenda, F::negritoItalico());
    // Only the value carries `nome`, so the name identifies the figure and not its caption.
    b.texto(QRectF(x + larguraLegenda, y, larguraValor, 0), valor, F::normal(), Qt::AlignRight, nome);
}

// A column of a list: its title over it and where its rows' texts go.
struct Coluna {
    QString titulo;
    double x, largura;
    Qt::Alignment alinhamento = Qt::AlignLeft;
};

// The column titles, bold italic, with the rule under them.
void cabecalhoColunas(DefinicaoRelatorio &d, const QList<Coluna> &colunas)
{
    for (const Coluna &c : colunas)
        d.cabecalhoColunas.texto(QRectF(c.x, 0.5, c.largura, 0), c.titulo, F::negritoItalico(), c.alinhamento);
    // The rule is drawn 0.8 below the band's current height and is 0.2 thick. The height then
    // grows by 1.2, so the rule ends inside the band with 0.2 to spare.
    d.cabecalhoColunas.linha(d.cabecalhoColunas.altura + 0.8, 0, d.larguraUtil(), 0.2);
    d.cabecalhoColunas.altura += 1.2;
}

// One row of a list: its texts in their columns, those of `quebradas` over
// as many lines as they need (already broken into lines when `emLinhas`),
// the first one named `nome`.
Banda bandaLinha(const QList<Coluna> &colunas, const QStringList &textos, const QList<int> &quebradas,
                 bool emLinhas, const QString &nome)
{
    // Every text starts 0.4 below the band's top. Single-line columns keep their alignment, while
    // wrapped columns are laid out without one.
    Banda b;
    for (int i = 0; i < colunas.size(); ++i) {
        const Coluna &c = colunas.at(i);
        const QRectF caixa(c.x, 0.4, c.largura, 0);
        // `textoEmLinhas` takes text already split on '\n'; `textoQuebrado` is given the raw text
        // to break at the column's width.
        if (!quebradas.contains(i))
            b.texto(caixa, textos.at(i), F::normal(), c.alinhamento);
        else if (emLinhas)
            b.textoEmLinhas(caixa, textos.at(i), F::normal());
        else
            b.textoQuebrado(caixa, textos.at(i), F::normal());
    }
    // Texts are added in column order, so the first element belongs to column 0; the list of
    // columns must not be empty.
    b.elementos.first().nome = nome;
    // Adds 0.4 under the texts, matching the 0.4 left above them.
    b.altura += 0.4;
    return b;
}

// The rows a function list shows and sums: the project's, and on
// enhancement projects only those with an enhancement kind (an empty kind
// means "taken over unchanged", like null) of the list's function kinds,
// the kinds bound as values.
struct FiltroFuncoes {
    // Either empty for development or starting with " and", so it can follow `CondicaoProjeto`
    // directly.
    QString condicao;
    // Application and project codes first, then one value per `FUNCAO = ?`, in the order of the
    // placeholders.
    QVariantList valores;
};

FiltroFuncoes filtroFuncoes(const ProjetoRelatorio &p, bool dados, bool melhoria)
{
    // Development lists take every row of the project, so only the two key values are bound.
    FiltroFuncoes f{QString(), {p.aplicativo, p.projeto}};
    if (!melhoria)
        return f;
    // Data lists take ALI and AIE; transaction lists take EE, EEC, SE and CE.
    const QStringList tipos =
        dados ? QStringList{Vocabulario::ALI, Vocabulario::AIE}
              : QStringList{Vocabulario::EE, Vocabulario::EEC, Vocabulario::SE, Vocabulario::CE};
    // Rows whose MELHORIA is null, empty or only blanks are left out. For a data list this builds
    // " and MELHORIA is not null and trim(MELHORIA) <> '' and (FUNCAO = ? or FUNCAO = ?)" with
    // values {application, project, ALI, AIE}.
    f.condicao = QStringLiteral(" and MELHORIA is not null and trim(MELHORIA) <> '' and (");
    for (int i = 0; i < tipos.size(); ++i) {
        // Only the first kind goes without " or ", so the parenthesised list stays valid for any
        // number of kinds.
        f.condicao += (i ? QStringLiteral(" or FUNCAO = ?") : QStringLiteral("FUNCAO = ?"));
        f.valores << tipos.at(i);
    }
    f.condicao += QLatin1Char(')');
    return f;
}

// Enhancement lists narrow the description from 94 to 82 to make room for the 11-wide "Melh."
// column at 99. The other columns keep fixed positions, and the points take whatever is left of w
// after 163. Description must stay at index 1, since `detalhesFuncoes` wraps that column.
QList<Coluna> colunasFuncoes(double w, bool dados, bool melhoria)
{
    QList<Coluna> colunas;
    colunas << Coluna{QStringLiteral("Função"), 0, 12, Qt::AlignLeft};
    // 15 + 82 = 97 leaves a gap before the enhancement column at 99; without it, 15 + 94 = 109
    // still ends before the count column at 111.
    colunas << Coluna{QStringLiteral("Descrição"), 15, melhoria ? 82.0 : 94.0, Qt::AlignLeft};
    if (melhoria)
        colunas << Coluna{QStringLiteral("Melh."), 99, 11, Qt::AlignLeft};
    colunas << Coluna{dados ? QStringLiteral("RLR") : QStringLiteral("ALR"), 111, 13, Qt::AlignRight};
    colunas << Coluna{QStringLiteral("Itens"), 125, 13, Qt::AlignRight};
    colunas << Coluna{QStringLiteral("Complexidade"), 141, 22, Qt::AlignLeft};
    colunas << Coluna{QStringLiteral("Pontos"), 163, w - 163, Qt::AlignRight};
    return colunas;
}

// The texts of a function list's rows, in the columns' order.
QList<QStringList> linhasFuncoes(Banco &banco, const QString &tabela, const QString &arquivos,
                                 const FiltroFuncoes &filtro, bool melhoria)
{
    // The aliases give the columns fixed names whatever `tabela` is; `arquivos` is the count
    // column chosen by `funcoes`, read back as ARQUIVOS. The database's order is later replaced by
    // `ordenar`.
    const QString sqlLinhas =
        QStringLiteral("select FUNCAO as FUNCAO, DESCRICAO as DESCRICAO, ") +
        (melhoria ? QStringLiteral("MELHORIA as MELHORIA, ") : QString()) + arquivos +
        QStringLiteral(" as ARQUIVOS, ITENS_DADOS as ITENS_DADOS, COMPLEXIDADE as COMPLEXIDADE, "
                       "PONTOS_FUNCAO as PONTOS_FUNCAO from ") +
        tabela + CondicaoProjeto + filtro.condicao + QStringLiteral(" order by FUNCAO, DESCRICAO");
    // Binds `filtro.valores`, whose first two values answer `CondicaoProjeto`'s placeholders and
    // the rest the kinds in `filtro.condicao`.
    QSqlQuery q = banco.executar(sqlLinhas, filtro.valores);
    QList<QStringList> linhas;
    Textos repetido;
    q.setForwardOnly(true);
    while (q.next()) {
        QStringList l;
        // Descriptions are kept as read, while every short, repeated text goes through `repetido`.
        l << repetido(q.value(QStringLiteral("FUNCAO")).toString())
          << q.value(QStringLiteral("DESCRICAO")).toString();
        if (melhoria)
            l << repetido(q.value(QStringLiteral("MELHORIA")).toString().left(3));
        // Counts are shown with no decimals, and points in `FormatoNumero::geral` form.
        l << repetido(FormatoNumero::fixo(q.value(QStringLiteral("ARQUIVOS")).toDouble(), 0))
          << repetido(FormatoNumero::fixo(q.value(QStringLiteral("ITENS_DADOS")).toDouble(), 0))
          << repetido(q.value(QStringLiteral("COMPLEXIDADE")).toString())
          << repetido(FormatoNumero::geral(q.value(QStringLiteral("PONTOS_FUNCAO")).toDouble()));
        linhas << l;
    }
    return linhas;
}

// The rows of a function list in kind and description order, each band
// made when its page is laid out.
void detalhesFuncoes(DefinicaoRelatorio &d, QList<QStringList> linhas, const QList<Coluna> &colunas)
{
    // Sorted by function kind, then description, with the Portuguese collator.
    ordenar(linhas, 2);
    // The description broken into lines once.
    for (QStringList &l : linhas)
        l[1] = MedidaTexto::quebrar(l.at(1), F::normal(), colunas.at(1).largura).join(QLatin1Char('\n'));
    detalhesSobDemanda(d, std::move(linhas), [colunas](const QStringList &l) {
        Banda b = bandaLinha(colunas, l, {1}, true, QStringLiteral("FUNCAO"));
        // Besides the FUNCAO name that `bandaLinha` puts on element 0, element 1 is named
        // DESCRICAO.
        b.elementos[1].nome = QStringLiteral("DESCRICAO");
        return b;
    });
}

// The sums of a development function list: its points, the adjustment
// factor and the adjusted points.
void resumoFuncoesDesenvolvimento(Banda &r, Banco &banco, const QString &tabela, const QVariantList &chave,
                                  double w)
{
    // The factor comes from PONTOS_D for the same project, and the total sums every row of the
    // list's table for that project.
    const QVariant fator =
        banco.valor(QStringLiteral("select FATOR_AJUSTE as FATOR_AJUSTE from PONTOS_D") + CondicaoProjeto, chave);
    const double total =
        banco.valor(QStringLiteral("select sum(PONTOS_FUNCAO) as TOTAL_PONTOS from ") + tabela + CondicaoProjeto,
                    chave)
            .toDouble();
    // A missing row and a null factor both count as "no factor". The factor line is then blank and
    // the adjusted points print as 0.
    const bool temFator = fator.isValid() && !fator.isNull();
    const double f = temFator ? fator.toDouble() : 0;
    linhaResumo(r, 100, 50, w - 150, 2, QStringLiteral("Total de Pontos"), FormatoNumero::fixo(total, 2, 8),
                QStringLiteral("qrTotalPontos"));
    linhaResumo(r, 100, 50, w - 150, 6.5, QStringLiteral("Fator de Ajuste"),
                temFator ? FormatoNumero::geral(f) : QString(), QStringLiteral("qrFatorAjuste"));
    // Adjusted points are total × factor; for example, 120 points with factor 1.05 give 126.00.
    linhaResumo(r, 100, 50, w - 150, 11, QStringLiteral("Pontos Ajustados"), FormatoNumero::fixo(total * f, 2, 8),
                QStringLiteral("qrPontosAjustados"));
}

// The sums of an enhancement function list: the points by enhancement kind,
// both adjustment factors and the adjusted points.
void resumoFuncoesMelhoria(Banda &r, Banco &banco, const QString &tabela, const FiltroFuncoes &filtro,
                           const QVariantList &chave, double w)
{
    // FATOR_AJUSTE_D is printed as the previous factor, and FATOR_AJUSTE_M as the current one.
    QSqlQuery z = banco.executar(
        QStringLiteral("select FATOR_AJUSTE_D as FATOR_AJUSTE_D, FATOR_AJUSTE_M as FATOR_AJUSTE_M from PONTOS_M") +
            CondicaoProjeto,
        chave);
    // With no PONTOS_M row for the project, both factors are 0 and their lines stay blank.
    const bool temFatores = z.next();
    const double fd = temFatores ? z.value(0).toDouble() : 0, fm = temFatores ? z.value(1).toDouble() : 0;
    // Uses the same filter as the list, so the sums cover exactly the rows shown above them.
    QSqlQuery s = banco.executar(QStringLiteral("select MELHORIA as MELHORIA, PONTOS_FUNCAO as PONTOS_FUNCAO from ") +
                                     tabela + CondicaoProjeto + filtro.condicao,
                                 filtro.valores);
    double inc = 0, alt = 0, exc = 0, con = 0;
    while (s.next()) {
        // Trimmed so that padded kinds still match; any kind other than the four named adds
        // nothing to the totals.
        const QString m = s.value(0).toString().trimmed();
        const double pontos = s.value(1).toDouble();
        if (m == Vocabulario::Inclusao)
            inc += pontos;
        else if (m == Vocabulario::Alteracao)
            alt += pontos;
        else if (m == Vocabulario::Exclusao)
            exc += pontos;
        else if (m == Vocabulario::Conversao)
            con += pontos;
    }
    // Deletions use the previous factor, and all other kinds the current one. For example, inc 40,
    // alt 20, con 0, exc 10, fm 1.1 and fd 1.0 give 60 × 1.1 + 10 × 1.0 = 76.
    const double ajustados = (inc + alt + con) * fm + exc * fd;
    // The four totals fill the left side, from x 0 with values ending at 72. The factors and
    // adjusted points sit on the right from 100, sharing rows 6.5, 11 and 15.5.
    linhaResumo(r, 0, 50, 22, 2, QStringLiteral("Total de Pontos Incluídos"), FormatoNumero::fixo(inc, 2, 8),
                QStringLiteral("qrPontosIncluidos"));
    linhaResumo(r, 0, 50, 22, 6.5, QStringLiteral("Total de Pontos Alterados"), FormatoNumero::fixo(alt, 2, 8),
                QStringLiteral("qrPontosAlterados"));
    linhaResumo(r, 0, 50, 22, 11, QStringLiteral("Total de Pontos Convertidos"), FormatoNumero::fixo(con, 2, 8),
                QStringLiteral("qrPontosConvertidos"));
    linhaResumo(r, 0, 50, 22, 15.5, QStringLiteral("Total de Pontos Excluídos"), FormatoNumero::fixo(exc, 2, 8),
                QStringLiteral("qrPontosExcluidos"));
    linhaResumo(r, 100, 50, w - 150, 6.5, QStringLiteral("Fator de Ajuste Anterior"),
                temFatores ? FormatoNumero::geral(fd) : QString(), QStringLiteral("qrFatorAjusteD"));
    linhaResumo(r, 100, 50, w - 150, 11, QStringLiteral("Fator de Ajuste Atual"),
                temFatores ? FormatoNumero::geral(fm) : QString(), QStringLiteral("qrFatorAjusteM"));
    linhaResumo(r, 100, 50, w - 150, 15.5, QStringLiteral("Pontos Ajustados"), FormatoNumero::fixo(ajustados, 2, 8),
                QStringLiteral("qrPontosAjustados"));
}

// Shows `v` as given, with two decimals and " %", without scaling it by 100.
QString percentualContrato(double v)
{
    return FormatoNumero::numero(v, 2) + QStringLiteral(" %");
}

// One row per counted function: its mark, points, percentage (with the
// function's impact factor when the guide applies one) and contract points.
void funcoesContrato(DefinicaoRelatorio &d, const ResultadoContrato &r, const QList<Coluna> &colunas)
{
    // When the guide applies impact factors, each row shows its percentage, then "×" and the
    // function's own factor.
    const auto fator = [&](const LinhaContrato &l) {
        QString f = percentualContrato(l.percentual);
        if (r.guia.fatorAjuste)
            f += QStringLiteral(" × ") + FormatoNumero::numero(l.fatorAjuste, 2);
        return f;
    };
    // Contract rows are made all at once into `d.detalhes`, in the order of `r.funcoes`, with no
    // sorting here.
    for (const LinhaContrato &l : r.funcoes) {
        const QStringList textos{l.funcao,
                                 l.descricao,
                                 l.marca,
                                 l.complexidade,
                                 FormatoNumero::numero(l.pontos, 2),
                                 fator(l),
                                 FormatoNumero::numero(l.contrato, 2)};
        // The description (column 1) is wrapped by `textoQuebrado`, since these texts were not
        // split beforehand.
        d.detalhes << bandaLinha(colunas, textos, {1}, false, QStringLiteral("FUNCAO"));
    }
}

// The items not measurable, under a heading of their own; nothing without any.
void itensContrato(DefinicaoRelatorio &d, const ResultadoContrato &r)
{
    if (r.itens.isEmpty())
        return;
    const double w = d.larguraUtil();
    Banda cabecalho;
    cabecalho.linha(0.6, 0, w, 0.2);
    cabecalho.texto(QRectF(0, 2, w, 0), QStringLiteral("Itens Não Mensuráveis"), F::negritoItalico());
    const QList<Coluna> itens{{QStringLiteral("Item"), 0, 62, Qt::AlignLeft},
                              {QStringLiteral("Descrição"), 63, 60, Qt::AlignLeft},
                              {QStringLiteral("Quantidade"), 124, 14, Qt::AlignRight},
                              {QStringLiteral("PF/Unid."), 139, 20, Qt::AlignRight},
                              {QStringLiteral("PF Contrato"), 160, w - 160, Qt::AlignRight}};
    // Column titles go 1 below the heading's current height, and the band gains 1 more height
    // under them.
    const double y = cabecalho.altura + 1;
    for (const Coluna &c : itens)
        cabecalho.texto(QRectF(c.x, y, c.largura, 0), c.titulo, F::negritoItalico(), c.alinhamento);
    cabecalho.altura += 1;
    d.detalhes << std::move(cabecalho);
    for (const ItemProjeto &i : r.itens) {
        const QStringList textos{i.itemDescricao, i.descricao, QString::number(i.quantidade),
                                 FormatoNumero::numero(i.pontosUnidade, 2), FormatoNumero::numero(i.pontos, 2)};
        // Both the item and its description can wrap; the item text is the element named ITEM.
        d.detalhes << bandaLinha(itens, textos, {0, 1}, false, QStringLiteral("ITEM"));
    }
}

// Totals: by mark the points, the percentage and the contract points; then
// the items, the adjustment factor, the contract's points, price and value.
void resumoContrato(Banda &z, const ResultadoContrato &r, double w)
{
    z.linha(0.6, 0, w, 0.2);
    double y = 2;
    const double passo = 4.5;
    // Each entry refers to a mark inside `r`, which outlives the loop.
    const struct {
        const char *legenda;
        const ResultadoContrato::Marca &m;
        double percentual; // < 0: impact factors of each function
        const char *nome;
    } marcas[] = {{"Incluídos", r.inclusao, r.guia.inclusao, "qrContratoInc"},
                  {"Alterados", r.alteracao, -1, "qrContratoAlt"},
                  {"Excluídos", r.exclusao, r.guia.exclusao, "qrContratoExc"},
                  {"Conversão", r.conversao, r.guia.conversao, "qrContratoCon"}};
    // Rows are 4.5 apart from y 2, so the four marks sit at 2, 6.5, 11 and 15.5, and the items
    // line at 20.
    for (const auto &m : marcas) {
        // The captions are UTF-8 literals with accents, hence `fromUtf8`.
        z.texto(QRectF(0, y, 50, 0), QStringLiteral("PF %1").arg(QString::fromUtf8(m.legenda)), F::negritoItalico());
        z.texto(QRectF(50, y, 25, 0), FormatoNumero::numero(m.m.pontos, 2), F::normal(), Qt::AlignRight);
        z.texto(QRectF(78, y, 60, 0),
                m.percentual < 0 ? QStringLiteral("× fator de impacto")
                                 : QStringLiteral("× ") + percentualContrato(m.percentual),
                F::normal());
        z.texto(QRectF(140, y, w - 140, 0), FormatoNumero::numero(m.m.contrato, 2), F::normal(), Qt::AlignRight,
                QString::fromLatin1(m.nome));
        y += passo;
    }
    linhaResumo(z, 0, 138, w - 138, y, QStringLiteral("Itens Não Mensuráveis"), FormatoNumero::numero(r.pontosItens, 2),
                QStringLiteral("qrItens"));
    y += passo;
    // The factor row appears only when `r.fatorAjuste` is set. With it, PF do Contrato lands at
    // 29, price at 33.5 and value at 38; without it, each moves up one step.
    if (r.fatorAjuste) {
        QString f = FormatoNumero::numero(*r.fatorAjuste, 2);
        // The deletions' factor is added in parentheses only when it is present.
        if (r.fatorAjusteD)
            f += QStringLiteral(" (exclusões: ") + FormatoNumero::numero(*r.fatorAjusteD, 2) + QLatin1Char(')');
        linhaResumo(z, 0, 100, w - 100, y, QStringLiteral("Fator de Ajuste"), f, QStringLiteral("qrFatorAjuste"));
        y += passo;
    }
    linhaResumo(z, 0, 138, w - 138, y, QStringLiteral("PF do Contrato"), FormatoNumero::numero(r.total, 2),
                QStringLiteral("qrPFContrato"));
    y += passo;
    // A missing price or value shows "-" rather than a blank or zero.
    linhaResumo(z, 0, 138, w - 138, y, QStringLiteral("Preço do Ponto"),
                r.guia.preco ? FormatoNumero::moeda(*r.guia.preco) : QStringLiteral("-"), QStringLiteral("qrPreco"));
    y += passo;
    linhaResumo(z, 0, 138, w - 138, y, QStringLiteral("Valor do Contrato"),
                r.valor ? FormatoNumero::moeda(*r.valor) : QStringLiteral("-"), QStringLiteral("qrValor"));
    // The closing rule goes 1 below the band's height; the height then grows by 1.5 to hold it.
    z.linha(z.altura + 1, 0, w, 0.2);
    z.altura += 1.5;
}

} // namespace

namespace RelatoriosProjeto
{

// Names are read from APLICATI and PROJETO and trimmed. When no row matches, a name stays empty
// and no error is raised.
ProjetoRelatorio identificar(Banco &banco, const QString &a, const QString &p, const QString &categoria)
{
    ProjetoRelatorio r{a, p, categoria, {}, {}};
    QSqlQuery q = banco.executar(QStringLiteral("select NO_APLICATIVO from APLICATI where CO_APLICATIVO = ?"), {a});
    if (q.next())
        r.nomeAplicativo = q.value(0).toString().trimmed();
    // `q` is reused for the second query once the first one's result has been read.
    q = banco.executar(QStringLiteral("select TITULO from PROJETO") + CondicaoProjeto, {a, p});
    if (q.next())
        r.tituloProjeto = q.value(0).toString().trimmed();
    return r;
}

// The whole count goes into one detail band with two columns. Every value element carries a figure
// name and shows `f.texto` of that name. The left column holds the functions and points for
// development, or seven figures for enhancement, followed by the application size. The right
// column holds the fourteen influence items and their total.
DefinicaoRelatorio pontosFuncao(const FigurasContagem &f, const ProjetoRelatorio &p)
{
    DefinicaoRelatorio d = base(f.tituloRelatorio(), p);
    d.nomeArquivo = QStringLiteral("contagem");
    // The extra line goes at the title band's current height, under the space `base` left.
    if (f.baseAposMelhorias) {
        Banda &t = d.tituloBanda;
        t.texto(QRectF(0, t.altura, d.larguraUtil(), 0), QString::fromUtf8(FigurasContagem::BaseAposMelhorias),
                F::negritoItalico(), Qt::AlignLeft, QStringLiteral("lblBaseMelhorias"));
        t.altura += 1.5;
    }
    Banda b;
    const double passo = 5.2;
    auto titulo = [&](double x, double y, const QString &t) {
        b.texto(QRectF(x, y, 80, 0), t, F::negritoItalico());
    };
    // Legends are 55 wide from x + 3, and values are right-aligned in 24 from x + 58, so a value
    // ends at x + 82. For the right column, at x 95, that is 177.
    auto linha = [&](double x, double y, const QString &legenda, const QString &nome, bool destaque = false) {
        const FonteRelatorio fonte = destaque ? F::negritoItalico() : F::normal();
        b.texto(QRectF(x + 3, y, 55, 0), legenda, fonte);
        b.texto(QRectF(x + 58, y, 24, 0), f.texto(nome), fonte, Qt::AlignRight, nome);
    };
    // Left column.
    double y = 4;
    const double xe = 0;
    if (f.desenvolvimento()) {
        titulo(xe, y, QStringLiteral("Funções"));
        y += passo;
        const char *legendas[] = {"Arquivos Lógicos Internos", "Arquivos de Interface Externa",
                                  "Entradas Externas",         "Saídas Externas",
                                  "Consultas Externas",        "Conversão"};
        const QStringList nomes = FigurasContagem::nomesFuncoes();
        // Legends and `nomesFuncoes` are paired by index, so that list must hold at least six
        // names in this order.
        for (int i = 0; i < 6; ++i, y += passo)
            linha(xe, y, QString::fromUtf8(legendas[i]), nomes.at(i));
        y += passo / 2;
        titulo(xe, y, QStringLiteral("Pontos de Função"));
        y += passo;
        linha(xe, y, QStringLiteral("Não Ajustados"), QStringLiteral("lblPontosBrutos"));
        y += passo;
        linha(xe, y, QStringLiteral("Fator de Ajuste"), QStringLiteral("lblFatorAjuste"));
        y += passo;
        linha(xe, y, QStringLiteral("Total de Pontos"), QStringLiteral("lblAjustados"));
        y += passo;
    } else {
        titulo(xe, y, QStringLiteral("Pontos do Projeto"));
        y += passo;
        const char *legendas[] = {"Pontos Incluídos", "Pontos Alterados",         "Pontos Convertidos",
                                  "Pontos Excluídos", "Fator de Ajuste Anterior", "Fator de Ajuste Atual",
                                  "Pontos Ajustados"};
        const QStringList nomes = FigurasContagem::nomesMelhoria();
        // Only index 6, "Pontos Ajustados", is set in the emphasis font.
        for (int i = 0; i < 7; ++i, y += passo)
            linha(xe, y, QString::fromUtf8(legendas[i]), nomes.at(i), i == 6);
    }
    // Both branches leave `y` one step past their last row; half a step more separates the size
    // heading.
    y += passo / 2;
    titulo(xe, y, QStringLiteral("Tamanho do Aplicativo"));
    y += passo;
    b.texto(QRectF(xe + 3, y, 80, 0), f.texto(QStringLiteral("lblTamanhoApl")), F::normal(), Qt::AlignLeft,
            QStringLiteral("lblTamanhoApl"));

    // Right column.
    const double xd = 95;
    double yd = 4;
    titulo(xd, yd, QStringLiteral("Itens de Influência"));
    yd += passo;
    const char *itens[] = {"Comunicação de Dados",
                           "Funções Distribuídas",
                           "Performance",
                           "Equipamento",
                           "Volume de Transações",
                           "Entrada de Dados Online",
                           "Interface com o Usuário",
                           "Atualizações Online",
                           "Processamento Complexo",
                           "Reusabilidade do Código",
                           "Facilidade de Implantação",
                           "Facilidade Operacional",
                           "Múltiplos Locais",
                           "Facilidade de Mudanças"};
    const QStringList nomesItens = FigurasContagem::nomesItens();
    // `nomesItens` must hold at least fourteen names, paired by index with these captions.
    for (int i = 0; i < 14; ++i, yd += passo)
        linha(xd, yd, QString::fromUtf8(itens[i]), nomesItens.at(i));
    linha(xd, yd, QStringLiteral("Total"), QStringLiteral("lblTotal"), true);
    // "Total" and its value are bold (not italic) on this report.
    b.elementos[b.elementos.size() - 2].fonte = F::negrito();
    b.elementos.last().fonte = F::negrito();
    d.detalhes << b;
    return d;
}

// The category is checked before any query, so an unknown one raises `Recusa` without touching the
// database.
DefinicaoRelatorio funcoes(Banco &banco, const ProjetoRelatorio &p, bool dados)
{
    const bool melhoria = p.categoria == Melhoria;
    if (!melhoria && p.categoria != Desenvolvimento)
        throw Recusa(
            QStringLiteral("Categoria de projeto desconhecida: \"%1\".").arg(p.categoria));
    DefinicaoRelatorio d = base(dados ? TituloDados : TituloTransacao, p);
    // Data lists on enhancement projects read FUN_TD_M, and transaction lists on development
    // projects read FUN_TT_D.
    const QString tabela =
        QStringLiteral("FUN_T%1_%2").arg(QChar(dados ? u'D' : u'T'), QChar(melhoria ? u'M' : u'D'));
    const QString arquivos = dados ? QStringLiteral("REG_LOGICOS") : QStringLiteral("ARQ_LOGICOS");
    // The summary's factor queries bind only the project key; the sums of points use the list's
    // own filter.
    const QVariantList chave{p.aplicativo, p.projeto};
    const FiltroFuncoes filtro = filtroFuncoes(p, dados, melhoria);
    const double w = d.larguraUtil();
    const QList<Coluna> colunas = colunasFuncoes(w, dados, melhoria);
    cabecalhoColunas(d, colunas);
    detalhesFuncoes(d, linhasFuncoes(banco, tabela, arquivos, filtro, melhoria), colunas);

    Banda &r = d.resumo;
    // The summary opens with a rule at 0.6; the summary functions write from y 2 down.
    r.linha(0.6, 0, w, 0.2);
    if (melhoria)
        resumoFuncoesMelhoria(r, banco, tabela, filtro, chave, w);
    else
        resumoFuncoesDesenvolvimento(r, banco, tabela, chave, w);
    r.linha(r.altura + 1, 0, w, 0.2);
    r.altura += 1.5;
    return d;
}

// Pairs each transaction function with the data functions it references through ESTR_TT_*, one row
// per distinct pair and operation. Development projects are matched by application only, and
// enhancement projects also by project. Any other category runs no query and yields headers with
// no rows.
DefinicaoRelatorio processos(Banco &banco, const ProjetoRelatorio &p)
{
    DefinicaoRelatorio d = base(TituloProcessos, p);
    const double w = d.larguraUtil();
    // Columns built without an alignment keep the default, left.
    const QList<Coluna> colunas{{QStringLiteral("Função"), 0, 12},
                                {QStringLiteral("Descrição"), 15, 66},
                                {QStringLiteral("Função"), 83, 12},
                                {QStringLiteral("Descrição"), 98, 62},
                                {QStringLiteral("Operação"), 161, w - 161}};
    cabecalhoColunas(d, colunas);

    const QString selecao = QStringLiteral(
        "select distinct tt.FUNCAO as FUNCAO, tt.DESCRICAO as DESCRICAO, td.FUNCAO as FUNCAO_1, "
        "td.DESCRICAO as DESCRICAO_1, ee.OPERACAO as OPERACAO ");
    QString sql;
    QVariantList valores;
    if (p.categoria == Desenvolvimento) {
        sql = selecao + QStringLiteral("from FUN_TT_D tt, FUN_TD_D td, ESTR_TT_D ee "
                                       "where ee.CO_APLICATIVO = ? "
                                       "and ee.ID_FTT = tt.ID_FTT and ee.ID_FTD = td.ID_FTD "
                                       "and tt.CO_APLICATIVO = td.CO_APLICATIVO "
                                       "and tt.CO_APLICATIVO = ee.CO_APLICATIVO ");
        valores = {p.aplicativo};
    } else if (p.categoria == Melhoria) {
        sql =
            selecao + QStringLiteral("from FUN_TT_M tt, FUN_TD_M td, ESTR_TT_M ee "
                                     "where ee.CO_APLICATIVO = ? and ee.CO_PROJETO = ? "
                                     "and ee.ID_FTT = tt.ID_FTT and ee.ID_FTD = td.ID_FTD "
                                     "and tt.CO_APLICATIVO = td.CO_APLICATIVO "
                                     "and tt.CO_APLICATIVO = ee.CO_APLICATIVO "
                                     "and ee.CO_PROJETO = tt.CO_PROJETO and tt.CO_PROJETO = td.CO_PROJETO ");
        valores = {p.aplicativo, p.projeto};
    }
    QList<QStringList> linhas;
    if (!sql.isEmpty()) {
        // `valores` holds one value per "?" of the chosen statement: one for development, two for
        // enhancement.
        QSqlQuery q = banco.executar(sql + QStringLiteral("order by tt.FUNCAO, tt.DESCRICAO"), valores);
        while (q.next())
            linhas << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                  q.value(3).toString(), q.value(4).toString()};
    }
    // Sorted by all five texts, so the collator's order replaces the query's.
    ordenar(linhas, 5);
    // Both descriptions (columns 1 and 3) are wrapped once here, as in `detalhesFuncoes`.
    for (QStringList &l : linhas)
        for (int i : {1, 3})
            l[i] = MedidaTexto::quebrar(l.at(i), F::normal(), colunas.at(i).largura).join(QLatin1Char('\n'));
    detalhesSobDemanda(d, std::move(linhas), [colunas](const QStringList &l) {
        return bandaLinha(colunas, l, {1, 3}, true, QStringLiteral("FUNCAO"));
    });
    return d;
}

// Lays out a contract count already computed in `r`, without reading the database. The guide's
// name is added under the title, then the function rows, the items and the totals are laid out.
DefinicaoRelatorio contrato(const ResultadoContrato &r, const ProjetoRelatorio &p)
{
    DefinicaoRelatorio d = base(QStringLiteral("Análise de Pontos de Função - Contagem para Contrato"), p);
    const double w = d.larguraUtil();
    Banda &t = d.tituloBanda;
    t.texto(QRectF(0, t.altura, w, 0), QStringLiteral("Guia de Métricas: %1").arg(r.guia.nome), F::negritoItalico(),
            Qt::AlignLeft, QStringLiteral("lblGuia"));
    t.altura += 1.5;
    const QList<Coluna> colunas{{QStringLiteral("Função"), 0, 12, Qt::AlignLeft},
                                {QStringLiteral("Descrição"), 13, 70, Qt::AlignLeft},
                                {QStringLiteral("Melhoria"), 84, 22, Qt::AlignLeft},
                                {QStringLiteral("Complex."), 107, 17, Qt::AlignLeft},
                                {QStringLiteral("Pontos"), 124, 14, Qt::AlignRight},
                                {QStringLiteral("Fator"), 139, 20, Qt::AlignRight},
                                {QStringLiteral("PF Contrato"), 160, w - 160, Qt::AlignRight}};
    cabecalhoColunas(d, colunas);
    funcoesContrato(d, r, colunas);
    itensContrato(d, r);
    resumoContrato(d.resumo, r, w);
    return d;
}

// These names are the ones `definicao` accepts. The third value is true only for the estimated and
// indicative counts.
QList<Descricao> catalogo()
{
    return {{QStringLiteral("contagem-detalhada"), QStringLiteral("Contagem de Pontos Detalhada"), false},
            {QStringLiteral("contagem-estimada"), QStringLiteral("Contagem de Pontos Estimada"), true},
            {QStringLiteral("contagem-indicativa"), QStringLiteral("Contagem de Pontos Indicativa"), true},
            {QStringLiteral("funcoes-dados"), QStringLiteral("Lista de Funções Tipo Dados"), false},
            {QStringLiteral("funcoes-transacao"), QStringLiteral("Lista de Funções Tipo Transação"), false},
            {QStringLiteral("processos"), QStringLiteral("Processos"), false},
            {QStringLiteral("contagem-contrato"), QStringLiteral("Contagem para Contrato"), false}};
}

// Builds the definition for `nome` and lays it out with `impressao` as the print time; a `Recusa`
// from `definicao` propagates to the caller.
DocumentoRelatorio gerar(Banco &banco, const QString &nome, const ProjetoRelatorio &projeto,
                         const QDateTime &impressao)
{
    return definicao(banco, nome, projeto).montar(impressao);
}

DefinicaoRelatorio definicao(Banco &banco, const QString &nome, const ProjetoRelatorio &projeto)
{
    // Names are read again only when both are empty; if either one is given, the project is used
    // as passed.
    const ProjetoRelatorio p = projeto.nomeAplicativo.isEmpty() && projeto.tituloProjeto.isEmpty()
                                   ? identificar(banco, projeto.aplicativo, projeto.projeto, projeto.categoria)
                                   : projeto;
    DefinicaoRelatorio d;
    if (nome == QLatin1String("contagem-contrato")) {
        d = contrato(ContagemContrato(banco).Calcular(p.aplicativo, p.projeto), p);
    } else if (nome.startsWith(QLatin1String("contagem-"))) {
        static const QHash<QString, Contagem::Pedido> pedidos{
            {QStringLiteral("contagem-detalhada"), Contagem::Pedido::Detalhada},
            {QStringLiteral("contagem-estimada"), Contagem::Pedido::Estimada},
            {QStringLiteral("contagem-indicativa"), Contagem::Pedido::Indicativa}};
        const auto pedido = pedidos.constFind(nome);
        if (pedido == pedidos.constEnd())
            throw Recusa(QStringLiteral("Relatório desconhecido: %1").arg(nome));
        // The requested kind of count is run for the project, and a count with no size is refused
        // before any layout.
        const ResultadoContagem r = Contagem(banco).DoProjeto(p.aplicativo, p.projeto, p.categoria, *pedido);
        const FigurasContagem f = FigurasContagem::de(r);
        if (!f.temTamanho())
            throw Recusa(QStringLiteral("Projeto sem tamanho definido!"));
        d = pontosFuncao(f, p);
    } else if (nome == QLatin1String("funcoes-dados") || nome == QLatin1String("funcoes-transacao")) {
        d = funcoes(banco, p, nome == QLatin1String("funcoes-dados"));
    } else if (nome == QLatin1String("processos")) {
        d = processos(banco, p);
    } else {
        throw Recusa(QStringLiteral("Relatório desconhecido: %1").arg(nome));
    }
    // Every report's file name comes from `nomeArquivoPdf`, whatever name its builder set.
    d.nomeArquivo = nomeArquivoPdf(p, nome);
    return d;
}

// Trims both codes, joins them with the report name, replaces forbidden characters and adds
// ".pdf". Application " SIS ", project "P/01" and report "processos" give
// "SIS_P_01_processos.pdf".
QString nomeArquivoPdf(const ProjetoRelatorio &p, const QString &relatorio)
{
    QString nome =
        p.aplicativo.trimmed() + QLatin1Char('_') + p.projeto.trimmed() + QLatin1Char('_') + relatorio;
    static const QRegularExpression proibidos(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]"));
    nome.replace(proibidos, QStringLiteral("_"));
    // A leading dot gets '_' in front; application ".A" with project "1" gives
    // "_.A_1_processos.pdf".
    if (nome.startsWith(QLatin1Char('.')))
        nome.prepend(QLatin1Char('_'));
    return nome + QStringLiteral(".pdf");
}

} // namespace RelatoriosProjeto
