/*
 * Opens the shared count window with count type Estimada.
 */
#include "counting/TfContagemEstimada.h"

TfContagemEstimada::TfContagemEstimada(TfDMZor &dm, const Contexto &sessao, QWidget *parent)
    : TfContagemBase(dm, sessao, ResultadoContagem::Tipo::Estimada, parent)
{
}
