#pragma once

#include "core/Banco.h"
#include "data/AtualizacaoConjunto.h"
#include "data/Esquema.h"

#include <QHash>
#include <QObject>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

// A dataset with cached updates, as the register windows use it: the rows of
// a select statement, a current row, a state (browse, edit, insert) and the
// changes made since the last apply. Changes stay in memory until
// AplicarAtualizacoes writes them all through the update object in one
// transaction.
//
// Rows are read in pages from a forward-only cursor, so opening a large table
// costs one page; navigation, search and the model fetch more as they need.
// Incluir and AplicarAtualizacoes first read the remaining rows: a new row is
// the last one, and no cursor is open while the dataset writes.
//
// Input problems (no row in edit, a value of the wrong type, a missing key)
// return false with a message and change nothing; database failures are
// thrown as ErroBanco.
class Conjunto : public QObject
{
    Q_OBJECT
public:
    enum class Estado { Inativo, Navegacao, Edicao, Insercao };
    // The pending change of a row; Excluida only appears in pendencias().
    enum class Situacao { Inalterada, Inserida, Alterada, Excluida };

    // What is known of a column before the statement runs.
    struct Campo {
        QString nome;      // as the statement returns it ("DESC_AMBIENTE")
        QString titulo;    // heading of lists and messages
        QString expressao; // how conditions and orderings name it ("a.DESCRICAO"); the name when empty
        QString tabela;    // schema table and column the values come from (type, text width)
        QString coluna;
    };

    // One change to be written, with the record after it and as it was stored.
    struct Pendencia {
        Situacao situacao;
        QVariantList novos;
        QVariantList antigos;
    };

    explicit Conjunto(Banco &banco, QObject *parent = nullptr);
    ~Conjunto() override;

    Banco &banco() const { return m_banco; }

    // The statement: the select, then the condition and the order clause as
    // further lines. The condition holds "?" placeholders for its values.
    void definirSelect(const QString &select);
    const QString &select() const { return m_select; }
    void definirFiltro(const QString &filtro, const QVariantList &valores = {});
    const QString &filtro() const { return m_filtro; }
    const QVariantList &valoresFiltro() const { return m_valoresFiltro; }
    void definirOrdem(const QString &ordem);
    const QString &ordem() const { return m_ordem; }
    // The statement as it runs: the order is followed by the key columns it
    // does not name.
    QString comando() const;

    // Columns known in advance (titles, expressions, origin). Columns the
    // statement returns without a definition are titled with their name.
    void definirCampos(const std::vector<Campo> &campos);
    // Column names of the open result; the defined ones while closed.
    const QStringList &campos() const { return m_nomes; }
    int quantidadeCampos() const { return static_cast<int>(m_nomes.size()); }
    int indiceCampo(const QString &nome) const; // -1 when unknown
    QString titulo(const QString &campo) const;
    QString titulo(int coluna) const;
    QString expressao(const QString &campo) const;
    Esquema::Tipo tipo(const QString &campo) const;
    int tamanho(const QString &campo) const; // width of a text column, 0 otherwise
    // The folded copy of a text column (Esquema::colunaPesquisa) as the
    // statement names it ("tt.DESCRICAO_PESQ"); empty when it has none.
    QString expressaoPesquisa(const QString &campo) const;

    void definirAtualizacao(const AtualizacaoConjunto &atualizacao) { m_atualizacao = atualizacao; }
    const AtualizacaoConjunto &atualizacao() const { return m_atualizacao; }
    bool editavel() const { return !m_atualizacao.vazia(); }

    // Runs the statement and reads the first page. Closing first drops any
    // edit and pending change. Throws ErroBanco; the dataset is then closed.
    void abrir();
    void fechar();
    void reabrir() { abrir(); }
    bool aberto() const { return m_estado != Estado::Inativo; }
    // Orders by a column (its expression) and re-opens. False with a message
    // for an unknown column; ErroBanco when the statement fails.
    bool ordenarPor(const QString &campo, bool descendente, QString *erro = nullptr);

