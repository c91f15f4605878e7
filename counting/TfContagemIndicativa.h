#pragma once

#include "counting/TfContagemBase.h"

// The count window "Contagem Indicativa" for development projects.
class TfContagemIndicativa : public TfContagemBase
{
    Q_OBJECT
public:
    TfContagemIndicativa(TfDMZor &dm, const Contexto &sessao, QWidget *parent = nullptr);
};
