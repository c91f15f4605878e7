#pragma once

#include "registers/TfPadraoPesquisa.h"

// The application search window: code and name of the registered applications.
class TfAplicativoPesquisar : public TfPadraoPesquisa
{
    Q_OBJECT
public:
    explicit TfAplicativoPesquisar(TfDMZor &dm, QWidget *parent = nullptr);
};