    // Rows read so far; more may follow while podeBuscarMais().
    int quantidadeBuscada() const { return static_cast<int>(m_linhas.size()); }
    bool podeBuscarMais() const { return m_cursor != nullptr || m_retomar; }
    int tamanhoPagina() const { return m_pagina; }
    void definirTamanhoPagina(int linhas) { m_pagina = qMax(1, linhas); }
    // On Firebird a cursor dropped before its end waits for the batch of
    // rows the server is still looking for, which for a search that matches
    // few rows means reading the rest of the table. With this set, abrir()
    // asks the server for the first page only (one row more, to know whether
    // others follow) and the next page runs the statement again, skipping the
    // rows already held: a list that is searched again and again never waits
    // for rows nobody asked for. Other engines read lazily and ignore it.
    void definirPrimeiraPaginaLimitada(bool limitada) { m_primeiraPaginaLimitada = limitada; }
    // Reads up to `quantidade` more rows; returns how many came.
    int buscarMais(int quantidade);
    // Reads the rows after the last one held: no cursor stays open.
    void buscarRestantes();
    // Every row of the result held: the rows after and before those held.
    void buscarTudo();
    // After Ultimo() read the end of the order alone: rows before the first
    // one held remain to be read, a page at a time, keyed on that row.
    bool podeBuscarAntes() const { return m_antesPorLer; }
    // Reads up to `quantidade` rows before the first one held and puts them
    // in front; returns how many came.
    int buscarAntes(int quantidade);
    // Number of rows (reads them all).
    int quantidade();
    // Hands every row of the result, in order and as the dataset holds it,
    // to `linha` until it returns false, keeping none: the statement runs
    // again on a cursor of its own, so a result of any size costs one row of
    // memory. With `somente` given, the other columns come null (SQLite
    // then reads only those). With changes pending or a row in edit the
    // rows held are handed instead (all read first). Nothing moves;
    // ErroBanco when it fails.
    void percorrer(const std::function<bool(const QVariantList &valores)> &linha,
                   const QStringList &somente = {});
    bool vazio() const { return m_linhas.empty(); }

    // Navigation. inicio() and fim() tell whether the last move hit the first
    // or the last row (both true on an empty dataset). Moving is refused
    // while a row is in edit.
    int linhaAtual() const { return m_atual; }
    bool inicio() const { return m_inicio; }
    bool fim() const { return m_fim; }
    bool Primeiro();
    bool Anterior();
    bool Proximo();
    bool Ultimo();
    bool irPara(int linha);
    // Moves to the first row whose columns hold the values (reading further
    // pages as needed).
    bool localizar(const QStringList &campos, const QVariantList &valores);

    // Value of a column in the current row (the typed value while editing).
    QVariant valor(const QString &campo) const;
    QVariant valor(int linha, int coluna) const;
    // Sets a column of the row in edit. The value is converted to the
    // column's type ("12,5" to a number, "31/12/2024" to a date) and texts
    // are cut to the column's width.
    bool definirValor(const QString &campo, const QVariant &valor, QString *erro = nullptr);
    Situacao situacao(int linha) const;

    Estado estado() const { return m_estado; }
    // Appends a new row and puts it in edit (insert state).
    bool Incluir(QString *erro = nullptr);
    // Puts the current row in edit.
    bool Alterar(QString *erro = nullptr);
    // Deletes the current row (a pending delete). In the insert state it
    // drops the new row; in the edit state it drops the edit and deletes.
    bool Excluir(QString *erro = nullptr);
    // Posts the row in edit into the pending changes. Refuses a new row
    // without its key and a change to the key of a stored row.
    bool Gravar(QString *erro = nullptr);
    // Drops the edit or the new row and returns to browse.
    void Cancelar();

