#pragma once

#include "counting/TfContagemBase.h"

// The count window "Contagem Detalhada" for category MELHORIA.
class TfContagemDetalhadaM : public TfContagemBase
{
    Q_OBJECT
public:
    TfContagemDetalhadaM(TfDMZor &dm, const Contexto &sessao, QWidget *parent = nullptr);
};
