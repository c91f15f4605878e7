#pragma once

#include "core/Contexto.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

class Conjunto;

// A worksheet of text cells, as the "Excel" commands write it. Rows and
// columns count from 0.
class Planilha
{
public:
    struct Celula {
        int linha;
        int coluna;
        QString texto;
    };

    void celula(int linha, int coluna, const QString &texto) { m_celulas.push_back({linha, coluna, texto}); }
    const std::vector<Celula> &celulas() const { return m_celulas; }
    void reservar(size_t celulas) { m_celulas.reserve(celulas); }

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

// The rows of a list to export: how many, and the stored value of a column
// of a row (empty for a null).
struct LinhasExportacao {
    int quantidade = 0;
    std::function<QVariant(int linha, const QString &campo)> valor;
};
// Every row of a dataset (the pages not read yet are read first); the
// dataset's current record does not move.
LinhasExportacao LinhasDoConjunto(Conjunto &conjunto);

// The sheets of the function registers ("DADOS" or any other kind for the
// transaction functions) and of the process structure screens, for the
// project of `sessao`.
Planilha PlanilhaFuncoes(const LinhasExportacao &linhas, const QString &tipo, const Contexto &sessao);
Planilha PlanilhaProcessos(const LinhasExportacao &linhas, const Contexto &sessao);
// The function list as the import reads it: "FUNCAO;DESCRICAO;CONTAGEM1;CONTAGEM2" and one line per row.
QByteArray CsvFuncoes(const LinhasExportacao &linhas, const QString &tipo);
QByteArray CsvProcessos(const LinhasExportacao &linhas, const Contexto &sessao);

enum class FormatoPlanilha { Xls, Xlsx, Csv };
// ".xlsx" and ".csv" (any case) choose those formats; any other name the binary sheet.
FormatoPlanilha FormatoDoArquivo(const QString &arquivo);

// Writes the file through a temporary file in the same folder, renamed over
// `arquivo` only when complete: a failure leaves an existing file as it was.
// False with the reason in *erro.
bool GravarArquivoPlanilha(const QString &arquivo, const QByteArray &conteudo, QString *erro);
bool GravarPlanilhaXlsx(const QString &arquivo, const Planilha &planilha, QString *erro);
// The sheet in the format of the name: XLS, XLSX or, with `csv` given, CSV.
// `aviso` gets AvisoXls when texts of a binary sheet lost characters.
bool GravarPlanilha(const QString &arquivo, const Planilha &planilha, const QByteArray &csv, QString *erro,
                    QString *aviso = nullptr);