    bool PossuiPendencias() const { return m_quantidadePendencias > 0; }
    // The pending changes in the order they were first made.
    std::vector<Pendencia> pendencias() const;
    // Writes every pending change in one transaction. On failure everything
    // is rolled back, the changes stay pending and the ErroBanco is thrown.
    // An edit in progress is not a pending change until Gravar. Inside an
    // outer transaction of the Banco the writes join it, and the changes
    // count as written when this call returns.
    void AplicarAtualizacoes();
    // The same, each pending change written by `escrever` instead of the
    // update object: a register whose rows an operation of the logic
    // libraries writes keeps the dataset's edit, list and refusal handling.
    using Escritor = std::function<void(const Pendencia &pendencia)>;
    void AplicarAtualizacoes(const Escritor &escrever);
    // A column of a pending change: its new value (the stored one for a deletion).
    QVariant valorPendente(const Pendencia &pendencia, const QString &campo) const
    {
        return pendencia.novos.value(indiceCampo(campo));
    }
    // Drops every pending change (and any edit): rows show their stored values.
    void CancelarAtualizacoes();

signals:
    void recarregando();
    void recarregado();
    void linhasAInserir(int primeira, int ultima);
    void linhasInseridas();
    void linhasARemover(int primeira, int ultima);
    void linhasRemovidas();
    void linhaAlterada(int linha);
    void posicaoAlterada(int linha);
    void estadoAlterado(Conjunto::Estado estado);

private:
    struct Linha {
        QVariantList valores;
        QVariantList originais; // as stored, while a modify is pending
        qint64 origem = -1;     // position in the order the rows were read; -1 for a new row
        quint64 ordem = 0;      // when the row's pending change was first made
        Situacao situacao = Situacao::Inalterada;
    };

    // A column of the order and its direction.
    struct TermoOrdem {
        int coluna;
        bool descendente;
        bool semIndice = false; // "+column" on SQLite (see ordemCompleta)
    };
    // The order as the result's columns followed by the key columns the
    // order does not name: a total order. False when it cannot be told
    // (no order, an expression that is not a column, no key).
    bool termosOrdem(std::vector<TermoOrdem> &termos) const;
    // Up to `quantidade` rows at the end of the order, or just before the
    // row holding `limite`, in the order's direction.
    std::vector<Linha> lerDoFim(const std::vector<TermoOrdem> &termos, int quantidade,
                                const QVariantList *limite);
    bool lerFinal();
    QString ordemCompleta() const;
    void usarDefinicoes();
    std::unique_ptr<QSqlQuery> executarComando(const QString &sql);
    void retomar();
    QByteArray chaveLinha(const QVariantList &valores) const;
    bool percorrerSQLite(const std::function<bool(const QVariantList &)> &linha,
                         const std::vector<bool> &ler);
    void lerPagina(int quantidade, std::vector<Linha> &destino);
    QVariant nuloDe(int coluna) const;
    bool converter(int coluna, const QVariant &entrada, QVariant *saida, QString *erro) const;
    bool exigirNavegacao(QString *erro) const;
    void mudarEstado(Estado estado);
    void mover(int linha, bool inicio, bool fim);
    void descartarCursor();
    void limparLinhas();

    Banco &m_banco;
    QString m_select;
    QString m_filtro;
    QVariantList m_valoresFiltro;
    QString m_ordem;
    std::vector<Campo> m_definidos;
    AtualizacaoConjunto m_atualizacao;

    QStringList m_nomes;                 // columns of the open result (the defined ones while closed)
    std::vector<Campo> m_campos;         // per column: its definition, or one made from its name
    std::vector<Esquema::Tipo> m_tipos;  // per column
    std::vector<int> m_colunasData;      // date columns the engine returns as text
    std::vector<int> m_posicoes;         // position in the result of each column
    std::unique_ptr<QSqlQuery> m_cursor; // open while rows remain to be read
    qint64 m_lidas = 0;
    bool m_primeiraPaginaLimitada = false;
    bool m_retomar = false;
    bool m_antesPorLer = false; // Ultimo() read the end alone: rows before the first held remain // the first page came limited and filled it: the statement runs again for more
    // While resuming: the rows held, as they were read, by their key (with
    // how many times each), skipped when the statement returns them again.
    QHash<QByteArray, int> m_jaLidas;
    std::vector<int> m_indicesChave; // the key columns that tell the rows apart; empty: all columns

    std::vector<Linha> m_linhas;
    std::vector<Linha> m_excluidas;
    int m_quantidadePendencias = 0;
    quint64 m_sequencia = 0;

    Estado m_estado = Estado::Inativo;
    QVariantList m_buffer; // the row in edit
    int m_atual = -1;
    int m_antesDaInclusao = -1;
    bool m_inicio = true;
    bool m_fim = true;
    int m_pagina = 256;
};
