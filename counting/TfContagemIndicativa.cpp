/*
 * Opens the shared count window with count type Indicativa.
 */
#include "counting/TfContagemIndicativa.h"

TfContagemIndicativa::TfContagemIndicativa(TfDMZor &dm, const Contexto &sessao, QWidget *parent)
    : TfContagemBase(dm, sessao, ResultadoContagem::Tipo::Indicativa, parent)
{
}
