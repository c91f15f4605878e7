#pragma once

#include "core/Contexto.h"

#include <QString>

class Conjunto;
class TfFormPadrao;

// The "Excel" command of the counting lists: asks for the file name
// (proposed in the window's "Perfis" folder) and writes every row of the
// list as a spreadsheet of the window's project; "Não há dados para
// exportar!" for an empty list, "Erro no Excel" with the reason when the file
// cannot be written (an existing file is then left as it was). `tipo`:
// "DADOS" or "TRANSACAO" for the function registers, empty for the process
// structure. The list's current record does not move.
void ExportarListaTela(TfFormPadrao &janela, Conjunto &lista, const Contexto &sessao, const QString &tipo);
