/*
 * Saves, deletes and marks "EXCLUSÃO" on the function rows of a project, picking the table and
 * columns from the group and from whether the project is an enhancement. Salvar first checks the
 * typed input without the database. Then, in one transaction, it reads the project through the
 * situation guard and works out the enhancement mark from the stored row. It then evaluates
 * complexity and points, settles the impact factor, draws an id for a new row and writes through
 * gravar. ler builds the select for either table layout, and gravar builds an insert or update
 * whose column text must list columns in the same order as its value list. ExclusaoPrevista,
 * Excluir and MarcarExclusao all begin with the same guard and the same existence check through
 * lerExistente.
 */
#include "core/OperacoesFuncao.h"

#include "core/Banco.h"
#include "core/FormatoNumero.h"
#include "core/GuiasMetricas.h"
#include "core/Texto.h"
#include "core/Vocabulario.h"

#include <QSqlQuery>

namespace
{

const QString CampoObrigatorio = QStringLiteral("O campo deve conter valor");
const QString ValorInvalido = QStringLiteral("Valor inválido para o campo!");
const QString FuncaoInvalida = QStringLiteral("Valor inválido para a função!");

// A null QString becomes a null QVariant typed as a string, so the column gets SQL NULL; an empty
// but non-null string is kept as text.
QVariant textoOuNulo(const QString &texto)
{
    return texto.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(texto);
}

// Sequence names handed to m_sorteio when Salvar draws the id of a new function.
QString tipoSequencia(GrupoFuncao grupo)
{
    return grupo == GrupoFuncao::Dados ? QStringLiteral("FTD") : QStringLiteral("FTT");
}

// Complexity and points of `f` by the counting rules; in an enhancement
// project "EEC" becomes "EE" with "CONVERSÃO".
void avaliar(FuncaoGravada &f, bool melhoria)
{
    // The evaluation may rewrite both the kind and the mark, and they are copied back into f. So
    // gravar stores the evaluated kind, and Salvar's impact-factor branch, which runs after this,
    // tests the evaluated mark.
    const FuncaoAvaliada a = AvaliarFuncaoSalva(f.funcao, f.melhoria, melhoria, f.contagem1, f.contagem2);
    f.funcao = a.funcao;
    f.melhoria = a.melhoria;
    f.complexidade = a.complexidade.nome;
    f.pontos = a.complexidade.peso.toDouble();
}

} // namespace

// "_M" tables belong to enhancement projects and "_D" tables to development projects; the group
// picks the TD or TT pair.
QString OperacoesFuncao::Tabela(GrupoFuncao grupo, bool melhoria)
{
    if (grupo == GrupoFuncao::Dados)
        return melhoria ? QStringLiteral("FUN_TD_M") : QStringLiteral("FUN_TD_D");
    return melhoria ? QStringLiteral("FUN_TT_M") : QStringLiteral("FUN_TT_D");
}

QString OperacoesFuncao::ColunaId(GrupoFuncao grupo)
{
    return grupo == GrupoFuncao::Dados ? QStringLiteral("ID_FTD") : QStringLiteral("ID_FTT");
}

QString OperacoesFuncao::ColunaContagem1(GrupoFuncao grupo)
{
    return grupo == GrupoFuncao::Dados ? QStringLiteral("REG_LOGICOS") : QStringLiteral("ARQ_LOGICOS");
}

// Data kinds are tested first. An unknown kind yields none, and Validar then refuses it because
// none never equals a group.
std::optional<GrupoFuncao> OperacoesFuncao::GrupoDe(const QString &funcao)
{
    if (Vocabulario::ehFuncaoDados(funcao))
        return GrupoFuncao::Dados;
    if (Vocabulario::ehFuncaoTransacao(funcao))
        return GrupoFuncao::Transacao;
    return std::nullopt;
}

