/*
 * Opens the shared count window with detailed count type DetalhadaD.
 */
#include "counting/TfContagemDetalhadaD.h"

TfContagemDetalhadaD::TfContagemDetalhadaD(TfDMZor &dm, const Contexto &sessao, QWidget *parent)
    : TfContagemBase(dm, sessao, ResultadoContagem::Tipo::DetalhadaD, parent)
{
}
