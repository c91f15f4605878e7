/*
 * Opens the shared count window with detailed count type DetalhadaM.
 */
#include "counting/TfContagemDetalhadaM.h"

TfContagemDetalhadaM::TfContagemDetalhadaM(TfDMZor &dm, const Contexto &sessao, QWidget *parent)
    : TfContagemBase(dm, sessao, ResultadoContagem::Tipo::DetalhadaM, parent)
{
}