void OperacoesFuncao::Validar(GrupoFuncao grupo, const EntradaFuncao &e)
{
    // The kind is trimmed and uppercased exactly as Salvar stores it, so " ali " passes the
    // data-group check as "ALI".
    const QString funcao = e.funcao.trimmed().toUpper();
    if (funcao.isEmpty())
        throw Recusa(CampoObrigatorio, QStringLiteral("FUNCAO"));
    if (GrupoDe(funcao) != grupo)
        throw Recusa(FuncaoInvalida, QStringLiteral("FUNCAO"));
    // The blank test comes first so an empty description reports "O campo deve conter valor"
    // rather than a length or character refusal. The length is measured on the trimmed text, which
    // is what Salvar stores.
    if (e.descricao.trimmed().isEmpty())
        throw Recusa(CampoObrigatorio, QStringLiteral("DESCRICAO"));
    if (TemCaractereControle(e.descricao))
        throw Recusa(ValorInvalido, QStringLiteral("DESCRICAO"));
    if (const QString recusa = RecusaTexto(e.descricao.trimmed(), QStringLiteral("DESCRICAO"), LarguraDescricao);
        !recusa.isEmpty())
        throw Recusa(recusa, QStringLiteral("DESCRICAO"));
    // Counts must lie in 0..ContagemMaxima (2147483647). The second count is always reported as
    // ITENS_DADOS, while the first uses the group's own column name.
    if (e.contagem1 < 0 || e.contagem1 > ContagemMaxima)
        throw Recusa(ValorInvalido, ColunaContagem1(grupo));
    if (e.contagem2 < 0 || e.contagem2 > ContagemMaxima)
        throw Recusa(ValorInvalido, QStringLiteral("ITENS_DADOS"));
}

QString OperacoesFuncao::MensagemSemDadosOriginais(qint64 id)
{
    return QStringLiteral("Os dados originais da função %1 não foram encontrados.").arg(id);
}

ProjetoLido OperacoesFuncao::ExigirEditavel(Banco &banco, const ProjetoAlvo &alvo)
{
    return OperacoesProjeto::ExigirEditavel(banco, alvo.aplicativo, alvo.projeto);
}

// Columns 0 to 6 are the same for every table; columns 7 to 9 exist only in enhancement tables.
// `condicao` is appended right after the table name, so it must begin with a space. Only the first
// row is read. Example: a development data function gives "select ID_FTD, FUNCAO, DESCRICAO,
// REG_LOGICOS, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO from FUN_TD_D" plus the condition.
std::optional<FuncaoGravada> OperacoesFuncao::ler(const QString &tabela, GrupoFuncao grupo, bool melhoria,
                                                  const QString &condicao, const QVariantList &valores)
{
    QString sql = QStringLiteral("select %1, FUNCAO, DESCRICAO, %2, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO")
                      .arg(ColunaId(grupo), ColunaContagem1(grupo));
    if (melhoria)
        sql += QStringLiteral(", MELHORIA, CO_PROJETO_D, FATOR_IMPACTO");
    QSqlQuery q = m_banco.executar(sql + QStringLiteral(" from ") + tabela + condicao, valores);
    if (!q.next())
        return std::nullopt;
    FuncaoGravada f;
    f.id = q.value(0).toLongLong();
    f.funcao = q.value(1).toString().trimmed();
    f.descricao = q.value(2).toString();
    f.contagem1 = q.value(3).toLongLong();
    f.contagem2 = q.value(4).toLongLong();
    f.complexidade = q.value(5).toString();
    f.pontos = q.value(6).toDouble();
    if (melhoria) {
        const QVariant marca = q.value(7);
        // A NULL mark stays a null QString, so a later gravar writes it back as NULL through
        // textoOuNulo instead of as empty text.
        f.melhoria = marca.isNull() ? QString() : marca.toString().trimmed();
        f.projetoD = q.value(8).toString().trimmed();
        // A NULL factor leaves fatorImpacto empty rather than 0.
        if (!q.value(9).isNull())
            f.fatorImpacto = q.value(9).toDouble();
    }
    return f;
}

