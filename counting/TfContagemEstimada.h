#pragma once

#include "counting/TfContagemBase.h"

// The count window "Contagem Estimada" for development projects.
class TfContagemEstimada : public TfContagemBase
{
    Q_OBJECT
public:
    TfContagemEstimada(TfDMZor &dm, const Contexto &sessao, QWidget *parent = nullptr);
};
