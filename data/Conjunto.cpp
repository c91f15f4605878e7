/*
 * Holds the rows of one query in memory, read page by page from a forward-only cursor, and keeps
 * edits as pending changes until they are written in one transaction. abrir builds the statement
 * from select, filter and order, maps result columns to field definitions and reads the first
 * page. buscarMais, buscarAntes and lerFinal widen the window forwards, backwards, or by jumping
 * to the end with the order reversed. Incluir, Alterar, definirValor, Gravar, Excluir and Cancelar
 * move a buffer through navigation, edit and insert states. AplicarAtualizacoes writes the pending
 * list in the order the changes were made.
 */
#include "data/Conjunto.h"

#include "core/LeituraNumero.h"
#include "core/Texto.h"

#include <QDataStream>
#include <QDate>
#include <QDateTime>
#include <QIODevice>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace
{

// The null is typed after the column, so an empty cell of a number column is a null int or double,
// not a null string.
QVariant nuloDoTipo(Esquema::Tipo tipo)
{
    switch (tipo) {
    case Esquema::Tipo::Texto:
        return QVariant(QMetaType::fromType<QString>());
    case Esquema::Tipo::Inteiro:
        return QVariant(QMetaType::fromType<int>());
    case Esquema::Tipo::Real:
    case Esquema::Tipo::Moeda:
        return QVariant(QMetaType::fromType<double>());
    case Esquema::Tipo::Data:
        return QVariant(QMetaType::fromType<QDate>());
    }
    return {};
}

// This types a column that has no schema definition from the driver's metadata; anything that is
// not an integer, a float or a date is treated as text.
Esquema::Tipo tipoDoMetaTipo(QMetaType tipo)
{
    switch (tipo.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return Esquema::Tipo::Inteiro;
    case QMetaType::Double:
    case QMetaType::Float:
        return Esquema::Tipo::Real;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return Esquema::Tipo::Data;
    default:
        return Esquema::Tipo::Texto;
    }
}

bool semValor(const QVariant &v)
{
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

// Equal values, whatever type each engine returned them in (1 and 1.0, a
// date and its ISO text).
bool iguais(const QVariant &a, const QVariant &b)
{
    // Two nulls are equal, and a null never equals a value.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    const QPartialOrdering ordem = QVariant::compare(a, b);
    if (ordem == QPartialOrdering::Equivalent)
        return true;
    // Values of different but comparable types are decided by compare; only pairs it cannot order
    // fall back to their text.
    if (ordem != QPartialOrdering::Unordered)
        return false;
    return a.toString() == b.toString();
}

// A date stored as text by an engine without a date type ("2024-12-31").
QVariant dataDeTexto(const QVariant &v)
{
    // A null becomes a null date, so the column keeps its date type.
    if (v.isNull())
        return QVariant(QMetaType::fromType<QDate>());
    if (v.typeId() != QMetaType::QString)
        return v;
    const QString s = v.toString();
    QDate d = QDate::fromString(s, Qt::ISODate);
    // Text with a time part is read as a date-time and cut to its date. Text that is neither form
    // is returned unchanged.
    if (!d.isValid())
        d = QDateTime::fromString(s, Qt::ISODate).date();
    return d.isValid() ? QVariant(d) : v;
}

// pendencias yields only inserted, changed and deleted rows, so the default branch serves changed
// rows.
AtualizacaoConjunto::Tipo tipoAtualizacao(Conjunto::Situacao s)
{
    switch (s) {
    case Conjunto::Situacao::Inserida:
        return AtualizacaoConjunto::Tipo::Insercao;
    case Conjunto::Situacao::Excluida:
        return AtualizacaoConjunto::Tipo::Exclusao;
    default:
        return AtualizacaoConjunto::Tipo::Alteracao;
    }
}

// Callers may pass a null error pointer when they do not want the message.
void definirErro(QString *erro, const QString &texto)
{
    if (erro)
        *erro = texto;
}

} // namespace

Conjunto::Conjunto(Banco &banco, QObject *parent) : QObject(parent), m_banco(banco) {}

// The cursor is finished before the query object is destroyed.
Conjunto::~Conjunto()
{
    descartarCursor();
}

void Conjunto::definirSelect(const QString &select)
{
    m_select = select;
}

// The values are bound by position to the filter's placeholders each time the statement runs.
void Conjunto::definirFiltro(const QString &filtro, const QVariantList &valores)
{
    m_filtro = filtro;
    m_valoresFiltro = valores;
}

void Conjunto::definirOrdem(const QString &ordem)
{
    m_ordem = ordem;
}

QString Conjunto::ordemCompleta() const
{
    // The key columns the order does not name follow it: rows the order
    // leaves tied come in one order every time, read forwards or backwards.
    const QString ordem = m_ordem.trimmed();
    // Only an order written as "order by ..." is extended; any other text is used as given.
    if (ordem.isEmpty() || !ordem.startsWith(QLatin1String("order by "), Qt::CaseInsensitive))
        return m_ordem;
    QStringList termos;
    // The 9 characters skipped are "order by ". Each term keeps its first word, so "NOME desc"
    // gives "NOME".
    for (const QString &parte : ordem.mid(9).split(QLatin1Char(',')))
        termos << parte.trimmed().section(QLatin1Char(' '), 0, 0);
    QStringList acrescimo;
    for (const QString &c : m_atualizacao.chave()) {
        const auto d = std::find_if(m_definidos.begin(), m_definidos.end(),
                                    [&](const Campo &k) { return k.nome.compare(c, Qt::CaseInsensitive) == 0; });
        // If any key column has no field definition, the order is left exactly as it was.
        if (d == m_definidos.end())
            return m_ordem;
        // A key is left out when the order already names it by expression or by name, so it is
        // never repeated.
        const QString e = d->expressao.isEmpty() ? d->nome : d->expressao;
        // On SQLite as "+column": the same values and collation, but not a
        // column the planner would pick an index for to walk the order
        // (which for a condition on the same column reads every row through
        // that index instead of reading the table).
        if (!termos.contains(e, Qt::CaseInsensitive) && !termos.contains(d->nome, Qt::CaseInsensitive))
            acrescimo << (m_banco.motor() == Motor::SQLite ? QStringLiteral("+") + e : e);
    }
    // With order " order by NOME" and key CODIGO on SQLite, the result is " order by NOME,
    // +CODIGO".
    if (acrescimo.isEmpty())
        return m_ordem;
    QString completa = m_ordem;
    while (completa.endsWith(QLatin1Char(' ')))
        completa.chop(1);
    return completa + QStringLiteral(", ") + acrescimo.join(QStringLiteral(", "));
}

// Select, filter and full order are joined with line breaks, and blank parts are left out.
QString Conjunto::comando() const
{
    QStringList linhas{m_select};
    if (!m_filtro.trimmed().isEmpty())
        linhas << m_filtro;
    const QString ordem = ordemCompleta();
    if (!ordem.trimmed().isEmpty())
        linhas << ordem;
    return linhas.join(QLatin1Char('\n'));
}

// While the dataset is open, the result's columns stay as they are; the new definitions take
// effect at the next abrir or fechar.
void Conjunto::definirCampos(const std::vector<Campo> &campos)
{
    m_definidos = campos;
    if (!aberto())
        usarDefinicoes();
}

// These are the columns before a result exists: defined fields with upper-case names, typed from
// the schema or as text. Date conversion and result positions are cleared, so rows can only be
// read after abrir rebuilds them.
void Conjunto::usarDefinicoes()
{
    m_nomes.clear();
    m_campos = m_definidos;
    m_tipos.clear();
    for (Campo &c : m_campos) {
        c.nome = c.nome.toUpper();
        m_nomes << c.nome;
        const Esquema::Tabela *t = Esquema::tabela(c.tabela);
        const Esquema::Coluna *col = t ? t->coluna(c.coluna) : nullptr;
        m_tipos.push_back(col ? col->tipo : Esquema::Tipo::Texto);
    }
    m_colunasData.clear();
    m_posicoes.clear();
}

// Returns the case-insensitive position among the current columns, or -1 when absent.
int Conjunto::indiceCampo(const QString &nome) const
{
    for (int i = 0; i < m_nomes.size(); ++i)
        if (m_nomes.at(i).compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Without a defined title the field name is used. An index out of range gives empty text.
QString Conjunto::titulo(int coluna) const
{
    if (coluna < 0 || coluna >= static_cast<int>(m_campos.size()))
        return {};
    const Campo &c = m_campos[coluna];
    return c.titulo.isEmpty() ? c.nome : c.titulo;
}

QString Conjunto::titulo(const QString &campo) const
{
    const int i = indiceCampo(campo);
    return i >= 0 ? titulo(i) : campo;
}

QString Conjunto::expressao(const QString &campo) const
{
    const int i = indiceCampo(campo);
    if (i < 0)
        return {};
    const Campo &c = m_campos[i];
    return c.expressao.isEmpty() ? c.nome : c.expressao;
}

// This swaps the trailing column name in the field's expression for the column's search copy:
// "T.COL" with copy "X" becomes "T.X". It returns empty when there is no copy or the expression
// does not end in the column name.
QString Conjunto::expressaoPesquisa(const QString &campo) const
{
    const int i = indiceCampo(campo);
    if (i < 0)
        return {};
    const Campo &c = m_campos[i];
    const QString copia = Esquema::colunaPesquisa(c.tabela, c.coluna);
    const QString e = expressao(campo);
    if (copia.isEmpty() || !e.endsWith(c.coluna, Qt::CaseInsensitive))
        return {};
    return e.left(e.size() - c.coluna.size()) + copia;
}

Esquema::Tipo Conjunto::tipo(const QString &campo) const
{
    const int i = indiceCampo(campo);
    return i >= 0 ? m_tipos[i] : Esquema::Tipo::Texto;
}

// A width is given only for text columns the schema knows; every other case gives 0.
int Conjunto::tamanho(const QString &campo) const
{
    const int i = indiceCampo(campo);
    if (i < 0)
        return 0;
    const Esquema::Tabela *t = Esquema::tabela(m_campos[i].tabela);
    const Esquema::Coluna *c = t ? t->coluna(m_campos[i].coluna) : nullptr;
    return c && c->tipo == Esquema::Tipo::Texto ? c->tamanho : 0;
}

QVariant Conjunto::nuloDe(int coluna) const
{
    return nuloDoTipo(m_tipos[coluna]);
}

// finish releases the statement's pending results before the query is dropped.
void Conjunto::descartarCursor()
{
    if (m_cursor) {
        m_cursor->finish();
        m_cursor.reset();
    }
}

// Leaves an empty window: no cursor, no current row, no pending change, both ends reached.
void Conjunto::limparLinhas()
{
    descartarCursor();
    m_retomar = false;
    m_antesPorLer = false;
    m_jaLidas.clear();
    m_linhas.clear();
    m_excluidas.clear();
    m_buffer.clear();
    m_quantidadePendencias = 0;
    m_sequencia = 0;
    m_lidas = 0;
    m_atual = -1;
    m_antesDaInclusao = -1;
    m_inicio = true;
    m_fim = true;
}

// Views are signalled only on a real change of state.
void Conjunto::mudarEstado(Estado estado)
{
    if (m_estado == estado)
        return;
    m_estado = estado;
    emit estadoAlterado(estado);
}

void Conjunto::fechar()
{
    emit recarregando();
    limparLinhas();
    usarDefinicoes();
    mudarEstado(Estado::Inativo);
    emit recarregado();
    emit posicaoAlterada(m_atual);
}

// Reads the statement again from scratch. Pending changes are dropped together with the old rows.
void Conjunto::abrir()
{
    emit recarregando();
    limparLinhas();
    usarDefinicoes();
    mudarEstado(Estado::Inativo);
    try {
        // On Firebird the first page is asked with "rows n" and one extra row: a page of 50 sends
        // "rows 51". Reading all 51 leaves the cursor alive, which shows more rows may exist.
        const bool limitar = m_primeiraPaginaLimitada && m_banco.motor() == Motor::Firebird;
        auto q = executarComando(comando() + (limitar ? QStringLiteral("\nrows %1").arg(m_pagina + 1) : QString()));

        // Each column of the result with its definition, or one made from its
        // name and the written table.
        const QSqlRecord registro = q->record();
        QStringList nomes;
        std::vector<Campo> campos;
        std::vector<Esquema::Tipo> tipos;
        std::vector<int> datasTexto, posicoes;
        for (int i = 0; i < registro.count(); ++i) {
            // Names are upper-cased, so lookups and definitions match whatever case the engine
            // returns.
            const QString nome = registro.fieldName(i).toUpper();
            // The folded copies the engine keeps for searches are not data.
            if (Esquema::ehColunaPesquisa(nome))
                continue;
            Campo c{nome, nome, nome, m_atualizacao.tabela(), nome};
            // A definition of the same name replaces the built one but keeps the result's name; if
            // several match, the last one wins.
            for (const Campo &d : m_definidos)
                if (d.nome.compare(nome, Qt::CaseInsensitive) == 0) {
                    c = d;
                    c.nome = nome;
                }
            const Esquema::Tabela *t = Esquema::tabela(c.tabela);
            const Esquema::Coluna *col = t ? t->coluna(c.coluna) : nullptr;
            // A column the schema does not know loses its table and column. It is then typed from
            // the driver, and converter does not adjust its values.
            if (!col)
                c.tabela.clear(), c.coluna.clear();
            const Esquema::Tipo tipo = col ? col->tipo : tipoDoMetaTipo(registro.field(i).metaType());
            // SQLite has no date type, so these columns are converted from text on every read.
            if (tipo == Esquema::Tipo::Data && m_banco.motor() == Motor::SQLite)
                datasTexto.push_back(int(nomes.size()));
            // Result positions are kept separately because search copies are skipped: result
            // column 3 may be data column 2.
            posicoes.push_back(i);
            nomes << nome;
            campos.push_back(c);
            tipos.push_back(tipo);
        }
        m_nomes = nomes;
        m_campos = std::move(campos);
        m_tipos = std::move(tipos);
        m_colunasData = std::move(datasTexto);
        m_posicoes = std::move(posicoes);
        m_cursor = std::move(q);
        mudarEstado(Estado::Navegacao);

        std::vector<Linha> pagina;
        lerPagina(limitar ? m_pagina + 1 : m_pagina, pagina);
        // m_retomar makes the next buscarMais run the statement again, without the limit.
        if (m_cursor && limitar) {
            // The limit was reached: the server has nothing left to send.
            descartarCursor();
            m_retomar = true;
        }
        m_linhas = std::move(pagina);
    } catch (...) {
        limparLinhas();
        usarDefinicoes();
        mudarEstado(Estado::Inativo);
        emit recarregado();
        emit posicaoAlterada(m_atual);
        throw;
    }
    // The first row becomes current only when there is one.
    if (!m_linhas.empty()) {
        m_atual = 0;
        m_inicio = true;
        m_fim = false;
    }
    emit recarregado();
    emit posicaoAlterada(m_atual);
}

std::unique_ptr<QSqlQuery> Conjunto::executarComando(const QString &sql)
{
    auto q = std::make_unique<QSqlQuery>(m_banco.db());
    // Forward only: rows are read once, in order, which is all lerPagina and the walks need.
    q->setForwardOnly(true);
    if (!q->prepare(sql))
        throw ErroBanco::deQSqlError(q->lastError(), sql);
    for (int i = 0; i < m_valoresFiltro.size(); ++i)
        q->bindValue(i, m_valoresFiltro.at(i));
    if (!q->exec())
        throw ErroBanco::deQSqlError(q->lastError(), sql);
    return q;
}

// This is a row's identity for the skip set: its key columns' values streamed into bytes, or every
// value when there is no usable key. Equal values give equal bytes.
QByteArray Conjunto::chaveLinha(const QVariantList &valores) const
{
    QByteArray chave;
    QDataStream fluxo(&chave, QIODevice::WriteOnly);
    if (m_indicesChave.empty()) {
        fluxo << valores;
    } else {
        for (int i : m_indicesChave)
            fluxo << valores.at(i);
    }
    return chave;
}

void Conjunto::retomar()
{
    // The statement runs again without the limit. The rows held are skipped
    // wherever they come, known by their key (by all their values when the
    // query has no key of its table): a row another station wrote in the
    // meantime comes at the end, and none is lost or shown twice. A changed or
    // deleted row keeps what it showed, as the rest of the first page does.
    m_retomar = false;
    m_jaLidas.clear();
    m_indicesChave.clear();
    // If any key column is missing from the result, the whole row is used as its identity.
    for (const QString &c : m_atualizacao.chave()) {
        const int i = indiceCampo(c);
        if (i < 0) {
            m_indicesChave.clear();
            break;
        }
        m_indicesChave.push_back(i);
    }
    // Keys are counted, so rows with identical values are each skipped once. Rows inserted here
    // were never read and are not skipped. Changed rows are matched by their stored values.
    auto guardar = [&](const Linha &l) {
        if (l.origem >= 0 && l.situacao != Situacao::Inserida)
            ++m_jaLidas[chaveLinha(l.originais.isEmpty() ? l.valores : l.originais)];
    };
    for (const Linha &l : m_linhas)
        guardar(l);
    for (const Linha &l : m_excluidas)
        guardar(l);
    m_cursor = executarComando(comando());
}

void Conjunto::lerPagina(int quantidade, std::vector<Linha> &destino)
{
    const int colunas = static_cast<int>(m_nomes.size());
    int lidas = 0;
    // Only rows that are kept count toward quantidade; rows skipped as already held do not.
    while (m_cursor && lidas < quantidade) {
        // At the end of the cursor it is dropped and the skip set is forgotten. An error reported
        // by next is thrown only after that.
        if (!m_cursor->next()) {
            const QSqlError erro = m_cursor->lastError();
            descartarCursor();
            m_jaLidas.clear();
            if (erro.isValid())
                throw ErroBanco::deQSqlError(erro, comando());
            return;
        }
        Linha l;
        l.valores.reserve(colunas);
        for (int i = 0; i < colunas; ++i)
            l.valores.append(m_cursor->value(m_posicoes[size_t(i)]));
        for (int i : m_colunasData)
            l.valores[i] = dataDeTexto(l.valores.at(i));
        // A row already held is skipped and its count lowered; when the count reaches zero, the
        // key leaves the set.
        if (!m_jaLidas.isEmpty()) {
            const auto vista = m_jaLidas.find(chaveLinha(l.valores));
            if (vista != m_jaLidas.end()) {
                if (--vista.value() == 0)
                    m_jaLidas.erase(vista);
                continue;
            }
        }
        // origem numbers rows in the order they came from the server; CancelarAtualizacoes uses it
        // to restore that order.
        l.origem = m_lidas++;
        destino.push_back(std::move(l));
        ++lidas;
    }
}

bool Conjunto::ordenarPor(const QString &campo, bool descendente, QString *erro)
{
    if (indiceCampo(campo) < 0) {
        definirErro(erro, QStringLiteral("A coluna %1 não existe nesta consulta.").arg(campo));
        return false;
    }
    // The field's expression is used, so a computed field is ordered by what computes it.
    // Reopening drops pending changes.
    definirOrdem(QStringLiteral(" order by ") + expressao(campo) +
                 (descendente ? QStringLiteral(" desc") : QString()));
    abrir();
    return true;
}

// A cursor dropped after a limited first page is opened again through retomar before reading.
int Conjunto::buscarMais(int quantidade)
{
    if (!podeBuscarMais() || quantidade <= 0)
        return 0;
    // Rows read before a failure are kept; the failure goes on afterwards.
    std::vector<Linha> novas;
    // The error is held while the rows already read are added, then rethrown.
    std::optional<ErroBanco> falha;
    try {
        if (!m_cursor)
            retomar();
        lerPagina(quantidade, novas);
    } catch (const ErroBanco &e) {
        falha.emplace(e);
    }
    const int n = static_cast<int>(novas.size());
    if (n > 0) {
        const int primeira = static_cast<int>(m_linhas.size());
        // Views get the range before the rows are added: 3 rows after 50 held are rows 50 to 52.
        emit linhasAInserir(primeira, primeira + n - 1);
        m_linhas.insert(m_linhas.end(), std::make_move_iterator(novas.begin()),
                        std::make_move_iterator(novas.end()));
        emit linhasInseridas();
        // A dataset that was empty takes its first row as current.
        if (m_atual < 0 && m_estado == Estado::Navegacao) {
            m_atual = 0;
            m_inicio = true;
            m_fim = false;
            emit posicaoAlterada(m_atual);
        }
    }
    if (falha)
        throw *falha;
    return n;
}

// Reads in batches of at least 4096 rows until no more can be fetched.
void Conjunto::buscarRestantes()
{
    while (podeBuscarMais())
        buscarMais(qMax(m_pagina, 4096));
}

// Also reads the rows before a window that lerFinal started at the end.
void Conjunto::buscarTudo()
{
    buscarRestantes();
    while (podeBuscarAntes())
        buscarAntes(qMax(m_pagina, 4096));
}

// Calls linha for each row, in order, until it returns false.
void Conjunto::percorrer(const std::function<bool(const QVariantList &)> &linha, const QStringList &somente)
{
    if (!aberto())
        return;
    // With pending changes or a record in edit, every row is read and the rows in memory are
    // walked, changes included. Otherwise the statement runs again on its own and the window is
    // not touched.
    if (PossuiPendencias() || m_estado != Estado::Navegacao) {
        buscarTudo();
        for (const Linha &l : m_linhas)
            if (!linha(l.valores))
                return;
        return;
    }
    const int colunas = static_cast<int>(m_nomes.size());
    // An empty somente reads every column. Otherwise unnamed columns are passed as null, and
    // unknown names are ignored.
    std::vector<bool> ler(size_t(colunas), somente.isEmpty());
    for (const QString &c : somente)
        if (const int i = indiceCampo(c); i >= 0)
            ler[size_t(i)] = true;
    // When the SQLite handle is not available, the walk goes through the driver instead.
    if (m_banco.motor() == Motor::SQLite && percorrerSQLite(linha, ler))
        return;
    const auto q = executarComando(comando());
    QVariantList valores;
    valores.reserve(colunas);
    while (q->next()) {
        valores.clear();
        for (int i = 0; i < colunas; ++i)
            valores.append(ler[size_t(i)] ? q->value(m_posicoes[size_t(i)]) : QVariant());
        for (int i : m_colunasData)
            valores[i] = dataDeTexto(valores.at(i));
        // Stopping early finishes the query so it releases its results.
        if (!linha(valores)) {
            q->finish();
            return;
        }
    }
    if (q->lastError().isValid())
        throw ErroBanco::deQSqlError(q->lastError(), comando());
}

// The same walk on the connection's own SQLite handle: the columns asked for
// are read straight into the values Qt's driver would give (integer, real,
// text, blob, null), without the driver's copy of every column of the row.
// False when the handle cannot be had (the caller walks through the driver).
bool Conjunto::percorrerSQLite(const std::function<bool(const QVariantList &)> &linha,
                               const std::vector<bool> &ler)
{
    // Only a driver handle whose type is "sqlite3*" is used.
    const QSqlDatabase db = m_banco.db();
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3 *handle = *static_cast<sqlite3 *const *>(h.constData());
    if (!handle)
        return false;
    const QString sql = comando();
    // Builds an error the way the driver reports one: busy, or classified by SQLite's extended
    // error code.
    const auto erro = [&](const QString &texto) {
        const QString codigo = QString::number(sqlite3_extended_errcode(handle));
        const QString mensagem = texto + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(handle));
        return ErroBanco(ErroBanco::ocupado(codigo, mensagem) ? ErroBanco::Tipo::Ocupado
                                                              : ErroBanco::classificar(codigo),
                         mensagem, codigo, sql);
    };
    sqlite3_stmt *comandoPreparado = nullptr;
    const QByteArray texto = sql.toUtf8();
    if (sqlite3_prepare_v2(handle, texto.constData(), int(texto.size()), &comandoPreparado, nullptr) !=
        SQLITE_OK)
        throw erro(QStringLiteral("Unable to execute statement"));
    // The statement is finalized on every exit, whether by return or by throw.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> guarda(comandoPreparado, sqlite3_finalize);
    for (int i = 0; i < m_valoresFiltro.size(); ++i) {
        const QVariant &v = m_valoresFiltro.at(i);
        int r;
        // Bools and integers are bound as 64-bit integers, floats as doubles, and the rest as
        // UTF-8 text. SQLITE_TRANSIENT makes SQLite copy the text, because t ends with its case.
        switch (v.isNull() ? QMetaType::UnknownType : v.typeId()) {
        case QMetaType::UnknownType:
            r = sqlite3_bind_null(comandoPreparado, i + 1);
            break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
            r = sqlite3_bind_int64(comandoPreparado, i + 1, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            r = sqlite3_bind_double(comandoPreparado, i + 1, v.toDouble());
            break;
        default: {
            const QByteArray t = v.toString().toUtf8();
            r = sqlite3_bind_text(comandoPreparado, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
        }
        if (r != SQLITE_OK)
            throw erro(QStringLiteral("Unable to bind parameters"));
    }
    // The columns read; the others stay null in every row.
    std::vector<int> lidas;
    for (size_t i = 0; i < ler.size(); ++i)
        if (ler[i])
            lidas.push_back(int(i));
    // One list is reused for every row; columns never read keep their default null QVariant.
    QVariantList valores(m_nomes.size());
    for (;;) {
        const int r = sqlite3_step(comandoPreparado);
        if (r == SQLITE_DONE)
            return true;
        if (r != SQLITE_ROW)
            throw erro(QStringLiteral("Unable to fetch row"));
        for (int i : lidas) {
            const int c = m_posicoes[size_t(i)];
            QVariant &v = valores[i];
            switch (sqlite3_column_type(comandoPreparado, c)) {
            case SQLITE_INTEGER:
                v = qlonglong(sqlite3_column_int64(comandoPreparado, c));
                break;
            case SQLITE_FLOAT:
                v = sqlite3_column_double(comandoPreparado, c);
                break;
            case SQLITE_NULL:
                // A SQL null is given as a null string.
                v = QVariant(QMetaType::fromType<QString>());
                break;
            case SQLITE_BLOB:
                v = QByteArray(static_cast<const char *>(sqlite3_column_blob(comandoPreparado, c)),
                               sqlite3_column_bytes(comandoPreparado, c));
                break;
            default:
                v = QString::fromUtf8(
                    reinterpret_cast<const char *>(sqlite3_column_text(comandoPreparado, c)),
                    sqlite3_column_bytes(comandoPreparado, c));
            }
        }
        for (int i : m_colunasData)
            valores[i] = dataDeTexto(valores.at(i));
        // Returning false from linha ends the walk without error.
        if (!linha(valores))
            return true;
    }
}

// Parses the full order into columns and directions for reading backwards. It fails when a term is
// not a column name or expression with an optional asc or desc, names no column, or when the order
// lacks a key column.
bool Conjunto::termosOrdem(std::vector<TermoOrdem> &termos) const
{
    termos.clear();
    QString ordem = ordemCompleta().simplified();
    const QString prefixo = QStringLiteral("order by ");
    if (!ordem.startsWith(prefixo, Qt::CaseInsensitive))
        return false;
    ordem = ordem.mid(prefixo.size());
    const auto colunaDe = [&](const QString &expr) {
        for (int i = 0; i < quantidadeCampos(); ++i)
            if (m_nomes.at(i).compare(expr, Qt::CaseInsensitive) == 0 ||
                expressao(m_nomes.at(i)).compare(expr, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    const auto jaTem = [&](int coluna) {
        return std::any_of(termos.begin(), termos.end(), [&](const TermoOrdem &t) { return t.coluna == coluna; });
    };
    for (const QString &parte : ordem.split(QLatin1Char(','))) {
        const QStringList palavras = parte.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A term of more than two words, an expression with spaces among them, cannot be read
        // back.
        if (palavras.isEmpty() || palavras.size() > 2)
            return false;
        bool descendente = false;
        if (palavras.size() == 2) {
            if (palavras.at(1).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0)
                descendente = true;
            else if (palavras.at(1).compare(QLatin1String("asc"), Qt::CaseInsensitive) != 0)
                return false;
        }
        QString expressaoTermo = palavras.at(0);
        // A leading "+" from ordemCompleta is remembered, so the reversed order also avoids an
        // index on that column.
        const bool semIndice = expressaoTermo.startsWith(QLatin1Char('+'));
        if (semIndice)
            expressaoTermo.remove(0, 1);
        const int coluna = colunaDe(expressaoTermo);
        // Dates come back converted from the text SQLite stores: a bound
        // date would not compare as the stored text does.
        if (coluna < 0 || (m_tipos[coluna] == Esquema::Tipo::Data && m_banco.motor() == Motor::SQLite))
            return false;
        // A column named twice keeps its first direction.
        if (!jaTem(coluna))
            termos.push_back({coluna, descendente, semIndice});
    }
    // The order must tell every row apart: it holds the whole key.
    if (m_atualizacao.chave().isEmpty())
        return false;
    for (const QString &c : m_atualizacao.chave()) {
        const int coluna = indiceCampo(c);
        if (coluna < 0 || !jaTem(coluna))
            return false;
    }
    return !termos.empty();
}

// With order NOME, CODIGO and first row ('B', 7), the where is (NOME < 'B' or NOME is null) or
// (NOME = 'B' and (CODIGO < 7 or CODIGO is null)). The rows are read NOME desc, CODIGO desc,
// limited, then reversed.
std::vector<Conjunto::Linha> Conjunto::lerDoFim(const std::vector<TermoOrdem> &termos, int quantidade,
                                               const QVariantList *limite)
{
    // The statement as a derived table, its result read backwards: the
    // order reversed (SQLite and Firebird both put nulls first when
    // ascending, last when descending, so the reverse keeps them in place)
    // and, for the rows before a given one, the condition "comes before it"
    // on the order's columns, which the indexes of the order answer.
    QStringList reversa, alternativas;
    QVariantList valores = m_valoresFiltro;
    QVariantList valoresCondicao;
    QStringList iguais;
    QVariantList valoresIguais;
    for (const TermoOrdem &t : termos) {
        // zor_fim is the derived table's alias, and each column is taken by its result name.
        const QString c = QStringLiteral("zor_fim.") + m_nomes.at(t.coluna);
        reversa << (t.semIndice ? QStringLiteral("+") : QString()) + c +
                       (t.descendente ? QString() : QStringLiteral(" desc"));
        if (!limite)
            continue;
        const QVariant v = limite->at(t.coluna);
        QString antes;
        QVariantList valoresAntes;
        // In a descending term nulls come last, so every non-null value comes before a null limit.
        // In an ascending term nothing comes before a null.
        if (t.descendente) {
            if (v.isNull())
                antes = c + QStringLiteral(" is not null");
            else
                antes = c + QStringLiteral(" > ?"), valoresAntes << v;
        } else if (!v.isNull()) {
            antes = QStringLiteral("(%1 < ? or %1 is null)").arg(c), valoresAntes << v;
        }
        if (!antes.isEmpty()) {
            alternativas << QStringLiteral("(") + (iguais + QStringList{antes}).join(QStringLiteral(" and ")) +
                                QStringLiteral(")");
            valoresCondicao << valoresIguais << valoresAntes;
        }
        if (v.isNull()) {
            iguais << c + QStringLiteral(" is null");
        } else {
            iguais << c + QStringLiteral(" = ?");
            valoresIguais << v;
        }
    }
    // With a limit but no alternative, no row can come before it, so nothing is read.
    if (limite && alternativas.isEmpty())
        return {};
    // The statement's own order is left out, because the reversed order replaces it.
    QString sql = QStringLiteral("select * from (\n") + m_select;
    if (!m_filtro.trimmed().isEmpty())
        sql += QLatin1Char('\n') + m_filtro;
    sql += QStringLiteral("\n) zor_fim");
    if (limite) {
        sql += QStringLiteral("\nwhere ") + alternativas.join(QStringLiteral(" or "));
        valores << valoresCondicao;
    }
    sql += QStringLiteral("\norder by ") + reversa.join(QStringLiteral(", "));
    // Firebird takes "rows n"; SQLite takes "limit n".
    sql += (m_banco.motor() == Motor::Firebird ? QStringLiteral("\nrows %1") : QStringLiteral("\nlimit %1"))
               .arg(quantidade);

    QSqlQuery q(m_banco.db());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw ErroBanco::deQSqlError(q.lastError(), sql);
    // Filter values come first, then the condition's, in the order of their placeholders in the
    // text.
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores.at(i));
    if (!q.exec())
        throw ErroBanco::deQSqlError(q.lastError(), sql);
    std::vector<Linha> linhas;
    const int colunas = static_cast<int>(m_nomes.size());
    while (q.next()) {
        Linha l;
        l.valores.reserve(colunas);
        for (int i = 0; i < colunas; ++i)
            l.valores.append(q.value(m_posicoes[size_t(i)]));
        for (int i : m_colunasData)
            l.valores[i] = dataDeTexto(l.valores.at(i));
        linhas.push_back(std::move(l));
    }
    if (q.lastError().isValid())
        throw ErroBanco::deQSqlError(q.lastError(), sql);
    // Rows read in reverse are turned back into the statement's order.
    std::reverse(linhas.begin(), linhas.end());
    return linhas;
}

// Replaces the window with the last page of the order. On false the window is left exactly as it
// was.
bool Conjunto::lerFinal()
{
    std::vector<TermoOrdem> termos;
    // Replacing the rows would lose pending changes, so the caller reads to the end instead.
    if (PossuiPendencias() || !termosOrdem(termos))
        return false;
    std::vector<Linha> linhas;
    try {
        linhas = lerDoFim(termos, m_pagina, nullptr);
    } catch (const ErroBanco &) {
        // A statement the engine does not take as a derived table: the rows
        // are read to the end instead.
        return false;
    }
    emit recarregando();
    // The forward cursor and any pending resume are dropped; from now on only rows before the
    // window remain to be read.
    descartarCursor();
    m_retomar = false;
    m_jaLidas.clear();
    m_linhas = std::move(linhas);
    for (size_t i = 0; i < m_linhas.size(); ++i)
        m_linhas[i].origem = static_cast<qint64>(i);
    m_lidas = static_cast<qint64>(m_linhas.size());
    // A full page means rows may lie before it. With a page of 50, reading 50 sets it, while 30
    // means the whole result fit.
    m_antesPorLer = static_cast<int>(m_linhas.size()) >= m_pagina;
    // No row is current here, because the caller positions the window.
    m_atual = -1;
    emit recarregado();
    return true;
}

// Reads up to quantidade rows that come before the first stored row held, and puts them in front.
int Conjunto::buscarAntes(int quantidade)
{
    if (!m_antesPorLer || quantidade <= 0)
        return 0;
    std::vector<TermoOrdem> termos;
    if (!termosOrdem(termos)) {
        m_antesPorLer = false;
        return 0;
    }
    // The first row read (it may be deleted or changed, pending): the rows
    // before it in the order come next.
    const Linha *primeira = nullptr;
    // Rows pending deletion count, because they still hold a place in read order. Inserted rows
    // were never read, so they are skipped.
    for (const std::vector<Linha> *grupo : {&m_linhas, &m_excluidas})
        for (const Linha &l : *grupo)
            if (l.origem >= 0 && l.situacao != Situacao::Inserida && (!primeira || l.origem < primeira->origem))
                primeira = &l;
    if (!primeira) {
        m_antesPorLer = false;
        return 0;
    }
    // A changed row is placed by its stored values, which is where the server has it in the order.
    const QVariantList limite = primeira->originais.isEmpty() ? primeira->valores : primeira->originais;
    std::vector<Linha> novas = lerDoFim(termos, quantidade, &limite);
    const int n = static_cast<int>(novas.size());
    // Fewer rows than asked means the start of the result was reached.
    if (n < quantidade)
        m_antesPorLer = false;
    if (n == 0)
        return 0;
    // Rows held move back by n in read order, and the new ones take 0 to n-1: with 3 new rows, the
    // former first row gets origem 3.
    for (std::vector<Linha> *grupo : {&m_linhas, &m_excluidas})
        for (Linha &l : *grupo)
            if (l.origem >= 0)
                l.origem += n;
    for (int i = 0; i < n; ++i)
        novas[size_t(i)].origem = i;
    m_lidas += n;
    emit linhasAInserir(0, n - 1);
    m_linhas.insert(m_linhas.begin(), std::make_move_iterator(novas.begin()), std::make_move_iterator(novas.end()));
    emit linhasInseridas();
    // Positions held as indexes shift by n too, so they keep pointing at the same rows.
    if (m_antesDaInclusao >= 0)
        m_antesDaInclusao += n;
    if (m_atual >= 0) {
        m_atual += n;
        emit posicaoAlterada(m_atual);
    }
    return n;
}

// Every row is read, forwards and backwards, to count them.
int Conjunto::quantidade()
{
    buscarTudo();
    return static_cast<int>(m_linhas.size());
}

// The edit and insert states both refuse navigation until the record is saved or cancelled.
bool Conjunto::exigirNavegacao(QString *erro) const
{
    switch (m_estado) {
    case Estado::Navegacao:
        return true;
    case Estado::Inativo:
        definirErro(erro, QStringLiteral("A consulta não está aberta."));
        return false;
    default:
        definirErro(erro, QStringLiteral("Salve ou cancele o registro em edição antes desta operação."));
        return false;
    }
}

// inicio and fim always update, but the position signal fires only on an actual move.
void Conjunto::mover(int linha, bool inicio, bool fim)
{
    m_inicio = inicio;
    m_fim = fim;
    if (linha != m_atual) {
        m_atual = linha;
        emit posicaoAlterada(linha);
    }
}

bool Conjunto::Primeiro()
{
    if (!exigirNavegacao(nullptr))
        return false;
    // When rows before the window are unread, reopening reads the first page directly. With
    // pending changes, which reopening would drop, the rows before are read instead.
    if (m_antesPorLer) {
        // The first page again, unless changes wait to be written.
        if (!PossuiPendencias()) {
            abrir();
            return !m_linhas.empty();
        }
        while (podeBuscarAntes())
            buscarAntes(qMax(m_pagina, 4096));
    }
    if (m_linhas.empty()) {
        mover(-1, true, true);
        return false;
    }
    mover(0, true, false);
    return true;
}

bool Conjunto::Anterior()
{
    if (!exigirNavegacao(nullptr) || m_linhas.empty())
        return false;
    // At the first row held, rows before it are read; they push m_atual forward, so the move lands
    // on the row just before.
    if (m_atual <= 0 && podeBuscarAntes())
        buscarAntes(m_pagina);
    if (m_atual <= 0) {
        mover(m_atual, true, false);
        return false;
    }
    mover(m_atual - 1, false, false);
    return true;
}

bool Conjunto::Proximo()
{
    if (!exigirNavegacao(nullptr) || m_linhas.empty())
        return false;
    // At the last row held, the next page is read before moving.
    if (m_atual + 1 >= static_cast<int>(m_linhas.size()))
        buscarMais(m_pagina);
    if (m_atual + 1 >= static_cast<int>(m_linhas.size())) {
        mover(m_atual, false, true);
        return false;
    }
    mover(m_atual + 1, false, false);
    return true;
}

bool Conjunto::Ultimo()
{
    if (!exigirNavegacao(nullptr))
        return false;
    // The end of the order read backwards, without the rows before it;
    // without an order that tells the rows apart, every row is read.
    if (!podeBuscarMais() || !lerFinal())
        buscarRestantes();
    // An empty result leaves no current row, with both ends reached.
    if (m_linhas.empty()) {
        mover(-1, true, true);
        return false;
    }
    mover(static_cast<int>(m_linhas.size()) - 1, false, true);
    return true;
}

bool Conjunto::irPara(int linha)
{
    if (!exigirNavegacao(nullptr) || linha < 0)
        return false;
    // Reads at least a page, or enough to reach linha: for row 120 with 50 held and a page of 50,
    // 71 rows are asked.
    while (linha >= static_cast<int>(m_linhas.size()) && podeBuscarMais())
        buscarMais(qMax(m_pagina, linha + 1 - static_cast<int>(m_linhas.size())));
    if (linha >= static_cast<int>(m_linhas.size()))
        return false;
    mover(linha, false, false);
    return true;
}

bool Conjunto::localizar(const QStringList &campos, const QVariantList &valores)
{
    // Fields and values pair by position, and an unknown field makes the search fail.
    if (!exigirNavegacao(nullptr) || campos.isEmpty() || campos.size() != valores.size())
        return false;
    std::vector<int> indices;
    for (const QString &c : campos) {
        const int i = indiceCampo(c);
        if (i < 0)
            return false;
        indices.push_back(i);
    }
    auto confere = [&](const Linha &l) {
        for (size_t k = 0; k < indices.size(); ++k)
            if (!iguais(l.valores.at(indices[k]), valores.at(static_cast<int>(k))))
                return false;
        return true;
    };
    // Each pass checks only rows not yet checked and then reads another page; the first match in
    // order wins.
    size_t inicioBusca = 0;
    for (;;) {
        for (size_t i = inicioBusca; i < m_linhas.size(); ++i)
            if (confere(m_linhas[i]))
                return irPara(static_cast<int>(i));
        inicioBusca = m_linhas.size();
        if (!podeBuscarMais() || buscarMais(m_pagina) == 0)
            return false;
    }
}

QVariant Conjunto::valor(const QString &campo) const
{
    const int i = indiceCampo(campo);
    return i >= 0 ? valor(m_atual, i) : QVariant();
}

QVariant Conjunto::valor(int linha, int coluna) const
{
    if (linha < 0 || linha >= static_cast<int>(m_linhas.size()) || coluna < 0 || coluna >= m_nomes.size())
        return {};
    // The row in edit shows its buffer, so views see typed values before Gravar.
    if (linha == m_atual && (m_estado == Estado::Edicao || m_estado == Estado::Insercao))
        return m_buffer.at(coluna);
    return m_linhas[linha].valores.at(coluna);
}

Conjunto::Situacao Conjunto::situacao(int linha) const
{
    if (linha < 0 || linha >= static_cast<int>(m_linhas.size()))
        return Situacao::Inalterada;
    return m_linhas[linha].situacao;
}

// Turns an entered value into the column's type for definirValor. It returns false, with a message
// in erro, when it cannot.
bool Conjunto::converter(int coluna, const QVariant &entrada, QVariant *saida, QString *erro) const
{
    const Campo &campo = m_campos[coluna];
    const QString titulo = campo.titulo.isEmpty() ? campo.nome : campo.titulo;
    auto recusar = [&](const QString &motivo) {
        definirErro(
            erro,
            QStringLiteral("Valor inválido para %1: \"%2\" %3.").arg(titulo, entrada.toString(), motivo));
        return false;
    };
    // Invalid or null input becomes the column's typed null.
    if (!entrada.isValid() || entrada.isNull()) {
        *saida = nuloDe(coluna);
        return true;
    }
    const bool deTexto = entrada.typeId() == QMetaType::QString;
    const QString texto = deTexto ? entrada.toString().trimmed() : QString();
    // Blank text clears a non-text column: "  " in a number column becomes null, while a text
    // column keeps the blank.
    if (deTexto && texto.isEmpty() && m_tipos[coluna] != Esquema::Tipo::Texto) {
        *saida = nuloDe(coluna);
        return true;
    }
    switch (m_tipos[coluna]) {
    case Esquema::Tipo::Texto: {
        // Names, titles, descriptions and codes hold no control characters;
        // the windows stop typing at the column's width.
        if (deTexto && TemCaractereControle(entrada.toString()))
            return recusar(QStringLiteral("contém caractere de controle"));
        // A date put into a text column is written as dd/MM/yyyy; any other value by its text.
        const QVariant v(entrada.typeId() == QMetaType::QDate
                             ? entrada.toDate().toString(QStringLiteral("dd/MM/yyyy"))
                             : entrada.toString());
        *saida = campo.tabela.isEmpty() ? v : Esquema::ajustarValor(campo.tabela, campo.coluna, v);
        return true;
    }
    case Esquema::Tipo::Inteiro: {
        bool ok = false;
        qlonglong n = 0;
        if (deTexto) {
            const std::optional<qint64> lido = LerInteiro(texto);
            ok = lido.has_value();
            n = lido.value_or(0);
        } else if (entrada.typeId() == QMetaType::Double || entrada.typeId() == QMetaType::Float) {
            const double d = entrada.toDouble();
            // A double is accepted only when finite, whole and below 1e18 in size: 3.0 gives 3,
            // while 3.5 is refused.
            ok = std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e18;
            n = static_cast<qlonglong>(d);
        } else {
            n = entrada.toLongLong(&ok);
        }
        if (!ok)
            return recusar(QStringLiteral("não é um número inteiro"));
        // The result must fit an int, so 3000000000 is refused.
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            return recusar(QStringLiteral("está fora do intervalo dos números inteiros"));
        *saida = QVariant(static_cast<int>(n));
        return true;
    }
    case Esquema::Tipo::Real:
    case Esquema::Tipo::Moeda: {
        bool ok = false;
        double d = 0;
        if (deTexto) {
            const std::optional<double> lido = LerDecimal(texto);
            ok = lido.has_value();
            d = lido.value_or(0);
        } else {
            d = entrada.toDouble(&ok);
        }
        if (!ok || !std::isfinite(d))
            return recusar(QStringLiteral("não é um número"));
        *saida = QVariant(d);
        return true;
    }
    case Esquema::Tipo::Data: {
        QDate d;
        if (entrada.typeId() == QMetaType::QDate)
            d = entrada.toDate();
        else if (entrada.typeId() == QMetaType::QDateTime)
            d = entrada.toDateTime().date();
        else if (deTexto) {
            // Day-first form is tried first, then ISO: "31/12/2024" and "2024-12-31" read as the
            // same date.
            d = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
            if (!d.isValid())
                d = QDate::fromString(texto, QStringLiteral("yyyy-MM-dd"));
        }
        if (!d.isValid())
            return recusar(QStringLiteral("não é uma data (dd/mm/aaaa)"));
        *saida = QVariant(d);
        return true;
    }
    }
    return recusar(QStringLiteral("não é aceito"));
}

bool Conjunto::definirValor(const QString &campo, const QVariant &valor, QString *erro)
{
    if (m_estado != Estado::Edicao && m_estado != Estado::Insercao) {
        definirErro(erro, QStringLiteral(
                              "Nenhum registro em edição: use Incluir ou Alterar antes de mudar um campo."));
        return false;
    }
    const int i = indiceCampo(campo);
    if (i < 0) {
        definirErro(erro, QStringLiteral("A coluna %1 não existe nesta consulta.").arg(campo));
        return false;
    }
    QVariant convertido;
    if (!converter(i, valor, &convertido, erro))
        return false;
    // An equal value, by iguais, leaves the buffer alone and sends no signal.
    if (!iguais(convertido, m_buffer.at(i))) {
        m_buffer[i] = convertido;
        emit linhaAlterada(m_atual);
    }
    return true;
}

bool Conjunto::Incluir(QString *erro)
{
    if (!exigirNavegacao(erro))
        return false;
    if (!editavel()) {
        definirErro(erro, QStringLiteral("Esta consulta não permite alterações."));
        return false;
    }
    // The new row is the last one: read the rest first.
    buscarRestantes();
    Linha nova;
    for (int i = 0; i < m_nomes.size(); ++i)
        nova.valores.append(nuloDe(i));
    m_buffer = nova.valores;
    // The row that was current is kept so Cancelar can return to it.
    m_antesDaInclusao = m_atual;
    const int posicao = static_cast<int>(m_linhas.size());
    // The new row goes at the end; it becomes Inserida only when Gravar saves it.
    emit linhasAInserir(posicao, posicao);
    m_linhas.push_back(std::move(nova));
    emit linhasInseridas();
    mudarEstado(Estado::Insercao);
    mover(posicao, false, false);
    return true;
}

bool Conjunto::Alterar(QString *erro)
{
    if (!exigirNavegacao(erro))
        return false;
    if (!editavel()) {
        definirErro(erro, QStringLiteral("Esta consulta não permite alterações."));
        return false;
    }
    if (m_atual < 0) {
        definirErro(erro, QStringLiteral("Não há registro para alterar."));
        return false;
    }
    m_buffer = m_linhas[m_atual].valores;
    mudarEstado(Estado::Edicao);
    return true;
}

bool Conjunto::Excluir(QString *erro)
{
    // A row still being inserted is simply cancelled. A row in edit first drops its typed changes.
    if (m_estado == Estado::Insercao) {
        Cancelar();
        return true;
    }
    if (m_estado == Estado::Edicao) {
        m_buffer.clear();
        mudarEstado(Estado::Navegacao);
        emit linhaAlterada(m_atual);
    }
    if (!exigirNavegacao(erro))
        return false;
    if (!editavel()) {
        definirErro(erro, QStringLiteral("Esta consulta não permite alterações."));
        return false;
    }
    if (m_atual < 0) {
        definirErro(erro, QStringLiteral("Não há registro para excluir."));
        return false;
    }
    const int posicao = m_atual;
    emit linhasARemover(posicao, posicao);
    Linha l = std::move(m_linhas[posicao]);
    m_linhas.erase(m_linhas.begin() + posicao);
    emit linhasRemovidas();
    switch (l.situacao) {
    case Situacao::Inserida:
        // Never stored: nothing to write.
        --m_quantidadePendencias;
        break;
    // A changed row is already counted and keeps its change order; it is deleted with its stored
    // values.
    case Situacao::Alterada:
        l.valores = l.originais;
        l.situacao = Situacao::Excluida;
        m_excluidas.push_back(std::move(l));
        break;
    // An unchanged row becomes a new pending deletion with its own order number.
    default:
        l.originais = l.valores;
        l.situacao = Situacao::Excluida;
        l.ordem = ++m_sequencia;
        ++m_quantidadePendencias;
        m_excluidas.push_back(std::move(l));
        break;
    }
    // The row after the deleted one becomes current.
    m_atual = -1;
    if (m_linhas.empty())
        mover(-1, true, true);
    else
        mover(std::min(posicao, static_cast<int>(m_linhas.size()) - 1), false, false);
    return true;
}

bool Conjunto::Gravar(QString *erro)
{
    if (m_estado != Estado::Edicao && m_estado != Estado::Insercao) {
        definirErro(erro, QStringLiteral("Nenhum registro em edição."));
        return false;
    }
    // m_atual is the row in edit; for an insert, it is the row added at the end.
    Linha &l = m_linhas[m_atual];
    // A row inserted earlier and edited again still counts as new, so its key may be changed.
    const bool nova = m_estado == Estado::Insercao || l.situacao == Situacao::Inserida;
    // A changed row is compared with its stored values, so a key edited back to its stored value
    // is accepted.
    const QVariantList &armazenados = l.situacao == Situacao::Alterada ? l.originais : l.valores;
    for (const QString &k : m_atualizacao.chave()) {
        const int i = indiceCampo(k);
        if (i < 0)
            continue;
        if (nova && semValor(m_buffer.at(i))) {
            definirErro(erro, QStringLiteral("O campo deve conter valor: %1.").arg(titulo(i)));
            return false;
        }
        // The modify statement finds the row by its key and never writes it.
        if (!nova && !iguais(m_buffer.at(i), armazenados.at(i))) {
            definirErro(
                erro,
                QStringLiteral("O campo %1 identifica o registro e não pode ser alterado.").arg(titulo(i)));
            return false;
        }
    }
    if (m_estado == Estado::Insercao) {
        l.valores = m_buffer;
        l.situacao = Situacao::Inserida;
        l.ordem = ++m_sequencia;
        ++m_quantidadePendencias;
    } else {
        // An edit with no real difference creates no pending change.
        bool mudou = false;
        for (int i = 0; i < m_buffer.size() && !mudou; ++i)
            mudou = !iguais(m_buffer.at(i), l.valores.at(i));
        if (mudou) {
            // Only the first change of a stored row records its originals and order; later edits
            // just replace the values.
            if (l.situacao == Situacao::Inalterada) {
                l.originais = l.valores;
                l.situacao = Situacao::Alterada;
                l.ordem = ++m_sequencia;
                ++m_quantidadePendencias;
            }
            l.valores = m_buffer;
        }
    }
    m_buffer.clear();
    m_antesDaInclusao = -1;
    mudarEstado(Estado::Navegacao);
    emit linhaAlterada(m_atual);
    return true;
}

void Conjunto::Cancelar()
{
    if (m_estado == Estado::Insercao) {
        const int posicao = m_atual;
        emit linhasARemover(posicao, posicao);
        m_linhas.erase(m_linhas.begin() + posicao);
        emit linhasRemovidas();
        m_buffer.clear();
        mudarEstado(Estado::Navegacao);
        // Goes back to the row current before the insert, clamped to the rows left; -1 when none
        // was current.
        const int volta = std::min(m_antesDaInclusao, static_cast<int>(m_linhas.size()) - 1);
        m_antesDaInclusao = -1;
        m_atual = -2; // forces the position signal: the current row is another one
        if (volta < 0)
            mover(-1, true, true);
        else
            mover(volta, false, false);
    } else if (m_estado == Estado::Edicao) {
        m_buffer.clear();
        mudarEstado(Estado::Navegacao);
        emit linhaAlterada(m_atual);
    }
}

// Lists the pending changes in the order they were made. A delete carries the stored values as
// both its new and its old values.
std::vector<Conjunto::Pendencia> Conjunto::pendencias() const
{
    std::vector<std::pair<quint64, Pendencia>> lista;
    for (const Linha &l : m_linhas) {
        if (l.situacao == Situacao::Inserida)
            lista.push_back({l.ordem, {l.situacao, l.valores, {}}});
        else if (l.situacao == Situacao::Alterada)
            lista.push_back({l.ordem, {l.situacao, l.valores, l.originais}});
    }
    for (const Linha &l : m_excluidas)
        lista.push_back({l.ordem, {Situacao::Excluida, l.originais, l.originais}});
    // Ties keep the order rows have in the window.
    std::stable_sort(lista.begin(), lista.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<Pendencia> r;
    r.reserve(lista.size());
    for (auto &p : lista)
        r.push_back(std::move(p.second));
    return r;
}

void Conjunto::AplicarAtualizacoes()
{
    AplicarAtualizacoes([this](const Pendencia &p) {
        m_atualizacao.aplicar(m_banco, tipoAtualizacao(p.situacao), m_nomes, p.novos, p.antigos);
    });
}

void Conjunto::AplicarAtualizacoes(const Escritor &escrever)
{
    // Every pending change is written by escrever inside one transacao; the marks below are
    // cleared only once transacao returns.
    if (!PossuiPendencias())
        return;
    // No cursor stays open while writing.
    buscarRestantes();
    const std::vector<Pendencia> lista = pendencias();
    m_banco.transacao([&] {
        for (const Pendencia &p : lista)
            escrever(p);
    });
    // Written: the rows as they are now are the stored ones.
    for (size_t i = 0; i < m_linhas.size(); ++i) {
        Linha &l = m_linhas[i];
        l.situacao = Situacao::Inalterada;
        l.originais.clear();
        l.ordem = 0;
        l.origem = static_cast<qint64>(i);
    }
    m_lidas = static_cast<qint64>(m_linhas.size());
    m_excluidas.clear();
    m_quantidadePendencias = 0;
}

// Undoes every pending change in memory, without reading the server again.
void Conjunto::CancelarAtualizacoes()
{
    Cancelar();
    if (!PossuiPendencias())
        return;
    emit recarregando();
    const qint64 origemAtual = m_atual >= 0 ? m_linhas[m_atual].origem : -1;
    // Stored rows keep the order they were read in: drop the new rows, give
    // changed ones their stored values and put deleted ones back in place.
    std::vector<Linha> mantidas;
    mantidas.reserve(m_linhas.size() + m_excluidas.size());
    for (Linha &l : m_linhas) {
        // Inserted rows, and rows with no origem, are dropped.
        if (l.situacao == Situacao::Inserida || l.origem < 0)
            continue;
        if (l.situacao == Situacao::Alterada)
            l.valores = l.originais;
        mantidas.push_back(std::move(l));
    }
    // Deleted rows are merged back by origem with the kept rows, which are already in origem
    // order.
    std::sort(m_excluidas.begin(), m_excluidas.end(),
              [](const Linha &a, const Linha &b) { return a.origem < b.origem; });
    std::vector<Linha> linhas;
    linhas.reserve(mantidas.size() + m_excluidas.size());
    std::merge(std::make_move_iterator(mantidas.begin()), std::make_move_iterator(mantidas.end()),
               std::make_move_iterator(m_excluidas.begin()), std::make_move_iterator(m_excluidas.end()),
               std::back_inserter(linhas),
               [](const Linha &a, const Linha &b) { return a.origem < b.origem; });
    for (Linha &l : linhas) {
        l.situacao = Situacao::Inalterada;
        l.originais.clear();
        l.ordem = 0;
    }
    m_linhas = std::move(linhas);
    m_excluidas.clear();
    m_quantidadePendencias = 0;

    int atual = -1;
    if (!m_linhas.empty()) {
        // The current row stays the same stored row when it survives. Otherwise the same index is
        // kept, clamped: with 5 rows left and m_atual 7, row 4 becomes current.
        atual = std::min(std::max(m_atual, 0), static_cast<int>(m_linhas.size()) - 1);
        if (origemAtual >= 0) {
            const auto it = std::lower_bound(m_linhas.begin(), m_linhas.end(), origemAtual,
                                             [](const Linha &l, qint64 o) { return l.origem < o; });
            if (it != m_linhas.end() && it->origem == origemAtual)
                atual = static_cast<int>(it - m_linhas.begin());
        }
    }
    m_atual = atual;
    // After the reset both ends are reported as reached only when there are no rows.
    m_inicio = m_linhas.empty();
    m_fim = m_linhas.empty();
    emit recarregado();
    emit posicaoAlterada(m_atual);
}