FuncaoGravada OperacoesFuncao::lerExistente(const ProjetoAlvo &alvo, GrupoFuncao grupo, bool melhoria,
                                            qint64 id)
{
    // The row must match the id, the application and the project, so a function of another project
    // with the same id counts as not registered.
    const auto f =
        ler(Tabela(grupo, melhoria), grupo, melhoria,
            QStringLiteral(" where %1 = ? and CO_APLICATIVO = ? and CO_PROJETO = ?").arg(ColunaId(grupo)),
            {id, alvo.aplicativo, alvo.projeto});
    if (!f)
        throw Recusa(QStringLiteral("A função %1 não está registrada neste projeto (outra estação pode tê-la "
                                    "excluído).")
                         .arg(id));
    return *f;
}

void OperacoesFuncao::gravar(const ProjetoAlvo &alvo, GrupoFuncao grupo, bool melhoria,
                             const FuncaoGravada &f, bool nova)
{
    const QString tabela = Tabela(grupo, melhoria);
    // The first six values line up with the first six names in `colunas`; an enhancement adds
    // MELHORIA and FATOR_IMPACTO in that same order. CO_PROJETO_D is never written here.
    QVariantList valores{f.funcao, f.descricao, f.contagem1, f.contagem2, f.complexidade, f.pontos};
    if (melhoria) {
        valores << textoOuNulo(f.melhoria);
        // Only an altered function carries an impact factor.
        valores << (f.melhoria == Vocabulario::Alteracao && f.fatorImpacto ? QVariant(*f.fatorImpacto)
                                                                          : QVariant(QMetaType::fromType<double>()));
    }
    const QString colunas =
        QStringLiteral("FUNCAO, DESCRICAO, %1, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO%2")
            .arg(ColunaContagem1(grupo), melhoria ? QStringLiteral(", MELHORIA, FATOR_IMPACTO") : QString());
    if (nova) {
        // The id, application and project are appended last to match "(%2, %3, CO_APLICATIVO,
        // CO_PROJETO)". One "?" is made per value: 9 for a development table (6 + 3) and 11 for an
        // enhancement table (8 + 3).
        valores << f.id << alvo.aplicativo << alvo.projeto;
        QString marcadores = QStringLiteral("?");
        for (int i = 1; i < valores.size(); ++i)
            marcadores += QStringLiteral(", ?");
        m_banco.executar(QStringLiteral("insert into %1 (%2, %3, CO_APLICATIVO, CO_PROJETO) values (%4)")
                             .arg(tabela, colunas, ColunaId(grupo), marcadores),
                         valores);
        return;
    }
    // Each ", " separator becomes " = ?, " and the last name gets " = ?". For example, "FUNCAO,
    // DESCRICAO" becomes "FUNCAO = ?, DESCRICAO = ?". This only works while no column name
    // contains ", ".
    QString atribuicoes = colunas;
    atribuicoes.replace(QStringLiteral(", "), QStringLiteral(" = ?, "));
    atribuicoes += QStringLiteral(" = ?");
    // These three values fill the where clause after the set values, in the order it names them.
    valores << f.id << alvo.aplicativo << alvo.projeto;
    m_banco.executar(QStringLiteral("update %1 set %2 where %3 = ? and CO_APLICATIVO = ? and CO_PROJETO = ?")
                         .arg(tabela, atribuicoes, ColunaId(grupo)),
                     valores);
}

QString OperacoesFuncao::ChaveDescricao(const QString &descricao)
{
    // simplified() trims and collapses blanks, and NFKD splits an accented letter into its base
    // letter plus non-spacing marks, which the loop drops. Example: "  Ação  Cliente" becomes
    // "Acao Cliente", and case folding gives "acao cliente".
    const QString decomposta = descricao.simplified().normalized(QString::NormalizationForm_KD);
    QString chave;
    chave.reserve(decomposta.size());
    for (const QChar c : decomposta)
        if (c.category() != QChar::Mark_NonSpacing)
            chave += c;
    return chave.toCaseFolded();
}

