#pragma once

#include "reports/PaginaRelatorio.h"

#include <functional>

class QMdiArea;
class QWidget;
class TfFormPadrao;

// Builds a report and shows it in the preview, or prints it at once. While
// it builds, the main window's painting is suspended; it resumes whatever
// happens. A refusal or a database error is shown as a message and nothing
// reaches the preview or the printer. False when nothing was shown/printed.
namespace ExibirRelatorio
{
bool visualizar(QWidget *janela, QMdiArea *area, const std::function<DocumentoRelatorio()> &construir);
// In the area of the window's own frame (a window outside the area: its own).
bool visualizar(TfFormPadrao *janela, const std::function<DocumentoRelatorio()> &construir);
bool imprimir(QWidget *janela, const std::function<DocumentoRelatorio()> &construir);
} // namespace ExibirRelatorio
