#pragma once

#include "core/OperacoesFuncao.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class Banco;
class QIODevice;

// Import of functions from a CSV file into one project: UTF-8 (a BOM is
// skipped), ";" between fields, double quotes around a field that holds ";"
// (a doubled quote inside stands for one), the header
// FUNCAO;DESCRICAO;CONTAGEM1;CONTAGEM2, one function a line, blank lines
// skipped. Each line is saved as the function registers save a new function:
// complexity and points by the counting rules, "INCLUSÃO" in an enhancement
// project ("EEC" there becomes "EE" with "CONVERSÃO").
//
// The header may go on with ";MELHORIA" and ";MELHORIA;FATOR_IMPACTO". An
// empty MELHORIA or "INCLUSÃO" adds the function as above; "ALTERAÇÃO" and
// "EXCLUSÃO" (accents and case ignored) name one function of the
// enhancement project's baseline by kind and description (case and accents
// ignored): an altered one takes the line's counts and the impact factor
// (a percentage of the project's guide list, empty: its default), a deleted
// one is marked as the registers mark it. A line that names no function,
// several, or one an earlier line named is refused.
//
// A line is refused, with its number and the reason, when: the fields are not
// four; a quote is not closed or is followed by anything but ";"; the text is
// not UTF-8; the kind is unknown or holds a control character; the
// description is blank, holds a control character or has more than
// OperacoesFuncao::LarguraDescricao characters; a count is anything but
// decimal digits (a sign, a NUL byte, a letter, a space inside) or exceeds
// OperacoesFuncao::ContagemMaxima; the line is longer than TamanhoMaximoLinha
// bytes. A file with any refused line saves nothing. A description that
// the export wrote with an apostrophe in front, so that no spreadsheet takes
// it as a formula (CelulaCsvSegura), is read without it.
//
// The file is read twice and never held in memory: a first pass validates
// every line, then the ids are drawn in blocks (short transactions of their
// own), then a second pass inserts every line in one transaction of its own
// with prepared statements. Only that last pass holds the write lock.
// The insert pass hands each line to a GravadorFuncoes: the generic one goes
// through QSqlQuery (any engine); data/GravadorFuncoesSQLite binds straight
// to the SQLite connection.
struct LinhaImportada {
    qint64 numero = 0; // line number in the file, from 1
    GrupoFuncao grupo = GrupoFuncao::Dados;
    QString funcao;   // kind as it will be stored
    QString melhoria; // mark as it will be stored; null in a development project
    QString descricao;
    qint64 contagem1 = 0;
    qint64 contagem2 = 0;
    QString complexidade;
    double pontos = 0;
    // Another function of the kind has the same description, in the project
    // or on an earlier line of the file (OperacoesFuncao::ChaveDescricao).
    bool repetida = false;
};

struct LinhaRecusada {
    qint64 numero = 0;
    QString motivo;
};

struct ResultadoImportacao {
    qint64 linhas = 0;     // function lines read (valid or not)
    qint64 importadas = 0; // saved (0 when validating only or refused)
    qint64 dados = 0;      // valid data function lines
    qint64 transacoes = 0; // valid transaction function lines
    qint64 totalRecusadas = 0;
    QList<LinhaRecusada> recusadas; // the first OpcoesImportacao::limiteRecusadas
    QList<LinhaImportada> previa;   // the first OpcoesImportacao::limitePrevia valid lines
    bool aceito() const { return totalRecusadas == 0; }
};

enum class EtapaImportacao { Validando, Gravando };

// CSV as above, or the first worksheet of an XLSX workbook: each row a line
// numbered by the spreadsheet, columns A to D its four fields (the first
// row with text the header), so every rule and message above applies.
enum class FormatoImportacao { Csv, Xlsx };

// One valid line as the insert pass writes it. Texts are UTF-8 views valid
// only during GravadorFuncoes::inserir; a null view stands for NULL.
struct LinhaGravada {
    qint64 id = 0;
    QByteArrayView funcao;
    QByteArrayView descricao;
    qint64 contagem1 = 0;
    qint64 contagem2 = 0;
    QByteArrayView complexidade;
    double pontos = 0;
    QByteArrayView melhoria; // bound only in an enhancement project
};

// Writes the lines of the insert pass. Created inside the insert transaction
// and destroyed before its commit or rollback.
class GravadorFuncoes
{
public:
    virtual ~GravadorFuncoes() = default;
    // `sql` ("insert into ... values (...)") inserts one line into the
    // group's table, with the placeholders id, application, project, kind,
    // description, count 1, count 2, complexity, points and, in an
    // enhancement project, the mark. Application and project are the same
    // for every line.
    virtual void preparar(GrupoFuncao grupo, const QString &sql, const QString &aplicativo,
                          const QString &projeto) = 0;
    // Throws ErroBanco on failure, which may already have rolled back the
    // whole transaction (the import rolls it back on any failure anyway). A
    // writer may hold lines and write them later, together; concluir()
    // writes what it still holds.
    virtual void inserir(GrupoFuncao grupo, const LinhaGravada &linha) = 0;
    virtual void concluir() {}

    // The generic writer: one prepared QSqlQuery per group.
    static std::unique_ptr<GravadorFuncoes> generico(Banco &banco);
};

using FabricaGravador = std::function<std::unique_ptr<GravadorFuncoes>(Banco &banco)>;

struct OpcoesImportacao {
    // Reads and checks the file, fills `previa` and `recusadas`, saves nothing.
    bool somenteValidar = false;
    FormatoImportacao formato = FormatoImportacao::Csv;
    int limitePrevia = 1000;
    int limiteRecusadas = 1000;
    // Called every few thousand lines with the bytes read so far and the
    // file's size (-1 when unknown). Returning false cancels: nothing is saved
    // and Recusa("Importação cancelada.") is thrown.
    std::function<bool(EtapaImportacao etapa, qint64 lidos, qint64 total)> progresso;
};

class ImportarFuncoes
{
public:
    static constexpr int TamanhoMaximoLinha = 64 * 1024;

    // Without `gravador` the lines are written by GravadorFuncoes::generico.
    ImportarFuncoes(Banco &banco, SorteioIds sorteio, FabricaGravador gravador = {})
        : m_banco(banco), m_sorteio(std::move(sorteio)), m_gravador(std::move(gravador))
    {
    }

    // Validates `arquivo` (open for reading, seekable) for the project `alvo`
    // and, unless opcoes.somenteValidar, saves its functions.
    // Throws Recusa for the project ("Projeto não registrado!", the situation
    // messages), an empty file ("O arquivo está vazio."), a cancellation, or
    // when saving a file with refused lines: the message lists the first
    // refused lines ("Linha 3: ...") and ends with "Nenhuma função foi
    // importada.". With somenteValidar refused lines come back in the result
    // instead. Database failures are thrown as ErroBanco; nothing is saved.
    ResultadoImportacao Importar(const ProjetoAlvo &alvo, QIODevice &arquivo,
                                 const OpcoesImportacao &opcoes = {});

    // XLSX for a name ending in ".xlsx" (any case), otherwise CSV.
    static FormatoImportacao FormatoPeloNome(const QString &arquivo);

    // The refusal text of a result with refused lines.
    static QString MensagemRecusa(const ResultadoImportacao &resultado, int maximoLinhas = 10);

private:
    Banco &m_banco;
    SorteioIds m_sorteio;
    FabricaGravador m_gravador;
};