std::optional<qint64> OperacoesFuncao::DescricaoRepetida(const ProjetoAlvo &alvo, GrupoFuncao grupo,
                                                         const QString &funcao, const QString &descricao,
                                                         qint64 id)
{
    const QString chave = ChaveDescricao(descricao);
    // A description that is blank after simplification never counts as a repetition.
    if (chave.isEmpty())
        return std::nullopt;
    // The category is read directly, without the situation guard, so this check neither refuses
    // nor locks anything.
    const bool melhoria = m_banco
                              .valor(QStringLiteral("select CATEGORIA from PROJETO where CO_APLICATIVO = ? "
                                                    "and CO_PROJETO = ?"),
                                     {alvo.aplicativo, alvo.projeto})
                              .toString()
                              .trimmed() == Vocabulario::Melhoria;
    // An enhancement stores a conversion input as "EE" (marked "CONVERSÃO").
    QString tipo = funcao.trimmed().toUpper();
    if (melhoria && tipo == QLatin1String("EEC"))
        tipo = QStringLiteral("EE");
    // Every row of that kind is read and compared here, because the accent- and case-insensitive
    // key is computed in C++ and not in SQL.
    QSqlQuery q = m_banco.executar(QStringLiteral("select %1, DESCRICAO from %2 where CO_APLICATIVO = ? and "
                                                  "CO_PROJETO = ? and FUNCAO = ?")
                                       .arg(ColunaId(grupo), Tabela(grupo, melhoria)),
                                   {alvo.aplicativo, alvo.projeto, tipo});
    // The function being changed is skipped by its id; the default 0 stands for a new function.
    // The first matching row in query order is returned.
    while (q.next())
        if (q.value(0).toLongLong() != id && ChaveDescricao(q.value(1).toString()) == chave)
            return q.value(0).toLongLong();
    return std::nullopt;
}

QString OperacoesFuncao::PerguntaDescricaoRepetida(const QString &funcao)
{
    return QStringLiteral("Já existe uma função %1 com esta descrição. Incluir assim mesmo?")
        .arg(funcao.trimmed().toUpper());
}

