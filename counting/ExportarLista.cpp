/*
 * Exports a counting list from a window. It first refuses a list with no rows. It then asks for a
 * file name and hands the list's rows to ExportarLista under a wait cursor. Last, it reports any
 * failure or warning in a dialog.
 */
#include "counting/ExportarLista.h"

#include "core/ErroBanco.h"
#include "counting/ExportacaoPlanilha.h"
#include "data/Conjunto.h"
#include "widgets/Dialogo.h"
#include "widgets/TfFormPadrao.h"

#include <QApplication>
#include <QDir>

void ExportarListaTela(TfFormPadrao &janela, Conjunto &lista, const Contexto &sessao, const QString &tipo)
{
    // A list with no loaded rows that can still fetch more, forwards or backwards, is not empty:
    // the export reads the rows again from the database.
    if (lista.vazio() && !lista.podeBuscarMais() && !lista.podeBuscarAntes()) {
        Dialogo::mensagem(&janela, QStringLiteral("Não há dados para exportar!"));
        return;
    }
    // The proposed name only sets the default, the binary sheet; a name ending in .xlsx or .csv
    // chosen in the dialog picks that format instead.
    const QString proposto =
        QDir(janela.pastaPerfis())
            .filePath(tipo.isEmpty() ? QStringLiteral("processos.xls") : QStringLiteral("funcoes.xls"));
    const QString arquivo = Dialogo::salvarArquivo(
        &janela, QStringLiteral("ZOR"), proposto,
        QStringLiteral("Planilhas (*.xls *.xlsx);;Texto separado por ponto e vírgula (*.csv)"));
    if (arquivo.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ResultadoExportacao r;
    try {
        r = ExportarLista(arquivo, LinhasDoConjunto(lista), tipo, sessao);
    } catch (const ErroBanco &e) {
        // The cursor is restored before the message appears. A database error ends here, shown
        // without the "Erro no Excel" prefix.
        QApplication::restoreOverrideCursor();
        QApplication::beep();
        Dialogo::mensagem(&janela, e.mensagem());
        return;
    }
    QApplication::restoreOverrideCursor();
    if (!r.gravado)
        Dialogo::mensagem(&janela, QStringLiteral("Erro no Excel\n") + r.erro);
    else if (!r.aviso.isEmpty())
        Dialogo::mensagem(&janela, r.aviso);
}
