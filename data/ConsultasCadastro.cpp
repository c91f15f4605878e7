/*
 * Builds the fixed list of register query definitions and turns one of them into a configured
 * Conjunto. montar assembles each Definicao through D, which takes the statement, key and modify
 * columns and derives the column list from the Esquema table of the same name, plus any columns a
 * join adds, titling each from a Titulos list. definicoes builds the list once, on first call, as
 * a function-local static. As a result, the pointers that definicao returns stay valid for the
 * rest of the program. criarConsulta looks a definition up by name and hands its statement, join
 * conditions, columns and update object to a new Conjunto.
 */
#include "data/ConsultasCadastro.h"

#include "data/Esquema.h"

#include <utility>

namespace ConsultasCadastro
{

namespace
{

using Titulos = std::vector<std::pair<const char *, const char *>>;

// A column the statement returns besides the columns of its first table.
struct Extra {
    // Name the statement gives the column, usually its "as" alias, e.g. "DESC_AMBIENTE"; it is
    // also the key looked up in the Titulos list.
    const char *nome;
    // Qualified expression the value is read from, e.g. "a.DESCRICAO", stored as the Campo's
    // expression.
    const char *expressao;
    // Table and column the value comes from, stored in the Campo in the same places D fills with
    // the first table's name and column for its own columns.
    const char *tabela;
    const char *coluna;
};

// Converts UTF-8 literals to a QStringList in the given order; an empty list gives an empty
// result.
QStringList L(std::initializer_list<const char *> textos)
{
    QStringList r;
    for (const char *t : textos)
        r << QString::fromUtf8(t);
    return r;
}

// Linear search with an exact, case-sensitive match; the first match wins. A column with no entry
// keeps its own name as title: "QT_RECURSO" in TitulosEquipe gives "Qtd. Recursos", while a name
// absent from the list comes back unchanged.
QString tituloDe(const Titulos &titulos, const QString &campo)
{
    for (const auto &[nome, titulo] : titulos)
        if (campo == QLatin1String(nome))
            return QString::fromUtf8(titulo);
    return campo;
}

// The columns of a query: every column of its first table (qualified by the
// table's alias in a join), then the extra columns of the join.
Definicao D(const char *nome, const char *atualizacao, const char *tabela, const char *apelido,
            QStringList select, QStringList chave, QStringList alteracao, const Titulos &titulos,
            const std::vector<Extra> &extras = {})
{
    // Aggregate order: nome, atualizacao, tabela, select, juncao, chave, alteracao, campos. juncao
    // is left empty and is set on d.back() by montar for the joins that need it, and campos is
    // filled below.
    Definicao d{QString::fromLatin1(nome),
                QString::fromLatin1(atualizacao),
                QString::fromLatin1(tabela),
                std::move(select),
                {},
                std::move(chave),
                std::move(alteracao),
                {}};
    // Every tabela passed here must name a table in Esquema::tabelas; the lookup ignores case.
    const Esquema::Tabela *t = Esquema::tabela(d.tabela);
    Q_ASSERT(t);
    for (const Esquema::Coluna &c : t->colunas) {
        // With alias "c", CO_APLICATIVO becomes "c.CO_APLICATIVO"; without one it stays bare.
        // Columns follow the Esquema order, which is the order "select *" or "c.*" returns them.
        const QString expressao = apelido ? QString::fromLatin1(apelido) + QLatin1Char('.') + c.nome : c.nome;
        d.campos.push_back({c.nome, tituloDe(titulos, c.nome), expressao, t->nome, c.nome});
    }
    // Extras follow the table's columns in the order given, which for each join here matches the
    // order of its select lines.
    for (const Extra &e : extras) {
        const QString n = QString::fromLatin1(e.nome);
        d.campos.push_back({n, tituloDe(titulos, n), QString::fromLatin1(e.expressao),
                            QString::fromLatin1(e.tabela), QString::fromLatin1(e.coluna)});
    }
    return d;
}

// Title lists by column name. A list may name columns a table lacks, e.g. TitulosFuncao holds both
// ID_FTD and ID_FTT and serves all four function tables; entries no column matches are simply
// never used.
const Titulos TitulosAplicativo{{"CO_APLICATIVO", "Cód. Aplicativo"},
                                {"NO_APLICATIVO", "Nome Aplicativo"},
                                {"NO_USUARIO", "Nome Usuário"},
                                {"TELEFONES", "Telefones"},
                                {"E_MAIL", "E-mail"},
                                {"DT_REGISTRO", "Dt. Registro"}};

const Titulos TitulosProjeto{{"CO_APLICATIVO", "Cód. Aplicativo"},
                             {"CO_PROJETO", "Cód. Projeto"},
                             {"TITULO", "Título"},
                             {"CATEGORIA", "Categoria"},
                             {"DT_CRIACAO", "Dt. Criação"},
                             {"DT_FINALIZACAO", "Dt. Finalização"},
                             {"SITUACAO", "Situação"},
                             {"NO_GUIA", "Guia de Métricas"}};

const Titulos TitulosFuncao{
    {"ID_FTD", "Identificador"},    {"ID_FTT", "Identificador"},         {"CO_APLICATIVO", "Cód. Aplicativo"},
    {"CO_PROJETO", "Cód. Projeto"}, {"CO_PROJETO_D", "Projeto Desenv."}, {"FUNCAO", "Função"},
    {"DESCRICAO", "Descrição"},     {"REG_LOGICOS", "Reg. Lógicos"},     {"ARQ_LOGICOS", "Arq. Lógicos"},
    {"ITENS_DADOS", "Itens Dados"}, {"COMPLEXIDADE", "Complexidade"},    {"PONTOS_FUNCAO", "Pontos Função"},
    {"MELHORIA", "Melhoria"},       {"FATOR_IMPACTO", "Fator de Impacto"}};

const Titulos TitulosAmbiente{{"CO_AMBIENTE", "Código"},
                              {"DESCRICAO", "Descrição"},
                              {"ESFORCO", "Esforço (h/pf)"},
                              {"PRODUTIVIDADE", "Produtividade (pf/h)"}};

const Titulos TitulosRecurso{{"CO_RECURSO", "Código"},
                             {"DESCRICAO", "Descrição"},
                             {"CARGA_HORARIA", "Carga Horária/Dia"},
                             {"CUSTO_HORA", "Custo/Hora"}};

const Titulos TitulosEquipe{{"CO_APLICATIVO", "Cód. Aplicativo"}, {"CO_PROJETO", "Cód. Projeto"},
                            {"CO_AMBIENTE", "Cód. Ambiente"},     {"CO_RECURSO", "Cód. Recurso"},
                            {"QT_RECURSO", "Qtd. Recursos"},      {"DESC_AMBIENTE", "Ambiente"},
                            {"DESC_RECURSO", "Recurso"}};

const Titulos TitulosEstrutura{{"ID_FTT", "Id. Transação"},
                               {"CO_APLICATIVO", "Cód. Aplicativo"},
                               {"CO_PROJETO", "Cód. Projeto"},
                               {"ID_FTD", "Id. Dados"},
                               {"OPERACAO", "Operação"},
                               {"CO_PROJETO_D", "Projeto Desenv."},
                               {"FUNCAO_T", "Função Transação"},
                               {"DESCRICAO_T", "Descrição Função Transação"},
                               {"MELHORIA_T", "Melhoria Transação"},
                               {"FUNCAO_D", "Função Dados"},
                               {"DESCRICAO_D", "Descrição Função Dados"},
                               {"MELHORIA_D", "Melhoria Dados"}};

const Titulos TitulosUsuario{{"CO_USUARIO", "Código"}, {"NO_USUARIO", "Nome"}, {"SENHA", "Senha"},
                             {"CHAVE", "Chave"},       {"ACESSO", "Acesso"},   {"STATUS", "Situação"},
                             {"CONEXAO", "Conexão"}};

const Titulos TitulosGrupo{{"CO_APLICATIVO", "Cód. Aplicativo"},
                           {"CO_PROJETO", "Cód. Projeto"},
                           {"CO_USUARIO", "Cód. Usuário"},
                           {"PAPEL", "Papel"},
                           {"NO_USUARIO", "Nome Usuário"}};

const Titulos TitulosFase{{"NU_FASE", "Número"}, {"DESCRICAO", "Descrição"}};

// The order of the push_back calls is the order nomes() reports.
std::vector<Definicao> montar()
{
    // In the "D" tables CO_PROJETO is outside the key, so modify writes it. In the "M" tables
    // CO_PROJETO is part of the key, so modify writes CO_PROJETO_D, MELHORIA and FATOR_IMPACTO
    // instead. Data lists use REG_LOGICOS and transaction lists use ARQ_LOGICOS.
    const QStringList colunasFuncaoDadosD = L(
        {"CO_PROJETO", "FUNCAO", "DESCRICAO", "REG_LOGICOS", "ITENS_DADOS", "COMPLEXIDADE", "PONTOS_FUNCAO"});
    const QStringList colunasFuncaoDadosM = L({"CO_PROJETO_D", "FUNCAO", "DESCRICAO", "REG_LOGICOS",
                                               "ITENS_DADOS", "COMPLEXIDADE", "PONTOS_FUNCAO", "MELHORIA",
                                               "FATOR_IMPACTO"});
    const QStringList colunasFuncaoTransacaoD = L(
        {"CO_PROJETO", "FUNCAO", "DESCRICAO", "ARQ_LOGICOS", "ITENS_DADOS", "COMPLEXIDADE", "PONTOS_FUNCAO"});
    const QStringList colunasFuncaoTransacaoM =
        L({"CO_PROJETO_D", "FUNCAO", "DESCRICAO", "ARQ_LOGICOS", "ITENS_DADOS", "COMPLEXIDADE",
           "PONTOS_FUNCAO", "MELHORIA", "FATOR_IMPACTO"});

    std::vector<Definicao> d;
    // A single-table query passes no alias, so its field expressions are bare column names and its
    // filter stays empty.
    d.push_back(D("qryAplicativo", "updAplicativo", "APLICATI", nullptr, L({"select * from APLICATI"}),
                  L({"CO_APLICATIVO"}),
                  L({"NO_APLICATIVO", "NO_USUARIO", "TELEFONES", "E_MAIL", "DT_REGISTRO"}),
                  TitulosAplicativo));
    d.push_back(D("qryProjeto", "updProjeto", "PROJETO", nullptr, L({"select * from PROJETO"}),
                  L({"CO_APLICATIVO", "CO_PROJETO"}),
                  L({"TITULO", "CATEGORIA", "DT_CRIACAO", "DT_FINALIZACAO", "SITUACAO", "NO_GUIA"}), TitulosProjeto));
    d.push_back(D("qryFunTDd", "updFunTDd", "FUN_TD_D", nullptr, L({"select * from FUN_TD_D"}),
                  L({"ID_FTD", "CO_APLICATIVO"}), colunasFuncaoDadosD, TitulosFuncao));
    d.push_back(D("qryFunTDm", "updFunTDm", "FUN_TD_M", nullptr, L({"select * from FUN_TD_M"}),
                  L({"ID_FTD", "CO_APLICATIVO", "CO_PROJETO"}), colunasFuncaoDadosM, TitulosFuncao));
    d.push_back(D("qryFunTTd", "updFunTTd", "FUN_TT_D", nullptr, L({"select * from FUN_TT_D"}),
                  L({"ID_FTT", "CO_APLICATIVO"}), colunasFuncaoTransacaoD, TitulosFuncao));
    d.push_back(D("qryFunTTm", "updFunTTm", "FUN_TT_M", nullptr, L({"select * from FUN_TT_M"}),
                  L({"ID_FTT", "CO_APLICATIVO", "CO_PROJETO"}), colunasFuncaoTransacaoM, TitulosFuncao));
    d.push_back(D("qryAmbiente", "updAmbiente", "Ambiente", nullptr, L({"select * from Ambiente"}),
                  L({"CO_AMBIENTE"}), L({"DESCRICAO", "ESFORCO", "PRODUTIVIDADE"}), TitulosAmbiente));
    d.push_back(D("qryRecurso", "updRecurso", "Recurso", nullptr, L({"select * from Recurso"}),
                  L({"CO_RECURSO"}), L({"DESCRICAO", "CARGA_HORARIA", "CUSTO_HORA"}), TitulosRecurso));
    // Equipe's own columns are qualified by "c". Only QT_RECURSO is modified, and the two
    // descriptions come from Ambiente and Recurso as extras.
    d.push_back(
        D("qryEquipe", "updEquipe", "Equipe", "c",
          L({"select c.*", "        , a.DESCRICAO as DESC_AMBIENTE", "        , r.DESCRICAO as DESC_RECURSO ",
             "from Equipe c, Projeto p, Ambiente a, Recurso r"}),
          L({"CO_APLICATIVO", "CO_PROJETO", "CO_AMBIENTE", "CO_RECURSO"}), L({"QT_RECURSO"}), TitulosEquipe,
          {{"DESC_AMBIENTE", "a.DESCRICAO", "Ambiente", "DESCRICAO"},
           {"DESC_RECURSO", "r.DESCRICAO", "Recurso", "DESCRICAO"}}));
    // Set after push_back because D leaves juncao empty; criarConsulta makes these lines the
    // query's filter.
    d.back().juncao = L({"where c.CO_APLICATIVO = p.CO_APLICATIVO", "and     c.CO_PROJETO = p.CO_PROJETO",
                         "and     c.CO_AMBIENTE = a.CO_AMBIENTE", "and     c.CO_RECURSO = r.CO_RECURSO"});
    // Besides ESTR_TT_D's own columns, the extras read CO_PROJETO and the function and description
    // of both functions from FUN_TT_D and FUN_TD_D.
    d.push_back(D("qryEstrTTd", "updEstrTTd", "ESTR_TT_D", "ee",
                  L({"select ee.*", "         ,tt.CO_PROJETO", "         ,tt. FUNCAO as FUNCAO_T",
                     "         ,tt.DESCRICAO as DESCRICAO_T", "         ,td.FUNCAO as FUNCAO_D",
                     "        , td.DESCRICAO as DESCRICAO_D", "from ESTR_TT_D ee, FUN_TT_D tt, FUN_TD_D td"}),
                  L({"ID_FTT", "CO_APLICATIVO", "ID_FTD"}), L({"OPERACAO"}), TitulosEstrutura,
                  {{"CO_PROJETO", "tt.CO_PROJETO", "FUN_TT_D", "CO_PROJETO"},
                   {"FUNCAO_T", "tt.FUNCAO", "FUN_TT_D", "FUNCAO"},
                   {"DESCRICAO_T", "tt.DESCRICAO", "FUN_TT_D", "DESCRICAO"},
                   {"FUNCAO_D", "td.FUNCAO", "FUN_TD_D", "FUNCAO"},
                   {"DESCRICAO_D", "td.DESCRICAO", "FUN_TD_D", "DESCRICAO"}}));
    // The "M" structure also keys on CO_PROJETO and adds both MELHORIA columns, reading from
    // FUN_TT_M and FUN_TD_M.
    d.push_back(D("qryEstrTTm", "updEstrTTm", "ESTR_TT_M", "ee",
                  L({"select ee.*", "         ,tt.CO_PROJETO_D", "         ,tt.FUNCAO as FUNCAO_T",
                     "         ,tt.DESCRICAO as DESCRICAO_T", "         ,tt.MELHORIA as MELHORIA_T",
                     "         ,td.FUNCAO as FUNCAO_D", "         ,td.DESCRICAO as DESCRICAO_D",
                     "         ,td.MELHORIA as MELHORIA_D", "from ESTR_TT_M ee, FUN_TT_M tt, FUN_TD_M td"}),
                  L({"ID_FTT", "CO_APLICATIVO", "CO_PROJETO", "ID_FTD"}), L({"OPERACAO"}), TitulosEstrutura,
                  {{"CO_PROJETO_D", "tt.CO_PROJETO_D", "FUN_TT_M", "CO_PROJETO_D"},
                   {"FUNCAO_T", "tt.FUNCAO", "FUN_TT_M", "FUNCAO"},
                   {"DESCRICAO_T", "tt.DESCRICAO", "FUN_TT_M", "DESCRICAO"},
                   {"MELHORIA_T", "tt.MELHORIA", "FUN_TT_M", "MELHORIA"},
                   {"FUNCAO_D", "td.FUNCAO", "FUN_TD_M", "FUNCAO"},
                   {"DESCRICAO_D", "td.DESCRICAO", "FUN_TD_M", "DESCRICAO"},
                   {"MELHORIA_D", "td.MELHORIA", "FUN_TD_M", "MELHORIA"}}));
    d.push_back(D("qryUsuario", "updUsuario", "Usuario", nullptr, L({"select * from Usuario"}),
                  L({"CO_USUARIO"}), L({"NO_USUARIO", "SENHA", "CHAVE", "ACESSO", "STATUS", "CONEXAO"}),
                  TitulosUsuario));
    // Grupo adds the user's name from Usuario as its only extra, and only PAPEL is modified.
    d.push_back(D("qryGrupo", "updGrupo", "Grupo", "g",
                  L({"select g.*, u.NO_USUARIO", "from    Grupo g, Usuario u, Projeto p"}),
                  L({"CO_APLICATIVO", "CO_PROJETO", "CO_USUARIO"}), L({"PAPEL"}), TitulosGrupo,
                  {{"NO_USUARIO", "u.NO_USUARIO", "Usuario", "NO_USUARIO"}}));
    // Grupo's join conditions become its filter, set after push_back as for Equipe.
    d.back().juncao = L({"where g.CO_APLICATIVO = p.CO_APLICATIVO", "and     g.CO_PROJETO = p.CO_PROJETO",
                         "and     g.CO_USUARIO = u.CO_USUARIO"});
    d.push_back(D("qryFase", "updFase", "Fase", nullptr, L({"select * from Fase"}), L({"NU_FASE"}),
                  L({"DESCRICAO"}), TitulosFase));
    return d;
}

} // namespace

// Built on the first call only (the static's initialization runs once); the vector is never
// changed afterwards, so references and pointers into it stay valid.
const std::vector<Definicao> &definicoes()
{
    static const std::vector<Definicao> d = montar();
    return d;
}

// Lists the names in montar's order.
QStringList nomes()
{
    QStringList r;
    for (const Definicao &d : definicoes())
        r << d.nome;
    return r;
}

// Case-insensitive, so "QRYAPLICATIVO" finds "qryAplicativo"; the first match wins. The pointer
// refers into the static list.
const Definicao *definicao(const QString &nome)
{
    for (const Definicao &d : definicoes())
        if (d.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

AtualizacaoConjunto atualizacao(const Definicao &d)
{
    // Passes the table, the modify columns and then the key, in that order.
    return AtualizacaoConjunto::daTabela(d.tabela, d.alteracao, d.chave);
}

Conjunto *criarConsulta(const QString &nome, Banco &banco, QObject *parent)
{
    // An unknown name returns nullptr before anything is allocated.
    const Definicao *d = definicao(nome);
    if (!d)
        return nullptr;
    // With a parent the Conjunto is owned by it through QObject; with none, the caller owns it.
    auto *c = new Conjunto(banco, parent);
    c->setObjectName(d->nome);
    // The lines are joined with newlines; a single-table query's empty juncao gives an empty
    // filter.
    c->definirSelect(d->select.join(QLatin1Char('\n')));
    c->definirFiltro(d->juncao.join(QLatin1Char('\n')));
    c->definirCampos(d->campos);
    c->definirAtualizacao(atualizacao(*d));
    return c;
}

} // namespace ConsultasCadastro