FuncaoGravada OperacoesFuncao::Salvar(const ProjetoAlvo &alvo, GrupoFuncao grupo, const EntradaFuncao &e)
{
    // Input checks run before the transaction, so a typing error is refused without touching the
    // database.
    Validar(grupo, e);
    FuncaoGravada f;
    f.funcao = e.funcao.trimmed().toUpper();
    f.descricao = e.descricao.trimmed();
    f.contagem1 = e.contagem1;
    f.contagem2 = e.contagem2;
    // Every database step runs inside this one transaction, and a Recusa thrown anywhere below
    // leaves nothing written. f is filled here and returned afterwards.
    m_banco.transacao([&] {
        const ProjetoLido projeto = ExigirEditavel(m_banco, alvo);
        const bool melhoria = projeto.melhoria();
        const bool nova = e.id == 0;
        if (nova) {
            if (e.dadosOriginais)
                throw Recusa(QStringLiteral("Uma função nova não tem dados originais."));
            if (melhoria)
                f.melhoria = Vocabulario::Inclusao;
        } else {
            // Id, baseline project and stored factor come from the row as stored now; the kind,
            // description and counts still come from the input.
            const FuncaoGravada atual = lerExistente(alvo, grupo, melhoria, e.id);
            f.id = atual.id;
            f.projetoD = atual.projetoD;
            f.fatorImpacto = atual.fatorImpacto;
            if (!melhoria) {
                if (e.dadosOriginais)
                    throw Recusa(
                        QStringLiteral("Uma função do projeto de desenvolvimento não tem dados originais."));
            } else if (!atual.projetoD.isEmpty()) {
                // A baseline function keeps its kind: finalizing the project
                // applies the change to the baseline row of the same id.
                if (f.funcao != atual.funcao)
                    throw Recusa(QStringLiteral("A função de um item da base não pode ser trocada (%1).")
                                     .arg(atual.funcao),
                                 QStringLiteral("FUNCAO"));
                // Only the description, counts and mark are replaced. The kind needs no replacing,
                // because the check above already made it equal to the stored one.
                if (e.dadosOriginais) {
                    // The baseline row is looked up by id in the application's development table.
                    const auto original = DadosOriginais(alvo, grupo, e.id);
                    if (!original)
                        throw Recusa(MensagemSemDadosOriginais(e.id));
                    f.descricao = original->descricao;
                    f.contagem1 = original->contagem1;
                    f.contagem2 = original->contagem2;
                    f.melhoria = QString();
                } else {
                    // A baseline row that is changed becomes "ALTERAÇÃO", and this also overrides
                    // an earlier "EXCLUSÃO" mark.
                    f.melhoria = Vocabulario::Alteracao;
                }
            } else {
                if (e.dadosOriginais)
                    throw Recusa(
                        QStringLiteral("A função foi criada neste projeto: não há dados originais."));
                // A conversion stays a conversion while it keeps an external
                // input kind; otherwise a function of the project is an inclusion.
                const bool conversao = atual.melhoria == Vocabulario::Conversao &&
                                       (f.funcao == Vocabulario::EE || f.funcao == Vocabulario::EEC);
                // Example: a "CONVERSÃO" row saved as "SE" becomes "INCLUSÃO", while one saved as
                // "EEC" or "EE" keeps "CONVERSÃO".
                f.melhoria = conversao ? Vocabulario::Conversao : Vocabulario::Inclusao;
            }
        }
        avaliar(f, melhoria);
        // The factor branch tests the mark as avaliar left it.
        if (f.melhoria == Vocabulario::Alteracao)
        {
            if (e.fatorImpacto) {
                // A typed factor must be on the guide's list, or the save is refused. When the
                // project has no guide, the typed factor is dropped and none is stored.
                f.fatorImpacto = FatorImpactoValido(m_banco, alvo, e.fatorImpacto);
            } else {
                // The factor it had, while the guide still lists it.
                try {
                    // A stored factor that is empty resolves straight to the guide's default. A
                    // stored factor that the guide no longer lists makes this throw, and the catch
                    // below falls back to the default.
                    f.fatorImpacto = FatorImpactoValido(m_banco, alvo, f.fatorImpacto);
                } catch (const Recusa &) {
                    f.fatorImpacto = FatorImpactoValido(m_banco, alvo, std::nullopt);
                }
            }
        }
        else
            f.fatorImpacto.reset();
        if (nova) {
            // The id is drawn only after every check has passed. Exactly one id is asked for, and
            // an empty answer is refused.
            const QList<qint64> ids = m_sorteio(tipoSequencia(grupo), 1);
            if (ids.isEmpty())
                throw Recusa(QStringLiteral("Não foi possível obter o identificador da função."));
            f.id = ids.first();
        }
        gravar(alvo, grupo, melhoria, f, nova);
    });
    // The returned row is what was written: the drawn id, the evaluated kind and mark, the
    // complexity, the points and the factor.
    return f;
}

std::optional<FuncaoGravada> OperacoesFuncao::DadosOriginais(const ProjetoAlvo &alvo, GrupoFuncao grupo,
                                                             qint64 id)
{
    // The baseline row is identified by id and application only, with no project condition, and is
    // read without the situation guard.
    return ler(Tabela(grupo, false), grupo, false,
               QStringLiteral(" where %1 = ? and CO_APLICATIVO = ?").arg(ColunaId(grupo)),
               {id, alvo.aplicativo});
}

OperacoesFuncao::Exclusao OperacoesFuncao::ExclusaoPrevista(const ProjetoAlvo &alvo, GrupoFuncao grupo,
                                                            qint64 id)
{
    // This applies the same guard and the same baseline test as Excluir, so a window can choose
    // between confirming a delete and calling MarcarExclusao.
    const ProjetoLido projeto = ExigirEditavel(m_banco, alvo);
    const FuncaoGravada atual = lerExistente(alvo, grupo, projeto.melhoria(), id);
    return projeto.melhoria() && !atual.projetoD.isEmpty() ? Exclusao::MarcarExclusao : Exclusao::Excluir;
}

