#pragma once

#include "core/Contexto.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

class Conjunto;

// Where the cells of a sheet go, row by row: rows and columns count from 0
// and come in ascending order (a row's cells left to right). A value is a
// text, or a number for a numeric column (the binary sheet writes every
// value as text). False when the cell cannot be written; the reason is
// erro().
class DestinoPlanilha
{
public:
    virtual ~DestinoPlanilha() = default;
    // The width of a column, in characters; before the first cell.
    virtual void largura(int /*coluna*/, double /*caracteres*/) {}
    // The rows above `linha` stay in view while the rest scrolls; before the
    // first cell.
    virtual void congelarAte(int /*linha*/) {}
    virtual bool celula(int linha, int coluna, const QVariant &valor) = 0;
    virtual QString erro() const { return {}; }
};

// A worksheet of text cells held in memory.
class Planilha : public DestinoPlanilha
{
public:
    struct Celula {
        int linha;
        int coluna;
        QString texto;
    };

    // The value as text (empty for a null).
    bool celula(int linha, int coluna, const QVariant &valor) override;
    const std::vector<Celula> &celulas() const { return m_celulas; }

    // The binary interchange file: a beginning-of-file record, one text-cell
    // record per cell in the order written, an end-of-file record; numbers
    // little-endian, texts in Windows-1252 ("?" for a character it lacks)
    // with their length in bytes. `alterados` gets how many texts lost
    // characters on the way.
    QByteArray biff(qint64 *alterados = nullptr) const;

private:
    std::vector<Celula> m_celulas;
};

// Windows-1252 bytes of a text; a character outside the code page becomes
// "?" and sets *perdeu.
QByteArray TextoWindows1252Substituto(const QString &texto, bool *perdeu = nullptr);
// What the user reads when `alterados` texts of a binary sheet lost
// characters; empty for none.
QString AvisoXls(qint64 alterados);

// The rows of a list to export, read as they are written: the columns and a
// walk that hands each row's values (in the order of `campos`) to a
// function until it returns false; the walk needs to read only the columns
// it is given (the others may come null).
struct LinhasExportacao {
    QStringList campos;
    // Width in characters of the text columns that have one.
    QHash<QString, int> tamanhos;
    std::function<void(const QStringList &lidos, const std::function<bool(const QVariantList &)> &linha)>
        percorrer;
};
// The rows of a dataset, read again from the database as they are written
// (see Conjunto::percorrer); the dataset's current record does not move.
LinhasExportacao LinhasDoConjunto(Conjunto &conjunto);

// The sheets of the function registers ("DADOS" or any other kind for the
// transaction functions) and of the process structure screens, for the
// project of `sessao`, written into `destino`. `linhasGravadas` gets how
// many rows of the list were written. False when `destino` refused a cell.
bool EscreverPlanilhaFuncoes(DestinoPlanilha &destino, const LinhasExportacao &linhas, const QString &tipo,
                             const Contexto &sessao, qint64 *linhasGravadas = nullptr);
bool EscreverPlanilhaProcessos(DestinoPlanilha &destino, const LinhasExportacao &linhas,
                               const Contexto &sessao, qint64 *linhasGravadas = nullptr);
// The same sheets held in memory.
Planilha PlanilhaFuncoes(const LinhasExportacao &linhas, const QString &tipo, const Contexto &sessao);
Planilha PlanilhaProcessos(const LinhasExportacao &linhas, const Contexto &sessao);

// The lists as the import reads them: for functions
// "FUNCAO;DESCRICAO;CONTAGEM1;CONTAGEM2" and one line per row; texts a
// spreadsheet would take as formulas get an apostrophe in front.
QByteArray CsvFuncoes(const LinhasExportacao &linhas, const QString &tipo);
QByteArray CsvProcessos(const LinhasExportacao &linhas, const Contexto &sessao);

enum class FormatoPlanilha { Xls, Xlsx, Csv };
// ".xlsx" and ".csv" (any case) choose those formats; any other name the binary sheet.
FormatoPlanilha FormatoDoArquivo(const QString &arquivo);

// Writes the file through a temporary file in the same folder, renamed over
// `arquivo` only when complete: a failure leaves an existing file as it was.
// False with the reason in *erro.
bool GravarArquivoPlanilha(const QString &arquivo, const QByteArray &conteudo, QString *erro);
// A sheet held in memory, in the format of the name (a ".csv" name gets the
// binary sheet: the CSV is a list, not a sheet). `aviso` gets AvisoXls
// when texts of a binary sheet lost characters.
bool GravarPlanilha(const QString &arquivo, const Planilha &planilha, QString *erro,
                    QString *aviso = nullptr);

// The export of a list to `arquivo` in the format of its name (XLS, XLSX or
// CSV), streamed from the database into the file: memory stays flat
// whatever the number of rows. Through a temporary file in the same folder,
// as GravarArquivoPlanilha. `tipo`: "DADOS" or "TRANSACAO" for the
// functions, empty for the process structure.
struct ResultadoExportacao {
    bool gravado = false;
    qint64 linhas = 0; // rows of the list written
    QString erro;      // why it was not written
    QString aviso;     // AvisoXls
};
ResultadoExportacao ExportarLista(const QString &arquivo, const LinhasExportacao &linhas, const QString &tipo,
                                  const Contexto &sessao);
