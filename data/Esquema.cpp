/*
 * Describes every database table in one static list and generates the SQL that creates or upgrades
 * them on SQLite or Firebird. montarTabelas lists each table's columns, primary key and indices,
 * montar adds indices to the function tables, and tabelas builds the result once. scriptCriacao
 * runs each table through scriptTabela: CREATE TABLE, then a single-row guard, the indices through
 * scriptIndice and, on Firebird, search copy columns filled by a trigger. For existing databases,
 * scriptColunasAusentes and scriptPesquisa emit only what is missing, asking the caller through
 * callbacks what already exists. ajustarValor and recusaTexto apply the text widths to values.
 */
#include "data/Esquema.h"

#include "core/Texto.h"

#include <algorithm>

namespace Esquema {

namespace {

// Only text columns carry a width; the other builders store 0, which tipoSql ignores for them.
Coluna T(const char *n, int tamanho) { return {QString::fromLatin1(n), Tipo::Texto, tamanho}; }
Coluna I(const char *n) { return {QString::fromLatin1(n), Tipo::Inteiro, 0}; }
Coluna R(const char *n) { return {QString::fromLatin1(n), Tipo::Real, 0}; }
Coluna M(const char *n) { return {QString::fromLatin1(n), Tipo::Moeda, 0}; }
Coluna D(const char *n) { return {QString::fromLatin1(n), Tipo::Data, 0}; }

// Unlike its namesake in ConsultasCadastro, this one reads its literals as Latin-1.
QStringList L(std::initializer_list<const char *> nomes)
{
    QStringList r;
    for (const char *n : nomes)
        r << QString::fromLatin1(n);
    return r;
}

// Declared ahead so montar can call it before its definition.
std::vector<Tabela> montarTabelas();

std::vector<Tabela> montar()
{
    std::vector<Tabela> t = montarTabelas();
    // Firebird walks an index in one direction: the end of a function list
    // in key order ("Último") reads a descending copy of the key. A project's
    // list in key order reads the project's rows alone from an index that
    // leads with the project: on SQLite, walking the key of the whole table
    // reads every project's rows, each looked up in the table, before the
    // last row of the project (Firebird keeps its own plans for these lists).
    for (Tabela &f : t)
        if (f.nome.startsWith(QLatin1String("FUN_"))) {
            // Repeats the primary key as a descending index, e.g. "FUN_TD_D_IDX_CHAVE_DESC" once
            // nomeFisico prefixes the table.
            f.desempenho.push_back({QStringLiteral("IDX_CHAVE_DESC"), f.primaria, false, true});
            // CO_APLICATIVO, CO_PROJETO, then the first key column (ID_FTD or ID_FTT), so one
            // project's rows sit together in key order.
            f.desempenho.push_back({QStringLiteral("IDX_PROJETO_CHAVE"),
                                    {QStringLiteral("CO_APLICATIVO"), QStringLiteral("CO_PROJETO"), f.primaria.first()},
                                    false, false, true});
        }
    return t;
}

std::vector<Tabela> montarTabelas()
{
    std::vector<Tabela> t;
    t.push_back({QStringLiteral("APLICATI"), QStringLiteral("Aplicati.db"),
                 {T("CO_APLICATIVO", 10), T("NO_APLICATIVO", 50), T("NO_USUARIO", 50), T("TELEFONES", 35),
                  T("E_MAIL", 100), D("DT_REGISTRO")},
                 L({"CO_APLICATIVO"}),
                 {{QStringLiteral("IDX_NO_APLICATIVO"), L({"NO_APLICATIVO"}), true},
                  {QStringLiteral("IDX_NO_USUARIO"), L({"NO_USUARIO"}), true}},
                 {},
                 false});
    t.push_back({QStringLiteral("PROJETO"), QStringLiteral("Projeto.db"),
                 {T("CO_APLICATIVO", 10), T("CO_PROJETO", 10), T("TITULO", 50), T("CATEGORIA", 15), D("DT_CRIACAO"),
                  D("DT_FINALIZACAO"), T("SITUACAO", 1), T("NO_GUIA", 30)},
                 L({"CO_APLICATIVO", "CO_PROJETO"}),
                 {},
                 {{QStringLiteral("IDX_CATEGORIA"), L({"CO_APLICATIVO", "CATEGORIA"}), false}},
                 false});
    t.push_back({QStringLiteral("FUN_TD_D"), QStringLiteral("Fun_td_d.db"),
                 {I("ID_FTD"), T("CO_APLICATIVO", 10), T("CO_PROJETO", 10), T("FUNCAO", 3), T("DESCRICAO", 50),
                  I("REG_LOGICOS"), I("ITENS_DADOS"), T("COMPLEXIDADE", 8), R("PONTOS_FUNCAO")},
                 L({"ID_FTD", "CO_APLICATIVO"}),
                 {},
                 {{QStringLiteral("IDX_PONTOS"), L({"CO_APLICATIVO", "CO_PROJETO", "FUNCAO", "PONTOS_FUNCAO"}), false}},
                 false});
    t.push_back({QStringLiteral("FUN_TD_M"), QStringLiteral("Fun_td_m.db"),
                 {I("ID_FTD"), T("CO_APLICATIVO", 10), T("CO_PROJETO", 10), T("CO_PROJETO_D", 10), T("FUNCAO", 3),
                  T("DESCRICAO", 50), I("REG_LOGICOS"), I("ITENS_DADOS"), T("COMPLEXIDADE", 8), R("PONTOS_FUNCAO"),
                  T("MELHORIA", 9), R("FATOR_IMPACTO")},
                 L({"ID_FTD", "CO_APLICATIVO", "CO_PROJETO"}),
                 {},
                 {{QStringLiteral("IDX_PONTOS"), L({"CO_APLICATIVO", "CO_PROJETO", "MELHORIA", "PONTOS_FUNCAO"}),
                   false}},
                 false});
    t.push_back({QStringLiteral("FUN_TT_D"), QStringLiteral("Fun_tt_d.db"),
                 {I("ID_FTT"), T("CO_APLICATIVO", 10), T("CO_PROJETO", 10), T("FUNCAO", 3), T("DESCRICAO", 50),
                  I("ARQ_LOGICOS"), I("ITENS_DADOS"), T("COMPLEXIDADE", 8), R("PONTOS_FUNCAO")},
                 L({"ID_FTT", "CO_APLICATIVO"}),
                 {},
                 {{QStringLiteral("IDX_PONTOS"), L({"CO_APLICATIVO", "CO_PROJETO", "FUNCAO", "PONTOS_FUNCAO"}), false}},
                 false});
    t.push_back({QStringLiteral("FUN_TT_M"), QStringLiteral("Fun_tt_m.db"),
                 {I("ID_FTT"), T("CO_APLICATIVO", 10), T("CO_PROJETO", 10), T("CO_PROJETO_D", 10), T("FUNCAO", 3),
                  T("DESCRICAO", 50), I("ARQ_LOGICOS"), I("ITENS_DADOS"), T("COMPLEXIDADE", 8), R("PONTOS_FUNCAO"),
                  T("MELHORIA", 9), R("FATOR_IMPACTO")},
                 L({"ID_FTT", "CO_APLICATIVO", "CO_PROJETO"}),
                 {},
                 {{QStringLiteral("IDX_PONTOS"), L({"CO_APLICATIVO", "CO_PROJETO", "MELHORIA", "PONTOS_FUNCAO"}),
                   false}},
                 false});
    t.push_back({QStringLiteral("ITEM_INF"), QStringLiteral("Item_inf.db"),
                 {T("CO_APLICATIVO", 10), T("CO_PROJETO", 10), I("COMUNICACAO_DADOS"), I("FUNCOES_DISTRIBUIDAS"),
                  I("PERFORMANCE"), I("UTILIZACAO_EQUIPAMENTO"), I("VOLUME_TRANSACOES"), I("ENTRADA_DADOS_ONLINE"),
                  I("INTERFACE_USUARIO"), I("ATUALIZACOES_ONLINE"), I("PROCESSAMENTO_COMPLEXO"), I("REUSABILIDADE"),
                  I("FACILIDADE_IMPLANTACAO"), I("FACILIDADE_OPERACIONAL"), I("MULTIPLOS_LOCAIS"),
                  I("FACILIDADE_MUDANCAS"), T("INTERFACE_USUARIO_MP", 17), T("PROCESSAMENTO_COMPLEXO_MP", 5),
                  T("FACILIDADE_OPERACIONAL_MP", 6), T("FACILIDADE_MUDANCAS_MP", 5)},
                 L({"CO_APLICATIVO", "CO_PROJETO"}),
                 {},
                 {},
                 false});
    t.push_back({QStringLiteral("PONTOS_D"), QStringLiteral("Pontos_D.db"),
                 {T("CO_APLICATIVO", 10), T("CO_PROJETO", 10), R("PONTOS_ALI"), R("PONTOS_AIE"), R("PONTOS_EE"),
                  R("PONTOS_SE"), R("PONTOS_CE"), R("PONTOS_EEC"), R("PONTOS_RESERVA"), R("FATOR_AJUSTE")},
                 L({"CO_APLICATIVO", "CO_PROJETO"}),
                 {},
                 {},
                 false});
    t.push_back({QStringLiteral("PONTOS_M"), QStringLiteral("Pontos_M.db"),
                 {T("CO_APLICATIVO", 10), T("CO_PROJETO", 10), R("PONTOS_INC_M"), R("PONTOS_ALT_M"),
                  R("PONTOS_EXC_M"), R("PONTOS_CON_M"), R("FATOR_AJUSTE_M"), R("FATOR_AJUSTE_D")},
                 L({"CO_APLICATIVO", "CO_PROJETO"}),
                 {},
                 {},
                 false});
    t.push_back({QStringLiteral("ESTR_TT_D"), QStringLiteral("Estr_tt_d.db"),
                 {I("ID_FTT"), T("CO_APLICATIVO", 10), I("ID_FTD"), T("OPERACAO", 8)},
                 L({"ID_FTT", "CO_APLICATIVO", "ID_FTD"}),
                 {},
                 {{QStringLiteral("IDX_ID_FTD"), L({"ID_FTD"}), false}},
                 false});
    t.push_back({QStringLiteral("ESTR_TT_M"), QStringLiteral("Estr_tt_m.db"),
                 {I("ID_FTT"), T("CO_APLICATIVO", 10), T("CO_PROJETO", 10), I("ID_FTD"), T("OPERACAO", 8)},
                 L({"ID_FTT", "CO_APLICATIVO", "CO_PROJETO", "ID_FTD"}),
                 {},
                 {{QStringLiteral("IDX_ID_FTD"), L({"ID_FTD"}), false}},
                 false});
    // SEQUENCI has no primary key, so scriptTabela writes neither NOT NULL nor a PRIMARY KEY
    // clause for it.
    t.push_back({QStringLiteral("SEQUENCI"), QStringLiteral("Sequenci.db"), {I("FTD"), I("FTT")}, {}, {}, {}, false, true});
    t.push_back({QStringLiteral("Ambiente"), QStringLiteral("Ambiente.db"),
                 {I("CO_AMBIENTE"), T("DESCRICAO", 30), R("ESFORCO"), R("PRODUTIVIDADE")},
                 L({"CO_AMBIENTE"}),
                 {},
                 {},
                 false});
    t.push_back({QStringLiteral("Recurso"), QStringLiteral("Recurso.db"),
                 {I("CO_RECURSO"), T("DESCRICAO", 30), I("CARGA_HORARIA"), M("CUSTO_HORA")},
                 L({"CO_RECURSO"}),
                 {},
                 {},
                 false});
    t.push_back({QStringLiteral("Equipe"), QStringLiteral("Equipe.db"),
                 {T("CO_APLICATIVO", 10), T("CO_PROJETO", 10), I("CO_AMBIENTE"), I("CO_RECURSO"), I("QT_RECURSO")},
                 L({"CO_APLICATIVO", "CO_PROJETO", "CO_AMBIENTE", "CO_RECURSO"}),
                 {},
                 {},
                 false});
    // The password column holds a salted one-way hash, hence wider than a password.
    t.push_back({QStringLiteral("Usuario"), QStringLiteral("Usuario.db"),
                 {I("CO_USUARIO"), T("NO_USUARIO", 50), T("SENHA", 128), T("CHAVE", 10), T("ACESSO", 11),
                  T("STATUS", 1), T("CONEXAO", 19)},
                 L({"CO_USUARIO"}),
                 {{QStringLiteral("IDX_NO_USUARIO"), L({"NO_USUARIO"}), true}},
                 {},
                 true});
    t.push_back({QStringLiteral("Grupo"), QStringLiteral("Grupo.db"),
                 {T("CO_APLICATIVO", 10), T("CO_PROJETO", 10), I("CO_USUARIO"), T("PAPEL", 10)},
                 L({"CO_APLICATIVO", "CO_PROJETO", "CO_USUARIO"}),
                 {},
                 {},
                 true});
    t.push_back({QStringLiteral("Logon"), QStringLiteral("Logon.db"),
                 {T("COMPUTER_NAME", 50), T("USER_NAME", 50), T("CONNECTION", 19), T("NO_USUARIO", 50)},
                 L({"COMPUTER_NAME"}),
                 {},
                 {},
                 true});
    t.push_back({QStringLiteral("Custo"), QStringLiteral("Custo.db"),
                 {T("CO_APLICATIVO", 10), T("CO_PROJETO", 10), I("NU_FASE"), I("ITEM"), T("DESCRICAO", 40),
                  M("VALOR"), M("VALOR_EFETIVO")},
                 L({"CO_APLICATIVO", "CO_PROJETO", "NU_FASE", "ITEM"}),
                 {},
                 {},
                 true});
    t.push_back({QStringLiteral("Fase"), QStringLiteral("Fase.db"), {I("NU_FASE"), T("DESCRICAO", 40)},
                 L({"NU_FASE"}), {}, {}, true});
    t.push_back({QStringLiteral("Fase_Prj"), QStringLiteral("Fase_Prj.db"),
                 {T("CO_APLICATIVO", 10), T("CO_PROJETO", 10), I("NU_FASE"), R("PERCENTUAL"), D("DT_INICIO"),
                  D("DT_FIM"), D("DT_INI_EFETIVA"), D("DT_FIM_EFETIVA")},
                 L({"CO_APLICATIVO", "CO_PROJETO", "NU_FASE"}),
                 {},
                 {},
                 true});
    // Metric guides of contracts: percentages by mark, the impact factors of
    // an altered function, the items not measurable in points and the price
    // of a point (null: none). Tables of a later version: created at
    // connection in databases that lack them.
    t.push_back({QStringLiteral("GUIA"), QStringLiteral("Guia.db"),
                 {T("NO_GUIA", 30), R("PC_INCLUSAO"), R("PC_EXCLUSAO"), R("PC_CONVERSAO"), T("FATOR_AJUSTE", 1),
                  M("PRECO_PONTO"), T("EMBUTIDO", 1)},
                 L({"NO_GUIA"}),
                 {},
                 {},
                 false, false, true});
    t.push_back({QStringLiteral("GUIA_FAT"), QStringLiteral("Guia_fat.db"),
                 {T("NO_GUIA", 30), I("NU_FATOR"), R("PERCENTUAL"), T("DESCRICAO", 100), T("PADRAO", 1)},
                 L({"NO_GUIA", "NU_FATOR"}),
                 {},
                 {},
                 false, false, true});
    t.push_back({QStringLiteral("GUIA_INM"), QStringLiteral("Guia_inm.db"),
                 {T("NO_GUIA", 30), I("NU_ITEM"), T("DESCRICAO", 100), R("PONTOS")},
                 L({"NO_GUIA", "NU_ITEM"}),
                 {},
                 {},
                 false, false, true});
    // The items not measurable of a project: the guide's item, how many, what.
    t.push_back({QStringLiteral("ITEM_INM"), QStringLiteral("Item_inm.db"),
                 {T("CO_APLICATIVO", 10), T("CO_PROJETO", 10), I("NU_LINHA"), I("NU_ITEM"), I("QUANTIDADE"),
                  T("DESCRICAO", 100)},
                 L({"CO_APLICATIVO", "CO_PROJETO", "NU_LINHA"}),
                 {},
                 {},
                 false, false, true});
    return t;
}

// Real and Moeda share DOUBLE PRECISION; a text column of width 30 gives "VARCHAR(30)". An enum
// value outside the switch yields an empty string.
QString tipoSql(const Coluna &c)
{
    switch (c.tipo) {
    case Tipo::Texto:
        return QStringLiteral("VARCHAR(%1)").arg(c.tamanho);
    case Tipo::Inteiro:
        return QStringLiteral("INTEGER");
    case Tipo::Real:
    case Tipo::Moeda:
        return QStringLiteral("DOUBLE PRECISION");
    case Tipo::Data:
        return QStringLiteral("DATE");
    }
    return {};
}

// The searched text columns that have a folded copy on Firebird.
const QStringList &colunasPesquisa(const QString &tabela)
{
    // The lists are function statics, so the returned references stay valid. The "M" tables search
    // MELHORIA as well.
    static const QStringList funcoesD{QStringLiteral("FUNCAO"), QStringLiteral("DESCRICAO"),
                                      QStringLiteral("COMPLEXIDADE")};
    static const QStringList funcoesM = funcoesD + QStringList{QStringLiteral("MELHORIA")};
    static const QStringList nenhuma;
    // Upper-casing the name makes the match case-insensitive; every other table gets the empty
    // list, meaning no copies and no trigger.
    const QString t = tabela.toUpper();
    if (t == QLatin1String("FUN_TD_D") || t == QLatin1String("FUN_TT_D"))
        return funcoesD;
    if (t == QLatin1String("FUN_TD_M") || t == QLatin1String("FUN_TT_M"))
        return funcoesM;
    return nenhuma;
}

// A copy holds plain ASCII only, as long as its column: a fold that is
// longer or keeps other letters leaves the copy null.
QString definicaoCopia(const Tabela &t, const QString &coluna)
{
    // For FUN_TD_D's DESCRICAO (width 50): "DESCRICAO_PESQ VARCHAR(50) CHARACTER SET ASCII". It is
    // only called for columns in colunasPesquisa, all of which exist in their tables, so t.coluna
    // is not null here.
    return QStringLiteral("%1 VARCHAR(%2) CHARACTER SET ASCII")
        .arg(colunaPesquisa(t.nome, coluna))
        .arg(t.coluna(coluna)->tamanho);
}

// The fold of the copies: LOWER, then the accented Latin-1 letters replaced
// by their base letter, as the searches fold the typed text.
QString dobra(const QString &valor)
{
    static const char *const pares[][2] = {
        {"à", "a"}, {"á", "a"}, {"â", "a"}, {"ã", "a"}, {"ä", "a"}, {"å", "a"}, {"ç", "c"},
        {"è", "e"}, {"é", "e"}, {"ê", "e"}, {"ë", "e"}, {"ì", "i"}, {"í", "i"}, {"î", "i"},
        {"ï", "i"}, {"ñ", "n"}, {"ò", "o"}, {"ó", "o"}, {"ô", "o"}, {"õ", "o"}, {"ö", "o"},
        {"ù", "u"}, {"ú", "u"}, {"û", "u"}, {"ü", "u"}, {"ý", "y"}, {"ÿ", "y"}};
    // Builds SQL text, not a value: LOWER is innermost and each pair wraps one more REPLACE around
    // it, so the accented capitals, already lowered, need only lower-case pairs. The argument is
    // inserted as written, e.g. "NEW.FUNCAO".
    QString e = QStringLiteral("LOWER(%1)").arg(valor);
    for (const auto &p : pares)
        e = QStringLiteral("REPLACE(%1, '%2', '%3')").arg(e, QString::fromUtf8(p[0]), QString::fromLatin1(p[1]));
    return e;
}

// The trigger folds each searched column into a variable and keeps the fold
// in the copy when it is plain ASCII (as many bytes as characters) and fits;
// otherwise, or when the column is null, the copy is null. The variable has
// room for letters whose lower case is longer (İ).
QString scriptGatilho(const Tabela &t)
{
    // The variable is twice the widest searched column: for FUN_TD_M, with FUNCAO 3, DESCRICAO 50,
    // COMPLEXIDADE 8 and MELHORIA 9, it is VARCHAR(100). It is only called for tables with
    // searched columns.
    int largura = 0;
    QString corpo;
    for (const QString &c : colunasPesquisa(t.nome)) {
        const int tamanho = t.coluna(c)->tamanho;
        largura = std::max(largura, tamanho * 2);
        // OCTET_LENGTH equals CHAR_LENGTH only when every UTF-8 character takes one byte. A null
        // column makes LOWER null, the test is not true and the copy is set to null.
        corpo += QStringLiteral("  DOBRA = %1;\n"
                                "  NEW.%2 = IIF(OCTET_LENGTH(DOBRA) = CHAR_LENGTH(DOBRA) AND CHAR_LENGTH(DOBRA) <= %3, "
                                "DOBRA, NULL);\n")
                     .arg(dobra(QStringLiteral("NEW.") + c), colunaPesquisa(t.nome, c))
                     .arg(tamanho);
    }
    // The trigger runs before every insert and update, e.g. "FUN_TD_D_PESQUISA FOR FUN_TD_D", with
    // the variable's width as %3 and the per-column body as %4.
    return QStringLiteral("CREATE TRIGGER %1 FOR %2 ACTIVE BEFORE INSERT OR UPDATE POSITION 0 AS\n"
                          "DECLARE VARIABLE DOBRA VARCHAR(%3) CHARACTER SET UTF8;\nBEGIN\n%4END")
        .arg(gatilhoPesquisa(t), t.nome)
        .arg(largura)
        .arg(corpo);
}

} // namespace

// Returns the canonical upper-case name plus "_PESQ" whatever case is passed: ("fun_td_d",
// "descricao") gives "DESCRICAO_PESQ", while a column or table without a copy gives an empty
// string.
QString colunaPesquisa(const QString &tabela, const QString &coluna)
{
    for (const QString &c : colunasPesquisa(tabela))
        if (c.compare(coluna, Qt::CaseInsensitive) == 0)
            return c + QStringLiteral("_PESQ");
    return {};
}

// Checks against the FUN_TD_M list, which holds every searched column, so a copy of any table is
// recognized without knowing the table: "MELHORIA_PESQ" is true, "TITULO_PESQ" false.
bool ehColunaPesquisa(const QString &nome)
{
    static const QString sufixo = QStringLiteral("_PESQ");
    return nome.endsWith(sufixo, Qt::CaseInsensitive) &&
           colunasPesquisa(QStringLiteral("FUN_TD_M")).contains(nome.chopped(sufixo.size()), Qt::CaseInsensitive);
}

// Upper-case table name plus "_PESQUISA", e.g. "FUN_TT_M_PESQUISA".
QString gatilhoPesquisa(const Tabela &tabela) { return tabela.nome.toUpper() + QStringLiteral("_PESQUISA"); }

QStringList gatilhosAnteriores(const Tabela &tabela)
{
    // "_PESQ" kept the fold even when it was not plain ASCII.
    if (colunasPesquisa(tabela.nome).isEmpty())
        return {};
    // The earlier trigger's name, e.g. "FUN_TD_D_PESQ"; it is only listed for tables that have
    // copies.
    return {tabela.nome.toUpper() + QStringLiteral("_PESQ")};
}

QStringList scriptPesquisa(const Tabela &t, const std::function<EstadoCopia(const QString &, int)> &estadoCopia,
                           const std::function<bool(const QString &)> &temGatilho)
{
    const QStringList &colunas = colunasPesquisa(t.nome);
    // An existing current trigger means the table is already upgraded, so nothing is emitted;
    // tables without copies also get nothing.
    if (colunas.isEmpty() || temGatilho(gatilhoPesquisa(t)))
        return {};
    QStringList script;
    for (const QString &g : gatilhosAnteriores(t))
        if (temGatilho(g))
            script << QStringLiteral("DROP TRIGGER %1").arg(g);
    for (const QString &c : colunas) {
        const QString copia = colunaPesquisa(t.nome, c);
        // The caller reports each copy's state from its name and width.
        const EstadoCopia estado = estadoCopia(copia, t.coluna(c)->tamanho);
        // An Anterior copy is dropped and added again with the current definition; an Atual copy
        // is kept; any other state only adds it.
        if (estado == EstadoCopia::Anterior)
            script << QStringLiteral("ALTER TABLE %1 DROP %2").arg(t.nome, copia);
        if (estado != EstadoCopia::Atual)
            script << QStringLiteral("ALTER TABLE %1 ADD %2").arg(t.nome, definicaoCopia(t, c));
    }
    // The trigger fills the copies of the existing rows as they are touched.
    // A run stopped before the end leaves rows without a copy, which the
    // searches still find through the collation.
    script << scriptGatilho(t)
           << QStringLiteral("UPDATE %1 SET %2 = %2").arg(t.nome, colunas.first());
    // The order matters: copies exist before the trigger that sets them is created, and the
    // trigger exists before the UPDATE that fires it on every row by assigning the first searched
    // column to itself.
    return script;
}

// Case-insensitive; nullptr for an unknown name. The pointer refers into the table's own column
// list.
const Coluna *Tabela::coluna(const QString &nome) const
{
    for (const Coluna &c : colunas)
        if (c.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// Prefixing the table keeps shared names distinct in the database: IDX_PONTOS on FUN_TD_D becomes
// "FUN_TD_D_IDX_PONTOS".
QString Tabela::nomeFisico(const Indice &indice) const { return nome.toUpper() + QLatin1Char('_') + indice.nome; }

const std::vector<Tabela> &tabelas()
{
    // Built once, on first call, including montar's extra indices.
    static const std::vector<Tabela> t = montar();
    return t;
}

// Case-insensitive, so "Fase" and "FASE" find the same table; nullptr when unknown.
const Tabela *tabela(const QString &nome)
{
    for (const Tabela &t : tabelas())
        if (t.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QString scriptIndice(const Tabela &t, const Indice &i, Motor motor)
{
    // The checks run in order. An SQLite-only index is empty on Firebird, and a descending index
    // is empty on SQLite; an empty result means nothing to create.
    if (i.somenteSQLite && motor != Motor::SQLite)
        return {};
    if (i.decrescente)
        return motor == Motor::Firebird
                   ? QStringLiteral("CREATE DESCENDING INDEX %1 ON %2 (%3)")
                         .arg(t.nomeFisico(i), t.nome, i.colunas.join(QStringLiteral(", ")))
                   : QString();
    // A plain index is the same statement on both engines.
    if (!i.semCaixa)
        return QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
            .arg(t.nomeFisico(i), t.nome, i.colunas.join(QStringLiteral(", ")));
    if (motor == Motor::SQLite) {
        QStringList cols;
        for (const QString &c : i.colunas)
            cols << c + QStringLiteral(" COLLATE ") + ColacaoSemCaixa;
        // On SQLite each column gets the case-free collation on its own.
        return QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(t.nomeFisico(i), t.nome, cols.join(", "));
    }
    // Firebird folds case (accented letters too) with UPPER on UTF8 text.
    QStringList cols;
    for (const QString &c : i.colunas)
        cols << QStringLiteral("UPPER(%1)").arg(c);
    // On Firebird one expression index covers all columns, with '|' between them: columns A and B
    // give "UPPER(A) || '|' || UPPER(B)".
    return QStringLiteral("CREATE INDEX %1 ON %2 COMPUTED BY (%3)")
        .arg(t.nomeFisico(i), t.nome, cols.join(QStringLiteral(" || '|' || ")));
}

QStringList scriptTabela(const Tabela &t, Motor motor)
{
    QStringList definicoes;
    for (const Coluna &c : t.colunas) {
        // Primary key columns are NOT NULL; the rest accept null.
        QString d = c.nome + QLatin1Char(' ') + tipoSql(c);
        if (t.primaria.contains(c.nome))
            d += QStringLiteral(" NOT NULL");
        definicoes << d;
    }
    // On Firebird the copies follow the regular columns and come before the PRIMARY KEY clause.
    if (motor == Motor::Firebird)
        for (const QString &c : colunasPesquisa(t.nome))
            definicoes << definicaoCopia(t, c);
    if (!t.primaria.isEmpty())
        definicoes << QStringLiteral("PRIMARY KEY (%1)").arg(t.primaria.join(QStringLiteral(", ")));
    // The first statement is always CREATE TABLE, so every index and trigger after it finds the
    // table.
    QStringList script{QStringLiteral("CREATE TABLE %1 (%2)").arg(t.nome, definicoes.join(QStringLiteral(", ")))};

    // Drops the empty statements scriptIndice returns for indices the engine does not get.
    auto criarIndice = [&](const Indice &i) {
        const QString sql = scriptIndice(t, i, motor);
        if (!sql.isEmpty())
            script << sql;
    };
    // Each engine indexes the constant 1 with its own syntax: an expression in SQLite, COMPUTED BY
    // in Firebird.
    if (t.linhaUnica) {
        // A unique index on a constant admits one row only: two stations
        // creating the first row at once cannot both succeed.
        script << (motor == Motor::SQLite
                       ? QStringLiteral("CREATE UNIQUE INDEX %1_LINHA_UNICA ON %1 ((1))").arg(t.nome)
                       : QStringLiteral("CREATE UNIQUE INDEX %1_LINHA_UNICA ON %1 COMPUTED BY (1)").arg(t.nome));
    }
    for (const Indice &i : t.indices)
        criarIndice(i);
    for (const Indice &i : t.desempenho)
        criarIndice(i);
    // The trigger comes last, after the copy columns it sets are created.
    if (motor == Motor::Firebird && !colunasPesquisa(t.nome).isEmpty())
        script << scriptGatilho(t);
    return script;
}

QStringList scriptCriacao(Motor motor)
{
    QStringList script;
    // Tables follow tabelas() order, and each table's statements stay together.
    for (const Tabela &t : tabelas())
        script << scriptTabela(t, motor);
    return script;
}

// Asks the callback about each column in table order and adds only the missing ones, with their
// type alone: no NOT NULL and no search copies. An empty result means the table is complete.
QStringList scriptColunasAusentes(const Tabela &t, const std::function<bool(const QString &)> &existeColuna)
{
    QStringList script;
    for (const Coluna &c : t.colunas)
        if (!existeColuna(c.nome))
            script << QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(t.nome, c.nome, tipoSql(c));
    return script;
}

QVariant ajustarValor(const QString &nomeTabela, const QString &nomeColuna, const QVariant &valor)
{
    const Tabela *t = tabela(nomeTabela);
    const Coluna *c = t ? t->coluna(nomeColuna) : nullptr;
    // An unknown table or column, a non-text column, a null value or a value that is not a QString
    // is returned as it is.
    if (!c || c->tipo != Tipo::Texto || valor.isNull() || valor.typeId() != QMetaType::QString)
        return valor;
    const QString s = valor.toString();
    // Widths count characters, as the engines do; a cut keeps characters whole.
    return ContarCaracteres(s) > c->tamanho ? QVariant(CortarCaracteres(s, c->tamanho)) : valor;
}

QString recusaTexto(const QString &nomeTabela, const QString &nomeColuna, const QString &texto)
{
    const Tabela *t = tabela(nomeTabela);
    const Coluna *c = t ? t->coluna(nomeColuna) : nullptr;
    // For an unknown or non-text column, the text's own length is passed as the width.
    return RecusaTexto(texto, nomeColuna, c && c->tipo == Tipo::Texto ? c->tamanho : qsizetype(texto.size()));
}

} // namespace Esquema