void OperacoesFuncao::Excluir(const ProjetoAlvo &alvo, GrupoFuncao grupo, qint64 id)
{
    m_banco.transacao([&] {
        const ProjetoLido projeto = ExigirEditavel(m_banco, alvo);
        const bool melhoria = projeto.melhoria();
        const FuncaoGravada atual = lerExistente(alvo, grupo, melhoria, id);
        if (melhoria && !atual.projetoD.isEmpty())
            throw Recusa(
                QStringLiteral("Uma função da base não é excluída no projeto de melhoria: ela é marcada "
                               "como EXCLUSÃO."));
        // Structure rows of this function only: the baseline's of this
        // application, or this enhancement project's.
        const QString coluna = ColunaId(grupo);
        // Both the structure rows and the function row are deleted in this transaction, so a
        // refusal or database error keeps both. The structure rows are matched through the group's
        // id column.
        if (melhoria)
            m_banco.executar(
                QStringLiteral("delete from ESTR_TT_M where %1 = ? and CO_APLICATIVO = ? and CO_PROJETO = ?")
                    .arg(coluna),
                {id, alvo.aplicativo, alvo.projeto});
        else
            m_banco.executar(
                QStringLiteral("delete from ESTR_TT_D where %1 = ? and CO_APLICATIVO = ?").arg(coluna),
                {id, alvo.aplicativo});
        // The number of deleted rows is not checked, because lerExistente has already shown that
        // the row exists.
        m_banco.executar(
            QStringLiteral("delete from %1 where %2 = ? and CO_APLICATIVO = ? and CO_PROJETO = ?")
                .arg(Tabela(grupo, melhoria), coluna),
            {id, alvo.aplicativo, alvo.projeto});
    });
}

// Cases are taken in this order: no guide gives nothing, even when a factor is given; no factor
// gives the guide's default; an unlisted factor is refused on FATOR_IMPACTO, with two decimals in
// the message; a listed factor is returned unchanged.
std::optional<double> OperacoesFuncao::FatorImpactoValido(Banco &banco, const ProjetoAlvo &alvo,
                                                         const std::optional<double> &fator)
{
    GuiasMetricas guias(banco);
    const QString nome = guias.GuiaDoProjeto(alvo.aplicativo, alvo.projeto);
    if (nome.isEmpty())
        return std::nullopt;
    const Guia g = guias.Ler(nome);
    if (!fator)
        return g.fatorPadrao();
    if (!g.temFator(*fator))
        throw Recusa(QStringLiteral("O fator de impacto %1 % não está na lista do guia %2.")
                         .arg(FormatoNumero::numero(*fator, 2), g.nome),
                     QStringLiteral("FATOR_IMPACTO"));
    return *fator;
}

FuncaoGravada OperacoesFuncao::MarcarExclusao(const ProjetoAlvo &alvo, GrupoFuncao grupo, qint64 id)
{
    FuncaoGravada f;
    m_banco.transacao([&] {
        const ProjetoLido projeto = ExigirEditavel(m_banco, alvo);
        if (!projeto.melhoria())
            throw Recusa(QStringLiteral("Somente um projeto de melhoria marca funções como EXCLUSÃO."));
        // The stored row is read, so avaliar works from its stored kind and counts, not from any
        // typed values.
        f = lerExistente(alvo, grupo, true, id);
        if (f.projetoD.isEmpty())
            throw Recusa(QStringLiteral("A função foi criada neste projeto: ela é excluída, não marcada."));
        f.melhoria = Vocabulario::Exclusao;
        // An "EXCLUSÃO" row keeps no impact factor.
        f.fatorImpacto.reset();
        avaliar(f, true);
        // Always an update of the existing enhancement row; nothing is deleted.
        gravar(alvo, grupo, true, f, false);
    });
    return f;
}
