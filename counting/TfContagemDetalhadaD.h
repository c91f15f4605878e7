#pragma once

#include "counting/TfContagemBase.h"

// The count window "Contagem Detalhada" for category DESENVOLVIMENTO.
class TfContagemDetalhadaD : public TfContagemBase
{
    Q_OBJECT
public:
    TfContagemDetalhadaD(TfDMZor &dm, const Contexto &sessao, QWidget *parent = nullptr);
};
